/*
 * Passes the messages of a drag on to the rubber band held in the tracker node. Each handler first
 * gathers the band, the view and the drag record, then makes one call on the band. Begin supplies
 * the press point, later moves supply only the pointer, and End takes the tracker off the window.
 */
#include "drawwin/tools/pointer/rubber_band_tracker.h"

#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tracker_call.h"
#include "drawwin/view/rubber_band.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"

namespace {

constexpr SHORT kLine = 0;

struct BandCall {
    RubberBand* band;
    DrawingViewRecord* view;
    DragRecord* drag;
};

// Fills all three fields but vouches only for the view and the drag record; when it returns false
// the handlers must not touch the band.
bool Take(HandlerNode* node, MessageRecord* record, void* parameter, BandCall* out) {
    out->band = static_cast<RubberBand*>(TrackerStateOf(node));
    out->view = GetDrawingView(record->target);
    out->drag = static_cast<DragRecord*>(parameter);
    return out->view && out->drag;
}

POINT Current(const DragRecord* d) { return POINT{d->targetX, d->targetY}; }

WORD Begin(HandlerNode* node, MessageRecord* record, void* parameter) {
    BandCall c{};
    if (!Take(node, record, parameter, &c)) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    return RubberBandBegin(c.band, c.view, POINT{c.drag->sourceX, c.drag->sourceY}, Current(c.drag));
}

WORD Move(HandlerNode* node, MessageRecord* record, void* parameter) {
    BandCall c{};
    if (!Take(node, record, parameter, &c)) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    return RubberBandMove(c.band, c.view, Current(c.drag));
}

// Scrolling and painting pass the visible rectangle from the drag record, not the pointer
// position.
WORD Scrolled(HandlerNode* node, MessageRecord* record, void* parameter) {
    BandCall c{};
    if (!Take(node, record, parameter, &c)) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    return RubberBandScroll(c.band, c.view, &c.drag->visible);
}

WORD Painted(HandlerNode* node, MessageRecord* record, void* parameter) {
    BandCall c{};
    if (!Take(node, record, parameter, &c)) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    return RubberBandPainted(c.band, c.view, &c.drag->visible);
}

WORD End(HandlerNode* node, MessageRecord* record, void* parameter) {
    BandCall c{};
    const HWND window = record->target;
    ErrorCode e = Take(node, record, parameter, &c) ? RubberBandEnd(c.band, c.view) : kErrNoViewRecord;
    // Runs even when the view or drag record was not found, so a failed end does not leave the
    // tracker installed. It comes after RubberBandEnd because the band is reached through this
    // node.
    RemoveDragTracker(window, node);
    return e;
}

const MessageMapEntry kMap[] = {
    MapNode(kMsgDragShow, kMsgDragShow, &Begin),         MapNode(kMsgDragOver, kMsgDragOver, &Move),
    TRACKER_REDRAW_NODES(&Scrolled, &Painted), MapNode(kMsgDragLeave, kMsgDragLeave, &End),
    MapEnd(),
};

}  // namespace

const MessageMapEntry* RubberBandTrackerMap() { return kMap; }
