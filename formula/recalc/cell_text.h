// Cell contents as text, for dialogs, the Formgrid window, text fields and
// Automation: expressions typed with units evaluated into a unit, a cell's
// value or formula shown as text, and a typed formula or number stored into
// a cell (refused for a guarded cell, checked for circular references).
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "formula/eval/interpreter.h"
#include "formula/recalc/recalc_queue.h"  // kErrCircularReference
#include "formula/values/value_record.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;
struct UndoLog;

constexpr ErrorCode kErrCellGuarded = 320;  // "Cell is guarded."
constexpr ErrorCode kErrTextTooLong = 2308;
constexpr WORD kExpressionSize = 128;
constexpr WORD kFormulaTextSize = 256;
constexpr int kCellTextMax = 511;

// Value sources of the cell text readers.
constexpr int kCellValueOrSlot = 0;
constexpr int kCellValuePartOnly = 1;
constexpr int kCellSlotOnly = 2;

// ApplyUnit modes.
constexpr int kKeepUnit = 0;
constexpr int kRetagPlaceholders = 1;
constexpr int kRetagAlways = 2;

// The text compiled in the top value context's store and sheet and
// evaluated into the unit.
ErrorCode EvaluateExpression(const char* text, ValueRecord* out, BYTE unit);
ErrorCode EvaluateExpressionToNumber(const char* text, NumberRecord* out, BYTE unit);
// Evaluates as a user expression; unless the unit is blank and the result a
// number, the result is put into the unit. *changed: the tag changed.
ErrorCode EvaluateWithUnit(const BYTE* formula, ValueRecord* out, BlockRef* store, WORD sheet, BYTE unit,
                           bool* changed);
ErrorCode EvaluateWithUnitToNumber(const BYTE* formula, NumberRecord* out, BlockRef* store, WORD sheet, BYTE unit,
                                   bool* changed);
// A value without a unit becomes a quantity in the unit; a number with a
// unit keeps it (mode 0), is retagged when its unit is a length or text
// placeholder (1), or always (2). 0 or the error kind.
BYTE ApplyUnit(ValueRecord* value, BYTE unit, int mode);

// The cell's value as text (found with inheritance) into output.
ErrorCode GetCellTextBuffer(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, int source, WORD numberFormat,
                            BYTE unit, WORD textFlags, char* output, int size);
// The same as a new string of the application's pool (at most 511 characters).
ErrorCode GetCellText(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, int source, WORD numberFormat, BYTE unit,
                      WORD textFlags, BlockRef** text);
ErrorCode ReadCellValueInherited(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, int source,
                                 ValueRecord* out);
// The first payload byte of the cell's value part; 0 when it has none.
BYTE GetCellValueByte(SheetCursor* cursor, BYTE section, WORD row, BYTE cell);
// The formula's text into the string block (made when *block is null): room
// for 127 characters, then once more for 508. Empty on failure.
ErrorCode FormulaToStringBlock(const BYTE* formula, BlockRef** block, WORD numberFormat, BYTE unit, WORD textFlags,
                               BlockRef* store, WORD sheet);
// The cell's formula as text; with a unit other than blank a constant
// formula is shown as its value in that unit.
ErrorCode GetCellFormulaTextWithUnit(SheetCursor* cursor, const CellRef& cell, BYTE unit, BlockRef** block,
                                     DWORD* sources);
// The same into a buffer of `size` bytes (empty on failure; 2308 when the
// text does not fit).
ErrorCode GetCellFormulaTextBuffer(SheetCursor* cursor, const CellRef& cell, BYTE unit, char* output, int size,
                                   DWORD* sources);
// Compiles the text into the cell; a constant without a unit takes the
// unit (a point: x the first, y the second). 320 for a guarded cell unless
// allowed; with the check, 310 for a circular formula, which is not kept.
ErrorCode SetCellFormulaText(SheetCursor* cursor, const CellRef& cell, BYTE unit, BYTE secondUnit, const char* text,
                             bool allowGuarded, bool checkCircular, WORD* errorPosition, WORD* secondErrorPosition,
                             UndoLog* undoLog);
ErrorCode SetCellToNumber(SheetCursor* cursor, const CellRef& cell, BYTE unit, BYTE secondUnit, double number,
                          bool allowGuarded, UndoLog* undoLog);

inline bool IsParaOrTabsSection(const CellRef& cell) { return cell.section == 4 || cell.section == 5; }
inline bool IsTextSection(const CellRef& cell) { return cell.section >= 3 && cell.section <= 5; }
