// What a drag tracker's handler starts from: the view of the message's
// window and the drag record of the kind, checked to be whole; and the
// redraw of its feedback after an auto-scroll.
#pragma once

#include "core/base/errors.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"


template <typename Record>
struct TrackerCall {
    DrawingViewRecord* view = nullptr;
    Record* drag = nullptr;
};

// 8304 without a view, a null-reference error for a record shorter than the kind's.
template <typename Record>
ErrorCode TakeTrackerCall(MessageRecord* record, void* parameter, TrackerCall<Record>* out) {
    out->view = record ? GetDrawingView(record->target) : nullptr;
    auto* head = static_cast<DragRecord*>(parameter);
    if (!out->view) return kErrNoViewRecord;
    if (!head || head->track.size < sizeof(Record)) return kErrNullRef;
    out->drag = reinterpret_cast<Record*>(head);
    return 0;
}

// Clips `dc` to `within` (its own coordinates) for one redraw of a drag's
// feedback; returns the saved state for `EndRedrawWithin`, 0 without a DC.
int BeginRedrawWithin(HDC dc, const RECT& within);
void EndRedrawWithin(HDC dc, int saved);

// Draws a feedback once within `within` of `dc`, for a drag node that keeps
// a DC of its own; 8305 without a DC.
template <class Draw>
ErrorCode RedrawWithin(HDC dc, const RECT& within, Draw draw) {
    const int saved = BeginRedrawWithin(dc, within);
    if (!saved) return kErrNoFeedbackDC;
    draw();
    EndRedrawWithin(dc, saved);
    return 0;
}

// Clips the view's `DragDC` to the record's `visible`: what stayed visible
// after the drag's last auto-scroll (the uncovered strip is painted afresh),
// or what a paint during the drag drew afresh (2059); returns the saved
// state for `EndScrolledRedraw`, 0 without a `DragDC`.
int BeginScrolledRedraw(DrawingViewRecord* view, const DragRecord& head);
void EndScrolledRedraw(DrawingViewRecord* view, int saved);

// The one redraw of a tracker's inverted feedback within `visible`, for
// 2055 and 2059 alike: `draw` draws it once where it stands; 8305 without a
// `DragDC`.
template <class Draw>
ErrorCode RedrawFeedbackWithin(DrawingViewRecord* view, const DragRecord& head, Draw draw) {
    const int saved = BeginScrolledRedraw(view, head);
    if (!saved) return kErrNoFeedbackDC;
    draw();
    EndScrolledRedraw(view, saved);
    return 0;
}

// A tracker's map entries for the redraws: after an auto-scroll and after a
// paint of its window during the drag.
#define TRACKER_REDRAW_NODES(scrolled, painted) \
    MapNode(kMsgDragScrolled, kMsgDragScrolled, scrolled), MapNode(kMsgDragPainted, kMsgDragPainted, painted)
