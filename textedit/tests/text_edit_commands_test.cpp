// The text edit commands: replacing a selected range or whole texts with
// backspace and delete codes filtered, the kept tails of words and
// paragraphs, run rows kept in step, undo of the edit entries, protection,
// collecting the selected text, the field commands and the records that
// come from outside.
#include <gtest/gtest.h>

#include <string>

#include "formula/values/tokens.h"
#include "model/structure/change_notices.h"
#include "shell/actions/action.h"
#include "shell/actions/action_queue.h"
#include "textedit/tests/text_edit_fixture.h"
#include "textedit/text_edit_window.h"

namespace textedit_test {
namespace {

// A field stands in the text as four bytes: the code 0x1E, then category, code and format, each
// stored with 32 added. Here 1, 2 and 3 become the bytes 33, 34 and 35, the same values the field
// tests insert with Field(1, 2, 3).
const std::string kField = std::string("\x1e") + char(1 + 32) + char(2 + 32) + char(3 + 32);

TEST_F(TextEditTest, ReplacingARangeFiltersCodesAndKeepsTails) {
    struct Case {
        const char* name;
        std::string text;
        WORD start, end;
        BYTE flags;
        std::string typed;
        std::string after;
    };
    // In the first two cases the range 4 to 8 covers "two " with its blank, and only the flag
    // decides whether that blank survives. Backspaces use up typed characters first: "ab" and
    // three backspaces at 2 in "xyz" leave nothing typed and take the "y". Over a selected range
    // the first one is spent on the range itself: in "hello" it removes "el", and a second one
    // takes the "h" before it.
    const Case cases[] = {
        {"a double-clicked word keeps its blank", "one two three", 4, 8, kRangeKeepsBlanks, "X", "one X three"},
        {"a plain range keeps nothing", "one two three", 4, 8, 0, "X", "one Xthree"},
        {"a paragraph keeps its end", "ab\ncd", 0, 3, kRangeKeepsParagraphEnd, "Z", "Z\ncd"},
        {"two backspaces take back the typing", "xyz", 2, 2, 0, "ab\b\b", "xyz"},
        {"a third backspace takes one before the caret", "xyz", 2, 2, 0, "ab\b\b\b", "xz"},
        {"a backspace after a field takes the field", "a" + kField + "b", 5, 5, 0, "\b", "ab"},
        {"a backspace typed after a field takes it", "ab", 1, 1, 0, kField + "\b", "ab"},
        {"a first backspace only deletes the range", "hello", 1, 3, 0, "\b", "hlo"},
        {"a second backspace reaches before the range", "hello", 1, 3, 0, "\b\b", "lo"},
        {"a delete code takes the character after", "abc", 1, 1, 0, "\x07", "ac"},
        {"deletes stop at the text's end", "abc", 2, 2, 0, "\x07\x07\x07", "ab"},
        {"backspaces stop at its start", "abc", 1, 1, 0, "\b\b\bQ", "Qbc"},
        {"a range past the end is limited", "abc", 1, 400, 0, "Z", "aZ"},
    };
    for (const Case& c : cases) {
        // Each case gets a shape of its own, so a failed case cannot spoil the text that the next
        // one starts from.
        const WORD s = TextShape(c.text);
        SelectEditRange(s, c.start, c.end, c.flags);
        ASSERT_EQ(Type(c.typed), 0) << c.name;
        EXPECT_EQ(Text(s), c.after) << c.name;
        Undo();
        EXPECT_EQ(Text(s), c.text) << c.name << ": undo";
        // Drops the selection and the undo log, so that the next case edits only its own shape and
        // its undo finds only its own entries.
        Reselect();
    }
}

TEST_F(TextEditTest, WholeTextsAreReplacedInEveryShapeAndRunRowsFollow) {
    const WORD a = TextShape("first"), b = TextShape("second one");
    Select(a);
    Select(b);
    // With whole shapes selected and the whole-text flag set there is no range item, so one run
    // replaces both texts whatever their lengths. The single undo below has to restore both.
    ASSERT_EQ(Type("new", 1), 0);
    EXPECT_EQ(Text(a), "new");
    EXPECT_EQ(Text(b), "new");
    Undo();
    EXPECT_EQ(Text(a), "first");
    EXPECT_EQ(Text(b), "second one");
}

TEST_F(TextEditTest, TheCharRunsStayInStepWithTheText) {
    // "Hello brave world" with "brave" in a run of its own.
    const WORD s = TextShape("Hello brave world");
    SelectRange(s, 6, 11);
    ASSERT_EQ(Bolden(), 0);
    // The counts add up to the 17 characters of the text without its NUL: "Hello " is 6, "brave"
    // is 5 and " world" is 6.
    ASSERT_EQ(Counts(s, kSectionChar), (std::vector<WORD>{6, 5, 6}));
    Reselect();
    struct Case {
        WORD start, end;
        std::string typed;
        std::vector<WORD> counts;
    };
    // The third case removes characters 2 to 8: four leave the first run and two leave the middle
    // one. The typed "Q" is counted in the run where the range starts, giving 6 - 4 + 1 = 3 and 5
    // - 2 = 3. In the last case the middle run's count would be 0, and its row is removed rather
    // than kept empty.
    const Case cases[] = {
        {0, 0, "XX", {8, 5, 6}},     // before the first run
        {7, 9, "", {6, 3, 6}},       // inside the middle run
        {2, 8, "Q", {3, 3, 6}},      // across the first two: the text joins the first
        {6, 11, "", {6, 6}},         // the whole middle run goes
    };
    for (const Case& c : cases) {
        SelectEditRange(s, c.start, c.end);
        // A case with nothing to type sends one delete code instead. Over a selected range it
        // removes only the range and not the character after it: 7 to 9 takes the middle run from
        // 5 to 3.
        ASSERT_EQ(Type(c.typed.empty() ? std::string("\x07") : c.typed), 0) << c.start;
        EXPECT_EQ(Counts(s, kSectionChar), c.counts) << c.start;
        Undo();
        EXPECT_EQ(Counts(s, kSectionChar), (std::vector<WORD>{6, 5, 6})) << c.start;
        EXPECT_EQ(Text(s), "Hello brave world");
        Reselect();
    }
}

TEST_F(TextEditTest, ALongDeletionComesBackWholeOnUndo) {
    std::string text;
    for (int i = 0; i < 2500; ++i) text += static_cast<char>('a' + i % 26);
    const WORD s = TextShape(text);
    // The range holds 2397 bytes, more than a whole text record of 1042 bytes, so undo must bring
    // back more than one such record could carry. The running alphabet makes most misplaced pieces
    // show up in the comparison.
    SelectEditRange(s, 3, 2400);
    ASSERT_EQ(Type("\b"), 0);
    EXPECT_EQ(Text(s), text.substr(0, 3) + text.substr(2400));
    Undo();
    EXPECT_EQ(Text(s), text);
}

TEST_F(TextEditTest, AProtectedShapeKeepsItsTextWithOneWarning) {
    const WORD locked = TextShape("keep"), open = TextShape("change");
    Lock(locked, kLockTextEdit);
    Select(locked);
    Select(open);
    // A protected shape does not fail the command: the result is still 0, the locked shape is
    // passed over with a warning, and the other selected shape is changed.
    ASSERT_EQ(Type("done", 1), 0);
    EXPECT_EQ(Text(locked), "keep");
    EXPECT_EQ(Text(open), "done");
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(TextEditTest, AnEditTellsTheWindowsAndAutomation) {
    later.automation = true;
    const WORD s = TextShape("abcd");
    SelectEditRange(s, 1, 3);
    // Making the shape and selecting in it may have left notices behind. They are cleared here so
    // that those found below come from the edit alone.
    SetChangesPending(false);
    ResetChangeList(Changes());
    ASSERT_EQ(Type("XYZ"), 0);
    bool cell = false, text = false;
    for (const ChangeRecord& r : Pending()) {
        if (r.code == kChangeCell && r.sheetId == s && r.bits == 0xA000) cell = true;
        // The high word holds the position of the change and the low word the change in length:
        // two bytes go and three come, so 4 becomes 5.
        if (r.code == kChangeText && r.sheetId == s && r.bits == ((1u << 16) | 1u)) text = true;  // at 1, one longer
    }
    EXPECT_TRUE(cell);
    EXPECT_TRUE(text);
    // The event for automation is looked for only after the deferred actions have run, whereas the
    // change records above are already there when the command returns.
    RunDeferredActions();
    ASSERT_FALSE(later.events.empty());
    EXPECT_EQ(later.events.back().event, kTextChangedEvent);
    EXPECT_EQ(later.events.back().object.shapeId, s);
}

TEST_F(TextEditTest, CollectingGivesTheFirstShapesTextAndTellsOfMore) {
    const WORD a = TextShape("alpha"), b = TextShape("beta");
    TextWalkRecord r;
    WORD shape = 0;
    SelectEditRange(a, 1, 4);
    // The range 1 to 4 of "alpha" gives "lph": the end is exclusive, and a range item under the
    // shape limits what is collected.
    ASSERT_EQ(WalkShapeText(sel, &r, &shape, false, nullptr), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.text)), "lph");
    EXPECT_EQ(r.state, kWalkCollected);
    EXPECT_EQ(r.flags, 0);
    EXPECT_EQ(shape, a);
    Reselect();
    Select(a);
    Select(b);
    ASSERT_EQ(WalkShapeText(sel, &r, &shape, false, nullptr), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.text)), "alpha");
    // Only the first shape's text is collected; the flag is the caller's one sign that "beta" was
    // selected too.
    EXPECT_EQ(r.flags, kWalkManyShapes);
    Reselect();
    ASSERT_EQ(WalkShapeText(sel, &r, &shape, false, nullptr), 0);
    // The variable still held the first shape's id before this call, so 0xFFFF was written by the
    // walk. With nothing selected the call succeeds, and the state that stays at collecting shows
    // that no text was found.
    EXPECT_EQ(shape, 0xFFFF);
    EXPECT_EQ(r.state, kWalkCollecting);
}

TEST_F(TextEditTest, ClearWhileEditingDeletesTheSelectionOrTheNextCharacter) {
    const WORD s = TextShape("abcd");
    SelectEditRange(s, 1, 3);
    ASSERT_EQ(Run(&ClearEditedText, 1162, kPhaseDo, nullptr), 0);
    EXPECT_EQ(Text(s), "ad");
    ASSERT_EQ(Run(&ClearEditedText, 1162, kPhaseUndo, nullptr), 0);
    EXPECT_EQ(Text(s), "abcd");
    Reselect();
    // An empty range is a caret: the character after it goes, here the "c" at 2.
    SelectEditRange(s, 2, 2);
    ASSERT_EQ(Run(&ClearEditedText, 1162, kPhaseDo, nullptr), 0);
    EXPECT_EQ(Text(s), "abd");
    CommandProperties p{};
    // Both bits are set beforehand to show that describing the command takes off the wait cursor
    // bit and leaves the recorded bit alone.
    p.flags = kPropWaitCursor | kPropRecorded;
    ASSERT_EQ(Run(&ClearEditedText, 1162, kPhaseDescribe, &p), 0);
    EXPECT_EQ(DWORD{p.flags}, kPropRecorded);
}

TEST_F(TextEditTest, TypingUndoOnlyUndoes) {
    const WORD s = TextShape("abc");
    SelectEditRange(s, 3, 3);
    ASSERT_EQ(Type("def"), 0);
    ASSERT_EQ(Text(s), "abcdef");
    // The typing's entries stand in the unit that 1402 records.
    EXPECT_EQ(Run(&TypingUndoCommand, kCmdTypingUndo, kPhaseDo, nullptr), kErrNullRef);
    EXPECT_EQ(Run(&TypingUndoCommand, kCmdTypingUndo, kPhaseRedo, nullptr), kErrNullRef);
    EXPECT_EQ(Text(s), "abcdef");
    // Nothing is cleared after typing, because this phase works on the entries that the typing
    // left in the undo unit.
    ASSERT_EQ(Run(&TypingUndoCommand, kCmdTypingUndo, kPhaseUndo, nullptr), 0);
    EXPECT_EQ(Text(s), "abc");
}

FieldRecord Field(WORD category, WORD code, WORD format) {
    FieldRecord f{};
    f.size = 16;
    f.one = 1;
    f.category = category;
    f.code = code;
    f.format = format;
    f.none = 0xFFFF;
    // A formula must have its end token inside the array, or the record check refuses the record.
    // This one ends at once, which makes it an empty formula.
    f.formula[0] = kTokEnd;
    f.formula[1] = 255;
    return f;
}

TEST_F(TextEditTest, AFieldGoesInAsFourBytesAndIsReadBack) {
    const WORD s = TextShape("ab");
    SelectEditRange(s, 1, 1);
    FieldRecord f = Field(1, 2, 3);
    ASSERT_EQ(Run(&InsertFieldCommand, kCmdInsertField, kPhaseDo, &f), 0);
    EXPECT_EQ(Text(s), "a" + kField + "b");
    Reselect();
    // The range 0 to 5 covers the "a" and all four bytes of the field. Reading back finds the one
    // field within it, and the flag for several fields stays clear.
    SelectEditRange(s, 0, 5);
    FieldRecord read{};
    ASSERT_EQ(Run(&InsertFieldCommand, kCmdInsertField, kPhaseOperand, &read), 0);
    EXPECT_EQ(read.category, 1);
    EXPECT_EQ(read.code, 2);
    EXPECT_EQ(read.format, 3);
    EXPECT_EQ(read.flags & kFieldManySelected, 0);
    // Values a field code's byte cannot hold change nothing.
    for (FieldRecord bad : {Field(224, 0, 0), Field(1, 224, 0), Field(1, 0, 224)}) {
        // The highest value that fits is 223, stored as 255; 224 would need 256. The range 0 to 5
        // is still selected, so the unchanged text also shows that the refusal comes before the
        // range is deleted.
        EXPECT_EQ(Run(&InsertFieldCommand, kCmdInsertField, kPhaseDo, &bad), kErrFieldOutOfRange);
        EXPECT_EQ(Text(s), "a" + kField + "b");
    }
}

TEST_F(TextEditTest, ACustomFieldGetsAFieldsRowAndTheTwoHundredAndTwentyFifthFails) {
    const WORD s = TextShape("x");
    SelectEditRange(s, 1, 1);
    // The code 0xFFFF with category 0 is exempt from the limit of 223. The text receives a code of
    // 0 in its place, and the shape gains a row in its fields section.
    FieldRecord f = Field(0, 0xFFFF, 0);
    ASSERT_EQ(Run(&InsertFieldCommand, kCmdInsertField, kPhaseDo, &f), 0);
    const std::string first = Text(s);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first.substr(1), std::string("\x1e") + char(32) + char(32) + char(32));
    EXPECT_EQ(Counts(s, kSectionFields).size(), 1u);
    // Rows 1 to 223 are added straight to the section, making 224, while the text still has a
    // single field. The limit therefore goes by the rows and not by the fields in the text.
    for (int i = 1; i < 224; ++i) AddRowTo(store, s, kSectionFields, static_cast<WORD>(i));
    ASSERT_EQ(Counts(s, kSectionFields).size(), 224u);
    ClearUndoLog(unit);
    EXPECT_EQ(Run(&InsertFieldCommand, kCmdInsertField, kPhaseDo, &f), kErrTooManyFieldRows);
    EXPECT_EQ(Counts(s, kSectionFields).size(), 224u);
    EXPECT_EQ(Text(s), first);
}

TEST_F(TextEditTest, RecordsFromOutsideAreReadWithinTheirSize) {
    TextWalkRecord good;
    SetWalkText(&good, reinterpret_cast<const BYTE*>("hi"), 2);
    EXPECT_EQ(CheckTextWalkRecord(&good, sizeof good), 0);
    TextWalkRecord noNul = good;
    std::memset(noNul.text, 'a', sizeof noNul.text);
    TextWalkRecord longCount = good;
    // The text itself is still "hi" with its NUL; the count alone makes this record bad.
    longCount.length = 1024;
    TextWalkRecord wrongSize = good;
    wrongSize.size = 1041;
    for (const TextWalkRecord& bad : {noNul, longCount, wrongSize})
        EXPECT_EQ(CheckTextWalkRecord(&bad, sizeof bad), kErrBadRecord);
    // The size inside the record is right here, but the caller's buffer is one byte short, so both
    // sizes have to agree with the record.
    EXPECT_EQ(CheckTextWalkRecord(&good, sizeof good - 1), kErrBadRecord);

    const FieldRecord custom = Field(0, 0xFFFF, 0);
    EXPECT_EQ(CheckFieldRecord(&custom, sizeof custom), 0);
    FieldRecord noEnd = custom;
    std::memset(noEnd.formula, 1, sizeof noEnd.formula);
    EXPECT_EQ(CheckFieldRecord(&noEnd, sizeof noEnd), kErrBadRecord);

    // The command refuses such a record and changes nothing.
    const WORD s = TextShape("abc");
    SelectEditRange(s, 0, 3);
    // A range is selected, so a command that deleted before checking its operand would leave an
    // empty text.
    EXPECT_EQ(Run(&SetTextCommand, kCmdSetText, kPhaseDo, &noNul), kErrBadRecord);
    EXPECT_EQ(Run(&InsertFieldCommand, kCmdInsertField, kPhaseDo, &noEnd), kErrBadRecord);
    EXPECT_EQ(Text(s), "abc");
}

TEST_F(TextEditTest, TheCommandsAreEnabledOnShapes) {
    PhaseStateRecord state{};
    EXPECT_EQ(Run(&SetTextCommand, kCmdSetText, kPhaseEnable, &state), 0);
    // With nothing selected the query itself succeeds, and only the state says that the command is
    // not available.
    EXPECT_EQ(state.state, 0);
    const WORD s = TextShape("a");
    Select(s);
    for (CommandHandler h : {&SetTextCommand, &TypingUndoCommand, &InsertFieldCommand}) {
        state = {};
        // All three handlers are asked under the same command id; the answer depends on the
        // selection.
        EXPECT_EQ(Run(h, kCmdSetText, kPhaseEnable, &state), 0);
        EXPECT_EQ(state.state, kStateEnabled);
    }
    CommandProperties p{};
    for (auto [h, size] : {std::pair{&SetTextCommand, WORD(1042)}, std::pair{&TypingUndoCommand, WORD(0)},
                           std::pair{&InsertFieldCommand, WORD(272)}}) {
        // The properties are reused from one handler to the next, so the typing undo has to write
        // its 0 over the 1042 left before it.
        EXPECT_EQ(Run(h, kCmdSetText, kPhaseDescribe, &p), 0);
        EXPECT_EQ(p.parameterSize, size);
    }
}

}  // namespace
}  // namespace textedit_test
