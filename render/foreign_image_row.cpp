/*
 * Reads a sheet's image row through inheritance, and overwrites the sheet's own row as a whole,
 * making an inherited one local first so that the write lands in this sheet.
 */
#include "render/foreign_image_row.h"

#include <cstring>

#include "formula/eval/cell_inheritance.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/structure/section_row_ops.h"
#include "sheet/sheet_cursor.h"

namespace {
constexpr BYTE kSingleRows = 1;
}  // namespace

ErrorCode ReadImageRow(SheetCursor* c, ForeignImageRow* out) {
    BYTE buffer[512];
    ErrorCode e = GetRowWithInheritance(c, kSingleRows, kImageRow, buffer, sizeof buffer, nullptr, nullptr);
    // A row longer than the buffer is accepted, as only its leading bytes are wanted.
    if (e == kErrBufferTooSmall) e = 0;
    if (!e) std::memcpy(out, buffer, sizeof *out);
    return e;
}

ErrorCode SeekOwnImageRow(SheetCursor* c) {
    // Kept so that the second seek names the same sheet wherever the steps between leave the
    // cursor.
    const WORD sheet = c->sheet;
    if (SeekSheetCell(c, sheet, kSingleRows, kImageRow, kNoCell) == 0) return 0;
    ErrorCode e = MakeRowLocal(c, kSingleRows, kImageRow, kNoCell, kLocalizeForWrite, nullptr);
    if (!e) e = SeekSheetCell(c, sheet, kSingleRows, kImageRow, kNoCell);
    return e;
}

ErrorCode WriteImageRow(SheetCursor* c, const ForeignImageRow& row) {
    if (!c) return ReportError(kErrNullRef, nullptr, 0);
    ErrorCode e = SeekOwnImageRow(c);
    if (e) return e;
    // A row shorter than the record would be overrun by the copy.
    if (!c->rowRef || !c->rowRef->address || c->rowRef->size < sizeof row) return kErrNullRef;
    std::memcpy(c->rowRef->address, &row, sizeof row);
    c->rowRef->access |= kAccessChanged;
    return 0;
}
