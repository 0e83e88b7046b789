/*
 * Checks how key messages are turned into menu and system commands, and how accelerator tables are
 * copied and destroyed. The fixture builds a window with a two-popup menu and a table of seven
 * entries, and the window procedure writes the messages it gets into a shared log. The first test
 * sets the keyboard state, passes one message at a time to TranslateAcceleratorA and compares both
 * its result and the log. The second works on table handles, including one already destroyed.
 */
#include "platform/user/menus/accelerators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/menus/menus.h"
#include "platform/user/windows/window.h"

namespace {

// Shared by the window procedure and the tests, so it has to be emptied before each thing
// measured.
std::vector<std::string> g_log;

LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The low word is the command's id; the high word is the source, which the cases expect to be
    // 1 for an accelerator.
    if (message == WM_COMMAND)
        g_log.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
    if (message == WM_SYSCOMMAND) {
        g_log.push_back("syscommand " + std::to_string(wParam));
        return 0;  // logged only: the default would close the window
    }
    if (message == WM_INITMENU) g_log.push_back("initmenu");
    if (message == WM_INITMENUPOPUP) g_log.push_back("initmenupopup " + std::to_string(LOWORD(lParam)));
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class AcceleratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &LoggingProc;
        wc.lpszClassName = "AccelTestWindow";
        RegisterClassA(&wc);
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        HMENU edit = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, 1001, "&New\tCtrl+N");
        AppendMenuA(edit, MF_STRING, 1020, "&Copy\tCtrl+C");
        AppendMenuA(edit, MF_STRING | MF_GRAYED, 1021, "&Paste\tCtrl+V");
        AppendMenuA(bar, MF_POPUP, file, "&File");
        AppendMenuA(bar, MF_POPUP, edit, "&Edit");
        window = CreateWindowExA(0, "AccelTestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, bar, 0, nullptr);
        // The same letter stands twice, with and without FSHIFT, so modifiers must match exactly.
        // The last two entries lack FVIRTKEY and so name characters, not keys. 1500, 1600 and 1601
        // are in no menu, which lets the cases tell commands with a menu item from those without.
        const ACCEL entries[] = {
            {FVIRTKEY | FCONTROL, 'N', 1001},         {FVIRTKEY | FCONTROL, 'C', 1020},
            {FVIRTKEY | FCONTROL, 'V', 1021},         {FVIRTKEY | FCONTROL | FSHIFT, 'N', 1500},
            {FVIRTKEY | FALT, VK_F4, 0xF060},          {FALT, 'x', 1600},
            {0, '?', 1601},
        };
        table = CreateAcceleratorTableA(entries, 7);
        // Drops whatever creating the window may have logged.
        g_log.clear();
    }
    void TearDown() override {
        // The window goes before its class, as a class with a live window cannot be unregistered.
        DestroyWindow(window);
        DestroyAcceleratorTable(table);
        UnregisterClassA("AccelTestWindow", 0);
        // The key state outlives the fixture, so held modifiers would leak into later tests.
        BYTE none[256] = {};
        SetKeyboardState(none);
    }
    void Keys(bool shift, bool control, bool alt) {
        BYTE keys[256] = {};
        // The high bit of a key's byte means that it is down.
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_MENU] = alt ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    HWND window = 0;
    HACCEL table = 0;
};

TEST_F(AcceleratorTest, MatchingKeysSendTheCommandBeforeDispatch) {
    struct Case {
        UINT message;
        WPARAM key;
        bool shift, control, alt;
        int translated;
        std::vector<std::string> log;
    };
    // The number after initmenupopup is the popup's position in the bar: 0 for File, 1 for Edit.
    // 61536 is 0xF060, the id in the Alt+F4 entry. Ctrl+Alt+N matches nothing because of the extra
    // Alt, while '?' matches with Shift down although its entry has no FSHIFT: for a character
    // entry Shift is already part of the character.
    const Case cases[] = {
        {WM_KEYDOWN, 'N', false, true, false, 1, {"initmenu", "initmenupopup 0", "command 1001 1"}},
        {WM_KEYDOWN, 'C', false, true, false, 1, {"initmenu", "initmenupopup 1", "command 1020 1"}},
        // A disabled item eats the key and gives no command.
        {WM_KEYDOWN, 'V', false, true, false, 1, {"initmenu", "initmenupopup 1"}},
        // Not in the menu: the command alone.
        {WM_KEYDOWN, 'N', true, true, false, 1, {"command 1500 1"}},
        {WM_KEYDOWN, 'N', false, false, false, 0, {}},
        {WM_KEYDOWN, 'N', false, true, true, 0, {}},
        {WM_SYSKEYDOWN, VK_F4, false, false, true, 1, {"initmenu", "syscommand 61536"}},
        {WM_SYSCHAR, 'x', false, false, true, 1, {"command 1600 1"}},
        {WM_CHAR, 'x', false, false, false, 0, {}},
        {WM_CHAR, '?', true, false, false, 1, {"command 1601 1"}},
        {WM_KEYUP, 'N', false, true, false, 0, {}},
    };
    for (const Case& c : cases) {
        g_log.clear();
        Keys(c.shift, c.control, c.alt);
        // Bit 29 of lParam is the context code, which key messages carry while Alt is down.
        MSG msg{window, c.message, c.key, c.alt ? (1 << 29) : 0, 0, {0, 0}};
        EXPECT_EQ(TranslateAcceleratorA(window, table, &msg), c.translated) << c.key;
        EXPECT_EQ(g_log, c.log) << c.key;
    }
}

TEST_F(AcceleratorTest, TablesCopyAndStaleHandlesFail) {
    // With no destination the call gives the number of entries; with one it copies at most the
    // count asked for, here 3 of 7.
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 7);
    ACCEL copy[3];
    EXPECT_EQ(CopyAcceleratorTableA(table, copy, 3), 3);
    EXPECT_EQ(copy[1].cmd, 1020);
    EXPECT_EQ(copy[1].fVirt, FVIRTKEY | FCONTROL);
    HACCEL gone = CreateAcceleratorTableA(copy, 3);
    ASSERT_TRUE(DestroyAcceleratorTable(gone));
    // Cleared so that the error read afterwards can only come from the call in between.
    SetLastError(0);
    EXPECT_FALSE(DestroyAcceleratorTable(gone));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ACCEL_HANDLE);
    MSG msg{window, WM_KEYDOWN, 'N', 0, 0, {0, 0}};
    SetLastError(0);
    EXPECT_EQ(TranslateAcceleratorA(window, gone, &msg), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ACCEL_HANDLE);
    EXPECT_EQ(CopyAcceleratorTableA(gone, nullptr, 0), 0);
    // A table without entries is refused with a null handle.
    EXPECT_EQ(CreateAcceleratorTableA(copy, 0), 0u);
}

}  // namespace
