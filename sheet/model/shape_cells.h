// Small cell writes that layers and protection share: a constant written
// into a cell, the guard test of a cell's formula, and making sure a single
// row of section 1 exists before it is written.
#pragma once

#include "core/base/errors.h"
#include "formula/values/value_record.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kGuardFormulaKind = 52;  // the outermost call of the formula is GUARD

// Whether the cell's formula, read with inheritance, is a GUARD call.
bool IsCellFormulaGuarded(SheetCursor* cursor, BYTE section, WORD row, BYTE cell);
// Stores the value as a one-token formula of the cell.
ErrorCode SetCellConstant(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, const ValueRecord& value,
                          UndoLog* undoLog);
ErrorCode SetCellInteger16(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, WORD value, UndoLog* undoLog);
ErrorCode SetCellBoolean(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, bool value, UndoLog* undoLog);
// Adds the single row of section 1 when neither the sheet nor anything it
// inherits from has it, so that a write to it is not lost. The cursor stays
// on its sheet.
ErrorCode EnsureSingleRow(SheetCursor* cursor, WORD row, WORD rowType, UndoLog* undoLog);
