#include "textlayout/text_layout.h"

#include "textlayout/tests/layout_fixture.h"

using namespace layout_test;

namespace {

using LineList = std::vector<std::string>;

// Line breaking at a width of whole characters of the fake metrics.
TEST_F(LayoutTest, LineBreaks) {
    struct Case {
        const char* name;
        // Literals are split after an escape such as \x1f because a following b, c or d is a hex
        // digit and would be read as part of it.
        std::string text;
        int chars;  // the line's width in characters
        // At 10 characters "aaaa bbbbbb" is one too long, so the line goes back to the blank;
        // "aaaa bbbbb" fits exactly, and the blank after it may hang over the limit. At width 0 a
        // line still takes one character, as otherwise the breaking would never advance.
        LineList lines;
    } cases[] = {
        {"last blank that fits", "aaaa bbbb cccc", 10, {"aaaa bbbb", "cccc"}},
        {"a word just past the limit", "aaaa bbbbbb cc", 10, {"aaaa", "bbbbbb cc"}},
        {"a word that just fits", "aaaa bbbbb cc", 10, {"aaaa bbbbb", "cc"}},
        {"word cut before the first character that does not fit", "abcdefghijklmno", 10, {"abcdefghij", "klmno"}},
        {"a hyphen is a break point", "aaaa-bbbbbb", 8, {"aaaa-", "bbbbbb"}},
        {"soft hyphen hidden inside a line", "aaa\x1f" "bbb", 10, {"aaabbb"}},
        {"soft hyphen shown at a break", "aaa\x1f" "bbb", 5, {"aaa-", "bbb"}},
        {"non-breaking blank never breaks", "aaaa\x12" "bbbb cc", 6, {"aaaa b", "bbb cc"}},
        {"non-breaking slash, hyphen and backslash", "a\x0f" "b\x10" "c\x11" "d", 20, {"a/b-c\\d"}},
        {"line end and paragraph end", "a\x0e" "b\nc", 20, {"a", "b", "c"}},
        {"a character wider than the line stays", "ab", 0, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest sets the fixture up once per test, not per case. Tearing down first pairs with
        // that set-up, and the last SetUp is left for gtest's own TearDown.
        TearDown();
        SetUp();
        ASSERT_EQ(Lay(Source(c.text), Px(c.chars * kCharWidth)), 0);
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(LayoutTest, EmptyTextHasNoRunsAndZeroBounds) {
    // The second text is a single zero byte; it needs the explicit length, since a plain literal
    // would end before it.
    for (std::string text : {std::string(), std::string("\0", 1)}) {
        TextSource s = Source("");
        s.text.assign(text.begin(), text.end());
        ASSERT_EQ(Lay(s, 1.0), 0);
        ASSERT_EQ(ComputeTextLayoutBounds(layout), 0);
        TextLayoutBlock h;
        std::memcpy(&h, layout->address, sizeof h);
        // The zero byte only has to be laid out and measured without an error; no runs and zero
        // bounds are required of the empty text alone.
        if (text.empty()) {
            EXPECT_EQ(TextRunCount(layout), 0u);
            double l = h.left, r = h.right, t = h.top, b = h.bottom;
            EXPECT_EQ(l, 0);
            EXPECT_EQ(r, 0);
            EXPECT_EQ(t, 0);
            EXPECT_EQ(b, 0);
        }
    }
}

// Byte 14 ends a line without space after; byte 10 adds space after, the
// next paragraph space before; the first paragraph gets none.
TEST_F(LayoutTest, LineEndAgainstParagraphEndWithSpacing) {
    TextSource s = Source("a\x0e" "b\nc");
    // The one paragraph row serves both paragraphs, so the gap between them is 0.2 after the first
    // plus 0.1 before the second.
    s.paras[0].spaceBefore.value = 0.1;
    s.paras[0].spaceAfter.value = 0.2;
    ASSERT_EQ(Lay(s, 1.0), 0);
    auto runs = Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_DOUBLE_EQ(runs[0].y, 0.15);
    EXPECT_DOUBLE_EQ(runs[1].y, 0.35);
    // Two lines above (0.4), the gap (0.3) and the baseline offset (0.15) make 0.85.
    EXPECT_DOUBLE_EQ(runs[2].y, 0.4 + 0.3 + 0.15);
    EXPECT_EQ(runs[0].h.flags & (kRunLastOfLine | kRunParagraphEnd), kRunLastOfLine);
    EXPECT_EQ(runs[1].h.flags & (kRunLastOfLine | kRunParagraphEnd), kRunLastOfLine | kRunParagraphEnd);
    // Three lines and one gap make 0.9: the space after the last paragraph is not counted.
    EXPECT_DOUBLE_EQ(result.heightUsed, 0.4 + 0.3 + 0.2);
}

TEST_F(LayoutTest, RunsOfAtMost159BytesOnOneLine) {
    // The width has room for all 400 characters, so the splits at 159 and 318 come from the run
    // length and not from a line break.
    ASSERT_EQ(Lay(Source(std::string(400, 'a')), 50.0), 0);
    auto runs = Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].bytes.size(), 159u);
    EXPECT_EQ(runs[1].bytes.size(), 159u);
    EXPECT_EQ(runs[2].bytes.size(), 82u);
    for (auto& r : runs) EXPECT_EQ(r.h.lineIndex, 0);
    EXPECT_DOUBLE_EQ(runs[1].x, Px(1590));
    EXPECT_EQ(runs[1].h.sourcePos, 159);
}

TEST_F(LayoutTest, TabStops) {
    struct Case {
        const char* name;
        double width;
        BYTE stops;
        double stop;
        BYTE align;
        std::string text;
        // The run "a" ends about 0.1 in, already past a stop at 0.05, so the next half inch
        // applies. A right tab ends "bb" at the stop, a centre tab puts its middle there, and a
        // decimal tab puts the point there, which leaves the 20 pixels of "12" before it.
        double secondX;  // x of the run after the tab
        bool sameLine;
    } cases[] = {
        {"past the last stop: next half inch", 2.0, 0, 0, 0, "a\tb", 0.5, true},
        {"past a stop: next half inch", 2.0, 1, 0.05, 0, "a\tb", 0.5, true},
        {"a stop of the row", 2.0, 1, 0.75, 0, "a\tb", 0.75, true},
        {"left tab at the limit ends the line", 0.5, 0, 0, 0, "a\tb", 0, false},
        {"right tab", 2.0, 1, 1.0, kAlignRight, "a\tbb", 1.0 - Px(20), true},
        {"centre tab", 2.0, 1, 1.0, kAlignCentre, "a\tbb", 1.0 - Px(10), true},
        {"decimal tab", 2.0, 1, 1.0, kTabDecimal, "a\t12.5", 1.0 - Px(20), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        TextSource s = Source(c.text);
        s.tabs[0].stops = c.stops;
        s.tabs[0].stop[0].position.value = c.stop;
        s.tabs[0].stop[0].align = c.align;
        ASSERT_EQ(Lay(s, c.width), 0);
        auto runs = Runs();
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_TRUE(runs[0].h.flags & kRunEndsWithTab);
        EXPECT_NEAR(runs[1].x, c.secondX, 1e-9);
        // With a width of 0.5 the next half inch is the limit itself, so "b" starts the second
        // line at x 0.
        EXPECT_EQ(runs[1].h.lineIndex == 0, c.sameLine);
    }
}

TEST_F(LayoutTest, AlignmentIgnoresTrailingBlanksAndSparesTheLastLine) {
    struct Case {
        BYTE align;
        std::string text;
        // "ab" is 20 of the 100 pixels once its trailing blanks are left out: centred it starts at
        // (100 - 20) / 2 = 40, right-aligned at 80. Justifying stretches "aaa bbb" from 70 to 100
        // but leaves the last line at 30, unless the alignment is the forced one.
        std::vector<double> x, width;
    } cases[] = {
        {kAlignCentre, "ab   ", {Px(40)}, {Px(20)}},
        {kAlignRight, "ab   ", {Px(80)}, {Px(20)}},
        {kAlignJustify, "aaa bbb ccc", {0, 0}, {Px(100), Px(30)}},
        {kAlignForceJustify, "aaa bbb ccc", {0, 0}, {Px(100), Px(100)}},
        {kAlignLeft, "aaa bbb ccc", {0, 0}, {Px(70), Px(30)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::to_string(c.align));
        TearDown();
        SetUp();
        ASSERT_EQ(Lay(Source(c.text, c.align), Px(100)), 0);
        auto runs = Runs();
        ASSERT_EQ(runs.size(), c.x.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_NEAR(runs[i].x, c.x[i], 1e-9) << i;
            EXPECT_NEAR(runs[i].width, c.width[i], 1e-9) << i;
        }
    }
}

// Formats of the Char rows: each row ends a run; super- and subscript are
// set at two thirds of the size and a third of it off the baseline.
TEST_F(LayoutTest, CharRowsSplitRunsAndShiftScripts) {
    TextSource s = Source("aabbcc");
    s.chars[0].count = 2;
    CharRunRow sup = s.chars[0], sub = s.chars[0];
    sup.position = kPositionSuper;
    sub.position = kPositionSub;
    // The colour differs while the font does not, so the last two runs must share one font index.
    sub.colour = 5;
    s.chars.push_back(sup);
    s.chars.push_back(sub);
    s.chars[1].count = 2;
    ASSERT_EQ(Lay(s, 2.0), 0);
    auto runs = Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].bytes, "aa");
    EXPECT_EQ(runs[1].bytes, "bb");
    EXPECT_EQ(runs[2].bytes, "cc");
    // y grows downwards: a superscript has the smaller y, a subscript the larger.
    EXPECT_NEAR(runs[1].y - runs[0].y, -0.333 * 0.2, 1e-12);
    EXPECT_NEAR(runs[2].y - runs[0].y, 0.333 * 0.2, 1e-12);
    EXPECT_EQ(runs[2].h.colour, 5);
    EXPECT_NE(runs[0].h.fontIndex, runs[1].h.fontIndex);
    EXPECT_EQ(runs[1].h.fontIndex, runs[2].h.fontIndex);
    CachedFont* f = CachedFontAt(&fonts, runs[1].h.fontIndex);
    ASSERT_NE(f, nullptr);
    INT height = f->key.height;
    // 96 * 0.2 * 0.667 is 12.8, which rounds to a height of 13.
    EXPECT_EQ(height, static_cast<INT>(96 * 0.2 * 0.667 + 0.5));
}

TEST_F(LayoutTest, CaseFormsAndVerticalAlignment) {
    TextSource s = Source("ab cd");
    s.chars[0].caseForm = kCaseInitialCaps;
    s.format.verticalAlign = 2;
    LayoutDevice device{dc, &fonts};
    ASSERT_EQ(LayOutTextBlock(layout, s, device, 2.0, 1.0, 1.0, &result), 0);
    auto runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].bytes, "Ab Cd");
    // Bottom alignment puts the 0.2 high line at 0.8 in a block 1.0 high, so its baseline is at
    // 0.95.
    EXPECT_DOUBLE_EQ(runs[0].y, 1.0 - 0.2 + 0.15);
}

// The layout of a text block moves its runs for middle and bottom alignment
// as it lays them out: the same bytes as breaking the lines and moving the
// written runs after.
TEST_F(LayoutTest, AlignedInThePassAsMovedAfter) {
    struct Case {
        const char* text;
        BYTE align;
        double width, height, scale;
    } cases[] = {
        {"ab cd", 0, 2.0, 1.0, 1.0},
        {"ab cd", 1, 2.0, 1.0, 1.0},
        {"ab cd", 2, 2.0, 1.0, 1.0},
        {"aaaa bbbb cccc dddd\neeee", 1, 0.6, 0.7, 1.5},   // several lines, taller than the block
        {"aaaa\tbb\ncc dd ee ff gg", 2, 0.5, 3.0, 0.75},  // tabs and paragraphs
        {"", 1, 2.0, 1.0, 1.0},
    };
    LayoutDevice device{dc, &fonts};
    for (const Case& c : cases) {
        TextSource s = Source(c.text);
        s.format.verticalAlign = c.align;
        auto bytesOf = [&] {
            std::string all;
            for (DWORD i = 0; i < TextRunCount(layout); ++i) {
                TextRunView v;
                EXPECT_TRUE(TextRunAt(layout, i, &v));
                // Takes the whole record and the text bytes behind it, so a difference in any
                // field shows up, not just one in y.
                all.append(reinterpret_cast<const char*>(v.record), sizeof(TextRunRecord) + v.length);
            }
            return all;
        };
        ASSERT_EQ(LayOutTextBlock(layout, s, device, c.width, c.height, c.scale, &result), 0) << c.text;
        const std::string inPass = bytesOf();
        const LayoutResult first = result;
        // The runs of the first pass have to go before the second one writes its own; their bytes
        // and the result were copied above for that reason.
        ASSERT_EQ(DeleteChildBlocks(layout, nullptr), 0);
        // LayOutTextBlock applies the scale itself, while the two separate steps expect sizes
        // already scaled: a width of 0.5 at scale 0.75 is passed as 0.375.
        ASSERT_EQ(BreakTextIntoLines(layout, s, device, c.width * c.scale, &result), 0) << c.text;
        ASSERT_EQ(ApplyVerticalAlign(layout, result.verticalAlign, c.height * c.scale, result.heightUsed), 0);
        EXPECT_EQ(bytesOf(), inPass) << c.text << " align " << int(c.align);
        EXPECT_EQ(result.heightUsed, first.heightUsed) << c.text;
        ASSERT_EQ(DeleteChildBlocks(layout, nullptr), 0);
    }
}

// Kept room: a vector taken inside another's use starts empty and leaves the
// outer one's content alone; the room comes back empty, and room past 64 KiB
// is not kept.
TEST(KeptRoomTest, NestedUsesAndTheRoomKept) {
    struct Marker {
        int v;
    };
    const BYTE* kept = nullptr;
    {
        std::vector<Marker> outer;
        // Declared after its vector, so it is destroyed first and can still take the storage back
        // from a live vector.
        KeptRoom<Marker> a(&outer);
        outer.assign(40, Marker{1});
        {
            std::vector<Marker> inner;
            KeptRoom<Marker> b(&inner);
            EXPECT_TRUE(inner.empty());
            inner.assign(3, Marker{2});
        }
        ASSERT_EQ(outer.size(), 40u);
        EXPECT_EQ(outer[39].v, 1);
        // Only the address is kept, for comparison; it is never read through.
        kept = reinterpret_cast<const BYTE*>(outer.data());
    }
    {
        std::vector<Marker> again;
        KeptRoom<Marker> c(&again);
        EXPECT_TRUE(again.empty());
        EXPECT_GE(again.capacity(), 40u);
        EXPECT_EQ(reinterpret_cast<const BYTE*>(again.data()), kept);  // the outer one's room, given back last
        // 17500 markers of 4 bytes are 70000 bytes, above the 65536 that may be kept, so the next
        // user must get less.
        again.resize(70000 / sizeof(Marker));
    }
    std::vector<Marker> after;
    KeptRoom<Marker> d(&after);
    EXPECT_LT(after.capacity() * sizeof(Marker), 65536u);
}

TEST_F(LayoutTest, MeasuredTextInDrawingUnits) {
    double w, h;
    LayoutDevice device{dc, &fonts};
    // The width is given in drawing units: 100 pixels at scale 0.5 leave 50 for the layout. "aaaa
    // bbbb" needs 90 and breaks into two lines, 40 pixels wide and 0.4 high together, and both
    // sizes are divided by the scale again on the way out.
    ASSERT_EQ(LayoutText(Source("aaaa bbbb"), device, Px(50) * 2, 0.5, &w, &h), 0);
    EXPECT_NEAR(w, Px(40) / 0.5, 1e-9);
    EXPECT_NEAR(h, 0.4 / 0.5, 1e-9);
}

}  // namespace
