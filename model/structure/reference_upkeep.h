// Reference upkeep around structural changes: when rows are inserted into or
// deleted from a section, when geometry sections are inserted or deleted
// (renumbering the following ones), when a User or Prop row changes its
// number, or when a row, section or sheet is deleted, the formulas that refer
// to moved cells and the dependents lists that name them are rewritten. A
// reference into deleted cells becomes REF() padded to its length.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;
struct UndoLog;

// Change amounts that stand for a deletion.
constexpr int kDeletedSheet = 32768;
constexpr int kDeletedSection = 32769;
constexpr int kDeletedRow = 32770;

// Modes: 0 and 1 a row move in a section, 2 and 3 a move of geometry section
// ids; 1 and 3 rewrite formulas, 0 and 2 dependents lists.
constexpr int kFixRowDependents = 0;
constexpr int kFixRowFormulas = 1;
constexpr int kFixSectionDependents = 2;
constexpr int kFixSectionFormulas = 3;

// Rows (modes 0, 1) or geometry sections (2, 3) from the cursor's position
// moved by count: run after the move, mode 1 before 0 and 3 before 2.
ErrorCode ShiftRowReferences(BlockRef* store, SheetCursor* at, int count, int mode, UndoLog* undoLog);
// Before a deletion: a whole sheet (section 255), a whole section (row
// 0xFFFF) or one row.
ErrorCode DeleteCellReferences(BlockRef* store, WORD sheet, BYTE section, WORD row, UndoLog* undoLog);
// A User or Prop row whose number changed from oldRow to newRow.
ErrorCode RetargetRowReferences(BlockRef* store, WORD sheet, BYTE section, WORD oldRow, WORD newRow,
                                UndoLog* undoLog);

// A reference list: CellRefs, each once.
struct ReferenceList {
    std::vector<CellRef> cells;
    std::unordered_set<uint64_t> keys;
    void Add(const CellRef& cell);
};
// Fixes each listed cell (a missing one is skipped); newRow 0xFFFF unless
// the change retargets a row; recalculates when a formula changed.
ErrorCode FixCollectedReferences(const ReferenceList& list, BlockRef* store, const CellRef& change, int count,
                                 WORD newRow, int mode, UndoLog* undoLog);
// Fixes the dependents list (modes 0, 2) or the formula (1, 3) of the
// cursor's cell; *formulaChanged is set when the formula changed.
ErrorCode FixCellReferences(SheetCursor* cursor, const CellRef& change, int count, WORD newRow, int mode,
                            UndoLog* undoLog, bool* formulaChanged);

// Registers the replay of the cell-parts undo entry (start-up).
void RegisterReferenceUpkeepUndo();
