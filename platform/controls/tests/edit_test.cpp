// Edit controls: what each change tells the parent (WM_SETTEXT included),
// the modified flag, the limit, the selection and its replacement, keys,
// lines, and the styles that change what is typed.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/controls/tests/control_fixture.h"
#include "platform/user/input/input.h"
#include "platform/user/windows/activation.h"

namespace {

using EditTest = ControlTest;

std::pair<DWORD, DWORD> Selection(HWND e) {
    DWORD start = 0, end = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

TEST_F(EditTest, EveryChangeTellsTheParentAndTheUsersSetTheModifiedFlag) {
    HWND e = Make("Edit", WS_BORDER | ES_AUTOHSCROLL, 5, 10, 10, 100, 20, "start");
    ASSERT_NE(e, 0u);
    EXPECT_EQ(Text(e), "start");
    EXPECT_TRUE(Take().empty()) << "the text given at creation is no change";
    SetWindowTextA(e, "set");
    EXPECT_EQ(Take(), (std::vector<Notice>{Command(5, EN_UPDATE), Command(5, EN_CHANGE)}));
    EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), FALSE);
    EXPECT_EQ(Selection(e), std::make_pair(DWORD{0}, DWORD{0}));
    SendMessageA(e, EM_SETSEL, 3, 3);
    Type(e, "up");
    EXPECT_EQ(Text(e), "setup");
    EXPECT_EQ(Take().size(), 4u);
    EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), TRUE);
    SendMessageA(e, EM_SETMODIFY, FALSE, 0);
    EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), FALSE);
    SetWindowTextA(e, "again");
    EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), FALSE) << "WM_SETTEXT is no user's change";
    // The focus comes and goes with notices.
    SetFocus(e);
    SetFocus(parent);
    const std::vector<Notice> focus = Take();
    EXPECT_EQ(focus, (std::vector<Notice>{Command(5, EN_UPDATE), Command(5, EN_CHANGE), Command(5, EN_SETFOCUS),
                                          Command(5, EN_KILLFOCUS)}));
}

TEST_F(EditTest, SelectionReplacementLimitAndKeys) {
    HWND e = Make("Edit", ES_AUTOHSCROLL, 6, 10, 10, 100, 20, "abcdef");
    struct Case {
        WPARAM start;
        LPARAM end;
        DWORD a, b;
    } sels[] = {{1, 3, 1, 3}, {4, 2, 2, 4}, {0, -1, 0, 6}, {2, 99, 2, 6}};
    for (const Case& c : sels) {
        SendMessageA(e, EM_SETSEL, c.start, c.end);
        EXPECT_EQ(Selection(e), std::make_pair(c.a, c.b)) << c.start << " " << c.end;
    }
    SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // no selection: the caret stays
    EXPECT_EQ(Selection(e), std::make_pair(DWORD{6}, DWORD{6}));
    SendMessageA(e, EM_SETSEL, 1, 3);
    SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("XYZ"));
    EXPECT_EQ(Text(e), "aXYZdef");
    EXPECT_EQ(Selection(e), std::make_pair(DWORD{4}, DWORD{4}));
    // Keys: Backspace, Delete, Shift with the arrows, Home and End.
    SendMessageA(e, WM_CHAR, VK_BACK, 0);
    SendMessageA(e, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(Text(e), "aXYef");
    SetKeys(true, false);
    SendMessageA(e, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(e, WM_KEYDOWN, VK_LEFT, 0);
    SetKeys(false, false);
    EXPECT_EQ(Selection(e), std::make_pair(DWORD{1}, DWORD{3}));
    Type(e, "-");
    EXPECT_EQ(Text(e), "a-ef");
    SendMessageA(e, WM_KEYDOWN, 0x24 /* Home */, 0);
    Type(e, "<");
    SendMessageA(e, WM_KEYDOWN, 0x23 /* End */, 0);
    Type(e, ">");
    EXPECT_EQ(Text(e), "<a-ef>");
    // The limit: what does not fit is not taken, and the parent hears of it.
    SetWindowTextA(e, "");
    SendMessageA(e, EM_LIMITTEXT, 3, 0);
    Take();
    Type(e, "abcd");
    EXPECT_EQ(Text(e), "abc");
    const std::vector<Notice> n = Take();
    ASSERT_FALSE(n.empty());
    EXPECT_EQ(n.back(), Command(6, EN_MAXTEXT));
    SendMessageA(e, EM_SETSEL, 0, 1);
    SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("XYZ"));
    EXPECT_EQ(Text(e), "Xbc") << "a replacement is cut to the room left";
    // One line keeps no line ends; several lines keep CR LF.
    SendMessageA(e, EM_LIMITTEXT, 0, 0);
    SetWindowTextA(e, "first\r\nsecond");
    EXPECT_EQ(Text(e), "first");
    EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(EditTest, SeveralLines) {
    HWND e = Make("Edit", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 7, 10, 10, 100, 40, "one\r\ntwo\r\nthree");
    EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 2, 0), 10);
    EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 10, 0), 5);
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 3, 0), -1);
    char line[16] = {};
    const WORD size = sizeof line;
    std::memcpy(line, &size, sizeof size);
    EXPECT_EQ(SendMessageA(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 3);
    EXPECT_EQ(std::string(line, 3), "two");
    SendMessageA(e, EM_SETSEL, 3, 3);
    SendMessageA(e, WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(Text(e), "one\r\n\r\ntwo\r\nthree");
    SendMessageA(e, WM_CHAR, VK_BACK, 0);  // takes the whole line end
    EXPECT_EQ(Text(e), "one\r\ntwo\r\nthree");
    SendMessageA(e, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Selection(e), std::make_pair(DWORD{8}, DWORD{8})) << "down keeps the column";
    // Enter stays the dialog's without ES_WANTRETURN; the field takes the rest.
    HWND plain = Make("Edit", ES_MULTILINE, 8);
    MSG enter{plain, WM_KEYDOWN, VK_RETURN, 0, 0, {}}, letter{plain, WM_KEYDOWN, 'A', 0, 0, {}};
    EXPECT_FALSE(SendMessageA(plain, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTALLKEYS);
    EXPECT_TRUE(SendMessageA(plain, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&letter)) & DLGC_WANTALLKEYS);
    EXPECT_TRUE(SendMessageA(e, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTALLKEYS);
}

TEST_F(EditTest, StylesChangeWhatIsTyped) {
    struct Case {
        DWORD style;
        const char* typed;
        const char* kept;
    } cases[] = {
        {ES_UPPERCASE, "abC", "ABC"},
        {ES_LOWERCASE, "AbC", "abc"},
        {ES_NUMBER, "1a2", "12"},
        {ES_READONLY, "abc", ""},
        // Through the OEM page: e acute is there, the euro sign is not.
        {ES_OEMCONVERT, "a\xE9\x80", "a\xE9?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        HWND e = Make("Edit", c.style | ES_AUTOHSCROLL, 9);
        Type(e, c.typed);
        EXPECT_EQ(Text(e), c.kept);
        DestroyWindow(e);
    }
    // The password character stands for the text in the field, not in it.
    HWND secret = Make("Edit", ES_PASSWORD, 10);
    Type(secret, "pw");
    EXPECT_EQ(Text(secret), "pw");
}

}  // namespace

namespace {

// Copy puts the selection on the clipboard, Paste replaces the selection
// with it, Cut and Clear remove it; Undo takes back the last change and then
// itself; an emptied undo buffer undoes nothing.
TEST_F(EditTest, ClipboardMessagesAndUndo) {
    HWND e = Make("Edit", WS_BORDER | ES_AUTOHSCROLL, 6, 10, 10, 100, 20, "Width*2");
    ASSERT_NE(e, 0u);
    SendMessageA(e, EM_SETSEL, 0, 5);
    SendMessageA(e, WM_COPY, 0, 0);
    EXPECT_EQ(Text(e), "Width*2");
    SendMessageA(e, EM_SETSEL, 6, 7);
    SendMessageA(e, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(e), "Width*Width");
    EXPECT_EQ(SendMessageA(e, EM_CANUNDO, 0, 0), TRUE);
    EXPECT_EQ(SendMessageA(e, EM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(Text(e), "Width*2");
    SendMessageA(e, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(e), "Width*Width") << "an undo undoes itself";
    SendMessageA(e, EM_SETSEL, 0, 6);
    SendMessageA(e, WM_CUT, 0, 0);
    EXPECT_EQ(Text(e), "Width");
    SendMessageA(e, EM_SETSEL, 0, 0);
    SendMessageA(e, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(e), "Width*Width");
    SendMessageA(e, EM_SETSEL, 5, 11);
    SendMessageA(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(e), "Width");
    SendMessageA(e, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_EQ(SendMessageA(e, EM_UNDO, 0, 0), FALSE);
    EXPECT_EQ(Text(e), "Width");
}

// The keys a user edits with, through the desktop's input and the
// translation to characters: Ctrl+A, Home and End with Shift, and the
// clipboard's and the undo's keys.
TEST_F(EditTest, TheUsersEditingKeys) {
    HWND e = Make("Edit", WS_BORDER | ES_AUTOHSCROLL, 7, 10, 10, 150, 20, "plan one");
    ASSERT_NE(e, 0u);
    ActivateWindow(parent, WA_ACTIVE);
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, 3, 3);
    auto keys = [](std::initializer_list<UINT> held, UINT key) {
        for (UINT k : held) InjectKey(k, 0, true, false, 1);
        InjectKey(key, 0, true, false, 1);
        InjectKey(key, 0, false, false, 1);
        for (UINT k : held) InjectKey(k, 0, false, false, 1);
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    };
    constexpr UINT kHome = 0x24, kEnd = 0x23;
    const struct {
        std::initializer_list<UINT> held;
        UINT key;
        const char* text;
        std::pair<DWORD, DWORD> selection;
    } steps[] = {
        {{VK_CONTROL}, 'A', "plan one", {0, 8}},
        {{VK_CONTROL}, 'C', "plan one", {0, 8}},
        {{}, kEnd, "plan one", {8, 8}},
        {{VK_CONTROL}, 'V', "plan oneplan one", {16, 16}},
        {{VK_SHIFT}, kHome, "plan oneplan one", {0, 16}},
        {{}, VK_RIGHT, "plan oneplan one", {16, 16}},
        {{VK_SHIFT}, VK_LEFT, "plan oneplan one", {15, 16}},
        {{VK_CONTROL}, 'X', "plan oneplan on", {15, 15}},
        {{VK_SHIFT}, VK_INSERT, "plan oneplan one", {16, 16}},
        {{VK_CONTROL}, 'Z', "plan oneplan on", {15, 15}},
        {{VK_SHIFT}, kHome, "plan oneplan on", {0, 15}},
        {{VK_SHIFT}, VK_DELETE, "", {0, 0}},
        {{VK_CONTROL}, VK_INSERT, "", {0, 0}},
        {{VK_SHIFT}, VK_INSERT, "plan oneplan on", {15, 15}},
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        keys(s.held, s.key);
        EXPECT_EQ(Text(e), s.text);
        const auto [start, end] = Selection(e);
        EXPECT_EQ(std::min(start, end), s.selection.first);
        EXPECT_EQ(std::max(start, end), s.selection.second);
    }
}

}  // namespace
