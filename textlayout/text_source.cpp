#include "textlayout/text_source.h"

#include <cstddef>
#include <cstring>

#include "formula/eval/cell_inheritance.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 500;
constexpr WORD kTextBlockFormatRow = 11;
constexpr WORD kMostRunRows = 4096;
// The longest row the layout takes (what a row read with inheritance fits in).
constexpr WORD kMostRowBytes = 512;

// The row the cursor stands on into a record of the layout's size: a shorter
// stored row leaves zeros, a longer one is cut.
template <typename Row>
ErrorCode CopyRow(const SheetCursor* at, Row* out) {
    static_assert(sizeof(Row) <= kMostRowBytes);
    std::memset(static_cast<void*>(out), 0, sizeof *out);
    const WORD size = GetRowFlagsOffset(at);
    if (size > kMostRowBytes) return ReportError(kErrBufferTooSmall, nullptr, kLine + 1);
    DWORD n = size < sizeof *out ? size : sizeof *out;
    if (IsBoundRef(at->rowRef) && at->rowRef->address) {
        if (n > at->rowRef->size) n = at->rowRef->size;
        // A whole row, the usual case, is copied at its known size (a copy
        // of a length known only at run time goes byte by byte).
        if (n == sizeof *out) std::memcpy(static_cast<void*>(out), at->rowRef->address, sizeof *out);
        else std::memcpy(static_cast<void*>(out), at->rowRef->address, n);
    }
    return 0;
}

// The rows of a run section on the sheet that supplies it, the cursor on its
// first row: up to the first row it lacks. A run section's row n is its
// child n, so none lies past its count: the seek that would fail there is
// not made.
template <typename Row>
ErrorCode CopySectionRows(SheetCursor* at, BYTE section, std::vector<Row>* rows) {
    const WORD count = CountRows(at);
    for (WORD i = 0; i < kMostRunRows; ++i) {
        if (i) {
            if (i >= count) return 0;
            const ErrorCode e = SeekSheetCell(at, at->sheet, section, i, kNoCell);
            if (e == kErrNoElement) return 0;
            if (e) return ReportError(e, nullptr, kLine + 2);
        }
        Row r;
        if (const ErrorCode e = CopyRow(at, &r)) return e;
        rows->push_back(r);
    }
    return 0;
}

}  // namespace

// The four things read take the same inheritance walk (the sheet, its text
// style, its master, the base style), so one walk serves them all: the
// format row comes from the first sheet that holds it; each run section
// whole from the first sheet with rows in it, a row that sheet lacks being
// none, as a walk for a single row finds them.
ErrorCode ReadShapeTextRowsAt(SheetCursor* c, TextSource* out) {
    out->format = TextBlockFormatRow{};
    out->chars.clear();
    out->paras.clear();
    out->tabs.clear();
    if (!c || c->sheet == kNoSheetId) return ReportError(kErrNoCursorTarget, nullptr, kLine + 3);
    const CellRef wanted[4] = {{c->sheet, kTextBlockFormatRow, kSectionSingleRows, kNoCell},
                               {c->sheet, 0, kSectionChar, kNoCell},
                               {c->sheet, 0, kSectionPara, kNoCell},
                               {c->sheet, 0, kSectionTabs, kNoCell}};
    bool open[4] = {true, true, true, true};
    int left = 4;
    KeptCursorPosition keep(c);
    InheritWalk w;
    BeginInheritWalk(&w, c, kInheritAll, c->access);
    w.skipRow4 = 1;
    ErrorCode e = 0;
    while (left && !e) {
        // The step taken does not depend on which of the four it is for.
        int first = 0;
        while (!open[first]) ++first;
        if (NextInheritSource(CursorSheetRecord(w.inHand), wanted[first], &w)) break;
        for (int i = first; i < 4 && !e; ++i) {
            if (!open[i]) continue;
            SheetCursor* at = nullptr;
            ErrorCode r = ResolveInheritSource(&w, wanted[i], &at);
            if (at) w.inHand = at;
            if (r == kErrNoElement) continue;  // on to the next sheet
            open[i] = false;
            --left;
            if (r == kErrNoInheritSource) continue;  // none supplies it
            if (r) {
                e = ReportError(r, nullptr, kLine + 4);
                break;
            }
            switch (wanted[i].section) {
            case kSectionSingleRows: e = CopyRow(at, &out->format); break;
            case kSectionChar: e = CopySectionRows(at, kSectionChar, &out->chars); break;
            case kSectionPara: e = CopySectionRows(at, kSectionPara, &out->paras); break;
            default: e = CopySectionRows(at, kSectionTabs, &out->tabs); break;
            }
        }
    }
    EndInheritWalk(&w);
    return e;
}

BYTE SheetTextFieldsFlag(const SheetCursor* c) {
    if (!c || !IsBoundRef(c->sheetRef) || c->sheetRef->size < sizeof(SheetRecord)) return 255;
    WORD state;
    std::memcpy(&state, c->sheetRef->address + offsetof(SheetRecord, state), sizeof state);
    return (state & kSheetTextHasFields) ? 1 : 0;
}

ErrorCode ReadShapeTextRows(BlockRef* store, WORD shape, TextSource* out) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, shape);
    if (e) {
        ReleaseSheetCursor(&c);
        return e == 1 ? 1 : ReportError(e, nullptr, kLine + 5);
    }
    e = ReadShapeTextRowsAt(&c, out);
    ErrorCode r = ReleaseSheetCursor(&c);
    return e ? e : r;
}
