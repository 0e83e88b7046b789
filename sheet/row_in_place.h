// Rows read where they lie: a cursor that stands on a section reaches one of
// its rows placed by number, and the part records of a cell of that row,
// straight in the section's bytes, without opening a block reference for the
// row. What it finds is what a row seek and LocateCellParts would find, with
// the same checks; anything else (rows placed by type or name, a section that
// is not a resident packed list, damaged bytes) is declined, for the caller
// to seek instead.
#pragma once

#include "platform/types.h"

struct SheetCursor;

struct RowInPlace {
    const BYTE* address;
    DWORD size;
    WORD type;  // the row's block type
};

// Row `row` of the section the cursor stands on; false when declined.
bool FindRowInPlace(const SheetCursor* on, WORD row, RowInPlace* out);
// The data of the cell's record of the part (the last one, as LocateCellParts
// keeps it), null with length 0 when the cell has none; false when the row's
// part area is damaged.
bool FindCellPartInPlace(const RowInPlace& row, BYTE cell, BYTE part, const BYTE** data, DWORD* length);
