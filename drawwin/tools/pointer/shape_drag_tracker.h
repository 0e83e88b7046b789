// The shape-drag trackers of a drawing view (drag kinds 100 and 120 from
// this window, 1 and 125 from other windows): the outline of the dragged
// shapes drawn with the inverting pen, moved, snapped and constrained with
// Shift, marked in the rulers and shown in the status bar, and at the end
// the final position and glue records written into the drag's record.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "drawwin/view/shape_order.h"
#include "model/glue/shape_ends.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

constexpr ErrorCode kErrShapeDragNoView = 8304;
constexpr ErrorCode kErrShapeDragRecord = 0xFFFF;  // a record shorter than a shape drag's

#pragma pack(push, 1)
// The tail a shape drag's record carries after its head.
struct ShapeDragTail {
    DragInfo info;
    DWORD xLock, yLock;
    PageRect currentBox;
    double currentLine[4];  // begin x, begin y, end x, end y
    double scale;
    SnapResult beginGlue, endGlue;
};
struct ShapeDragRecord {
    DragRecord head;
    ShapeDragTail tail;
};
#pragma pack(pop)
static_assert(sizeof(ShapeDragTail) == 138 + 8 + 32 + 32 + 8 + 2 * 56);

// A tail from another window or program: at least its bytes, every number
// finite, a known shape kind and a scale above 0.
bool IsShapeDragTailSound(const void* bytes, size_t size);

// What a tracker keeps after its handler node.
struct ShapeTrackerState {
    BYTE grabPoint, oneD, adding, drawn;
    WORD snapFlags, glueFlags;
    RECT outline;       // device coordinates
    POINT begin, end;   // 1-D, device coordinates
    // Where the pointer alone puts the outline and the ends, before snapping:
    // each step moves these, so that a snap never adds to the next step.
    RECT pointerOutline;
    POINT pointerBegin, pointerEnd;
    double extentX, extentY;  // page units times the scale
    POINT last;         // the pointer at the last step (device)
    WORD lastKeys;
    DWORD effect;
    BYTE statusShown;
    HBITMAP picture;     // the drag picture, with its memory context
    HDC pictureDC;
    POINT pictureOffset; // from the outline's corner (1-D: its begin)
    WORD pictureWidth, pictureHeight;
};

// The map the trackers answer with (2051, 2052, 2054, 2055, 2056).
const MessageMapEntry* ShapeDragTrackerMap();
