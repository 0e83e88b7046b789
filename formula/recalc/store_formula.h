// Storing formulas in cells: every write of a formula ends in
// StoreCellFormula, which keeps the undo log, the dependents lists and the
// recalculation queue in step with the new formula. Also the write-once
// Copyright cell, the writers of constants and strings, and the start-up of
// the engine's recalculation (queue, cell reading, the undo handler).
#pragma once

#include <cstdint>
#include <cstring>

#include "core/base/errors.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;
struct UndoLog;

constexpr ErrorCode kErrNoActiveCell = 311;
constexpr ErrorCode kErrReadOnlyCell = 328;
constexpr ErrorCode kErrDefaultsTooFew = 2417;
constexpr ErrorCode kErrDefaultsTooMany = 2418;
constexpr WORD kUndoFormulaChange = 324;
constexpr WORD kDebugLevelInternal = 256;
constexpr BYTE kCopyrightSection = 1;
constexpr WORD kCopyrightRow = 16;
constexpr BYTE kCopyrightCell = 1;

// The engine's debug level: 0 normally, 256 while the program rewrites the
// Copyright cell.
WORD GetFormulaDebugLevel();
void SetFormulaDebugLevel(WORD level);

// The cursor's current cell's part (1 value, 2 formula, 3 dependents): past
// its header unless keepHeader; null when the cell has none.
BYTE* GetCellPart(SheetCursor* cursor, BYTE part, bool keepHeader);

ErrorCode StoreCellFormula(SheetCursor* cursor, const BYTE* formula, UndoLog* undoLog);
ErrorCode StoreCellFormulaInternal(SheetCursor* cursor, const BYTE* formula, UndoLog* undoLog);
ErrorCode StoreCellFormulaLocal(SheetCursor* cursor, const BYTE* formula, UndoLog* undoLog);
ErrorCode SetCellFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, const BYTE* formula,
                         UndoLog* undoLog);
ErrorCode SetCellValue(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, BYTE unit, double value,
                       UndoLog* undoLog);
// For unit 98 (a small integer) the value carries the integer in its first
// four bytes, as the records that hand such cells on keep it.
inline double IntegerCellValue(int32_t n) {
    double d = 0;
    std::memcpy(&d, &n, sizeof n);
    return d;
}
inline int32_t CellValueInteger(double d) {
    int32_t n;
    std::memcpy(&n, &d, sizeof n);
    return n;
}
ErrorCode SetCellString(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, const char* text, UndoLog* undoLog);
ErrorCode ClearCellFormulas(SheetCursor* cursor, BYTE firstCell, BYTE lastCell, UndoLog* undoLog);
ErrorCode ClearRowFormulas(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog);
// Copies the from-cell's formula (none gives the end token alone) to the
// to-cell; the callback may rewrite it first.
using FormulaRewrite = ErrorCode (*)(BYTE* formula, DWORD size, void* context);
ErrorCode CopyCellFormula(SheetCursor* from, SheetCursor* to, FormulaRewrite rewrite, void* context,
                          UndoLog* undoLog);
int CompareCellFormulas(SheetCursor* a, SheetCursor* b);
// Compiles a run of zero-terminated default formula texts (ended by the
// byte 4; a text of the single byte 3 leaves its cell) into the row's cells.
ErrorCode LoadRowDefaultsFrom(SheetCursor* cursor, BYTE section, WORD row, const BYTE* list, DWORD size,
                              WORD skipCount, UndoLog* undoLog);

// The undo and redo of a formula change (undo entry 324).
WORD RestoreCellFormula(UndoLog* log, void* cursor);

// Creates the queue and registers the cell reading of the interpreter and
// the slot strings, and the undo handler; the end deletes the queue.
ErrorCode StartRecalculation();
void StopRecalculation();
