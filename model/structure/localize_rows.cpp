/*
 * Gives a sheet its own copies of the rows, sections, formulas and text it inherits, and can clear
 * cell formulas again. Most of the work has two stages: a copy brings a missing row or section
 * into the sheet, then materializing stores the inherited formula in the cells that have none of
 * their own. The text, geometry and restyling functions apply these stages to fixed sets of
 * sections. The caller's cursor moves throughout, so each stage seeks again before it relies on a
 * position. Where no source has the wanted element, most functions report success and the next
 * seek shows that nothing is there.
 */
#include "model/structure/localize_rows.h"

#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "formula/compile/standard_formulas.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/inherited_row_copy.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/tokens.h"
#include "sheet/cell_parts.h"
#include "model/structure/formula_ref_walks.h"
#include "model/structure/model_undo.h"
#include "model/shapes/shape_text.h"
#include "model/structure/sheet_structure.h"
#include "sheet/row_defaults.h"
#include "sheet/row_types.h"
#include "formula/eval/formula_sheet_services.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 31200;
constexpr DWORD kRowSources = kInheritAll;
constexpr WORD kUnresolvedKind = 54;

#pragma pack(push, 1)
// Undo payload that follows the object reference in the log entry. It keeps the section's first
// word as it was before the local flag was set.
struct ListSectionState {
    CellRef at;  // sheet, row, section, cell
    WORD word;   // the first word of the section record
};
#pragma pack(pop)

// Seeks on the cursor's own sheet.
ErrorCode SeekOwn(SheetCursor* c, BYTE section, WORD row, BYTE cell = kNoCell) {
    return SeekSheetCell(c, c->sheet, section, row, cell);
}
// A test with a side effect: when it returns true, the cursor stands on the row.
bool HasOwnRow(SheetCursor* c, BYTE section, WORD row) { return SeekOwn(c, section, row) == 0; }

// Turns "not there" into success, for steps where a missing element means there is nothing to do.
ErrorCode Absent(ErrorCode e) { return e == kErrNoElement ? 0 : e; }

// Passes kErrNoElement on without reporting it, so callers can still tell it from a real failure.
// Wrapped around Absent, it returns 0 for that case.
ErrorCode Fail(ErrorCode e, SHORT line) { return e && e != kErrNoElement ? ReportError(e, nullptr, line) : e; }

// Stops an active recalculation for a batch of stores; switching it back on
// evaluates what was queued.
struct RecalcPause {
    // True only if this object switched recalculation off. A pause inside another one finds it off
    // already and leaves it to the outer one to switch back on.
    bool paused = !IsRecalcOff();
    RecalcPause() {
        if (paused) SetRecalcOff(1);
    }
    ErrorCode Resume() {
        if (!paused) return 0;
        // Cleared before the switch, so the destructor does nothing after an explicit Resume.
        paused = false;
        return SetRecalcOff(0);
    }
    // Covers early exits. The result is lost here, which is why Materialize calls Resume itself.
    ~RecalcPause() { Resume(); }
};

struct MemberMap {
    BlockRef* map;
};
// Returns 0 even for a sheet without an entry in the map; the reference then becomes 0xFFFF and
// the formula is still stored.
ErrorCode RemapCallback(WORD old, WORD* replacement, void* context) {
    *replacement = RemapMemberSheetRef(old, static_cast<MemberMap*>(context)->map);
    return 0;
}

// One row: every cell without a formula of its own gets the inherited one.
ErrorCode MaterializeRow(SheetCursor* c, BlockRef* instanceMap, bool styleSkip, UndoLog* log) {
    // Kept in locals because the seeks and the formula lookup below work through the same cursor.
    const BYTE section = c->section;
    const WORD row = c->row;
    const WORD cells = GetRowCellCount(c->rowType);
    for (BYTE cell = 0; cell < cells; ++cell) {
        ErrorCode e = SeekOwn(c, section, row, cell);
        if (e == kErrNoElement) continue;
        if (e) return ReportError(e, nullptr, kLine + __LINE__);
        // A formula of the sheet's own is never overwritten.
        if (GetCellPart(c, kPartFormula, false)) continue;
        BYTE formula[kMaxFormulaLength];
        DWORD sources = 0;
        WORD rowType = 0;
        e = GetCellFormula(c, section, row, cell, formula, sizeof formula, &sources, &rowType);
        if (e == kErrNoElement) continue;
        // Style formulas stay inherited here, so a later change of style can still reach the cell.
        if (!e && styleSkip && (sources & kInheritStyles)) continue;
        if (!e && (sources & kInheritMaster)) {
            // Without a map the formula would keep the master's sheet ids, so the cell is left
            // inherited.
            if (!instanceMap) continue;  // nothing to map the master's sheets through
            MemberMap m{instanceMap};
            e = ForEachFormulaRef(formula, RemapCallback, &m);
        }
        // The lookup may have left the cursor elsewhere, and the store writes to the current cell.
        if (!e) e = SeekOwn(c, section, row, cell);
        if (!e) e = StoreCellFormulaInternal(c, formula, log);
        // If the cell can still be reached and REF() is stored, the error is cleared and the loop
        // goes on with the next cell. Otherwise the whole row fails.
        if (e) {
            // A formula that cannot be had or stored becomes REF().
            if (SeekOwn(c, section, row, cell) == 0) e = StoreUnresolvedFormula(c, log);
            if (e) return ReportError(e, nullptr, kLine + __LINE__);
        }
    }
    return SeekOwn(c, section, row);
}

// The rows of the cursor's section, or only its current row.
ErrorCode Materialize(SheetCursor* c, bool styleSkip, bool oneRow, UndoLog* log) {
    if (!c || c->section == kNoSection) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const BYTE section = c->section;
    const WORD only = c->row;
    SheetCursor reference;
    InitSheetCursor(&reference, c->store, c->access);
    BlockRef* map = nullptr;
    const SheetRecord* r = CursorSheetRecord(c);
    // The map is fetched only when the data comes from a master and the sheet has a reference
    // holder. For a whole section, row 0 stands for all its rows. The map belongs to the reference
    // cursor, which therefore stays open until the work is done.
    if (r && (GetCellInheritSource(c, section, oneRow ? only : 0) & kInheritMaster) && r->refHolder != 0xFFFF &&
        SeekSheetWithRefs(&reference, c->sheet) == 0 && IsBoundRef(reference.referenceRef))
        map = reference.referenceRef;
    ErrorCode e = 0;
    {
        RecalcPause pause;
        if (oneRow) {
            e = SeekOwn(c, section, only);
            if (!e) e = MaterializeRow(c, map, styleSkip, log);
        } else {
            // The row numbers are collected first, because materializing a row moves the cursor
            // that the stepping depends on.
            std::vector<WORD> rows;
            if ((e = SeekOwn(c, section, kNoRow)) == 0)
                for (e = StepRow(c, kStepFirst); !e; e = StepRow(c, kStepNext)) rows.push_back(c->row);
            // Stepping past the last row ends the loop with kErrNoElement, which is the normal end
            // and not a failure.
            e = Absent(e);
            for (size_t i = 0; !e && i < rows.size(); ++i) {
                e = SeekOwn(c, section, rows[i]);
                if (!e) e = MaterializeRow(c, map, styleSkip, log);
            }
        }
        // Resumed by hand so that an error from the queued evaluation is returned, though an
        // earlier error takes precedence.
        ErrorCode on = pause.Resume();
        if (!e) e = on;
    }
    ReleaseSheetCursor(&reference);
    return Fail(Absent(e), kLine + __LINE__);
}

WORD UndoListSectionState(UndoLog* log, ObjectCursorPair* pair, void*) {
    WORD size = 0;
    const BYTE* bytes = CurrentUndoEntryBytes(log, &size);
    SheetCursor* c = pair ? static_cast<SheetCursor*>(pair->cursor) : nullptr;
    // The entry must hold the object reference and the complete state before anything is copied
    // out of it.
    if (!bytes || !c || size < sizeof kOwnObjectRef + sizeof(ListSectionState))
        return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    ListSectionState s;
    std::memcpy(&s, bytes + sizeof kOwnObjectRef, sizeof s);
    ErrorCode e = SeekSheetCell(c, s.at.sheet, s.at.section, kNoRow, kNoCell);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    if (c->sectionRef->size < 2) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // Writes back the whole first word, which also takes back the local flag if it was clear
    // before.
    std::memcpy(c->sectionRef->address, &s.word, sizeof s.word);
    return 0;
}

// Copies the section from its source when the sheet has no row 0 of it.
ErrorCode CopySectionIfAbsent(SheetCursor* c, BYTE section, DWORD mask, UndoLog* log) {
    // Row 0 stands for the section: if the sheet has it, nothing is copied. A result of 0 can also
    // mean that no source has the section, so callers seek it before they go on.
    if (HasOwnRow(c, section, 0)) return 0;
    return Absent(CopyInheritedRow(c, section, 0, true, mask, log));
}

}  // namespace

ErrorCode InsertRowWithDefaults(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog) {
    WORD position = row, entry = 0xFFFF;
    // Position starts as the requested row and may be replaced by the lookup, which also supplies
    // the entry number that InsertRows needs.
    const WORD type = LocateRowBlock(nullptr, section, row, &position, &entry);
    if (type == kNoRowType || type == 0) return ReportError(kErrNotSupportedForRow, nullptr, kLine + __LINE__);
    ErrorCode e = InsertRows(cursor, section, type, position, entry, nullptr, undoLog);
    if (!e) e = SetRowDefaults(cursor, kNoPreviousRowType, nullptr);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// The master's sheet id is the index into the map. With a map of 0, 7, 8 and 9, sheet 2 gives 8,
// while sheet 4 is out of range and gives 0xFFFF.
WORD RemapMemberSheetRef(WORD sheet, BlockRef* instanceMap) {
    if (!IsBoundRef(instanceMap) || sheet >= GetElementCount(instanceMap)) return 0xFFFF;
    WORD id = 0xFFFF;
    if (ReadElements(instanceMap, &id, sheet, 1)) return 0xFFFF;
    return id;
}

ErrorCode StoreUnresolvedFormula(SheetCursor* cursor, UndoLog* undoLog) {
    StandardFormula f{};
    f.kind = kUnresolvedKind;
    BYTE formula[kMaxFormulaLength];
    ErrorCode e = BuildStandardFormula(formula, sizeof formula, f);
    if (!e) e = StoreCellFormulaInternal(cursor, formula, undoLog);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode MaterializeSectionFormulas(SheetCursor* cursor, bool styleSkip, UndoLog* undoLog) {
    return Materialize(cursor, styleSkip, false, undoLog);
}
ErrorCode MaterializeInheritedRow(SheetCursor* cursor, bool styleSkip, UndoLog* undoLog) {
    return Materialize(cursor, styleSkip, true, undoLog);
}

// A row of the sheet's own counts as local even if it lacks the requested cell, and is then left
// as it is. Only when the whole row is missing is it copied, or made from defaults.
ErrorCode SectionOpMakeLocal(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, UndoLog* undoLog) {
    if (SeekOwn(cursor, section, row, cell) == 0) return 0;
    if (HasOwnRow(cursor, section, row)) return 0;
    ErrorCode e = CopyInheritedRow(cursor, section, row, false, kRowSources, undoLog);
    if (e == kErrNoElement) {
        // No source has the row: it is made with its defaults.
        e = InsertRowWithDefaults(cursor, section, row, undoLog);
    }
    return Fail(e, kLine + __LINE__);
}

// Unlike SectionOpMakeLocal, this makes no default row when no source has one. It returns 0, and
// callers must seek to learn whether the row now exists.
ErrorCode CopyRowIfAbsent(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog) {
    if (HasOwnRow(cursor, section, row)) return 0;
    return Fail(Absent(CopyInheritedRow(cursor, section, row, false, kRowSources, undoLog)), kLine + __LINE__);
}

// Whether to copy depends on row 0 alone, whichever row is asked for. If the section is there
// already, the call only moves the cursor to the requested row.
ErrorCode LocalizeWholeSection(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog) {
    if (!HasOwnRow(cursor, section, 0))
        return Fail(Absent(CopyInheritedRow(cursor, section, 0, true, kRowSources, undoLog)), kLine + __LINE__);
    return Fail(Absent(SeekOwn(cursor, section, row)), kLine + __LINE__);
}

ErrorCode LocalizeSectionAndFormulas(SheetCursor* cursor, BYTE section, WORD row, bool materialize,
                                     UndoLog* undoLog) {
    ErrorCode e = 0;
    if (SeekOwn(cursor, section, kNoRow) == kErrNoElement || !HasOwnRow(cursor, section, 0))
        e = LocalizeWholeSection(cursor, section, row, undoLog);
    if (e || !materialize) return e;
    // Formulas are made the sheet's own only where the cell comes from a master; for other sources
    // the copied rows are enough.
    if (!(FindInheritedCell(cursor, section, row, 0) & kInheritMaster)) return 0;
    if ((e = SeekOwn(cursor, section, kNoRow)) != 0) return Fail(Absent(e), kLine + __LINE__);
    return MaterializeSectionFormulas(cursor, false, undoLog);
}

ErrorCode LocalizeListSection(SheetCursor* cursor, BYTE section, UndoLog* undoLog) {
    // A section that is already local is left alone, even if it has no rows.
    if (IsSectionLocal(cursor, section)) return 0;
    return Fail(CopySectionIfAbsent(cursor, section, kListSectionSources, undoLog), kLine + __LINE__);
}

ErrorCode LocalizeListSectionFully(SheetCursor* cursor, BYTE section, UndoLog* undoLog) {
    if (IsSectionLocal(cursor, section)) return 0;
    ErrorCode e = CopySectionIfAbsent(cursor, section, kListSectionSources, undoLog);
    if (!e && SeekOwn(cursor, section, kNoRow) == 0) e = MaterializeSectionFormulas(cursor, false, undoLog);
    // Marked last, so that a failure while copying or materializing leaves the section without the
    // local flag.
    if (!e) e = MarkListSectionLocal(cursor, section, undoLog);
    return Fail(e, kLine + __LINE__);
}

ErrorCode MarkListSectionLocal(SheetCursor* cursor, BYTE section, UndoLog* undoLog) {
    ErrorCode e = SeekOwn(cursor, section, kNoRow);
    // The flag lives in the section record, so a sheet without the section first gets one.
    if (e == kErrNoElement) {
        WORD position = 0, entry = 0;
        // The single-rows section has a block type of its own and goes in at position 0; for the
        // others the lookup supplies type and position.
        WORD type = section == kSectionSingleRows ? kSingleRowsSectionType : GetSectionBlockType(section, &position, &entry);
        e = InsertSection(cursor, type, position, undoLog);
        if (!e) e = SeekOwn(cursor, section, kNoRow);
    }
    if (e) return Fail(e, kLine + __LINE__);
    BYTE* record = cursor->sectionRef->address;
    if (cursor->sectionRef->size < 2) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // Already marked: returning here avoids an undo entry for a change that does not happen.
    if (record[0] & 1) return 0;
    ListSectionState s{CellRef{cursor->sheet, kNoRow, section, kNoCell}, 0};
    std::memcpy(&s.word, record, sizeof s.word);
    // Logged before the flag is set, so a failed append leaves the section unchanged. A first byte
    // of 4 is saved as 4 and becomes 5; the undo writes 4 back.
    if ((e = AppendModelUndo(undoLog, kUndoListSectionState, &s, sizeof s)) != 0) return Fail(e, kLine + __LINE__);
    // Reads the address anew instead of using the pointer taken before the append.
    cursor->sectionRef->address[0] |= 1;
    return 0;
}

ErrorCode LocalizeTextRow(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, UndoLog* undoLog) {
    if (!(GetCellInheritSource(cursor, section, row) & kListSectionSources)) return 0;
    // With several runs the text sections become local together, since one row alone would
    // separate a run from the rest. The count is already known here, hence the forced call.
    if (HasMultipleTextRuns(cursor)) return LocalizeTextGroup(cursor, true, undoLog);
    return SectionOpMakeLocal(cursor, section, row, cell, undoLog);
}

ErrorCode LocalizeGeometryOfRow(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog) {
    // Geometry that does not come from a master needs no work.
    if (!(FindInheritedCell(cursor, section, row, 0) & kInheritMaster)) return 0;
    SheetCursor master;
    ErrorCode e = SeekMasterOfSheet(cursor, &master);
    if (e) return Fail(e, kLine + __LINE__);
    e = LocalizeAllGeometry(cursor, &master, undoLog);
    ReleaseSheetCursor(&master);
    return e;
}

ErrorCode SectionOpRevertCell(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, UndoLog* undoLog) {
    // Without one of these sources there would be nothing to fall back on, so the cell keeps its
    // formula.
    if (!(GetCellInheritSource(cursor, section, row) & kListSectionSources)) return 0;
    // A cell the sheet does not hold itself is already inherited.
    if (SeekOwn(cursor, section, row, cell)) return 0;
    return Fail(ClearCellFormulas(cursor, cell, cell, undoLog), kLine + __LINE__);
}

// Has the same signature as SectionOpRevertCell but ignores the section, row and cell passed in:
// it works on row 1 of the single-rows section.
ErrorCode RevertSingleRowCells(SheetCursor* cursor, BYTE, WORD, BYTE, UndoLog* undoLog) {
    if (!(GetCellInheritSource(cursor, kSectionSingleRows, 1) & kListSectionSources)) return 0;
    if (SeekOwn(cursor, kSectionSingleRows, 1)) return 0;
    return Fail(ClearRowFormulas(cursor, kSectionSingleRows, 1, undoLog), kLine + __LINE__);
}

bool HasTextRunRows(SheetCursor* cursor, BYTE section, SheetCursor* spare) {
    // Row 1 is the second run, so its presence alone proves there are several. A sheet with only
    // row 0 has exactly one run and its source no longer counts. With neither row, the master
    // decides.
    if (HasOwnRow(cursor, section, 1)) return true;
    if (HasOwnRow(cursor, section, 0)) return false;
    // An exact comparison, not a bit test: any other source, or a combination with one, gives
    // false.
    if (GetCellInheritSource(cursor, section, 0) != kInheritMaster || !spare) return false;
    // The master is looked up only while spare is still unset, so later sections can use the
    // cursor again.
    if (spare->sheet == kNoSheetId && SeekMasterOfSheet(cursor, spare) != 0) return false;
    return HasOwnRow(spare, section, 1);
}

bool HasMultipleTextRuns(SheetCursor* cursor) {
    SheetCursor spare;
    InitSheetCursor(&spare, nullptr, 0);
    bool many = false;
    // Once one section has several runs, the remaining ones are not examined.
    for (BYTE s : {kSectionChar, kSectionPara, kSectionTabs})
        if (!many && HasTextRunRows(cursor, s, &spare)) many = true;
    ReleaseSheetCursor(&spare);
    return many;
}

ErrorCode LocalizeTextGroup(SheetCursor* cursor, bool force, UndoLog* undoLog) {
    if ((force || HasMultipleTextRuns(cursor)) && !FindInheritedCell(cursor, kSectionChar, 0, 0)) return 0;
    ErrorCode e = 0;
    for (BYTE s : {kSectionChar, kSectionPara, kSectionTabs})
        if (!e) e = LocalizeTextSection(cursor, s, undoLog);
    if (!e) e = LocalizeTextBlockRow(cursor, kTextBlockRow, undoLog);
    if (!e) e = LocalizeTextSection(cursor, kSectionFields, undoLog);
    if (!e) e = LocalizeTextContent(cursor, undoLog);
    return e;
}

ErrorCode LocalizeTextSection(SheetCursor* cursor, BYTE section, UndoLog* undoLog) {
    // Accepts a copy from any source, whereas list sections are limited to kListSectionSources.
    ErrorCode e = CopySectionIfAbsent(cursor, section, kRowSources, undoLog);
    if (e) return Fail(e, kLine + __LINE__);
    if (SeekOwn(cursor, section, kNoRow)) return 0;  // nothing of it anywhere
    return MaterializeSectionFormulas(cursor, false, undoLog);
}

ErrorCode LocalizeTextBlockRow(SheetCursor* cursor, WORD row, UndoLog* undoLog) {
    ErrorCode e = CopyRowIfAbsent(cursor, kSectionSingleRows, row, undoLog);
    if (e) return e;
    // A successful copy step does not prove the row exists. This seek checks it and also sets the
    // current row that MaterializeInheritedRow works on.
    if (SeekOwn(cursor, kSectionSingleRows, row)) return 0;
    return MaterializeInheritedRow(cursor, false, undoLog);
}

ErrorCode LocalizeTextContent(SheetCursor* cursor, UndoLog* undoLog) {
    SheetText text;
    ErrorCode e = SeekSheet(cursor, cursor->sheet);
    if (!e) e = GetSheetText(cursor, &text, false, false);
    if (e) return Fail(Absent(e), kLine + __LINE__);
    // Only text that comes from the master is copied; text from anywhere else is left as it is.
    if (text.source != kTextFromMaster) {
        ReleaseSheetText(&text);
        return 0;
    }
    // The bytes are taken out before the text is released and the sheet's text replaced.
    std::vector<BYTE> bytes(TextByteCount(text.text));
    if (!bytes.empty()) ReadElements(text.text, bytes.data(), 0, static_cast<WORD>(bytes.size()));
    ReleaseSheetText(&text);
    // Replaces the whole range with the same bytes, which makes the text the sheet's own without
    // changing how it reads.
    return ReplaceTextRange(cursor, 0, kTextEnd, bytes.data(), static_cast<WORD>(bytes.size()), undoLog);
}

ErrorCode LocalizeAllGeometry(SheetCursor* cursor, SheetCursor* master, UndoLog* undoLog) {
    // The sections are walked in step; the end of either list ends the walk.
    std::vector<BYTE> sections;
    ErrorCode e = SeekOwn(cursor, kFirstGeometrySection, kNoRow);
    ErrorCode m = SeekSheetCell(master, master->sheet, kFirstGeometrySection, kNoRow, kNoCell);
    // With three geometry sections here and two in the master, only the first two are taken. The
    // walk also ends at the first section that is not geometry.
    while (!e && !m && IsGeometrySection(cursor->section) && IsGeometrySection(master->section)) {
        sections.push_back(cursor->section);
        e = StepSection(cursor, kStepNext);
        m = StepSection(master, kStepNext);
    }
    // Runs over the collected list because materializing moves the cursor the walk was using.
    for (BYTE s : sections) {
        if ((e = SeekOwn(cursor, s, kNoRow)) != 0) return Fail(e, kLine + __LINE__);
        if ((e = MaterializeSectionFormulas(cursor, false, undoLog)) != 0) return e;
    }
    return 0;
}

ErrorCode RestyleLocalize(SheetCursor* cursor, UndoLog* undoLog) {
    const SheetRecord* r = CursorSheetRecord(cursor);
    // A sheet without a master has nothing to keep before its styles change.
    if (!r || r->masterId == 0xFFFF) return 0;
    ErrorCode e = 0;
    for (BYTE s : {kSectionChar, kSectionPara, kSectionTabs})
        if (!e) e = RestyleLocalizeTextSection(cursor, s, undoLog);
    if (!e) e = RestyleLocalizeSingleRow(cursor, kTextBlockRow, undoLog);
    return e;
}

namespace {
// Whether the master's row (cursor on the master) holds formulas of its own.
bool RowHasFormulas(SheetCursor* master) {
    const WORD cells = GetRowCellCount(master->rowType);
    // The cap of 252 also keeps the BYTE counter from wrapping round before it reaches a large
    // cell count.
    for (BYTE i = 0; i < cells && i < 252; ++i)
        if (SeekCell(master, i) == 0 && GetCellPart(master, kPartFormula, false)) return true;
    return false;
}
bool MasterHasFormulas(SheetCursor* cursor, BYTE section, bool oneRow, WORD row) {
    SheetCursor master;
    if (SeekMasterOfSheet(cursor, &master)) return false;
    bool any = false;
    if (oneRow) {
        any = SeekSheetCell(&master, master.sheet, section, row, kNoCell) == 0 && RowHasFormulas(&master);
    } else if (SeekSheetCell(&master, master.sheet, section, kNoRow, kNoCell) == 0) {
        // Collected first, since looking into the cells moves the cursor away from the row being
        // stepped.
        std::vector<WORD> rows;
        for (ErrorCode e = StepRow(&master, kStepFirst); !e; e = StepRow(&master, kStepNext)) rows.push_back(master.row);
        for (WORD r : rows)
            if (!any && SeekSheetCell(&master, master.sheet, section, r, kNoCell) == 0) any = RowHasFormulas(&master);
    }
    ReleaseSheetCursor(&master);
    return any;
}
}  // namespace

ErrorCode RestyleLocalizeTextSection(SheetCursor* cursor, BYTE section, UndoLog* undoLog) {
    // If the master holds no formulas in this section, it stays inherited and no copy is made.
    if (!MasterHasFormulas(cursor, section, false, 0)) return 0;
    ErrorCode e = CopySectionIfAbsent(cursor, section, kRowSources, undoLog);
    // Style formulas are skipped, so the cells they supply go on following the style.
    if (!e && SeekOwn(cursor, section, kNoRow) == 0) e = MaterializeSectionFormulas(cursor, true, undoLog);
    return Fail(e, kLine + __LINE__);
}

ErrorCode RestyleLocalizeSingleRow(SheetCursor* cursor, WORD row, UndoLog* undoLog) {
    if (!MasterHasFormulas(cursor, kSectionSingleRows, true, row)) return 0;
    ErrorCode e = CopyRowIfAbsent(cursor, kSectionSingleRows, row, undoLog);
    // The seek puts the cursor on the row to be materialized, and skips the step when no source
    // had that row.
    if (!e && SeekOwn(cursor, kSectionSingleRows, row) == 0) e = MaterializeInheritedRow(cursor, true, undoLog);
    return Fail(e, kLine + __LINE__);
}

void RegisterLocalizeRows() { SetUndoEntryHandler(kUndoListSectionState, UndoListSectionState); }
