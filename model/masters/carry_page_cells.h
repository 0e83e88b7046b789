// Carrying referenced page cells into another store: when a master is
// dropped, the cells of its sheet 0 that its shapes use (User and Prop cells
// and the named cells of its page rows) must be offered by the destination's
// sheet 0 too: missing rows are created, formulas the destination lacks are
// copied, and the destination's cells get the new instance's cells as
// dependents so that they are recalculated when those page cells change.
#pragma once

#include <cstddef>
#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;
struct UndoLog;

#pragma pack(push, 1)
// One carried cell: where it is in the source, where in the destination
// (0xFFFF/255 until translated), and 1 once a formula was copied.
struct RefEntry {
    CellRef source;
    CellRef destination;
    BYTE state;
};
#pragma pack(pop)
static_assert(sizeof(RefEntry) == 13);
static_assert(offsetof(RefEntry, destination) == 6);

using RefList = std::vector<RefEntry>;

// Adds the cell unless it is listed.
void AddRefEntry(RefList* list, const CellRef& cell);
// Every cell of the cursor's sheet that has a name: the named cells of its
// rows and the cells of its User and Prop rows.
ErrorCode CollectSheetRefs(SheetCursor* cursor, RefList* list);
// Adds the named same-sheet cells that the listed cells' formulas use.
ErrorCode CollectNestedRefs(SheetCursor* cursor, RefList* list);
// Adds, for every listed row, its cells whose formulas hold only constants.
ErrorCode ExtendRefList(SheetCursor* cursor, RefList* list);
// The destination cell of a source cell: its reference text parsed in the
// destination store, on the destination cursor's sheet.
ErrorCode TranslateRefEntry(SheetCursor* source, SheetCursor* destination, const CellRef& cell, CellRef* out);
ErrorCode TranslateRefEntries(SheetCursor* source, SheetCursor* destination, RefList* list);
// Creates the destination rows that are missing, with the source rows' values.
ErrorCode EnsureRefRows(SheetCursor* source, SheetCursor* destination, RefList* list, UndoLog* undoLog);
// Copies the formulas the destination cells lack (all with force), their
// references to other sheets mapped through the instance root's map.
ErrorCode CopyRefCellFormulas(SheetCursor* source, SheetCursor* destination, RefList* list, bool force,
                              UndoLog* undoLog, WORD instanceRoot = 0xFFFF);
// Queues the copied cells and the dependents of the others.
ErrorCode QueueRefCellsForRecalc(SheetCursor* destination, const RefList& list);
// The whole carry from the source's sheet 0 to the destination's for the
// instance whose root is given; both cursors' positions are kept.
ErrorCode CarryFormulas(SheetCursor* source, SheetCursor* destination, WORD instanceRoot, UndoLog* undoLog);
// Registers the dependents of the source's sheet-0 cells (section 1, User
// and Prop rows) again in the destination's cells, their sheets translated
// through the instance map of the root (or, without one, the source sheet
// replaced by the destination's).
ErrorCode RemapRowRefs(SheetCursor* source, SheetCursor* destination, WORD instanceRoot);
