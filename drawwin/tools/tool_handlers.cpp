/*
 * Answers the mouse messages that the tools have in common and the drag messages sent to a drawing
 * view. A press or click goes to the menu, the selection or the zoom; a drag start pushes a
 * tracking record whose kind picks the tracker and whose end message leads back to one of the End
 * handlers, which select or run a command. The tool handlers pass on messages for a window other
 * than the active one, while the view's own handlers work on the window the message names. They
 * share the view's hitKind, editZoom and drag DC.
 */
#include "drawwin/tools/tool_handlers.h"

#include <algorithm>
#include <cstdlib>

#include "core/base/app_control_block.h"
#include "drawwin/select/area_selection.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom.h"
#include "drawwin/view/zoom_commands.h"
#include "model/glue/connection_points.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/menus/menu_loop.h"
#include "platform/user/menus/menus.h"
#include "platform/user/windows/window.h"
#include "sheet/status_bar.h"
#include "shell/commands/command_table.h"
#include "shell/menus/menu_services.h"
#include "shell/windows/program_windows.h"
#include "ui/focus_and_keys.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kSheetForeignObject = 78;
constexpr DWORD kMsgPanEnd = 2057;
constexpr UINT kStatusPromptLevel = 7;

const MouseTrackState* Track(void* parameter) { return static_cast<const MouseTrackState*>(parameter); }
// Both bits must be set: Shift alone gives 4, which differs from the mask 12. Other key bits do
// not matter.
bool CtrlAndShift(WORD keys) { return (keys & (kTrackKeyCtrl | kTrackKeyShift)) == (kTrackKeyCtrl | kTrackKeyShift); }

// Area selection, pan and zoom area differ only in kind, flags and end message, so they share this
// zeroed record.
ErrorCode PushAreaDrag(DrawingViewRecord* view, const MouseTrackState* track, WORD kind, WORD flags, DWORD end) {
    DragRecord record{};
    record.track.size = kAreaDragBytes;
    return PushTrackingHandler(track, view->viewWindow, kind, flags, end, &record);
}

}  // namespace

// The null test matters when no view is active: a null window would otherwise equal a null
// ActiveView.
bool IsActiveDrawingWindow(HWND window) { return window && window == ActiveView(); }

DrawingViewRecord* ToolView(MessageRecord* record) {
    if (!record || record->target != ActiveView()) return nullptr;
    return GetDrawingView(record->target);
}

WORD ToolPress(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || record->target != ActiveView()) return PassToNextHandler(node, record, parameter);
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view) return 0;
    // Text editing ends before the focus moves and before a menu can open on the selection.
    if (IsTextEditOpenIn(view))
        if (const SelectionTextServices* text = SelectionTextHooks(); text && text->EndTextEdit)
            text->EndTextEdit(view, 0, 0);
    SetFocusUnlessSuppressed(view->viewWindow);
    HideGlueHighlight(view);
    ShowToolMenu(view, Track(parameter), true);
    return 0;
}

WORD ToolClick(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || record->target != ActiveView()) return PassToNextHandler(node, record, parameter);
    DrawingViewRecord* view = GetDrawingView(record->target);
    const MouseTrackState* track = Track(parameter);
    if (!view || !track) return 0;
    HideGlueHighlight(view);
    // Tested before the menu, since the right button with these keys zooms out.
    if (CtrlAndShift(track->keys)) return ZoomClick(view, track);
    const POINT press{track->pressX, track->pressY};
    WindowToDevice(view, &press, &view->hitPoint);
    ErrorCode e = 0;
    // A menu shown on this release has already made its own selection, so the click must not
    // select again.
    if (!ShowToolMenu(view, track, false)) e = ClickSelect(view, track->keys, press);
    RestoreEditZoom(view);
    // The click changed what is selected under a pointer that may not move
    // again before the next press: the tool decides its hit there anew, so
    // that a handle shown by the click (a centred pin) is what that press takes.
    if (!e && GetDrawingView(record->target) == view)
        SendObjectMessage(record->target, kTrackHover, const_cast<MouseTrackState*>(track));
    return e;
}

WORD ToolHold(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || record->target != ActiveView()) return PassToNextHandler(node, record, parameter);
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view) return 0;
    // Holding still starts a drag only on a shape; the last argument, true here and false in
    // ToolDragStart, tells StartShapeDrag which of the two began it.
    if (view->hitKind != kDragMoveShapes && view->hitKind != kDragCopyShapes) return 0;
    return StartShapeDrag(view, Track(parameter), true);
}

bool ShowToolMenu(DrawingViewRecord* view, const MouseTrackState* track, bool onPress) {
    if (!view || !track || track->button != kTrackButtonRight || (track->keys & kTrackKeyCtrl)) return false;
    const bool onRelease = rsvd_appcb.PlatformKind == 'x';
    // With the letter 'x', onRelease is true, so the press call (true, true) is refused and the
    // click call (false, true) goes on. Elsewhere the press call goes on and the click call is
    // refused.
    if (onPress == onRelease) return false;
    const POINT point{track->x, track->y};
    // This comes before the selection is read, so that the menu fits what lies under the pointer
    // and not what was selected earlier.
    ContextClickSelect(view, track->keys, point);
    WORD sheet = 0, sheetType = 0, kind = 0;
    GetPrimarySelectionItem(view->selectionRef, &sheet, &sheetType, &kind);
    const SelectionHeader* header = SelectionHeaderOf(view->selectionRef);
    const bool foreign = sheetType == kSheetForeignObject && header && header->topForeign14 > 0;
    HMENU menu = BuildPopupMenuOfSet(foreign ? kForeignObjectMenuSet : kShapeMenuSet, view->viewWindow);
    // Still true without a menu: the button press counts as used, and ToolClick leaves the
    // selection as ContextClickSelect made it.
    if (!menu) return true;
    if (header && header->primary) AppendShapeActionItems(GetSubMenu(menu, 0), view->shownSheetRef, header->primary, true);
    const bool leftwards = MenuDropAlignment() != 0;
    // The menu opens beside the pointer: for a click at (100, 50) it is placed at (103, 56), or
    // with its right edge at 97 when menus drop leftwards.
    ShowPopupMenu(menu, 0, view->viewWindow, point.x + (leftwards ? -3 : 3), point.y + 6,
                  TPM_RIGHTBUTTON | (leftwards ? TPM_RIGHTALIGN : 0));
    DestroyMenu(menu);
    return true;
}

double ZoomClickTarget(double zoom, double largest, bool zoomOut) {
    double next;
    if (!zoomOut) {
        if (zoom >= largest) return 0;
        // Zooming in doubles below 2 and adds 2 from there on: 1, 2, 4, 6.
        next = zoom >= 2.0 ? zoom + 2.0 : zoom * 2;
    } else {
        if (zoom <= kMinZoom) return 0;
        // Zooming out mirrors this: 6 goes to 4, 5 to 3, 4 to 2, 3 to 1.5. Subtraction applies
        // only above 4, where half the zoom is still more than 2.
        next = zoom / 2 > 2.0 ? zoom - 2.0 : zoom / 2;
    }
    // The lower limit is applied last and so wins if the two limits ever conflict.
    return std::max(std::min(next, largest), kMinZoom);
}

ErrorCode ZoomClick(DrawingViewRecord* view, const MouseTrackState* track) {
    if (!view || !track) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    const double largest = MaxViewZoom(view, 0, 0);
    double zoom = view->requestedZoom;
    // A negative request is not a factor that could be doubled or halved, so the zoom actually
    // reached along x is used.
    if (zoom < 0) zoom = view->achievedZoomX;
    const double next = ZoomClickTarget(zoom, largest, track->button == kTrackButtonRight);
    if (next == 0) return 0;
    // Tracking is reset only once the zoom is sure to change, and before the command alters the
    // view under the pointer.
    ResetMouseTracking();
    ChangeZoomRecord r{};
    r.size = sizeof r;
    r.zoom = next;
    const POINT at{track->x, track->y};
    PagePoint p{};
    WindowToPage(view, &at, &p);
    r.centreX = p.x, r.centreY = p.y;
    return RunCommand(view->viewWindow, kCmdChangeZoom, &r);
}

ErrorCode StartAreaSelect(DrawingViewRecord* view, const MouseTrackState* track) {
    // Shift keeps the present selection, so that the area adds to it or works on it; without Shift
    // it is emptied before the drag begins.
    if (!(track->keys & kTrackKeyShift)) ClearSelection(view, 0);
    const ErrorCode e = PushAreaDrag(view, track, kDragAreaSelect, kTrackFixedTarget, 2160);
    SetProgramCursor(10000);
    return e;
}

ErrorCode StartZoomArea(DrawingViewRecord* view, const MouseTrackState* track) {
    if (track->button == kTrackButtonRight) {
        // A pan needs a press in the view's own window; one that began in another window starts
        // nothing.
        if (track->pressWindow != view->viewWindow) return 0;
        return PushAreaDrag(view, track, kDragPan, kTrackFixedTarget | kTrackNoAutoScroll, kMsgPanEnd);
    }
    return PushAreaDrag(view, track, kDragZoomArea, kTrackFixedTarget, 2177);
}

WORD EndAreaSelect(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || record->target != ActiveView()) return PassToNextHandler(node, record, parameter);
    DrawingViewRecord* view = GetDrawingView(record->target);
    const auto* drag = static_cast<const DragRecord*>(parameter);
    if (!view || !drag) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    return RubberBandSelect(view, POINT{drag->sourceX, drag->sourceY}, POINT{drag->targetX, drag->targetY});
}

WORD EndAreaZoom(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || record->target != ActiveView()) return PassToNextHandler(node, record, parameter);
    DrawingViewRecord* view = GetDrawingView(record->target);
    const auto* drag = static_cast<const DragRecord*>(parameter);
    if (!view || !drag) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    // The drag may run in any direction: from (300, 200) to (100, 80) gives left 100, top 80,
    // right 300, bottom 200.
    const RECT r{std::min(drag->sourceX, drag->targetX), std::min(drag->sourceY, drag->targetY),
                 std::max(drag->sourceX, drag->targetX), std::max(drag->sourceY, drag->targetY)};
    // Both sides must reach the minimum: an area of 40 by 11 pixels is dropped without an error.
    if (r.right - r.left < kMinZoomArea || r.bottom - r.top < kMinZoomArea) return 0;
    PageRect page{};
    WindowRectToPage(view, &r, &page);
    AreaZoomRecord z{};
    z.size = sizeof z;
    z.left = page.left, z.top = page.top, z.right = page.right, z.bottom = page.bottom;
    return RunCommand(view->viewWindow, kCmdAreaZoom, &z);
}

WORD EndControlDrag(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || record->target != ActiveView()) return PassToNextHandler(node, record, parameter);
    if (!GetDrawingView(record->target) || !parameter) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    // The command's operand lies directly behind the drag head, so whoever starts this drag must
    // lay out its record that way.
    return RunCommand(record->target, kCmdModifyControl, static_cast<BYTE*>(parameter) + sizeof(DragRecord));
}

void RestoreEditZoom(DrawingViewRecord* view) {
    if (!view || !view->editZoom) return;
    // Cleared before the command runs, so that one edit leads to at most one step back, even if
    // this is called again meanwhile.
    view->editZoom = 0;
    if (IsTextEditOpenIn(view) || view->textEditWindow) return;
    RunCommand(view->viewWindow, kCmdLastZoomBack, nullptr);
}

WORD ViewDragEnter(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    auto* drag = static_cast<DragRecord*>(parameter);
    if (!view || !drag) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    if (view->printPreview) return 0;
    ErrorCode e = 0;
    // A kind without a tracker is no error: the view's hit kind and the record's rejected flag
    // stay as they were.
    if (FindDragTracker(drag->kind)) {
        drag->rejected = 0;
        view->hitKind = drag->kind;
        // An area selection goes without a drag DC. For the other kinds it must be open before the
        // tracker is created.
        if (drag->kind != kDragAreaSelect) e = OpenDragDC(view);
        if (!e) e = CreateDragTracker(view->viewWindow, view->hitKind);
        if (!e) {
            GetDrawingArea(view, &view->dragClientRect, nullptr, nullptr);
            drag->targetClient = view->dragClientRect;
            UpdateWindow(view->viewWindow);
        }
    }
    SetStatusMode(0, kStatusPromptLevel);
    // A drag that could not be set up is marked rejected in the caller's record, and the DC is
    // closed even if only the tracker failed.
    if (e) {
        drag->rejected = 1;
        CloseDragDC(view);
    }
    return e;
}

WORD ViewDragNoTarget(HandlerNode*, MessageRecord*, void*) {
    SetProgramCursor(kCursorNoDrop);
    return 0;
}

WORD ViewTrackingReset(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    if (!view) return PassToNextHandler(node, record, parameter);
    CloseDragDC(view);
    SetProgramCursor(ToolIdleCursor(view->toolMode));
    // With no hit kind left, a hold or drag start finds nothing to drag until the kind is set
    // again. The message is still passed on, so that later handlers can reset their own state.
    view->hitKind = 0;
    return PassToNextHandler(node, record, parameter);
}
