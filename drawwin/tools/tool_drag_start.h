// What the drags of the connection and crop tools share: the start of the
// drags every tool offers (shapes, area selection, zoom area, control
// handles) around a tool's own, the record a tracker's message carries, the
// tracker's end, and the rulers' marks cleared while hovering.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"
#include "drawwin/tools/tracker_call.h"

struct DrawingViewRecord;

// A tool's own drag start: *handled when the hit kind was its own.
using OwnDragStart = ErrorCode (*)(DrawingViewRecord* view, const MouseTrackState* track, bool* handled);
// The drag start (2085-2087) in the active drawing view: the edit zoom flag
// off, the tool's own kinds, then 100 and 120 (shape drag), 119 (area
// selection, when the tool has one), 121 (zoom area) and 124 (control handle).
WORD ToolDragStart(HandlerNode* node, MessageRecord* record, void* parameter, bool areaSelect, OwnDragStart own);

// The message map of a tracker: begin (2051), move (2052), auto-scroll (2055) and end (2056). The
// auto-scroll handler draws the feedback within `visible`, and so serves the
// window's paint during the drag too (2059).
#define TOOL_TRACKER_MAP(begin, move, scrolled, end)                                                               \
    {                                                                                                              \
        MapNode(kMsgDragShow, kMsgDragShow, begin), MapNode(kMsgDragOver, kMsgDragOver, move),                   \
            TRACKER_REDRAW_NODES(scrolled, scrolled),                                                              \
            MapNode(kMsgDragLeave, kMsgDragLeave, end), MapEnd()                                                   \
    }

// The drag record of a tracker's message when it is at least the record's size.
template <class Record>
Record* TrackerRecordOf(MessageRecord* record, void* parameter, DrawingViewRecord** view);
DrawingViewRecord* TrackerView(MessageRecord* record);
// The tracker's end: DragDC closed and the tracker removed.
void EndToolTracker(HandlerNode* node, DrawingViewRecord* view);
// The rulers' marks cleared when any are shown.
void ClearViewRulerMarks(DrawingViewRecord* view);

template <class Record>
Record* TrackerRecordOf(MessageRecord* record, void* parameter, DrawingViewRecord** view) {
    *view = TrackerView(record);
    auto* head = static_cast<DragRecord*>(parameter);
    if (!*view || !head || head->track.size < sizeof(Record)) return nullptr;
    return reinterpret_cast<Record*>(head);
}
