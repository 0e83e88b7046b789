/*
 * Keeps a section's run rows matched to the text by changing their counts through the RunRows
 * callbacks. An iterator pairs a row with the text position where it starts, the sum of the counts
 * before it, and the functions here seek with it before they read or write. Formatting a range
 * goes through SplitTextRuns, which cuts rows at both ends; a text edit goes through
 * AdjustRunsForEdit, which for each section seeks, applies the caret rule, deletes, grows and
 * finally drops empty rows. A lone row is brought back to count 0, meaning the whole text.
 */
#include "textlayout/text_runs.h"

namespace {

// Base for the numbers given to ReportError; each reporting call in these functions adds its own
// offset, which tells them apart.
constexpr SHORT kLine = 400;

WORD Rows(const RunIterator* it) { return it->rows->RowCount(it->rows->context); }
WORD CountOf(const RunIterator* it, WORD row) { return it->rows->GetCount(it->rows->context, row); }

bool StartsWord(BYTE before) {
    switch (before) {
    case '-': case '/': case '\\': case ' ': case 13: case 9: case 14: case 10: case 0: return true;
    default: return false;
    }
}

}  // namespace

void InitRunIterator(RunIterator* it, const RunRows* rows, BYTE section) {
    it->rows = rows;
    it->section = section;
    it->row = 0;
    // 0xFFFF marks a section that is null or has no rows. Both seeks test it before they touch
    // `rows`.
    it->start = rows && rows->RowCount(rows->context) ? 0 : 0xFFFF;
}

// Seeks from the current row in either direction. A boundary belongs to the row that starts there:
// with counts 3, 4, 2, position 3 gives row 1. The last row is never passed, so any position
// beyond the counts lands on it.
ErrorCode SeekRunAt(RunIterator* it, WORD position) {
    if (it->start == 0xFFFF) return 1;
    WORD n = Rows(it);
    while (it->row + 1 < n && it->start + CountOf(it, it->row) <= position) {
        it->start = static_cast<WORD>(it->start + CountOf(it, it->row));
        ++it->row;
    }
    while (it->start > position && it->row > 0) {
        --it->row;
        it->start = static_cast<WORD>(it->start - CountOf(it, it->row));
    }
    return 0;
}

ErrorCode SeekRunRow(RunIterator* it, WORD row) {
    // A refused seek leaves the iterator where it was.
    if (it->start == 0xFFFF || row >= Rows(it)) return 1;
    while (it->row < row) it->start = static_cast<WORD>(it->start + CountOf(it, it->row++));
    while (it->row > row) it->start = static_cast<WORD>(it->start - CountOf(it, --it->row));
    return 0;
}

// Acts only on a Char row boundary that has a row before it. The choice is stored in `decision`,
// and later calls follow it instead of judging the text again.
void CaretRunRule(RunIterator* it, WORD position, WORD deleted, BYTE* decision, const BYTE* text) {
    if (it->section != kRunSectionChar || position == 0 || it->start != position || it->row == 0) return;
    BYTE d = *decision;
    if (d == kCaretUndecided) {
        // Typing after "a" in "ab" continues the row before; after a blank it takes the row that
        // starts there. Byte `position - 1` lies ahead of the edit, so it reads the same before
        // and after it.
        if (deleted) d = kCaretRowAt;
        else d = text && !StartsWord(text[position - 1]) ? kCaretRowBefore : kCaretRowAt;
        *decision = d;
    }
    if (d == kCaretRowBefore) SeekRunRow(it, static_cast<WORD>(it->row - 1));
}

ErrorCode FindTextRunRows(const RunRows* rows, BYTE section, WORD start, WORD end, BYTE* decision, const BYTE* text,
                          WORD* first, WORD* count) {
    *first = 0;
    *count = 1;
    RunIterator it;
    InitRunIterator(&it, rows, section);
    // A missing section is not an error here: the caller gets row 0, count 1.
    if (SeekRunAt(&it, start)) return 0;
    BYTE none = kCaretUndecided;
    if (start == end) CaretRunRule(&it, start, 0, decision ? decision : &none, text);
    WORD f = it.row;
    // `end` is exclusive, so its last byte is sought. With counts 3, 4, 2 the range 2 to 5 gives
    // first 0 and count 2.
    if (end > start && SeekRunAt(&it, static_cast<WORD>(end - 1))) return 0;
    *first = f;
    *count = static_cast<WORD>(it.row >= f ? it.row - f + 1 : 1);
    return 0;
}

ErrorCode SplitRunAt(RunIterator* it, WORD position, BYTE mode, WORD textLength) {
    ErrorCode err = SeekRunAt(it, position);
    if (err) return err;
    WORD n = Rows(it);
    bool last = it->row + 1 >= n;
    WORD count = CountOf(it, it->row);
    // The last row's stored count is not used, since that row reaches to the end of the text;
    // `textLength` bounds it instead.
    bool inside = position > it->start && (last ? textLength > position : position < it->start + count);
    if (!inside) {
        // At a boundary: mode 2 stands on the row covering position - 1.
        if (mode == 2 && position == it->start && it->row > 0) SeekRunRow(it, static_cast<WORD>(it->row - 1));
        return 0;
    }
    WORD before = static_cast<WORD>(position - it->start);
    // A lone row of count 0 in a text of 10, split at 4, becomes rows of 4 and 6.
    WORD after = static_cast<WORD>(last ? textLength - it->start - before : count - before);
    const RunRows* r = it->rows;
    // Must precede the insertion, so that the rows written are the sheet's own and not inherited
    // ones.
    if ((err = r->MakeLocal(r->context)) != 0) return ReportError(err, nullptr, kLine + 1);
    // Mode 1 puts the copy behind the row and mode 2 ahead of it, so at either end of a range the
    // copy is the part inside and the existing row keeps the part outside.
    if ((err = r->InsertCopy(r->context, it->row, mode == 1)) != 0) return ReportError(err, nullptr, kLine + 2);
    // The row at it->row now holds the part before the position, the next the rest.
    if ((err = r->SetCount(r->context, it->row, before, true)) != 0) return err;
    if ((err = r->SetCount(r->context, static_cast<WORD>(it->row + 1), after, true)) != 0) return err;
    if (mode == 1) {
        ++it->row;
        it->start = position;
    }
    return 0;
}

ErrorCode SplitTextRuns(const RunRows* rows, BYTE section, WORD start, WORD end, WORD textLength, WORD* first,
                        WORD* count) {
    *first = 0;
    *count = 1;
    ErrorCode err;
    if (rows->RowCount(rows->context) == 0 && (err = rows->MakeLocal(rows->context)) != 0)
        return ReportError(err, nullptr, kLine + 3);
    if (rows->RowCount(rows->context) == 1 && rows->GetCount(rows->context, 0) != 0 &&
        (err = rows->SetCount(rows->context, 0, 0, true)) != 0)
        return err;
    RunIterator it;
    InitRunIterator(&it, rows, section);
    if ((err = SplitRunAt(&it, start, 1, textLength)) != 0) return err;
    // Read after the first split, which may have added a row. The second split inserts no row
    // ahead of this one, so the index stays valid. Splitting 4 to 7 in a lone row over 10 bytes
    // gives rows 4, 3, 3, first 1 and count 1.
    WORD f = it.row;
    if ((err = SplitRunAt(&it, end, 2, textLength)) != 0) return err;
    if (end > start) SeekRunAt(&it, static_cast<WORD>(end - 1));
    *first = f;
    *count = static_cast<WORD>(it.row >= f ? it.row - f + 1 : 1);
    return 0;
}

// Each row loses just the bytes it covers: counts 3, 4, 2 with 3 bytes deleted at 2 become 2, 2,
// 2. The iterator itself stays put, so inserted text then goes to its row.
ErrorCode DeleteFromRows(RunIterator* it, WORD position, WORD count) {
    WORD n = Rows(it);
    WORD row = it->row, start = it->start;
    while (count && row < n) {
        WORD c = CountOf(it, row);
        WORD from = position > start ? static_cast<WORD>(position - start) : 0;
        WORD here = c > from ? static_cast<WORD>(c - from) : 0;
        WORD take = here < count ? here : count;
        if (take) {
            ErrorCode err = it->rows->SetCount(it->rows->context, row, static_cast<WORD>(c - take), true);
            if (err) return err;
            count = static_cast<WORD>(count - take);
        }
        // Advances by the old count, because `position` and `start` are measured in the text as it
        // was before the deletion.
        start = static_cast<WORD>(start + c);
        ++row;
    }
    return 0;
}

// Merges the rows the deletion reaches into the first one, which keeps its own data. A row
// starting exactly at the deletion's end is merged too: with counts 3, 4, 2, deleting 2 bytes at 1
// gives 5, 0, 2.
ErrorCode DeleteAcrossRows(RunIterator* it, WORD position, WORD count) {
    WORD n = Rows(it);
    DWORD end = static_cast<DWORD>(position) + count;
    DWORD total = CountOf(it, it->row);
    DWORD next = it->start + total;  // start of the row after
    for (WORD row = static_cast<WORD>(it->row + 1); row < n && next <= end; ++row) {
        WORD c = CountOf(it, row);
        ErrorCode err = it->rows->SetCount(it->rows->context, row, 0, true);
        if (err) return err;
        total += c;
        next += c;
    }
    total = total > count ? total - count : 0;
    return it->rows->SetCount(it->rows->context, it->row, static_cast<WORD>(total), true);
}

ErrorCode GrowRunRow(RunIterator* it, WORD inserted, bool log) {
    return it->rows->SetCount(it->rows->context, it->row, static_cast<WORD>(CountOf(it, it->row) + inserted), log);
}

ErrorCode RemoveEmptyRuns(RunIterator* it) {
    WORD n = Rows(it);
    WORD first = 0xFFFF, zeros = 0;
    for (WORD row = it->row; row < n; ++row) {
        bool zero = CountOf(it, row) == 0;
        if (zero) {
            if (first == 0xFFFF) first = row;
            ++zeros;
        }
        // The first filled row after the current one ends the search, so the rows to delete are
        // one unbroken block: 2, 0, 0, 5 from row 0 gives first 1, zeros 2.
        if (row > it->row && !zero) break;
    }
    ErrorCode err = 0;
    if (zeros) {
        if (first == 0 && zeros == n) first = 1, --zeros;  // row 0 stays
        if (zeros && (err = it->rows->DeleteRows(it->rows->context, first, zeros)) != 0)
            return ReportError(err, nullptr, kLine + 4);
    }
    // Deleting shifts the row indexes, so the iterator restarts at the one place whose start is
    // certain.
    it->row = 0;
    it->start = 0;
    if (Rows(it) == 1 && CountOf(it, 0) != 0) err = it->rows->SetCount(it->rows->context, 0, 0, true);
    return err;
}

ErrorCode AdjustSectionRuns(RunIterator* it, WORD position, WORD deleted, WORD inserted, BYTE* decision,
                            const BYTE* text) {
    if (SeekRunAt(it, position)) return 0;  // no such section
    CaretRunRule(it, position, deleted, decision, text);
    // A lone row covers the whole text whatever its length, so the edit needs no arithmetic.
    if (Rows(it) == 1) {
        return CountOf(it, 0) ? it->rows->SetCount(it->rows->context, 0, 0, true) : 0;
    }
    ErrorCode err = 0;
    if (deleted) {
        err = it->section == kRunSectionChar ? DeleteFromRows(it, position, deleted)
                                             : DeleteAcrossRows(it, position, deleted);
        if (err) return err;
    }
    // Growing comes before the empty rows are removed, so a row whose text is entirely replaced is
    // refilled and keeps its formatting.
    if (inserted && (err = GrowRunRow(it, inserted, deleted == 0)) != 0) return err;
    return RemoveEmptyRuns(it);
}

// Only the Char section reads or sets `decision`. An error stops the loop, and sections already
// adjusted stay changed.
ErrorCode AdjustRunsForEdit(const RunRows* const sections[3], WORD position, WORD deleted, WORD inserted,
                            BYTE* decision, const BYTE* text) {
    static const BYTE kSections[3] = {kRunSectionChar, kRunSectionPara, kRunSectionTabs};
    for (int i = 0; i < 3; ++i) {
        if (!sections[i]) continue;
        RunIterator it;
        InitRunIterator(&it, sections[i], kSections[i]);
        ErrorCode err = AdjustSectionRuns(&it, position, deleted, inserted, decision, text);
        if (err) return err;
    }
    return 0;
}
