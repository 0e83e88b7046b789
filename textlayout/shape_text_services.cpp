#include "textlayout/shape_text_services.h"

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
#include "model/services/text_range_services.h"
#include "model/shapes/shape_text.h"
#include "sheet/sheet_cursor.h"
#include "fields/field_text.h"
#include "platform/gdi/text.h"
#include "textlayout/font_cache.h"
#include "textlayout/sheet_run_rows.h"
#include "textlayout/text_drawing.h"
#include "textlayout/text_layout_blocks.h"
#include "textlayout/text_positions.h"
#include "textlayout/text_source.h"

namespace {

constexpr SHORT kLine = 700;

// The bytes of a text block (an array of bytes) up to its NUL, and a NUL.
ErrorCode CopyText(BlockRef* text, std::vector<BYTE>* out) {
    const DWORD count = TextByteCount(text);
    out->assign(count, 0);
    if (count > 0xFFFF) return kErrBadArgument;
    if (ErrorCode e = count ? ReadElements(text, out->data(), 0, static_cast<WORD>(count)) : 0) return e;
    out->erase(std::find(out->begin(), out->end(), BYTE{0}), out->end());
    out->push_back(0);
    return 0;
}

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

// The shape's own or inherited text, closed by a NUL, read on the caller's
// cursor (left on the shape's sheet); 1 when it has none.
ErrorCode ShapeTextBytesAt(SheetCursor* c, WORD shape, std::vector<BYTE>* out) {
    out->clear();
    ErrorCode e = SeekSheet(c, shape);
    if (e) return e == 1 ? 1 : ReportError(e, nullptr, kLine + 1);
    SheetText text;
    e = GetSheetText(c, &text, false, false);
    if (!e) e = CopyText(text.text, out);
    ReleaseSheetText(&text);
    if (e == kErrNoElement || (!e && out->size() < 2)) {
        out->clear();
        return 1;
    }
    return e ? ReportError(e, nullptr, kLine + 2) : 0;
}

ErrorCode ShapeTextBytes(BlockRef* store, WORD shape, std::vector<BYTE>* out) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    const ErrorCode e = ShapeTextBytesAt(&c, shape, out);
    ReleaseSheetCursor(&c);
    return e;
}

// A range of the text: both ends within the text; for paragraph formats
// (Para, Tabs) widened to whole paragraphs with their end marks, for
// character formats not.
ErrorCode ClampRange(BlockRef* store, WORD shape, BYTE section, WORD* start, WORD* end) {
    std::vector<BYTE> text;
    const ErrorCode e = ShapeTextBytes(store, shape, &text);
    if (e > 1) return e;
    if (text.empty()) text.push_back(0);
    const WORD length = static_cast<WORD>(text.size() - 1);
    if (*start > length) *start = length;
    if (*end > length) *end = length;
    if (*end < *start) *end = *start;
    if (section == kRunSectionChar) return 0;
    // A paragraph's rows hold its end mark too: the layout reads the space
    // after from the row in force at the mark.
    ClampTextRange(text.data(), length, start, end);
    if (*end < length && text[*end] == kTextParagraphEnd) ++*end;
    return 0;
}

ErrorCode SplitRuns(BlockRef* store, WORD shape, BYTE section, WORD start, WORD end, WORD* first, WORD* count,
                    UndoLog* undoLog) {
    *first = 0;
    *count = 1;
    std::vector<BYTE> text;
    ErrorCode e = ShapeTextBytes(store, shape, &text);
    if (e > 1) return e;
    const WORD length = text.empty() ? 0 : static_cast<WORD>(text.size() - 1);
    SheetRunRows rows;
    if ((e = BindSheetRunRows(&rows, store, shape, section, undoLog)) != 0) return e;
    e = SplitTextRuns(&rows.rows, section, start, end, length, first, count);
    ReleaseSheetRunRows(&rows);
    return e;
}

ErrorCode FindRuns(BlockRef* store, WORD shape, BYTE section, WORD start, WORD end, WORD* first, WORD* count) {
    *first = 0;
    *count = 1;
    std::vector<BYTE> text;
    if (ShapeTextBytes(store, shape, &text) > 1) return 0;
    SheetRunRows rows;
    if (BindSheetRunRows(&rows, store, shape, section, nullptr) != 0) return 0;
    FindTextRunRows(&rows.rows, section, start, end, nullptr, text.empty() ? nullptr : text.data(), first, count);
    ReleaseSheetRunRows(&rows);
    return 0;
}

const TextShapeServices kDrawing = {ReadSheetShapeText, DocumentTextDocument, TextColour, FindShapeTextCacheEntry};
const TextRangeServices kRanges = {ClampRange, SplitRuns, FindRuns};
const ShapeTextServices kFormulaText = {LayoutShapeText, GetShapeTextString};
const TextFieldServices kFields = {FieldText};

}  // namespace

ErrorCode ReadSheetShapeText(BlockRef* store, WORD shape, TextSource* out) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // The rows are read on the cursor that read the text: reading it left
    // the cursor on the shape.
    ErrorCode e = ShapeTextBytesAt(&c, shape, &out->text);
    if (!e) e = ReadShapeTextRowsAt(&c, out);
    out->fieldsFlag = e ? 255 : SheetTextFieldsFlag(&c);
    const ErrorCode r = ReleaseSheetCursor(&c);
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
        if (t[i] == kFieldEscape && i + kFieldBytes <= t.size()) {
            char field[128];
            FormatFieldText(source, &t[i], field);
            plain += field;
            i += kFieldBytes - 1;
        } else {
            plain += static_cast<char>(t[i]);
        }
    }
    if (!NewStringBlock(out, store, plain.c_str(), static_cast<DWORD>(plain.size())))
        return ReportError(kErrOutOfMemory, nullptr, kLine + 3);
    return 0;
}

BlockRef* FindShapeTextCacheEntry(RenderContext* ctx, WORD shape) {
    if (!ctx || !CacheRef(ctx->renderCache, kCacheTextCursor)) return nullptr;
    if (GetShapeTextEntry(ctx->renderCache, shape) != 0) return nullptr;
    return CacheRef(ctx->renderCache, kCacheTextCursor);
}

namespace {

// Text is measured by the platform's fonts.
const TextMeasureServices kPlatformMeasure = {GetTextExtentPointA, GetTextMetricsA};

void InvalidateCachedLayout(BlockRef* textEntry) { InvalidateTextLayout(textEntry); }

// The render caches' shape services, with the text layouts they drop.
const RenderCacheShapeServices* CacheShapesWithText() {
    static RenderCacheShapeServices services{};
    if (const RenderCacheShapeServices* registered = RegisteredRenderCacheShapeServices();
        registered && registered != &services)
        services = *registered;
    services.InvalidateTextLayout = InvalidateCachedLayout;
    return &services;
}

}  // namespace

void InstallShapeTextServices() {
    RegisterTextMeasureServices(&kPlatformMeasure);
    RegisterRenderCacheShapeServices(CacheShapesWithText());
    RegisterTextShapeServices(&kDrawing);
    RegisterShapeTextServices(&kFormulaText);
    RegisterTextFieldServices(&kFields);
    RegisterTextRangeServices(&kRanges);
}
