#include "textlayout/text_runs.h"

#include <gtest/gtest.h>

#include <vector>

#include "textlayout/text_positions.h"

namespace {

using Counts = std::vector<WORD>;

// A section's rows as counts; every row carries a tag that copies keep, so
// that a test sees which format a row has.
struct FakeSection {
    Counts counts;
    std::vector<int> tags;
    bool local = true;
    int logged = 0;
    RunRows rows{this, &RowCount, &Get, &Set, &Insert, &Delete, &MakeLocal};

    explicit FakeSection(Counts c) : counts(c) {
        for (size_t i = 0; i < c.size(); ++i) tags.push_back(static_cast<int>(i));
    }
    static FakeSection* Of(void* c) { return static_cast<FakeSection*>(c); }
    static WORD RowCount(void* c) { return static_cast<WORD>(Of(c)->counts.size()); }
    static WORD Get(void* c, WORD row) { return Of(c)->counts.at(row); }
    static ErrorCode Set(void* c, WORD row, WORD count, bool log) {
        Of(c)->counts.at(row) = count;
        Of(c)->logged += log;
        return 0;
    }
    static ErrorCode Insert(void* c, WORD row, bool after) {
        FakeSection* s = Of(c);
        s->counts.insert(s->counts.begin() + row + (after ? 1 : 0), s->counts.at(row));
        s->tags.insert(s->tags.begin() + row + (after ? 1 : 0), s->tags.at(row));
        return 0;
    }
    static ErrorCode Delete(void* c, WORD first, WORD count) {
        FakeSection* s = Of(c);
        s->counts.erase(s->counts.begin() + first, s->counts.begin() + first + count);
        s->tags.erase(s->tags.begin() + first, s->tags.begin() + first + count);
        return 0;
    }
    static ErrorCode MakeLocal(void* c) {
        FakeSection* s = Of(c);
        s->local = true;
        if (s->counts.empty()) s->counts.push_back(0), s->tags.push_back(0);
        return 0;
    }
};

const BYTE* B(const char* s) { return reinterpret_cast<const BYTE*>(s); }

TEST(TextRuns, Splits) {
    struct Case {
        Counts before;
        WORD textLength, start, end;
        Counts after;
        WORD first, count;
    } cases[] = {
        {{0}, 10, 3, 7, {3, 4, 3}, 1, 1},          // one row of a 10-byte text split at 3 and 7
        {{10}, 10, 3, 7, {3, 4, 3}, 1, 1},         // one counted row covers the whole text too
        {{3, 4, 3}, 10, 3, 7, {3, 4, 3}, 1, 1},    // at row boundaries: no new rows
        {{3, 7}, 10, 0, 10, {3, 7}, 0, 2},
        {{5, 5}, 10, 2, 8, {2, 3, 3, 2}, 1, 2},
        {{}, 6, 0, 2, {2, 4}, 0, 1},               // no section: made local first
    };
    for (const Case& c : cases) {
        FakeSection s(c.before);
        WORD first, count;
        ASSERT_EQ(SplitTextRuns(&s.rows, kRunSectionChar, c.start, c.end, c.textLength, &first, &count), 0);
        EXPECT_EQ(s.counts, c.after) << c.start << "-" << c.end;
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(count, c.count);
    }
}

// Typing right after a word at the start of the next row continues the
// word's format; after a blank it takes the format of the row there.
TEST(TextRuns, CaretRule) {
    const char* text = "word next";
    struct Case {
        WORD position;
        BYTE given, decided;
        WORD row;
    } cases[] = {
        {4, kCaretUndecided, kCaretRowBefore, 0},  // "word|" with row 1 starting there
        {5, kCaretUndecided, kCaretRowAt, 2},      // after the blank
        {4, kCaretRowAt, kCaretRowAt, 1},          // a decision made before is kept
        {2, kCaretUndecided, kCaretUndecided, 0},  // inside a row: no decision
    };
    for (const Case& c : cases) {
        FakeSection s(c.position == 5 ? Counts{4, 1, 4} : Counts{4, 5});
        BYTE decision = c.given;
        WORD first, count;
        FindTextRunRows(&s.rows, kRunSectionChar, c.position, c.position, &decision, B(text), &first, &count);
        EXPECT_EQ(decision, c.decided) << c.position;
        EXPECT_EQ(first, c.row) << c.position;
        EXPECT_EQ(count, 1);
    }
    // Typing on after the word grows the word's row.
    FakeSection s({4, 5});
    BYTE decision = kCaretUndecided;
    const RunRows* sections[3] = {&s.rows, nullptr, nullptr};
    ASSERT_EQ(AdjustRunsForEdit(sections, 4, 0, 2, &decision, B(text)), 0);
    EXPECT_EQ(s.counts, (Counts{6, 5}));
}

TEST(TextRuns, Edits) {
    struct Case {
        const char* name;
        BYTE section;
        Counts before;
        WORD position, deleted, inserted;
        Counts after;
        std::vector<int> tags;
    } cases[] = {
        {"delete inside one char run", kRunSectionChar, {4, 5, 3}, 5, 2, 0, {4, 3, 3}, {0, 1, 2}},
        {"delete across char runs", kRunSectionChar, {4, 5, 3}, 2, 4, 0, {2, 3, 3}, {0, 1, 2}},
        {"a char run emptied is removed", kRunSectionChar, {4, 5, 3}, 4, 5, 0, {4, 3}, {0, 2}},
        {"deleting a paragraph end joins the next paragraph", kRunSectionPara, {6, 5}, 5, 1, 0, {0}, {0}},
        {"deleting across paragraphs", kRunSectionPara, {6, 5, 4}, 3, 5, 0, {6, 4}, {0, 2}},
        {"a paragraph row keeps its format", kRunSectionPara, {6, 5, 4}, 8, 1, 0, {6, 4, 4}, {0, 1, 2}},
        {"all rows emptied keep row 0", kRunSectionChar, {3, 4, 3}, 0, 10, 0, {0}, {0}},
        {"a single row stays at 0", kRunSectionChar, {7}, 2, 0, 3, {0}, {0}},
        {"typing into a run", kRunSectionChar, {4, 5}, 6, 0, 3, {4, 8}, {0, 1}},
        {"replacing text", kRunSectionChar, {4, 5}, 5, 2, 1, {4, 4}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSection s(c.before);
        BYTE decision = kCaretUndecided;
        RunIterator it;
        InitRunIterator(&it, &s.rows, c.section);
        ASSERT_EQ(AdjustSectionRuns(&it, c.position, c.deleted, c.inserted, &decision, B("abcdefghijklmnopq")), 0);
        EXPECT_EQ(s.counts, c.after);
        EXPECT_EQ(s.tags, c.tags);
    }
}

// "ab" then a field, then "c": positions step over the field whole.
TEST(TextPositions, CharactersWordsAndParagraphs) {
    const BYTE text[] = {'a', 'b', 30, 33, 34, 35, 'c', 0};
    EXPECT_EQ(NextTextPos(text, 2), 6);
    EXPECT_EQ(PrevTextPos(text, 6), 2);
    EXPECT_EQ(PrevTextPos(text, 7), 6);
    EXPECT_EQ(NextTextPos(text, 7), 7);
    EXPECT_EQ(PrevTextPos(text, 0), 0);
    for (WORD p = 0; p < 7; p = NextTextPos(text, p)) EXPECT_FALSE(p > 2 && p < 6) << p;
    for (WORD p = 7; p > 0; p = PrevTextPos(text, p)) EXPECT_FALSE(p > 2 && p < 6) << p;

    const BYTE* words = B("one two, x3.14 don't\nnext");
    struct Case {
        WORD position;
        bool extend, spelling, delimited;
        WORD end;
    } ends[] = {
        {0, true, false, false, 4},     // the word and the blank after it
        {4, false, false, false, 4},    // already a word start
        {4, true, false, false, 7},     // "two" up to the comma
        {9, true, false, true, 14},     // "x3.14" stays one word when delimited
        {15, true, true, false, 20},    // "don't" with the spelling option
        {15, true, false, false, 18},   // "don" without it
    };
    for (const Case& c : ends)
        EXPECT_EQ(WordEnd(words, c.position, c.extend, c.spelling, c.delimited), c.end) << c.position;
    EXPECT_EQ(WordStart(words, 7, true), 4);
    EXPECT_EQ(WordStart(words, 4, true), 0);  // over the blank, then the word
    EXPECT_EQ(ParagraphStart(words, 23, false), 21);
    EXPECT_EQ(ParagraphEnd(words, 2, false), 20);
    WORD start = 5, end = 22;
    ClampTextRange(words, 25, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 25);
}

}  // namespace
