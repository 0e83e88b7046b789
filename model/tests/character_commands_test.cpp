/*
 * Drives the character toggles and the font, size and alignment choices through their command
 * phases and reads the result back from the cells of one selected shape. Run picks the handler and
 * sets command and phase in the shared context, State asks for the enable phase, and Choice builds
 * the raw record a toolbar would pass. The context keeps its undo unit and result flags between
 * runs, so a test that depends on either renews it first.
 */
#include "model/commands/character_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/commands/selection_commands.h"
#include "model/tests/selection_command_fixture.h"
#include "sheet/section_map.h"

namespace model_test {
namespace {

// These two take the place of the window kind lookup and ignore the handle, so a test chooses the
// kind of view by choosing the function.
WORD KindSeven(HWND) { return kWindowKindDrawingView; }
WORD KindFive(HWND) { return kWindowKindFormgrid; }

// The service is a plain function pointer and can carry no state, so the control asked for is kept
// in a global. 0 means that no control was asked for.
WORD g_refocused = 0;
void Refocus(WORD control) { g_refocused = control; }
const CharacterCommandServices kRefocus = {Refocus};

class CharacterCommandTest : public SelectionCommandFixture {
protected:
    // The shape gets one character row and one paragraph row, which the commands write to, and is
    // selected last, once it is complete.
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        windows.GetWindowKind = &KindSeven;
        RegisterWindowRecordServices(&windows);
        context.commandWindow = g_commandFrame;
        RegisterCharacterCommandServices(&kRefocus);
        g_refocused = 0;
        shape = Shape();
        AddRowTo(store, shape, kSectionChar, 0);
        AddRowTo(store, shape, kSectionPara, 0);
        Select(shape);
    }
    // The service goes before the base class takes down the rest, so no later test calls Refocus
    // by accident.
    void TearDown() override {
        RegisterCharacterCommandServices(nullptr);
        SelectionCommandFixture::TearDown();
    }
    // Only command and phase are replaced; everything else in the context carries over from the
    // run before.
    WORD Run(WORD command, WORD phase, void* parameter = nullptr) {
        context.commandId = command;
        context.phase = phase;
        return IsCharacterToggle(command) ? CharacterToggleCommand(&context, parameter)
                                          : FormatChoiceCommand(&context, parameter);
    }
    WORD State(WORD command) {
        PhaseStateRecord state{};
        EXPECT_EQ(Run(command, kPhaseEnable, &state), 0);
        return state.state;
    }
    int Style() { return static_cast<int>(Value(shape, kSectionChar, 0, 2)); }
    int Position() { return static_cast<int>(Value(shape, kSectionChar, 0, 4)); }
    // A choice record of the toolbar.
    std::vector<BYTE> Choice(WORD choice, const char* text = "", WORD font = 0) {
        std::vector<BYTE> r(kFontChoiceRecordSize, 0);
        const WORD size = kFontChoiceRecordSize;
        std::memcpy(r.data(), &size, 2);
        std::memcpy(r.data() + 2, &choice, 2);
        if (font) std::memcpy(r.data() + kChoiceFontOffset, &font, 2);
        else std::strcpy(reinterpret_cast<char*>(r.data() + kChoiceTextOffset), text);
        return r;
    }
    WORD shape = 0;
};

// The bits add up over the loop, 1, 3, 7 and 15, which shows that each toggle leaves the others
// alone.
TEST_F(CharacterCommandTest, StyleTogglesFlipTheirBitAndShowItChecked) {
    const struct {
        WORD command;
        int bit;
    } bits[] = {{kCmdBold, 1}, {kCmdItalic, 2}, {kCmdUnderline, 4}, {kCmdSmallCaps, 8}};
    for (const auto& b : bits) {
        EXPECT_EQ(State(b.command), kStateEnabled) << b.command;
        ASSERT_EQ(Run(b.command, kPhaseDo), 0);
        EXPECT_EQ(Style() & b.bit, b.bit) << b.command;
        EXPECT_EQ(State(b.command), kStateEnabled | kStateChecked) << b.command;
    }
    // Each bit goes back off on its own; undo (of a run of its own) puts it back.
    DeleteUndoUnit(unit);
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    // The context still points at the deleted unit until this line. With a fresh one, the undo
    // below takes back the bold change alone and not the four before it.
    context.undoUnit = unit;
    ASSERT_EQ(Run(kCmdBold, kPhaseDo), 0);
    // 15 without the bold bit is 14.
    EXPECT_EQ(Style(), 2 | 4 | 8);
    ASSERT_EQ(Run(kCmdBold, kPhaseUndo), 0);
    EXPECT_EQ(Style() & 1, 1);
    // Only in a drawing view.
    windows.GetWindowKind = &KindFive;
    // The new function takes effect without registering again, as the services were registered by
    // address. The answer is 0, so the check mark goes too, although the bold bit is set.
    EXPECT_EQ(State(kCmdBold), 0);
    CommandProperties p = kDefaultCommandProperties;
    ASSERT_EQ(Run(kCmdItalic, kPhaseDescribe, &p), 0);
    // A toggle takes no record.
    EXPECT_EQ(p.parameterSize, 0);
}

// The position is 0 for normal, 1 for superscript and 2 for subscript. A command run at its own
// position goes back to 0; from the other raised or lowered position it switches straight over.
TEST_F(CharacterCommandTest, SuperAndSubscriptSetThePositionOrTakeItBack) {
    const struct {
        WORD command;
        int before, after;
    } cases[] = {
        {kCmdSuperscript, 0, 1}, {kCmdSuperscript, 1, 0}, {kCmdSuperscript, 2, 1}, {kCmdSubscript, 0, 2},
        {kCmdSubscript, 1, 2},   {kCmdSubscript, 2, 0},   {kCmdNormalText, 1, 0},  {kCmdNormalText, 0, 0},
    };
    for (const auto& c : cases) {
        // The check is needed because the commands toggle: running superscript at position 1 would
        // leave 0, not 1.
        if (Position() != c.before) {
            const WORD to = c.before == 1 ? kCmdSuperscript : c.before == 2 ? kCmdSubscript : kCmdNormalText;
            ASSERT_EQ(Run(to, kPhaseDo), 0);
        }
        ASSERT_EQ(Position(), c.before);
        ASSERT_EQ(Run(c.command, kPhaseDo), 0);
        EXPECT_EQ(Position(), c.after) << c.command << " from " << c.before;
    }
    // The last case ends at position 0, so normal text is the one shown checked.
    EXPECT_EQ(State(kCmdNormalText), kStateEnabled | kStateChecked);
    EXPECT_EQ(State(kCmdSuperscript), kStateEnabled);
}

// Choice stamps the font record's size on the alignment records as well, and the alignment
// commands take them.
TEST_F(CharacterCommandTest, ChoicesWriteAlignmentFontAndSize) {
    const struct {
        WORD command, choice;
        BYTE section;
        WORD row;
        BYTE cell;
        double value;
    } cases[] = {
        {kCmdHorizontalAlign, 58, kSectionPara, 0, 6, 2},   // right
        {1407, 56, kSectionPara, 0, 6, 0},                  // left
        {kCmdSetFont, 205, kSectionChar, 0, 0, 3},
    };
    // Vertical alignment is kept in a row of its own, which the fixture's shape lacks until now.
    AddRowTo(store, shape, kSectionSingleRows, 11);
    for (const auto& c : cases) {
        auto r = Choice(c.choice, "", c.command == kCmdSetFont ? 3 : 0);
        ASSERT_EQ(Run(c.command, kPhaseDo, r.data()), 0) << c.command;
        // Right comes before left in the table, so the 0 for left is a real change from 2.
        EXPECT_EQ(Value(shape, c.section, c.row, c.cell), c.value) << c.command;
    }
    auto vertical = Choice(61);
    ASSERT_EQ(Run(kCmdVerticalAlign, kPhaseDo, vertical.data()), 0);
    EXPECT_EQ(Value(shape, kSectionSingleRows, 11, 4), 1);  // middle
    // A choice the command does not know does nothing.
    auto other = Choice(7);
    // Cleared first, so the flag below can only come from this run.
    context.resultFlags = 0;
    ASSERT_EQ(Run(kCmdHorizontalAlign, kPhaseDo, other.data()), 0);
    EXPECT_EQ(context.resultFlags & kResultNothingDone, kResultNothingDone);
    // Phase 7 gives the record the current alignment.
    auto read = Choice(56);
    ASSERT_EQ(Run(kCmdHorizontalAlign, kPhaseOperand, read.data()), 0);
    WORD choice = 0;
    std::memcpy(&choice, read.data() + 2, 2);
    EXPECT_EQ(choice, 56);

    for (WORD id : {kCmdSetFont, kCmdFontSize, kCmdHorizontalAlign}) {
        CommandProperties p = kDefaultCommandProperties;
        ASSERT_EQ(Run(id, kPhaseDescribe, &p), 0);
        EXPECT_EQ(p.parameterSize, id == kCmdHorizontalAlign ? kAlignChoiceRecordSize : kFontChoiceRecordSize);
    }
}

// A refused size is not a failed command: the handler returns 0, leaves the cell as it was and
// sends the user back to the size box. "1/0" shows that text which starts like a number has to
// yield one as well.
TEST_F(CharacterCommandTest, ASizeThatIsNoNumberIsRefusedAndGoesBackToTheBox) {
    const double before = Value(shape, kSectionChar, 0, 7);
    for (const char* text : {"abc", "", "1/0"}) {
        auto r = Choice(206, text);
        g_refocused = 0;
        ASSERT_EQ(Run(kCmdFontSize, kPhaseDo, r.data()), 0) << text;
        EXPECT_EQ(g_refocused, kFontSizeBox) << text;
        EXPECT_EQ(Value(shape, kSectionChar, 0, 7), before) << text;
    }
    // Text without its NUL inside the record is refused as well.
    auto unended = Choice(206);
    // A run of digits would read as a number, so the refusal is due to the missing terminator.
    std::memset(unended.data() + kChoiceTextOffset, '1', kFontChoiceRecordSize - kChoiceTextOffset);
    ASSERT_EQ(Run(kCmdFontSize, kPhaseDo, unended.data()), 0);
    EXPECT_EQ(g_refocused, kFontSizeBox);
    EXPECT_EQ(Value(shape, kSectionChar, 0, 7), before);

    // A unit behind the number is accepted, and so is the bare number further down; neither moves
    // the focus.
    auto ok = Choice(206, "18 pt");
    g_refocused = 0;
    ASSERT_EQ(Run(kCmdFontSize, kPhaseDo, ok.data()), 0);
    EXPECT_EQ(g_refocused, 0);
    EXPECT_NE(Value(shape, kSectionChar, 0, 7), before);
    auto same = Choice(206, "18");
    ASSERT_EQ(Run(kCmdFontSize, kPhaseDo, same.data()), 0);
    EXPECT_EQ(g_refocused, 0);
}

}  // namespace
}  // namespace model_test
