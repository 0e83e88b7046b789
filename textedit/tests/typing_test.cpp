// Typing's pieces that need no window: the key table and its record, the
// translation of typed characters, the geometry fields of Ctrl+D/E/F, the
// edit's selection kept in place when the text changes, the caret that
// disables the text format commands, and the empty text-only shape.
#include <gtest/gtest.h>

#include "model/commands/selection_commands.h"
#include "platform/user/input/keyboard.h"
#include "textedit/tests/text_edit_fixture.h"
#include "textedit/edit_caret.h"
#include "textedit/typing.h"

namespace textedit_test {
namespace {

// Paging keys give the same command with and without Ctrl, while Home, End and the arrows switch
// to another one. Delete gives 0 in both columns, which stands for no caret command.
TEST(EditKeys, MapToTheCaretCommands) {
    struct Case {
        UINT key;
        WORD plain, control;
    };
    const Case cases[] = {{VK_PRIOR, 1396, 1396}, {VK_NEXT, 1397, 1397}, {VK_END, 1395, 1420},
                          {VK_HOME, 1394, 1419},  {VK_LEFT, 1392, 1415}, {VK_UP, 1390, 1417},
                          {VK_RIGHT, 1393, 1416}, {VK_DOWN, 1391, 1418}, {VK_DELETE, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(EditKeyCommand(c.key, false), c.plain) << c.key;
        EXPECT_EQ(EditKeyCommand(c.key, true), c.control) << c.key;
    }
    const EditKeyRecord r = MakeEditKeyRecord(1L << 29, true, true);
    const BYTE expected[18] = {18, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // Comparing raw bytes checks the record's packing as well as its values: padding between the
    // fields would shift the later bytes and fail here.
    EXPECT_EQ(std::memcmp(&r, expected, sizeof expected), 0);
}

TEST(TypedText, EnterIsALineFeedAndEscNothing) {
    TextWalkRecord r;
    // Five bytes go in and four come out, as Enter is translated and Esc dropped. The literal is
    // split before the c because \x1b followed by c would be read as one longer hex escape.
    EXPECT_EQ(BuildTypingRecord(reinterpret_cast<const BYTE*>("a\rb\x1b" "c"), &r), 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(r.text), "a\nbc");
    EXPECT_EQ(r.size, 1042);
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ(r.flags, 2);  // the word 512 as typing writes it
    EXPECT_EQ(r.length, 4);
    // Esc alone leaves a length of 0, so a caller can tell that there is nothing to type.
    EXPECT_EQ(BuildTypingRecord(reinterpret_cast<const BYTE*>("\x1b"), &r), 0);
}

TEST(TypedText, ControlDEAndFInsertGeometryFieldsWithoutDecimals) {
    FieldRecord f;
    // Ctrl+D, Ctrl+E and Ctrl+F arrive as the characters 4, 5 and 6 and map to the field codes 0,
    // 1 and 2.
    for (BYTE c : {BYTE(4), BYTE(5), BYTE(6)}) {
        ASSERT_TRUE(GeometryFieldRecord(c, &f));
        EXPECT_EQ(f.category, 3);
        EXPECT_EQ(f.code, c - 4);
        EXPECT_EQ(f.format, 2);
        // The record must also pass the check that InsertFieldCommand makes before it inserts
        // anything.
        EXPECT_EQ(CheckFieldRecord(&f, sizeof f), 0);
    }
    // A plain letter is refused and stays ordinary text; only the control character counts.
    EXPECT_FALSE(GeometryFieldRecord('e', &f));
}

TEST(TextChanges, KeepTheSelectionInPlace) {
    struct Case {
        const char* name;
        WORD start, end;
        WORD position;
        SHORT change;
        bool active;
        WORD newStart, newEnd;
        // Rows that leave this out run without a typing anchor; only the last row gives one.
        WORD typed = kNoTypingAnchor;
    };
    // A change is a position and a net length. In the covering deletion, bytes 3 to 7 go: the
    // start 5 lies among them and falls back to 3, the end 8 becomes 4. In the last row five
    // characters are replaced by one, so the net change is -4; that alone can't tell where the
    // typed text ends, and the anchor 1 supplies it.
    const Case cases[] = {
        {"own typing: a caret after the text", 4, 4, 4, 3, true, 7, 7},
        {"own deletion: the caret at its start", 2, 6, 2, -4, true, 2, 2},
        {"elsewhere: an insertion before moves both", 5, 8, 2, 3, false, 8, 11},
        {"elsewhere: an insertion after moves neither", 5, 8, 9, 3, false, 5, 8},
        {"elsewhere: a deletion covering the start", 5, 8, 3, -4, false, 3, 4},
        {"elsewhere: at the position itself it moves", 5, 8, 5, 2, false, 7, 10},
        {"own typing over a selection: after the typed text", 0, 5, 0, -4, true, 1, 1, 1},
    };
    for (const Case& c : cases) {
        TextRangeItemRecord r{};
        r.start.source = c.start;
        r.end.source = c.end;
        // Set to a nonzero value first, so that the check below proves the move clears it.
        r.unit = 1;
        MoveRangeForTextChange(&r, c.position, c.change, c.active, c.typed);
        EXPECT_EQ(r.start.source, c.newStart) << c.name;
        EXPECT_EQ(r.end.source, c.newEnd) << c.name;
        EXPECT_EQ(DWORD{r.unit}, 0u) << c.name;
    }
}

TEST_F(TextEditTest, AnEditsCaretDisablesTheTextFormatCommands) {
    const WORD s = TextShape("abc");
    Select(s);
    ASSERT_EQ(CreateTextRangeItem(sel, s), 0);
    EXPECT_FALSE(SelectionHasCaret(sel));  // a new edit has all its text selected
    TextEditState state;
    state.selection = sel;
    state.shape = s;
    TextRangeItemRecord r;
    ASSERT_TRUE(ReadEditRange(&state, &r));
    EXPECT_EQ(r.start.source, 0);
    // A new edit's end is the open-ended marker, not the text's length of 3.
    EXPECT_EQ(r.end.source, kTextEndPosition);
    // Equal ends turn the range into a caret, which SelectionHasCaret sees only once the range is
    // written back.
    r.start.source = r.end.source = 2;
    ASSERT_TRUE(WriteEditRange(&state, r));
    EXPECT_TRUE(SelectionHasCaret(sel));
    UpdateTypingAnchor(&state);
    EXPECT_EQ(state.typingAnchor, 2);
    // The format commands read the edit's range as the selected text.
    const std::vector<SelectedTextRange> ranges = SelectionTextRanges(sel, false);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].start, 2);
    // Without its range item the selection has neither a caret nor a range to read, although the
    // state still names the shape.
    RemoveTextRangeItem(sel, s);
    EXPECT_FALSE(SelectionHasCaret(sel));
    EXPECT_FALSE(ReadEditRange(&state, &r));
}

TEST_F(TextEditTest, BoldOnTheEditsRangeFormatsThatRangeOnly) {
    const WORD s = TextShape("Hello brave world");
    SelectEditRange(s, 6, 11);
    ASSERT_EQ(Bolden(), 0);
    // Characters 6 to 11 are "brave", so the single run of 17 splits into runs of 6, 5 and 6, and
    // only the middle row becomes bold.
    EXPECT_EQ(Counts(s, kSectionChar), (std::vector<WORD>{6, 5, 6}));
    EXPECT_EQ(Value(s, kSectionChar, 1, 2), 1);
    EXPECT_EQ(Value(s, kSectionChar, 0, 2), 0);
}

TEST_F(TextEditTest, OnlyAnEmptyShapeWithoutLineOrFillIsEmptyTextOnly) {
    const WORD plain = Shape();
    EXPECT_TRUE(IsEmptyTextOnlyShape(store, plain));
    const WORD lettered = TextShape("x");
    EXPECT_FALSE(IsEmptyTextOnlyShape(store, lettered));
    // Text that exists but has no characters counts the same as no text at all.
    const WORD emptied = TextShape("");
    EXPECT_TRUE(IsEmptyTextOnlyShape(store, emptied));
    // Each row is tried on a fresh shape, so that a value set for one can't hide a failure of the
    // other.
    for (WORD row : {WORD(2), WORD(3)}) {
        const WORD drawn = Shape();
        if (!HasOwnRow(store, drawn, 1, row)) AddRowTo(store, drawn, 1, row);
        ASSERT_EQ(SetIn(store, drawn, 1, row, 2, model_test::F().Num(1)), 0);
        EXPECT_FALSE(IsEmptyTextOnlyShape(store, drawn)) << row;
    }
    EXPECT_FALSE(IsEmptyTextOnlyShape(store, page));  // the page is no shape
}

// An edit of "one two\nthree" with the caret or range given.
class CaretTest : public TextEditTest {
protected:
    // The text has 13 characters: the line feed is at 7, the second paragraph starts at 8 and the
    // last caret position is 13. The range item must exist before Place, which reads it first.
    void SetUp() override {
        TextEditTest::SetUp();
        shape = TextShape("one two\nthree");
        Select(shape);
        ASSERT_EQ(CreateTextRangeItem(sel, shape), 0);
        state.selection = sel;
        state.pageStore = store;
        state.shape = shape;
    }
    // Starts from the stored record, so the fields not set here keep their values. A failed ASSERT
    // leaves only this function, not the test that called it.
    void Place(WORD start, WORD end, WORD anchor) {
        TextRangeItemRecord r;
        ASSERT_TRUE(ReadEditRange(&state, &r));
        r.start.source = start;
        r.end.source = end;
        r.anchor = anchor;
        ASSERT_TRUE(WriteEditRange(&state, r));
    }
    std::pair<WORD, WORD> Range() {
        TextRangeItemRecord r{};
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value; the zeroed record gives defined numbers if the read fails.
        EXPECT_TRUE(ReadEditRange(&state, &r));
        return {r.start.source, r.end.source};
    }
    WORD shape = 0;
    TextEditState state;
};

TEST_F(CaretTest, MovesByCharactersWordsParagraphsAndEnds) {
    struct Case {
        const char* name;
        WORD start, end, anchor;
        WORD command;
        bool extend;
        WORD newStart, newEnd;
    };
    // With extend, the anchor stays and the other end moves: in 4 to 6 with the anchor at 6,
    // Shift+Left moves 4 to 3. Without extend, Left and Right only collapse a range to the
    // matching end, while Ctrl+Down collapses and also moves, from 1 to the line feed at 7.
    const Case cases[] = {
        {"Right", 2, 2, 2, kCmdCaretRight, false, 3, 3},
        {"Shift+Right selects one character", 2, 2, 2, kCmdCaretRight, true, 2, 3},
        {"Right on that range lands at its end", 2, 3, 2, kCmdCaretRight, false, 3, 3},
        {"Left on a range lands at its start", 2, 6, 2, kCmdCaretLeft, false, 2, 2},
        {"1398 collapses as Left", 2, 6, 2, kCmdCollapse, false, 2, 2},
        {"1398 leaves a caret in place", 3, 3, 3, kCmdCollapse, false, 3, 3},
        {"Ctrl+Down on a range goes on from its start", 1, 2, 1, kCmdParagraphDown, false, 7, 7},
        {"Down without the text laid out in a window", 2, 2, 2, kCmdLineDown, false, 2, 2},
        {"Shift+Left from the anchor's end", 4, 6, 6, kCmdCaretLeft, true, 3, 6},
        {"Left stops at the start", 0, 0, 0, kCmdCaretLeft, false, 0, 0},
        {"Right stops at the end", 13, 13, 13, kCmdCaretRight, false, 13, 13},
        {"Ctrl+Left to the word's start", 6, 6, 6, kCmdWordLeft, false, 4, 4},
        {"Ctrl+Down to the paragraph's end", 1, 1, 1, kCmdParagraphDown, false, 7, 7},
        {"Ctrl+Up to the paragraph's start", 10, 10, 10, kCmdParagraphUp, false, 8, 8},
        {"Ctrl+Home", 10, 10, 10, kCmdTextStart, false, 0, 0},
        {"Ctrl+Shift+End", 10, 10, 10, kCmdTextEnd, true, 10, 13},
        {"Select All ignores extend", 4, 4, 4, kCmdSelectAllText, true, 0, 13},
    };
    // Each row places its own range first, so the rows don't depend on their order.
    for (const Case& c : cases) {
        Place(c.start, c.end, c.anchor);
        ASSERT_EQ(TextEditCommand(&state, c.command, c.extend), 0) << c.name;
        EXPECT_EQ(Range(), std::make_pair(c.newStart, c.newEnd)) << c.name;
    }
}

TEST_F(CaretTest, ACaretMoveEndsTheTypingMerge) {
    Place(3, 3, 3);
    UpdateTypingAnchor(&state);
    ASSERT_EQ(state.typingAnchor, 3);
    // The anchor must be cleared, not moved along to 4 with the caret.
    ASSERT_EQ(TextEditCommand(&state, kCmdCaretRight, false), 0);
    EXPECT_EQ(state.typingAnchor, kNoTypingAnchor);
}

}  // namespace
}  // namespace textedit_test
