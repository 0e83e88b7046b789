// Shown and stored positions of texts with fields: the walk, ranges widened
// to whole fields, the visible text, conversions, the field a range is, moves
// by units and the bounds of format runs.
#include "automation/text/text_ranges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A field of category 1 (a date), code 2, format 3, as stored.
const std::string kDate = std::string("\x1e") + char(33) + char(34) + char(35);
// Its displayed text has 8 characters; a formula field (category 0) shows nothing.
const std::string kFormula = std::string("\x1e") + char(32) + char(40) + char(32);
std::string FieldText(const BYTE* f) { return f[1] == 33 ? "12/29/26" : ""; }

ShownText Walked(const std::string& bytes) {
    ShownText t;
    EXPECT_EQ(t.Walk(bytes, &FieldText), 0);
    return t;
}

TEST(ShownText, AFieldCountsItsDisplayedTextAndARangeIsNeverSplit) {
    const ShownText t = Walked("ab" + kDate + "c");
    EXPECT_EQ(t.ShownCount(), 11);
    EXPECT_EQ(t.StoredCount(), 4);
    struct Case {
        LONG first, last, wantFirst, wantLast, storedFirst, storedLast;
    };
    const Case cases[] = {
        {3, 4, 2, 10, 2, 3},     // inside the field: the whole field
        {0, 2, 0, 2, 0, 2},      // before it
        {1, 11, 1, 11, 1, 4},    // across it
        {10, 11, 10, 11, 3, 4},  // after it
        {-5, 99, 0, 11, 0, 4},   // pulled into the text
        {5, 5, 2, 10, 2, 3},     // an empty range inside the field
    };
    for (const Case& c : cases) {
        LONG first = c.first, last = c.last, sf = -1, sl = -1;
        t.MapShown(&first, &last, &sf, &sl);
        EXPECT_EQ(first, c.wantFirst) << c.first << "," << c.last;
        EXPECT_EQ(last, c.wantLast) << c.first << "," << c.last;
        EXPECT_EQ(sf, c.storedFirst) << c.first << "," << c.last;
        EXPECT_EQ(sl, c.storedLast) << c.first << "," << c.last;
    }
    EXPECT_EQ(t.VisibleText(0, 4), "ab12/29/26c");
    EXPECT_EQ(t.VisibleText(2, 3), "12/29/26");

    LONG stored = 0, shown = 0;
    EXPECT_EQ(t.ShownToStored(5, false, &stored), 0);
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(t.ShownToStored(5, true, &stored), 0);
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(t.StoredToShown(3, &shown), 0);
    EXPECT_EQ(shown, 10);
    EXPECT_EQ(t.ShownToStored(12, false, &stored), kErrTextInconsistent);
    WORD offset = 0;
    EXPECT_EQ(t.TextOffsetOf(10, &offset), 0);
    EXPECT_EQ(offset, 6);  // after the field's four bytes

    // The run table: start, the plain "ab", the field, the plain "c".
    const auto& runs = t.Runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].kind, kRunPlain);
    EXPECT_EQ(runs[2].kind, kRunField);
    EXPECT_EQ(runs[2].offset, 6);
    EXPECT_EQ(runs[2].stored, 3u);
    EXPECT_EQ(runs[2].shown, 10u);
    EXPECT_EQ(runs[3].shown, 11u);
}

TEST(ShownText, FieldsOfRangesEmptyFieldsAndDamagedTexts) {
    const ShownText t = Walked("x" + kFormula + kDate);
    EXPECT_EQ(t.ShownCount(), 9);  // the formula field shows nothing
    EXPECT_EQ(t.Runs().size(), 4u);  // but is a boundary of its own
    bool formula = false;
    BYTE category = 0, code = 0, format = 0;
    EXPECT_TRUE(t.FieldInfo(1, 2, &formula, &category, &code, &format));
    EXPECT_TRUE(formula);
    EXPECT_TRUE(t.FieldInfo(2, 3, &formula, &category, &code, &format));
    EXPECT_FALSE(formula);
    EXPECT_EQ(category, 1);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(format, 3);
    EXPECT_FALSE(t.FieldInfo(0, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(t.FieldInfo(1, 3, nullptr, nullptr, nullptr, nullptr));

    ShownText empty;
    EXPECT_EQ(empty.Walk("", &FieldText), 0);
    LONG first = 3, last = 7, sf = -1, sl = -1;
    empty.MapShown(&first, &last, &sf, &sl);
    EXPECT_EQ(first + last + sf + sl, 0);

    ShownText damaged;
    EXPECT_EQ(damaged.Walk("ab\x1e!", &FieldText), kErrTextInconsistent);
}

TEST(ShownText, MovesByFieldsWordsAndSentences) {
    const ShownText t = Walked("Go now. Then " + kDate + " ok");
    LONG to = 0;
    struct Case {
        LONG from;
        WORD unit;
        bool forward;
        LONG want;
    };
    const Case cases[] = {
        {0, kUnitField, true, 13},   // the field's start
        {13, kUnitField, true, 21},  // its end
        {21, kUnitField, true, 24},  // no more: the end
        {21, kUnitField, false, 13},
        {0, kUnitWord, true, 2},
        {5, kUnitWord, false, 3},
        {2, kUnitSentence, true, 7},
        {10, kUnitSentence, false, 8},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(t.Move(c.from, c.unit, c.forward, &to), 0) << c.from << " " << c.unit;
        EXPECT_EQ(to, c.want) << c.from << " " << c.unit << " " << c.forward;
    }
    EXPECT_EQ(t.Move(0, 7, true, &to), kErrTextUnit);
}

TEST(TextRuns, BoundsAndMovesOverARunsRows) {
    const std::vector<WORD> counts = {3, 4, 9};
    LONG first = 0, last = 0;
    EXPECT_EQ(RunBoundsOf(counts, 1, 20, &first, &last), 0);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 7);
    EXPECT_EQ(RunBoundsOf(counts, 2, 20, &first, &last), 0);
    EXPECT_EQ(last, 20);  // the last row runs to the end
    EXPECT_EQ(RunBoundsOf(counts, 3, 20, &first, &last), kErrTextInconsistent);
    EXPECT_EQ(RunBoundsOf({0}, 0, 12, &first, &last), 0);
    EXPECT_EQ(last, 12);
    EXPECT_EQ(MoveByRuns(counts, 20, 4, true), 7);
    EXPECT_EQ(MoveByRuns(counts, 20, 4, false), 3);
    EXPECT_EQ(MoveByRuns(counts, 20, 3, false), 0);
}
}  // namespace
