// The element stream between an import filter and the flowchart converter:
// the filter's three entries (CreateSetup, ImportFile, DestroySetup), the
// setup and callback records the converter hands to ImportFile, and the
// requests through which the filter delivers the picture as graphic
// elements (class in the high byte of a code, element in the low byte).
// The records never leave the process and only our own modules read them:
// they keep their field order with native pointers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

extern "C" {
// The filter's callbacks: progress (kind, request, n, extra) and elements
// (request, data, size).
using FilterProgressFn = LONG (*)(SHORT kind, SHORT request, LONG n, LONG extra);
using FilterElementFn = LONG (*)(SHORT request, void* data, WORD size);
}

struct ElementCallbacks {
    WORD reserved0;
    DWORD reserved1;
    FilterProgressFn progress;
    FilterElementFn element;
    DWORD reserved[10];
};
static_assert(offsetof(ElementCallbacks, reserved1) == 4 && offsetof(ElementCallbacks, progress) == 8 &&
              offsetof(ElementCallbacks, element) == 8 + sizeof(void*) &&
              offsetof(ElementCallbacks, reserved) == 8 + 2 * sizeof(void*));

struct ElementImportSetup {
    WORD reserved0;
    DWORD setup;           // the handle CreateSetup gave
    HGLOBAL stateBlock;    // the converter's element state block
    DWORD* values[3];      // 32-bit values of the converter, 0 before the call
    const ElementCallbacks* callbacks;
    DWORD reserved[2];
};
static_assert(offsetof(ElementImportSetup, setup) == 4 && offsetof(ElementImportSetup, stateBlock) == 8 &&
              offsetof(ElementImportSetup, values) == 16 &&
              offsetof(ElementImportSetup, callbacks) == 16 + 3 * sizeof(void*) &&
              offsetof(ElementImportSetup, reserved) == 16 + 4 * sizeof(void*));

extern "C" {
using CreateSetupFn = DWORD (*)(DWORD, DWORD, DWORD, DWORD);
using ImportFileFn = int (*)(const char* text, DWORD* first, DWORD* second, const char* fileName,
                             ElementImportSetup* setup);
using DestroySetupFn = void (*)(DWORD setup);
}

// Requests of the element callback.
enum : SHORT {
    kElementRequestStart = 0,
    kElementRequestRead = 1,
    kElementRequestElement = 2,
    kElementRequestEnd = -1,
    kElementRequestVersion = -2,
};

// The start request's record: the capacities of the reply buffer and of the
// converter's work buffer (text runs, marker outlines).
struct ElementStartRecord {
    uint32_t replyCapacity;
    uint32_t workSize;
};
static_assert(sizeof(ElementStartRecord) == 8);

// An element record: u16 code, u16 length of the data, four zero bytes, the
// data. The record travels in one request, whose size is a u16.
constexpr size_t kElementRecordHeader = 8;
constexpr size_t kElementMaxData = 0xFFFF - kElementRecordHeader;
// The version word the converter answers; the answer to the request is 4.
constexpr DWORD kElementInterfaceVersion = 0x0109000F;

// Progress: kind 0, request 0, n the percentage done; the answer is 265
// after the user cancelled.
constexpr LONG kElementProgressCancelled = 265;

// Statuses ImportFile gives (the converter maps them to its messages).
constexpr int kElementFilterOk = 0;
constexpr int kElementFilterCannotOpen = 9;
constexpr int kElementFilterNoMemory = 27;
constexpr int kElementFilterCancelled = 61;
constexpr int kElementFilterBadVersion = 517;
constexpr int kElementFilterDamaged = 2049;
constexpr int kElementFilterNotFormat = -23;

// Element codes the kit's filters deliver.
enum : WORD {
    kElBeginMetafile = 0x001,
    kElEndMetafile = 0x002,
    kElBeginPicture = 0x003,
    kElBeginPictureBody = 0x004,
    kElEndPicture = 0x005,
    kElBeginSegment = 0x006,
    kElEndSegment = 0x007,
    kElFontList = 0x10D,
    kElCharacterSetList = 0x10E,
    kElVdcExtent = 0x206,
    kElBackgroundColour = 0x207,
    kElPictureMapping = 0x208,
    kElScaling = 0x20C,
    kElBeginFigure = 0x30C,
    kElEndFigure = 0x30D,
    kElCellArray = 0x409,
    kElColourTable = 0x522,
    kElEscape = 0x601,
};
