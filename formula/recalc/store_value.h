// Storing computed values: after a cell's formula is evaluated its value is
// written into the cell's slot of the row record in the form the cell type
// word gives (a value that does not fit becomes the cell's value part), and
// the caller learns whether the stored value changed. Strings go to the
// sheet's string pool, or to one of four special ids that avoid a copy.
#pragma once

#include "core/base/errors.h"
#include "formula/values/value_record.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct RowInPlace;
struct SheetCursor;

constexpr double kValueTolerance = 1e-12;
constexpr ErrorCode kErrSlotString = 0xFFFF;

ErrorCode StoreComputedValue(SheetCursor* cursor, const CellRef& cell, ValueRecord* value, bool* changed);
// slot: the 3-byte image {232, u16 id} of the cell's string.
ErrorCode StoreStringInSlot(SheetCursor* cursor, BYTE* slot, const char* text, DWORD length, bool* changed);
void FreeSlotString(SheetCursor* cursor, BYTE* slot);

// The value of the cursor's cell as stored: its value part when it has one,
// else its slot (a string id resolved against the sheet's pool, its formula
// or the inherited cell). 0 or an error kind.
BYTE ReadStoredCellValue(SheetCursor* cursor, ValueRecord* out);
// The same for a cursor that must not leave its section (a row cursor):
// false when the value is the inherited cell's, found only by moving the
// cursor over the sheets: a cursor free to move reads it then.
bool ReadStoredRowValue(SheetCursor* cursor, ValueRecord* out, BYTE* kind);
// The same for a cell of a row found in place (FindRowInPlace): false, for
// the caller to read through a cursor, when the cell needs a cursor (a
// string its slot names by id) or a seek to it would fail.
bool ReadRowValueInPlace(const RowInPlace& row, BYTE cell, ValueRecord* out, BYTE* kind);
// The string a slot id stands for at the cursor's cell: 0 and a string
// value, or #VALUE!.
BYTE ResolveCursorSlotString(SheetCursor* cursor, WORD id, ValueRecord* out);
