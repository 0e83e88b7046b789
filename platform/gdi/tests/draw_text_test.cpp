// DrawTextA: the measured rectangle and height of lines broken at words and
// line ends, prefixes, tabs; where the text is drawn for each alignment and
// the underline a prefix makes.
#include "platform/gdi/draw_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/tests/gdi_test_util.h"

namespace {

// 8-point Liberation Sans, the dialogs' font, in a memory DC.
struct TextDc : MemDc {
    HFONT font;
    HGDIOBJ oldFont;
    TextDc() : MemDc(200, 80) {
        font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        oldFont = SelectObject(dc, font);
    }
    ~TextDc() {
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    int Width(const std::string& s) const {
        SIZE size{};
        GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size);
        return size.cx;
    }
    int LineHeight() const {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        return tm.tmHeight;
    }
    // The columns (or rows) that hold ink in a rectangle.
    RECT Ink(const RECT& area) const {
        RECT ink{area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (At(x, y) != RGB(255, 255, 255)) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.top = std::min<LONG>(ink.top, y);
                    ink.bottom = std::max<LONG>(ink.bottom, y + 1);
                }
        return ink;
    }
};

TEST(DrawText, MeasuresLinesBrokenAtWordsAndLineEnds) {
    TextDc t;
    const int h = t.LineHeight();
    ASSERT_GT(h, 0);
    struct Case {
        const char* text;
        UINT format;
        int width;  // of the rectangle given
        int lines;
        std::string widest;  // the widest line as drawn
    } cases[] = {
        {"Hello", DT_SINGLELINE, 100, 1, "Hello"},
        {"one two three", DT_WORDBREAK, t.Width("one two") + 1, 2, "one two"},
        {"one two three", DT_WORDBREAK, 1000, 1, "one two three"},
        {"one two three", 0, 10, 1, "one two three"},  // no breaks asked
        {"a\nb\r\nlast", 0, 100, 3, "last"},
        {"a\nb\r\nlast", DT_SINGLELINE, 100, 1, "a\nb\r\nlast"},
        {"unbreakable word", DT_WORDBREAK, 10, 2, "unbreakable"},  // a word wider stays whole
        {"&File", DT_SINGLELINE, 100, 1, "File"},
        {"&File", DT_SINGLELINE | DT_NOPREFIX, 100, 1, "&File"},
        {"Fish && Chips", DT_SINGLELINE, 200, 1, "Fish & Chips"},
        {"x\n\ny", 0, 100, 3, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RECT r{10, 5, 10 + c.width, 6};
        EXPECT_EQ(DrawTextA(t.dc, c.text, -1, &r, c.format | DT_CALCRECT), c.lines * h);
        EXPECT_EQ(r.bottom - r.top, c.lines * h);
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.right - r.left, t.Width(c.widest));
    }
    // Tabs stop every eight average characters.
    TEXTMETRICA tm{};
    GetTextMetricsA(t.dc, &tm);
    RECT r{0, 0, 300, 0};
    DrawTextA(t.dc, "a\tb", -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + t.Width("b"));
    // A count stops short of the terminator; nothing measured draws nothing.
    r = {0, 0, 300, 0};
    DrawTextA(t.dc, "Hello", 2, &r, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(r.right, t.Width("He"));
    EXPECT_EQ(t.Ink({0, 0, 200, 80}).right, 0) << "DT_CALCRECT draws nothing";
    EXPECT_EQ(DrawTextA(0, "x", -1, &r, 0), 0);
}

TEST(DrawText, AlignsInTheRectangleAndUnderlinesThePrefixedLetter) {
    const RECT area{20, 10, 180, 50};
    struct Case {
        UINT format;
        int left;  // where the text's box starts
        int top;
    } cases[] = {
        {DT_SINGLELINE | DT_LEFT | DT_TOP, 0, 0},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 1, 1},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TextDc t;
        RECT r = area;
        const int h = t.LineHeight(), w = t.Width("Wide");
        const int got = DrawTextA(t.dc, "Wide", -1, &r, c.format);
        const int x = c.left == 0 ? area.left : c.left == 1 ? area.left + (160 - w) / 2 : area.right - w;
        const int y = c.top == 0 ? area.top : c.top == 1 ? area.top + (40 - h) / 2 : area.bottom - h;
        EXPECT_EQ(got, c.top == 0 ? h : y + h - area.top);
        const RECT ink = t.Ink({0, 0, 200, 80});
        EXPECT_GE(ink.left, x);
        EXPECT_LE(ink.right, x + w + 1);
        EXPECT_GE(ink.top, y);
        EXPECT_LE(ink.bottom, y + h);
        EXPECT_LT(ink.left, x + 3) << "the text starts where its box does";
    }
    // The prefixed letter gets a line under it, the others none; clipping
    // keeps the text in the rectangle unless DT_NOCLIP.
    TextDc t;
    TEXTMETRICA tm{};
    GetTextMetricsA(t.dc, &tm);
    RECT r{0, 0, 200, 40};
    DrawTextA(t.dc, "a&bc", -1, &r, DT_SINGLELINE);
    const int underline = tm.tmAscent + 1;
    const int bStart = t.Width("a"), bEnd = t.Width("ab");
    for (int x = 0; x < t.Width("abc"); ++x) {
        const bool under = x >= bStart && x < bEnd;
        EXPECT_EQ(t.At(x, underline) != RGB(255, 255, 255) || !under, true) << x;
        if (x > bEnd + 1 && x < t.Width("abc")) {
            EXPECT_EQ(t.At(x, underline + 1), RGB(255, 255, 255)) << x;
        }
    }
    TextDc clipped;
    RECT small{0, 0, clipped.Width("Wi"), 40};
    DrawTextA(clipped.dc, "Wide", -1, &small, DT_SINGLELINE);
    EXPECT_LE(clipped.Ink({0, 0, 200, 80}).right, small.right);
    TextDc unclipped;
    small = {0, 0, unclipped.Width("Wi"), 40};
    DrawTextA(unclipped.dc, "Wide", -1, &small, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(unclipped.Ink({0, 0, 200, 80}).right, small.right);
}

}  // namespace
