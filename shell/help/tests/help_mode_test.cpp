/*
 * Sends clicks, keys and system commands through help mode and checks which messages it eats, when
 * it ends and which URL reaches the recorder. The test window stands in for whatever lies under
 * the mouse: its procedure returns the hit code and help answer that a test stored in the globals.
 * HelpModeFilter is tried with window messages, TranslateHelpModeMessage with messages of the
 * loop, and the message filter hook with F1 in menus and dialogs. Help mode, the hook and the
 * frame window are program-wide, so the fixture resets them around each test.
 */
#include "shell/help/help_mode.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/user/input/keyboard.h"
#include "platform/user/messages/hooks.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/help/tests/help_fixture.h"
#include "shell/windows/program_windows.h"

namespace {

// What the window under a click answers.
LRESULT g_hit = HTCLIENT;
HelpHitTestRecord g_answer{};
UINT g_hitMessage = 0;

// Answers the hit test and the registered help query from the globals, and leaves the rest to the
// default procedure. The query is answered in the sender's own record, reached through lParam, and
// 1 reports that it was filled.
LRESULT AnswerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgNcHitTest) return g_hit;
    // g_hitMessage is still 0 while the first window is being created, so without the first
    // condition a message 0 would be taken for the query and lParam written through.
    if (message != 0 && message == g_hitMessage) {
        auto* r = reinterpret_cast<HelpHitTestRecord*>(lParam);
        r->answer = g_answer.answer;
        r->helpContext = g_answer.helpContext;
        std::memcpy(r->helpFile, g_answer.helpFile, sizeof r->helpFile);
        std::memcpy(r->helpKeyword, g_answer.helpKeyword, sizeof r->helpKeyword);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class HelpMode : public helptest::HelpFolders {
protected:
    // The base class goes first because it makes the help folder and installs the recorder. The
    // window must exist before it can be made the frame window.
    void SetUp() override {
        HelpFolders::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = &AnswerProc;
        wc.lpszClassName = "HelpModeTestWindow";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, "HelpModeTestWindow", "", 0, 0, 0, 100, 100, 0, 0, 0, nullptr);
        RegisterHelpMessages();
        // Registering the same string again yields the same id, so the test learns the number
        // without access to the code's own variable.
        g_hitMessage = RegisterWindowMessageA("PlexaHelpHitTestMsg");
        App().frameWindow = window_;
        SetHelpMode(false);
    }
    // Undoes SetUp in reverse: the hook and the frame handle go before the window they could still
    // refer to, and the help folder goes last.
    void TearDown() override {
        RemoveHelpHook();
        SetHelpMode(false);
        App().frameWindow = 0;
        DestroyWindow(window_);
        HelpFolders::TearDown();
    }
    // Turns help mode on and makes one left click. Whatever the window answers, the click must be
    // eaten with result 1 and must end help mode, so each click needs a fresh start. The two
    // strings are copied unchecked and must fit the record's fields.
    LRESULT Click(LRESULT hit, DWORD answer, DWORD context, const char* file = "", const char* keyword = "") {
        g_hit = hit;
        g_answer = {};
        g_answer.answer = answer;
        g_answer.helpContext = context;
        std::strcpy(g_answer.helpFile, file);
        std::strcpy(g_answer.helpKeyword, keyword);
        SetHelpMode(true);
        LRESULT result = 0;
        EXPECT_TRUE(HelpModeFilter(window_, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5), &result));
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(IsHelpModeOn());
        return result;
    }
    HWND window_ = 0;
};

TEST_F(HelpMode, AClickShowsTheHelpOfWhatItHits) {
    struct Case {
        LRESULT hit;
        DWORD answer, context;
        const char* file;
        const char* keyword;
        std::string url;  // empty: nothing shown
    };
    // Answer 1 takes the context number, so 1044 becomes the fragment "1044" of the program's
    // file. Answer 2 takes the file and keyword, so "#200" becomes "200". With answer 0 the hit
    // code decides: a vertical scroll bar gives 1296, the client area the contents.
    const Case cases[] = {
        {HTCLIENT, 1, 1044, "", "", Url("PLEXA.HLP", "1044")},           // a toolbar button's command
        {HTVSCROLL, 0, 0, "", "", Url("PLEXA.HLP", "1296")},             // a scroll bar
        {HTCAPTION, 1, 1304, "", "", Url("PLEXA.HLP", "1304")},          // the frame's caption
        {HTCLIENT, 2, 0, "other.hlp", "#200", Url("other.hlp", "200")},  // a shape's "other.hlp!#200"
        {HTCLIENT, 2, 0, "C:\\x\\other.hlp", "", Url("other.hlp")},      // a help name with a path
        {HTCLIENT, 0, 0, "", "", Url("PLEXA.HLP")},                      // nothing answered: contents
        {HTCLIENT, 1, kCmdHelpMode, "", "", ""},                         // the help button itself
        {HTCLIENT, 2, 0, "missing.hlp", "x", ""},                        // not in the help folders
    };
    for (const Case& c : cases) {
        helptest::Shown().clear();
        Click(c.hit, c.answer, c.context, c.file, c.keyword);
        if (c.url.empty())
            EXPECT_TRUE(helptest::Shown().empty()) << c.context << c.file;
        else
            EXPECT_EQ(helptest::Shown(), std::vector<std::string>{c.url}) << c.context << c.file;
    }
}

TEST_F(HelpMode, FilterEatsMouseAndEndsOnEscapeOrSystemCommands) {
    LRESULT result = 0;
    EXPECT_FALSE(HelpModeFilter(window_, WM_MOUSEMOVE, 0, 0, &result));  // outside help mode
    SetHelpMode(true);
    // A press on the menu bar is let through and help mode stays on, so that a menu item can still
    // be chosen.
    g_hit = HTMENU;
    EXPECT_FALSE(HelpModeFilter(window_, WM_NCLBUTTONDOWN, HTMENU, 0, &result));  // the menu opens
    for (UINT m : {WM_MOUSEMOVE, WM_NCMOUSEMOVE, UINT(0x0202), UINT(0x0209), UINT(0x00A9)}) {
        // Reset for each message, so that a 1 left by the previous round cannot pass the check.
        result = 0;
        EXPECT_TRUE(HelpModeFilter(window_, m, 0, 0, &result)) << m;
        EXPECT_EQ(result, 1);
    }
    EXPECT_TRUE(HelpModeFilter(window_, WM_SETCURSOR, 0, 0, &result));
    // Keys other than Escape and the opening of a menu by keyboard pass through the filter without
    // ending help mode.
    EXPECT_FALSE(HelpModeFilter(window_, WM_KEYDOWN, 'A', 0, &result));
    EXPECT_FALSE(HelpModeFilter(window_, WM_SYSCOMMAND, SC_KEYMENU, 0, &result));
    EXPECT_TRUE(IsHelpModeOn());
    EXPECT_TRUE(helptest::Shown().empty());

    EXPECT_TRUE(HelpModeFilter(window_, WM_KEYDOWN, VK_ESCAPE, 0, &result));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(IsHelpModeOn());
    EXPECT_TRUE(helptest::Shown().empty());

    SetHelpMode(true);
    // The preset 5 shows that the filter really writes 0 here, unlike the 1 it gives for eaten
    // mouse messages.
    result = 5;
    // The system uses the low four bits of a system command's wParam for itself, so SC_MOVE | 2
    // must be recognised as SC_MOVE. It ends help mode and shows the contents.
    EXPECT_TRUE(HelpModeFilter(window_, WM_SYSCOMMAND, SC_MOVE | 2, 0, &result));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(IsHelpModeOn());
    EXPECT_EQ(helptest::Shown(), std::vector<std::string>{Url("PLEXA.HLP")});
}

TEST_F(HelpMode, LoopLeavesOnEscapeAndShiftF1AndEatsKeys) {
    MSG msg{window_, WM_KEYDOWN, 'A', 0, 0, {}};
    EXPECT_FALSE(TranslateHelpModeMessage(&msg));
    SetHelpMode(true);
    EXPECT_TRUE(TranslateHelpModeMessage(&msg));  // eaten, help mode stays
    EXPECT_TRUE(IsHelpModeOn());
    // A message that is not a key must reach its window even in help mode.
    MSG paint{window_, 0x000F, 0, 0, 0, {}};
    EXPECT_FALSE(TranslateHelpModeMessage(&paint));
    msg.wParam = VK_F1;
    EXPECT_TRUE(TranslateHelpModeMessage(&msg));
    EXPECT_TRUE(IsHelpModeOn());  // F1 alone
    BYTE keys[256] = {};
    // The high bit of a key's state byte means that the key is down.
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    EXPECT_TRUE(TranslateHelpModeMessage(&msg));
    EXPECT_FALSE(IsHelpModeOn());
    // The keyboard state outlasts this step, so Shift is released before Escape is tried and
    // before other tests run.
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    SetHelpMode(true);
    msg.wParam = VK_ESCAPE;
    EXPECT_TRUE(TranslateHelpModeMessage(&msg));
    EXPECT_FALSE(IsHelpModeOn());
    EXPECT_TRUE(helptest::Shown().empty());
}

// F1 in a menu or dialog loop posts the program's help message to the frame.
TEST_F(HelpMode, F1InMenusAndDialogsPostsTheHelpMessage) {
    // An id of 0 would also spoil the PeekMessageA call below, since a range of 0 to 0 means no
    // filtering and would accept unrelated messages.
    ASSERT_NE(ProgramHelpMessage(), 0u);
    EXPECT_TRUE(IsHelpMessage(ProgramHelpMessage()));
    EXPECT_TRUE(IsHelpMessage(RegisterWindowMessageA("commdlg_help")));
    EXPECT_FALSE(IsHelpMessage(g_hitMessage));
    for (int code : {MSGF_MENU, MSGF_DIALOGBOX, MSGF_SCROLLBAR}) {
        MSG f1{window_, WM_KEYDOWN, VK_F1, 0, 0, {}};
        // Calls the message filter hooks as a modal loop does, with the code that tells which kind
        // of loop is running.
        CallMsgFilterA(&f1, code);
        MSG posted{};
        // The range holds the one id, and PM_REMOVE empties the queue so that a message from one
        // round is not found in the next.
        const bool found = PeekMessageA(&posted, window_, ProgramHelpMessage(), ProgramHelpMessage(), PM_REMOVE);
        EXPECT_EQ(found, code != MSGF_SCROLLBAR) << code;
        // The code travels in wParam, which lets the receiver tell a menu from a dialog.
        if (found) EXPECT_EQ(posted.wParam, static_cast<WPARAM>(code));
    }
}

}  // namespace
