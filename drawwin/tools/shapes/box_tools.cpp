/*
 * Turns pointer messages of the shape tool into an outline drag or a stamp, and a finished outline
 * into a command. The hover picks a mode from the view's tool bits and the keys; click and drag
 * start then go by the view's hitKind instead of choosing again. An outline drag carries its state
 * in a RectDragRecord: the begin handler fills in flags and start point, each move derives a new
 * box from them, and the leave handler erases the outline and closes the drag DC. The end message,
 * handled by the tool and not the tracker, reads the box from that record and runs the add
 * command.
 */
#include "drawwin/tools/shapes/box_tools.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/base/app_control_block.h"
#include "drawwin/glue/master_source.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/tools/shapes/box_shape.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/shapes/stamp_tool.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/tools/tracker_call.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "sheet/status_bar.h"
#include "shell/commands/command_table.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
constexpr double kTiny = 1e-9;
// Bits taken out of the view's flag words. Hover and drag clear the same ones, so the point shown
// before the press and the corners of the outline follow the same rules.
constexpr WORD kBoxSnapMask = 0x0138, kBoxGlueMask = 0x000E;
constexpr UINT kPromptX = 410, kPromptY = 411, kPromptWidth = 412, kPromptHeight = 413;
constexpr WORD kCursorDrawing = 10000;

using Call = TrackerCall<RectDragRecord>;

// The page point under a window point, moved to whatever it snaps to. A failed snap is not an
// error for the caller: the trace is cleared and the unsnapped point is returned. The glue found
// is dropped here; Corner searches for it again at the end.
PagePoint Snapped(DrawingViewRecord* view, POINT window, WORD snapFlags, WORD glueFlags) {
    PagePoint p{};
    WindowToPage(view, &window, &p);
    double point[2] = {p.x, p.y};
    SnapResult glue{};
    if (SnapPoint(view, snapFlags, glueFlags, 0, false, 0, point, &glue) != 0) {
        ClearErrorTrace();
        return p;
    }
    return PagePoint{point[0], point[1]};
}

// Works out the box afresh from the stored start and the latest pointer, so Shift may be pressed
// or let go in mid-drag. The tail's flags and start point must be set before the first call.
void ComputeDragRect(const Call& c) {
    RectDragTail& t = c.drag->tail;
    const PagePoint p = Snapped(c.view, POINT{c.drag->head.targetX, c.drag->head.targetY}, t.snapFlags, t.glueFlags);
    double box[4];
    ComputeDragBox(t.startX, t.startY, p.x, p.y, (c.drag->head.targetKeys & kTrackKeyShift) != 0, box);
    t.left = box[0], t.top = box[1], t.right = box[2], t.bottom = box[3];
    const PageRect r{t.left, t.top, t.right, t.bottom};
    RECT device{};
    PageRectToDevice(c.view, &r, &device);
    // The tail is packed, so curRect may lie at an unaligned address and is filled by copying
    // bytes.
    std::memcpy(&t.curRect, &device, sizeof device);
}

void DrawRectFeedback(DrawingViewRecord* view, bool rectangle, const RECT& r) {
    HDC dc = view->dragDC;
    if (!dc) return;
    if (!rectangle) {
        // Ellipse leaves out the right and bottom edge of its bounds; the added 1 makes it reach
        // the same pixels as the rectangle.
        Ellipse(dc, r.left, r.top, r.right + 1, r.bottom + 1);
        return;
    }
    // The outline is inverted, so drawing it a second time erases it, and a pixel touched twice in
    // one pass would vanish. LineTo leaves out its last pixel, so the four chained lines draw each
    // corner once.
    MoveToEx(dc, r.left, r.top, nullptr);
    LineTo(dc, r.right, r.top);
    LineTo(dc, r.right, r.bottom);
    // In a flat box the way back would run over the line just drawn and invert it away. With left
    // and right both 10, the second line already shows the whole box.
    if (r.right == r.left || r.bottom == r.top) return;
    LineTo(dc, r.left, r.bottom);
    LineTo(dc, r.left, r.top);
}

// An aligned copy of a rectangle in the packed tail, fit to be passed on by reference.
RECT Rect(const RECT& packed) {
    RECT r;
    std::memcpy(&r, &packed, sizeof r);
    return r;
}

void ShowSize(const Call& c) {
    const RectDragTail& t = c.drag->tail;
    // Page y grows upward, so the height is top minus bottom and comes out as zero or more.
    ShowLengthReadout(c.view->drawingUnit, true, true, t.right - t.left, t.top - t.bottom);
}

// The order matters: the flags are needed to snap the start, and the start is needed to compute
// the box. The start comes from the drag's source point, the opposite corner from its current
// target.
WORD BeginRectDrag(HandlerNode*, MessageRecord* record, void* parameter) {
    Call c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return e;
    if (!c.view->dragDC) return kErrNoFeedbackDC;
    RectDragTail& t = c.drag->tail;
    ShowStatusPrompt(2, kPromptWidth);
    ShowStatusPrompt(4, kPromptHeight);
    t.snapFlags = c.view->snapFlags & ~kBoxSnapMask;
    t.glueFlags = c.view->glueFlags & ~kBoxGlueMask;
    const PagePoint start = Snapped(c.view, POINT{c.drag->head.sourceX, c.drag->head.sourceY}, t.snapFlags, t.glueFlags);
    t.startX = start.x, t.startY = start.y;
    ComputeDragRect(c);
    DrawRectFeedback(c.view, t.isRectangle, Rect(t.curRect));
    // prevRect is the outline now on the screen; the move and leave handlers erase by it, so it
    // has to follow every drawing of a new box.
    t.prevRect = t.curRect;
    SetProgramCursor(kCursorDrawing);
    ShowSize(c);
    return 0;
}

WORD RectDragMove(HandlerNode*, MessageRecord* record, void* parameter) {
    Call c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return e;
    if (!c.view->dragDC) return kErrNoFeedbackDC;
    RectDragTail& t = c.drag->tail;
    ComputeDragRect(c);
    // With the same device rectangle, erasing and redrawing would only flicker. The size readout
    // is left as it is too.
    if (std::memcmp(&t.curRect, &t.prevRect, sizeof(RECT)) == 0) return 0;
    // The first call erases the old outline, the second draws the new one.
    DrawRectFeedback(c.view, t.isRectangle, Rect(t.prevRect));
    DrawRectFeedback(c.view, t.isRectangle, Rect(t.curRect));
    t.prevRect = t.curRect;
    ShowSize(c);
    return 0;
}

WORD RectDragScrolled(HandlerNode*, MessageRecord* record, void* parameter) {
    Call c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return e;
    // Begin and move both leave curRect equal to prevRect, so this repaints the very outline that
    // a later move will erase.
    return RedrawFeedbackWithin(c.view, c.drag->head,
                                [&] { DrawRectFeedback(c.view, c.drag->tail.isRectangle, Rect(c.drag->tail.curRect)); });
}

WORD EndRectDrag(HandlerNode* node, MessageRecord* record, void* parameter) {
    Call c{};
    const ErrorCode e = TakeTrackerCall(record, parameter, &c);
    if (!e) {
        // Erases the outline while the drag DC is still open.
        DrawRectFeedback(c.view, c.drag->tail.isRectangle, Rect(c.drag->tail.prevRect));
        CloseDragDC(c.view);
    }
    // Runs even when the call could not be taken, so that the tracker does not stay behind after a
    // failed leave.
    RemoveDragTracker(record ? record->target : 0, node);
    return e;
}

// A corner snapped with no snap flags, so that one on a guide carries its glue.
SnapResult Corner(DrawingViewRecord* view, double x, double y, WORD glueFlags) {
    double point[2] = {x, y};
    SnapResult s;
    EmptySnapResult(&s);
    if (SnapPoint(view, 0, glueFlags, 0, false, 0, point, &s) != 0) {
        ClearErrorTrace();
        EmptySnapResult(&s);
    }
    // Only the glue is kept from the search. The coordinates are put back to the box's own, so the
    // new shape has exactly the outline's corners.
    s.part[0].coordinate = x, s.part[1].coordinate = y;
    return s;
}

WORD RectDragDone(MessageRecord* record, void* parameter) {
    Call c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return ReportError(e, nullptr, kLine + __LINE__);
    const RectDragTail& t = c.drag->tail;
    // Only a box without width and without height is dropped. One of width 0 and height 2 still
    // goes to the command.
    if (std::fabs(t.left - t.right) <= kTiny && std::fabs(t.top - t.bottom) <= kTiny) return 0;
    BoxShapeRecord r{};
    r.length = sizeof r;
    r.corner1 = Corner(c.view, t.left, t.top, t.glueFlags);
    r.corner2 = Corner(c.view, t.right, t.bottom, t.glueFlags);
    r.newShapeId = 0xFFFF;
    const HWND target = c.drag->head.target ? c.drag->head.target : c.view->viewWindow;
    return RunCommand(target, t.isRectangle ? kCmdAddRectangle : kCmdAddOval, &r);
}

// One map serves all four kinds: isRectangle chooses the figure and the Shift key, read on each
// move, the equal sides.
const MessageMapEntry kOutlineMap[] = {
    MapNode(kMsgDragShow, kMsgDragShow, &BeginRectDrag),
    MapNode(kMsgDragOver, kMsgDragOver, &RectDragMove),
    TRACKER_REDRAW_NODES(&RectDragScrolled, &RectDragScrolled),  // drawn within `visible` either way
    MapNode(kMsgDragLeave, kMsgDragLeave, &EndRectDrag),
    MapEnd(),
};

bool CtrlAndShift(WORD keys) { return (keys & (kTrackKeyCtrl | kTrackKeyShift)) == (kTrackKeyCtrl | kTrackKeyShift); }

}  // namespace

// The tool bits decide first; the current master counts only when neither the rectangle nor the
// ellipse bit is the tool mode. Without a master the pointer selects an area.
RectToolMode ChooseRectToolMode(const DrawingViewRecord* view, WORD keys) {
    const bool shift = (keys & kTrackKeyShift) != 0;
    const WORD boxSnap = view->snapFlags & ~kBoxSnapMask, boxGlue = view->glueFlags & ~kBoxGlueMask;
    if (view->toolMode == kToolBitRectangle)
        return {WORD(shift ? kDragSquare : kDragRectangle), boxSnap, boxGlue, true, true, WORD(shift ? 10012 : 10011)};
    if (view->toolMode == kToolBitEllipse)
        return {WORD(shift ? kDragCircle : kDragEllipse), boxSnap, boxGlue, true, true, WORD(shift ? 10014 : 10013)};
    if (!HasCurrentMaster()) return {kDragAreaSelect, 0, 0, false, false, 10007};
    if (CurrentMasterIsSingle())
        return {kDragStampSingle, view->snapFlags, view->glueFlags, IsActiveDrawingWindow(view->viewWindow), false,
                10015};
    return {kDragStampOther, 0, 0, false, false, 10016};
}

// With Shift the longer extent sets the side. From (1, 1) to (4, 3), dx is 3 and dy is 2, so y
// becomes 4 and the box is left 1, top 4, right 4, bottom 1. A pointer level with the start, at
// (4, 1), makes the square go down to y = -2. The minima and maxima then order the sides for a
// drag in any direction.
void ComputeDragBox(double x0, double y0, double x, double y, bool shift, double box[4]) {
    if (shift) {
        const double dx = std::fabs(x0 - x), dy = std::fabs(y0 - y);
        if (dy <= dx) y = y0 >= y ? y0 - dx : y0 + dx;
        else x = x0 >= x ? x0 - dy : x0 + dy;
    }
    box[0] = std::fmin(x0, x), box[2] = std::fmax(x0, x);
    box[3] = std::fmin(y0, y), box[1] = std::fmax(y0, y);
}

WORD RectToolHover(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = ToolView(record);
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    if (CtrlAndShift(track->keys)) {
        ShowZoomHit(view);
        return 0;
    }
    const RectToolMode mode = ChooseRectToolMode(view, track->keys);
    POINT at{track->x, track->y};
    if (mode.snap) {
        const PagePoint p = Snapped(view, at, mode.snapFlags, mode.glueFlags);
        view->hitPageX = p.x, view->hitPageY = p.y;
        // The hit test is to work at the snapped point, so that point is turned back into window
        // coordinates.
        PageToWindow(view, &p, &at);
    }
    UpdateToolHit(view, at, mode.selectedOnly, mode.kind, mode.cursor, true, track->keys);
    if (mode.snap && rsvd_appcb.StatusBarWindow) {
        ShowStatusPrompt(2, kPromptX);
        ShowStatusPrompt(4, kPromptY);
        // Position is shown relative to the rulers' zero point, not the page origin.
        ShowLengthReadout(view->drawingUnit, true, true, view->hitPageX - view->rulerZeroX,
                          view->hitPageY - view->rulerZeroY);
    }
    return 0;
}

WORD RectToolClick(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = ToolView(record);
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    if (view->hitKind == kDragStampSingle || view->hitKind == kDragStampOther) return StampClick(view, track);
    return ToolClick(node, record, parameter);
}

WORD RectToolDragBegun(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = ToolView(record);
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    const WORD kind = view->hitKind;
    ErrorCode e = 0;
    // The range tests rely on the order of the kind numbers: 111 and 112 are rectangles, 113 and
    // 114 ellipses. Kind 112 thus sets isRectangle to 1 and kind 113 sets it to 0.
    if (kind >= kDragRectangle && kind <= kDragCircle) {
        view->editZoom = 0;
        RectDragRecord r{};
        r.head.track.size = sizeof r;
        r.tail.isRectangle = kind <= kDragSquare ? 1 : 0;
        // The end message named here is the one that brings the finished record back to
        // RectToolEnd and RectDragDone.
        e = PushTrackingHandler(track, view->viewWindow, kind, kTrackFixedTarget, kMsgOutlineDragEnd, &r);
    } else if (kind >= kDragStampSingle && kind <= kDragStampOther + 1) {
        view->editZoom = 0;
        e = StartStampDrag(view, track);
    } else {
        return PointerDragStart(node, record, parameter);  // the drags every tool starts
    }
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// Both sorts of drag end here: the stamp line is told by its message id, and the rest is taken as
// an outline.
WORD RectToolEnd(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || !IsActiveDrawingWindow(record->target)) return PassToNextHandler(node, record, parameter);
    if (record->id == kMsgStampLineEnd) return StampLineDragDone(node, record, parameter);
    return RectDragDone(record, parameter);
}

void JoinBoxTools() {
    SetToolHandler(ToolMap::ShapeTool, ToolSlot::Hover, &RectToolHover);
    SetToolHandler(ToolMap::ShapeTool, ToolSlot::Click, &RectToolClick);
    SetToolHandler(ToolMap::ShapeTool, ToolSlot::DragStart, &RectToolDragBegun);
    SetToolHandler(ToolMap::ShapeTool, ToolSlot::Other, &RectToolEnd);
    // Needs the four kinds to stay consecutive numbers.
    for (WORD kind = kDragRectangle; kind <= kDragCircle; ++kind) SetDragTrackerMap(kind, kOutlineMap);
    JoinStampTool();
}
