#include "textedit/edit_lines.h"

#include <gtest/gtest.h>

#include <vector>

#include "textedit/edit_caret.h"
#include "textedit/edit_pointer.h"
#include "textedit/scroll_delta.h"

namespace {

// Every byte 10 pixels wide.
INT XOf(void* context, size_t run, WORD source) {
    const auto* lines = static_cast<const EditLines*>(context);
    return lines->runs[run].x + 10 * (source - lines->runs[run].source);
}
WORD SourceAt(void* context, size_t run, INT x, bool*) {
    const auto* lines = static_cast<const EditLines*>(context);
    const EditRun& r = lines->runs[run];
    return static_cast<WORD>(r.source + (x - r.x + 5) / 10);
}

EditRun Line(WORD source, WORD end, int line, bool paragraphEnd = false, bool lineBreak = false) {
    EditRun r;
    r.source = source;
    r.sourceEnd = end;
    r.x = 1;
    r.right = 1 + 10 * (end - source);
    r.lineTop = 1 + 14 * line;
    r.lineBottom = r.lineTop + 14;
    r.lastOfLine = true;
    r.paragraphEnd = paragraphEnd;
    r.lineBreak = lineBreak;
    return r;
}

class EditLinesTest : public ::testing::Test {
protected:
    // "hello world\nab": the first paragraph wraps after "hello ".
    void SetUp() override {
        lines.runs = {Line(0, 6, 0), Line(6, 12, 1, true, true), Line(12, 14, 2, true)};
        lines.metrics = {&XOf, &SourceAt, &lines};
    }
    LineMove Move(WORD command, WORD from, DWORD choice = kLineEndNext, INT x = kNoRememberedX) {
        return MoveByLine(lines, command, from, choice, x, 14);
    }
    EditLines lines;
};

TEST_F(EditLinesTest, HomeAndEndStayOnTheirLine) {
    // End on the wrapped line stays at its end, where the caret is drawn.
    LineMove m = Move(kCmdLineEnd, 2);
    EXPECT_EQ(m.position, 6);
    EXPECT_EQ(m.lineEndChoice, kLineEndPrevious);
    RECT c = CaretRectOfSource(lines, m.position, m.lineEndChoice, 96);
    EXPECT_EQ(c.left, 61);
    EXPECT_EQ(c.top, 1);
    // The same position taken as the next line's start.
    EXPECT_EQ(CaretRectOfSource(lines, 6, kLineEndNext, 96).top, 15);
    // End before a line feed, Home from the middle of a line.
    m = Move(kCmdLineEnd, 7);
    EXPECT_EQ(m.position, 11);
    EXPECT_EQ(m.lineEndChoice, kLineEndNext);
    EXPECT_EQ(Move(kCmdLineStart, 9).position, 6);
    EXPECT_EQ(Move(kCmdLineStart, 6, kLineEndPrevious).position, 0);
}

TEST_F(EditLinesTest, UpAndDownKeepTheirX) {
    LineMove m = Move(kCmdLineUp, 8);
    EXPECT_EQ(m.position, 2);
    EXPECT_EQ(m.rememberedX, 21);
    // From the end of the longer line down to the short one and back.
    m = Move(kCmdLineDown, 11);
    EXPECT_EQ(m.position, 14);
    EXPECT_EQ(m.lineEndChoice, kLineEndPrevious);
    m = Move(kCmdPageUp, m.position, m.lineEndChoice, m.rememberedX);
    EXPECT_EQ(m.position, 11);
    EXPECT_EQ(m.rememberedX, 51);
    // Past the first and last lines: the text's start and the last line's end, x forgotten.
    m = Move(kCmdLineUp, 3);
    EXPECT_EQ(m.position, 0);
    EXPECT_EQ(m.rememberedX, kNoRememberedX);
    m = Move(kCmdPageDown, 12);
    EXPECT_EQ(m.position, 14);
    EXPECT_EQ(m.rememberedX, kNoRememberedX);
}

TEST_F(EditLinesTest, HitTesting) {
    struct Case {
        INT x, y;
        WORD position;
    } cases[] = {
        {500, -5, 0},   // above the text
        {24, 5, 2},     // nearest byte boundary
        {500, 5, 6},    // right of a wrapped line: its end
        {500, 20, 11},  // right of a line ending in a line feed: before it
        {0, 20, 6},     // left of a line
        {13, 200, 14},  // below the last line: its end
    };
    for (const Case& c : cases) EXPECT_EQ(HitTestEditText(lines, c.x, c.y).position, c.position) << c.x << "," << c.y;
    EXPECT_TRUE(HitTestEditText(lines, 500, 5).atRunEnd);
    EXPECT_FALSE(HitTestEditText(lines, 24, 5).atRunEnd);
}

TEST_F(EditLinesTest, CaretOfEmptyTextAndTrailingLineFeed) {
    EditLines empty;
    RECT c = CaretRectOfSource(empty, 0, kLineEndNext, 96);
    EXPECT_EQ(c.left, 1);
    EXPECT_EQ(c.top, 1);
    EXPECT_EQ(c.right - c.left, 1);
    EXPECT_EQ(c.bottom - c.top, 10);
    // Wider on a finer screen, centred on the position.
    c = CaretRectOfSource(empty, 0, kLineEndNext, 120);
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.right, 2);
    // "ab\n": the caret after the line feed is one line below it.
    EditLines ab;
    ab.runs = {Line(0, 3, 0, true, true)};
    ab.metrics = {&XOf, &SourceAt, &ab};
    c = CaretRectOfSource(ab, 3, kLineEndNext, 96);
    EXPECT_EQ(c.left, 1);
    EXPECT_EQ(c.top, 15);
    EXPECT_EQ(c.bottom, 29);
}

TEST_F(EditLinesTest, SpanRectanglesAndPointsInThem) {
    const std::vector<RECT> r = TextSpanRects(lines, 3, 8, kLineEndNext);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].left, 31);
    EXPECT_EQ(r[0].right, 61);
    EXPECT_EQ(r[0].top, 1);
    EXPECT_EQ(r[1].left, 1);
    EXPECT_EQ(r[1].right, 21);
    EXPECT_EQ(r[1].top, 15);
    EXPECT_TRUE(PointInTextSpan(lines, 3, 8, kLineEndNext, {40, 5}));
    EXPECT_FALSE(PointInTextSpan(lines, 3, 8, kLineEndNext, {25, 5}));
    EXPECT_FALSE(PointInTextSpan(lines, 3, 8, kLineEndNext, {30, 20}));
    EXPECT_TRUE(TextSpanRects(lines, 5, 5, kLineEndNext).empty());
}

// Inverting the spans given over the drawn highlight leaves exactly the new one.
TEST(HighlightChangesTest, InvertingLeavesTheNewSpan) {
    struct Case {
        WORD ds, de, s, e;
    } cases[] = {{0, 0, 2, 5}, {2, 5, 2, 7}, {2, 5, 0, 5}, {2, 8, 4, 6}, {2, 4, 6, 8},
                 {6, 8, 0, 1}, {2, 5, 3, 3}, {2, 5, 2, 5}, {0, 9, 9, 9}};
    for (const Case& c : cases) {
        std::vector<int> on(12, 0);
        for (int i = c.ds; i < c.de; ++i) on[i] = 1;
        for (const SourceSpan& span : HighlightChanges(c.ds, c.de, c.s, c.e, c.ds != c.de || c.s < c.e)) {
            ASSERT_LT(span.from, span.to);
            for (int i = span.from; i < span.to; ++i) on[i] ^= 1;
        }
        // A caret: the drawn span is taken off whole.
        if (c.s == c.e) {
            on.assign(12, 0);
            for (int i = c.ds; i < c.de; ++i) on[i] = 1;
            for (const SourceSpan& span : HighlightChanges(c.ds, c.de, c.s, c.e, false))
                for (int i = span.from; i < span.to; ++i) on[i] ^= 1;
        }
        for (int i = 0; i < 12; ++i) EXPECT_EQ(on[i], i >= c.s && i < c.e) << c.ds << c.de << c.s << c.e << " at " << i;
    }
}

TEST(ScrollDeltaTest, RoundsToEightWhenThatStillShows) {
    struct Case {
        INT c0, c1, w0, w1, b0, b1, want;
    } cases[] = {
        {10, 20, 0, 100, 0, 50, 0},        // visible
        {105, 115, 0, 100, 60, 120, -24},  // the area comes in by 20, rounded to 24
        {105, 115, 0, 100, 20, 120, -20},  // rounding would push the area's top out
        {-5, 5, 0, 100, -40, 150, 8},      // area too big: the caret in by 5, rounded
        {-5, 5, 0, 12, -40, 150, 5},       // rounding too far: exactly
        {-5, 20, 0, 12, -40, 150, 5},      // taller than the view: its top shown
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollDelta(c.c0, c.c1, c.w0, c.w1, c.b0, c.b1), c.want) << c.c0 << " " << c.c1;
    EXPECT_EQ(RoundAwayTo8(-1), -8);
    EXPECT_EQ(RoundAwayTo8(16), 16);
    EXPECT_EQ(RoundAwayTo8(0), 0);
}

}  // namespace

namespace {

// "ab" then a field at 2 whose expansion is drawn 40 pixels wide, then "cd".
WORD FieldSourceAt(void*, size_t, INT x, bool* inside) {
    if (x < 21) return static_cast<WORD>((x - 1 + 5) / 10);
    if (x < 61) {
        *inside = x > 21;
        return 2;
    }
    return static_cast<WORD>(6 + (x - 61 + 5) / 10);
}

// A press inside a field's expansion: a new selection goes after the field,
// an extension after it forward from the anchor and before it backward.
TEST(EditFieldHitTest, APositionInsideAFieldCountsAsAfterIt) {
    EditLines lines;
    EditRun r = Line(0, 8, 0, true);
    r.right = 81;
    lines.runs = {r};
    lines.metrics = {&XOf, &FieldSourceAt, &lines};
    struct Case {
        INT x;
        bool extend;
        WORD anchor, position;
    } cases[] = {
        {11, false, 0, 1},  // before the field: as it stands
        {40, false, 0, 6},  // inside: after its four bytes
        {40, true, 0, 6},   // extending forward
        {40, true, 2, 6},   // the anchor at the field's own position
        {40, true, 7, 2},   // extending backward: before it
        {71, false, 0, 7},  // after the field
    };
    for (const Case& c : cases) {
        const EditHit hit = HitTestEditText(lines, c.x, 5);
        EXPECT_EQ(HitPositionPastField(hit, c.extend, c.anchor), c.position) << c.x << " " << c.anchor;
    }
}

}  // namespace

namespace {

// The selection set again from its anchored end and its moving end: the
// stored unit widens it, a backward selection keeps its anchor at its end,
// ends past a text that shrank come back to its end, and an extension runs
// from the anchor.
TEST(EditSelectionTest, SetFromTheAnchoredEndAndTheMovingEnd) {
    const BYTE* text = reinterpret_cast<const BYTE*>("hello world\nab");
    struct Case {
        WORD anchor, s, e;
        DWORD storedUnit;
        bool extend;
        WORD start, end, anchorAfter;
    } cases[] = {
        {0, 3, 3, kUnitCharacters, false, 3, 3, 3},
        {2, 2, 8, kUnitCharacters, false, 2, 8, 2},
        {8, 8, 2, kUnitCharacters, false, 2, 8, 8},  // backward: the anchor stays at its end
        {7, 7, 9, kUnitWords, false, 6, 11, 6},      // the stored word unit widens it
        {0, 0, 9, kUnitParagraphs, false, 0, 11, 0},
        {40, 40, 50, kUnitCharacters, false, 14, 14, 14},  // beyond the text: its end
        {9, 0, 2, kUnitWords, true, 0, 11, 11},  // extending back from a word's end keeps that end
    };
    for (const Case& c : cases) {
        TextRangeItemRecord r{};
        r.anchor = r.baseStart = r.baseEnd = c.anchor;
        r.unit = c.storedUnit;
        SetEditSelection(text, c.s, c.e, kUnitKeep, c.extend, &r);
        EXPECT_EQ(r.start.source, c.start) << c.s << "-" << c.e;
        EXPECT_EQ(r.end.source, c.end) << c.s << "-" << c.e;
        EXPECT_EQ(WORD{r.anchor}, c.anchorAfter) << c.s << "-" << c.e;
        EXPECT_EQ(DWORD{r.unit}, c.storedUnit) << "mode 5 keeps the unit";
    }
}

}  // namespace
