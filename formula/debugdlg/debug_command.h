// Command 1551, the sheet debug dialog, in the shell's command table.
#pragma once

#include "shell/commands/command_table.h"

WORD SheetDebugHandler(ActionContext* context, void* parameter);
// Registers 1551 in the command table (at start-up).
void RegisterSheetDebugCommand();
