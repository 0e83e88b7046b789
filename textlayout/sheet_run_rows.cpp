/*
 * Binds the run-row operations of the text run code to one section of one shape's sheet, as a
 * table of callbacks. Each callback gets the SheetRunRows back as its context and moves the one
 * cursor in it, so each seeks its own place before it reads or writes. The undo log given at
 * binding serves row insertion, deletion, formulas and localizing, and a count is saved to it only
 * when the caller asks. Binding opens the cursor and ReleaseSheetRunRows closes it.
 */
#include "textlayout/sheet_run_rows.h"

#include <cstring>
#include <vector>

#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/store_formula.h"
#include "sheet/cell_parts.h"
#include "model/structure/localize_rows.h"
#include "model/structure/sheet_structure.h"
#include "sheet/row_types.h"
#include "textlayout/text_layout_blocks.h"

namespace {

constexpr SHORT kLine = 750;

// The row type a fresh row of each run section has.
WORD FreshRowType(BYTE section) {
    switch (section) {
        case kRunSectionChar: return 148;
        case kRunSectionPara: return 149;
        // Only the Tabs section gets here, as BindSheetRunRows refuses other sections.
        default: return 150;
    }
}

SheetRunRows* Of(void* context) { return static_cast<SheetRunRows*>(context); }

// The cursor on the section (1 when the sheet has none of its own).
ErrorCode SeekOwnSection(SheetRunRows* r) {
    return SeekSheetCell(&r->cursor, r->sheet, r->section, kNoRow, kNoCell);
}
ErrorCode SeekOwnRow(SheetRunRows* r, WORD row) { return SeekSheetCell(&r->cursor, r->sheet, r->section, row, kNoCell); }

WORD RowCount(void* context) {
    SheetRunRows* r = Of(context);
    // A failed seek of any kind counts as no rows, which MakeLocal takes as the sign that the
    // section is not the shape's own.
    return SeekOwnSection(r) == 0 ? CountRows(&r->cursor) : 0;
}

WORD GetCount(void* context, WORD row) {
    SheetRunRows* r = Of(context);
    WORD count = 0;
    // A row that is missing, unbound or shorter than its two count bytes reads as 0.
    if (SeekOwnRow(r, row) == 0 && IsBoundRef(r->cursor.rowRef) && r->cursor.rowRef->size >= 2)
        std::memcpy(&count, r->cursor.rowRef->address, 2);
    return count;
}

ErrorCode SetCount(void* context, WORD row, WORD count, bool log) {
    SheetRunRows* r = Of(context);
    ErrorCode e = SeekOwnRow(r, row);
    // A seek result of 1 means "not there" rather than an error code, so it is reported as
    // kErrNoRunReference, as is a row too short for a count.
    if (e || !IsBoundRef(r->cursor.rowRef) || r->cursor.rowRef->size < 2)
        return ReportError(e > 1 ? e : kErrNoRunReference, nullptr, kLine + 1);
    // Saved before the write, so that the log gets the old count; if saving fails, the row is left
    // as it was.
    if (log && (e = SaveRowRangesForUndo(&r->cursor, r->undoLog)) != 0) return e;
    std::memcpy(r->cursor.rowRef->address, &count, 2);
    return 0;
}

// A new row of the same type beside the row, with its bytes and formulas.
ErrorCode InsertCopy(void* context, WORD row, bool after) {
    SheetRunRows* r = Of(context);
    ErrorCode e = SeekOwnRow(r, row);
    if (e) return ReportError(e > 1 ? e : kErrNoRunReference, nullptr, kLine + 2);
    const WORD rowType = r->cursor.rowType;
    const WORD at = static_cast<WORD>(after ? row + 1 : row);
    // Inserting moves the rows below down by one. For row 2, a copy after it goes to 3 and reads
    // from 2; a copy before it takes 2 and reads from 3, where the original now is.
    const WORD source = static_cast<WORD>(after ? row : row + 1);
    if ((e = InsertRows(&r->cursor, r->section, rowType, at, kNoId, nullptr, r->undoLog)) != 0) return e;
    SheetCursor from;
    InitSheetCursor(&from, r->cursor.store, 0);
    e = SeekSheetCell(&from, r->sheet, r->section, source, kNoCell);
    if (!e) e = SeekOwnRow(r, at);
    if (!e) e = CopyRowValues(&from, &r->cursor);
    const WORD cells = GetRowCellCount(rowType);
    for (WORD cell = 0; cell < cells && !e; ++cell) {
        if ((e = SeekSheetCell(&from, r->sheet, r->section, source, static_cast<BYTE>(cell))) != 0) break;
        DWORD n = 0;
        const BYTE* formula = CursorCellPart(&from, kPartFormula, &n);
        if (!formula || !n) continue;
        // The bytes are copied out first because the pointer leads into the store, which
        // SetCellFormula is about to change.
        std::vector<BYTE> copy(formula, formula + n);
        e = SetCellFormula(&r->cursor, r->section, at, static_cast<BYTE>(cell), copy.data(), r->undoLog);
    }
    ReleaseSheetCursor(&from);
    return e ? ReportError(e, nullptr, kLine + 3) : 0;
}

ErrorCode DeleteRunRows(void* context, WORD first, WORD count) {
    SheetRunRows* r = Of(context);
    ErrorCode e = SeekOwnSection(r);
    if (e) return ReportError(e > 1 ? e : kErrNoRunReference, nullptr, kLine + 4);
    return DeleteRows(&r->cursor, first, count, r->undoLog);
}

ErrorCode MakeLocal(void* context) {
    SheetRunRows* r = Of(context);
    if (RowCount(r)) return 0;
    ErrorCode e = SeekSheet(&r->cursor, r->sheet);
    if (!e) e = LocalizeTextSection(&r->cursor, r->section, r->undoLog);
    // With nothing to inherit the section is still empty, so one fresh row is put in. RowCount
    // moved the cursor, hence the second seek.
    if (!e && RowCount(r) == 0) {
        e = SeekSheet(&r->cursor, r->sheet);
        if (!e) e = InsertRows(&r->cursor, r->section, FreshRowType(r->section), 0, kNoId, nullptr, r->undoLog);
    }
    return e ? ReportError(e, nullptr, kLine + 5) : 0;
}

}  // namespace

ErrorCode BindSheetRunRows(SheetRunRows* out, BlockRef* store, WORD shape, BYTE section, UndoLog* undoLog) {
    if (section != kRunSectionChar && section != kRunSectionPara && section != kRunSectionTabs)
        return ReportError(kErrBadArgument, nullptr, kLine + 6);
    // The context is the address of out itself, so the struct must stay in place while bound; a
    // copy would still call back into the first one.
    out->rows = RunRows{out, RowCount, GetCount, SetCount, InsertCopy, DeleteRunRows, MakeLocal};
    out->sheet = shape;
    out->section = section;
    out->undoLog = undoLog;
    InitSheetCursor(&out->cursor, store, 0);
    ErrorCode e = SeekSheet(&out->cursor, shape);
    // The cursor is released here on failure, so callers release only after a result of 0.
    if (e) ReleaseSheetCursor(&out->cursor);
    return e;
}

void ReleaseSheetRunRows(SheetRunRows* rows) { ReleaseSheetCursor(&rows->cursor); }
