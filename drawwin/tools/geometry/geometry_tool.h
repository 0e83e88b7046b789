// The pencil, line, arc and freeform tools' own handlers: the hover that
// sets the cursor, the hit kind and the X/Y readout; the click that selects
// a vertex, adds one with Ctrl, or selects shapes; and the drag start.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"

constexpr WORD kCmdAddVertexAt = 1208;
constexpr WORD kGeometryDragEnd = 2057;

// The Add Vertex record: u16 length 18, f64 x, f64 y (page).
#pragma pack(push, 1)
struct AddVertexRecord {
    WORD size;
    double x, y;
};
#pragma pack(pop)
static_assert(sizeof(AddVertexRecord) == 18);

WORD GeometryToolHover(HandlerNode* node, MessageRecord* record, void* parameter);      // 2071
WORD GeometryToolClick(HandlerNode* node, MessageRecord* record, void* parameter);      // 2077-2078
WORD GeometryToolDragBegun(HandlerNode* node, MessageRecord* record, void* parameter);  // 2085-2087

// The tools' handlers, the tracker of their drags and the drag outline
// services, at start-up.
void JoinGeometryTools();
