// Undo (1017), Redo (1018) and Repeat (1019). Their menu items name the
// action they work on and read "Can't ..." when there is none; with nothing
// to redo the Redo item offers Repeat instead, and with something to redo
// the Repeat item offers Redo.
#pragma once

#include "shell/commands/command_table.h"

constexpr UINT kStrCantUndo = 5002;
constexpr UINT kStrCantRedo = 5003;
constexpr UINT kStrCantRepeat = 5004;
constexpr UINT kStrUndoAction = 5005;
constexpr UINT kStrRedoAction = 5006;
constexpr UINT kStrRepeatAction = 5007;

WORD UndoCommandHandler(ActionContext* context, void* parameter);
WORD RedoCommandHandler(ActionContext* context, void* parameter);
WORD RepeatCommandHandler(ActionContext* context, void* parameter);
void RegisterUndoCommands();
