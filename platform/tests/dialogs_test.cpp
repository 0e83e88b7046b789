// Dialogs from templates: their controls, the procedure's messages, buttons,
// the keyboard's Enter and Escape, and templates cut short.
#include "platform/user/dialogs/dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/standard_controls.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/system.h"
#include "platform/kernel/resources.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/messages/hooks.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/window.h"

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
        InstallStandardControls();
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
    // Dialog units: 4 to the base width, 8 to the height of the font.
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dialog, &units));
    RECT r{};
    ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, 4), &r));
    MapWindowPoints(0, dialog, reinterpret_cast<POINT*>(&r), 2);  // the screen's to the dialog's client
    EXPECT_EQ(r.left, 56 * units.right / 4);
    EXPECT_EQ(r.top, 24 * units.bottom / 8);
    // WM_INITDIALOG with the first tab stop (the disabled one skipped) and
    // then the focus on it.
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen[0].message, WM_INITDIALOG);
    EXPECT_EQ(g_seen[0].wParam, static_cast<WPARAM>(GetDlgItem(dialog, 4)));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 4));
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
    EXPECT_EQ(SetFocus(GetDlgItem(dialog, 10)), go);
    EXPECT_TRUE(IsChild(dialog, go));
    DestroyWindow(dialog);
    EXPECT_EQ(GetFocus(), 0u);
}

TEST(DialogTemplate, TemplatesCutShortAreRefused) {
    InstallStandardControls();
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
    InstallStandardControls();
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
    SendDlgItemMessageA(dialog, 5, EM_SETSEL, 3, 3);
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
    EXPECT_EQ(commands.back(), (EN_CHANGE << 16) | 5u);  // each typed character changed the text
    std::vector<WPARAM> clicks;
    for (WPARAM w : commands)
        if (HIWORD(w) == BN_CLICKED) clicks.push_back(w);
    EXPECT_EQ(clicks.back(), 8u);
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
    InstallStandardControls();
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


// The keyboard's way through a dialog, step by step: each key goes to the
// focused control through IsDialogMessageA; the focus it leaves and the
// command it makes (0 none).
struct KeyStep {
    UINT message;  // WM_KEYDOWN, WM_CHAR or WM_SYSCHAR
    WPARAM key;
    bool shift;
    int focus;
    WPARAM command;
};

std::vector<WPARAM> g_commands;
INT_PTR KeyProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) g_commands.push_back(wParam);
    return message == WM_INITDIALOG;
}

std::vector<int> g_filtered;
LRESULT EatEscape(int code, WPARAM, LPARAM lParam) {
    g_filtered.push_back(code);
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    return m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE;
}

void SetShift(bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST(DialogKeyboard, TabArrowsMnemonicsEnterAndEscape) {
    InstallStandardControls();
    HWND dialog = CreateDialogParamA(0, "KEYDIALOG", 0, KeyProc, 0);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 21)) << "the first tab stop, the label passed over";
    const KeyStep steps[] = {
        {WM_KEYDOWN, VK_TAB, false, 22, 0},
        {WM_KEYDOWN, VK_TAB, false, 23, 0},
        {WM_KEYDOWN, VK_DOWN, false, 24, 24},  // an option moved to is chosen
        {WM_KEYDOWN, VK_RIGHT, false, 25, 25},
        {WM_KEYDOWN, VK_DOWN, false, 23, 23},  // the group wraps
        {WM_KEYDOWN, VK_UP, false, 25, 25},
        {WM_KEYDOWN, VK_TAB, false, 26, 0},    // the field of several lines leaves Tab to the dialog
        {WM_KEYDOWN, VK_TAB, false, 1, 0},
        {WM_KEYDOWN, VK_TAB, false, 2, 0},
        {WM_KEYDOWN, VK_TAB, false, 27, 0},
        {WM_KEYDOWN, VK_TAB, false, 21, 0},    // round to the first
        {WM_KEYDOWN, VK_TAB, true, 27, 0},     // and back
        {WM_KEYDOWN, VK_TAB, true, 2, 0},
        {WM_SYSCHAR, 'n', false, 21, 0},       // a label leads to the control after it
        {WM_SYSCHAR, 'B', false, 22, 22},      // a check box is pressed
        {WM_CHAR, 'c', false, 24, 24},         // plain letters on a button are mnemonics too
        {WM_CHAR, 'a', false, 27, 27},
        {WM_KEYDOWN, VK_RETURN, false, 27, 27},  // the focused push button
        {WM_SYSCHAR, 'n', false, 21, 0},
        {WM_CHAR, 'a', false, 21, 0},          // an edit field takes its letters
        {WM_KEYDOWN, VK_RETURN, false, 21, 1},   // the default button
        {WM_KEYDOWN, VK_ESCAPE, false, 21, 2},
    };
    for (const KeyStep& step : steps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key << " to " << step.focus);
        g_commands.clear();
        SetShift(step.shift);
        MSG msg{GetFocus(), step.message, step.key, 0, 0, {0, 0}};
        EXPECT_TRUE(IsDialogMessageA(dialog, &msg));
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), step.focus);
        EXPECT_EQ(g_commands, step.command ? std::vector<WPARAM>{step.command} : std::vector<WPARAM>{});
    }
    SetShift(false);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 22), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 24), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 25), BST_UNCHECKED);
    char text[8];
    GetDlgItemTextA(dialog, 21, text, sizeof text);
    EXPECT_STREQ(text, "a");

    // Another default: Enter in the field of several lines presses it.
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELPARAM(1, DC_HASDEFID));
    SendMessageA(dialog, DM_SETDEFID, 27, 0);
    EXPECT_EQ(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)), 27);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 27, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON, DLGC_UNDEFPUSHBUTTON);
    SetFocus(GetDlgItem(dialog, 26));
    g_commands.clear();
    MSG enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    IsDialogMessageA(dialog, &enter);
    EXPECT_EQ(g_commands, std::vector<WPARAM>{27});

    // The thread's message filter sees each message first and may take it.
    HHOOK hook = SetWindowsHookExA(WH_MSGFILTER, EatEscape, 0, GetCurrentThreadId());
    ASSERT_NE(hook, 0u);
    g_commands.clear();
    g_filtered.clear();
    MSG escape{GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dialog, &escape));
    EXPECT_TRUE(IsDialogMessageA(dialog, &enter));
    EXPECT_EQ(g_filtered, (std::vector<int>{MSGF_DIALOGBOX, MSGF_DIALOGBOX}));
    EXPECT_EQ(g_commands, std::vector<WPARAM>{27}) << "Escape taken by the hook";
    UnhookWindowsHookEx(hook);
    DestroyWindow(dialog);
}

TEST(DialogKeyboard, NoThreeDimensionalControlsLibrary) {
    // Dialogs draw their own 3-D look: the old library is not there to load.
    EXPECT_EQ(LoadLibraryA("ctl3d32.dll"), 0u);
    EXPECT_EQ(LoadLibraryA("CTL3D32"), 0u);
}

TEST(DialogItems, NumbersInFieldsSignedAndNot) {
    InstallStandardControls();
    HWND dialog = CreateDialogParamA(0, "KEYDIALOG", 0, KeyProc, 0);
    ASSERT_NE(dialog, 0u);
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    } cases[] = {
        {"42", FALSE, 42, TRUE},          {"  -17", TRUE, static_cast<UINT>(-17), TRUE},
        {"-17", FALSE, 0, FALSE},         {"4294967295", FALSE, 4294967295u, TRUE},
        {"4294967296", FALSE, 0, FALSE},  {"2147483648", TRUE, 0, FALSE},
        {"-2147483648", TRUE, 0x80000000u, TRUE}, {"12a", TRUE, 0, FALSE},
        {"", FALSE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetDlgItemTextA(dialog, 21, c.text);
        BOOL translated = -1;
        EXPECT_EQ(GetDlgItemInt(dialog, 21, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    char text[16];
    SetDlgItemInt(dialog, 21, static_cast<UINT>(-5), TRUE);
    GetDlgItemTextA(dialog, 21, text, sizeof text);
    EXPECT_STREQ(text, "-5");
    SetDlgItemInt(dialog, 21, static_cast<UINT>(-5), FALSE);
    GetDlgItemTextA(dialog, 21, text, sizeof text);
    EXPECT_STREQ(text, "4294967291");
    DestroyWindow(dialog);
}

// A dialog class of its own, as the program registers it: 38 extra bytes,
// its own handles at 30 and 34 beside the dialog manager's fields.
LRESULT OwnClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProcA(hwnd, message, wParam, lParam);
}

INT_PTR FontProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongA(dialog, 30, 0x1234);
        SetWindowLongA(dialog, 34, static_cast<LONG>(lParam));
        return TRUE;
    }
    if (message == WM_USER + 5) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 77);
        return TRUE;
    }
    return FALSE;
}

TEST(DefDlgProc, FontsUnitsResultsAndAClassOfItsOwn) {
    InstallStandardControls();
    WNDCLASSA own{};
    own.lpfnWndProc = OwnClassProc;
    own.cbWndExtra = 38;
    own.lpszClassName = "OwnDlgCls";
    ASSERT_NE(RegisterClassA(&own), 0);
    static_assert(DLGWINDOWEXTRA <= 30);
    HWND dialog = CreateDialogParamA(0, "OWNCLASSDIALOG", 0, FontProc, 0x5678);
    ASSERT_NE(dialog, 0u) << GetLastError();
    char cls[16];
    GetClassNameA(dialog, cls, sizeof cls);
    EXPECT_STREQ(cls, "OwnDlgCls");
    EXPECT_EQ(GetWindowLongA(dialog, 30), 0x1234);
    EXPECT_EQ(GetWindowLongA(dialog, 34), 0x5678);
    EXPECT_EQ(SendMessageA(dialog, WM_USER + 5, 0, 0), 77) << "the procedure's DWLP_MSGRESULT";
    // The template's font is the dialog's and every control's.
    const auto font = static_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    EXPECT_NE(font, 0u);
    for (int id : {20, 21, 22, 26, 1})
        EXPECT_EQ(static_cast<HFONT>(SendDlgItemMessageA(dialog, id, WM_GETFONT, 0, 0)), font) << id;
    // 8-point MS Sans Serif is drawn with Liberation Sans (11 pixels to the
    // em at 96 dpi): its average character width and its height, 6 x 12,
    // are the units, as for the system's dialog font.
    const LONG base = GetDialogBaseUnits();
    EXPECT_EQ(LOWORD(base), 6);
    EXPECT_EQ(HIWORD(base), 12);
    RECT r{0, 0, 4, 8};
    MapDialogRect(dialog, &r);
    EXPECT_EQ(r.right, LOWORD(base));
    EXPECT_EQ(r.bottom, HIWORD(base));
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 200 * LOWORD(base) / 4);
    EXPECT_EQ(client.bottom, 110 * HIWORD(base) / 8);
    DestroyWindow(dialog);
    UnregisterClassA("OwnDlgCls", 0);
}

// A field subclassed through GWL_WNDPROC: its own procedure first, the
// class's through CallWindowProcA.
WNDPROC g_fieldProc = nullptr;
LRESULT UpperField(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR && wParam >= 'a' && wParam <= 'z') wParam -= 'a' - 'A';
    return CallWindowProcA(g_fieldProc, hwnd, message, wParam, lParam);
}

// What the dialog saw of its controls' painting and owner drawing.
std::vector<UINT> g_colorMessages;
std::vector<std::pair<UINT, UINT>> g_drawn;  // action, state
INT_PTR ColorProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) g_colorMessages.push_back(message);
    if (message == WM_DRAWITEM) {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (d->CtlType == ODT_BUTTON) g_drawn.emplace_back(d->itemAction, d->itemState);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

TEST(DialogControls, SubclassingColoursAndOwnerDrawnButtons) {
    InstallStandardControls();
    HWND dialog = CreateDialogParamA(0, "KEYDIALOG", 0, ColorProc, 0);
    ASSERT_NE(dialog, 0u);
    HWND field = GetDlgItem(dialog, 21);
    g_fieldProc = LongToWndProc(SetWindowLongA(field, GWL_WNDPROC, WndProcToLong(UpperField)));
    ASSERT_NE(g_fieldProc, nullptr);
    SetWindowTextA(field, "");
    for (WPARAM c : {WPARAM('o'), WPARAM('k')}) SendMessageA(field, WM_CHAR, c, 0);
    char text[8];
    GetWindowTextA(field, text, sizeof text);
    EXPECT_STREQ(text, "OK");

    // Each control asks its dialog for its colours as it paints.
    struct Case {
        int id;
        UINT message;
    } cases[] = {{20, WM_CTLCOLORSTATIC}, {21, WM_CTLCOLOREDIT}, {22, WM_CTLCOLORBTN}, {1, WM_CTLCOLORBTN}};
    for (const Case& c : cases) {
        g_colorMessages.clear();
        SendDlgItemMessageA(dialog, c.id, WM_PRINTCLIENT, 0, 0);
        EXPECT_EQ(g_colorMessages, std::vector<UINT>{c.message}) << c.id;
    }
    SendDlgItemMessageA(dialog, 21, EM_SETREADONLY, TRUE, 0);
    g_colorMessages.clear();
    SendDlgItemMessageA(dialog, 21, WM_PRINTCLIENT, 0, 0);
    EXPECT_EQ(g_colorMessages, std::vector<UINT>{WM_CTLCOLORSTATIC}) << "a read-only field";

    // An owner-drawn button: the whole at painting, the focus and the
    // pressed state as they change.
    HWND button = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 40, 20, dialog,
                                  static_cast<HMENU>(40), 0, nullptr);
    ASSERT_NE(button, 0u);
    ShowWindow(dialog, SW_SHOW);  // changes are drawn at once only on the screen
    g_drawn.clear();
    SendMessageA(button, WM_PRINTCLIENT, 0, 0);
    SetFocus(button);
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    SendMessageA(button, BM_SETSTATE, FALSE, 0);
    EnableWindow(button, FALSE);
    SendMessageA(button, WM_PRINTCLIENT, 0, 0);
    SetFocus(field);
    const std::vector<std::pair<UINT, UINT>> expected = {
        {ODA_DRAWENTIRE, 0},
        {ODA_FOCUS, ODS_FOCUS},
        {ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
        {ODA_SELECT, ODS_FOCUS},
        {ODA_DRAWENTIRE, ODS_FOCUS | ODS_DISABLED},
        {ODA_FOCUS, ODS_DISABLED},
    };
    EXPECT_EQ(g_drawn, expected);
    DestroyWindow(dialog);
}

}  // namespace
