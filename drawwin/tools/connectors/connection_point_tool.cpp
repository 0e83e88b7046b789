/*
 * Runs the connection point tool of a drawing view: hovering, adding or selecting a point with a
 * click, and dragging. Click and drag start both act on the view's hitKind, hitShape and
 * hitConnection. A drag pushes a tracker, whose steps keep the snapped position in the drag record
 * and show it in the status bar without touching the shape. The end message brings that record to
 * ConnectionPointDragEnd, which turns it into a command. JoinConnectionPointTool has to run first,
 * since it enters the handlers, the tracker map and the move command in their tables.
 */
#include "drawwin/tools/connectors/connection_point_tool.h"

#include <cmath>
#include <cstring>

#include "drawwin/select/area_selection.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/connectors/connection_point_commands.h"
#include "drawwin/tools/connectors/control_handle_drag.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/pointer/selection_readout.h"
#include "drawwin/tools/connectors/shape_frame.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_drag_start.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/glue/connection_points.h"
#include "model/shapes/selection_blocks.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/status_bar.h"
#include "shell/commands/command_table.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kCursorIdle = 10020, kCursorMoving = 10002;

const MouseTrackState* Track(void* parameter) { return static_cast<const MouseTrackState*>(parameter); }

// The window point snapped on the page with the view's snap flags.
PagePoint SnappedPage(DrawingViewRecord* view, POINT window) {
    PagePoint p{};
    WindowToPage(view, &window, &p);
    double point[2] = {p.x, p.y};
    SnapResult glue{};
    // When snapping fails the plain page point is used, and the error trace is cleared so that
    // this harmless miss is not reported later as a failure.
    if (SnapPoint(view, view->snapFlags, 0, 0, false, 0, point, &glue) == 0) p = {point[0], point[1]};
    else ClearErrorTrace();
    return p;
}

// The view can be found while the record is not, so callers test the two separately.
ConnectionPointDragRecord* DragOf(MessageRecord* record, void* parameter, DrawingViewRecord** view) {
    return TrackerRecordOf<ConnectionPointDragRecord>(record, parameter, view);
}

// The current point of the drag snapped, on the page and in the shape.
void StepPoint(DrawingViewRecord* view, ConnectionPointDragRecord* d) {
    const PagePoint p = SnappedPage(view, POINT{d->head.targetX, d->head.targetY});
    d->tail.pageX = p.x, d->tail.pageY = p.y;
    ShapeFrame f;
    double x = p.x, y = p.y;
    // If the shape has no frame or the point cannot be mapped into it, newX and newY keep their
    // last values while the page position still follows the pointer.
    if (ShapeFrameOf(view, d->tail.shape, &f) && f.ToLocal(p.x, p.y, &x, &y)) d->tail.newX = x, d->tail.newY = y;
    // The readout counts from the ruler's zero: with the zero at 1, a point at 3.5 shows as 2.5.
    ShowLengthReadout(view->drawingUnit, true, true, p.x - view->rulerZeroX, p.y - view->rulerZeroY);
}

WORD TrackerBegin(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    ConnectionPointDragRecord* d = DragOf(record, parameter, &view);
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    if (!d) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // The point is copied from the view's hit into the record, so the end of the drag does not
    // depend on what the hit fields hold by then.
    d->tail.shape = view->hitShape;
    d->tail.row = view->hitConnection;
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    // The seek is made just to prove that the row exists before the drag goes on; no cell is read.
    const ErrorCode e = SeekSheetCell(&c, d->tail.shape, kSectionConnections, d->tail.row, kNoCell);
    ReleaseSheetCursor(&c);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // The press is mapped without snapping, unlike the positions that follow it.
    const POINT press{d->head.sourceX, d->head.sourceY};
    PagePoint p{};
    WindowToPage(view, &press, &p);
    d->tail.pressX = p.x, d->tail.pressY = p.y;
    ShowStatusPrompt(2, kPromptX);
    ShowStatusPrompt(4, kPromptY);
    // Fills in the record and readout at once, so a drag that ends without a move still has a
    // position.
    StepPoint(view, d);
    SetProgramCursor(kCursorMoving);
    return 0;
}

WORD TrackerMove(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    if (ConnectionPointDragRecord* d = DragOf(record, parameter, &view)) StepPoint(view, d);
    return 0;
}

// No feedback is drawn: the scrolled content is all there is.
WORD TrackerScrolled(HandlerNode*, MessageRecord*, void*) { return 0; }

WORD TrackerEnd(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    ConnectionPointDragRecord* d = DragOf(record, parameter, &view);
    if (view) {
        // Takes in the release position, which no move message may have reported. The tracker is
        // ended below even when there is no record, or it would stay installed.
        if (d) StepPoint(view, d);
        EndToolTracker(node, view);
    }
    return 0;
}

const MessageMapEntry kTrackerMap[] = TOOL_TRACKER_MAP(&TrackerBegin, &TrackerMove, &TrackerScrolled, &TrackerEnd);

}  // namespace

// Gives the registration the map, which is private to this file.
const MessageMapEntry* ConnectionPointTrackerMap() { return kTrackerMap; }

WORD ConnectionPointHover(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    const MouseTrackState* track = Track(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    POINT at{track->x, track->y};
    // Both bits are masked and compared with Ctrl alone, so Ctrl+Shift does not count.
    const bool ctrlOnly = (track->keys & (kTrackKeyCtrl | kTrackKeyShift)) == kTrackKeyCtrl;
    if (ctrlOnly && IsActiveDrawingWindow(view->viewWindow)) {
        // The hit is tested where a new point would land: the pointer is snapped on the page and
        // brought back to window pixels.
        const PagePoint p = SnappedPage(view, at);
        PageToWindow(view, &p, &at);
    } else {
        // Without snapping, marks left on the rulers by an earlier hover would be out of date.
        ClearViewRulerMarks(view);
    }
    UpdateToolHit(view, at, false, kDragAreaSelect, kCursorIdle, true, track->keys);
    return 0;
}

// Returns false, with the hit untouched, when the click does not ask for a new point or the
// primary selected item cannot take one. Otherwise it runs the add command and leaves the new
// point as the view's hit.
bool AddConnectionPointAtClick(DrawingViewRecord* view, const MouseTrackState* track) {
    if (!view || !track || !(track->keys & kTrackKeyCtrl) || track->button != 0 || !view->connectDisplay ||
        view->toolMode != kToolBitConnectionPoint)
        return false;
    WORD sheet = 0, sheetType = 0, kind = 0;
    // The point goes to the primary selected shape, whichever shape lies under the pointer.
    GetPrimarySelectionItem(view->selectionRef, &sheet, &sheetType, &kind);
    if (!sheet || (sheetType != kSheetShape && sheetType != kSheetGroup && sheetType != kSheetForeign)) return false;
    const PagePoint p = SnappedPage(view, POINT{track->x, track->y});
    ConnectionPointParams r{};
    r.size = sizeof r;
    r.sheet = sheet;
    r.row = kAppendConnectionRow;
    double x = p.x, y = p.y;
    ShapeFrame f;
    if (ShapeFrameOf(view, sheet, &f)) f.ToLocal(p.x, p.y, &x, &y);
    // The command takes the shape's own coordinates, so the snapped page point was mapped through
    // its frame first.
    r.x = x, r.y = y;
    WORD row = r.row;
    if (RunCommand(view->viewWindow, kCmdAddConnect, &r) == 0) {
        RemoveSubSelections(view->selectionRef);
        // An appended point is the section's last row.
        SheetCursor c;
        // Rows are counted by seeking 0, 1, 2 and so on until one fails. With three rows the seek
        // of row 3 fails, the count is 3 and the new point is row 2.
        InitSheetCursor(&c, view->shownSheetRef, 0);
        WORD rows = 0;
        while (SeekSheetCell(&c, sheet, kSectionConnections, rows, kNoCell) == 0) ++rows;
        ReleaseSheetCursor(&c);
        // The seek that ended the count failed as expected, so its trace is dropped.
        ClearErrorTrace();
        if (row == kAppendConnectionRow && rows) row = static_cast<WORD>(rows - 1);
    }
    // Set as if the pointer had hit the new point, so the click handler goes on to select it by
    // its usual route.
    view->hitKind = kDragConnectionPoint;
    view->hitShape = sheet;
    view->hitConnection = row;
    return true;
}

WORD ConnectionPointClick(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = ToolView(record);
    const MouseTrackState* track = Track(parameter);
    if (!view) return PassToNextHandler(node, record, parameter);
    if (!track) return 0;
    // Must come before the add, which checks for Ctrl without looking at Shift and would otherwise
    // take this click as well.
    if ((track->keys & (kTrackKeyCtrl | kTrackKeyShift)) == (kTrackKeyCtrl | kTrackKeyShift)) return ZoomClick(view, track);
    // The result is not needed: an added point shows in hitKind, tested next.
    AddConnectionPointAtClick(view, track);
    ErrorCode e = 0;
    if (view->hitKind == kDragConnectionPoint) {
        e = SelectConnectionPoint(view, 1);
    } else {
        // The menu and the selection work from where the button went down, not from where it came
        // up.
        const POINT press{track->pressX, track->pressY};
        WindowToDevice(view, &press, &view->hitPoint);
        if (!ShowToolMenu(view, track, false)) e = ClickSelect(view, track->keys, press);
    }
    // Runs whether or not the selection succeeded; the error is still returned.
    RestoreEditZoom(view);
    return e;
}

static ErrorCode StartOwnDrag(DrawingViewRecord* view, const MouseTrackState* track, bool* handled) {
    // A copy hit is turned into an ordinary shape copy and, not being a point drag, returns with
    // `handled` unset so that ToolDragStart can carry on with it.
    if (view->hitKind == kHitConnectionCopy) view->hitKind = kDragCopyShapes;
    if (view->hitKind != kDragConnectionPoint) return 0;
    *handled = true;
    // `handled` is already set at this point, so a failure here is not followed by another kind of
    // drag.
    if (ErrorCode e = SelectConnectionPoint(view, 0)) return ReportError(e, nullptr, kLine + __LINE__);
    ConnectionPointDragRecord d{};
    // The size covers head and tail together; the end handler compares it before it reads the
    // tail.
    d.head.track.size = sizeof d;
    return PushTrackingHandler(track, view->viewWindow, kDragConnectionPoint, kTrackFixedTarget, kMsgConnectionPointEnd,
                               &d);
}

WORD ConnectionPointDragStart(HandlerNode* node, MessageRecord* record, void* parameter) {
    return ToolDragStart(node, record, parameter, true, &StartOwnDrag);
}

WORD ConnectionPointDragEnd(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = ToolView(record);
    if (!view) return PassToNextHandler(node, record, parameter);
    auto* head = static_cast<DragRecord*>(parameter);
    // A shorter record has no complete tail to read.
    if (!head || head->track.size < sizeof(ConnectionPointDragRecord))
        return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const ConnectionPointDragTail t = reinterpret_cast<ConnectionPointDragRecord*>(head)->tail;
    const SelectionHeader* h = SelectionHeaderOf(view->selectionRef);
    // A single point is set to its final place in the shape's coordinates. Two or more may lie in
    // shapes with different frames, so they share one distance on the page instead.
    if (!h || h->connectionPoints < 2) {
        ConnectionPointParams r{sizeof(ConnectionPointParams), t.shape, t.row, t.newX, t.newY};
        return RunCommand(view->viewWindow, kCmdModifyConnect, &r);
    }
    // The distance runs from the unsnapped press to the snapped end: pressed at 2.03 and snapped
    // to 3, the points move by 0.97.
    MoveConnectionPointsParams m{sizeof m, t.pageX - t.pressX, t.pageY - t.pressY};
    return RunCommand(view->viewWindow, kCmdMoveConnectionPoints, &m);
}

void JoinConnectionPointTool() {
    SetToolHandler(ToolMap::ConnectionPoint, ToolSlot::Hover, &ConnectionPointHover);
    SetToolHandler(ToolMap::ConnectionPoint, ToolSlot::Click, &ConnectionPointClick);
    SetToolHandler(ToolMap::ConnectionPoint, ToolSlot::DragStart, &ConnectionPointDragStart);
    // The end of the drag has no slot of its own and arrives through Other.
    SetToolHandler(ToolMap::ConnectionPoint, ToolSlot::Other, &ConnectionPointDragEnd);
    SetDragTrackerMap(kDragConnectionPoint, ConnectionPointTrackerMap());
    JoinDrawingCommand(kCmdMoveConnectionPoints, &MoveConnectionPointsCommand);
}
