// The rotation tool: a rotation handle of a selected shape dragged turns the
// shape's box about its pin, snapping in steps that grow finer away from
// the pin, and Rotate commits the angle; the pin dragged moves it, and Set
// Pin commits it. The same tracker turns a shape's text block.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

constexpr WORD kDragRotateShape = 102, kDragMovePin = 103, kDragRotateText = 108;
constexpr DWORD kMsgRotateDragEnd = 2163, kMsgPinDragEnd = 2164, kMsgTextRotateDragEnd = 2173;
constexpr ErrorCode kErrNoOutlineForRotate = 8306;

#pragma pack(push, 1)
struct RotateDragTail {
    WORD shapeId;
    WORD handle;  // 0-3 the box's corners, 4 a line's begin, 5 its end
    double angleDegrees;
    DWORD snapping;
    double pinX, pinY;
    double grabAngle;
    double corner[4][2];  // radius and direction from the pin, unrotated
    DWORD degenerate;
    POINT pinDevice, pointerDevice;
    POINT boxDevice[4];
    DWORD began;  // set once the feedback is shown; a drag that never began commits nothing
};
struct RotateDragRecord {
    DragRecord head;
    RotateDragTail tail;
};
struct PinDragTail {
    WORD shapeId;
    double pinX, pinY;
    DWORD began;
};
struct PinDragRecord {
    DragRecord head;
    PinDragTail tail;
};
#pragma pack(pop)

// The snap step (degrees) for a pointer `distance` device pixels from the
// pin on a screen of `pixelsPerInch`: 15 within 2/3 inch, then 5, 1 and 0.1.
double RotateSnapStep(int distance, int pixelsPerInch);
// The angle rounded to the step (0: none) and brought into (-180, 180].
double SnapShownAngle(double degrees, double step);

WORD RotationToolHover(HandlerNode* node, MessageRecord* record, void* parameter);      // 2071
WORD RotationToolDragBegun(HandlerNode* node, MessageRecord* record, void* parameter);  // 2085-2087
WORD RotationToolEnd(HandlerNode* node, MessageRecord* record, void* parameter);        // 2163, 2164
WORD RotateDragDone(HandlerNode* node, MessageRecord* record, void* parameter);         // 2163
// The end of a text block's turn (2173), which the text block tool's map sends here.
WORD TextRotateDragDone(HandlerNode* node, MessageRecord* record, void* parameter);

// The tool's handlers and the trackers of drag kinds 102, 103 and 108.
void JoinRotationTool();
