// Formula reference bookkeeping: every cell keeps, as its part 3, the list
// of cells whose formulas use it. When a formula is replaced the cells used
// by the old and the new formula are compared, and the formula's cell is
// added to or removed from the dependents list of each cell that changed.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;
struct UndoLog;

constexpr ErrorCode kErrMissingReference = 318;
constexpr ErrorCode kErrCircularFormula = 310;
constexpr WORD kSheetInWork = 0xFFFF;

// The cells one token uses: rows first to last and cells first to last of
// one section of a sheet (0xFFFF: the sheet in work), or a short list of
// single cells.
struct ReferenceSpan {
    WORD sheet;
    WORD firstRow;
    BYTE section;
    BYTE firstCell;
    WORD lastRow;
    BYTE lastCell;
    BYTE listCount;  // single cells in list (then the bounds are unused)
    CellRef list[2];
    WORD position;
};

// 1 when the token (at `token` inside the formula starting at `formula`)
// uses cells, with its span.
int ExpandReference(const BYTE* token, ReferenceSpan* span, const BYTE* formula);
ErrorCode FirstCellOfReference(const BYTE* token, CellRef* out);
ErrorCode FirstSpanCell(ReferenceSpan* span, CellRef* out);
ErrorCode NextSpanCell(ReferenceSpan* span, CellRef* inOut);
void FreeSpan(ReferenceSpan* span);
int SpanContains(const ReferenceSpan& span, const CellRef& cell);

// Updates the dependents lists for the cursor's cell, whose formula goes
// from the old one to the new one (either may be null). The old formula is
// read before any list changes, so it may lie in the cursor's own row. 310
// for a formula that uses its own cell; 318 for a reference to a cell no
// sheet supplies.
ErrorCode UpdateFormulaDependents(SheetCursor* cursor, const BYTE* oldFormula, const BYTE* newFormula,
                                  UndoLog* undoLog);
// State 1 adds the dependent cell to the used cell's list, state 2 removes
// it; the cursor is left on the used cell.
ErrorCode ApplyDependentChange(SheetCursor* cursor, DWORD state, const CellRef& used, const CellRef& dependent,
                               UndoLog* undoLog);
