// Small cell writes that layers and protection share: a constant written
// into a cell, and making sure a single row of section 1 exists before it is
// written.
#pragma once

#include <initializer_list>

#include "core/base/errors.h"
#include "formula/values/value_record.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

// Stores the value as a one-token formula of the cell.
ErrorCode SetCellConstant(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, const ValueRecord& value,
                          UndoLog* undoLog);
constexpr ErrorCode kErrNoFormulaString = 3304;  // a program string that cannot be loaded

// Compiles a formula made from a program string for the cursor's sheet and
// stores it. Each "%s", "%u" or "%d" of the string is replaced in turn by
// the next text: a string an edition library supplies is never a format.
// 3304 when it cannot be loaded or has fewer places than texts.
ErrorCode SetCellFormulaFromString(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, UINT stringId,
                                   std::initializer_list<const char*> texts, UndoLog* undoLog);
ErrorCode SetCellBoolean(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, bool value, UndoLog* undoLog);
// Adds the single row of section 1 when neither the sheet nor anything it
// inherits from has it, so that a write to it is not lost. The cursor stays
// on its sheet.
ErrorCode EnsureSingleRow(SheetCursor* cursor, WORD row, WORD rowType, UndoLog* undoLog);
