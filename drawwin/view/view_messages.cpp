#include "drawwin/view/view_messages.h"

#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/base/heap.h"
#include "document/documents/doc_windows.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/page_grid.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_paint.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_scrolling.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom.h"
#include "geometry/shapes/shape_walk.h"
#include "platform/user/input/keyboard.h"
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
#include "ui/app_palette.h"

// The view's arithmetic joins these as it lands; until then a call finds
// nothing there and the view keeps what it has.
ErrorCode ChangeViewZoom(DrawingViewRecord* view, double zoom, bool fromUser, const PagePoint* centre, WORD keep)
    __attribute__((weak));
ErrorCode SetViewZoom(HWND window, double zoom, const PagePoint* centre, WORD keep) __attribute__((weak));
ErrorCode SetGridMode(HWND window, WORD mode) __attribute__((weak));
ErrorCode ScrollToPageEdge(DrawingViewRecord* view, WORD edges) __attribute__((weak));
void GetDrawingArea(const DrawingViewRecord* view, RECT* window, RECT* device, PageRect* page) __attribute__((weak));

namespace {

constexpr UINT kWmMdiActivate = 546, kWmChildActivate = 34;
constexpr WORD kCmdClear = 1023, kCmdNextPage = 1148, kCmdPreviousPage = 1147;

WindowMessageArgs* Args(void* parameter) { return static_cast<WindowMessageArgs*>(parameter); }

WORD OnViewSize(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    WindowMessageArgs* a = Args(parameter);
    if (view && view->shownSheetRef && a && a->wParam != SIZE_MINIMIZED) {
        if (view->setZoom < 0 && SetViewZoom) {
            SetViewZoom(record->target, view->setZoom, nullptr, 0);
            if (App().inPlace) view->requestedZoom = view->achievedZoomX;
        } else if (ChangeViewZoom) {
            ChangeViewZoom(view, view->setZoom, false, nullptr, 1);
        }
        ClearErrorTrace();
    }
    return PassToNextHandler(node, record, parameter);
}

void SendScroll(HWND window, UINT message, WORD code) { SendMessageA(window, message, code, 0); }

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
            if (action >= kKeyTileFirst) break;  // the tile navigation joins with print preview
            if (ScrollToPageEdge) ScrollToPageEdge(view, static_cast<WORD>(action - kKeyEdgeFirst));
            break;
    }
    ClearErrorTrace();
    a->result = 0;
    return 0;
}

WORD OnViewActivate(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    WindowMessageArgs* a = Args(parameter);
    if (view && view->shownSheetRef && a && !(view->doc.document && view->doc.document->closing)) {
        const HWND frame = GetMdiFrameOfView(record->target);
        const bool activating = record->id == kWmChildActivate ||
                                (record->id == kWmMdiActivate && static_cast<HWND>(a->lParam) == frame);
        if (activating) {
            rsvd_appcb.GridPage = view->gridShown;
            rsvd_appcb.RulerDisplay = view->horzRulerWindow != 0;
            rsvd_appcb.GuideDisplay = static_cast<WORD>(view->guideDisplay);
            rsvd_appcb.ConnectDisplay = view->connectDisplay;
            rsvd_appcb.PageBreakDisplay = view->pageBreakDisplay;
            SetCurrentUnits(view->drawingUnit, view->pageScaleUnit);
            if (GetFocus() != record->target) SetFocus(record->target);
        } else if (record->id == kWmMdiActivate) {
            ClearStatusPanes();
        }
    }
    return PassToNextHandler(node, record, parameter);
}

WORD OnViewDestroy(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (DrawingViewRecord* view = GetDrawingView(record->target)) {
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
        if ((view->gridTilePage || view->gridTileOffPage) && SetGridMode) SetGridMode(record->target, kGridRebuild);
        InvalidateRect(record->target, nullptr, TRUE);
        for (HWND ruler : {view->rulerCornerWindow, view->horzRulerWindow, view->vertRulerWindow})
            if (ruler) InvalidateRect(ruler, nullptr, TRUE);
        ClearErrorTrace();
    }
    return PassToNextHandler(node, record, parameter);
}

WORD OnPaletteRebuild(HandlerNode* node, MessageRecord* record, void* parameter) {
    DeleteAppPalette();
    CreateAppPalette();
    ClearErrorTrace();
    return PassToNextHandler(node, record, parameter);
}

// The centre of the drawing area in page coordinates.
void DrawingAreaCentre(DrawingViewRecord* view, double* x, double* y) {
    *x = *y = 0;
    if (!GetDrawingArea) return;
    PageRect page{};
    GetDrawingArea(view, nullptr, nullptr, &page);
    *x = (page.left + page.right) / 2;
    *y = (page.top + page.bottom) / 2;
}

WORD OnGetTargetRecord(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view || !parameter) return PassToNextHandler(node, record, parameter);
    ViewTargetRecord t{};
    t.page = view->shownSheetRef ? RenderCacheKey(view->shownSheetRef) : 0;
    t.sheetId = view->shownSheetId;
    DrawingAreaCentre(view, &t.centreX, &t.centreY);
    t.zoom = view->setZoom;
    t.toolMode = view->toolMode;
    std::memcpy(parameter, &t, sizeof t);
    return 0;
}

WORD OnGetSelection(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view || !parameter) return PassToNextHandler(node, record, parameter);
    *static_cast<BlockRef**>(parameter) = view->selectionRef;
    return 0;
}

WORD OnGetSettings(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view || !parameter) return PassToNextHandler(node, record, parameter);
    ViewSettingsRecord s{};
    s.zoom = view->requestedZoom;
    DrawingAreaCentre(view, &s.centreX, &s.centreY);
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

WORD OnTipClosed(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (DrawingViewRecord* view = GetDrawingView(record->target)) {
        view->tipShown = 0;
        view->tipShape = view->tipRow = 65535;
    }
    return PassToNextHandler(node, record, parameter);
}

WORD OnObjectDragInfo(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* request = static_cast<ObjectDragInfoRequest*>(parameter);
    if (!request) return PassToNextHandler(node, record, parameter);
    void* block = MemAllocCounted(sizeof(ObjectDragInfo), nullptr);
    if (!block) return ReportError(kErrOutOfMemory, "drawwin/view", __LINE__);
    auto* info = static_cast<ObjectDragInfo*>(block);
    std::memset(info, 0, sizeof *info);
    BuildObjectDragInfo(request, info);
    request->dragRecord = info;
    return 0;
}

WORD OnFreeDragInfo(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* request = static_cast<ObjectDragInfoRequest*>(parameter);
    if (!request) return PassToNextHandler(node, record, parameter);
    if (request->dragRecord) MemFreeCounted(request->dragRecord);
    request->dragRecord = nullptr;
    return 0;
}

// Notices that change shapes or the page: the area is drawn again.
WORD OnShapeNotice(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (DrawingViewRecord* view = GetDrawingView(record->target); view && view->shownSheetRef)
        InvalidateRect(record->target, nullptr, TRUE);
    RefreshBarsAtIdle();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kViewMap[] = {
    MapNode(WM_PAINT, WM_PAINT, &PaintDrawingWindow),
    MapNode(WM_ERASEBKGND, WM_ERASEBKGND, &EraseDrawingWindow),
    MapNode(WM_SIZE, WM_SIZE, &OnViewSize),
    MapNode(WM_KEYDOWN, WM_KEYDOWN, &OnViewKeyDown),
    MapNode(kWmMdiActivate, kWmMdiActivate, &OnViewActivate),
    MapNode(kWmChildActivate, kWmChildActivate, &OnViewActivate),
    MapNode(WM_DESTROY, WM_DESTROY, &OnViewDestroy),
    MapNode(WM_SYSCOMMAND, WM_SYSCOMMAND, &OnSysCommand),
    MapNode(kMsgSysColorChange, kMsgSysColorChange, &OnColourModelChanged),
    MapNode(kMsgViewRepaint, kMsgViewRepaint, &OnPaletteRebuild),
    MapNode(2102, 2104, &OnShapeNotice),
    MapNode(2106, 2106, &OnShapeNotice),
    MapNode(2108, 2110, &OnShapeNotice),
    MapNode(2118, 2118, &OnShapeNotice),
    MapNode(kMsgGetTargetRecord, kMsgGetTargetRecord, &OnGetTargetRecord),
    MapNode(kMsgGetOperand, kMsgGetOperand, &OnGetSelection),
    MapNode(2154, 2154, &OnGetSettings),
    MapNode(kMsgWindowFirst, kMsgWindowFirst, &OnTipClosed),
    MapNode(2060, 2060, &OnObjectDragInfo),
    MapNode(2061, 2061, &OnFreeDragInfo),
    MapEnd(),
};

}  // namespace

HandlerNode* CreateViewHandlerNode() { return CreateHandlerNode(sizeof(HandlerNode), kViewMap); }

ErrorCode ApplyLoadedZoom(DrawingViewRecord* view) {
    double zoom = kZoomWholePage;
    if (App().inPlace) {
        if (SetViewZoom) SetViewZoom(view->viewWindow, kZoomWholePage, nullptr, 0);
        view->requestedZoom = view->achievedZoomX;
    } else if (ChangeViewZoom) {
        if (view->printPreview) zoom = kZoomWholePage;
        if (ErrorCode e = ChangeViewZoom(view, zoom, false, nullptr, 1)) return e;
    }
    if (SetGridMode) SetGridMode(view->viewWindow, rsvd_appcb.GridPage ? kGridShow : kGridHide);
    ClearErrorTrace();
    return 0;
}

void BuildObjectDragInfo(const ObjectDragInfoRequest* r, ObjectDragInfo* info) {
    info->length = sizeof(ObjectDragInfo);
    info->sourceScale = 1.0;
    info->shapeKind = 2;
    const double box[4] = {-static_cast<double>(r->right), static_cast<double>(r->bottom),
                           static_cast<double>(r->left) - r->right, static_cast<double>(r->bottom) - r->top};
    for (int i = 0; i < 4; ++i) info->start[i] = info->current[i] = info->picture[i] = box[i] / 2540.0;
}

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
        case VK_PRIOR: return shift ? kKeyNextPage : ctrl ? kKeyScrollPageLeft : kKeyScrollPageUp;
        case VK_NEXT: return shift ? kKeyPreviousPage : ctrl ? kKeyScrollPageRight : kKeyScrollPageDown;
        case VK_END:
            if (shift) return kKeyNone;
            return kKeyEdgeFirst + kEdgeBottom + (ctrl ? kEdgeRight : kEdgeLeft);
        case VK_HOME:
            if (shift) return kKeyNone;
            return kKeyEdgeFirst + kEdgeTop + (ctrl ? kEdgeRight : kEdgeLeft);
        case VK_LEFT: return shift ? kKeyNone : ctrl ? kKeyEdgeFirst + kEdgeLeft : kKeyScrollLineLeft;
        case VK_UP: return shift ? kKeyNone : ctrl ? kKeyEdgeFirst + kEdgeTop : kKeyScrollLineUp;
        case VK_RIGHT: return shift ? kKeyNone : ctrl ? kKeyEdgeFirst + kEdgeRight : kKeyScrollLineRight;
        case VK_DOWN: return shift ? kKeyNone : ctrl ? kKeyEdgeFirst + kEdgeBottom : kKeyScrollLineDown;
        default: return kKeyNone;
    }
}
