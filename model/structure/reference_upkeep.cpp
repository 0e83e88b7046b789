/*
 * Rewrites cell references after rows or sections move and before cells are deleted. The shift,
 * delete and retarget calls describe the change, collect a ReferenceList from the affected cells
 * and hand it to FixCollectedReferences, which seeks each listed cell and has FixCellReferences
 * save, then rewrite, its formula or dependents list. The sources cross over: dependents lists
 * yield the cells whose formulas need work, and formulas yield the cells whose lists need work.
 * Change holds the arithmetic that both rewrites share.
 */
#include "model/structure/reference_upkeep.h"

#include <cstring>

#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/formula_refs.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/recalc_queue.h"
#include "formula/recalc/store_formula.h"
#include "core/store/object_store.h"
#include "formula/values/tokens.h"
#include "formula/values/value_context.h"
#include "sheet/cell_parts.h"
#include "model/structure/cell_parts_undo.h"
#include "model/structure/formula_ref_walks.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 28100;


bool IsGeometry(BYTE section) { return section >= kFirstGeometrySection && section <= kLastGeometrySection; }
// The deletion codes share one int with ordinary row and section counts, so a real count must stay
// out of 32768 to 32770.
bool IsDeletion(int count) { return count >= kDeletedSheet && count <= kDeletedRow; }
bool IsSectionMode(int mode) { return mode == kFixSectionDependents || mode == kFixSectionFormulas; }
bool FixesFormulas(int mode) { return mode == kFixRowFormulas || mode == kFixSectionFormulas; }

// Packs the four fields into separate bit ranges, so distinct cells get distinct keys: sheet 1,
// row 2, section 3, cell 4 gives 0x100020304.
uint64_t Key(const CellRef& c) {
    return uint64_t(c.sheet) << 32 | uint64_t(c.row) << 16 | uint64_t(c.section) << 8 | c.cell;
}

// What a change does to one (sheet, section, row) of a reference or an entry.
enum class Fate { kKept, kMoved, kGone };

struct Change {
    CellRef at;   // sheet, row and section where the change happened
    int count;    // rows or sections moved, or a deletion code
    WORD newRow;  // a retarget's new row, else 0xFFFF
    int mode;

    bool Retarget() const { return newRow != kNoRow; }
    // The fate of a single cell position; moved positions are rewritten.
    Fate Position(WORD sheet, BYTE* section, WORD* row) const {
        if (sheet != at.sheet) return Fate::kKept;
        if (count == kDeletedSheet) return Fate::kGone;
        // Only the changed section is affected, except that a section-mode change also reaches the
        // geometry sections after it, because their ids are renumbered.
        if (*section != at.section && !(IsSectionMode(mode) && IsGeometry(*section) && *section > at.section))
            return Fate::kKept;
        if (count == kDeletedSection) return Fate::kGone;
        if (count == kDeletedRow) return *row == at.row ? Fate::kGone : Fate::kKept;
        if (Retarget()) {
            if (*row != at.row) return Fate::kKept;
            *row = newRow;
            return Fate::kMoved;
        }
        if (IsSectionMode(mode)) {
            if (!IsGeometry(*section) || *section < at.section) return Fate::kKept;
            // With count -1 at section s, s itself is gone and s + 1 becomes s.
            if (count < 0 && *section < at.section - count) return Fate::kGone;
            *section = static_cast<BYTE>(*section + count);
            return Fate::kMoved;
        }
        if (at.row > *row) return Fate::kKept;
        // With two rows removed at row 3, rows 3 and 4 are below 3 + 2 and are gone, row 5 becomes
        // 3, and row 2 was already kept by the test above.
        if (count < 0 && *row < at.row - count) return Fate::kGone;
        *row = static_cast<WORD>(*row + count);
        return Fate::kMoved;
    }
    // A range of rows first to last of one section: the row range rule.
    Fate Range(WORD sheet, BYTE* section, WORD* first, WORD* last) const {
        if (sheet != at.sheet) return Fate::kKept;
        // A range outlives the loss of one row unless it consisted of that row alone; its ends are
        // not adjusted here.
        if (count == kDeletedRow) {
            if (*section != at.section) return Fate::kKept;
            return *first == at.row && *last == at.row ? Fate::kGone : Fate::kKept;
        }
        // Without a retarget, Position changes at most the section id in these cases, so passing
        // the first row alone is enough.
        if (IsDeletion(count) || IsSectionMode(mode)) return Position(sheet, section, first);
        if (*section != at.section) return Fate::kKept;
        // The ends are compared separately, so a range with one end on the renumbered row has just
        // that end rewritten.
        if (Retarget()) {
            bool moved = false;
            if (*first == at.row) *first = newRow, moved = true;
            if (*last == at.row) *last = newRow, moved = true;
            return moved ? Fate::kMoved : Fate::kKept;
        }
        const int r = at.row, d = count, f = *first, l = *last;
        int nf = f, nl = l;
        // A start among the removed rows slides to the point of removal. Rows 4 to 8 with two rows
        // removed at 3 become 3 to 6: the start 4 is below 5 and turns into 3, and the end is 8 -
        // 2.
        if (r <= f) nf = (d < 0 && f < r - d) ? r : f + d;
        if (r <= l) {
            // Here the end falls among the removed rows. With rows 3 and 4 removed, 2 to 4 shrinks
            // to 2 to 2, while 3 to 4 has no row left and is gone.
            if (d < 0 && l < r - d) {
                if (f >= r) return Fate::kGone;
                nl = r - 1;
            } else {
                // An insertion inside the range widens it: two rows inserted at 3 turn 2 to 6 into
                // 2 to 8, because the start lies before 3 and stays.
                nl = l + d;
            }
        }
        if (nf == f && nl == l) return Fate::kKept;
        *first = static_cast<WORD>(nf);
        *last = static_cast<WORD>(nl);
        return Fate::kMoved;
    }
};

// Where a cell that a dependents list names (by its position before the
// change) stands now; false when it was deleted.
bool CurrentPosition(const Change& ch, CellRef* cell) {
    // For a deletion the collecting runs while the cells still stand, so the recorded position is
    // the current one.
    if (IsDeletion(ch.count)) return true;
    return ch.Position(cell->sheet, &cell->section, &cell->row) != Fate::kGone;
}

struct Collect {
    ReferenceList* list;
    const Change* change;
    bool dependents;  // collect the dependents entries (else the cells the formula names)
    const CellRef* excludedScope;  // entries inside it are left out (a deletion's own cells)
};

// kNoSection and kNoRow in the scope act as wildcards, so one test serves sheet, section and row
// deletions.
bool InScope(const CellRef& scope, const CellRef& c) {
    return c.sheet == scope.sheet && (scope.section == kNoSection || c.section == scope.section) &&
           (scope.row == kNoRow || c.row == scope.row);
}

ErrorCode CollectPart(SheetCursor* c, const CellPartHeader* record, void* context) {
    Collect* x = static_cast<Collect*>(context);
    const BYTE* data = reinterpret_cast<const BYTE*>(record) + kPartHeaderSize;
    // The stored length counts the header too; the comparison keeps the unsigned subtraction from
    // wrapping on a short record.
    DWORD length = record->length > kPartHeaderSize ? record->length - kPartHeaderSize : 0;
    if (x->dependents && record->part == kPartDependents) {
        for (DWORD at = 0; at + sizeof(CellRef) <= length; at += sizeof(CellRef)) {
            CellRef r;
            std::memcpy(&r, data + at, sizeof r);
            // Empty entries can be slots that ShiftDependentEntries blanked; they name no cell to
            // fix.
            if (IsEmptyCellRef(r) || (x->excludedScope && InScope(*x->excludedScope, r))) continue;
            // The entry may still give the position from before the change, so it is mapped to the
            // new one first; otherwise the later seek would look in the wrong place.
            if (CurrentPosition(*x->change, &r)) x->list->Add(r);
        }
    } else if (!x->dependents && record->part == kPartFormula) {
        for (DWORD at = 0; at < length && data[at] != kTokEnd;) {
            WORD size = GetTokenSizeWithin(data + at, length - at);
            // A size of zero gives no way to step on, so the walk ends here instead of looping
            // forever.
            if (size == 0) break;
            ReferenceSpan span;
            if (ExpandReference(data + at, &span, data)) {
                CellRef cell;
                // A reference to several cells is opened into single ones, because each of them
                // can have a dependents list that names this formula's cell.
                for (ErrorCode e = FirstSpanCell(&span, &cell); e == 0; e = NextSpanCell(&span, &cell)) {
                    CellRef r = cell;
                    if (r.sheet == kSheetInWork) r.sheet = c->sheet;
                    // Named cells are taken as the formula gives them, without mapping through the
                    // change. After a shift this relies on the formulas having been rewritten
                    // already, which is why modes 1 and 3 run before 0 and 2.
                    x->list->Add(r);
                }
                FreeSpan(&span);
            }
            at += size;
        }
    }
    return 0;
}

// Moves to the row of the section (row 0: the first row there is, which in
// section 1 need not be row 0).
ErrorCode FirstRow(SheetCursor* c, WORD sheet, BYTE section, WORD row) {
    if (row != 0) return SeekSheetCell(c, sheet, section, row, kNoCell);
    ErrorCode e = SeekSheetCell(c, sheet, section, kNoRow, kNoCell);
    return e ? e : StepRow(c, kStepFirst);
}

// Which rows a collection walks.
enum class Rows { kFrom, kOnly, kGeometryFrom, kSheet };

// Collects from the rows of the sheet: those of the section from row on, that
// row only, every row of the geometry sections from the section on, or every
// row of the sheet.
ErrorCode CollectRows(SheetCursor* c, WORD sheet, BYTE section, WORD row, Rows rows, Collect* x) {
    // The section ids are gathered before any row is read, since the section walk and the row walk
    // move the same cursor.
    std::vector<BYTE> ids;
    if (rows == Rows::kSheet || rows == Rows::kGeometryFrom) {
        // A sheet that cannot be reached has nothing to collect and does not fail the operation.
        if (SeekSheet(c, sheet)) return 0;
        for (ErrorCode e = StepSection(c, kStepFirst); e == 0; e = StepSection(c, kStepNext))
            if (rows == Rows::kSheet || (IsGeometry(c->section) && c->section >= section)) ids.push_back(c->section);
    } else {
        ids.push_back(section);
    }
    for (BYTE s : ids) {
        ErrorCode e = FirstRow(c, sheet, s, rows == Rows::kFrom || rows == Rows::kOnly ? row : 0);
        // For a single row the step is replaced by kErrNoElement, the code that also ends a full
        // walk, so the check after the loop accepts both as a normal end.
        for (; e == 0; e = rows == Rows::kOnly ? kErrNoElement : StepRow(c, kStepNext))
            if (ErrorCode f = ForEachCellPart(c, kNoCell, false, CollectPart, x)) return f;
        if (e != kErrNoElement) return e;
    }
    return 0;
}

// The cells of sheet 0 whose dependents lists name the sheet.
ErrorCode CollectDocumentSheetCells(SheetCursor* c, WORD sheet, ReferenceList* list) {
    struct Find {
        WORD sheet;
        ReferenceList* list;
    } find{sheet, list};
    if (sheet == 0 || SeekSheet(c, 0)) return 0;
    std::vector<BYTE> ids;
    for (ErrorCode e = StepSection(c, kStepFirst); e == 0; e = StepSection(c, kStepNext)) ids.push_back(c->section);
    for (BYTE s : ids)
        for (ErrorCode e = FirstRow(c, 0, s, 0); e == 0; e = StepRow(c, kStepNext))
            ForEachCellPart(
                c, kNoCell, false,
                [](SheetCursor* cur, const CellPartHeader* record, void* context) -> ErrorCode {
                    Find* f = static_cast<Find*>(context);
                    if (record->part != kPartDependents) return 0;
                    const BYTE* data = reinterpret_cast<const BYTE*>(record) + kPartHeaderSize;
                    // The header size is added on the left rather than subtracted from the length,
                    // so a short record cannot wrap the unsigned value.
                    for (DWORD at = 0; at + sizeof(CellRef) + kPartHeaderSize <= record->length; at += sizeof(CellRef)) {
                        CellRef r;
                        std::memcpy(&r, data + at, sizeof r);
                        if (r.sheet == f->sheet) {
                            f->list->Add(CellRef{0, cur->row, cur->section, record->cell});
                            // One match is enough: the cell is listed as a whole, and its complete
                            // list is gone through when it is fixed.
                            break;
                        }
                    }
                    return 0;
                },
                &find);
    return 0;
}

// The dependents list of the cell, rewritten in place.
bool ShiftDependentEntries(BYTE* data, DWORD length, const Change& ch) {
    bool changed = false;
    for (DWORD at = 0; at + sizeof(CellRef) <= length; at += sizeof(CellRef)) {
        CellRef r;
        std::memcpy(&r, data + at, sizeof r);
        if (IsEmptyCellRef(r)) continue;
        Fate f = ch.Position(r.sheet, &r.section, &r.row);
        if (f == Fate::kKept) continue;
        // A gone entry is blanked in its slot rather than taken out, so the part keeps its length
        // and no later entry moves.
        if (f == Fate::kGone) r = kEmptyCellRef;
        std::memcpy(data + at, &r, sizeof r);
        changed = true;
    }
    return changed;
}

// The formula of the cell on formulaSheet, rewritten in place; *invalid when
// a reference became REF().
bool ShiftFormulaReferences(BYTE* f, DWORD length, WORD formulaSheet, const Change& ch, bool* invalid) {
    bool changed = false;
    // Tokens without a sheet id refer to the formula's own sheet, so they can be affected only
    // when the change happened there.
    const bool own = formulaSheet == ch.at.sheet;
    for (DWORD at = 0; at < length && f[at] != kTokEnd;) {
        BYTE* t = f + at;
        WORD size = GetTokenSizeWithin(t, length - at);
        if (size == 0) break;
        Fate fate = Fate::kKept;
        BYTE section;
        WORD row, last;
        switch (t[0]) {
            case kTokSheetCell:
            case kTokCell: {
                bool other = t[0] == kTokSheetCell;
                if (!other && !own) break;
                // The sheet form has a two-byte sheet id after the token byte, so its row starts
                // at offset 3 instead of 1. The section byte follows the row in both forms.
                BYTE* p = other ? t + 3 : t + 1;
                row = TokenWord(p);
                section = p[2];
                fate = ch.Position(other ? TokenWord(t + 1) : formulaSheet, &section, &row);
                if (fate == Fate::kMoved) {
                    PutTokenWord(p, row);
                    p[2] = section;
                }
                break;
            }
            case kTokSheetBlock:
            case kTokBlock: {
                bool other = t[0] == kTokSheetBlock;
                if (!other && !own) break;
                BYTE* p = other ? t + 3 : t + 1;
                row = TokenWord(p);
                section = p[2];
                last = TokenWord(p + 4);
                fate = ch.Range(other ? TokenWord(t + 1) : formulaSheet, &section, &row, &last);
                if (fate == Fate::kMoved) {
                    PutTokenWord(p, row);
                    p[2] = section;
                    PutTokenWord(p + 4, last);
                }
                break;
            }
            case kTokSheetName:
                // This token is checked for its sheet alone, so row and section changes leave it
                // as it is.
                if (ch.count == kDeletedSheet && TokenWord(t + 3) == ch.at.sheet) fate = Fate::kGone;
                break;
            default: break;
        }
        if (fate == Fate::kGone) {
            // The replacement fills exactly the old token's length, so the walk can go on by the
            // same size and the tokens behind it stay in place.
            ReplaceWithPaddedRef(t, size);
            *invalid = true;
        }
        if (fate != Fate::kKept) changed = true;
        at += size;
    }
    return changed;
}

ErrorCode FixList(const ReferenceList& list, BlockRef* store, const Change& ch, UndoLog* undoLog) {
    return FixCollectedReferences(list, store, ch.at, ch.count, ch.newRow, ch.mode, undoLog);
}

WORD ReplayHandler(UndoLog* log, ObjectCursorPair* pair, void*) {
    return ReplayCellParts(log, pair ? static_cast<SheetCursor*>(pair->cursor) : nullptr);
}

}  // namespace

// Listing a cell once is needed for a right result: a cell fixed twice would be shifted twice, as
// when two rows inserted at 3 take a reference from row 5 to 7 and then to 9. The vector keeps the
// order in which cells were found.
void ReferenceList::Add(const CellRef& cell) {
    if (keys.insert(Key(cell)).second) cells.push_back(cell);
}

ErrorCode FixCellReferences(SheetCursor* cursor, const CellRef& change, int count, WORD newRow, int mode,
                            UndoLog* undoLog, bool* formulaChanged) {
    if (!cursor || cursor->cell == kNoCell) return ReportError(kErrNoCursorTarget, nullptr, kLine + __LINE__);
    if (!CursorPartsCurrent(cursor)) LocateCellParts(cursor);
    const Change ch{change, count, newRow, mode};
    const BYTE part = FixesFormulas(mode) ? kPartFormula : kPartDependents;
    DWORD length = 0;
    // A cell without the part has nothing to rewrite and gets no undo entry.
    if (!CursorCellPart(cursor, part, &length)) return 0;
    // kSavedRecalc is added only for a formula under one of the three deletion codes; a negative
    // row count does not bring it in.
    const WORD flags = kSavedAsBytes | (part == kPartFormula && IsDeletion(count) ? kSavedRecalc : 0);
    // Saving comes before any byte changes, so the entry holds the old contents, and a failure to
    // save leaves the references untouched.
    if (ErrorCode e = SaveCellPartForUndo(cursor, part, flags, undoLog)) return e;
    // The parts are checked again after saving, and the data pointer is taken only then, so that
    // it does not point to where the part stood before.
    if (!CursorPartsCurrent(cursor)) LocateCellParts(cursor);
    BYTE* data = GetCellPart(cursor, part, false);
    if (!data) return 0;
    if (part == kPartDependents) {
        ShiftDependentEntries(data, length, ch);
        return 0;
    }
    bool invalid = false;
    if (ShiftFormulaReferences(data, length, cursor->sheet, ch, &invalid)) {
        // The flag is only ever set here, not cleared, so a caller can carry one flag across many
        // cells.
        if (formulaChanged) *formulaChanged = true;
        // Just the formulas that gained a REF() are queued; a reference that merely moved still
        // names the same cell.
        if (invalid)
            if (ErrorCode e = QueueCellForRecalc(cursor->store, CursorCellRef(cursor), false)) return e;
    }
    return 0;
}

ErrorCode FixCollectedReferences(const ReferenceList& list, BlockRef* store, const CellRef& change, int count,
                                 WORD newRow, int mode, UndoLog* undoLog) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    bool changed = false;
    for (const CellRef& cell : list.cells) {
        ErrorCode s = SeekSheetCell(&c, cell.sheet, cell.section, cell.row, cell.cell);
        if (s == kErrNoElement) continue;
        if ((e = s ? s : FixCellReferences(&c, change, count, newRow, mode, undoLog, &changed)) != 0) break;
    }
    // Recalculation waits until the whole list is fixed, so it does not run on half-rewritten
    // references, and it is left out after a failure.
    if (!e && changed) {
        bool any = false;
        e = Recalculate(&any, 0, nullptr);
    }
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode ShiftRowReferences(BlockRef* store, SheetCursor* at, int count, int mode, UndoLog* undoLog) {
    if (!store || !at || count == 0 || mode < 0 || mode > 3)
        return ReportError(kErrNoCursorTarget, nullptr, kLine + __LINE__);
    const BYTE section = at->section;
    // These sections take no part in shifting by position; a User or Prop row that changes its
    // number goes through RetargetRowReferences instead.
    if (section == kSectionSingleRows || section == kSectionUser || section == kSectionProp) return 0;
    if (IsSectionMode(mode) && !IsGeometry(section)) return 0;
    const Change ch{CellRef{at->sheet, at->row, section, kNoCell}, count, kNoRow, mode};
    ValueContext context;
    // The context pushed here is popped at the end on success and failure alike, so nothing in
    // between may return early.
    PushValueContext(&context, nullptr, store, at->sheet, undoLog);
    ReferenceList list;
    Collect x{&list, &ch, FixesFormulas(mode), nullptr};
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e;
    // After an insertion the moved rows begin count further on: two rows inserted at 3 put the old
    // row 3 at 5, where the walk starts. After a removal the first moved row already stands at the
    // cursor's position, so nothing is skipped.
    const int skip = count > 0 ? count : 0;
    if (IsSectionMode(mode))
        e = CollectRows(&c, at->sheet, static_cast<BYTE>(section + skip), 0, Rows::kGeometryFrom, &x);
    else
        e = CollectRows(&c, at->sheet, section, static_cast<WORD>(at->row + skip), Rows::kFrom, &x);
    ReleaseSheetCursor(&c);
    if (!e) e = FixList(list, store, ch, undoLog);
    PopValueContext();
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode DeleteCellReferences(BlockRef* store, WORD sheet, BYTE section, WORD row, UndoLog* undoLog) {
    if (!store || sheet == kNoSheetId) return ReportError(kErrNoCursorTarget, nullptr, kLine + __LINE__);
    // The section is tested first, so with kNoSection the row argument has no effect, and the
    // scope carries a row only when a single row goes.
    const int code = section == kNoSection ? kDeletedSheet : (row == kNoRow ? kDeletedSection : kDeletedRow);
    const CellRef scope{sheet, code == kDeletedRow ? row : kNoRow, section, kNoCell};
    ValueContext context;
    PushValueContext(&context, nullptr, store, sheet, undoLog);
    ReferenceList formulas, dependents;
    Change formulaChange{scope, code, kNoRow, kFixRowFormulas};
    Change dependentChange{scope, code, kNoRow, kFixRowDependents};
    // Cells inside the scope are left out because their formulas disappear with them.
    Collect a{&formulas, &formulaChange, true, &scope};
    Collect b{&dependents, &dependentChange, false, nullptr};
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    const Rows rows = code == kDeletedSheet ? Rows::kSheet : (code == kDeletedSection ? Rows::kFrom : Rows::kOnly);
    const WORD first = code == kDeletedRow ? row : 0;
    ErrorCode e = CollectRows(&c, sheet, section, first, rows, &a);
    if (!e) e = CollectRows(&c, sheet, section, first, rows, &b);
    // Sheet 0 is searched by its lists as well, so an entry naming the sheet is cleared even if no
    // formula walked above leads to it.
    if (!e && code == kDeletedSheet) e = CollectDocumentSheetCells(&c, sheet, &dependents);
    ReleaseSheetCursor(&c);
    // Lists are fixed first, so the recalculation that can end the formula pass finds the entries
    // of the doomed cells already blanked.
    if (!e) e = FixList(dependents, store, dependentChange, undoLog);
    if (!e) e = FixList(formulas, store, formulaChange, undoLog);
    PopValueContext();
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode RetargetRowReferences(BlockRef* store, WORD sheet, BYTE section, WORD oldRow, WORD newRow,
                                UndoLog* undoLog) {
    if (!store || sheet == kNoSheetId) return ReportError(kErrNoCursorTarget, nullptr, kLine + __LINE__);
    if (oldRow == newRow) return 0;
    const CellRef at{sheet, oldRow, section, kNoCell};
    ValueContext context;
    PushValueContext(&context, nullptr, store, sheet, undoLog);
    ReferenceList formulas, dependents;
    // The change holds the old number, and only an exact match moves: with row 4 renumbered to 9,
    // a reference to 4 becomes 9 and one to 5 is kept. The count of 0 is not used on this path.
    Change formulaChange{at, 0, newRow, kFixRowFormulas};
    Change dependentChange{at, 0, newRow, kFixRowDependents};
    Collect a{&formulas, &formulaChange, true, nullptr};
    Collect b{&dependents, &dependentChange, false, nullptr};
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // The row stands at its new number; dependents naming it by the old one
    // are found there.
    ErrorCode e = CollectRows(&c, sheet, section, newRow, Rows::kOnly, &a);
    if (!e) e = CollectRows(&c, sheet, section, newRow, Rows::kOnly, &b);
    ReleaseSheetCursor(&c);
    if (!e) e = FixList(formulas, store, formulaChange, undoLog);
    if (!e) e = FixList(dependents, store, dependentChange, undoLog);
    PopValueContext();
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// This must have run before such an entry is replayed: RollBackToMark passes over a kind without a
// handler and still drops the entry, leaving the change in place.
void RegisterReferenceUpkeepUndo() { SetUndoEntryHandler(kUndoCellParts, ReplayHandler); }
