// The stencil window: the masters of one document as a grid of cells in an
// MDI child frame ("PLEXAD") or hosted by a floating or docked set
// ("PLEXAU"). It selects masters, scrolls, answers keys and change notices,
// and lays out and paints its cells through the grid and the icons.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "document/documents/doc_windows.h"
#include "platform/gdi/gdi_types.h"
#include "platform/types.h"
#include "shell/windows/document_windows.h"
#include "stencil/arrangement/grid_layout.h"
#include "stencil/masters/master_selection.h"

struct DocumentRecord;
struct HandlerNode;
struct MessageRecord;


constexpr WORD kCmdStencilScroll = 1175;
constexpr WORD kNoticeMasterSelection = 2122;
constexpr WORD kNoticeMasterAdded = 2112;
constexpr WORD kNoticeMasterDeleted = 2114;
constexpr WORD kNoticeMasterMoved = 2113;
constexpr UINT kMsgUpdateScrollBars = 2200;
constexpr UINT kMsgCurrentMasterWindow = 2207;
constexpr DWORD kAddToSelection = 0x10000;
constexpr DWORD kAddAndReveal = 0x30000;

struct StencilWindowRecord {
    DocWindowRecord doc;  // first: the window's object is its document window part
    BlockRef* masterList = nullptr;
    WORD listId = 0;
    MasterSelection selection;
    WORD verticalHidden = 0;
    WORD horizontalHidden = 1;
    DWORD hosted = 0;
    RECT contentBounds{};
    StencilLayout layout;
    DWORD ownModeFlag = 0;
    WORD ownMode = 0;
    DWORD tipShown = 0;
    DWORD creating = 0;
    WORD pendingClick = 0xFFFF;
    HWND window = 0;
    WORD dropKind = 0;  // the kind of the drag it accepted, 0 for none
};

// The scroll record of command 1175.
#pragma pack(push, 1)
struct StencilScrollRecord {
    WORD size;  // 34
    WORD vCode;  // 0xFFFF: none
    SHORT vThumb;
    WORD pad6;
    LONG vAmount;
    LONG vScrolled;  // out
    WORD hCode;
    SHORT hThumb;
    WORD pad20;
    LONG hAmount;
    LONG hScrolled;  // out
    WORD repaint;
    WORD pad32;
};
#pragma pack(pop)
static_assert(sizeof(StencilScrollRecord) == 34);
static_assert(offsetof(StencilScrollRecord, hCode) == 16);
static_assert(offsetof(StencilScrollRecord, repaint) == 30);

// The master's prompt (its block 2), at most size - 1 characters and a zero.
void GetMasterPrompt(BlockRef* master, char* buffer, DWORD size);

// The record of a stencil window; null for any other window.
StencilWindowRecord* GetStencilWindow(HWND window);
// Every stencil window of this copy, in the order they were made.
std::vector<HWND> StencilWindows();
// Ordinary in the MDI client: neither floating nor docked.
bool IsOrdinaryStencilWindow(const StencilWindowRecord* w);

// Creates the window of view type 2 on the document's master list (a new
// reference of its own is taken). Out of memory is 2; what was made is
// undone on failure.
ErrorCode CreateStencilWindow(DocumentRecord* document, bool hosted, BlockRef* masterList, WORD listId, HWND* out);
// The record behind a window made elsewhere (tests, hosts that make their
// own): attached to the window, with its own reference to the list.
StencilWindowRecord* AttachStencilRecord(HWND window, BlockRef* masterList, bool hosted);
void DetachStencilRecord(HWND window);

DWORD SetStencilWindowHosted(HWND window, DWORD flag);
WORD GetStencilWindowViewMode(HWND window);
WORD SetStencilWindowViewMode(HWND window, WORD mode);
WORD EffectiveViewMode(const StencilWindowRecord* w);
bool IsAutoArranged(const StencilWindowRecord* w);

void SelectMaster(HWND window, WORD masterId);
void DeselectMaster(HWND window, WORD masterId, bool notify);
void DeselectAllMasters();
void SelectOnlyMaster(HWND window, WORD masterId, bool clearFirst);
void SelectMastersInRect(HWND window, const RECT* rect, bool toggle);
void ClearMasterSelection(HWND window);
// The current master-selection window of this copy and its shape kind.
HWND CurrentMasterWindow(WORD* shapeKind);
// A master of the document changed: its item in the current window (when
// that window shows the document) takes its single-shape flag anew, and the
// window is announced again with its shape kind.
void RefreshCurrentMasterItem(DocumentRecord* document, WORD masterId);
// Another running copy made a window of its own current: this copy's
// current window loses its selection.
void OnOtherCopyMasterWindow();

// The client area in layout pixels with both bars shown and with both hidden.
void StencilViews(const StencilWindowRecord* w, RECT* withBars, RECT* withoutBars);
void UpdateStencilScrollBars(HWND window, bool recomputeBounds);
void RevealSelection(HWND window);
void RelayoutStencilWindow(HWND window);
ErrorCode RelayoutCells(HWND window);
ErrorCode PlaceMasterInWindow(HWND window, WORD masterId);

// Neither read-only nor with its master shapes protected.
bool StencilMastersChangeable(const StencilWindowRecord* w);
// The same of a document: not read-only, its master shapes not protected.
bool DocumentMastersChangeable(const DocumentRecord* d);

// The command a double click at the client point runs (1101 icon with
// Control, 1103 properties with Shift, else 1102 the master); 0 for none.
WORD DoubleClickCommand(HWND window, int x, int y, WORD keys);

// The menu set the right button opens at a press or release (20, 14 for a
// read-only stencil); 0 for none.
WORD ContextMenuSet(HWND window, WORD button, WORD keys, bool release);

// The body of command 1175.
ErrorCode ScrollStencilWindow(HWND window, StencilScrollRecord* record);

// The window's message map handlers (the window procedure's chain).
WORD StencilWindowMessage(HandlerNode* node, MessageRecord* record, void* parameter);
HandlerNode* CreateStencilHandlerNode();
