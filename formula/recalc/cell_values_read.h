// Reading cell values with their origin, reading a cell's inherited formula
// into a block, and copying a row's values between sheets with the strings
// moved into the destination's own pool.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "formula/values/value_record.h"
#include "platform/types.h"

struct SheetCursor;

// Origin flags of ReadCellValue.
constexpr WORD kCellValueLocalConstant = 0x01;  // the sheet's own formula of constants and operators only
constexpr WORD kCellValueInherited = 0x02;
constexpr WORD kCellValueHasValuePart = 0x04;
constexpr WORD kCellValueFromMaster = 0x08;     // always with kCellValueInherited

// The cell's current value, with inheritance (a slot string resolved), and
// where it comes from. 1 when no sheet holds the cell's row. The cursor's
// position is kept.
ErrorCode ReadCellValue(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, ValueRecord* out,
                        WORD* flags = nullptr);

// The cell's formula read with inheritance into the block (its elements
// replaced by the formula's bytes): 0, 1 when no sheet supplies one.
ErrorCode GetCellFormulaFromBlock(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, BlockRef* block,
                                  DWORD* sources, WORD* rowType);

// Copies the cell area of the source's current row into the destination's
// current row (both of one row type); every string held in a source slot is
// resolved and stored again in the destination, so that it lives in the
// destination's pool. Both cursors are left on their rows.
ErrorCode CopyRowValues(SheetCursor* source, SheetCursor* destination);
