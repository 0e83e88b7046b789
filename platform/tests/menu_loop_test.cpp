#include "platform/user/menus/menu_loop.h"

#include <gtest/gtest.h>

#include "platform/user/windows/coordinates.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/messages/hooks.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"

namespace {

std::vector<std::string> g_log;
LRESULT g_menuCharAnswer = 0;
// Runs when the owner gets WM_USER (inside a menu loop).
std::function<void()> g_onUserMessage;

std::string Hex(DWORD_PTR v) {
    char b[16];
    snprintf(b, sizeof b, "%lx", static_cast<unsigned long>(v));
    return b;
}

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ENTERMENULOOP: g_log.push_back("enter " + std::to_string(wParam)); break;
    case WM_EXITMENULOOP: g_log.push_back("exit " + std::to_string(wParam)); break;
    case WM_INITMENU: g_log.push_back("initmenu"); break;
    case WM_INITMENUPOPUP: g_log.push_back("initpopup " + std::to_string(LOWORD(lParam)) + "," + std::to_string(HIWORD(lParam))); break;
    case WM_MENUSELECT:
        g_log.push_back("select " + std::to_string(LOWORD(wParam)) + " " + Hex(HIWORD(wParam)) + (lParam ? "" : " null"));
        break;
    case WM_MENUCHAR:
        g_log.push_back(std::string("menuchar ") + static_cast<char>(LOWORD(wParam)));
        return g_menuCharAnswer;
    case WM_LBUTTONDOWN: g_log.push_back("owner click"); break;
    case WM_USER:
        if (g_onUserMessage) g_onUserMessage();
        return 0;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Posts a key as the keyboard gives it (down, and up).
void Key(HWND hwnd, UINT vk, bool alt = false) {
    PostMessageA(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, alt ? (1 << 29) : 0);
    PostMessageA(hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, vk, alt ? (1 << 29) : 0);
}

// What is left in the queue: the commands the menu posted.
std::vector<std::string> Posted() {
    std::vector<std::string> out;
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_COMMAND) out.push_back("command " + std::to_string(LOWORD(msg.wParam)));
        if (msg.message == WM_SYSCOMMAND) out.push_back("syscommand " + Hex(msg.wParam));
        if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
    }
    return out;
}

class MenuLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &OwnerProc;
        wc.lpszClassName = "MenuLoopOwner";
        RegisterClassA(&wc);
        bar = CreateMenu();
        edit = CreatePopupMenu();
        file = CreatePopupMenu();
        AppendMenuA(edit, MF_STRING, 201, "&Undo");
        AppendMenuA(file, MF_STRING, 101, "&New");
        AppendMenuA(file, MF_STRING | MF_GRAYED, 102, "&Open...");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file, MF_STRING, 103, "E&xit");
        AppendMenuA(bar, MF_POPUP, edit, "&Edit");
        AppendMenuA(bar, MF_POPUP, file, "&File");
        owner = CreateWindowExA(0, "MenuLoopOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, 0, bar, 0, nullptr);
        popup = CreatePopupMenu();
        AppendMenuA(popup, MF_STRING, 301, "&Cut");
        AppendMenuA(popup, MF_STRING, 302, "C&opy");
        AppendMenuA(popup, MF_STRING, 303, "&Paste");
        g_log.clear();
        g_menuCharAnswer = 0;
        Posted();
    }
    void TearDown() override {
        DestroyWindow(owner);
        DestroyMenu(popup);
        UnregisterClassA("MenuLoopOwner", 0);
    }
    void AltLetter(char c) { SendMessageA(owner, WM_SYSCHAR, static_cast<WPARAM>(c), 1 << 29); }
    HMENU bar = 0, edit = 0, file = 0, popup = 0;
    HWND owner = 0;
};

TEST_F(MenuLoopTest, AltLetterOpensThePopupOfItsMnemonicAndEnterPostsTheCommand) {
    Key(owner, VK_DOWN);  // New -> Open (greyed items can be selected) -> Exit past the separator
    Key(owner, VK_DOWN);
    Key(owner, VK_RETURN);
    AltLetter('f');
    EXPECT_EQ(g_log, (std::vector<std::string>{"enter 0", "initmenu", "select 1 90", "initpopup 1,0", "select 101 80",
                                               "select 102 81", "select 103 80", "select 0 ffff null", "exit 0"}));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"command 103"}));
    EXPECT_EQ(MenuBarHighlightedItem(owner), -1);
}

TEST_F(MenuLoopTest, KeysMoveAndCloseTheMenu) {
    struct Case {
        const char* name;
        std::vector<UINT> keys;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        // Escape closes the popup back to the bar, then the bar.
        {"escape twice", {VK_ESCAPE, VK_ESCAPE}, {}},
        // Left goes to the Edit popup; Enter runs Undo.
        {"left", {VK_LEFT, VK_RETURN}, {"command 201"}},
        // Up wraps to the last item.
        {"up wraps", {VK_UP, VK_RETURN}, {"command 103"}},
        // Enter on a greyed item closes the menu without a command.
        {"greyed", {VK_DOWN, VK_RETURN}, {}},
        // Alt again closes it.
        {"alt", {VK_MENU}, {}},
        // A letter key comes back as its character: the mnemonic runs Exit.
        {"letter", {'X'}, {"command 103"}},
    };
    for (const Case& c : cases) {
        for (UINT k : c.keys) Key(owner, k);
        AltLetter('f');
        EXPECT_EQ(Posted(), c.posted) << c.name;
    }
}

TEST_F(MenuLoopTest, AltAloneHighlightsTheBarAndLettersNobodyHasAskTheOwner) {
    // Alt pressed and let go: the first bar item is highlighted, Right moves,
    // Down opens, a mnemonic picks.
    Key(owner, VK_RIGHT);
    Key(owner, VK_DOWN);
    PostMessageA(owner, WM_CHAR, 'x', 0);
    SendMessageA(owner, WM_SYSKEYDOWN, VK_MENU, 1 << 29);
    SendMessageA(owner, WM_SYSKEYUP, VK_MENU, 1 << 29);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"command 103"}));
    // F10 does the same.
    Key(owner, VK_DOWN);
    Key(owner, VK_RETURN);
    SendMessageA(owner, WM_SYSKEYDOWN, VK_F10, 0);
    SendMessageA(owner, WM_SYSKEYUP, VK_F10, 0);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"command 201"}));

    // Alt+Z: no item has it; the owner is asked, and the menu ends.
    g_log.clear();
    AltLetter('z');
    EXPECT_EQ(g_log, (std::vector<std::string>{"enter 0", "initmenu", "menuchar z", "select 0 ffff null", "exit 0"}));
    // The owner may answer with an item to run: the bar's first opens, and
    // Enter runs Undo.
    g_menuCharAnswer = static_cast<LRESULT>(MAKELONG(0, MNC_EXECUTE));
    Key(owner, VK_RETURN);
    AltLetter('q');
    EXPECT_EQ(Posted(), (std::vector<std::string>{"command 201"}));

    // Alt+Space: the system menu, whose items post WM_SYSCOMMAND.
    g_log.clear();
    Key(owner, VK_UP);
    Key(owner, VK_RETURN);
    AltLetter(' ');
    EXPECT_EQ(Posted(), (std::vector<std::string>{"syscommand f060"}));
    EXPECT_EQ(g_log[2], "initpopup 0,1");
}

TEST_F(MenuLoopTest, PopupMenusPickByMouseAndKeepOpenForClicksInTheNoDismissRectangle) {
    // The popup at (100, 100): its first item spans y 103 to 121.
    // Mouse messages carry the owner's client coordinates of these screen points.
    auto at = [&](int x, int y) {
        POINT p{x, y};
        ScreenToClient(owner, &p);
        return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    };
    const LPARAM inRect = at(60, 60), onCopy = at(110, 130), outside = at(400, 300);
    const RECT keep{50, 50, 70, 70};
    struct Case {
        const char* name;
        std::vector<std::pair<UINT, LPARAM>> mouse;
        UINT flags;
        BOOL result;
        std::vector<std::string> owner;
        bool ex = false;  // through TrackPopupMenuEx's rcExclude
    };
    const Case cases[] = {
        {"click on an item", {{WM_LBUTTONDOWN, onCopy}, {WM_LBUTTONUP, onCopy}}, TPM_RETURNCMD, 302, {}},
        {"right button picks with TPM_RIGHTBUTTON", {{WM_RBUTTONDOWN, onCopy}, {WM_RBUTTONUP, onCopy}},
         TPM_RETURNCMD | TPM_RIGHTBUTTON, 302, {}},
        // A click in the rectangle neither picks nor closes: the item after it does.
        {"no-dismiss", {{WM_LBUTTONDOWN, inRect}, {WM_LBUTTONUP, inRect}, {WM_LBUTTONDOWN, onCopy}, {WM_LBUTTONUP, onCopy}},
         TPM_RETURNCMD, 302, {}},
        {"no-dismiss, extended form", {{WM_LBUTTONDOWN, inRect}, {WM_LBUTTONDOWN, onCopy}, {WM_LBUTTONUP, onCopy}},
         TPM_RETURNCMD, 302, {}, true},
        // A click elsewhere closes the menu, and the owner never sees it.
        {"outside", {{WM_LBUTTONDOWN, outside}, {WM_LBUTTONUP, outside}}, TPM_RETURNCMD, 0, {}},
    };
    for (const Case& c : cases) {
        for (auto [m, p] : c.mouse) PostMessageA(owner, m, m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN ? MK_LBUTTON : 0, p);
        Key(owner, VK_ESCAPE);  // ends the menu if the clicks did not
        g_log.clear();
        const TPMPARAMS params{sizeof(TPMPARAMS), keep};
        const BOOL result = c.ex ? TrackPopupMenuEx(popup, c.flags | TPM_NONOTIFY, 100, 100, owner, &params)
                                 : TrackPopupMenu(popup, c.flags | TPM_NONOTIFY, 100, 100, 0, owner, &keep);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(g_log, c.owner) << c.name;
        Posted();
    }
    // Without TPM_RETURNCMD the command is posted, the menu selects and
    // closes with its notifications, and the alignment flags place it.
    // (70 by 60 pixels: it spans 30 to 100 and 40 to 100.)
    PostMessageA(owner, WM_LBUTTONDOWN, MK_LBUTTON, at(50, 50));
    PostMessageA(owner, WM_LBUTTONUP, 0, at(50, 50));
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 100, 100, 0, owner, nullptr), TRUE);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"command 301"}));
    EXPECT_EQ(g_log.front(), "enter 1");
    EXPECT_EQ(g_log.back(), "exit 1");
}

TEST_F(MenuLoopTest, SubMenusOpenToTheRightAndCloseToTheLeft) {
    HMENU more = CreatePopupMenu();
    AppendMenuA(more, MF_STRING, 401, "Zoom &In");
    AppendMenuA(more, MF_STRING, 402, "Zoom &Out");
    AppendMenuA(popup, MF_POPUP, more, "&More");
    struct Case {
        std::vector<UINT> keys;
        BOOL result;
    };
    const Case cases[] = {
        {{VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, 402},
        {{VK_UP, VK_RIGHT, VK_LEFT, VK_UP, VK_RETURN}, 303},
        {{VK_UP, VK_RETURN, VK_ESCAPE, VK_ESCAPE}, 0},  // Enter on a sub-menu opens it
    };
    for (const Case& c : cases) {
        for (UINT k : c.keys) Key(owner, k);
        g_log.clear();
        EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, owner, nullptr), c.result);
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "initpopup 3,0"), 1);
        Posted();
    }
    // The sub-menu sits at the right of its item, the item's top at its first.
    PostMessageA(owner, WM_KEYDOWN, VK_UP, 0);
    PostMessageA(owner, WM_KEYDOWN, VK_RIGHT, 0);
    RECT item{}, first{};
    bool placed = false;
    g_onUserMessage = [&] {
        placed = GetMenuItemRect(0, popup, 3, &item) && GetMenuItemRect(0, more, 0, &first);
        EndMenu();
    };
    PostMessageA(owner, WM_USER, 0, 0);
    TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, 0, owner, nullptr);
    g_onUserMessage = nullptr;
    ASSERT_TRUE(placed);
    EXPECT_EQ(first.left, item.right + 3);
    EXPECT_EQ(first.top, item.top);
}

LRESULT EatFirstDown(int code, WPARAM, LPARAM lParam);
HHOOK g_hook = 0;
std::vector<int> g_hookCodes;
bool g_ate = false;

LRESULT EatFirstDown(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    g_hookCodes.push_back(code);
    if (code == MSGF_MENU && msg->message == WM_KEYDOWN && msg->wParam == VK_DOWN && !g_ate) {
        g_ate = true;
        return 1;
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

TEST_F(MenuLoopTest, TheMessageFilterHookSeesTheLoopsMessagesAndCanEatThem) {
    g_hook = SetWindowsHookExA(WH_MSGFILTER, &EatFirstDown, 0, GetWindowThreadProcessId(owner, nullptr));
    ASSERT_TRUE(g_hook);
    // Nothing is selected at first: two Downs would pick Copy, one picks Cut.
    Key(owner, VK_DOWN);
    Key(owner, VK_DOWN);
    Key(owner, VK_RETURN);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, 0, owner, nullptr), 301);
    EXPECT_TRUE(g_ate);
    ASSERT_FALSE(g_hookCodes.empty());
    for (int code : g_hookCodes) EXPECT_EQ(code, MSGF_MENU);
    ASSERT_TRUE(UnhookWindowsHookEx(g_hook));
    EXPECT_FALSE(UnhookWindowsHookEx(g_hook));
    MSG msg{owner, WM_KEYDOWN, VK_DOWN, 0, 0, {0, 0}};
    EXPECT_FALSE(CallMsgFilterA(&msg, MSGF_DIALOGBOX));
    EXPECT_EQ(SetWindowsHookExA(3 /* WH_GETMESSAGE: nobody asks for it */, &EatFirstDown, 0, 0), 0u);
}

TEST_F(MenuLoopTest, TheMouseOpensTheBarItemUnderIt) {
    RECT r{};
    ASSERT_TRUE(GetMenuItemRect(owner, bar, 1, &r));
    EXPECT_EQ(r.top, 23);  // under the frame and the caption
    EXPECT_EQ(r.bottom - r.top, 19);
    // The File popup opens under its bar item; a click on Exit runs it.
    const LONG exitY = r.bottom + 3 + 18 + 18 + 8 + 5;
    POINT exit{r.left + 10, exitY};
    ScreenToClient(owner, &exit);  // mouse messages carry client coordinates
    PostMessageA(owner, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(exit.x), static_cast<WORD>(exit.y)));
    PostMessageA(owner, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(exit.x), static_cast<WORD>(exit.y)));
    SendMessageA(owner, WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(static_cast<WORD>(r.left + 2), static_cast<WORD>(r.top + 2)));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"command 103"}));
}

}  // namespace
