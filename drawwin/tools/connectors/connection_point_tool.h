// The connection point tool: Ctrl+click on the selected shape adds a
// connection point at the snapped point (Add Connect), a click selects a
// connection point, and a drag moves the selected ones: the dragged point to
// the snapped place when it is alone (Modify Connect), all of them by the
// same distance otherwise (Move Connection Points).
#pragma once

#include "core/base/errors.h"
#include "model/glue/shape_ends.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

struct DrawingViewRecord;

constexpr WORD kDragConnectionPoint = 123;
constexpr DWORD kMsgConnectionPointEnd = 2178;

#pragma pack(push, 1)
struct ConnectionPointDragTail {
    WORD shape;
    WORD row;
    double newX, newY;    // the snapped current point in the shape's coordinates
    double pageX, pageY;  // the snapped current point
    double pressX, pressY;
};
struct ConnectionPointDragRecord {
    DragRecord head;
    ConnectionPointDragTail tail;
};
#pragma pack(pop)
static_assert(sizeof(ConnectionPointDragRecord) == 252);

WORD ConnectionPointHover(HandlerNode* node, MessageRecord* record, void* parameter);      // 2071
WORD ConnectionPointClick(HandlerNode* node, MessageRecord* record, void* parameter);      // 2077-2078
WORD ConnectionPointDragStart(HandlerNode* node, MessageRecord* record, void* parameter);  // 2085-2087
WORD ConnectionPointDragEnd(HandlerNode* node, MessageRecord* record, void* parameter);    // 2178

// Ctrl+click with the tool on a selected shape, group or foreign object:
// Add Connect at the snapped point, and the hit names the (new) point.
// False when the click is not of that kind.
bool AddConnectionPointAtClick(DrawingViewRecord* view, const MouseTrackState* track);

const MessageMapEntry* ConnectionPointTrackerMap();
// The tool's handlers, its tracker and the commands it runs.
void JoinConnectionPointTool();
