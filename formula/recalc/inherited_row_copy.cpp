/*
 * Turns a row that a sheet merely inherits into one of its own. One cursor stays on the receiving
 * sheet while a second, the supplier, walks the rows of the sheet found to hold them. Each
 * supplied row is first looked up in the receiving sheet and inserted only if absent, so rows
 * already there keep their contents.
 */
#include "formula/recalc/inherited_row_copy.h"

#include <cstring>

#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/formula_sheet_services.h"
#include "sheet/row_string_slots.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"

namespace {

bool IsOwnSheet(const SheetCursor* cursor, const SheetCursor* supplier) {
    return supplier->store == cursor->store && supplier->sheet == cursor->sheet;
}

// Inserts the supplier's row into the cursor's sheet and copies its cell area.
ErrorCode CopyOneRow(SheetCursor* cursor, SheetCursor* supplier, BYTE section, UndoLog* undoLog) {
    char name[64] = "";
    // A name that can't be read doesn't stop the copy: the row is then inserted with an empty
    // name.
    if (IsNamedRowSection(section) &&
        GetUserNameText(DocumentOfBlock(supplier->store), supplier->row, name, sizeof name) != 0)
        name[0] = 0;
    const BlockRef* from = supplier->rowRef;
    ErrorCode e = CallInsertRows(cursor, section, supplier->rowType, from->index, from->id,
                                 IsNamedRowSection(section) ? name : nullptr, undoLog);
    if (e) return e;
    // The byte copy below relies on both rows having the same type and thus the same cell layout.
    if (!cursor->rowRef || !cursor->rowRef->address || cursor->rowType != supplier->rowType) return kErrNoCursorTarget;
    // The count stops where the row flags begin and is cut to the smaller block, so neither row is
    // overrun.
    DWORD n = GetRowFlagsOffset(supplier);
    if (n > from->size) n = from->size;
    if (n > cursor->rowRef->size) n = cursor->rowRef->size;
    if (from->address) std::memcpy(cursor->rowRef->address, from->address, n);
    // Must follow the copy, which would otherwise overwrite the marks with the supplier's slot
    // bytes.
    MarkRowStringSlotsEmpty(cursor->rowRef->address, n, cursor->rowType);
    return 0;
}

}  // namespace

ErrorCode CopyInheritedRow(SheetCursor* cursor, BYTE section, WORD row, bool wholeSection, DWORD mask,
                           UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNoCursorTarget, nullptr, kCopyInheritedRowLine);
    const WORD sheet = cursor->sheet;
    SheetCursor supplier;
    ErrorCode e = SeekInheritedCell(cursor, &supplier, section, row, kNoCell, cursor->access, mask);
    if (e == kErrNoElement) return e;
    // Where the cursor ends: the first row copied (a named row's number is
    // the sheet's own), else the row as the sheet has it.
    CellAddress first{kNoSheetId, kNoRow, kNoSection, kNoCell, kNoId};
    // With wholeSection, unnamed supplier rows 2, 3 and 4 and an own row 3, a call for row 2
    // inserts 2 and 4, leaves 3 alone and ends on 2.
    while (!e && !IsOwnSheet(cursor, &supplier)) {
        e = SeekSheetCell(cursor, sheet, section, supplier.row, kNoCell);
        if (e == kErrNoElement) e = CopyOneRow(cursor, &supplier, section, undoLog);
        if (e) break;
        if (first.sheet == kNoSheetId) GetCursorAddress(cursor, &first);
        if (!wholeSection) break;
        e = StepRow(&supplier, kStepNext);
        // Running out of supplier rows is the normal end, not a failure.
        if (e == kErrNoElement) {
            e = 0;
            break;
        }
    }
    ReleaseSheetCursor(&supplier);
    if (!e)
        e = first.sheet != kNoSheetId ? SeekCellAddress(cursor, &first)
                                      : SeekSheetCell(cursor, sheet, section, row, kNoCell);
    if (e == kErrNoElement) e = 0;
    return e ? ReportError(e, nullptr, kCopyInheritedRowLine) : 0;
}
