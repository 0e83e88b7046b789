/*
 * Exercises the font cache through the fixture's device context, cursor and font table: sharing of
 * entries, the LOGFONT made from a key, the limit on realised fonts, and the metrics and widths
 * kept with a font. Finding a font only makes an entry, and selecting it makes its GDI handle, so
 * the tests count the two apart. Resetting drops handles and measurements but leaves the entries'
 * indices usable, and the tests end a selection before they reset. Measuring goes through a
 * registered table of functions, which some tests replace to count the calls.
 */
#include "textlayout/font_cache.h"

#include "document/documents/document_record.h"

#include "textlayout/tests/layout_fixture.h"

using namespace layout_test;

namespace {

using FontCacheTest = LayoutTest;

FontKey Key(WORD id, INT height, BYTE style = 0) {
    // Zeroed first, so that keys made from the same arguments agree in every field.
    FontKey k{};
    k.fontId = id;
    k.height = height;
    k.pixelsX = k.pixelsY = 96;
    k.style = style;
    return k;
}

TEST_F(FontCacheTest, EqualKeysShareOneFontAndOtherSizesDoNot) {
    WORD a, b, c, d;
    ASSERT_EQ(FindOrCreateFont(&fonts, Key(3, 19), &a), 0);
    ASSERT_EQ(FindOrCreateFont(&fonts, Key(3, 19), &b), 0);
    ASSERT_EQ(FindOrCreateFont(&fonts, Key(3, 38), &c), 0);  // the same font at another zoom
    ASSERT_EQ(FindOrCreateFont(&fonts, Key(3, 19, kStyleBold), &d), 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    EXPECT_EQ(CachedFontCount(&fonts), 3);
}

TEST_F(FontCacheTest, LogFontFromTheKeyAndTheFontTable) {
    struct Case {
        WORD id;
        INT height;
        BYTE style;
        const char* face;
        // A negative lfHeight asks GDI for a character height instead of a cell height, so a key
        // height of 20 is expected as -20.
        LONG lfHeight, weight;
    } cases[] = {
        {7, 20, kStyleBold | kStyleItalic, "Liberation Serif", -20, 700},
        {3, 1, kStyleUnderline, "Liberation Sans", -3, 400},  // at least 3 pixels
        {99, 12, 0, "Liberation Sans", -12, 400},             // a missing id takes the first face
    };
    for (const Case& c : cases) {
        LOGFONTA lf;
        FontKey k = Key(c.id, c.height, c.style);
        k.escapement = 900;
        MakeLogFont(&fonts, k, &lf);
        EXPECT_STREQ(lf.lfFaceName, c.face) << c.id;
        EXPECT_EQ(lf.lfHeight, c.lfHeight);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic, (c.style & kStyleItalic) ? 1 : 0);
        EXPECT_EQ(lf.lfUnderline, (c.style & kStyleUnderline) ? 1 : 0);
        EXPECT_EQ(lf.lfEscapement, 900);
        // The same value is expected for each case, the serif face included.
        EXPECT_EQ(lf.lfPitchAndFamily, 0x22);
    }
}

// The 13th font releases the least recently selected font that nobody has
// selected; a font selected through another cursor is never released.
TEST_F(FontCacheTest, ThirteenthFontReleasesTheLeastRecentlySelected) {
    WORD index[13];
    // Thirteen entries of heights 10 to 22 may exist together; the limit of twelve is on realised
    // fonts.
    for (INT i = 0; i < 13; ++i) ASSERT_EQ(FindOrCreateFont(&fonts, Key(3, 10 + i), &index[i]), 0);
    FontCacheCursor other;
    OpenFontCursorOn(&other, fontTable, cache);
    HDC dc2 = CreateCompatibleDC(0);
    // Font 0 is selected first and so has the oldest use, but the second cursor keeps it selected
    // in dc2 to the end of the test.
    ASSERT_EQ(SelectCachedFont(dc2, &other, index[0]), 0);
    // Each selection on this cursor ends the one before it. Fonts 1 to 11 and font 0 make twelve
    // realised fonts, with only 0 and 11 still selected.
    for (INT i = 1; i < 12; ++i) ASSERT_EQ(SelectCachedFont(dc, &fonts, index[i]), 0);
    EXPECT_EQ(RealisedFontCount(&fonts), 12);
    // One font has to go for this one. Font 0 is the oldest but still in use, so font 1, the next
    // oldest, loses its handle while font 2 keeps its own.
    ASSERT_EQ(SelectCachedFont(dc, &fonts, index[12]), 0);
    EXPECT_EQ(RealisedFontCount(&fonts), 12);
    HFONT f0 = CachedFontAt(&fonts, index[0])->font, f1 = CachedFontAt(&fonts, index[1])->font,
          f2 = CachedFontAt(&fonts, index[2])->font, f12 = CachedFontAt(&fonts, index[12])->font;
    EXPECT_NE(f0, 0u);
    EXPECT_EQ(f1, 0u);
    EXPECT_NE(f2, 0u);
    EXPECT_NE(f12, 0u);
    WORD sel0 = CachedFontAt(&fonts, index[0])->selections, sel11 = CachedFontAt(&fonts, index[11])->selections;
    EXPECT_EQ(sel0, 1);
    EXPECT_EQ(sel11, 0);  // ended by the selection of another font
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), f12);
    // Selecting nothing selects the system font.
    EXPECT_NE(SelectCachedFont(dc, &fonts, kNoFont), 0);
    EXPECT_EQ(fonts.selected, kNoFont);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    // Ended while dc2 still exists, because ending the selection works on the device context.
    EndFontSelection(dc2, &other);
    DeleteDC(dc2);
}

// Stamping the selected font leaves the cache as ending the selection and
// selecting the font again does, the counter's wrap included.
TEST_F(FontCacheTest, RestampIsASecondSelectionOfTheSameFont) {
    struct State {
        WORD counter, stamp[3], selections[3];
        HFONT font[3];
    };
    // The counter is a WORD, so selections starting from 0xFFFE or 0xFFFF carry it past its top,
    // while a start of 5 stays clear of the wrap.
    for (WORD start : {WORD{5}, WORD{0xFFFE}, WORD{0xFFFF}}) {
        State got[2];
        for (int way = 0; way < 2; ++way) {
            // Both ways must start from the same state, with no font realised and the counter at
            // the same start, or their stamps could not be compared.
            ASSERT_EQ(ResetFontCache(&fonts), 0);
            SetFontSelectionCounter(start);
            WORD index[3];
            for (INT i = 0; i < 3; ++i) ASSERT_EQ(FindOrCreateFont(&fonts, Key(3, 30 + i), &index[i]), 0);
            ASSERT_EQ(SelectCachedFont(dc, &fonts, index[0]), 0);
            // Selected in the order 0, 2, 1, so that the order of use differs from the order of
            // the indices.
            ASSERT_EQ(SelectCachedFont(dc, &fonts, index[2]), 0);
            ASSERT_EQ(SelectCachedFont(dc, &fonts, index[1]), 0);
            // The first way is the reference, a real end and reselection; the second only
            // restamps, and must leave the same counter, stamps and selection counts.
            if (way == 0) {
                EndFontSelection(dc, &fonts);
                ASSERT_EQ(SelectCachedFont(dc, &fonts, index[1]), 0);
            } else {
                RestampSelectedFont(&fonts);
            }
            State& g = got[way];
            g.counter = FontSelectionCounter();
            for (INT i = 0; i < 3; ++i) {
                const CachedFont* f = CachedFontAt(&fonts, index[i]);
                g.stamp[i] = f->useStamp, g.selections[i] = f->selections, g.font[i] = f->font;
            }
            EXPECT_EQ(fonts.selected, index[1]);
            // Handles are checked within one way only, since each way realises its fonts anew
            // after the reset.
            EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), g.font[1]);
            EndFontSelection(dc, &fonts);
        }
        EXPECT_EQ(got[0].counter, got[1].counter) << start;
        for (INT i = 0; i < 3; ++i) {
            EXPECT_EQ(got[0].stamp[i], got[1].stamp[i]) << start << " " << i;
            EXPECT_EQ(got[0].selections[i], got[1].selections[i]) << start << " " << i;
        }
    }
    // The counter is not part of the cursor or the cache, so it is put back for the tests that
    // follow.
    SetFontSelectionCounter(0);
}

// The layout's metrics of a font, kept with its widths, are what measuring
// them each time gives, whichever device measured the font first; a device
// of other metrics (the drawing device) keeps its own.
TEST_F(FontCacheTest, LayoutMetricsKeptAreThoseMeasured) {
    // Static because a lambda used as a plain function pointer cannot capture locals.
    static int calls;
    static HDC drawing;
    static const TextMeasureServices perDevice = {&FakeExtent, [](HDC d, TEXTMETRICA* tm) {
                                                      ++calls;
                                                      FakeMetrics(d, tm);
                                                      // The drawing device answers with an ascent of 7 and
                                                      // another break character, so its values would show
                                                      // up in the checks for 16 and a space below if the
                                                      // layout took them over.
                                                      if (d == drawing) tm->tmAscent = 7, tm->tmBreakChar = '_';
                                                      return TRUE;
                                                  }};
    RegisterTextMeasureServices(&perDevice);
    drawing = CreateCompatibleDC(0);
    enum Order { kLayoutOnly, kDrawingFirst, kDrawingBetween, kWidthUnfixed, kReset };
    for (Order order : {kLayoutOnly, kDrawingFirst, kDrawingBetween, kWidthUnfixed, kReset}) {
        ASSERT_EQ(ResetFontCache(&fonts), 0);
        WORD i;
        // The order is added to the height, giving heights 40 to 44, so each case has a font entry
        // of its own.
        ASSERT_EQ(FindOrCreateFont(&fonts, Key(3, 40 + order), &i), 0);
        FontCacheCursor other;
        // A second cursor on the same cache, so the drawing device measures into the very entry
        // that the layout uses.
        OpenFontCursorOn(&other, fontTable, cache);
        auto drawingMeasures = [&] {
            ASSERT_EQ(SelectCachedFont(drawing, &other, i), 0);
            CacheTextMetrics(drawing, &other, i);
            INT ascent = CachedFontAt(&other, i)->ascent;
            EXPECT_EQ(ascent, 7) << order;
            EndFontSelection(drawing, &other);
        };
        if (order == kDrawingFirst) drawingMeasures();
        // Cleared after the drawing device's first measuring, which therefore does not count in
        // kDrawingFirst.
        calls = 0;
        int expected = 0;
        for (int pass = 0; pass < 3; ++pass) {
            ASSERT_EQ(SelectCachedFont(dc, &fonts, i), 0);
            // Fixing the width measures the metrics once. It is due on the first pass and again
            // after a reset, which sets the width back to 0.
            if (order != kWidthUnfixed && CachedFontAt(&fonts, i)->logFont.lfWidth == 0) {
                FixFontWidth(dc, &fonts, i);
                ++expected;
            }
            LayoutFontMetrics m{};
            ASSERT_TRUE(LayoutTextMetrics(dc, &fonts, i, &m));
            EXPECT_EQ(m.ascent, 16) << order << " " << pass;
            EXPECT_EQ(m.breakChar, ' ') << order << " " << pass;
            EXPECT_EQ(m.overhang, 0);
            EndFontSelection(dc, &fonts);
            // Measured the first time, and each time after the drawing device
            // measured the font or while its width is not fixed.
            if (pass == 0 || order == kDrawingFirst || order == kWidthUnfixed || (order == kDrawingBetween && pass >= 1))
                ++expected;
            if (order == kDrawingBetween && pass == 0) {
                drawingMeasures();
                // The drawing device's own measuring is counted too, as it goes through the same
                // function.
                ++expected;
            }
            if (order == kReset && pass == 1) {
                ASSERT_EQ(ResetFontCache(&fonts), 0);
                // Counted ahead, for the measuring that the last pass will do.
                ++expected;  // the metrics measured again (the width is fixed again above)
            }
        }
        // For kLayoutOnly this is 2, one call to fix the width and one to measure. kWidthUnfixed
        // gives 3, one for each pass. kDrawingBetween gives 5: two on the first pass, one by the
        // drawing device and one on each later pass. kReset gives 4, the first two calls repeated
        // after the reset.
        EXPECT_EQ(calls, expected) << order;
    }
    DeleteDC(drawing);
}

TEST_F(FontCacheTest, WidthsAreMeasuredOnceAndResetWithTheCache) {
    static int calls;
    // A static keeps its value if the test is run again in the same process.
    calls = 0;
    static const TextMeasureServices counting = {
        [](HDC dc, LPCSTR t, int n, SIZE* s) {
            ++calls;
            return FakeExtent(dc, t, n, s);
        },
        &FakeMetrics};
    RegisterTextMeasureServices(&counting);
    WORD i;
    ASSERT_EQ(FindOrCreateFont(&fonts, Key(3, 19), &i), 0);
    ASSERT_EQ(SelectCachedFont(dc, &fonts, i), 0);
    FixFontWidth(dc, &fonts, i);
    LOGFONTA lf;
    std::memcpy(&lf, &CachedFontAt(&fonts, i)->logFont, sizeof lf);
    // The key asked for 19; fixing the width also replaces the height by the measured one.
    EXPECT_EQ(lf.lfHeight, -18);  // the character height of the metrics
    EXPECT_EQ(lf.lfWidth, kCharWidth);
    EXPECT_EQ(CachedCharWidth(dc, &fonts, 9, 0), 0);
    EXPECT_EQ(CachedCharWidth(dc, &fonts, 31, 0), 0);
    // Codes 9 and 31 got a width of 0 without being measured, and fixing the width used the
    // metrics function alone.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(CachedCharWidth(dc, &fonts, 'A', 0), kCharWidth);
    EXPECT_EQ(CachedCharWidth(dc, &fonts, 'A', 0), kCharWidth);
    EXPECT_EQ(CachedCharWidth(dc, &fonts, 200, 3), kCharWidth - 3);  // less the overhang
    // One call for 'A', whose second width came from the cache, and one for character 200.
    EXPECT_EQ(calls, 2);
    EndFontSelection(dc, &fonts);
    ASSERT_EQ(ResetFontCache(&fonts), 0);
    EXPECT_EQ(RealisedFontCount(&fonts), 0);
    // The entry is still found at its old index after the reset, but its fixed width and its
    // handle are gone.
    std::memcpy(&lf, &CachedFontAt(&fonts, i)->logFont, sizeof lf);
    EXPECT_EQ(lf.lfWidth, 0);
    HFONT handle = CachedFontAt(&fonts, i)->font;
    EXPECT_EQ(handle, 0u);
    ASSERT_EQ(SelectCachedFont(dc, &fonts, i), 0);
    EXPECT_EQ(CachedCharWidth(dc, &fonts, 'A', 0), kCharWidth);
    // The width of 'A' went with the reset, so it is measured a second time.
    EXPECT_EQ(calls, 3);
    EndFontSelection(dc, &fonts);
}

}  // namespace

namespace {

struct FakeDocument : DocumentRecord {};

// A document's cache lives until it is released, and never passes to a
// document with another font table (a record made where a closed one was).
TEST_F(FontCacheTest, DocumentCacheFollowsItsFontTable) {
    static FakeDocument doc;
    doc.fontTable = fontTable;
    FontCacheCursor c;
    ASSERT_EQ(OpenFontCursor(&c, &doc), 0);
    WORD i;
    ASSERT_EQ(FindOrCreateFont(&c, Key(3, 12), &i), 0);
    ASSERT_EQ(OpenFontCursor(&c, &doc), 0);
    // Opening again with the same font table finds the same cache, with the font made above still
    // in it.
    EXPECT_EQ(CachedFontCount(&c), 1);
    // The record keeps its address but has another font table, as when a new document's record is
    // made where a closed one was, so the cache has to start empty.
    doc.fontTable = nullptr;
    ASSERT_EQ(OpenFontCursor(&c, &doc), 0);
    EXPECT_EQ(CachedFontCount(&c), 0);
    ReleaseDocumentFontCache(&doc);
    ReleaseDocumentFontCache(&doc);  // once released, nothing to do
}

}  // namespace
