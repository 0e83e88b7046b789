// The chart's fonts resolved to fonts of the drawing, and each object's text
// (a TextBlock, a FontMap and a Text record) put into its shape with the
// block's alignment and background and the characters' formats.
#include <cstdlib>

#include "addons/flowconv/abc/abc_converter.h"

namespace {

// One decoded map entry: in the record it takes 6 bytes, a 16-bit font number followed by a 32-bit
// colour.
struct FontMapEntry {
    int16_t font;
    DWORD colour;
};

// Entries follow a 12-byte head. The size test comes first because the subtraction is unsigned and
// would wrap on a shorter record. A cut-off last entry is dropped: 29 bytes give (29 - 12) / 6 =
// 2.
size_t EntryCount(const AbcTextContainer& t) { return t.hasMap && t.fontMap.size() > 12 ? (t.fontMap.size() - 12) / 6 : 0; }

// An entry number outside the map takes the first entry.
bool Entry(const AbcTextContainer& t, int16_t number, FontMapEntry* out) {
    const size_t count = EntryCount(t);
    if (count == 0) return false;
    const size_t i = number >= 0 && static_cast<size_t>(number) < count ? static_cast<size_t>(number) : 0;
    const BYTE* p = t.fontMap.data() + 12 + 6 * i;
    *out = {AbcI16(p), AbcU32(p + 2)};
    return true;
}

// Cells of 6 bytes follow an 18-byte head that starts with the declared count. The smaller of that
// count and what the record holds wins: 10 declared in 48 bytes gives 5.
size_t CellCount(const AbcTextContainer& t) {
    if (!t.hasText || t.text.size() < 18) return 0;
    const int16_t declared = AbcI16(t.text.data());
    if (declared <= 0) return 0;
    return std::min(static_cast<size_t>(declared), (t.text.size() - 18) / 6);
}

// There is no bounds check here, so i must be below CellCount. The character is a cell's first
// byte, its map entry number the 16 bits at offset 4.
int16_t CellEntry(const AbcTextContainer& t, size_t i) { return AbcI16(t.text.data() + 18 + 6 * i + 4); }

// A font number outside the chart's list takes the first font.
const AbcFont* ChartFont(const AbcChart& chart, int16_t number) {
    if (chart.fonts.empty()) return nullptr;
    const size_t i = number >= 0 && static_cast<size_t>(number) < chart.fonts.size() ? static_cast<size_t>(number) : 0;
    return chart.fonts[i].get();
}

// Formats whatever text range the caller has set on the canvas. Without a map nothing changes;
// without fonts the colour is still applied.
void FormatRun(AbcConverter& c, const AbcTextContainer& t, int16_t entryNumber) {
    FontMapEntry e{};
    if (!Entry(t, entryNumber, &e)) return;
    if (const AbcFont* font = ChartFont(c.chart, e.font)) {
        c.canvas->SetCharFont(font->drawingFont);
        c.canvas->SetCharSize(font->size);
        c.canvas->SetCharStyle(font->style);
    }
    c.canvas->SetCharColor(c.canvas->ColourIndex(e.colour & 0xFFFFFF));
}

}  // namespace

// Fills in the drawing font, size and style that FormatRun reads, so it has to run before any text
// is formatted. A non-zero answer from Report or Step ends the loop and is passed on.
int ResolveAbcFonts(AbcConverter& c) {
    const LONG count = static_cast<LONG>(c.chart.fonts.size());
    for (LONG n = 1; n <= count; ++n) {
        if (int r = c.Report(n, count, 5, 10)) return r;
        AbcFont& font = *c.chart.fonts[static_cast<size_t>(n - 1)];
        const std::string face = font.FaceName();
        if (int r = c.Step("Font: " + face)) return r;
        font.drawingFont = c.canvas->FindFontId(face.c_str());
        // A LOGFONT height may be negative, which only selects how it is measured: -12 and 12 both
        // give 12.
        font.size = std::abs(static_cast<int>(AbcI16(font.logFont)));
        font.style = 0;
        if (AbcI16(font.logFont + 8) > 400) font.style |= 0x01;
        if (font.logFont[10]) font.style |= 0x02;
        if (font.logFont[11]) font.style |= 0x04;
    }
    return kFlowOk;
}

std::string AbcTextString(const AbcTextContainer& t) {
    const size_t count = CellCount(t);
    std::string s;
    s.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const char ch = static_cast<char>(t.text[18 + 6 * i]);
        // One cell gives one character, so string positions equal cell positions; FormatAbcText
        // relies on this for its runs.
        s += ch == '\r' ? '\n' : ch;
    }
    while (s.size() > 1 && s.back() == '\n') s.pop_back();
    return s;
}

int SetAbcObjectText(AbcConverter& c, const AbcTextContainer& t) {
    if (!t.hasText) return kFlowOk;
    const int r = c.canvas->SetText(AbcTextString(t).c_str());
    if (r == kFlowOk) FormatAbcText(c, t, true);
    return r;
}

int FormatAbcText(AbcConverter& c, const AbcTextContainer& t, bool runs) {
    AbcCanvas& k = *c.canvas;
    k.SetTextBegin(0);
    k.SetTextEnd(0x7FFFFFFF);
    LONG shapeCount = 0;
    k.GetTextLength(&shapeCount);
    const size_t cells = CellCount(t);
    if (shapeCount <= 0 || cells == 0) return kFlowOk;
    const BYTE flags = t.hasBlock ? t.textBlock[6] : 0;
    // Bit 0x01 wins over 0x04, and neither gives 1, which is also the result without a block.
    k.SetParaAlign(flags & 0x01 ? 0 : flags & 0x04 ? 2 : 1);
    k.SetVerticalAlign(flags & 0x10 ? 0 : flags & 0x40 ? 2 : 1);
    const bool opaque = t.hasBlock && AbcI16(t.textBlock.data() + 8) != 0;
    k.SetTextBackground(opaque ? k.ColourIndex(0xFFFFFF) : -1);
    // Trailing line breaks were trimmed from the string, so there may be more cells than
    // characters. Entries 0, 0, 1 give the ranges 0-2 and 2-3, each end being exclusive. With too
    // few cells, or without runs, the first cell's entry formats the whole range set above.
    if (runs && cells >= static_cast<size_t>(shapeCount)) {
        const size_t n = static_cast<size_t>(shapeCount);
        size_t start = 0;
        while (start < n) {
            const int16_t entry = CellEntry(t, start);
            size_t end = start + 1;
            while (end < n && CellEntry(t, end) == entry) ++end;
            k.SetTextBegin(static_cast<LONG>(start));
            k.SetTextEnd(static_cast<LONG>(end));
            FormatRun(c, t, entry);
            start = end;
        }
    } else {
        FormatRun(c, t, CellEntry(t, 0));
    }
    return kFlowOk;
}
