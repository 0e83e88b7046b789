// The player of a picture's metafile: the state of one drawing (a store
// block of type 310, one entry per object of the metafile) and its stack of
// saved windows and selections (type 316), and the rewriting of each record
// so that the metafile's window lands on the destination box.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/gdi/gdi_types.h"

#pragma pack(push, 1)
struct MetafilePlayerState {
    WORD error;      // what ended the playing (905, 2, 0xFFFF)
    WORD saveDepth;  // saves played and not yet restored
    DWORD mapMode;
    LONG windowExtX, windowExtY;
    LONG viewportExtX, viewportExtY;
    LONG windowOrgX, windowOrgY;
    LONG viewportOrgX, viewportOrgY;
    DWORD stretchMode;  // 0: the metafile set none
    WORD selected[5];   // pen, brush, font, (none), palette; 0xFFFF none
    DWORD stack;        // handle of the PlayerStateStack block
    DWORD colourOverride;  // 0xFFFFFFFF none
    WORD objectCount;
    LONG visibleLeft, visibleTop, visibleRight, visibleBottom;
    DWORD culling;
    DWORD recordBuffer, bufferSize;  // a movable global of the current record
};
struct PlayerObjectEntry {
    WORD kind;  // 1 pen, 2 brush, 3 font, 5 palette, 6 region, 0xFFFF free
    BYTE recreate;
    DWORD handle;
    union {
        struct {
            DWORD style;
            LONG widthX, widthY;
            COLORREF colour;
        } pen;
        struct {
            DWORD style;
            COLORREF colour;
            DWORD hatch;
        } brush;
        LOGFONTA font;
    };
};
struct PlayerStackEntry {
    LONG windowOrgX, windowOrgY, windowExtX, windowExtY;
    WORD selected[5];
};
#pragma pack(pop)
static_assert(sizeof(MetafilePlayerState) == 92);
static_assert(offsetof(MetafilePlayerState, selected) == 44);
static_assert(offsetof(MetafilePlayerState, stack) == 54);
static_assert(offsetof(MetafilePlayerState, objectCount) == 62);
static_assert(offsetof(MetafilePlayerState, culling) == 80);
static_assert(sizeof(PlayerObjectEntry) == 67);
static_assert(sizeof(LOGFONTA) == 60);
static_assert(sizeof(PlayerStackEntry) == 26);

constexpr WORD kObjectPen = 1, kObjectBrush = 2, kObjectFont = 3, kObjectPalette = 5, kObjectRegion = 6;
constexpr WORD kObjectFree = 0xFFFF;

// What one playing needs besides the DC.
struct PlayerSetup {
    POINT origin;          // the destination's corner 3 (device units)
    LONG extentX, extentY; // the destination's extents (negative: mirrored)
    bool placeable;        // the window is the bounds below
    SHORT left, top, right, bottom;
    COLORREF colourOverride;  // CLR_INVALID none
    bool culling;
    RECT visible;          // the window's client area in the DC's coordinates
};

// Plays the metafile bits (checked within their size) into the DC, which
// must already be clipped and saved by the caller; every save the metafile
// makes is restored before it returns. 905, 2 or 0xFFFF when playing stopped.
ErrorCode PlayMetafileBits(HDC dc, const BYTE* bits, size_t size, const PlayerSetup& setup);
