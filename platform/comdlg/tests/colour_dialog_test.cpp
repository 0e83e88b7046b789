// The colour dialog driven through its hook: what the flags open it with, a
// colour chosen, typed and added to the custom colours, Help's message to
// the owner, a caller's template by handle, and the records it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/comdlg/common_dialogs.h"
#include "platform/comdlg/tests/hook_steps.h"
#include "platform/comdlg/own_layout.h"
#include "platform/controls/standard_controls.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace {

using namespace comdlg_test;

// Sends the command a click would send, with no mouse input. It is sent, not posted, so the dialog
// has dealt with it when Press returns.
void Press(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKELPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dialog, id)));
}
// Sends EN_CHANGE by hand, so the dialog takes the new text as typed.
void Type(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKELPARAM(id, EN_CHANGE), static_cast<LPARAM>(GetDlgItem(dialog, id)));
}
std::string Text(HWND dialog, int id) {
    char t[64] = {};
    GetDlgItemTextA(dialog, id, t, sizeof t);
    return t;
}
// Reads the control's own style bit. IsWindowVisible would also depend on whether the parents are
// shown.
bool Visible(HWND dialog, int id) { return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

UINT g_helpMessage = 0;
int g_helpCalls = 0;
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first test keeps message 0 (WM_NULL) from counting while no help message is registered.
    if (g_helpMessage && message == g_helpMessage) ++g_helpCalls;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class ColourDialog : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PLEXA_BACKEND", "headless", 1);
        InstallStandardControls();
        // The script and its position are globals shared by the tests, so what an earlier test
        // left has to go.
        g_steps.clear();
        g_next = 0;
        g_initData = 0;
        g_helpCalls = 0;
        g_helpMessage = RegisterWindowMessageA(HELPMSGSTRINGA);
        // All slots start white, so one that Add has written stands out.
        for (COLORREF& c : custom) c = RGB(255, 255, 255);
        record.lStructSize = sizeof record;
        // The record only points at the array; both are members of the fixture and live as long as
        // each other.
        record.lpCustColors = custom;
        record.lpfnHook = &Hook;
    }
    void TearDown() override { unsetenv("PLEXA_BACKEND"); }
    COLORREF custom[16] = {};
    CHOOSECOLORA record{};
};

TEST_F(ColourDialog, TheFlagsChooseTheStartingColourAndWhatIsOpen) {
    const struct {
        DWORD flags;
        COLORREF start;
        const char* red;  // shown in the red edit
        bool full, define, help;
    } cases[] = {
        {CC_RGBINIT | CC_FULLOPEN, RGB(10, 20, 30), "10", true, false, false},
        {CC_RGBINIT | CC_FULLOPEN | CC_PREVENTFULLOPEN, RGB(10, 20, 30), "10", false, false, false},
        {CC_SHOWHELP, RGB(10, 20, 30), "255", false, true, true},  // not CC_RGBINIT: the first basic colour
    };
    for (const auto& k : cases) {
        g_steps.clear();
        g_next = 0;
        // The hook flag goes into each case, since the script runs from the hook; without it
        // nothing would press Cancel.
        record.Flags = k.flags | CC_ENABLEHOOK;
        record.rgbResult = k.start;
        std::string red;
        bool full = false, define = false, help = false;
        // The controls are gone once the call returns, so the step only notes what it sees, and
        // the checks follow outside.
        g_steps = {[&](HWND d) {
            red = Text(d, kColourRed);
            full = Visible(d, kColourRed) && Visible(d, kColourAdd);
            define = Enabled(d, kColourDefine);
            help = Visible(d, kFileHelpButton);
            // Ends the modal loop; a script that leaves the dialog open would keep ChooseColorA
            // from returning.
            Press(d, IDCANCEL);
        }};
        EXPECT_FALSE(ChooseColorA(&record)) << k.flags;
        EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no failure";
        EXPECT_EQ(g_initData, reinterpret_cast<LPARAM>(&record)) << "the hook's WM_INITDIALOG gets the record";
        EXPECT_EQ(red, k.red) << k.flags;
        EXPECT_EQ(full, k.full) << k.flags;
        EXPECT_EQ(define, k.define) << k.flags;
        EXPECT_EQ(help, k.help) << k.flags;
        // start is compared even where the dialog opened on another colour: the third case shows
        // 255 yet leaves RGB(10, 20, 30) in the record.
        EXPECT_EQ(record.rgbResult, k.start) << "Cancel leaves the colour";
    }
}

TEST_F(ColourDialog, AChosenTypedAndAddedColourComesBack) {
    record.Flags = CC_ENABLEHOOK;
    std::string red;
    bool full = false;
    g_steps = {[&](HWND d) {
        Press(d, kColourBasicFirst + 5);  // blue, pale
        // The colour edits are hidden until Define opens that part, as the record has no
        // CC_FULLOPEN.
        Press(d, kColourDefine);
        full = Visible(d, kColourRed);
        Type(d, kColourRed, "300");  // over 255: put right
        red = Text(d, kColourRed);
        Type(d, kColourGreen, "7");
        Press(d, kColourAdd);
        Press(d, IDOK);
    }};
    ASSERT_TRUE(ChooseColorA(&record));
    EXPECT_TRUE(full);
    EXPECT_EQ(red, "255");
    EXPECT_EQ(GetRValue(record.rgbResult), 255);
    EXPECT_EQ(GetGValue(record.rgbResult), 7);
    // With no custom colour picked, Add fills the first slot; the next check sees that the second
    // stays white.
    EXPECT_EQ(custom[0], record.rgbResult);
    EXPECT_EQ(custom[1], RGB(255, 255, 255));

    // A custom colour chosen is the one the next Add replaces.
    g_steps = {[&](HWND d) {
        // The slot is picked first and the colour after it: Add has to remember slot 3 although a
        // basic colour was pressed in between.
        Press(d, kColourCustomFirst + 3);
        Press(d, kColourBasicFirst);
        Press(d, kColourDefine);
        Press(d, kColourAdd);
        Press(d, IDOK);
    }};
    // The first run used up its step. Without the reset the new script would not run.
    g_next = 0;
    ASSERT_TRUE(ChooseColorA(&record));
    EXPECT_EQ(custom[3], record.rgbResult);
}

TEST_F(ColourDialog, HelpTellsTheOwner) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "ColourOwner";
    RegisterClassA(&wc);
    // A real window of its own class, so that OwnerProc sees the message the dialog sends.
    HWND owner = CreateWindowExA(0, "ColourOwner", "Owner", WS_POPUP, 0, 0, 100, 100, 0, 0, 0, nullptr);
    record.hwndOwner = owner;
    record.Flags = CC_ENABLEHOOK | CC_SHOWHELP;
    g_steps = {[&](HWND d) {
        Press(d, kFileHelpButton);
        Press(d, IDCANCEL);
    }};
    EXPECT_FALSE(ChooseColorA(&record));
    EXPECT_EQ(g_helpCalls, 1);
    DestroyWindow(owner);
}

TEST_F(ColourDialog, ACallersTemplateStandsInWithTheSameIds) {
    // Fewer controls than the dialog's own layout has: no basic or custom colours, no Define or
    // Add. The dialog has to work with what is there.
    const LayoutItem items[] = {
        {"Edit", WS_BORDER, 4, 4, 30, 12, kColourRed, ""},
        {"Edit", WS_BORDER, 4, 20, 30, 12, kColourGreen, ""},
        {"Edit", WS_BORDER, 4, 36, 30, 12, kColourBlue, ""},
        {"Button", BS_DEFPUSHBUTTON, 40, 4, 40, 14, IDOK, "OK"},
        {"Button", 0, 40, 20, 40, 14, IDCANCEL, "Cancel"},
    };
    const std::vector<BYTE> bytes = BuildOwnLayout("Pick", 90, 56, items, std::size(items));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    record.Flags = CC_ENABLEHOOK | CC_ENABLETEMPLATEHANDLE | CC_RGBINIT;
    // With CC_ENABLETEMPLATEHANDLE this field carries the memory block of the template, not a
    // module.
    record.hInstance = block;
    record.rgbResult = RGB(1, 2, 3);
    std::string blue;
    g_steps = {[&](HWND d) {
        blue = Text(d, kColourBlue);
        Type(d, kColourBlue, "200");
        Press(d, IDOK);
    }};
    ASSERT_TRUE(ChooseColorA(&record));
    EXPECT_EQ(blue, "3");
    // Only blue was typed; red and green come through from the starting colour.
    EXPECT_EQ(record.rgbResult, RGB(1, 2, 200));
    // The block is still the test's after the call, so it is freed here.
    GlobalFree(block);
}

TEST_F(ColourDialog, RecordsItCannotRunAreRefused) {
    const struct {
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*spoil)(CHOOSECOLORA*);
        DWORD error;
    } cases[] = {
        {[](CHOOSECOLORA* r) { r->lpCustColors = nullptr; }, CDERR_INITIALIZATION},
        {[](CHOOSECOLORA* r) { r->Flags = CC_ENABLEHOOK, r->lpfnHook = nullptr; }, CDERR_NOHOOK},
        {[](CHOOSECOLORA* r) { r->Flags = CC_ENABLETEMPLATEHANDLE, r->hInstance = 0; }, CDERR_NOTEMPLATE},
    };
    for (const auto& k : cases) {
        // A copy for each case, so that one spoiled field does not carry over into the next.
        CHOOSECOLORA r = record;
        // Cleared before the spoiling, as two of the cases set flags of their own.
        r.Flags = 0;
        k.spoil(&r);
        EXPECT_FALSE(ChooseColorA(&r));
        EXPECT_EQ(CommDlgExtendedError(), k.error);
    }
}

}  // namespace
