// Dialogs from templates: their controls, the procedure's messages, buttons,
// the keyboard's Enter and Escape, and templates cut short.
#include "platform/user/dialogs.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/resources.h"
#include "platform/user/coordinates.h"
#include "platform/user/message_queue.h"
#include "platform/user/timers.h"
#include "platform/user/window.h"

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
};
std::vector<Seen> g_seen;

INT_PTR Proc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG || message == WM_COMMAND) g_seen.push_back({message, wParam});
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        dialog = CreateDialogParamA(0, "TESTDIALOG", 0, Proc, 7);
        ASSERT_NE(dialog, 0u);
    }
    void TearDown() override {
        if (IsWindow(dialog)) DestroyWindow(dialog);
    }
    std::vector<WPARAM> Commands() {
        std::vector<WPARAM> out;
        for (const Seen& s : g_seen)
            if (s.message == WM_COMMAND) out.push_back(s.wParam);
        return out;
    }
    HWND dialog = 0;
};

TEST_F(DialogTest, TheTemplateGivesTheWindowAndItsControls) {
    char text[32];
    GetWindowTextA(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Test");
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_EQ(GetDlgItemTextA(dialog, 10, text, sizeof text), 5u);
    EXPECT_STREQ(text, "first");
    ASSERT_TRUE(SetDlgItemTextA(dialog, 11, "status"));
    GetDlgItemTextA(dialog, 11, text, sizeof text);
    EXPECT_STREQ(text, "status");
    EXPECT_EQ(GetDlgItem(dialog, 99), 0u);
    // Dialog units: 4 to the base width (6 pixels), 8 to the height (13).
    RECT r{};
    ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, 4), &r));
    MapWindowPoints(0, dialog, reinterpret_cast<POINT*>(&r), 2);  // the screen's to the dialog's client
    EXPECT_EQ(r.left, 56 * 6 / 4);
    EXPECT_EQ(r.top, 24 * 13 / 8);
    // WM_INITDIALOG with the first control and then the focus on it.
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen[0].message, WM_INITDIALOG);
    EXPECT_EQ(g_seen[0].wParam, static_cast<WPARAM>(GetDlgItem(dialog, 10)));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 10));
}

TEST_F(DialogTest, ButtonsAndKeysBecomeCommands) {
    SendMessageA(GetDlgItem(dialog, 4), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(dialog, 3), BM_CLICK, 0, 0);  // disabled: nothing
    MSG enter{GetDlgItem(dialog, 10), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dialog, &enter));
    MSG escape{dialog, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dialog, &escape));
    SendMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{4, 4, IDCANCEL, IDCANCEL}));
    EXPECT_TRUE(IsWindow(dialog));  // closing is the procedure's Cancel, not a destruction

    // Another window's message is not the dialog's.
    HWND other = CreateWindowExA(0, kDialogClassName, "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
    MSG elsewhere{other, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageA(dialog, &elsewhere));
    DestroyWindow(other);

    INT_PTR result = 0;
    EXPECT_FALSE(IsDialogEnded(dialog, &result));
    EXPECT_TRUE(EndDialog(dialog, 2));
    EXPECT_TRUE(IsDialogEnded(dialog, &result));
    EXPECT_EQ(result, 2);
}

TEST_F(DialogTest, EnablingAndFocusFollowTheWindows) {
    HWND go = GetDlgItem(dialog, 4);
    EXPECT_FALSE(EnableWindow(go, FALSE));
    EXPECT_FALSE(IsWindowEnabled(go));
    EXPECT_TRUE(EnableWindow(go, TRUE));
    EXPECT_EQ(SetFocus(go), GetDlgItem(dialog, 10));
    EXPECT_TRUE(IsChild(dialog, go));
    DestroyWindow(dialog);
    EXPECT_EQ(GetFocus(), 0u);
}

TEST(DialogTemplate, TemplatesCutShortAreRefused) {
    HRSRC found = FindResourceA(0, "TESTDIALOG", RT_DIALOG);
    ASSERT_NE(found, 0u);
    const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(0, found)));
    const DWORD size = SizeofResource(0, found);
    for (DWORD cut = 0; cut < size - 1; ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(CreateDialogFromTemplate(0, bytes, cut, 0, Proc, 0), 0u);
    }
    HWND whole = CreateDialogFromTemplate(0, bytes, size, 0, Proc, 0);
    EXPECT_NE(whole, 0u);
    DestroyWindow(whole);
    EXPECT_EQ(CreateDialogParamA(0, "NODIALOG", 0, Proc, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST(DialogControls, CheckBoxesOptionGroupsAndEditFocus) {
    g_seen.clear();
    HWND dialog = CreateDialogParamA(0, "CHOICEDIALOG", 0, Proc, 0);
    ASSERT_NE(dialog, 0u);
    // The edit field took the focus first; moving it away tells the dialog.
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 5));
    SetFocus(GetDlgItem(dialog, 1));
    SendMessageA(GetDlgItem(dialog, 6), BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 6), BST_CHECKED);
    SendMessageA(GetDlgItem(dialog, 6), BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 6), BST_UNCHECKED);
    // Options clear the others of their group only.
    SendMessageA(GetDlgItem(dialog, 9), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(dialog, 7), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(dialog, 8), BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 7), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 8), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 9), BST_CHECKED);
    EXPECT_TRUE(CheckRadioButton(dialog, 7, 9, 7));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 7) + IsDlgButtonChecked(dialog, 8) + IsDlgButtonChecked(dialog, 9), 1u);
    EXPECT_FALSE(CheckDlgButton(dialog, 5, BST_CHECKED));  // not a button
    EXPECT_EQ(IsDlgButtonChecked(dialog, 5), BST_UNCHECKED);
    // Typed characters go into the edit field.
    SetDlgItemTextA(dialog, 5, "0x0");
    for (WPARAM c : {WPARAM('A'), WPARAM(8), WPARAM('a'), WPARAM(13)}) SendMessageA(GetDlgItem(dialog, 5), WM_CHAR, c, 0);
    char text[16];
    GetDlgItemTextA(dialog, 5, text, sizeof text);
    EXPECT_STREQ(text, "0x0a");
    std::vector<WPARAM> commands;
    for (const Seen& s : g_seen)
        if (s.message == WM_COMMAND) commands.push_back(s.wParam);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], (EN_SETFOCUS << 16) | 5u);
    EXPECT_EQ(commands[1], (EN_KILLFOCUS << 16) | 5u);
    EXPECT_EQ(commands.back(), 8u);
    DestroyWindow(dialog);
}

HWND g_owner = 0;
// The modal dialog's procedure ends it from the posted command.
INT_PTR ModalProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        PostMessageA(dialog, WM_COMMAND, 4, 0);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == 4) {
        EXPECT_FALSE(IsWindowEnabled(g_owner));
        EXPECT_TRUE(IsWindowVisible(dialog));
        EndDialog(dialog, 42);
        return TRUE;
    }
    return FALSE;
}

TEST(ModalDialog, RunsUntilEndedWithTheOwnerDisabled) {
    WNDCLASSA owner{};
    owner.lpfnWndProc = DefWindowProcA;
    owner.lpszClassName = "ModalOwner";
    RegisterClassA(&owner);
    g_owner = CreateWindowExA(0, "ModalOwner", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(g_owner, 0u);
    EXPECT_EQ(DialogBoxParamA(0, "TESTDIALOG", g_owner, ModalProc, 0), 42);
    EXPECT_TRUE(IsWindowEnabled(g_owner));
    EXPECT_EQ(FindWindowA(kDialogClassName, "Test"), 0u);  // destroyed on the way out
    EXPECT_EQ(DialogBoxParamA(0, "NODIALOG", g_owner, ModalProc, 0), -1);
    // A quit ends the dialog as a cancel and is left for the caller's loop.
    PostQuitMessage(3);
    EXPECT_EQ(DialogBoxParamA(0, "TESTDIALOG", g_owner, Proc, 0), IDCANCEL);
    MSG msg;
    EXPECT_FALSE(GetMessageA(&msg, 0, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
    DestroyWindow(g_owner);
}

}  // namespace
