// Windows of a document: the ring of window records a document heads, the
// comparison of windows, windows that depend on another window's page or
// master, and the close of a window with the questions it may ask (update
// an edited master, save the document). When the last window goes, the
// document closes.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;

// Close modes.
constexpr WORD kCloseAsk = 0;
constexpr WORD kCloseAskWithFormat = 1;
constexpr WORD kCloseSave = 2;
constexpr WORD kCloseDiscard = 3;

constexpr WORD kDrawingViewKind = 7;  // window kinds 4 to 7 show documents
constexpr ErrorCode kErrWindowNotInRing = 2503;
constexpr ErrorCode kErrWindowWithoutDocument = 2504;
constexpr ErrorCode kErrNotMasterView = 2506;
constexpr UINT kUpdateMasterAndInstances = 4001;
constexpr UINT kUpdateMaster = 4002;
constexpr UINT kSaveChanges = 4003;
constexpr UINT kUnsavedMasterEdits = 4023;
constexpr WORD kSaveCommand = 1004;

// The window's own view object, when it has one.
struct DocView {
    virtual void WindowDetaching(HWND window) = 0;  // slot 20

protected:
    ~DocView() = default;
};

struct DocWindowRecord {
    HWND window = 0;
    DocWindowRecord* next = nullptr;  // the ring; null while not linked
    DocumentRecord* document = nullptr;
    BlockRef* sheet = nullptr;        // the page, master or master list shown; owned
    WORD viewKind = 0;
    DocView* view = nullptr;
    DWORD mark = 0;
    WORD targetType = 0xFFFF;  // what this window depends on (0xFFFF: nothing)
    WORD targetId = 0xFFFF;
    WORD targetView = 0xFFFF;
    WORD targetKind = 0;       // the window kind depended on; 0 any
    WORD number = 0;           // among the document's windows on the same sheet (0: shown without one)
};

using DocWindowCallback = ErrorCode (*)(void* context, DocWindowRecord* record);

ErrorCode AttachWindowToDocument(DocumentRecord** document, DocWindowRecord* record, BlockRef** sheet, WORD viewKind);
ErrorCode DetachWindowFromDocument(DocWindowRecord* record);
ErrorCode SetWindowSheet(DocWindowRecord* record, BlockRef** sheet, WORD viewKind);

// The window of a record attached before its window was made: found by
// GetDocWindowRecord from then on.
void SetDocWindowHandle(DocWindowRecord* record, HWND window);
DocWindowRecord* GetDocWindowRecord(HWND window);
DocWindowRecord* FirstWindowOfDocument(DocumentRecord* document);
DocWindowRecord* NextWindowOfDocument(DocWindowRecord* record);
DocWindowRecord* FirstMarkedWindow(DocumentRecord* document);
DocWindowRecord* NextMarkedWindow(DocWindowRecord* record);
void SetFirstWindow(DocWindowRecord* record);
ErrorCode ForEachDocWindow(DocumentRecord* document, DocWindowCallback callback, void* context);
DocWindowRecord* FindDependentWindow(DocumentRecord* document, DocWindowRecord* record);
DocWindowRecord* NextDependentWindow(DocWindowRecord* from, DocWindowRecord* record);

int CompareDocWindows(HWND a, HWND b, int level);
SHORT GetDrawingViewKind(HWND window);
bool IsWindowSheetDirty(DocWindowRecord* record);
void MarkWindowSheetDirty(DocWindowRecord* record);
int IsOnlyUndependedWindow(DocWindowRecord* record);
int IsOnlyWindowOnSheet(DocWindowRecord* record);
void BroadcastToDocWindows(DocumentRecord* document);

ErrorCode CloseDocWindow(DocWindowRecord* record, WORD mode);
ErrorCode CloseWindowByHandle(HWND window, WORD mode);
ErrorCode CloseWindowsShowing(DocumentRecord* document, WORD type, WORD id, WORD viewKind, WORD mode);
ErrorCode PrepareWindowClose(DocWindowRecord* record, WORD mode);
ErrorCode AskUpdateMaster(DocWindowRecord* record, WORD mode);
ErrorCode AskSaveChanges(DocumentRecord* document, WORD mode);
void WarnUnsavedMasterEdits(DocumentRecord* document);
