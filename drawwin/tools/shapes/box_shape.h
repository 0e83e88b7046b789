// Add Rectangle (1182) and Add Oval (1183): a new shape on the target page
// between two corners, with a rectangle's four lines or an ellipse's two
// arcs, glued to the guides its corners were snapped to, whose double click
// opens its text.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "model/glue/shape_ends.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

constexpr WORD kCmdAddRectangle = 1182, kCmdAddOval = 1183;

#pragma pack(push, 1)
struct BoxShapeRecord {
    WORD length;         // 116
    SnapResult corner1;  // left, top
    SnapResult corner2;  // right, bottom
    WORD newShapeId;     // 0xFFFF until the shape is made
};
#pragma pack(pop)
static_assert(sizeof(BoxShapeRecord) == 116);

// A record from outside: its length is its size and within the bytes given,
// every number finite, every guide a half names a live guide of the store.
bool ReadBoxShapeRecord(const void* bytes, size_t size, BlockRef* store, BoxShapeRecord* out);

WORD AddBoxShapeCommand(ActionContext* context, void* parameter);  // 1182, 1183
void JoinBoxShapeCommands();
