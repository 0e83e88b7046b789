// The Double-Click command and dialog on a page of the shape model: the
// options as standard formulas of EventDblClick, written only into the
// shapes each applies to and never into a guarded cell; the dialog opens
// on the primary shape's option and changes nothing on an untouched OK.
#include "dialogs/shapes/double_click_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/store/string_block.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "dialogs/tests/scripted_owner.h"
#include "formula/recalc/standard_formula_read.h"
#include "model/services/shape_services.h"
#include "model/tests/selection_command_fixture.h"
#include "shell/commands/command_table.h"

namespace {

using format_dialog_test::Click;
using recalc_test::F;

// These tests run the Double-Click command and its dialog on sheets in a real store, where an
// option is kept as a formula in one cell of the events row. Sheet builds a shape with that row,
// Select adds it to the selection, Write applies an option directly and RunDialogCommand applies
// one through a scripted dialog. Option then reads the cell back as a formula kind and its
// argument. The fixture's context is shared by these calls, so each sets the command and phase it
// needs.
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kEventsRow = 5;
constexpr BYTE kDblClickCell = 2;
constexpr WORD kGuardFn = 16384 + 65;

// Gives the same code for every sheet, so the group and the box below differ to the command by
// sheet type and not by this answer.
WORD KindCode(SheetCursor*) { return 5; }

// Owns the services table and the optional dialog owner, and withdraws both in TearDown.
class DoubleClick : public model_test::SelectionCommandFixture {
protected:
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        editing.GetShapeKindCode = KindCode;
        RegisterShapeEditingServices(&editing);
        InitCommandTable();
        SetCommandHandler(kCmdDoubleClick, DoubleClickCommand);
        context.source = kSourceMenu;
    }
    void TearDown() override {
        // The owner exists only in tests that opened a dialog.
        if (owner) scripted_owner::StopOwner(owner);
        // The registered table is a member of this fixture and must not stay registered once the
        // fixture is destroyed.
        RegisterShapeEditingServices(nullptr);
        SelectionCommandFixture::TearDown();
    }
    WORD Sheet(WORD type = kSheetShape) {
        const WORD s = NewSheet(store, type);
        EXPECT_EQ(AddSheetToGroup(store, page, s, kAtEnd, nullptr), 0);
        // The double-click cell lives in this row, so a sheet without it would have nowhere to
        // hold the option.
        AddRowTo(store, s, kS1, kEventsRow);
        return s;
    }
    // The option of the shape's cell, with its argument.
    std::pair<WORD, std::string> Option(WORD shape) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        EXPECT_EQ(SeekSheet(&c, shape), 0);
        ErrorCode e = 0;
        bool guarded = false;
        const WORD kind = GetCellFormulaKindEx(&c, kS1, kEventsRow, kDblClickCell, &guarded, &e);
        std::string text;
        StandardFormula f{};
        // Of the option kinds 56 to 65, those from 61 up are read for an argument; for others the
        // text stays empty.
        if (kind >= 61 && kind <= 65 && ReadStandardFormula(&c, kS1, kEventsRow, kDblClickCell, &f, kind) == 0 &&
            f.string) {
            // The text is copied out before the string block, which this caller has to free, is
            // deleted.
            text = reinterpret_cast<const char*>(GetBlockPayload(f.string));
            DeleteStringBlock(&f.string);
        }
        ReleaseSheetCursor(&c);
        return {kind, text};
    }
    WORD Write(WORD action, const char* argument = "") {
        DoubleClickRecord r{};
        r.size = sizeof r;
        r.action = action;
        // Copies at most one byte less than the field; the record was zeroed, so a long argument
        // still ends in a null.
        std::strncpy(r.argument, argument, sizeof r.argument - 1);
        context.commandId = kCmdDoubleClick;
        context.phase = kPhaseDo;
        return DoubleClickCommand(&context, &r);
    }
    WORD RunDialogCommand(std::function<void(HWND)> script) {
        // Started on first use and kept, so a test can open several dialogs with one owner.
        if (!owner) owner = scripted_owner::StartOwner();
        // Queued before the command runs, because the call below returns only when the dialog has
        // closed.
        scripted_owner::QueueScript(owner, "Double-Click", std::move(script));
        context.commandId = kCmdDoubleClickDialog;
        context.phase = kPhaseDo;
        // Cleared so that a nothing-done flag from an earlier run cannot pass for the result of
        // this one.
        context.resultFlags = 0;
        return DoubleClickDialogCommand(&context, &record);
    }
    ShapeEditingServices editing{};
    HWND owner = 0;
    DoubleClickRecord record{};
};

// Checks the mapping in both directions: kDblGotoPage gives 62 and 62 gives kDblGotoPage. Values
// outside the table give 0, except that a cell without a formula counts as the default action.
TEST_F(DoubleClick, OptionsAndFormulaKindsCorrespond) {
    const struct {
        WORD action, kind;
    } cases[] = {{kDblNone, 56},     {kDblDefault, 57}, {kDblEditText, 58}, {kDblOpenGroup, 59}, {kDblFormgrid, 60},
                 {kDblOleVerb, 61},  {kDblGotoPage, 62}, {kDblAddon, 63},   {kDblHelp, 64},      {kDblOpenPage, 65}};
    for (const auto& c : cases) {
        EXPECT_EQ(DoubleClickFormulaKind(c.action), c.kind);
        EXPECT_EQ(DoubleClickActionOfKind(c.kind), c.action);
    }
    EXPECT_EQ(DoubleClickActionOfKind(kNoFormulaKind), kDblDefault) << "no formula: the default action";
    EXPECT_EQ(DoubleClickActionOfKind(2), 0) << "another formula: custom";
    EXPECT_EQ(DoubleClickFormulaKind(0), 0);
    EXPECT_EQ(DoubleClickFormulaKind(0xFFFF), 0);
}

TEST_F(DoubleClick, WritesOnlyWhereTheOptionAppliesAndNeverIntoAGuardedCell) {
    const WORD box = Sheet(), group = Sheet(kSheetGroup), guarded = Sheet();
    // Builds a guarded 0. The function number 16449 is 0x4041 and goes in low byte first, as 0x41
    // then 0x40.
    ASSERT_EQ(SetIn(store, guarded, kS1, kEventsRow, kDblClickCell,
                    F().Num(0).Op(kTokCall).Op(BYTE(kGuardFn)).Op(BYTE(kGuardFn >> 8))),
              0);
    for (WORD s : {box, group, guarded}) Select(s);
    // All three shapes are selected, yet only the group takes this option; the box keeps no
    // formula at all.
    ASSERT_EQ(Write(kDblOpenGroup), 0);
    EXPECT_EQ(Option(group).first, 59);
    EXPECT_EQ(Option(box).first, kNoFormulaKind);
    ASSERT_EQ(Write(kDblGotoPage, "Page-2"), 0);
    EXPECT_EQ(Option(box), std::make_pair(WORD(62), std::string("Page-2")));
    EXPECT_EQ(Option(group), std::make_pair(WORD(62), std::string("Page-2")));
    // The guarded cell is skipped without making the command fail, since Write still returned 0.
    EXPECT_NE(Option(guarded).first, 62);
    // A value outside the options writes nothing.
    ASSERT_EQ(Write(0xFFFF), 0);
    EXPECT_EQ(Option(box).first, 62);

    // Phase 7 reads the primary shape (the first selected) with what the
    // selection offers.
    DoubleClickRecord read{};
    context.phase = kPhaseOperand;
    ASSERT_EQ(DoubleClickCommand(&context, &read), 0);
    EXPECT_EQ(read.size, 86);
    // The box was selected first, so the action and argument are those of its cell.
    EXPECT_EQ(read.action, kDblGotoPage);
    EXPECT_STREQ(read.argument, "Page-2");
    EXPECT_EQ(read.unavailable, kDblOleVerb) << "groups and shapes but no OLE object";
}

TEST_F(DoubleClick, GotoPageWithTheNewWindowBoxBecomesOpenPage) {
    const WORD box = Sheet();
    Select(box);
    ASSERT_EQ(Write(kDblGotoPage, "Page-2"), 0);
    bool radio16 = false, boxTicked = true;
    std::string page;
    ASSERT_EQ(RunDialogCommand([&](HWND d) {
                  ASSERT_TRUE(d);
                  radio16 = IsDlgButtonChecked(d, 16) == BST_CHECKED;
                  boxTicked = IsDlgButtonChecked(d, 20) == BST_CHECKED;
                  char text[80] = {};
                  GetDlgItemTextA(d, 160, text, sizeof text);
                  page = text;
                  // Ticking the new-window box leaves the page as it is but turns kind 62 into 65
                  // on OK.
                  Click(d, 20);
                  Click(d, IDOK);
              }),
              0);
    EXPECT_TRUE(radio16);
    EXPECT_FALSE(boxTicked);
    EXPECT_EQ(page, "Page-2");
    EXPECT_EQ(Option(box), std::make_pair(WORD(65), std::string("Page-2")));

    // Opened on OPENPAGE: the box is ticked.
    ASSERT_EQ(RunDialogCommand([&](HWND d) {
                  boxTicked = IsDlgButtonChecked(d, 20) == BST_CHECKED;
                  // Cancel is enough here, as only the opening state is examined.
                  Click(d, IDCANCEL);
              }),
              0);
    EXPECT_TRUE(boxTicked);
}

TEST_F(DoubleClick, OkUntouchedWritesNothingAndTheHelpBoxChoosesHelp) {
    const WORD box = Sheet();
    ASSERT_EQ(SetIn(store, box, kS1, kEventsRow, kDblClickCell, F().Num(2)), 0);  // a formula of no option
    Select(box);
    bool custom = false, customEnabled = true, groupEnabled = true;
    ASSERT_EQ(RunDialogCommand([&](HWND d) {
                  // Radio 19 shows that the cell holds a formula of its own, but is disabled: a
                  // custom formula can be shown and not chosen.
                  custom = IsDlgButtonChecked(d, 19) == BST_CHECKED;
                  customEnabled = IsWindowEnabled(GetDlgItem(d, 19)) != 0;
                  groupEnabled = IsWindowEnabled(GetDlgItem(d, 13)) != 0;
                  Click(d, IDOK);
              }),
              0);
    EXPECT_TRUE(custom);
    EXPECT_FALSE(customEnabled);
    EXPECT_FALSE(groupEnabled) << "no group selected";
    EXPECT_EQ(context.resultFlags & kResultNothingDone, kResultNothingDone);
    // The formula must survive the untouched OK; if it had been removed, the kind would be
    // kNoFormulaKind.
    const WORD before = Option(box).first;
    EXPECT_NE(before, kNoFormulaKind);

    bool helpChosen = false;
    ASSERT_EQ(RunDialogCommand([&](HWND d) {
                  SetFocus(GetDlgItem(d, 180));
                  // The notification is sent by hand, so the choice of Help does not depend on the
                  // focus move raising it. The control id sits in the low word and the code in the
                  // high word, as WM_COMMAND expects.
                  SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(180, EN_SETFOCUS)),
                               static_cast<LPARAM>(GetDlgItem(d, 180)));
                  helpChosen = IsDlgButtonChecked(d, 18) == BST_CHECKED;
                  SetDlgItemTextA(d, 180, "Shapes");
                  // Text set by a message does not count as typing, so the modified mark is set
                  // and EN_CHANGE sent to imitate a user's edit.
                  SendDlgItemMessageA(d, 180, EM_SETMODIFY, TRUE, 0);
                  SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(180, EN_CHANGE)),
                               static_cast<LPARAM>(GetDlgItem(d, 180)));
                  Click(d, IDOK);
              }),
              0);
    EXPECT_TRUE(helpChosen);
    // The custom formula has been replaced by kind 64 with the typed text, though the script never
    // clicked radio 18.
    EXPECT_EQ(Option(box), std::make_pair(WORD(64), std::string("Shapes")));
}

}  // namespace
