/*
 * Reads the text of a sheet shape from the store and offers it to drawing, formulas and fields
 * through three tables of functions. ReadSheetShapeText fills a TextSource with bytes and rows;
 * GetShapeTextString builds on it, replacing each field by its text to make a string block.
 * InstallShapeTextServices registers the tables, so it has to run before shape text is asked for
 * through them.
 */
#include "text/layout/shape_text_services.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "formula/functions/text_functions.h"
#include "render/document_colours.h"
#include "render/render_cache.h"
#include "render/shape_drawing.h"
#include "sheet/model/shapes/shape_text.h"
#include "sheet/sheet_cursor.h"
#include "text/fields/field_text.h"
#include "text/layout/text_drawing.h"
#include "text/layout/text_source.h"

namespace {

constexpr SHORT kLine = 700;

// The bytes of a text block (an array of bytes) up to its NUL, and a NUL.
ErrorCode CopyText(BlockRef* text, std::vector<BYTE>* out) {
    const DWORD count = TextByteCount(text);
    out->assign(count, 0);
    // ReadElements is given its count as a WORD, so a longer text is refused rather than cut by
    // the cast.
    if (count > 0xFFFF) return kErrBadArgument;
    if (ErrorCode e = count ? ReadElements(text, out->data(), 0, static_cast<WORD>(count)) : 0) return e;
    // Cuts at the first NUL and adds exactly one, so an empty text comes out as one byte;
    // ReadSheetShapeText tests for that with size() < 2.
    out->erase(std::find(out->begin(), out->end(), BYTE{0}), out->end());
    out->push_back(0);
    return 0;
}

// The three codes are passed on 32 higher than they arrive, so format 20 goes out as 52. A failed
// seek leaves out empty, and the cursor is released on both paths.
ErrorCode FieldText(BlockRef* store, WORD shape, BYTE category, BYTE code, BYTE format, char* out, DWORD size,
                    BlockRef* page) {
    if (size) out[0] = 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, shape);
    if (!e)
        e = FormatTextField(&c, static_cast<BYTE>(category + 32), static_cast<BYTE>(code + 32),
                            static_cast<BYTE>(format + 32), out, size, page);
    ReleaseSheetCursor(&c);
    return e;
}

// A text colour from the document's table; black for an index it lacks.
COLORREF TextColour(BlockRef* store, BYTE index) {
    BYTE table[kMaxDocumentColours][4];
    const WORD count = ReadDocumentColourTable(store, table, kMaxDocumentColours);
    return index < count ? RGB(table[index][0], table[index][1], table[index][2]) : RGB(0, 0, 0);
}

// Registered by address, so these tables need to live as long as the program.
const TextShapeServices kDrawing = {ReadSheetShapeText, nullptr, TextColour, FindShapeTextCacheEntry};
const ShapeTextServices kFormulaText = {LayoutShapeText, GetShapeTextString};
const TextFieldServices kFields = {FieldText};

}  // namespace

// Returns 1, unreported, when SeekSheet gives 1 or the shape has no text; other errors in seeking
// or copying are reported.
ErrorCode ReadSheetShapeText(BlockRef* store, WORD shape, TextSource* out) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, shape);
    if (e) {
        ReleaseSheetCursor(&c);
        return e == 1 ? 1 : ReportError(e, nullptr, kLine + 1);
    }
    SheetText text;
    e = GetSheetText(&c, &text, false, false);
    if (!e) e = CopyText(text.text, &out->text);
    // CopyText reads from text.text, so the release comes after it, on failure too.
    ReleaseSheetText(&text);
    if (e == kErrNoElement || (!e && out->text.size() < 2)) {
        ReleaseSheetCursor(&c);
        out->text.clear();
        return 1;
    }
    if (e) {
        ReleaseSheetCursor(&c);
        return ReportError(e, nullptr, kLine + 2);
    }
    // The rows are read on the same cursor, on the shape again.
    e = SeekSheet(&c, shape);
    if (!e) e = ReadShapeTextRowsAt(&c, out);
    ErrorCode r = ReleaseSheetCursor(&c);
    return e ? e : r;
}

ErrorCode GetShapeTextString(BlockRef* store, WORD shape, BlockRef** out) {
    *out = nullptr;
    TextSource source;
    ErrorCode e = ReadSheetShapeText(store, shape, &source);
    if (e) return e;
    source.store = store;
    source.shape = shape;
    // Each field (its escape and three bytes) gives its text.
    std::string plain;
    const std::vector<BYTE>& t = source.text;
    for (size_t i = 0; i < t.size() && t[i]; ++i) {
        // An escape too near the end to have all its bytes is copied as a plain byte, so
        // FormatFieldText is handed only complete fields.
        if (t[i] == kFieldEscape && i + kFieldBytes <= t.size()) {
            char field[128];
            FormatFieldText(source, &t[i], field);
            plain += field;
            // The loop's own ++i takes the last byte of the field.
            i += kFieldBytes - 1;
        } else {
            plain += static_cast<char>(t[i]);
        }
    }
    if (!NewStringBlock(out, store, plain.c_str(), static_cast<DWORD>(plain.size())))
        return ReportError(kErrOutOfMemory, nullptr, kLine + 3);
    return 0;
}

// Null without a context, a text cursor or an entry for the shape. The block returned is the
// cache's text cursor, not one kept per shape.
BlockRef* FindShapeTextCacheEntry(RenderContext* ctx, WORD shape) {
    if (!ctx || !CacheRef(ctx->renderCache, kCacheTextCursor)) return nullptr;
    if (GetShapeTextEntry(ctx->renderCache, shape) != 0) return nullptr;
    return CacheRef(ctx->renderCache, kCacheTextCursor);
}

void InstallShapeTextServices() {
    RegisterTextShapeServices(&kDrawing);
    RegisterShapeTextServices(&kFormulaText);
    RegisterTextFieldServices(&kFields);
}
