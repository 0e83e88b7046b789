// The print commands: 1290 prints with a PrintRequest (from the Print
// dialog, quick print, a document-object request, an add-on or Automation),
// 1443 prints the shown page without a dialog.
#pragma once

#include "platform/types.h"
#include "shell/actions/action_context.h"

constexpr WORD kCmdPrint = 1290;
constexpr WORD kCmdQuickPrint = 1443;

WORD PrintCommandHandler(ActionContext* context, void* parameter);
WORD QuickPrintCommandHandler(ActionContext* context, void* parameter);
// Sets the two handlers and their property records.
void RegisterPrintCommands();
