// Command 1209: a line or arc drawn on the page becomes a new
// one-dimensional shape whose ends lie (and are glued) where the two snap
// results say, with one Geometry section of its start row and the segment
// row. The arc's row comes from the geometry code (the geometry row
// commands' services); with none registered only a line can be drawn.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "model/glue/shape_ends.h"
#include "shell/commands/command_table.h"

struct UndoLog;

constexpr WORD kCmdDrawLineOrArc = 1209;
constexpr WORD kAddShapeParamsSize = 150;
constexpr WORD kNewShapeId = 0xFFFF;
// The segment kinds the record may name.
constexpr WORD kDrawLine = 139;
constexpr WORD kDrawArc = 140;
constexpr WORD kDrawEllipticalArc = 144;

#pragma pack(push, 1)
struct AddShapeParams {
    WORD size;   // 150
    WORD shape;  // 0xFFFF: a new shape; the new shape's id after the command, 0xFFFF when it failed
    SnapResult begin;
    SnapResult end;
    WORD rowType;
    double a, b, c, d;  // the segment's cells in page units (all 0 for a line)
};
#pragma pack(pop)
static_assert(sizeof(AddShapeParams) == kAddShapeParamsSize);
static_assert(offsetof(AddShapeParams, begin) == 4 && offsetof(AddShapeParams, rowType) == 116);

// Draws the record's segment as a new shape under the parent (a page or
// group sheet), with Automation events held back until it is complete and
// then the shape-added event. On failure nothing of the shape stays and
// params->shape is 0xFFFF; 106 for a row type the record may not name.
ErrorCode DrawLineOrArc(BlockRef* store, WORD parent, AddShapeParams* params, UndoLog* undoLog);

// Phase 10: operand length 150; 1 and 3 draw (the record is checked within
// the bytes the action holds: a short one is damaged data, 106); 2 rolls the
// action's log back.
WORD DrawLineOrArcCommand(ActionContext* context, void* parameter);
