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

// Clips the view's `DragDC` to what stayed visible after the drag's last
// auto-scroll (the uncovered strip is painted afresh), for a redraw of the
// feedback; returns the saved state for `EndScrolledRedraw`, 0 without a
// `DragDC`.
int BeginScrolledRedraw(DrawingViewRecord* view, const DragRecord& head);
void EndScrolledRedraw(DrawingViewRecord* view, int saved);
