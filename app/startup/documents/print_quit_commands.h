// Command 1010 as print and quit uses it: every page of the document, one
// copy, no dialog (what the print dialog's first choices give); the print
// itself is command 1290.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr ErrorCode kErrNoPagesToPrint = 615;  // a drawing without a page

struct ActionContext;

WORD PrintDocumentHandler(ActionContext* context, void* parameter);
void RegisterPrintAndQuitCommands();
