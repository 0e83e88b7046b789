// The master properties dialog headless with scripted input, over a fake
// master command that fills the record in phase 7 and keeps what it is given
// to apply.
#include "dialogs/shapes/master_properties_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/tests/scripted_owner.h"
#include "platform/gdi/dc.h"
#include "platform/user/dialogs/control_messages.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"

namespace {

// SetUp clears g_applied and g_applies but not g_filled, so a test has to assign g_filled before
// it calls Run, or it opens the dialog on what an earlier test left.
MasterPropertiesRecord g_filled{};
MasterPropertiesRecord g_applied{};
int g_applies = 0;

// The operand phase overwrites the whole record and the do phase copies it away, so the dialog's
// edits show as the difference between g_filled and g_applied. Other phases touch nothing, and the
// 0 returned means no error.
WORD FakeMasterCommand(ActionContext* context, void* parameter) {
    auto* r = static_cast<MasterPropertiesRecord*>(parameter);
    if (context->phase == kPhaseOperand) *r = g_filled;
    else if (context->phase == kPhaseDo) g_applied = *r, ++g_applies;
    return 0;
}

// The size state is the one thing callers vary; the other five fields are plain constants. With
// kFieldAmbiguous the record still carries iconSize 1, so a size radio can be checked while its
// label shows the ambiguous colour.
MasterPropertiesRecord Filled(WORD iconSizeState) {
    MasterPropertiesRecord r{};
    r.size = kMasterPropertiesSize;
    r.nameState = r.iconUpdateState = r.matchByNameState = r.alignState = r.promptState = kFieldConstant;
    r.iconSizeState = iconSizeState;
    std::strcpy(r.name, "Box");
    std::strcpy(r.prompt, "Drag onto the page");
    r.iconUpdate = 1;
    r.iconSize = 1;
    r.align = 2;
    r.masterId = 0xFFFF;
    return r;
}

class MasterPropertiesDialogTest : public scripted_owner::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        InitCommandTable();
        // Both commands share one fake, so a single counter and a single applied record serve the
        // Properties and the New Master dialogs.
        SetCommandHandler(kCmdMasterProperties, FakeMasterCommand);
        SetCommandHandler(kCmdNewMaster, FakeMasterCommand);
        g_applies = 0;
        g_applied = {};
    }
    // Each run gets a fresh context, so result flags can't leak from one to the next. nothingDone
    // is overwritten each time and speaks for the latest run.
    WORD Run(WORD command, MasterPropertiesRecord* record, WORD phase = kPhaseDo) {
        ActionContext c{};
        c.commandId = command;
        c.phase = phase;
        c.source = kSourceMenu;
        WORD e = MasterPropertiesDialogCommand(&c, record);
        nothingDone = (c.resultFlags & kResultNothingDone) != 0;
        return e;
    }
    // SendMessage returns after the dialog has handled the notification, so a script can read the
    // new state on its next line.
    static void Click(HWND d, int id) {
        SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, BN_CLICKED)), static_cast<LPARAM>(GetDlgItem(d, id)));
    }
    // The text colour a label is painted in.
    static COLORREF LabelColour(HWND d, int id) {
        HDC dc = GetDC(GetDlgItem(d, id));
        SendMessageA(d, WM_CTLCOLORSTATIC, static_cast<WPARAM>(dc), static_cast<LPARAM>(GetDlgItem(d, id)));
        COLORREF c = GetTextColor(dc);
        ReleaseDC(GetDlgItem(d, id), dc);
        return c;
    }
    static MasterPropertiesState* State(HWND d) { return reinterpret_cast<MasterPropertiesState*>(GetDialogData(d)); }
    bool nothingDone = false;
};

TEST_F(MasterPropertiesDialogTest, AnAmbiguousSizeTurnsTouchedAndOnlyTouchedValuesApply) {
    g_filled = Filled(kFieldAmbiguous);
    MasterPropertiesRecord record{};
    COLORREF before = 0, after = 0, nameColour = 0;
    // The -1 tells a script that never ran from a dialog with no size radio checked, which would
    // give 0.
    int checkedSizes = -1;
    Queue("Properties", [&](HWND d) {
        const FieldStateColours& colours = State(d)->colours;
        before = LabelColour(d, 50);
        nameColour = LabelColour(d, 20);
        EXPECT_EQ(before, colours.entries[kColourAmbiguous].text);
        EXPECT_EQ(nameColour, colours.entries[kColourConstant].text);
        checkedSizes = 0;
        // Each comparison adds 0 or 1, so the sum counts the checked radios; iconSize 1 should
        // give exactly one.
        for (int id = 51; id <= 54; ++id) checkedSizes += IsDlgButtonChecked(d, id) == BST_CHECKED;
        // Button 53 should store iconSize 3 and turn the label from the ambiguous to the touched
        // colour.
        Click(d, 53);
        after = LabelColour(d, 50);
        EXPECT_EQ(after, colours.entries[kColourTouched].text);
        Click(d, IDOK);
    });
    ASSERT_EQ(Run(kCmdMasterPropertiesDialog, &record), 0);
    EXPECT_EQ(checkedSizes, 1);
    ASSERT_EQ(g_applies, 1);
    EXPECT_EQ(g_applied.iconSize, 3);
    EXPECT_TRUE(g_applied.iconSizeState & kFieldTouched);
    // The five fields nobody clicked must reach the command without the touched bit, which marks
    // the values to apply.
    for (WORD s : {g_applied.nameState, g_applied.alignState, g_applied.iconUpdateState, g_applied.promptState,
                   g_applied.matchByNameState})
        EXPECT_FALSE(s & kFieldTouched);
    // The caller's record started zeroed, so the name shows that the operand phase filled this
    // very record.
    EXPECT_STREQ(record.name, "Box");
}

TEST_F(MasterPropertiesDialogTest, NewMasterAppliesAllSixValuesUnchanged) {
    g_filled = Filled(kFieldConstant);
    MasterPropertiesRecord record{};
    Queue("New Master", [](HWND d) { Click(d, IDOK); });
    ASSERT_EQ(Run(kCmdNewMasterDialog, &record), 0);
    ASSERT_EQ(g_applies, 1);
    // Equality is stricter than a bit test: each state must be constant plus touched and nothing
    // else, although the script only pressed OK.
    for (WORD s : {g_applied.nameState, g_applied.alignState, g_applied.iconSizeState, g_applied.iconUpdateState,
                   g_applied.promptState, g_applied.matchByNameState})
        EXPECT_EQ(s, kFieldConstant | kFieldTouched);
    EXPECT_STREQ(g_applied.prompt, "Drag onto the page");
    EXPECT_EQ(g_applied.align, 2);
    // LONG{} hands EXPECT_EQ a copy, since the macro takes its arguments by reference.
    EXPECT_EQ(LONG{g_applied.iconUpdate}, 1);
}

TEST_F(MasterPropertiesDialogTest, OpeningTouchesNothingTypingTouchesOnce) {
    g_filled = Filled(kFieldConstant);
    g_filled.iconSize = 0;  // no size radio, and OK keeps the 0
    MasterPropertiesRecord record{};
    WORD atOpen = 0xFFFF, afterTyping = 0;
    Queue("Properties", [&](HWND d) {
        // One OR covers both text fields: if either were touched on opening, the bit would show in
        // atOpen.
        atOpen = State(d)->record.nameState | State(d)->record.promptState;
        HWND name = GetDlgItem(d, 21);
        // With the whole name selected, 'x' replaces "Box" and 'y' follows it, giving "xy".
        SetFocus(name);
        SendMessageA(name, WM_CHAR, 'x', 0);
        SendMessageA(name, WM_CHAR, 'y', 0);
        afterTyping = State(d)->record.nameState;
        Click(d, IDOK);
    });
    ASSERT_EQ(Run(kCmdMasterPropertiesDialog, &record), 0);
    EXPECT_FALSE(atOpen & kFieldTouched);
    // After two characters the state is still constant plus touched, so the second one changed
    // nothing more.
    EXPECT_EQ(afterTyping, kFieldConstant | kFieldTouched);
    EXPECT_EQ(g_applied.iconSize, 0);
    EXPECT_FALSE(g_applied.promptState & kFieldTouched);
    EXPECT_STREQ(g_applied.name, "xy");  // the name opened selected whole
}

TEST_F(MasterPropertiesDialogTest, CancelAppliesNothingAndEditOnlyCopiesBack) {
    g_filled = Filled(kFieldConstant);
    MasterPropertiesRecord record{};
    Queue("Properties", [](HWND d) { Click(d, IDCANCEL); });
    ASSERT_EQ(Run(kCmdMasterPropertiesDialog, &record), 0);
    EXPECT_TRUE(nothingDone);
    // The operand phase did fill the record before the dialog opened; the count shows that the do
    // phase never followed.
    EXPECT_EQ(g_applies, 0);

    // Phase 8 edits the caller's record without running the command.
    record = Filled(kFieldConstant);
    // The record opens with align 2, so the 1 expected below can only come from the click on 31.
    Queue("Properties", [](HWND d) { Click(d, 31); Click(d, IDOK); });
    ASSERT_EQ(Run(kCmdMasterPropertiesDialog, &record, kPhaseEditOnly), 0);
    EXPECT_EQ(g_applies, 0);
    EXPECT_EQ(record.align, 1);
    EXPECT_TRUE(record.alignState & kFieldTouched);
}

}  // namespace
