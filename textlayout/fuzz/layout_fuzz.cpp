// Lays out one input as a shape's text with its rows, as a document's
// stored rows and text give them: a count byte and that many Char rows, the
// same for Para and Tabs rows, the Text Block Format row, then the text
// bytes (with or without their NUL). Then walks the text's positions.
#include <cstring>

#include "core/store/object_store.h"
#include "platform/gdi/gdi.h"
#include "textlayout/text_layout.h"
#include "textlayout/text_layout_blocks.h"
#include "textlayout/text_positions.h"

namespace layout_fuzz {

inline BOOL Extent(HDC, LPCSTR, int count, SIZE* out) {
    out->cx = 7 * count;
    out->cy = 12;
    return TRUE;
}
inline BOOL Metrics(HDC, TEXTMETRICA* tm) {
    std::memset(tm, 0, sizeof *tm);
    tm->tmHeight = 12;
    tm->tmAscent = 10;
    tm->tmAveCharWidth = 7;
    tm->tmBreakChar = ' ';
    return TRUE;
}

template <typename Row>
bool TakeRows(const uint8_t*& p, const uint8_t* end, std::vector<Row>& rows) {
    if (p >= end) return false;
    size_t n = *p++ % 8;
    for (size_t i = 0; i < n && static_cast<size_t>(end - p) >= sizeof(Row); ++i, p += sizeof(Row)) {
        Row r;
        std::memcpy(&r, p, sizeof r);
        rows.push_back(r);
    }
    return true;
}

}  // namespace layout_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace layout_fuzz;
    static const TextMeasureServices measure = {&Extent, &Metrics};
    static HDC dc = [] {
        CreateErrorTrace();
        StartObjectStore();
        RegisterTextBlockTypes();
        InitCharClasses();
        RegisterTextMeasureServices(&measure);
        return CreateCompatibleDC(0);
    }();
    ClearErrorTrace();
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    TextSource source;
    TakeRows(p, end, source.chars);
    TakeRows(p, end, source.paras);
    TakeRows(p, end, source.tabs);
    if (static_cast<size_t>(end - p) >= sizeof source.format) {
        std::memcpy(&source.format, p, sizeof source.format);
        p += sizeof source.format;
    }
    source.text.assign(p, end);
    BlockRef* cache = nullptr;
    BlockRef* layout = nullptr;
    if (CreateBlock(nullptr, &cache, kFontCacheType, kNoId, kNoIndex) == 0 &&
        CreateBlock(nullptr, &layout, kTextLayoutType, kNoId, kNoIndex) == 0) {
        std::memset(cache->address, 0, 2);
        std::memset(layout->address, 0, sizeof(TextLayoutBlock));
        FontCacheCursor fonts;
        OpenFontCursorOn(&fonts, nullptr, cache);
        LayoutDevice device{dc, &fonts};
        LayoutResult result{};
        if (LayOutTextBlock(layout, source, device, 3.0, 2.0, 1.0, &result) == 0) ComputeTextLayoutBounds(layout);
        ReleaseAllFonts(&fonts);
    }
    for (BlockRef** r : {&layout, &cache}) {
        if (!*r) continue;
        DeleteChildBlocks(*r, nullptr);
        DeleteBlock(*r);
        ReleaseBlock(r, nullptr, 0);
    }
    // Positions over the text, closed by a NUL as the store keeps it.
    source.text.push_back(0);
    const BYTE* text = source.text.data();
    // Every position of the first kWalked bytes is stepped from: a word step
    // scans its word, so a longer walk over one long word is quadratic and
    // would slow each input to a second under the sanitizers.
    constexpr size_t kWalked = 1024;
    WORD length = static_cast<WORD>(source.text.size() > kWalked ? kWalked - 1 : source.text.size() - 1);
    source.text[length] = 0;
    for (WORD q = 0, steps = 0; q < length && steps < kWalked; ++steps) {
        WORD next = NextTextPos(text, q);
        if (next <= q) break;
        WordEnd(text, q, true, steps & 1, steps & 2);
        WordStart(text, next, true);
        PrevTextPos(text, next);
        q = next;
    }
    WORD s = length / 3, e = length;
    ClampTextRange(text, length, &s, &e);
    return 0;
}
