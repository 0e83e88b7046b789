// Stencil records of a document's window list: behind the record of each
// drawing window, one record for every stencil shown in the stencil windows
// docked at its borders or floating over it, from which the reader reopens
// each stencil read-only in a stencil window of the same border, rectangle,
// view mode and state.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/oleaut/bstr.h"

constexpr WORD kWindowListType = 41;       // a packed list of window records
constexpr WORD kWindowRecordType = 42;     // fixed part 122 bytes, the file path behind it
constexpr WORD kWindowArrayType = 15;      // u32 per record of the list: the reopened window records
constexpr WORD kStencilPathLimit = 264;    // path bytes with the NUL

constexpr WORD kStencilRecordDocked = 2;
constexpr WORD kStencilRecordFloating = 3;
constexpr WORD kStencilBorderFloating = 4;

#pragma pack(push, 1)
struct WorkspaceWindowRecord {
    WORD viewKind;        // 0: 2, a stencil window
    WORD shownType;       // 2: 29
    WORD shownId;         // 4: 8
    WORD windowWord;      // 6: 0
    WORD rect[4];         // 8: left, top, right, bottom
    WORD showState;       // 16: 3 minimised, else 2
    WORD fileRecord;      // 18: the record that names the file: its own position
    WORD openMode;        // 20: 1, read-only
    BYTE unused22[56];
    WORD nameBarWord1;    // 78
    WORD nameBarWord2;    // 80
    BYTE unused82[20];
    WORD recordKind;      // 102: 2 docked, 3 floating (bit 15 set by the list's writer)
    WORD ownerRecord;     // 104: the drawing window's record
    WORD border;          // 106: 0 to 3, 4 floating
    WORD viewMode;        // 108
    WORD active;          // 110: 1 for the stencil shown in front
    WORD dockedWidth;     // 112
    WORD dockedHeight;    // 114
    BYTE unused116[6];
};
#pragma pack(pop)
static_assert(sizeof(WorkspaceWindowRecord) == 122);
static_assert(offsetof(WorkspaceWindowRecord, showState) == 16);
static_assert(offsetof(WorkspaceWindowRecord, openMode) == 20);
static_assert(offsetof(WorkspaceWindowRecord, nameBarWord1) == 78);
static_assert(offsetof(WorkspaceWindowRecord, recordKind) == 102);
static_assert(offsetof(WorkspaceWindowRecord, dockedHeight) == 114);

// The name bar of one stencil in a stencil window (interface {000D0580-...}).
struct IStencilNameBar {
    virtual HRESULT GetStencilPath(BSTR* out) = 0;  // a new BSTR
    virtual HRESULT GetNameBarWord1(DWORD* out) = 0;
    virtual HRESULT GetNameBarWord2(DWORD* out) = 0;
};

// A stencil window (interface {000D0583-...}).
struct IStencilWindow {
    virtual HRESULT GetStencilWindowLeft(DWORD* out) = 0;
    virtual HRESULT GetStencilWindowTop(DWORD* out) = 0;
    virtual HRESULT GetStencilWindowRight(DWORD* out) = 0;
    virtual HRESULT GetStencilWindowBottom(DWORD* out) = 0;
    virtual HRESULT GetDockedWidth(DWORD* out) = 0;
    virtual HRESULT GetDockedHeight(DWORD* out) = 0;
};

// What the records need of the shell and the OLE layer, filled in at start-up.
// With nothing registered no window record has a window, nothing is shown
// and an HRESULT failure is 3400.
struct StencilRecordServices {
    HWND (*WindowOfRecord)(void* docWindowRecord);
    void (*ShowFloatingStencils)(HWND window, WORD flag);
    ErrorCode (*HresultToError)(HRESULT hr);
};
void RegisterStencilRecordServices(const StencilRecordServices* services);

// A new record at the end of the list, filled from the name bar and the
// arguments; on success the list reference designates it. A path whose text
// with its NUL would pass 264 bytes fails before anything is made.
ErrorCode WriteStencilRecord(IStencilNameBar* nameBar, WORD ownerRecord, WORD recordKind, WORD border, WORD active,
                             DWORD viewMode, SHORT minimised, const WORD rect[4], const WORD dockedSize[2],
                             BlockRef* listRef);
// The name bar's path into the record (the element count the text length + 1).
ErrorCode CopyStencilPathToRecord(IStencilNameBar* nameBar, BlockRef* record);
// The window's left, top, right, bottom and docked width and height; always 0.
ErrorCode ReadStencilWindowPlacement(IStencilWindow* window, BlockRef* listRef, WORD rect[4], WORD dockedSize[2]);
// Shows (1) or hides (0) the floating stencils of every reopened window.
void ShowFloatingStencilsOfWindows(BlockRef* windows, WORD flag);
