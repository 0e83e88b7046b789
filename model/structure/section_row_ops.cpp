/*
 * Brings rows and sections that a sheet inherits into the sheet itself, reverts them, and carries
 * out the structural edits that need this done first. The row class and the operation number pick
 * a routine in RunRowEntry or RunSectionEntry, and Dispatch runs it behind an undo mark and puts
 * the cursor back. Adding, deleting, retyping and renaming call MakeSectionLocal where the class
 * or section asks for it, then go on to the plain edit. Several of those edits take their place
 * from the cursor, so the seeks before them matter.
 */
#include "model/structure/section_row_ops.h"

#include "formula/eval/cell_inheritance.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/recalc/recalc_loop.h"
#include "model/masters/detach_master.h"
#include "model/structure/localize_rows.h"
#include "model/structure/model_undo.h"
#include "model/services/shape_edit_services.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 30800;
constexpr DWORD kNotSelf = 0x0F000000;
constexpr ErrorCode kErrRemovalRefused = 14;  // the geometry removal's cancel

// Class n is bit n - 1, so class 3 tests the value 4. Class 0 belongs to no mask, and testing it
// first keeps the shift count from going negative.
bool IsClassIn(WORD rowClass, DWORD mask) { return rowClass && (mask & (DWORD(1) << (rowClass - 1))); }

bool Inherited(SheetCursor* c, BYTE section, WORD row) { return (GetCellInheritSource(c, section, row) & kNotSelf) != 0; }

// The row table: how a row of the class is made local for the operation.
ErrorCode RunRowEntry(WORD rowClass, WORD op, SheetCursor* c, BYTE section, WORD row, BYTE cell, UndoLog* log) {
    // Operation 1 succeeds without work for classes 0 and 10 and is refused for the others.
    if (op == 1) return rowClass == 0 || rowClass == 10 ? 0 : kErrNotSupportedForRow;
    // Operation 3 goes the other way and reverts cells; class 5 has a routine of its own for that.
    if (op == 3) {
        switch (rowClass) {
        case 0: case 10: return 0;
        case 5: return RevertSingleRowCells(c, section, row, cell, log);
        case 6: case 8: case 11: return kErrNotSupportedForRow;
        default: return SectionOpRevertCell(c, section, row, cell, log);
        }
    }
    switch (rowClass) {
    case 1: case 2: case 4: case 5: return SectionOpMakeLocal(c, section, row, cell, log);
    // Operation 0 takes in the whole section, while the other copying case is confined to the
    // given text row.
    case 3: return op == 0 ? LocalizeWholeSection(c, section, row, log) : LocalizeTextRow(c, section, row, cell, log);
    // Operation 0 succeeds here without touching the geometry, whereas the section table refuses
    // it for the same class.
    case 6: return op == 0 ? 0 : LocalizeGeometryOfRow(c, section, row, log);
    case 7: case 9:
        return op == 0 ? LocalizeWholeSection(c, section, row, log)
                       : LocalizeSectionAndFormulas(c, section, row, false, log);
    case 8: case 11: return kErrNotSupportedForRow;
    case 12: return CopyRowIfAbsent(c, section, row, log);
    default: return 0;  // 0 and 10
    }
}

// The section table.
ErrorCode RunSectionEntry(WORD rowClass, WORD op, SheetCursor* c, BYTE section, WORD row, UndoLog* log) {
    // Nothing is reverted through this table, so operation 3 fails for every class. Operation 1
    // passes for class 10 alone, not for class 0 as in the row table.
    if (op == 1 || op == 3) return rowClass == 10 && op == 1 ? 0 : kErrNotSupportedForRow;
    switch (rowClass) {
    case 1: case 2: case 4: case 5: return op == 0 ? CopyRowIfAbsent(c, section, row, log) : kErrNotSupportedForRow;
    case 3: return op == 0 ? LocalizeWholeSection(c, section, row, log) : kErrNotSupportedForRow;
    case 6: return op == 0 ? kErrNotSupportedForRow : LocalizeGeometryOfRow(c, section, row, log);
    case 7: case 9: return LocalizeSectionAndFormulas(c, section, row, op == 2, log);
    case 10: return op == 0 ? 0 : kErrNotSupportedForRow;
    case 12: return op == 0 ? LocalizeListSection(c, section, log) : LocalizeListSectionFully(c, section, log);
    default: return kErrNotSupportedForRow;  // 0, 8 and 11
    }
}

// Runs a table entry with the undo mark taken first and the cursor put back
// after it; a failure rolls the log (a temporary one without the caller's)
// back to the mark.
template <typename Run>
ErrorCode Dispatch(SheetCursor* c, UndoLog* undoLog, Run run, SHORT line) {
    // Without a log from the caller the steps are still recorded, in one that lives for this call,
    // so a failure can be taken back either way.
    UndoLog temporary;
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    CellAddress saved;
    GetCursorAddress(c, &saved);
    ErrorCode e = run(log);
    ErrorCode back = SeekCellAddress(c, &saved);
    // The routine may move the cursor or remove the place it stood on, so a saved position that no
    // longer exists does not turn a success into a failure.
    if (!e && back && back != kErrNoElement) e = back;
    if (e) {
        // Replaying moves the cursor, hence the second seek. kErrNoElement is rolled back like the
        // other errors but returned without a report, so a caller can treat it as an answer.
        RollBackToMark(log, mark, c);
        SeekCellAddress(c, &saved);
        if (e != kErrNoElement) return ReportError(e, nullptr, line);
    }
    return e;
}

}  // namespace

// The text block row is class 4 in mode 0 only. MakeRowLocal and MakeSectionLocal pass the
// operation as the mode, so the class of this row can depend on the operation.
WORD GetRowClass(BYTE section, WORD row, WORD mode) {
    if (section == kSectionSingleRows && row == kTextBlockRow && mode == 0) return 4;
    return InheritRowClass(section, row);
}

namespace {
// A type that is not listed gets class 0, which IsClassIn finds in no mask.
WORD ClassOfSingleRowType(WORD rowType) {
    switch (rowType) {
    case 133: return 1;
    case 134: return 2;
    case 135: case 136: case 148: case 149: case 150: case 151: return 3;
    case 130: case 132: case 146: case 152: case 156: case 160: case 167: return 4;
    case 154: case 155: case 157: case 158: case 159: return 5;
    default: return 0;
    }
}
}  // namespace

// Outside the single-row section the row type plays no part; the class is the one of the section's
// row 0.
WORD GetRowClassOfRowType(BYTE section, WORD rowType) {
    if (section == kSectionSingleRows) return ClassOfSingleRowType(rowType);
    return InheritRowClass(section, 0);
}

// The row type counts only for the single-row block type; for the others the block type decides
// alone.
WORD GetRowClassOfSectionBlock(WORD sectionBlockType, WORD rowType) {
    switch (sectionBlockType) {
    case kSingleRowsSectionType: return ClassOfSingleRowType(rowType);
    case 105: case 106: case 107: return 3;
    case kGeometrySectionType: return 6;
    case 102: return 7;
    case 14: return 8;
    case 100: case 110: case 111: case 112: case 113: return 9;
    case 101: return 10;
    case 12: case 13: return 11;
    case kUserSectionType: case kPropSectionType: return 12;
    default: return 0;
    }
}

DWORD GetRowClassFlags(WORD rowClass) { return RowClassFlagWord(rowClass); }

ErrorCode MakeRowLocal(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, WORD operation, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId || operation >= kOperationCount)
        return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // kNoSection asks for the cursor's own place, and the row and cell passed along with it are
    // then replaced too.
    if (section == kNoSection) {
        section = cursor->section;
        row = cursor->row;
        cell = cursor->cell;
    }
    // A row that is not inherited counts as done for every operation, before a class is looked up
    // or an undo mark taken.
    if (!Inherited(cursor, section, row)) return 0;
    const WORD rowClass = GetRowClass(section, row, operation);
    ErrorCode e = Dispatch(cursor, undoLog, [&](UndoLog* log) {
        return RunRowEntry(rowClass, operation, cursor, section, row, cell, log);
    }, kLine + __LINE__);
    // For the other operations the cursor stays where Dispatch put it back; a write goes on to the
    // row itself.
    if (e || operation != kLocalizeForWrite) return e;
    // A direct write needs the row in the sheet: 1 when it still lacks it.
    e = SeekSheetCell(cursor, cursor->sheet, section, row, cell);
    return e && e != kErrNoElement ? ReportError(e, nullptr, kLine + __LINE__) : e;
}

ErrorCode MakeSectionLocal(SheetCursor* cursor, BYTE section, WORD row, WORD operation, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId || operation >= kOperationCount)
        return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    if (section == kNoSection) {
        section = cursor->section;
        row = cursor->row;
    }
    // Unlike MakeRowLocal, this does not ask whether the row is inherited, so a caller to whom
    // that matters tests it beforehand.
    const WORD rowClass = GetRowClass(section, row, operation);
    return Dispatch(cursor, undoLog, [&](UndoLog* log) {
        return RunSectionEntry(rowClass, operation, cursor, section, row, log);
    }, kLine + __LINE__);
}

ErrorCode RunSheetOperation(SheetCursor* cursor, WORD operation, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    return Dispatch(cursor, undoLog, [&](UndoLog* log) -> ErrorCode {
        // A whole sheet knows one operation, detaching from its master; the other numbers are
        // refused.
        return operation == kLocalizeForFormula ? DetachFromMaster(cursor, log) : kErrNotSupportedForRow;
    }, kLine + __LINE__);
}

ErrorCode LocalizeTextGroupAt(SheetCursor* cursor, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    return Dispatch(cursor, undoLog, [&](UndoLog* log) { return LocalizeTextGroup(cursor, false, log); },
                    kLine + __LINE__);
}

ErrorCode CreateSectionOfBlockType(SheetCursor* cursor, WORD sectionBlockType, WORD index, UndoLog* undoLog) {
    if (sectionBlockType == 0xFFFF) return ReportError(kErrBadSectionType, nullptr, kLine + __LINE__);
    // Geometry is made local before the new section goes in, so the insertion works on the sheet's
    // own geometry. No mark is taken here: a caller that wants both steps undone together needs a
    // mark from before the call.
    if (sectionBlockType == kGeometrySectionType) {
        ErrorCode e = MakeSectionLocal(cursor, kFirstGeometrySection, 0, kLocalizeForFormula, undoLog);
        if (e) return e;
    }
    return InsertSection(cursor, sectionBlockType, index, undoLog);
}

ErrorCode DeleteSectionsChecked(SheetCursor* cursor, BYTE section, WORD count, UndoLog* undoLog) {
    // The same order holds for removal: inherited geometry has to be in the sheet before sections
    // can be taken out of it.
    if (IsGeometrySection(section)) {
        ErrorCode e = MakeSectionLocal(cursor, section, 0, kLocalizeForFormula, undoLog);
        if (e) return e;
    }
    return DeleteSections(cursor, section, count, undoLog);
}

ErrorCode AddSectionRows(SheetCursor* cursor, BYTE section, WORD rowType, WORD rowIndex, const char* rowName,
                         UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // The class comes from the type of the row to be added, as the row does not exist yet.
    const bool localized = IsClassIn(GetRowClassOfRowType(section, rowType), kClassesLocalizedOnAdd);
    if (localized) {
        ErrorCode e = MakeSectionLocal(cursor, section, 0, kLocalizeForFormula, undoLog);
        if (e) return e;
    }
    ErrorCode e = InsertRows(cursor, section, rowType, rowIndex, 0xFFFF, rowName, undoLog);
    if (e || !localized) return e;
    // The copied section's new row is evaluated once recalculation is back on.
    const bool wasOn = !IsRecalcOff();
    // Recalculation is held off while the row is queued. It is switched back only if it was on at
    // entry, so a caller that had turned it off keeps it off.
    if (wasOn) SetRecalcOff(1);
    // This relies on InsertRows leaving the cursor on the row it added.
    e = QueueRowForRecalc(cursor, cursor->section, cursor->row);
    if (wasOn) {
        ErrorCode on = SetRecalcOff(0);
        // Recalculation is turned on again even if queueing failed, and the earlier error is the
        // one returned.
        if (!e) e = on;
    }
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode SetListRowName(SheetCursor* cursor, BYTE section, WORD row, const char* name, WORD* nameId,
                         UndoLog* undoLog) {
    // The id is reset before the first check, so the early returns and the failures all leave
    // 0xFFFF in it.
    if (nameId) *nameId = 0xFFFF;
    if (!IsNamedRowSection(section)) return 0;
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    UndoLog temporary;
    // The same log goes to both the localizing and the renaming, so one mark covers them and a
    // failed rename also takes the copied section back.
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    ErrorCode e = 0;
    // An inherited row in a section the sheet already holds is left to RenameUserRow; only a
    // section that is missing is copied.
    if (Inherited(cursor, section, row) && !IsSectionLocal(cursor, section))
        e = MakeSectionLocal(cursor, section, row, kLocalizeForFormula, log);
    WORD renamed = 0xFFFF;
    if (!e) e = RenameUserRow(cursor, section, row, name, &renamed, log);
    if (e) {
        RollBackToMark(log, mark, cursor);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    if (nameId) *nameId = renamed;
    return 0;
}

namespace {
// DeleteRowsChecked and ChangeRowType make an inherited row of classes 3, 5,
// 6, 7 and 9 local with its section first.
ErrorCode LocalizeForChange(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog) {
    if (!IsClassIn(GetRowClass(section, row, kLocalizeForFormula), kClassesLocalizedOnChange)) return 0;
    // MakeSectionLocal would run for a row the sheet already holds, so that case is settled here.
    if (!Inherited(cursor, section, row)) return 0;
    return MakeSectionLocal(cursor, section, row, kLocalizeForFormula, undoLog);
}
}  // namespace

namespace {
// A vertex row of a Geometry section goes through the geometry code's
// removal first, which may name another row to delete or refuse (14, the
// user's cancel: *refused set). A refusal or a failure leaves nothing of
// what the removal changed.
ErrorCode PrepareVertexRemoval(SheetCursor* cursor, BYTE section, WORD* row, bool* refused, UndoLog* undoLog) {
    *refused = false;
    const ShapeEditServices* s = ShapeEdit();
    // Other sections, and a program without this service, go straight on to the plain deletion
    // with the row unchanged.
    if (!IsGeometrySection(section) || !s || !s->RemoveGeometryVertex) return 0;
    const WORD sheet = cursor->sheet;
    WORD instead = 0xFFFF;
    UndoLog temporary;
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    ErrorCode e = s->RemoveGeometryVertex(cursor, section, *row, &instead, log);
    if (e) {
        RollBackToMark(log, mark, cursor);
        // A refusal is passed on through the flag with a code of 0, so the caller stops without
        // deleting and without reporting an error.
        if (e == kErrRemovalRefused) {
            *refused = true;
            e = 0;
        }
    } else if (instead != 0xFFFF) {
        *row = instead;
    }
    // The service and the rollback may both move the cursor. It is left on the sheet with no
    // section chosen, so the caller has to seek the section again.
    const ErrorCode back = SeekSheet(cursor, sheet);
    return e ? e : back;
}
}  // namespace

ErrorCode DeleteRowsChecked(SheetCursor* cursor, BYTE section, WORD row, WORD count, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    ErrorCode e = LocalizeForChange(cursor, section, row, undoLog);
    if (e) return e;
    e = SeekSheetCell(cursor, cursor->sheet, section, kNoRow, kNoCell);
    // A section the sheet does not hold has no rows to delete, which counts as success.
    if (e == kErrNoElement) return 0;
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // Only a deletion of one row goes through the vertex removal, which can replace row with
    // another; larger counts are deleted as given.
    if (count == 1) {
        bool refused;
        if ((e = PrepareVertexRemoval(cursor, section, &row, &refused, undoLog)) != 0) return e;
        if (refused) return 0;
        if ((e = SeekSheetCell(cursor, cursor->sheet, section, kNoRow, kNoCell)) != 0)
            return ReportError(e, nullptr, kLine + __LINE__);
    }
    if (IsNamedRowSection(section)) {
        // This seek only finds out whether the sheet itself holds the named row; the cursor is
        // moved back to the section afterwards.
        e = SeekSheetCell(cursor, cursor->sheet, section, row, kNoCell);
        if (e == kErrNoElement) {
            // Only the master holds the row: it is hidden by its name.
            const ShapeEditServices* s = ShapeEdit();
            e = s && s->HideInheritedListRow ? s->HideInheritedListRow(cursor, section, row, undoLog)
                                             : kErrNotSupportedForRow;
            return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
        }
        if (e) return ReportError(e, nullptr, kLine + __LINE__);
        if ((e = SeekSheetCell(cursor, cursor->sheet, section, kNoRow, kNoCell)) != 0)
            return ReportError(e, nullptr, kLine + __LINE__);
    }
    // DeleteRows is given no section, so the cursor must stand in the right one by now.
    return DeleteRows(cursor, row, count, undoLog);
}

ErrorCode ChangeRowType(SheetCursor* cursor, BYTE section, WORD row, WORD rowType, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    ErrorCode e = LocalizeForChange(cursor, section, row, undoLog);
    if (e) return e;
    // SetRowType takes its row from the cursor. A row still absent after localizing is a reported
    // error here, while DeleteRowsChecked accepts a missing section.
    if ((e = SeekSheetCell(cursor, cursor->sheet, section, row, kNoCell)) != 0) return ReportError(e, nullptr, kLine + __LINE__);
    return SetRowType(cursor, rowType, undoLog);
}
