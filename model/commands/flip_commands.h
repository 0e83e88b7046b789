// Flip Horizontal, Flip Vertical and Reverse Ends on the selected shapes.
// A two-dimensional shape toggles FlipX (FlipY) and is placed again with
// its angle negated, keeping its glue; a one-dimensional shape toggles the
// other flip cell and mirrors its ends about their middle through the end
// setter. Reverse Ends toggles both flip cells. Guarded cells stay.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/commands/command_table.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kCmdFlipVertical = 1057;
constexpr WORD kCmdFlipHorizontal = 1058;
constexpr WORD kCmdReverseEnds = 1059;

// Callbacks of ForEachSelectedShape; the argument is the undo log (or null).
ErrorCode FlipShapeHorizontal(SheetCursor* cursor, void* undoLog);
ErrorCode FlipShapeVertical(SheetCursor* cursor, void* undoLog);
ErrorCode ReverseShapeEnds(SheetCursor* cursor, void* undoLog);

// 1057, 1058, 1059: do and redo flip each selected shape, undo rolls the
// action back; enabled with top shapes or groups and no command window or
// a drawing view.
WORD FlipCommand(ActionContext* context, void* parameter);
