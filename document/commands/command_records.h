// A command's own record kept in its action's undo unit, for the commands
// that undo and redo themselves from what they kept (not by replaying log
// entries).
#pragma once

#include <vector>

#include "platform/types.h"

struct ActionContext;

// The unit's record of that size, made (zeroed) when asked to; null without
// a unit or when it cannot be made.
BYTE* CommandUndoRecord(ActionContext* context, WORD size, bool make);
// The unit's first such record whatever its size (made empty when asked
// to), for records whose size follows their content.
std::vector<BYTE>* CommandUndoBlock(ActionContext* context, bool make);
// Zeroes every such record of the unit (what they kept goes with them).
void ClearCommandUndoRecords(ActionContext* context);
