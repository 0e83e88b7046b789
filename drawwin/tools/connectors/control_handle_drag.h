// The drag of a control handle (a point of a shape's Controls section):
// the point follows the pointer, snapped and glued as the control allows
// (an axis whose behaviour is 1 stays put and turns snapping and glue off),
// shown as a line from its anchor with a cross; the end runs Modify Control
// with the new point (tool_handlers' 2179).
#pragma once

#include "core/base/errors.h"
#include "model/glue/connection_points.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

struct DrawingViewRecord;

constexpr DWORD kMsgControlDragEnd = 2179;

#pragma pack(push, 1)
struct ControlDragTail {
    ControlHandleParams operand;  // Modify Control's operand, prompt 0xFFFF
    WORD snapFlags, glueFlags;
    double startX, startY;    // the control's point when the drag began (shape coordinates)
    double anchorX, anchorY;  // XDyn, YDyn (shape coordinates)
    double pageX, pageY;      // the new point on the page
    POINT device;             // the new point in device coordinates
    POINT anchorDevice;
};
struct ControlDragRecord {
    DragRecord head;
    ControlDragTail tail;
};
#pragma pack(pop)
static_assert(sizeof(ControlDragRecord) == 336);

// The start every tool that lists 2179 shares for hit kind 124.
ErrorCode StartControlHandleDrag(DrawingViewRecord* view, const MouseTrackState* track);
const MessageMapEntry* ControlDragTrackerMap();
// Registers the tracker of kind 124.
void JoinControlHandleDrag();

