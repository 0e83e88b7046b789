// The commands on the selected connection points: Move Connection Points
// (1269) moves each of them by one distance on the page, and the branch of
// Clear (1162) that deletes them. Both walk the selection backwards, so that
// a shape's higher rows go before its lower ones and the row numbers left
// stay valid.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;
struct BlockRef;
struct UndoLog;

constexpr WORD kCmdMoveConnectionPoints = 1269;

#pragma pack(push, 1)
struct MoveConnectionPointsParams {
    WORD length;  // 18
    double dx, dy;  // page units
};
#pragma pack(pop)
static_assert(sizeof(MoveConnectionPointsParams) == 18);

// A selected connection point: its shape and its row of the Connections section.
struct SelectedConnectionPoint {
    WORD shape;
    WORD row;
};
// The selected connection points in selection order (groups' members in place).
ErrorCode SelectedConnectionPoints(BlockRef* selection, SelectedConnectionPoint* out, int room, int* count);

WORD MoveConnectionPointsCommand(ActionContext* context, void* parameter);  // 1269
// Clear's branch for connection points (no operand).
WORD ClearConnectionPoints(ActionContext* context, void* parameter);
