// The command handlers whose bodies the lower subsystems hold: View Status
// Bar (1044), registered in the command table at start-up. The sheet debug
// dialog's command (1551) is registered by the dialog's own folder.
#pragma once

#include "core/base/errors.h"
#include "shell/commands/command_table.h"

WORD ViewStatusBarHandler(ActionContext* context, void* parameter);
void RegisterCoreCommands();
// The shell's standard command table (its core, window-kind, undo and
// clipboard commands), which the documents module registers at its step
// 2009 through its table of shell services.
ErrorCode RegisterStandardCommands();
