// The recalculation loop: takes the queued cells one by one, evaluates each
// cell's formula (found with inheritance), stores the value and, when it
// changed, queues the cells that depend on it. Runs at once after each write
// unless recalculation is off; switching it on runs what was queued.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;

constexpr ErrorCode kErrRecalcIgnored = 2415;

// The first error of the run; 0 at once while recalculation is off or running.
// at: a cursor of the caller's that the run uses instead of opening one of
// its own when it stands in the store of the first queued cell, with access
// 0 and without the sheet's reference record; the run may leave it anywhere
// in that store and never releases it.
ErrorCode Recalculate(bool* anyChanged, WORD flags, SheetCursor* at = nullptr);
// Queues the cell (an event cell too) and runs the queue. The cell is
// evaluated with the standing of the evaluation that asks, as a trigger's
// caller has it; the cells it makes run are recalculation as always. With
// leaveDependents a change of its value queues nothing: the caller runs its
// dependents itself. While recalculation is off or running the cell waits in
// the queue and runs as recalculation.
ErrorCode RecalculateTriggered(BlockRef* store, const CellRef& cell, bool* anyChanged, bool leaveDependents,
                               SheetCursor* at = nullptr);
// A flag, not a count: 0 switches recalculation on and runs the queue.
ErrorCode SetRecalcOff(WORD value);
int IsRecalcOff();
bool IsRecalcRunning();

using CellRefList = std::vector<CellRef>;

ErrorCode CollectDependents(SheetCursor* cursor, const CellRef& cell, DWORD mask, CellRefList* list);
ErrorCode CollectDependentsList(BlockRef* store, const CellRef& cell, DWORD mask, CellRefList* list);
ErrorCode QueueDependents(BlockRef* store, const CellRef& cell, DWORD mask);
ErrorCode QueueDependentsOfCell(SheetCursor* cursor, CellRefList* list);
ErrorCode QueueRowForRecalc(SheetCursor* cursor, BYTE section, WORD row);
ErrorCode QueueSectionForRecalc(SheetCursor* cursor, BYTE section);
ErrorCode QueueSheetForRecalc(BlockRef* store, WORD sheet);
// 310 when the cell's formula uses the cell itself, directly or through
// the formulas of the cells it uses.
ErrorCode CheckCircularReference(BlockRef* store, const CellRef& cell);

// While a run is in progress: a cursor on the store for reading the cell
// (never released by the borrower; it may be moved at will unless
// *confined): the one that stands on the cell's row when there is one (the
// cell evaluated last), else while the run evaluates its first cell in the
// loop's section, a row cursor over that section (*confined: it seeks rows
// and cells of the section only, see OpenRowCursor) or the loop's own cursor
// for a cell of its row, else the cursor the reads of the run share. Null
// otherwise.
SheetCursor* BorrowRecalcReadCursor(BlockRef* store, const CellRef& cell, bool* confined);
// While a run is in progress and no cursor of the run stands on the cell's
// row: one that stands on the cell's section (the loop's while it evaluates a
// cell), in whose bytes the row may be read in place (FindRowInPlace), not
// to be moved. Null otherwise.
const SheetCursor* RecalcSectionCursor(BlockRef* store, const CellRef& cell);

// The formula buffer of the loop (created with the queue).
ErrorCode CreateRecalcFormulaBuffer();
void DeleteRecalcFormulaBuffer();
