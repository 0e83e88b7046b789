// Update Icon (1105): the selected masters' icons rendered anew from their
// shapes (or given the bevel with "UpdateIconBorderOnly"), each old icon
// kept apart from the document for undo and redo.
#pragma once

#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdUpdateIcon = 1105;

WORD UpdateIconCommand(ActionContext* context, void* parameter);
