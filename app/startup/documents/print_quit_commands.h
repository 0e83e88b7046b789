// Commands 1010 (print every page of the document, one copy, no dialog:
// what the print dialog's first choices give) and 1003 (close the
// document), as print and quit uses them; the print itself is command 1290.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr ErrorCode kErrNoPagesToPrint = 615;  // a drawing without a page

struct ActionContext;

WORD PrintDocumentHandler(ActionContext* context, void* parameter);
WORD CloseDocumentHandler(ActionContext* context, void* parameter);
void RegisterPrintAndQuitCommands();
