/*
 * Runs the stencil windows: creates them, routes their messages, and keeps selection, cell layout,
 * scrolling and hover feedback for each. StencilWindowMessage finds the window's record by handle
 * and hands the work to small handlers, while changes to masters come back as notices that Notice
 * turns into new cells, repaints and scroll bars. Cells lie in layout pixels, and ToLayout and
 * ToClient convert by the viewport offset, which scrolling changes. The record list and g_current
 * are shared by all windows, and MakeCurrent lets one window at a time hold the selection. Cells
 * must be placed before painting, and a record is gone after DetachStencilRecord.
 */
#include "stencil/views/stencil_window.h"
#include "stencil/docking/docking_trackers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "controlbars/popup_tip.h"
#include "controlbars/tip_shapes.h"
#include "core/base/app_control_block.h"
#include "core/scrolling/scrolling.h"
#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/masters.h"
#include "document/store/file_store.h"
#include "drawwin/view/view_help.h"
#include "model/shapes/shape_help.h"
#include "model/structure/change_notices.h"
#include "platform/com/drag_drop.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/draw.h"
#include "platform/kernel/handles.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/scrolling/scroll_window.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/rectangles.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/copy_protocol.h"
#include "sheet/status_bar.h"
#include "shell/internal_messages.h"
#include "shell/menus/menu_services.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"
#include "stencil/arrangement/arrange.h"
#include "stencil/icons/master_icons.h"
#include "stencil/drag/master_drag_drop.h"
#include "stencil/masters/master_stamps.h"
#include "stencil/arrangement/preferred_size.h"
#include "stencil/views/stencil_paint.h"
#include "ui/app_palette.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 16000;
constexpr WORD kCmdClear = 1023;
constexpr int kBarHorizontal = 0, kBarVertical = 1;

// The reported place is the source line plus 16000 narrowed to a SHORT, so the sum has to stay at
// or below 32767.
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, SHORT(kLine + line)); }

// The list holds raw pointers. AttachStencilRecord adds a record, and DetachStencilRecord or a
// failed CreateStencilWindow takes it out and deletes it.
std::vector<StencilWindowRecord*>& Records() {
    static std::vector<StencilWindowRecord*> records;
    return records;
}

// The one window that holds the master selection, 0 when there is none. shapeKind is the kind of
// the single selected master, or 2 when none or several are selected; MakeCurrent works it out, so
// it is stale until that runs after a change.
struct CurrentWindow {
    HWND window = 0;
    WORD shapeKind = 0;
} g_current;

WindowMessageArgs* Args(void* parameter) { return static_cast<WindowMessageArgs*>(parameter); }

// The gap in pixels between the window's edge and the content. RelayoutStencilWindow starts the
// view with it, and the scroll range is widened by it at both ends.
int HomeX() { return int(rsvd_appcb.StencilHomeBorder[0]); }
int HomeY() { return int(rsvd_appcb.StencilHomeBorder[1]); }

// The test goes up two levels: the window's parent has to be a direct child of the MDI client
// window.
bool OrdinaryInMdi(const StencilWindowRecord* w) {
    return !w->hosted && App().mdiClientWindow && GetParent(GetParent(w->window)) == App().mdiClientWindow;
}

// The two views are a snapshot of the current client size, viewport and bar flags, so a grid is
// built anew for each arrangement and not kept. Its layout pointer refers to the record's own
// layout.
StencilGridWindow GridOf(StencilWindowRecord* w) {
    StencilGridWindow g{w->window, &w->layout, w->ownModeFlag != 0, w->ownMode, {}, {}};
    StencilViews(w, &g.viewWithBars, &g.viewWithoutBars);
    return g;
}

// With a window origin of 0 and a viewport of 40, client x 50 becomes layout x 10. Hit tests and
// cell comparisons need points converted this way first.
void ToLayout(const StencilWindowRecord* w, RECT* r) {
    const int dx = w->layout.windowOriginX - w->layout.viewportX, dy = w->layout.windowOriginY - w->layout.viewportY;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

// The exact inverse of ToLayout: with the same offsets, layout x 10 becomes client x 50.
void ToClient(const StencilWindowRecord* w, RECT* r) {
    const int dx = w->layout.viewportX - w->layout.windowOriginX, dy = w->layout.viewportY - w->layout.windowOriginY;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

// The cell's rect with all that its paint reaches (the selected look's
// frame and name background), so that a change of selection leaves none of
// the old look behind.
void InvalidateCell(StencilWindowRecord* w, WORD id) {
    // A master without a cell has nothing on screen, so nothing is invalidated. For a deleted or
    // moved master this must run while the old cell is still known.
    RECT r{};
    if (GetCellUnion(&w->layout, id, &r)) return;
    InflateRect(&r, kCellPaintReach, kCellPaintReach);
    ToClient(w, &r);
    InvalidateRect(w->window, &r, TRUE);
}

// The notice comes back through Notice, which redraws the cell from the selection as it then
// stands. The selection therefore has to be changed before this call.
void NotifySelection(StencilWindowRecord* w, WORD id) {
    NotifyChange(kNoticeMasterSelection, w->masterList, kMasterType, id, 0);
}

// The window and its shape kind are announced to the running copies.
void MakeCurrent(StencilWindowRecord* w) {
    // The former window loses its selection before g_current moves on, so two windows never show
    // selected masters side by side.
    if (g_current.window && g_current.window != w->window) ClearMasterSelection(g_current.window);
    g_current.window = w->window;
    g_current.shapeKind =
        w->selection.items.size() == 1 ? GetMasterShapeKind(w->masterList, w->selection.items[0].masterId) : 2;
    BroadcastActiveWindow(g_current.window, g_current.shapeKind);
}

void Arrange(StencilWindowRecord* w, bool flush) {
    StencilGridWindow g = GridOf(w);
    ArrangeMasters(w->masterList, &g, nullptr, flush);
    ClearErrorTrace();
}

// One pixel less than the system metric unless PlatformKind is 'x': a metric of 17 gives 16 there
// and 17 on 'x'.
int BarSize(int metric) { return GetSystemMetrics(metric) - (rsvd_appcb.PlatformKind == 'x' ? 0 : 1); }

}  // namespace

// Returns a copy, so a caller can destroy windows while walking it. A record still being created
// contributes a 0 handle.
std::vector<HWND> StencilWindows() {
    std::vector<HWND> out;
    for (StencilWindowRecord* r : Records()) out.push_back(r->window);
    return out;
}

bool IsOrdinaryStencilWindow(const StencilWindowRecord* w) { return !w->hosted && !w->ownModeFlag; }

// Always leaves a terminated string when the buffer has room for one; a missing master, a missing
// block or a block of the wrong kind gives the empty string.
void GetMasterPrompt(BlockRef* master, char* buffer, DWORD size) {
    if (!buffer || !size) return;
    buffer[0] = 0;
    BlockRef* prompt = nullptr;
    if (!master || OpenBlockById(master, &prompt, kMasterPromptBlock, 0)) {
        ClearErrorTrace();
        return;
    }
    // The slot may hold one of the master's sheets: only a text block counts.
    if (prompt->type < 70 || prompt->type > 78) {
        // Only blocks with one-byte elements are read as text, cut to leave room for the
        // terminator: with a size of 257 and 300 elements, 256 are read and buffer[256] gets the
        // zero.
        const TypeDescriptor* d = GetTypeDescriptor(prompt->type);
        const DWORD n = std::min<DWORD>(GetElementCount(prompt), size - 1);
        if (d && d->elementSize == 1 && n && ReadElements(prompt, buffer, 0, WORD(n)) == 0) buffer[n] = 0;
        else buffer[0] = 0;
    }
    ReleaseBlock(&prompt, nullptr, 0);
}

// A zero handle finds nothing, although a record in creation does have window 0. Such a record can
// be reached only by its pointer.
StencilWindowRecord* GetStencilWindow(HWND window) {
    if (!window) return nullptr;
    for (StencilWindowRecord* r : Records())
        if (r->window == window) return r;
    return nullptr;
}

// The record takes its own reference to the master list, so the caller still owns the one passed
// in. If that reference or the memory cannot be had, nullptr is returned and nothing stays in the
// list.
StencilWindowRecord* AttachStencilRecord(HWND window, BlockRef* masterList, bool hosted) {
    auto* w = new (std::nothrow) StencilWindowRecord{};
    if (!w) return nullptr;
    if (masterList && DuplicateBlockRef(masterList, &w->masterList)) {
        delete w;
        return nullptr;
    }
    w->window = window;
    w->doc.window = window;
    w->hosted = hosted ? 1 : 0;
    w->layout.pixelsPerInch = rsvd_appcb.ScreenLogPixelsY > 0 ? rsvd_appcb.ScreenLogPixelsY : 96;
    // One more cell than there are masters: 12 masters give 13 cells.
    w->layout.cells.resize(size_t(CountMasters(masterList)) + 1);
    // A hosted window gets a view mode of its own, which also makes it auto arranged and keeps the
    // master list's shared mode from affecting it.
    if (hosted) {
        w->ownModeFlag = 1;
        w->ownMode = App().inPlace ? kViewIconsOnly : kViewIconsAndNames;
    }
    Records().push_back(w);
    return w;
}

// Releases the list reference and any scratch icon, then deletes the record, so pointers to it are
// dead afterwards. An unknown window is ignored, which makes a second call harmless.
void DetachStencilRecord(HWND window) {
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w) return;
    // Otherwise g_current would go on naming a window without a record. Nothing is broadcast here.
    if (g_current.window == window) g_current = {};
    Records().erase(std::find(Records().begin(), Records().end(), w));
    if (w->masterList) ReleaseBlock(&w->masterList, nullptr, 0);
    if (w->layout.scratchIcon) ReleaseBlock(&w->layout.scratchIcon, nullptr, 0);
    delete w;
}

// The record is built first with window 0, then the window, then the tie to the document. *out
// stays 0 unless all three succeed.
ErrorCode CreateStencilWindow(DocumentRecord* document, bool hosted, BlockRef* masterList, WORD listId, HWND* out) {
    *out = 0;
    if (!document || !masterList || masterList->type != kMasterListType) return Fail(kErrNullRef, __LINE__);
    HandlerNode* node = CreateStencilHandlerNode();
    if (!node) return Fail(kErrOutOfMemory, __LINE__);
    auto* w = AttachStencilRecord(0, masterList, hosted);
    if (!w) {
        FreeHandlerNode(node);
        return Fail(kErrOutOfMemory, __LINE__);
    }
    // While this is set, Size ignores size messages, so nothing is arranged for a window that is
    // not yet tied to its document.
    w->creating = 1;
    w->listId = listId;
    HWND window = 0;
    ErrorCode e = CreateMdiChildOfKind(node, &w->doc, kViewTypeStencil, hosted, &window);
    if (e || !window) {
        // The record is taken out by pointer, because DetachStencilRecord looks it up by handle
        // and would not find a zero one.
        w->window = 0;
        Records().erase(std::find(Records().begin(), Records().end(), w));
        if (w->masterList) ReleaseBlock(&w->masterList, nullptr, 0);
        delete w;
        return Fail(e ? e : kErrOutOfMemory, __LINE__);
    }
    w->window = window;
    w->doc.window = window;
    BlockRef* sheet = nullptr;
    DocumentRecord* holder = document;
    // The attach call gets a reference of its own through &sheet. Whatever it leaves there is
    // released, and the caller's masterList is untouched.
    e = DuplicateBlockRef(masterList, &sheet);
    if (!e) e = AttachWindowToDocument(&holder, &w->doc, &sheet, 0);
    if (sheet) ReleaseBlock(&sheet, nullptr, 0);
    // Destroying the window leads to WM_DESTROY, whose handler deletes the record, so w must not
    // be used after this call.
    if (e) {
        DestroyProgramWindow(window, false);
        return Fail(e, __LINE__);
    }
    w->creating = 0;
    *out = window;
    return 0;
}

// Changes the flag alone: the view mode, the layout and the scroll bars stay as they are. The old
// value is returned, and 0 also stands for an unknown window.
DWORD SetStencilWindowHosted(HWND window, DWORD flag) {
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w) return 0;
    const DWORD old = w->hosted;
    w->hosted = flag;
    return old;
}

// The window's own mode wins over the one stored with the master list, which windows without a
// mode of their own share.
WORD EffectiveViewMode(const StencilWindowRecord* w) {
    return w->ownModeFlag ? w->ownMode : GetStencilViewMode(w->masterList);
}

// One of the three is enough. A window with its own mode is arranged even when the global setting
// is off, because its columns follow its own width.
bool IsAutoArranged(const StencilWindowRecord* w) {
    return rsvd_appcb.StencilAutoArrange || App().inPlace || w->ownModeFlag;
}

WORD GetStencilWindowViewMode(HWND window) {
    const StencilWindowRecord* w = GetStencilWindow(window);
    return w ? EffectiveViewMode(w) : 0;
}

// The old mode returned may have been the list's shared one. From here on the window has its own
// mode, so it no longer counts as ordinary and is auto arranged.
WORD SetStencilWindowViewMode(HWND window, WORD mode) {
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w) return 0;
    const WORD old = EffectiveViewMode(w);
    w->ownModeFlag = 1;
    w->ownMode = mode;
    RelayoutStencilWindow(window);
    return old;
}

// Adds to the selection of this window and clears that of any other through MakeCurrent.
// MakeCurrent comes last because it derives the shape kind from the finished selection.
void SelectMaster(HWND window, WORD masterId) {
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w) return;
    BlockRef* m = nullptr;
    // A master that cannot be opened is still added, but as not being a single shape.
    DWORD single = 0;
    if (OpenBlockById(w->masterList, &m, masterId, 0) == 0) {
        single = IsSingleShapeMaster(m) ? 1 : 0;
        ReleaseBlock(&m, nullptr, 0);
    }
    ClearErrorTrace();
    if (AddMasterToSelection(&w->selection, masterId, single)) NotifySelection(w, masterId);
    MakeCurrent(w);
}

// With notify false the master leaves the selection without a redraw. MakeCurrent runs even when
// nothing was removed, so this window becomes the current one in either case.
void DeselectMaster(HWND window, WORD masterId, bool notify) {
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w) return;
    if (RemoveMasterFromSelection(&w->selection, masterId) && notify) NotifySelection(w, masterId);
    MakeCurrent(w);
}

void ClearMasterSelection(HWND window) {
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w) return;
    std::vector<MasterSelectionItem> items;
    // The list is emptied before the first notice, so each cell is redrawn as unselected. The loop
    // runs over the local copy, which the handlers of the notices cannot change.
    items.swap(w->selection.items);
    for (const MasterSelectionItem& i : items) NotifySelection(w, i.masterId);
}

// Clears the current window's selection while g_current still names it, then announces that there
// is no active window.
void DeselectAllMasters() {
    if (g_current.window) ClearMasterSelection(g_current.window);
    g_current = {};
    BroadcastActiveWindow(0, 0);
}

// Without clearFirst the master joins what this window already has selected; another window's
// selection is cleared in either case.
void SelectOnlyMaster(HWND window, WORD masterId, bool clearFirst) {
    if (clearFirst) DeselectAllMasters();
    SelectMaster(window, masterId);
}

HWND CurrentMasterWindow(WORD* shapeKind) {
    if (shapeKind) *shapeKind = g_current.shapeKind;
    return g_current.window;
}

// Does nothing unless the current window shows a list of this document. The single-shape flag is
// read again from the master, and MakeCurrent then announces the shape kind anew, since it may
// have changed.
void RefreshCurrentMasterItem(DocumentRecord* document, WORD masterId) {
    StencilWindowRecord* w = GetStencilWindow(g_current.window);
    if (!w || !document || DocumentOfBlock(w->masterList) != document) return;
    for (MasterSelectionItem& i : w->selection.items) {
        if (i.masterId != masterId) continue;
        BlockRef* m = nullptr;
        if (OpenBlockById(w->masterList, &m, masterId, 0) == 0) {
            i.singleShape = IsSingleShapeMaster(m) ? 1 : 0;
            ReleaseBlock(&m, nullptr, 0);
        }
        ClearErrorTrace();
    }
    MakeCurrent(w);
}

// Like DeselectAllMasters but without the broadcast, so an announcement from another copy is not
// answered with one from here.
void OnOtherCopyMasterWindow() {
    if (g_current.window) ClearMasterSelection(g_current.window);
    g_current = {};
}

// The rectangle is in layout pixels with ordered edges; a null one stands for all masters. Without
// toggle a rectangle replaces the selection; with it, each master inside changes its state.
void SelectMastersInRect(HWND window, const RECT* rect, bool toggle) {
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w) return;
    if (rect && !toggle) ClearMasterSelection(window);
    BlockRef* m = nullptr;
    for (int i = 0; OpenMasterAt(w->masterList, i, &m) == 0; ++i) {
        // The id is kept and the block released first, as the selection calls below open the same
        // master again.
        const WORD id = m->id;
        ReleaseBlock(&m, nullptr, 0);
        RECT icon{};
        if (GetCellRect(&w->layout, id, &icon)) continue;
        // The icon has to lie wholly inside, touching edges included. For a rectangle from 0 to
        // 100, an icon at 68 to 100 counts and one at 69 to 101 does not.
        if (rect && !(icon.left >= rect->left && icon.right <= rect->right && icon.top >= rect->top &&
                      icon.bottom <= rect->bottom))
            continue;
        if (toggle && IsMasterSelected(&w->selection, id)) DeselectMaster(window, id, true);
        else SelectMaster(window, id);
    }
    ClearErrorTrace();
}

// Gives the view in layout pixels as it would be with both bars and with neither, whichever are
// shown now. With a 16 pixel bar, a client 200 wide beside a shown bar and one 216 wide without it
// both give 200 and 216, so the decision on the bars does not depend on their present state.
void StencilViews(const StencilWindowRecord* w, RECT* withBars, RECT* withoutBars) {
    RECT client{};
    GetClientRect(w->window, &client);
    const int vBar = BarSize(SM_CXVSCROLL), hBar = BarSize(SM_CYHSCROLL);
    RECT without = client;
    if (!w->verticalHidden) without.right += vBar;
    if (!w->horizontalHidden) without.bottom += hBar;
    RECT with = without;
    with.right -= vBar;
    with.bottom -= hBar;
    ToLayout(w, &with);
    ToLayout(w, &without);
    *withBars = with;
    *withoutBars = without;
}

// Decides which bars are needed, then sets their ranges to match the viewport. Pass recompute when
// cells have changed; after scrolling or sizing the stored content bounds still hold.
void UpdateStencilScrollBars(HWND window, bool recompute) {
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w) return;
    if (recompute) ComputeContentBounds(&w->layout, w->masterList, &w->contentBounds);
    RECT with{}, without{};
    StencilViews(w, &with, &without);
    RECT b = w->contentBounds;
    // Without content the view itself serves as the bounds, so neither direction asks for a bar.
    if (b.left == b.right) b = with;
    // Answers 0 when a bar is needed, 1 when it is not, and -1 when the content fits only while
    // the other bar is hidden. With a view from 0 that ends at 200 or 216, content to 190 gives 1,
    // to 210 gives -1 and to 230 gives 0.
    auto need = [](LONG start, LONG end, LONG viewStart, LONG withEnd, LONG withoutEnd) {
        if (start < viewStart || end > withoutEnd) return 0;
        if (end <= withEnd) return 1;
        return -1;
    };
    int h = need(b.left, b.right, with.left, with.right, without.right);
    int v = need(b.top, b.bottom, with.top, with.bottom, without.bottom);
    // A hosted window shows the vertical bar whatever its content, and no horizontal one.
    if (w->hosted) {
        v = 0;
        h = 1;
    }
    if (IsAutoArranged(w)) h = 1;
    // Settles the undecided cases. Two of them mean that neither bar is needed; a single one
    // follows the other direction, since a bar shown there takes away the space this one relied
    // on.
    if (h == -1 && v == -1) h = v = 1;
    else if (h == -1) h = v;
    else if (v == -1) v = h;
    const bool showH = h == 0, showV = v == 0;
    auto set = [&](int bar, bool shown, LONG start, LONG end, LONG viewStart, LONG viewEnd, int home, int extra) {
        if (!shown) {
            // An empty range makes Windows hide the bar.
            SetScrollRange(window, bar, 0, 0, TRUE);
            SetScrollPos(window, bar, 0, TRUE);
            return;
        }
        const LONG page = viewEnd - viewStart;
        // Positions are layout coordinates and may be negative. Content from 0 to 500 with a home
        // border of 10 and a page of 200 gives positions from -10 to 310, and the range end passed
        // on is 310 + 200 - 1 = 509.
        LONG minimum = start - home, maximum = end + home - page + extra;
        // A view that already lies outside the content widens the range, so setting the bar does
        // not make the view jump. With the numbers above, a view from 350 to 550 raises the
        // maximum to 350.
        if (viewStart < minimum) minimum = viewStart;
        if (viewEnd > end + home) maximum = viewStart;
        // Windows hides a bar whose page covers the whole range; one extra position keeps it
        // visible.
        if (maximum == minimum) ++maximum;
        SCROLLINFO si{sizeof si, 0x1F, int(minimum), int(maximum + page - 1), UINT(page), int(viewStart), 0};
        SetScrollInfo(window, bar, &si, TRUE);
    };
    // The view along one bar depends on whether the other is shown.
    const LONG hEnd = showV ? with.right : without.right, vEnd = showH ? with.bottom : without.bottom;
    set(kBarHorizontal, showH, b.left, b.right, with.left, hEnd, HomeX(), 0);
    set(kBarVertical, showV, b.top, b.bottom, with.top, vEnd, HomeY(), OrdinaryInMdi(w) ? 32 : 0);
    // StencilViews reads these flags to work out the space beside the bars, so they must match
    // what was just set.
    w->horizontalHidden = showH ? 0 : 1;
    w->verticalHidden = showV ? 0 : 1;
}

// Computes the cells without moving the viewport or repainting; callers do that. An own-mode
// window runs a placing pass, and the others use the grid positions stored in the masters, which
// all windows on the list share.
ErrorCode RelayoutCells(HWND window) {
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w) return Fail(kErrNullRef, __LINE__);
    HDC dc = GetDC(window);
    // Without a device context, or when preparing fails, the cells are still computed. The layout
    // is released only if it was prepared.
    const bool prepared = dc && PrepareStencilLayout(&w->layout, EffectiveViewMode(w), window, dc) == 0;
    ErrorCode e = 0;
    if (w->ownModeFlag) {
        // A grid of its own: a pass with the window's columns.
        StencilGridWindow g = GridOf(w);
        e = PlaceAllMasters(w->masterList, &g, &w->layout, nullptr);
    } else {
        BlockRef* m = nullptr;
        for (int i = 0; !e && OpenMasterAt(w->masterList, i, &m) == 0; ++i) {
            const MasterRecord* r = MasterRecordOf(m);
            if (r) e = ComputeCell(&w->layout, w->masterList, m, POINT{SHORT(r->gridX), SHORT(r->gridY)}, nullptr);
            ReleaseBlock(&m, nullptr, 0);
        }
        // Marks the cells as placed, which lets painting and sizing go ahead.
        w->layout.valid = true;
    }
    if (prepared) ReleaseStencilLayout(&w->layout);
    if (dc) ReleaseDC(window, dc);
    return e;
}

// A result other than 0 means there is no cell to show, and 1 is used for a master that cannot be
// opened or has no record.
ErrorCode PlaceMasterInWindow(HWND window, WORD masterId) {
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w) return Fail(kErrNullRef, __LINE__);
    // With a grid of its own, one master's place depends on those before it, so the whole grid is
    // placed again.
    if (w->ownModeFlag) return RelayoutCells(window);
    BlockRef* m = nullptr;
    if (OpenBlockById(w->masterList, &m, masterId, 0)) {
        ClearErrorTrace();
        return 1;
    }
    HDC dc = GetDC(window);
    const bool prepared = dc && PrepareStencilLayout(&w->layout, EffectiveViewMode(w), window, dc) == 0;
    const MasterRecord* r = MasterRecordOf(m);
    ErrorCode e = r ? ComputeCell(&w->layout, w->masterList, m, POINT{SHORT(r->gridX), SHORT(r->gridY)}, nullptr) : 1;
    if (prepared) ReleaseStencilLayout(&w->layout);
    if (dc) ReleaseDC(window, dc);
    // The master's record was read through this reference, so it is released only after the cell
    // has been computed.
    ReleaseBlock(&m, nullptr, 0);
    return e;
}

// Places everything anew and scrolls back to the start. The order counts: the mode shapes the
// cells, the cells give the bounds, the bounds give the viewport, and the scroll bars need all of
// them.
void RelayoutStencilWindow(HWND window) {
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w) return;
    w->layout.mode = EffectiveViewMode(w);
    RelayoutCells(window);
    ComputeContentBounds(&w->layout, w->masterList, &w->contentBounds);
    // Puts the left edge of the content one home border from the window's edge: with a border of
    // 10 and bounds starting at -30 the viewport is 40, and with a window origin of 0, layout x
    // -30 then shows at client x 10.
    w->layout.viewportX = HomeX() - w->contentBounds.left;
    w->layout.viewportY = HomeY() - w->contentBounds.top;
    InvalidateRect(window, nullptr, TRUE);
    UpdateStencilScrollBars(window, false);
    ClearErrorTrace();
}

// Scrolls by the smallest distance that brings the union of the selected cells into view. Masters
// without a cell are passed over, and nothing is repainted when the selection is already visible.
void RevealSelection(HWND window) {
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w || w->selection.items.empty()) return;
    RECT u{};
    bool any = false;
    for (const MasterSelectionItem& i : w->selection.items) {
        RECT c{};
        if (GetCellUnion(&w->layout, i.masterId, &c)) continue;
        if (!any) u = c;
        u = {std::min(u.left, c.left), std::min(u.top, c.top), std::max(u.right, c.right), std::max(u.bottom, c.bottom)};
        any = true;
    }
    if (!any) return;
    RECT client{};
    GetClientRect(window, &client);
    ToLayout(w, &client);
    // Gives the distance to move the content. In a view from 0 to 200, a selection from 230 to 260
    // moves by -60. One from 50 to 350 is too long to fit, so its start wins: -150 is replaced by
    // -50 and it begins at 0.
    auto shift = [](LONG lo, LONG hi, LONG viewLo, LONG viewHi) {
        LONG d = 0;
        if (hi > viewHi) d = viewHi - hi;
        if (lo + d < viewLo) d = viewLo - lo;
        return d;
    };
    const LONG dx = shift(u.left, u.right, client.left, client.right);
    const LONG dy = shift(u.top, u.bottom, client.top, client.bottom);
    if (!dx && !dy) return;
    w->layout.viewportX += dx;
    w->layout.viewportY += dy;
    InvalidateRect(window, nullptr, TRUE);
    UpdateStencilScrollBars(window, false);
}

// Scrolls both directions from one record and writes back the distances really moved, 0 for a
// direction left alone. A code of 0xFFFF leaves that direction out.
ErrorCode ScrollStencilWindow(HWND window, StencilScrollRecord* r) {
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w || !r) return Fail(kErrNullRef, __LINE__);
    RECT client{};
    GetClientRect(window, &client);
    const WORD mode = EffectiveViewMode(w);
    auto scroll = [&](int bar, WORD code, SHORT thumb, LONG amount, bool hidden, LONG line, LONG clientSize) -> LONG {
        if (code == 0xFFFF || hidden) return 0;
        SCROLLINFO si{sizeof si, 0x17, 0, 0, 0, 0, 0};
        if (!GetScrollInfo(window, bar, &si)) return 0;
        // A page step is three quarters of the client size, 150 for 200 pixels, so part of the old
        // view stays visible.
        const LONG page3 = ScaleRound(int(clientSize), 3, 4);
        LONG pos = si.nPos;
        switch (code) {
            case 0: pos -= line; break;
            case 1: pos += line; break;
            case 2: pos -= page3; break;
            case 3: pos += page3; break;
            case 4:
            case 5: pos = thumb; break;
            case 6: pos = si.nMin; break;
            case 7: pos = si.nMax; break;
            case 100: pos += amount; break;
            case 101: pos = amount ? ScaleRound(si.nMax - si.nMin, thumb, int(amount)) : si.nMin; break;
            default: return 0;
        }
        // Keeps the position where the bar itself would stop. With a range from -10 to 509 and a
        // page of 200 the last position is 310, so code 7, which asks for 509, ends there.
        pos = std::max<LONG>(si.nMin, std::min<LONG>(pos, LONG(si.nMax) - LONG(si.nPage) + 1));
        if (pos == si.nPos) return 0;
        SetScrollPos(window, bar, int(pos), TRUE);
        return pos - si.nPos;
    };
    r->vScrolled = scroll(kBarVertical, r->vCode, r->vThumb, r->vAmount, w->verticalHidden != 0,
                          CellHeightPixels(mode), client.bottom - client.top);
    r->hScrolled = scroll(kBarHorizontal, r->hCode, r->hThumb, r->hAmount, w->horizontalHidden != 0,
                          CellWidthPixels(mode), client.right - client.left);
    // The end of a scroll moves nothing, but asks for the bars to be set again. The request is
    // posted, so it is handled after the current scroll message.
    if (!r->vScrolled && !r->hScrolled) {
        if (r->vCode == SB_ENDSCROLL || r->hCode == SB_ENDSCROLL) PostMessageA(window, kMsgUpdateScrollBars, 0, 0);
        return 0;
    }
    // A higher bar position moves the content up or left, hence the minus signs. The viewport and
    // the pixels on screen must move by the same distance, or old and newly painted cells would
    // not meet.
    w->layout.viewportX -= r->hScrolled;
    w->layout.viewportY -= r->vScrolled;
    ScrollWindow(window, -r->hScrolled, -r->vScrolled, nullptr, nullptr);
    if (r->repaint) UpdateWindow(window);
    return 0;
}

namespace {

constexpr WORD kMkShift = 0x0004;

WORD Pass(HandlerNode* node, MessageRecord* record, void* parameter) {
    return PassToNextHandler(node, record, parameter);
}

// The master id of a notice about a master of this window's list.
bool NoticeMaster(const StencilWindowRecord* w, const void* parameter, WORD* id, DWORD* bits, WORD* storeType) {
    if (!parameter) return false;
    ChangeRecord r;
    std::memcpy(&r, parameter, sizeof r);
    *id = r.sheetId;
    *bits = r.bits;
    *storeType = r.storeType;
    // The outputs are filled even when false is returned here; only a null parameter leaves them
    // untouched.
    return w->masterList != nullptr;
}

// Does nothing until the window has been created and its cells placed, nor when it is minimized,
// when the client size would give no useful columns.
void Size(StencilWindowRecord* w, WindowMessageArgs* a) {
    if (!w->masterList || w->creating || !w->layout.valid || (a && a->wParam == SIZE_MINIMIZED)) return;
    if (IsAutoArranged(w)) {
        StencilGridWindow g = GridOf(w);
        bool changed = false;
        if (w->ownModeFlag) {
            PlaceAllMasters(w->masterList, &g, nullptr, &changed);
        } else {
            g.ownGrid = false;
            PlaceAllMasters(w->masterList, &g, nullptr, &changed);
        }
        // A change in a window with its own grid concerns that window alone. Otherwise the
        // positions belong to the shared list, so a notice lets the windows that show it lay
        // themselves out. Both ways set the scroll bars, hence the return.
        if (changed) {
            if (w->ownModeFlag) {
                RelayoutStencilWindow(w->window);
            } else {
                NotifyChange(kNoticeMastersArranged, w->masterList, kMasterListType, 0xFFFF, 0);
                FlushAllChanges();
            }
            return;
        }
    }
    UpdateStencilScrollBars(w->window, false);
}

constexpr WORD kMenuSetStencilWritable = 20, kMenuSetStencilReadOnly = 14;
constexpr WORD kMkControlKey = 0x0008;

}  // namespace
// Declared outside the unnamed namespace because the function defined further down has external
// linkage; inside, this would declare a different function.
WORD ContextMenuSet(HWND window, WORD button, WORD keys, bool release);
namespace {

// Called on press and on release. ContextMenuSet answers with a menu for only one of the two, so
// the menu does not open twice.
void ContextMenu(StencilWindowRecord* w, const TrackCopy* t, bool release) {
    const WORD set = t ? ContextMenuSet(w->window, WORD(t->button), t->keys, release) : 0;
    if (!set) return;
    if (IsOrdinaryStencilWindow(w) && App().activeView != w->window) ActivateViewWindow(w->window);
    ShowMenuSetAsPopup(w->window, POINT{t->x, t->y}, set, false);
    ClearErrorTrace();
}

constexpr WORD kCursorOverMaster = 10050, kCursorArrow = 10007;
constexpr UINT kStatusMove = 2325, kStatusDrag = 2322, kStatusReady = 2320;
constexpr UINT kModeDragMaster = 401, kModeSelectArea = 400, kModeDragOther = 402, kModeDragInto = 405;
constexpr WORD kStatusSourceStencil = 4;
constexpr WORD kPromptChars = 256;

// Hover: the cursor, the status message and the mode pane (the master's
// prompt when it has one) for the master under the cursor.
// The tips: in icons-only mode (or with the tips style, 2) the master under
// the pointer is named in the tip popup; with style 2 its prompt is
// centred on its icon.
void ShowMasterTip(StencilWindowRecord* w, bool over, WORD id, const TrackCopy* t) {
    const bool tipsStyle = rsvd_appcb.ToolbarStyle == 2;
    if (!tipsStyle && EffectiveViewMode(w) != kViewIconsOnly) {
        if (w->tipShown) CloseTipPopup();
        w->tipShown = 0;
        return;
    }
    if (!w->tipShown && rsvd_appcb.ToolbarShowToolTips)
        w->tipShown = ShowTipPopup(w->window, tipsStyle ? kTipBalloon | kTipWrapped | kTipPointer : 0, nullptr, true) ? 1 : 0;
    if (!w->tipShown) return;
    // Off the masters the popup is emptied and hidden but not closed, so the next master can reuse
    // it.
    if (!over) {
        UpdateTipPopup(w->window, "", t->x, t->y, 0, true, false);
        HideTipPopup(w->window);
        return;
    }
    char text[kPromptChars + 1] = {};
    BlockRef* m = nullptr;
    if (OpenBlockById(w->masterList, &m, id, 0) == 0) {
        if (tipsStyle) GetMasterPrompt(m, text, sizeof text);
        else if (GetMasterDisplayName(m, text, sizeof text) != 0) text[0] = 0;
        ReleaseBlock(&m, nullptr, 0);
    }
    // With the tips style the text is tied to the icon's centre. Otherwise it follows the pointer:
    // a cursor of 32 by 32 pixels puts it 6 to the left and 16 below.
    if (tipsStyle) {
        RECT icon{};
        GetCellRect(&w->layout, id, &icon);
        ToClient(w, &icon);
        UpdateTipPopup(w->window, text, (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2, 0, true, false);
    } else {
        UpdateTipPopup(w->window, text, t->x - GetSystemMetrics(SM_CXCURSOR) / 5,
                       t->y + GetSystemMetrics(SM_CYCURSOR) / 2, kTipFromAnchorX | kTipFromAnchorY, true, false);
    }
}

// Works from the same hit test as the clicks, so the cursor and texts agree with what a press
// there would find.
void Hover(StencilWindowRecord* w, const TrackCopy* t) {
    if (!t) return;
    RECT p{t->x, t->y, t->x, t->y};
    ToLayout(w, &p);
    WORD id = 0;
    const bool over = HitTestMasters(&w->layout, w->masterList, p.left, p.top, &id) != 0;
    const bool active = App().activeView == w->window;
    SetProgramCursor(over ? kCursorOverMaster : kCursorArrow);
    ShowStatusMessage(over ? (active ? kStatusMove : kStatusDrag) : kStatusReady);
    // In this style the prompt appears in the tip, so the mode pane is emptied instead of
    // repeating it.
    if (rsvd_appcb.ToolbarStyle == 2) {
        SetStatusModeText("", kStatusSourceStencil);
    } else {
        char prompt[kPromptChars + 1] = {};
        if (over) {
            BlockRef* m = nullptr;
            if (OpenBlockById(w->masterList, &m, id, 0) == 0) {
                GetMasterPrompt(m, prompt, sizeof prompt);
                ReleaseBlock(&m, nullptr, 0);
            }
        }
        if (prompt[0]) SetStatusModeText(prompt, kStatusSourceStencil);
        else
            SetStatusMode(active ? (over ? kModeDragMaster : kModeSelectArea) : (over ? kModeDragOther : kModeDragInto),
                          kStatusSourceStencil);
    }
    ShowMasterTip(w, over, id, t);
    ClearErrorTrace();
}

// A drag that starts on no master tracks a rectangle (the rubber band),
// ended by 2160.
constexpr WORD kRubberBandKind = 3, kRubberBandStyle = 4;
constexpr DWORD kMsgRubberBandEnd = 2160;

// The hit test uses the point where the button went down, not where the pointer is now, since the
// pointer may have left the master by the time a drag is recognised.
void DragStart(StencilWindowRecord* w, const MouseTrackState* t) {
    if (!t) return;
    RECT p{t->pressX, t->pressY, t->pressX, t->pressY};
    ToLayout(w, &p);
    WORD id = 0;
    if (HitTestMasters(&w->layout, w->masterList, p.left, p.top, &id)) {
        // The press has become a drag, so the release must not reduce the selection to this master
        // any more.
        w->pendingClick = 0xFFFF;
        if (!IsMasterSelected(&w->selection, id)) return;
        StartMasterDrag(w, id, POINT{t->pressX, t->pressY});
        ClearErrorTrace();
        return;
    }
    DragRecord record{};
    record.track.size = sizeof record;
    PushTrackingHandler(t, w->window, kRubberBandKind, kRubberBandStyle, kMsgRubberBandEnd, &record);
    ClearErrorTrace();
}

// The rubber band's start and end in layout pixels, ordered: the masters
// wholly inside are selected (toggled with Shift).
void EndRubberBand(StencilWindowRecord* w, const DragRecord* d) {
    if (!d) return;
    // The drag may run in any direction: from (120, 80) to (40, 10) gives the rectangle 40, 10,
    // 120, 80, as the inside test needs ordered edges.
    RECT r{std::min(d->sourceX, d->targetX), std::min(d->sourceY, d->targetY), std::max(d->sourceX, d->targetX),
           std::max(d->sourceY, d->targetY)};
    ToLayout(w, &r);
    SelectMastersInRect(w->window, &r, (d->targetKeys & kMkShift) != 0);
}

// Selects on press, so that a drag starting from it finds the master selected. Buttons other than
// 0 get no further than the context menu.
void ButtonDown(StencilWindowRecord* w, const TrackCopy* t) {
    w->pendingClick = 0xFFFF;
    ContextMenu(w, t, false);
    if (!t || t->button != 0) return;
    RECT p{t->x, t->y, t->x, t->y};
    ToLayout(w, &p);
    WORD id = 0;
    const bool shift = t->keys & kMkShift;
    if (!HitTestMasters(&w->layout, w->masterList, p.left, p.top, &id)) {
        // The empty background of a set's view drags the stencil itself.
        if (App().applicationActive && StartStencilDrag(GetParent(w->window), t)) return;
        if (!shift) DeselectAllMasters();
        return;
    }
    // A press on a selected master leaves the selection whole, because it may begin a drag of
    // several. The id is kept for ButtonUp to settle.
    if (IsMasterSelected(&w->selection, id)) {
        w->pendingClick = id;
        return;
    }
    if (!shift) DeselectAllMasters();
    SelectMaster(w->window, id);
}

// Finishes a press on a selected master that did not become a drag. With A and B selected, a click
// on A leaves A alone, and a click with Shift leaves B.
void ButtonUp(StencilWindowRecord* w, const TrackCopy* t) {
    ContextMenu(w, t, true);
    if (w->pendingClick == 0xFFFF) return;
    const WORD id = w->pendingClick;
    w->pendingClick = 0xFFFF;
    if (t && (t->keys & kMkShift)) DeselectMaster(w->window, id, true);
    else SelectOnlyMaster(w->window, id, true);
}

void SendScroll(HWND window, UINT message, WORD code) { SendMessageA(window, message, code, 0); }

constexpr WORD kMkControl = 0x0008;
constexpr DWORD kRootMasterShapesProtected = 31;
constexpr size_t kDragScratchBytes = 200;

bool MastersChangeable(const StencilWindowRecord* w) { return StencilMastersChangeable(w); }

// Context help: the master under the point becomes the selection (added to
// it with Shift) and answers with the help reference of its last top-level
// shape. No master, no reference or an error leaves the request to the chain.
bool AnswerMasterHelp(StencilWindowRecord* w, HelpHitTestRecord* request) {
    POINT at{request->x, request->y};
    ScreenToClient(w->window, &at);
    RECT p{at.x, at.y, at.x, at.y};
    ToLayout(w, &p);
    WORD id = 0;
    if (!HitTestMasters(&w->layout, w->masterList, p.left, p.top, &id)) return false;
    if (!IsMasterSelected(&w->selection, id)) {
        // GetKeyState is negative while the key is down, so this is the case without Shift.
        if (GetKeyState(VK_SHIFT) >= 0) DeselectAllMasters();
        SelectMaster(w->window, id);
    }
    char reference[kShapeHelpReferenceChars + 1] = {};
    BlockRef* m = nullptr;
    WORD shape = 0;
    bool found = false;
    if (OpenBlockById(w->masterList, &m, id, 0) == 0) {
        found = GetLastMasterMember(m, &shape) == 0 &&
                GetShapeHelpReference(m, shape, reference, sizeof reference) == 0;
        ReleaseBlock(&m, nullptr, 0);
    }
    ClearErrorTrace();
    return found && AnswerHelpReference(reference, request);
}

// Keys become scroll messages to the window itself and so share the path of the scroll bars. True
// means the key was used up.
bool Key(StencilWindowRecord* w, WPARAM key) {
    const HWND h = w->window;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
        case VK_PRIOR: SendScroll(h, ctrl ? WM_HSCROLL : WM_VSCROLL, SB_PAGEUP); return true;
        case VK_NEXT: SendScroll(h, ctrl ? WM_HSCROLL : WM_VSCROLL, SB_PAGEDOWN); return true;
        case VK_HOME:
        case VK_END:
            // Both directions move. Home goes to the top and End to the bottom, at the left edge;
            // with Control both go to the right edge instead.
            SendScroll(h, WM_HSCROLL, ctrl ? SB_BOTTOM : SB_TOP);
            SendScroll(h, WM_VSCROLL, key == VK_HOME ? SB_TOP : SB_BOTTOM);
            return true;
        case VK_LEFT: SendScroll(h, WM_HSCROLL, ctrl ? SB_TOP : SB_LINEUP); return true;
        case VK_UP: SendScroll(h, WM_VSCROLL, ctrl ? SB_TOP : SB_LINEUP); return true;
        case VK_RIGHT: SendScroll(h, WM_HSCROLL, ctrl ? SB_BOTTOM : SB_LINEDOWN); return true;
        case VK_DOWN: SendScroll(h, WM_VSCROLL, ctrl ? SB_BOTTOM : SB_LINEDOWN); return true;
        case VK_DELETE: ExecuteMenuCommand(h, kCmdClear); return true;
        default: return false;
    }
}

// Fills in only the direction of the message and leaves the other at 0xFFFF, which
// ScrollStencilWindow takes as no request.
void ScrollMessage(StencilWindowRecord* w, UINT message, WindowMessageArgs* a) {
    StencilScrollRecord r{};
    r.size = sizeof r;
    r.vCode = r.hCode = 0xFFFF;
    const WORD code = WORD(a ? a->wParam & 0xFFFF : 0);
    // The thumb position is signed because the range can start below zero: a high word of 0xFFF6
    // is -10.
    const SHORT thumb = SHORT(a ? (a->wParam >> 16) & 0xFFFF : 0);
    if (message == WM_VSCROLL) {
        r.vCode = code;
        r.vThumb = thumb;
    } else {
        r.hCode = code;
        r.hThumb = thumb;
    }
    r.repaint = 1;
    // The scroll runs as a command, and directly only when that command is not known.
    if (RunCommand(w->window, kCmdStencilScroll, &r) == kErrUnknownCommand) ScrollStencilWindow(w->window, &r);
    ClearErrorTrace();
}

// The bounds are computed again before the arrangement, which reads its views from the bar flags
// this sets.
void AfterChange(StencilWindowRecord* w) {
    UpdateStencilScrollBars(w->window, true);
    if (IsAutoArranged(w)) Arrange(w, false);
}

void Notice(StencilWindowRecord* w, DWORD id, void* parameter) {
    WORD master = 0, storeType = 0;
    DWORD bits = 0;
    // Ids 2095, 2121 and 2127 go on without a usable record; the rest need the master id from it.
    if (!NoticeMaster(w, parameter, &master, &bits, &storeType) && id != 2095 && id != 2121 && id != 2127) return;
    const HWND h = w->window;
    switch (id) {
        case kNoticeMasterIconChanged: {
            RECT r{};
            if (GetCellRect(&w->layout, master, &r) == 0) {
                ToClient(w, &r);
                InvalidateRect(h, &r, TRUE);
            }
            break;
        }
        case kNoticeMasterSelection:
            if (EffectiveViewMode(w) == kViewNamesOnly) {
                // One small cell: drawn again at once.
                HDC dc = GetDC(h);
                BlockRef* m = nullptr;
                if (dc && OpenBlockById(w->masterList, &m, master, 0) == 0) {
                    // The palette is put back before the device context is released.
                    const HPALETTE old = RealizeAppPalette(dc, nullptr);
                    if (PrepareStencilLayout(&w->layout, kViewNamesOnly, h, dc) == 0)
                        DrawMasterCell(&w->layout, m, &w->selection, true, true);
                    ReleaseStencilLayout(&w->layout);
                    if (old) SelectPalette(dc, old, TRUE);
                    ReleaseBlock(&m, nullptr, 0);
                }
                if (dc) ReleaseDC(h, dc);
            } else {
                InvalidateCell(w, master);
                UpdateWindow(h);
            }
            break;
        case kNoticeMasterAdded:
            // The cell has to exist before the master can be invalidated or revealed, so placing
            // comes first. Selecting comes before RevealSelection, which scrolls to the selected
            // cells.
            if (PlaceMasterInWindow(h, master) == 0) {
                UpdateStencilScrollBars(h, true);
                if (bits & kAddToSelection) SelectMaster(h, master);
                if (bits == kAddAndReveal) RevealSelection(h);
                InvalidateCell(w, master);
                if (IsAutoArranged(w)) Arrange(w, false);
            } else {
                UpdateStencilScrollBars(h, true);
            }
            break;
        case kNoticeMasterDeleted:
            // The old cell is invalidated before ClearCell forgets where it was. The master leaves
            // the selection without a notice of its own, since the area is repainted anyway.
            RemoveMasterFromSelection(&w->selection, master);
            InvalidateCell(w, master);
            ClearCell(&w->layout, master);
            AfterChange(w);
            break;
        case 2125:
            // Id 2125 counts as a move only when it concerns a master list and the master already
            // has a cell.
            if (storeType != kMasterListType || !HasCell(&w->layout, master)) break;
            [[fallthrough]];
        case kNoticeMasterMoved:
        case 2096:
            // Invalidated twice: here at the old place, and after placing at the new one. Without
            // the first call the old picture would stay on screen.
            InvalidateCell(w, master);
            PlaceMasterInWindow(h, master);
            UpdateStencilScrollBars(h, true);
            InvalidateCell(w, master);
            if (IsAutoArranged(w)) Arrange(w, false);
            break;
        case 2095:
        case kNoticeMastersReordered:
            // The cells change but the viewport stays, so the user keeps the scroll position; the
            // arranged notice below goes back to the start instead.
            RelayoutCells(h);
            InvalidateRect(h, nullptr, TRUE);
            UpdateStencilScrollBars(h, true);
            break;
        case kNoticeMastersArranged: RelayoutStencilWindow(h); break;
        default: break;
    }
    ClearErrorTrace();
}

}  // namespace

bool StencilMastersChangeable(const StencilWindowRecord* w) { return DocumentMastersChangeable(w ? w->doc.document : nullptr); }

// Without a document or a root the masters count as changeable. The size is checked before the
// protection byte is read, so a root too short to hold it counts as unprotected.
bool DocumentMastersChangeable(const DocumentRecord* d) {
    if (!d || !d->root) return true;
    if (IsStoreReadOnly(d->root)) return false;
    return !(d->root->size > kRootMasterShapesProtected && d->root->address[kRootMasterShapesProtected]);
}

// The right button opens the stencil window's popup menu (the read-only set
// for a stencil that cannot be changed): on release on the Windows 95
// platform, on press elsewhere, in the active program and without Control.
WORD ContextMenuSet(HWND window, WORD button, WORD keys, bool release) {
    constexpr WORD kMenuSetStencilWritable = 20, kMenuSetStencilReadOnly = 14;
    const StencilWindowRecord* w = GetStencilWindow(window);
    // With PlatformKind 'x' only a release passes this test, and otherwise only a press.
    if (!w || button != 2 || release != (rsvd_appcb.PlatformKind == 'x')) return 0;
    if (!App().applicationActive || (keys & kMkControl)) return 0;
    // Only a read-only store gives the read-only menu; a stencil without a document gets the
    // writable one.
    const bool readOnly = w->doc.document && w->doc.document->root && IsStoreReadOnly(w->doc.document->root);
    return readOnly ? kMenuSetStencilReadOnly : kMenuSetStencilWritable;
}

// A double click on the one selected master of the active view opens it:
// its icon with Control, its properties with Shift, else the master.
WORD DoubleClickCommand(HWND window, int x, int y, WORD keys) {
    // The first press of the double click has normally selected the master already through
    // ButtonDown. Returns 0 when there is nothing to open.
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w || App().activeView != w->window || w->selection.items.size() != 1 || !MastersChangeable(w)) return 0;
    RECT p{x, y, x, y};
    ToLayout(w, &p);
    WORD id = 0;
    if (!HitTestMasters(&w->layout, w->masterList, p.left, p.top, &id) || !IsMasterSelected(&w->selection, id))
        return 0;
    // Control is tested first, so it wins when both keys are down.
    return (keys & kMkControl) ? kCmdEditIcon : (keys & kMkShift) ? kCmdMasterPropertiesDialog : kCmdEditMaster;
}

// Messages for a window without a record go straight to the next handler. Cases that return a
// value end the message here; size messages, notices and destruction are passed on after their own
// work.
WORD StencilWindowMessage(HandlerNode* node, MessageRecord* record, void* parameter) {
    StencilWindowRecord* w = GetStencilWindow(record->target);
    if (!w) return Pass(node, record, parameter);
    WindowMessageArgs* a = Args(parameter);
    switch (record->id) {
        case WM_CREATE:
            // The flags have to agree with the bars from the start: the vertical one has a range
            // and counts as shown, while the horizontal one has an empty range and counts as
            // hidden.
            SetScrollRange(w->window, kBarVertical, 0, 100, FALSE);
            SetScrollPos(w->window, kBarVertical, 0, FALSE);
            SetScrollRange(w->window, kBarHorizontal, 0, 0, FALSE);
            w->verticalHidden = 0;
            w->horizontalHidden = 1;
            w->hosted = 0;
            return Pass(node, record, parameter);
        case WM_PAINT:
            // The cells are placed at the first paint and not at creation. The arrangement asks
            // for a flush because PaintStencilWindow needs the cells at once.
            if (!w->layout.valid) {
                if (IsAutoArranged(w)) Arrange(w, true);
                else RelayoutStencilWindow(w->window);
            }
            return PaintStencilWindow(w);
        case WM_ERASEBKGND: return EraseStencilWindow(w, a);
        case WM_SIZE: Size(w, a); return Pass(node, record, parameter);
        case WM_KEYDOWN:
            if (a && Key(w, a->wParam)) return 0;
            return Pass(node, record, parameter);
        case WM_HSCROLL:
        case WM_VSCROLL: ScrollMessage(w, record->id, a); return 0;
        case 2046: InvalidateRect(w->window, nullptr, TRUE); return Pass(node, record, parameter);
        // Posted by ScrollStencilWindow at the end of a scroll. Scrolling does not change the
        // content bounds, so they are not recomputed.
        case kMsgUpdateScrollBars: UpdateStencilScrollBars(w->window, false); return 0;
        case kMsgHelpHitTest:
            if (parameter && AnswerMasterHelp(w, static_cast<HelpHitTestRecord*>(parameter))) return 1;
            return Pass(node, record, parameter);
        case 2072: ButtonDown(w, static_cast<const TrackCopy*>(parameter)); return 0;
        case 2077:
        case 2078: ButtonUp(w, static_cast<const TrackCopy*>(parameter)); return 0;
        case kTrackHover: Hover(w, static_cast<const TrackCopy*>(parameter)); return 0;
        case kTrackDoubleClick:
            if (const auto* t = static_cast<const TrackCopy*>(parameter))
                if (const WORD command = DoubleClickCommand(w->window, t->x, t->y, t->keys)) {
                    RunCommand(w->window, command, nullptr);
                    ClearErrorTrace();
                }
            return 0;
        case kMsgGiveDragRecord: {
            // The drag's record in a buffer of 200 bytes, its first word its size.
            struct Ask {
                DWORD values[4];
                DragRecord** out;
            };
            static_assert(sizeof(DragRecord) <= kDragScratchBytes);
            auto* ask = static_cast<Ask*>(parameter);
            if (!ask || !ask->out) return 0;
            // The buffer goes to the caller and must come back with kMsgTakeBackDragRecord, which
            // frees it with the matching call.
            auto* buffer = static_cast<BYTE*>(std::calloc(kDragScratchBytes, 1));
            if (!buffer) return Fail(kErrOutOfMemory, __LINE__);
            const WORD size = kDragScratchBytes;
            std::memcpy(buffer, &size, 2);
            *ask->out = reinterpret_cast<DragRecord*>(buffer);
            return 0;
        }
        case kMsgTakeBackDragRecord: std::free(parameter); return 0;
        case kMsgDragEnter:
        case kMsgDragShow:
        case kMsgDragOver:
        case kMsgDragNoTarget:
        case kMsgDragLeave:
        case kMsgDragDrop: return StencilDragMessage(w, record->id, static_cast<DragRecord*>(parameter));
        case kMsgProvideDragObject: return ProvideStencilDragObject(w, static_cast<IUnknown**>(parameter));
        case 2057: return 0xFFFF;
        case 2154:
            if (a) {
                RECT client{};
                GetClientRect(w->window, &client);
                const LONG x = w->layout.viewportX - client.right / 2, y = w->layout.viewportY;
                // Two signed 16-bit values packed into one result. A viewport of 10, 10 and a
                // client width of 200 give x -90 and y 10, so 0x000AFFA6. The WORD casts keep the
                // sign of x out of the upper half.
                a->result = LRESULT(DWORD(WORD(x)) | DWORD(WORD(y)) << 16);
            }
            return 0;
        case 2155: return 0;
        case kMsgGetTargetRecord:
            if (parameter) {
                DWORD* target = static_cast<DWORD*>(parameter);
                // The caller's buffer must hold at least 40 bytes. Whatever is not set below stays
                // zero.
                std::memset(target, 0, 40);
                target[0] = AddressToHandle32(w->masterList);
                ReleaseHandle32(target[0]);  // the reference stays the window's
                target[1] = w->listId;
            }
            return 0;
        case kMsgGetOperand:
            // The master commands read the window's selection themselves; the
            // action layer copies an operand as a shape selection, which the
            // master selection is not.
            if (parameter) *static_cast<ObjectHandle*>(parameter) = 0;
            return 0;
        case kMsgPreferredSize:
            if (parameter) {
                if (!w->layout.valid) {
                    if (IsAutoArranged(w)) Arrange(w, true);
                    else RelayoutStencilWindow(w->window);
                }
                StencilPreferredSize(CountMasters(w->masterList), EffectiveViewMode(w),
                                     static_cast<PreferredSizeRecord*>(parameter));
            }
            return 0;
        case kMsgWindowFirst: w->tipShown = 0; return 0;
        case kTrackDragFirst:
        case kTrackDragFirst + 1:
        case kTrackDragFirst + 2: DragStart(w, static_cast<const MouseTrackState*>(parameter)); return 0;
        case kMsgRubberBandEnd: EndRubberBand(w, static_cast<const DragRecord*>(parameter)); return 0;
        // This window updates itself first, and the notice is then passed on to the next handler.
        case kNoticeMasterIconChanged:
        case kNoticeMasterSelection:
        case kNoticeMasterAdded:
        case kNoticeMasterMoved:
        case kNoticeMasterDeleted:
        case 2096:
        case 2125:
        case 2095:
        case kNoticeMastersReordered:
        case kNoticeMastersArranged: Notice(w, record->id, parameter); return Pass(node, record, parameter);
        // The record is deleted by DetachStencilRecord, so the handle is copied beforehand and
        // steps that use w come before it. Passing the message on afterwards needs only the node,
        // the message and its parameter.
        case WM_DESTROY: {
            const HWND h = w->window;
            if (g_current.window == h) g_current = {};
            if (w->tipShown) CloseTipPopup();
            RevokeDragDrop(h);  // the drop target the drag layer gave it, if any
            DetachWindowFromDocument(&w->doc);
            SetWindowObject(h, nullptr);
            DetachStencilRecord(h);
            return Pass(node, record, parameter);
        }
        default: return Pass(node, record, parameter);
    }
}

HandlerNode* CreateStencilHandlerNode() {
    // A message needs an entry here as well as a case in StencilWindowMessage. Some ranges are
    // wider than the cases, such as 2077 to 2079; ids without a case fall to the default and are
    // passed on.
    static const MessageMapEntry kMap[] = {
        MapNode(WM_CREATE, WM_DESTROY, &StencilWindowMessage),
        MapNode(WM_SIZE, WM_SIZE, &StencilWindowMessage),
        MapNode(WM_PAINT, WM_PAINT, &StencilWindowMessage),
        MapNode(WM_ERASEBKGND, WM_ERASEBKGND, &StencilWindowMessage),
        MapNode(WM_KEYDOWN, WM_KEYDOWN, &StencilWindowMessage),
        MapNode(WM_HSCROLL, WM_VSCROLL, &StencilWindowMessage),
        MapNode(2046, 2046, &StencilWindowMessage),
        MapNode(kMsgDragEnter, kMsgDragDrop, &StencilWindowMessage),
        MapNode(kMsgProvideDragObject, kMsgProvideDragObject, &StencilWindowMessage),
        MapNode(2071, 2072, &StencilWindowMessage),
        MapNode(2077, 2079, &StencilWindowMessage),
        MapNode(kTrackDragFirst, kTrackDragFirst + 2, &StencilWindowMessage),
        MapNode(kMsgGiveDragRecord, kMsgTakeBackDragRecord, &StencilWindowMessage),
        MapNode(2095, 2096, &StencilWindowMessage),
        MapNode(2111, 2114, &StencilWindowMessage),
        MapNode(2121, 2122, &StencilWindowMessage),
        MapNode(2125, 2125, &StencilWindowMessage),
        MapNode(2127, 2127, &StencilWindowMessage),
        MapNode(kMsgGetTargetRecord, kMsgGetTargetRecord, &StencilWindowMessage),
        MapNode(kMsgGetOperand, kMsgGetOperand, &StencilWindowMessage),
        MapNode(2154, 2155, &StencilWindowMessage),
        MapNode(2160, 2160, &StencilWindowMessage),
        MapNode(kMsgUpdateScrollBars, kMsgUpdateScrollBars, &StencilWindowMessage),
        MapNode(kMsgHelpHitTest, kMsgHelpHitTest, &StencilWindowMessage),
        MapNode(kMsgWindowFirst, kMsgWindowFirst, &StencilWindowMessage),
        MapNode(kMsgPreferredSize, kMsgPreferredSize, &StencilWindowMessage),
        MapEnd(),
    };
    return CreateHandlerNode(sizeof(HandlerNode), kMap);
}
