/*
 * Answers the window messages of a drawing view: sizing, keys, scrolling, the wheel, focus,
 * activation, and requests to read or restore its zoom, centre, selection and settings. kViewMap
 * ties message ids to handlers; a typical handler finds the view from the target window, works on
 * its record, and either answers with a code or passes the message to the next handler. Moves of
 * the view end in ScrollView or a zoom change. Display settings live both in the view record and
 * in rsvd_appcb, and activating a view copies its own into the latter.
 */
#include "drawwin/view/view_messages.h"
#include "document/documents/document_root.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/base/heap.h"
#include "document/documents/doc_windows.h"
#include "drawwin/rulers/print_preview.h"
#include "drawwin/rulers/ruler_windows.h"
#include "drawwin/select/cell_marker_notices.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/pointer/window_drop.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/page_grid.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/page_view_state.h"
#include "drawwin/view/view_help.h"
#include "drawwin/view/view_notices.h"
#include "drawwin/view/view_paint.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_render.h"
#include "drawwin/view/view_scrolling.h"
#include "drawwin/view/view_text_edit.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom.h"
#include "drawwin/view/zoom_commands.h"
#include "document/documents/document_block_types.h"
#include "model/shapes/selection_blocks.h"
#include "geometry/shapes/shape_walk.h"
#include "platform/user/input/keyboard.h"
#include "platform/kernel/handles.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/painting.h"
#include "platform/user/messages/messages.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/window_pos.h"
#include "document/documents/document_record.h"
#include "sheet/render_cache_list.h"
#include "sheet/status_bar.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"
#include "shell/windows/program_windows.h"
#include "platform/user/input/caret.h"
#include "platform/user/input/input.h"
#include "platform/user/windows/coordinates.h"
#include "ui/app_palette.h"
#include "ui/focus_and_keys.h"

namespace {

constexpr UINT kWmMdiActivate = 546, kWmChildActivate = 34;
constexpr WORD kCmdClear = 1023, kCmdNextPage = 1148, kCmdPreviousPage = 1147;

WindowMessageArgs* Args(void* parameter) { return static_cast<WindowMessageArgs*>(parameter); }

WORD OnViewSize(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    WindowMessageArgs* a = Args(parameter);
    // A minimized window has no useful drawing area to zoom into, so the view keeps its state
    // until it gets a real size.
    if (view && view->shownSheetRef && a && a->wParam != SIZE_MINIMIZED) {
        // A negative setZoom is not a scale in itself, so it is worked out again for the new
        // window size. Other zooms are applied again unchanged.
        if (view->setZoom < 0) {
            SetViewZoom(record->target, view->setZoom, nullptr, 0);
            // In place, the requested zoom is replaced by the achieved one, so that later readers
            // such as OnGetSettings find an actual scale.
            if (App().inPlace) view->requestedZoom = view->achievedZoomX;
        } else {
            ChangeViewZoom(view, view->setZoom, false, nullptr, 1);
        }
        ClearErrorTrace();
    }
    return PassToNextHandler(node, record, parameter);
}

void SendScroll(HWND window, UINT message, WORD code) { SendMessageA(window, message, code, 0); }

// Turns a key into an action through ViewKeyActionOf and carries it out. Line and page scrolls are
// sent as scroll bar messages, so OnViewScroll holds the distances for both keyboard and mouse. A
// key without an action goes to the next handler; the others stop here with a result of 0.
WORD OnViewKeyDown(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    WindowMessageArgs* a = Args(parameter);
    if (!view || !a) return PassToNextHandler(node, record, parameter);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    const WORD action = ViewKeyActionOf(static_cast<WORD>(a->wParam), ctrl, shift, view->printPreview != 0,
                                        App().inPlace);
    const HWND w = record->target;
    switch (action) {
        case kKeyNone: return PassToNextHandler(node, record, parameter);
        case kKeyScrollLineUp: SendScroll(w, WM_VSCROLL, SB_LINEUP); break;
        case kKeyScrollLineDown: SendScroll(w, WM_VSCROLL, SB_LINEDOWN); break;
        case kKeyScrollLineLeft: SendScroll(w, WM_HSCROLL, SB_LINEUP); break;
        case kKeyScrollLineRight: SendScroll(w, WM_HSCROLL, SB_LINEDOWN); break;
        case kKeyScrollPageUp: SendScroll(w, WM_VSCROLL, SB_PAGEUP); break;
        case kKeyScrollPageDown: SendScroll(w, WM_VSCROLL, SB_PAGEDOWN); break;
        case kKeyScrollPageLeft: SendScroll(w, WM_HSCROLL, SB_PAGEUP); break;
        case kKeyScrollPageRight: SendScroll(w, WM_HSCROLL, SB_PAGEDOWN); break;
        case kKeyNextPage: ExecuteViewCommand(kCmdNextPage); break;
        case kKeyPreviousPage: ExecuteViewCommand(kCmdPreviousPage); break;
        case kKeyClear: ExecuteMenuCommand(w, kCmdClear); break;
        default:
            // Tile actions are numbered above the edge actions, so they must be tested first. The
            // offset from the base is the argument: kKeyTileFirst + 5 becomes tile move 5.
            if (action >= kKeyTileFirst) {
                MoveTile(nullptr, nullptr, view, static_cast<TileMove>(action - kKeyTileFirst));
                break;
            }
            ScrollToPageEdge(view, static_cast<WORD>(action - kKeyEdgeFirst));
            break;
    }
    ClearErrorTrace();
    a->result = 0;
    return 0;
}

// The scroll bars: a line is 32 pixels, a page the drawing area less a
// line; the thumb goes to its position; the end of a scroll updates the
// window at once (the page keeps the view's centre as each scroll moves it).
WORD OnViewScroll(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    WindowMessageArgs* a = Args(parameter);
    if (!view || !a || !view->shownSheetRef) return PassToNextHandler(node, record, parameter);
    const bool across = record->id == WM_HSCROLL;
    const WORD code = static_cast<WORD>(a->wParam & 0xFFFF);
    constexpr INT kLine = 32;
    RECT area{};
    GetDrawingArea(view, &area, nullptr, nullptr);
    // The page step overlaps the last view by one line and is never less than a line: an area of
    // 500 pixels gives 468, one of 40 gives 32 rather than 8.
    const INT page = std::max<INT>(kLine, (across ? area.right - area.left : area.bottom - area.top) - kLine);
    INT by = 0;
    switch (code) {
        case SB_LINEUP: by = -kLine; break;
        case SB_LINEDOWN: by = kLine; break;
        case SB_PAGEUP: by = -page; break;
        case SB_PAGEDOWN: by = page; break;
        // Both thumb codes carry a position, not a distance, so the stored scroll position is
        // subtracted: a thumb at 300 with scrollPosX 260 scrolls by 40. The sign is kept because
        // the scroll range can start below zero.
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            by = static_cast<INT>(static_cast<SHORT>(a->wParam >> 16)) - (across ? view->scrollPosX : view->scrollPosY);
            break;
        case SB_ENDSCROLL: UpdateWindow(record->target); break;
        default: break;
    }
    // A code that moves nothing, such as SB_ENDSCROLL or a thumb still at the stored position,
    // makes no scroll call.
    if (by) {
        ScrollRecord s{};
        s.size = sizeof s;
        (across ? s.horizontal : s.vertical) = by;
        // While the thumb is being dragged the update is left off; the SB_ENDSCROLL that closes
        // the drag brings the window up to date.
        s.update = code != SB_THUMBTRACK;
        ScrollView(view, &s);
        ClearErrorTrace();
    }
    a->result = 0;
    return 0;
}

// The glue highlight goes with the next paint, which draws it only while shown.
void HideGlueHighlight(DrawingViewRecord* view) {
    if (!view->trackRectShown) return;
    view->trackRectShown = 0;
    InvalidateRect(view->viewWindow, &view->trackRect, TRUE);
}

// An open text edit takes the focus on; else the view's text caret shows again.
WORD OnViewSetFocus(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (DrawingViewRecord* view = GetDrawingView(record->target)) {
        if (view->textEditWindow)
            SetFocusUnlessSuppressed(view->textEditWindow);
        else if (view->caretShown)
            ShowCaret(record->target);
    }
    return PassToNextHandler(node, record, parameter);
}

WORD OnViewKillFocus(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (DrawingViewRecord* view = GetDrawingView(record->target)) {
        // Windows counts hides, so this one is what the ShowCaret in OnViewSetFocus takes back
        // when the focus returns.
        if (view->caretShown) HideCaret(record->target);
        HideGlueHighlight(view);
    }
    return PassToNextHandler(node, record, parameter);
}

// Serves two messages. A child activation counts as activating the view by itself; WM_MDIACTIVATE
// does so when lParam, the window gaining activation, is this view's frame, and otherwise means
// that the view is losing it. A view whose document is closing is left alone, and the message is
// passed on in every case.
WORD OnViewActivate(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    WindowMessageArgs* a = Args(parameter);
    if (view && view->shownSheetRef && a && !(view->doc.document && view->doc.document->closing)) {
        const HWND frame = GetMdiFrameOfView(record->target);
        const bool activating = record->id == kWmChildActivate ||
                                (record->id == kWmMdiActivate && static_cast<HWND>(a->lParam) == frame);
        if (activating) {
            // The application-wide settings, units, styles and snap and glue flags follow the view
            // that becomes active, so commands that read them act with this view's values.
            rsvd_appcb.GridPage = view->gridShown;
            rsvd_appcb.RulerDisplay = view->horzRulerWindow != 0;
            rsvd_appcb.GuideDisplay = static_cast<WORD>(view->guideDisplay);
            rsvd_appcb.ConnectDisplay = view->connectDisplay;
            rsvd_appcb.PageBreakDisplay = view->pageBreakDisplay;
            SetCurrentUnits(view->drawingUnit, view->pageScaleUnit);
            SetDefaultStyles(view->doc.document, view->defaultTextStyle, view->defaultLineStyle,
                             view->defaultFillStyle);
            SetSnapGlueFlags(view->doc.document, view->glueFlags, view->snapFlags);
            // The test keeps a view that already has the focus from being sent through the focus
            // handlers again.
            if (GetFocus() != record->target) SetFocus(record->target);
        } else if (record->id == kWmMdiActivate) {
            ClearStatusPanes();
            HideGlueHighlight(view);
        }
    }
    return PassToNextHandler(node, record, parameter);
}

WORD OnViewDestroy(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (DrawingViewRecord* view = GetDrawingView(record->target)) {
        // The order matters: the rulers are closed while the view record still exists, and the
        // window lets go of the record before it is destroyed, so no lookup through the window can
        // reach freed memory.
        CloseRulerWindows(view);
        SetWindowObject(record->target, nullptr);
        DestroyViewRecord(view);
        ClearStatusPanes();
    }
    return PassToNextHandler(node, record, parameter);
}

WORD OnSysCommand(HandlerNode* node, MessageRecord* record, void* parameter) {
    SetFocus(record->target);
    return PassToNextHandler(node, record, parameter);
}

WORD OnColourModelChanged(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (DrawingViewRecord* view = GetDrawingView(record->target)) {
        // The grid tiles are built ahead of painting, so a colour change needs them rebuilt; with
        // neither tile present there is nothing to rebuild.
        if ((view->gridTilePage || view->gridTileOffPage)) SetGridMode(record->target, kGridRebuild);
        InvalidateRect(record->target, nullptr, TRUE);
        // Rulers are windows of their own and are not repainted with the view. Missing ones must
        // be skipped, because InvalidateRect with a null window repaints every window on the
        // screen.
        for (HWND ruler : {view->rulerCornerWindow, view->horzRulerWindow, view->vertRulerWindow})
            if (ruler) InvalidateRect(ruler, nullptr, TRUE);
        ClearErrorTrace();
    }
    return PassToNextHandler(node, record, parameter);
}

WORD OnPaletteRebuild(HandlerNode* node, MessageRecord* record, void* parameter) {
    // The palette belongs to the application, not to one view, so it is replaced without looking a
    // view up. The old one goes first.
    DeleteAppPalette();
    CreateAppPalette();
    ClearErrorTrace();
    return PassToNextHandler(node, record, parameter);
}

// The centre of the drawing area in page coordinates.
void DrawingAreaCentre(DrawingViewRecord* view, double* x, double* y) {
    *x = *y = 0;
    PageRect page{};
    GetDrawingArea(view, nullptr, nullptr, &page);
    *x = (page.left + page.right) / 2;
    *y = (page.top + page.bottom) / 2;
}

// Fills the caller's ViewTargetRecord with what is shown and where; parameter must have room for
// the whole record. OnSetTargetRecord takes the same record to bring the view back, comparing its
// zoom with setZoom, which is why setZoom and not requestedZoom is stored.
WORD OnGetTargetRecord(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view || !parameter) return PassToNextHandler(node, record, parameter);
    ViewTargetRecord t{};
    t.page = OwnCacheKey(view);  // the handle the view's cache list holds of its page
    t.sheetId = view->shownSheetId;
    double cx = 0, cy = 0;
    DrawingAreaCentre(view, &cx, &cy);
    t.centreX = cx;
    t.centreY = cy;
    t.zoom = view->setZoom;
    t.toolMode = view->toolMode;
    std::memcpy(parameter, &t, sizeof t);
    return 0;
}

// Gives out the selection as a 32-bit handle in the caller's DWORD. OnSetSelection does the
// reverse and turns such a handle back into a block address.
WORD OnGetSelection(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view || !parameter) return PassToNextHandler(node, record, parameter);
    *static_cast<DWORD*>(parameter) = SelectionHandle(view);
    return 0;
}

// 2153: a recorded selection (its handle) becomes the view's.
WORD OnSetSelection(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view || !parameter) return PassToNextHandler(node, record, parameter);
    return SetViewSelection(view, static_cast<BlockRef*>(Handle32ToAddress(*static_cast<DWORD*>(parameter))));
}

WORD OnGetSettings(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view || !parameter) return PassToNextHandler(node, record, parameter);
    ViewSettingsRecord s{};
    // The requested zoom is recorded as it stands, so a negative one comes back negative when
    // OnSetSettings runs the zoom again, and does not freeze at the scale it happened to give.
    s.zoom = view->requestedZoom;
    double cx = 0, cy = 0;
    DrawingAreaCentre(view, &cx, &cy);
    s.centreX = cx;
    s.centreY = cy;
    // There is no separate ruler flag in the view: the horizontal ruler window existing means that
    // rulers are on.
    s.rulers = view->horzRulerWindow != 0;
    s.rulerZeroX = view->rulerZeroX;
    s.rulerZeroY = view->rulerZeroY;
    s.grid = view->gridShown;
    s.pageBreaks = view->pageBreakDisplay;
    s.guides = static_cast<WORD>(view->guideDisplay);
    s.connections = view->connectDisplay;
    s.snap = view->snapFlags;
    s.glue = view->glueFlags;
    std::memcpy(parameter, &s, sizeof s);
    return 0;
}

// Runs Change Zoom on the view with the zoom and centre.
ErrorCode RunChangeZoom(HWND window, double zoom, double x, double y) {
    ChangeZoomRecord r{};
    r.size = sizeof r;
    r.zoom = zoom;
    r.centreX = x;
    r.centreY = y;
    r.keep = 1;
    return RunCommand(window, kCmdChangeZoom, &r);
}

// Brings the view to a recorded zoom and centre with as little work as possible. A different zoom
// runs Change Zoom, which carries the centre as well; the same zoom with another centre is a plain
// scroll; when both match, nothing happens and 0 is returned.
WORD OnSetTargetRecord(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view || !parameter || !view->shownSheetRef) return PassToNextHandler(node, record, parameter);
    ViewTargetRecord t;
    std::memcpy(&t, parameter, sizeof t);
    double cx = 0, cy = 0;
    DrawingAreaCentre(view, &cx, &cy);
    const double tx = t.centreX, ty = t.centreY, tz = t.zoom;
    // The current centre is computed from the drawing area in floating point, so values within
    // 1e-9 count as equal; an exact test could start a scroll for a rounding difference.
    const bool sameCentre = std::fabs(tx - cx) <= 1e-9 && std::fabs(ty - cy) <= 1e-9;
    const bool sameZoom = std::fabs(tz - view->setZoom) <= 1e-9;
    ErrorCode e = 0;
    if (!sameZoom) {
        e = RunChangeZoom(record->target, tz, tx, ty);
    } else if (!sameCentre) {
        PagePoint from{cx, cy}, to{tx, ty};
        POINT a{}, b{};
        // Both centres are mapped to device pixels and the scroll is their difference: 400 now and
        // 520 wanted scrolls 120 to the right.
        PageToDevicePoint(view, &from, &a);
        PageToDevicePoint(view, &to, &b);
        ScrollRecord s{};
        s.size = sizeof s;
        s.horizontal = b.x - a.x;
        s.vertical = b.y - a.y;
        s.update = 1;
        e = ScrollView(view, &s);
    }
    return e;
}

// Restores what OnGetSettings recorded. Display settings go to both the view and rsvd_appcb, so
// that the two agree without waiting for the next activation.
WORD OnSetSettings(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view || !parameter || !view->shownSheetRef) return PassToNextHandler(node, record, parameter);
    ViewSettingsRecord s;
    std::memcpy(&s, parameter, sizeof s);
    // The ruler zeros are stored before the rulers are switched on, so rulers opened by the next
    // call can find the new values in the view.
    view->rulerZeroX = s.rulerZeroX;
    view->rulerZeroY = s.rulerZeroY;
    SetRulersMode(record->target, s.rulers ? kRulersShow : kRulersHide);
    rsvd_appcb.RulerDisplay = s.rulers;
    view->pageBreakDisplay = rsvd_appcb.PageBreakDisplay = s.pageBreaks;
    view->guideDisplay = rsvd_appcb.GuideDisplay = s.guides;
    view->connectDisplay = rsvd_appcb.ConnectDisplay = s.connections;
    view->snapFlags = s.snap;
    view->glueFlags = s.glue;
    SetSnapGlueFlags(view->doc.document, s.glue, s.snap);
    // A failed zoom does not stop the rest: the grid, the bars and the repaint still follow, and
    // the error is returned at the end.
    ErrorCode e = RunChangeZoom(record->target, s.zoom, s.centreX, s.centreY);
    SetGridMode(record->target, s.grid ? kGridShow : kGridHide);
    rsvd_appcb.GridPage = s.grid;
    ClearErrorTrace();
    RefreshBarsAtIdle();
    InvalidateRect(record->target, nullptr, TRUE);
    return e;
}

WORD OnDeselectAllRequest(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view) return PassToNextHandler(node, record, parameter);
    // The view's own clear: the shapes' handles and outline entries go with
    // the selection, so that no entry outlives its item.
    if (view->selectionRef) ClearSelection(view, 1);
    InvalidateRect(record->target, nullptr, FALSE);
    ClearErrorTrace();
    return 0;
}

// The page keeps the view's centre and zoom, and becomes the document's
// page shown (word 2 of its root).
WORD OnSaveViewState(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    // The state is kept for a page shown as such. With a nonzero sheet id the view looks at a
    // shape, whose zoom and centre must not overwrite the page's.
    if (view && view->shownSheetRef && view->shownSheetRef->type == kPageType && view->shownSheetId == 0) {
        double cx = 0, cy = 0;
        DrawingAreaCentre(view, &cx, &cy);
        SetPageViewState(view->shownSheetRef, 0, cx, cy, view->setZoom);
        DocumentRecord* d = view->doc.document;
        const WORD id = view->shownSheetRef->id;
        // The page id takes two bytes, so the root block must reach two bytes past its offset
        // before it is read or written.
        if (d && d->root && d->root->address && d->root->size >= kRootShownPage + 2) {
            WORD old = 0;
            std::memcpy(&old, d->root->address + kRootShownPage, 2);
            // The word is written, and the document marked dirty for it, when the shown page
            // differs from the one stored; saving from the same page makes no change to the root.
            if (old != id) {
                std::memcpy(d->root->address + kRootShownPage, &id, 2);
                MarkDocumentDirty(d);
            }
        }
    }
    return PassToNextHandler(node, record, parameter);
}

WORD OnTipClosed(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (DrawingViewRecord* view = GetDrawingView(record->target)) {
        view->tipShown = 0;
        // Shape and row are reset together, so neither goes on naming the item the closed tip
        // belonged to.
        view->tipShape = view->tipRow = 65535;
    }
    return PassToNextHandler(node, record, parameter);
}

// Allocates a drag record, fills it from the request and leaves it in request->dragRecord, where
// it stays until OnFreeDragInfo releases it. If memory runs out the request is left untouched and
// the error is returned.
WORD OnObjectDragInfo(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* request = static_cast<ObjectDragInfoRequest*>(parameter);
    if (!request) return PassToNextHandler(node, record, parameter);
    void* block = MemAllocCounted(sizeof(ObjectDragInfo), nullptr);
    if (!block) return ReportError(kErrOutOfMemory, "drawwin/view", __LINE__);
    auto* info = static_cast<ObjectDragInfo*>(block);
    // BuildObjectDragInfo sets a few fields, so the rest must be zero beforehand.
    std::memset(info, 0, sizeof *info);
    BuildObjectDragInfo(request, info);
    request->dragRecord = info;
    return 0;
}

WORD OnFreeDragInfo(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* request = static_cast<ObjectDragInfoRequest*>(parameter);
    if (!request) return PassToNextHandler(node, record, parameter);
    if (request->dragRecord) MemFreeCounted(request->dragRecord);
    // Clearing the pointer makes a second free request for the same record harmless.
    request->dragRecord = nullptr;
    return 0;
}

// The wheel: a notch scrolls three lines of 32 pixels down or up, across
// with Shift; with Ctrl it zooms by a quarter in or out, keeping the page
// point under the pointer where it is.
WORD OnViewWheel(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    WindowMessageArgs* a = Args(parameter);
    if (!view || !a || !view->shownSheetRef) return PassToNextHandler(node, record, parameter);
    const int delta = static_cast<SHORT>(HIWORD(static_cast<DWORD>(a->wParam)));
    const WPARAM keys = a->wParam & 0xFFFF;
    a->result = 0;
    if (delta == 0) return 0;
    if (keys & MK_CONTROL) {
        // The factor needs an actual scale. A negative request is replaced by the zoom achieved,
        // and if that is not positive either there is nothing to multiply.
        double zoom = view->requestedZoom;
        if (zoom < 0) zoom = view->achievedZoomX;
        if (zoom <= 0) return 0;
        // The exponent counts notches, so steps in and out cancel: one notch in from 1 gives 1.25,
        // one notch out from there gives 1 again. Half a notch multiplies by about 1.118.
        const double next =
            std::clamp(zoom * std::pow(1.25, static_cast<double>(delta) / WHEEL_DELTA), kMinZoom, MaxViewZoom(view, 0, 0));
        // At either zoom limit the clamp returns the zoom already in use, and no command is run.
        if (std::fabs(next - zoom) <= 1e-9) return 0;
        // The wheel message gives the pointer in screen coordinates, unlike the mouse move
        // messages. They are read as signed because a monitor left of or above the main one has
        // negative positions.
        POINT at{static_cast<SHORT>(LOWORD(static_cast<DWORD>(a->lParam))),
                 static_cast<SHORT>(HIWORD(static_cast<DWORD>(a->lParam)))};
        ScreenToClient(record->target, &at);
        PagePoint p{};
        WindowToPage(view, &at, &p);
        double cx = 0, cy = 0;
        DrawingAreaCentre(view, &cx, &cy);
        // The distance from pointer to centre shrinks in page units as the zoom grows, which keeps
        // it constant in pixels. Zooming from 1 to 2 with the pointer at 4 and the centre at 6
        // gives 4 + 2 * 0.5 = 5.
        const double keep = zoom / next;
        ErrorCode e = RunChangeZoom(record->target, next, p.x + (cx - p.x) * keep, p.y + (cy - p.y) * keep);
        if (!e) {
            // The zoom the view took may differ a little from the one asked:
            // the point goes back under the pointer by a scroll.
            POINT now{};
            PageToWindow(view, &p, &now);
            ScrollRecord s{};
            s.size = sizeof s;
            s.horizontal = now.x - at.x;
            s.vertical = now.y - at.y;
            s.update = 1;
            if (s.horizontal || s.vertical) e = ScrollView(view, &s);
        }
        ClearErrorTrace();
        return e;
    }
    constexpr INT kLine = 32, kLinesPerNotch = 3;
    ScrollRecord s{};
    s.size = sizeof s;
    // Multiplying before dividing keeps the parts of a notch that fine wheels send: a delta of 30
    // gives -24 pixels, a full 120 gives -96. Negative is up, or left with Shift.
    const INT by = -delta * kLinesPerNotch * kLine / WHEEL_DELTA;
    ((keys & MK_SHIFT) ? s.horizontal : s.vertical) = by;
    s.update = 1;
    ScrollView(view, &s);
    ClearErrorTrace();
    return 0;
}

// An entry covers the ids from its first to its second number, so both scroll messages share
// OnViewScroll, which tells them apart by record->id. OnShapeChanged serves 2103 to 2104, 2106 and
// 2108 to 2109, while 2105 between them has its own handler. MapEnd closes the table and has to
// stay last.
const MessageMapEntry kViewMap[] = {
    MapNode(WM_PAINT, WM_PAINT, &PaintDrawingWindow),
    MapNode(WM_ERASEBKGND, WM_ERASEBKGND, &EraseDrawingWindow),
    MapNode(WM_SIZE, WM_SIZE, &OnViewSize),
    MapNode(WM_KEYDOWN, WM_KEYDOWN, &OnViewKeyDown),
    MapNode(WM_CHAR, WM_CHAR, &OnViewChar),
    MapNode(WM_HSCROLL, WM_VSCROLL, &OnViewScroll),
    MapNode(WM_MOUSEWHEEL, WM_MOUSEWHEEL, &OnViewWheel),
    MapNode(WM_SETFOCUS, WM_SETFOCUS, &OnViewSetFocus),
    MapNode(WM_KILLFOCUS, WM_KILLFOCUS, &OnViewKillFocus),
    MapNode(kWmMdiActivate, kWmMdiActivate, &OnViewActivate),
    MapNode(kWmChildActivate, kWmChildActivate, &OnViewActivate),
    MapNode(WM_DESTROY, WM_DESTROY, &OnViewDestroy),
    MapNode(WM_SYSCOMMAND, WM_SYSCOMMAND, &OnSysCommand),
    MapNode(kMsgSysColorChange, kMsgSysColorChange, &OnColourModelChanged),
    MapNode(kMsgViewRepaint, kMsgViewRepaint, &OnPaletteRebuild),
    MapNode(2095, 2095, &OnPageReplaced),
    MapNode(2102, 2102, &OnShapeAdded),
    MapNode(2110, 2110, &OnShapeDeleted),
    MapNode(2103, 2104, &OnShapeChanged),
    MapNode(2105, 2105, &OnViewTextChanged),
    MapNode(2106, 2106, &OnShapeChanged),
    MapNode(2108, 2109, &OnShapeChanged),
    MapNode(kMsgChangeNotices, kMsgChangeNotices, &OnNotice2097),
    MapNode(kMsgChangeNoticesEnd, kMsgChangeNoticesEnd, &OnNoticesEnd),
    MapNode(2118, 2118, &OnPageRebuilt),
    MapNode(2128, 2128, &OnRowUnmarked),
    MapNode(2129, 2129, &OnRowMarked),
    MapNode(kMsgGetTargetRecord, kMsgGetTargetRecord, &OnGetTargetRecord),
    MapNode(kMsgShowTargetRecord, kMsgShowTargetRecord, &OnSetTargetRecord),
    MapNode(kMsgGetOperand, kMsgGetOperand, &OnGetSelection),
    MapNode(kMsgShowOperand, kMsgShowOperand, &OnSetSelection),
    MapNode(2154, 2154, &OnGetSettings),
    MapNode(2155, 2155, &OnSetSettings),
    MapNode(kMsgRestoreOperandView, kMsgRestoreOperandView, &OnDeselectAllRequest),
    MapNode(kMsgDocumentSaving, kMsgDocumentSaving, &OnSaveViewState),
    MapNode(kMsgWindowFirst, kMsgWindowFirst, &OnTipClosed),
    MapNode(kMsgHelpHitTest, kMsgHelpHitTest, &OnHelpHitTest),
    MapNode(kMsgDragEnter, kMsgDragEnter, &ViewDragEnter),
    MapNode(kMsgDragNoTarget, kMsgDragNoTarget, &ViewDragNoTarget),
    MapNode(kMsgDragDrop, kMsgDragDrop, &DrawingWindowDrop),
    MapNode(kTrackReset, kTrackReset, &ViewTrackingReset),
    MapNode(kTrackDoubleClick, kTrackDoubleClick, &ViewDoubleClick),
    MapNode(2060, 2060, &OnObjectDragInfo),
    MapNode(2061, 2061, &OnFreeDragInfo),
    MapEnd(),
};

}  // namespace

// The node needs no room of its own beyond HandlerNode, because the handlers find their state
// through the target window.
HandlerNode* CreateViewHandlerNode() { return CreateHandlerNode(sizeof(HandlerNode), kViewMap); }

// Applies the zoom and centre of the shown page, the state that OnSaveViewState stores. In place
// the stored zoom is passed over for the whole page, and the scale this gives becomes the
// requested one. A print preview also shows the whole page. A zoom that fails returns its error
// before the grid is set.
ErrorCode ApplyLoadedZoom(DrawingViewRecord* view) {
    PagePoint centre{};
    double zoom = kZoomWholePage;
    GetPageViewState(view->shownSheetRef, view->shownSheetId, &centre.x, &centre.y, &zoom);
    if (App().inPlace) {
        if (ErrorCode e = SetViewZoom(view->viewWindow, kZoomWholePage, nullptr, 0)) return e;
        view->requestedZoom = view->achievedZoomX;
    } else {
        if (view->printPreview) zoom = kZoomWholePage;
        // A centre of exactly (0, 0) counts as none stored, and a null centre is passed instead.
        const bool kept = centre.x != 0 || centre.y != 0;
        if (ErrorCode e = ChangeViewZoom(view, zoom, false, kept ? &centre : nullptr, 1)) return e;
    }
    SetGridMode(view->viewWindow, rsvd_appcb.GridPage ? kGridShow : kGridHide);
    ClearErrorTrace();
    return 0;
}

void BuildObjectDragInfo(const ObjectDragInfoRequest* r, ObjectDragInfo* info) {
    info->length = sizeof(ObjectDragInfo);
    info->sourceScale = 1.0;
    info->shapeKind = 2;
    // The first pair is the right edge with its sign turned and the bottom edge, the second the
    // negated width and the height. Left 0, top 0, right 5080 and bottom 2540 give -2, 1, -2, 1
    // after the division, and start, current and picture all begin with these values.
    const double box[4] = {-static_cast<double>(r->right), static_cast<double>(r->bottom),
                           static_cast<double>(r->left) - r->right, static_cast<double>(r->bottom) - r->top};
    for (int i = 0; i < 4; ++i) info->start[i] = info->current[i] = info->picture[i] = box[i] / 2540.0;
}

// Maps a key to an action without touching the view. The modes are tested in order of precedence:
// in place, Delete is the one key taken; otherwise Delete clears in any mode and with any
// modifier; a preview then uses its keys for tile moves and ignores Ctrl and Shift.
WORD ViewKeyActionOf(WORD key, bool ctrl, bool shift, bool preview, bool inPlace) {
    if (inPlace) return key == VK_DELETE ? kKeyClear : kKeyNone;
    if (key == VK_DELETE) return kKeyClear;
    if (preview) {
        switch (key) {
            case VK_END: return kKeyTileFirst + 3;
            case VK_HOME: return kKeyTileFirst + 0;
            case VK_LEFT: return kKeyTileFirst + 6;
            case VK_UP: return kKeyTileFirst + 4;
            case VK_RIGHT: return kKeyTileFirst + 7;
            case VK_DOWN: return kKeyTileFirst + 5;
            default: return kKeyNone;
        }
    }
    switch (key) {
        // Shift is tested before Ctrl, so with both held the page changes and nothing scrolls
        // sideways.
        case VK_PRIOR: return shift ? kKeyNextPage : ctrl ? kKeyScrollPageLeft : kKeyScrollPageUp;
        case VK_NEXT: return shift ? kKeyPreviousPage : ctrl ? kKeyScrollPageRight : kKeyScrollPageDown;
        case VK_END:
            if (shift) return kKeyNone;
            // A vertical and a horizontal edge are added into one code, which OnViewKeyDown gets
            // back by subtracting kKeyEdgeFirst. End alone goes to the bottom left corner,
            // Ctrl+End to the bottom right.
            return kKeyEdgeFirst + kEdgeBottom + (ctrl ? kEdgeRight : kEdgeLeft);
        case VK_HOME:
            if (shift) return kKeyNone;
            return kKeyEdgeFirst + kEdgeTop + (ctrl ? kEdgeRight : kEdgeLeft);
        // A plain arrow scrolls one line and Ctrl goes to that edge of the page. With Shift there
        // is no action, so OnViewKeyDown leaves the key to the next handler.
        case VK_LEFT: return shift ? kKeyNone : ctrl ? kKeyEdgeFirst + kEdgeLeft : kKeyScrollLineLeft;
        case VK_UP: return shift ? kKeyNone : ctrl ? kKeyEdgeFirst + kEdgeTop : kKeyScrollLineUp;
        case VK_RIGHT: return shift ? kKeyNone : ctrl ? kKeyEdgeFirst + kEdgeRight : kKeyScrollLineRight;
        case VK_DOWN: return shift ? kKeyNone : ctrl ? kKeyEdgeFirst + kEdgeBottom : kKeyScrollLineDown;
        default: return kKeyNone;
    }
}
