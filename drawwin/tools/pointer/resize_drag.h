// Resize drags (drag kind 101): a size handle of a selected shape dragged
// with the box or line outline drawn inverted, kept in proportion, held
// before the opposite edge, snapped and glued, a line's end held to 0, 45 or
// 90 degrees with Shift; at the end of the drag Size Object commits it.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "drawwin/tools/drag_trackers.h"
#include "model/glue/shape_ends.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

#pragma pack(push, 1)
// The tail of a resize drag's record.
struct ResizeDragTail {
    WORD shapeId;
    WORD handle;
    DWORD feedbackPen;  // 32-bit pen handle, 0 when none
    double startWidth, startHeight, startAngle;
    WORD lockBits;
    WORD snapFlags, glueFlags;
    double newWidth, newHeight;
    POINT corners[4];  // device points of the local corners (0,0), (W,0), (W,H), (0,H)
    DWORD isOneD;
    DWORD isEndDrag;
    DWORD glueMarkShown;
    RECT glueMark;
    POINT mouseBegin, mouseEnd;
    POINT beginDevice, endDevice;
    double beginX, beginY, endX, endY;
    double locPinX, locPinY;
    DWORD routeObject;  // 32-bit handle of the live route, 0 when none
    DWORD walkingGlue;
    SnapResult beginSnap, endSnap;
    WORD routePointCount;
    double routePoints[6][2];
    POINT routeDevice[6];
    BYTE routeStyle;
};
struct ResizeDragRecord {
    DragRecord head;
    ResizeDragTail tail;
};
#pragma pack(pop)
static_assert(sizeof(ResizeDragRecord) == kHandleDragBytes, "the handle drag's record is head and resize tail");
static_assert(offsetof(ResizeDragTail, beginSnap) == 202);

// The tracker's map (2051, 2052, 2055, 2056) and the tools' end of a handle
// drag (2161), which runs Size Object.
const MessageMapEntry* ResizeDragTrackerMap();
// The same drag on a shape's text block (drag kind 109), in the block's own
// frame and never kept in proportion; the text block tool commits it (2174).
const MessageMapEntry* TextBlockResizeDragMap();
WORD CommitResizeDrag(HandlerNode* node, MessageRecord* record, void* parameter);
// Joins the trackers to their drag kinds and the commit to every tool map.
void JoinResizeDrags();
