/*
 * Tracks a pan drag through a message map: the press and each move go to Pan, which scrolls the
 * view by even offsets, and the leave message closes the drag's DC and removes the tracker. The
 * points in the DragRecord carry the state between messages, and Pan rewrites the target point
 * after scrolling.
 */
#include "drawwin/rulers/pan_drag.h"

#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tracker_call.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_scrolling.h"
#include "drawwin/view/view_window.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kCursorPan = 10027;

// Scrolls by the even offset from `earlier` to the current point; the
// current point becomes the earlier one less what was scrolled.
WORD Pan(MessageRecord* record, void* parameter, bool fromPress) {
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    auto* drag = static_cast<DragRecord*>(parameter);
    if (!view || !drag) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    if (!view->dragDC) return ReportError(kErrNoFeedbackDC, nullptr, kLine + __LINE__);
    const int earlierX = fromPress ? drag->sourceX : drag->previousX;
    const int earlierY = fromPress ? drag->sourceY : drag->previousY;
    ScrollRecord s{};
    s.size = sizeof s;
    s.horizontal = EvenPanOffset(earlierX - drag->targetX);
    s.vertical = EvenPanOffset(earlierY - drag->targetY);
    if (ErrorCode e = ScrollView(view, &s)) return e;
    // Example: from 100 to 93 the offset 7 becomes 8. If all 8 are applied the point becomes 92;
    // if the view can scroll only 4, it becomes 96.
    drag->targetX = earlierX - s.horizontalApplied;
    drag->targetY = earlierY - s.verticalApplied;
    SetProgramCursor(kCursorPan);
    return 0;
}

WORD Begin(HandlerNode*, MessageRecord* record, void* parameter) { return Pan(record, parameter, true); }
WORD Move(HandlerNode*, MessageRecord* record, void* parameter) { return Pan(record, parameter, false); }
WORD Scrolled(HandlerNode*, MessageRecord* record, void*) {
    return record && GetDrawingView(record->target) ? 0 : ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
}

WORD End(HandlerNode* node, MessageRecord* record, void*) {
    const HWND window = record ? record->target : 0;
    DrawingViewRecord* view = window ? GetDrawingView(window) : nullptr;
    if (view) CloseDragDC(view);
    // Runs without a view too, so the tracker is removed before the error is reported.
    RemoveDragTracker(window, node);
    return view ? 0 : ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
}

const MessageMapEntry kMap[] = {
    MapNode(kMsgDragShow, kMsgDragShow, &Begin),
    MapNode(kMsgDragOver, kMsgDragOver, &Move),
    TRACKER_REDRAW_NODES(&Scrolled, &Scrolled),  // the view itself moves: nothing is drawn over it
    MapNode(kMsgDragLeave, kMsgDragLeave, &End),
    MapEnd(),
};

}  // namespace

// 7 / 2 is 3, odd, so 7 gives 8; 5 / 2 is 2, so 5 gives 4. Below zero, -3 gives -2 and -5 gives
// -6.
int EvenPanOffset(int v) {
    if (v % 2 == 0) return v;
    return (v / 2) % 2 != 0 ? v + 1 : v - 1;
}

const MessageMapEntry* PanDragTrackerMap() { return kMap; }
