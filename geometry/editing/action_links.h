// The shell's actions as the geometry's commands see them: the action's
// target store (the page or master, whose sheet 0 is the page), its undo
// unit (the action is remembered, so that a roll-back to a mark opens its
// target), its phase, command, source, parameter and window, and the
// command table.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"

struct ActionContext;
struct PointListCommandServices;
struct SegmentCommandServices;
struct UndoLog;

BlockRef* ActionTargetStore(ActionContext* action);
UndoLog* ActionUndoLog(ActionContext* action);
ErrorCode RollBackActionLog(UndoLog* log, int mark);

// Fill the action slots of the point-list and segment commands' tables.
void FillPointListActions(PointListCommandServices* services);
void FillSegmentActions(SegmentCommandServices* services);
