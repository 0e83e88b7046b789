/*
 * Collects a shape's text rows into a TextSource: one block format row and the lists of character,
 * paragraph and tab rows. ReadShapeTextRows seats a cursor on the shape, and ReadShapeTextRowsAt
 * fills the record from a cursor that already stands there. The code 1 means not found and is not
 * reported as an error.
 */
#include "text/layout/text_source.h"

#include <cstring>

#include "formula/eval/cell_inheritance.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 500;
constexpr BYTE kSectionSingle = 1;
constexpr WORD kTextBlockFormatRow = 11;
constexpr WORD kMostRunRows = 4096;

// One row into a record of the layout's size: a shorter stored row leaves
// zeros, a longer one is cut. 1: no such row.
template <typename Row>
ErrorCode ReadRow(SheetCursor* c, BYTE section, WORD row, Row* out) {
    // Row has to be plain data of at most 512 bytes, because the copy takes sizeof *out from this
    // buffer.
    BYTE buffer[512];
    ErrorCode e = GetRowWithInheritance(c, section, row, buffer, sizeof buffer, nullptr, nullptr);
    if (e == 1) return 1;
    if (e) return ReportError(e, nullptr, kLine + 1);
    std::memcpy(out, buffer, sizeof *out);
    return 0;
}

template <typename Row>
ErrorCode ReadRows(SheetCursor* c, BYTE section, std::vector<Row>& rows) {
    rows.clear();
    for (WORD i = 0; i < kMostRunRows; ++i) {
        Row r;
        ErrorCode e = ReadRow(c, section, i, &r);
        // The first missing row ends the list, so rows count up from 0 without gaps.
        if (e == 1) return 0;
        if (e) return e;
        rows.push_back(r);
    }
    return 0;
}

}  // namespace

ErrorCode ReadShapeTextRowsAt(SheetCursor* c, TextSource* out) {
    ErrorCode e = ReadRow(c, kSectionSingle, kTextBlockFormatRow, &out->format);
    if (e == 1) {
        std::memset(&out->format, 0, sizeof out->format);
        e = 0;
    }
    if (!e) e = ReadRows(c, 3, out->chars);
    if (!e) e = ReadRows(c, 4, out->paras);
    if (!e) e = ReadRows(c, 5, out->tabs);
    return e;
}

ErrorCode ReadShapeTextRows(BlockRef* store, WORD shape, TextSource* out) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, shape);
    if (e) {
        ReleaseSheetCursor(&c);
        return e == 1 ? 1 : ReportError(e, nullptr, kLine + 2);
    }
    e = ReadShapeTextRowsAt(&c, out);
    ErrorCode r = ReleaseSheetCursor(&c);
    // An error from reading outranks one from the release.
    return e ? e : r;
}
