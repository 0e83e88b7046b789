// The command handlers whose bodies the lower subsystems hold: View Status
// Bar (1044) and the sheet debug dialog (1551), registered in the command
// table at start-up.
#pragma once

#include "shell/command_table.h"

WORD ViewStatusBarHandler(ActionContext* context, void* parameter);
WORD SheetDebugHandler(ActionContext* context, void* parameter);
void RegisterCoreCommands();
