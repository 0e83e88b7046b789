// The selection a command acts on, item by item: the action's operand when
// it is a selection, else the selection of the command's drawing window.
#pragma once

#include "platform/types.h"

struct ActionContext;
struct BlockRef;

BlockRef* CommandSelection(ActionContext* action);
// Shape items depth first (members after their group); 1 while index is
// within the list, with the item's row type, entry flags (0) and sheet id.
int ActionSelectionEntry(ActionContext* action, INT index, WORD* kind, WORD* entryFlags, WORD* sheet);
