// String slots of a row record: a row copied from another sheet, or made
// new, must not keep string ids, which belong to the store they came from.
#pragma once

#include "platform/types.h"

// Marks every string slot of the record (of the row type, size bytes) as
// holding no string: a string-id slot gets 0xFFFE; a tagged slot that holds a
// pooled string gets 0xFF bytes (no tag, no id). Slots past the size, and
// those of the cells before firstCell, are left.
void MarkRowStringSlotsEmpty(BYTE* record, DWORD size, WORD rowType, BYTE firstCell = 0);
