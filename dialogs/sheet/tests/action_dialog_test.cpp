// The Action dialog over a fake 1445: an unchanged OK cancels, a menu text
// alone leaves the action unchanged, the record's kind shows as its radio,
// and the kinds a sheet cannot have are disabled.
#include "dialogs/sheet/action_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/string_block.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "sheet/sheet_record.h"

namespace {

using namespace format_dialog_test;

// Each dialog test queues a script for the window titled "Action", runs RunActionDialog and then
// looks at what reached the fake row command. FakeActionRow copies g_filled into the dialog's
// record in the operand phase and appends the record it gets to g_applied in the do phase. A test
// therefore changes g_filled before the run and reads g_applied after it. Both are globals that
// outlive a test, so SetUp resets them. The last test needs no dialog and calls
// DisabledActionKinds directly.
ActionRecord g_filled{};
std::vector<ActionRecord> g_applied;
WORD FakeActionRow(ActionContext* context, void* parameter) {
    auto* p = static_cast<ActionRecord*>(parameter);
    if (context->phase == kPhaseOperand) *p = g_filled;
    if (context->phase == kPhaseDo) g_applied.push_back(*p);
    return 0;
}

// Returns the new string's id with its reference already closed, because the record's text fields
// hold ids, not references.
WORD PoolString(const char* text) {
    BlockRef* ref = nullptr;
    EXPECT_NE(NewString(&ref, AppStoreOwner(), text), nullptr);
    const WORD id = GetBlockId(ref);
    CloseStringBlock(&ref);
    return id;
}
// An id that does not open gives an empty string, so a missing block and an empty text look the
// same to the caller. The text is copied before the block is closed.
std::string PoolText(WORD id) {
    BlockRef* ref = nullptr;
    const char* text = OpenStringBlock(&ref, AppStoreOwner(), id);
    std::string out = text ? text : "";
    if (ref) CloseStringBlock(&ref);
    return out;
}

// Text typed by the user: the edit marked modified and its change told.
void TypeText(HWND d, int id, const char* text) {
    SetDlgItemTextA(d, id, text);
    // Setting an edit's text clears its modify flag, so the flag has to be raised after the text
    // is in.
    SendDlgItemMessageA(d, id, EM_SETMODIFY, TRUE, 0);
    SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, EN_CHANGE)), static_cast<LPARAM>(GetDlgItem(d, id)));
}

class ActionDialog : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        SetCommandHandler(kCmdActionRow, FakeActionRow);
        g_applied.clear();
        // Rebuilt for each test, since TheKindShowsAsItsRadio overwrites the kind and the argument
        // text.
        g_filled = ActionRecord{24, 5, 0, kActFormgrid, 0, PoolString("Open"), 0, PoolString(""), 0, 0xFFFF, 0, 0xFFFF};
    }
};

TEST_F(ActionDialog, AnUnchangedOkCancelsAndAMenuTextAloneKeepsTheAction) {
    ActionContext unchanged = context;
    Queue("Action", [](HWND d) { Click(d, IDOK); });
    EXPECT_EQ(RunActionDialog(&unchanged, nullptr), 0);
    EXPECT_TRUE(g_applied.empty());
    EXPECT_EQ(unchanged.resultFlags & kResultNothingDone, kResultNothingDone);

    // A second copy of the fixture's context, so the nothing-done flag of the first run does not
    // carry over.
    ActionContext c = context;
    std::string shown;
    Queue("Action", [&](HWND d) {
        shown = Text(d, 31);
        TypeText(d, 31, "Open the sheet");
        Click(d, IDOK);
    });
    EXPECT_EQ(RunActionDialog(&c, nullptr), 0);
    EXPECT_EQ(shown, "Open");
    ASSERT_EQ(g_applied.size(), 1u);
    const ActionRecord& a = g_applied[0];
    // Compared whole, not masked: kActUnchanged is added to the kind the record came with, and no
    // other bit may appear.
    EXPECT_EQ(a.kind, kActFormgrid | kActUnchanged) << "the Action cell stays";
    EXPECT_EQ(a.menuFlags & kActTextEdited, kActTextEdited);
    EXPECT_EQ(a.promptFlags & kActTextEdited, 0);
    EXPECT_EQ(PoolText(a.menuText), "Open the sheet");
}

TEST_F(ActionDialog, TheKindShowsAsItsRadio) {
    // Opening and going to a page share radio 17; just check box 20 tells them apart.
    const struct {
        WORD action;
        int radio;
        bool newWindow;
    } cases[] = {{kActCustom, 13, false}, {kActOpenPage, 17, true}, {kActGotoPage, 17, false}, {kActHelp, 16, false}};
    for (const auto& k : cases) {
        g_filled.kind = k.action;
        g_filled.argumentText = PoolString("Page-2");
        ActionContext c = context;
        int radio = 0;
        bool newWindow = false, customEnabled = true;
        std::string help;
        Queue("Action", [&](HWND d) {
            for (int id = 10; id <= 17; ++id)
                if (IsDlgButtonChecked(d, id) == BST_CHECKED) radio = id;
            newWindow = IsDlgButtonChecked(d, 20) == BST_CHECKED;
            customEnabled = Enabled(d, 13);
            help = Text(d, 160);
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(RunActionDialog(&c, nullptr), 0);
        EXPECT_EQ(radio, k.radio) << k.action;
        EXPECT_EQ(newWindow, k.newWindow) << k.action;
        // Radio 13 is disabled even in the first case, where it is the checked one: a kind already
        // in the record is shown although the user could not pick it here.
        EXPECT_FALSE(customEnabled);
        // The argument text is "Page-2" in every case, but box 160 shows it for the help kind
        // alone.
        EXPECT_EQ(help, k.action == kActHelp ? "Page-2" : "") << k.action;
    }
}

TEST_F(ActionDialog, RunAddonWithoutAnAddonLeavesTheActionCell) {
    ActionContext c = context;
    Queue("Action", [](HWND d) {
        Click(d, 15);
        Click(d, IDOK);
    });
    EXPECT_EQ(RunActionDialog(&c, nullptr), 0);
    ASSERT_EQ(g_applied.size(), 1u);
    // The record is still applied, but without the add-on bit, although radio 15 was clicked.
    EXPECT_EQ(g_applied[0].kind & kActAddon, 0);
}

TEST(ActionKinds, ASheetDisablesWhatItCannotHave) {
    // Custom is disabled in all four rows. Of the other three kinds listed, a shape keeps text
    // editing, a group keeps text editing and opening, a page keeps none, and type 78 keeps the
    // OLE verb.
    const struct {
        WORD type, code, disabled;
    } cases[] = {{kSheetShape, 5, kActCustom | kActOpenGroup | kActOleVerb},
                 {kSheetGroup, 6, kActCustom | kActOleVerb},
                 {kSheetPage, 16, kActCustom | kActEditText | kActOpenGroup | kActOleVerb},
                 {78, 13, kActCustom | kActEditText | kActOpenGroup}};
    for (const auto& c : cases) EXPECT_EQ(DisabledActionKinds(c.type, c.code), c.disabled) << c.type;
}

}  // namespace
