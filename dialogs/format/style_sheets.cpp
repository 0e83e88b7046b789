/*
 * Finds a style's sheet in the document's style store and turns it into a selection that the
 * property commands can work on. The style number serves both as the sheet to seek and as the
 * shape to select, and the sheet's parent tells where the selection is made. The selection leaves
 * as a 32-bit handle, so a successful open needs one close to free both. The dialog reaches these
 * functions through a table of function pointers.
 */
#include "dialogs/format/style_sheets.h"

#include <cstring>

#include "document/documents/document_record.h"
#include "formula/eval/cell_inheritance.h"
#include "model/masters/sheet_styles.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/sheet_names.h"
#include "platform/kernel/handles.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 30680;  // trace lines of this file: kLine + n

// The document's style store and a copy of the style's sheet record.
ErrorCode ReadStyleSheet(DocumentRecord* document, WORD style, BlockRef** store, SheetRecord* out) {
    *store = document ? document->styleList : nullptr;
    if (!*store) return ReportError(kErrNoStyleStore, nullptr, kLine + 2);
    SheetCursor c;
    InitSheetCursor(&c, *store, 0);
    const ErrorCode e = SeekSheet(&c, style);
    const SheetRecord* sheet = e ? nullptr : CursorSheetRecord(&c);
    // Copied before the cursor is released, since the pointer was obtained through the cursor.
    if (sheet) std::memcpy(out, sheet, sizeof *out);
    ReleaseSheetCursor(&c);
    // A failed seek keeps its own error code; a seek that succeeds without a record becomes
    // kErrNullRef.
    return sheet ? 0 : ReportError(e ? e : kErrNullRef, nullptr, kLine + 3);
}

}  // namespace

ErrorCode LoadDocumentStyleRecord(DocumentRecord* document, WORD style, StyleRecord* r) {
    return FillStyleDefinition(document, style, r);
}

ErrorCode OpenStyleSheetSelection(DocumentRecord* document, WORD style, ObjectHandle* out) {
    if (!out) return ReportError(kErrNullPointer, nullptr, kLine + 4);
    *out = 0;
    BlockRef* store = nullptr;
    SheetRecord sheet{};
    ErrorCode e = ReadStyleSheet(document, style, &store, &sheet);
    if (e) return e;
    BlockRef* selection = nullptr;
    if ((e = CreateSelection(nullptr, &selection, store, sheet.parent)) != 0) return e;
    if ((e = SelectShapeById(selection, style, nullptr)) != 0) {
        // No handle exists yet, so the caller could not free this selection.
        DeleteSelection(&selection);
        return e;
    }
    *out = AddressToHandle32(selection);
    return 0;
}

void CloseStyleSheetSelection(ObjectHandle handle) {
    auto* selection = static_cast<BlockRef*>(Handle32ToAddress(handle));
    // The address is taken before this, because a released handle can no longer be looked up.
    ReleaseHandle32(handle);
    if (selection) DeleteSelection(&selection);
}

const StyleSheetServices* DocumentStyleSheetServices() {
    static const StyleSheetServices services{LoadDocumentStyleRecord, OpenStyleSheetSelection,
                                             CloseStyleSheetSelection};
    return &services;
}
