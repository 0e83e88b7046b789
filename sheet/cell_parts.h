// Cell parts: the variable-length records that follow a row's fixed record
// in its block, {u16 total length, u8 part, u8 cell, data}: part 1 a value
// token that does not fit the cell's slot, part 2 the compiled formula, part
// 3 the dependents (6-byte CellRefs of the cells whose formulas refer to the
// cell). A cell has at most one record of each part.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "sheet/sheet_cursor.h"

constexpr BYTE kPartValue = 1;
constexpr BYTE kPartFormula = 2;
constexpr BYTE kPartDependents = 3;
constexpr WORD kPartHeaderSize = 4;

#pragma pack(push, 1)
struct CellPartHeader {
    WORD length;  // of the whole record, header included
    BYTE part;
    BYTE cell;
};
#pragma pack(pop)
static_assert(sizeof(CellPartHeader) == 4);
static_assert(offsetof(CellPartHeader, part) == 2);
static_assert(offsetof(CellPartHeader, cell) == 3);

// The first byte of the row's part area and its length; null without a row.
BYTE* RowPartArea(BlockRef* row, DWORD* length);
// The part offset of the cursor for a part number (null for others).
WORD* CursorPartOffset(SheetCursor* cursor, BYTE part);

// The data of the cell's record of the part in a row's bytes (of block type
// `type`), as LocateCellParts finds it: null with length 0 when the cell has
// none; false when the part area is damaged.
bool FindCellPartInBytes(const BYTE* row, DWORD size, WORD type, BYTE cell, BYTE part, const BYTE** data,
                         DWORD* length);
// Sets the current cell's three part offsets from the row's part area.
// 2301 without a row or cell; 106 for a damaged part area.
ErrorCode LocateCellParts(SheetCursor* cursor);
// Writes (replace set, or no such part yet), appends to (replace 0) or, with
// no data, removes one part of the current cell. *changed, when asked, is set
// when the bytes differ from those that stood there or the part area was
// resized. 2410 for a part number other than 1 to 3; 104 when the record or
// the row would reach 64 KB.
ErrorCode WriteCellPart(SheetCursor* cursor, BYTE part, const void* data, DWORD length, int replace,
                        bool* changed);
// Removes count bytes at offset (from the record's start, past its header)
// inside the current cell's part, the count clamped to the part's end; when
// fewer than 5 bytes would remain the record goes. 1 when the cell has no
// such part.
ErrorCode RemoveCellPartBytes(SheetCursor* cursor, BYTE part, WORD offset, WORD count);

// Calls the callback for each part record of the cell (255: every cell) in
// the current row, stopping at the first non-zero result, which it returns.
// With onCopy the walk runs over a copy of the row, so the callback may
// change the row.
using CellPartCallback = ErrorCode (*)(SheetCursor* cursor, const CellPartHeader* record, void* context);
ErrorCode ForEachCellPart(SheetCursor* cursor, BYTE cell, bool onCopy, CellPartCallback callback, void* context);
// The number of part records of the cell (255: of every cell).
WORD CountCellParts(BlockRef* row, BYTE cell);
// The total length of the records of the part whose cell lies in [first,
// last]; the records are copied one after another into the buffer when one
// is given (it must hold the total).
DWORD CollectCellParts(BlockRef* row, BYTE first, BYTE last, void* buffer, BYTE part);

// Cell 255: 0 when every save range of the two row records is equal, else 1
// (1 also when the type has none). One cell: -1, 0 or 1 as the stored values
// compare byte by byte (the slot with its tag, or the cell's bit). 1 when
// either cursor has no row or the row types differ.
int CompareRowCells(SheetCursor* a, SheetCursor* b, BYTE cell);
// Removes the dependents part of every cell of the cursor's sheet.
ErrorCode StripExtraParts(SheetCursor* cursor);
// In a transform row (type 155): drops from Width's dependents the X cells of
// geometry rows other than row 0, and from Height's the Y cells.
ErrorCode ClearDependentGeometryRefs(BlockRef* row);
