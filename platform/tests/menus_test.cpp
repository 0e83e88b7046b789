/*
 * Exercises the menu functions through handles: building, searching and editing menu trees,
 * splitting item text, loading a binary template, and the bar and system menus that belong to a
 * window. Ownership runs downward: destroying a menu destroys its attached sub-menus, and
 * destroying a window destroys its bar and system menu. Many checks depend on order, since one
 * step edits the tree that later positions and ids refer to. MenuWindowTest registers a window
 * class around each of its tests.
 */
#include "platform/user/menus/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/windows/window.h"

namespace {

// File(New, Open, Recent(One, Two), separator, Exit) and Edit(Undo).
struct SampleBar {
    // The member initialisers create the four handles before the constructor body links them.
    // There is no destructor, so a test that uses this must destroy the menus itself.
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU recent = CreatePopupMenu();
    HMENU edit = CreatePopupMenu();
    SampleBar() {
        AppendMenuA(recent, MF_STRING, 201, "One");
        AppendMenuA(recent, MF_STRING, 202, "Two");
        AppendMenuA(file, MF_STRING, 101, "&New\tCtrl+N");
        AppendMenuA(file, MF_STRING | MF_GRAYED, 102, "&Open...");
        AppendMenuA(file, MF_POPUP, recent, "&Recent");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file, MF_STRING, 103, "E&xit");
        AppendMenuA(edit, MF_STRING, 301, "&Undo");
        AppendMenuA(bar, MF_POPUP, file, "&File");
        AppendMenuA(bar, MF_POPUP, edit, "&Edit");
    }
};

// Relies on the call returning the number of characters copied, without the terminator: the string
// is built from that length, so no match (0) gives an empty string. The buffer has room for 63
// characters and the terminator.
std::string TextOf(HMENU menu, UINT item, UINT flags) {
    char buffer[64];
    const int n = GetMenuStringA(menu, item, buffer, sizeof buffer, flags);
    return std::string(buffer, static_cast<size_t>(n));
}

TEST(MenusTest, ItemsByPositionAndByCommandThroughSubMenus) {
    SampleBar m;
    EXPECT_EQ(GetMenuItemCount(m.bar), 2);
    EXPECT_EQ(GetSubMenu(m.bar, 0), m.file);
    EXPECT_EQ(GetMenuItemID(m.bar, 0), static_cast<UINT>(-1));  // a popup has no id
    EXPECT_EQ(GetMenuItemID(m.file, 4), 103u);
    // By command, the search goes into the sub-menus.
    EXPECT_EQ(TextOf(m.bar, 202, MF_BYCOMMAND), "Two");
    EXPECT_EQ(TextOf(m.bar, 1, MF_BYPOSITION), "&Edit");
    EXPECT_EQ(GetMenuStringA(m.bar, 999, nullptr, 0, MF_BYCOMMAND), 0);
    // With no buffer the call answers the length of the text. The ampersand and the tab count too:
    // &New is 4, the tab 1 and Ctrl+N 6, which makes 11.
    EXPECT_EQ(GetMenuStringA(m.file, 101, nullptr, 0, MF_BYCOMMAND), 11);
    // A popup's state has its item count in the high byte.
    EXPECT_EQ(GetMenuState(m.file, 2, MF_BYPOSITION), (2u << 8) | MF_POPUP);
    EXPECT_EQ(GetMenuState(m.bar, 102, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(GetMenuState(m.bar, 999, MF_BYCOMMAND), static_cast<UINT>(-1));

    // Enable and check answer the previous state, -1 for no item.
    EXPECT_EQ(EnableMenuItem(m.bar, 102, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    // The MF_ENABLED answered here proves that the call before took effect. As MF_ENABLED is 0, a
    // missing item needs the separate answer -1.
    EXPECT_EQ(EnableMenuItem(m.bar, 102, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED), static_cast<BOOL>(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(m.bar, 999, MF_BYCOMMAND), -1);
    EXPECT_EQ(CheckMenuItem(m.bar, 201, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(m.recent, 0, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(m.bar, 999, MF_BYCOMMAND), static_cast<DWORD>(-1));

    // Insert before an item found by command, in its own sub-menu; a
    // position past the end appends.
    ASSERT_TRUE(InsertMenuA(m.bar, 202, MF_BYCOMMAND | MF_STRING, 203, "One and a half"));
    EXPECT_EQ(TextOf(m.recent, 1, MF_BYPOSITION), "One and a half");
    ASSERT_TRUE(InsertMenuA(m.edit, 99, MF_BYPOSITION | MF_STRING, 302, "Redo"));
    EXPECT_EQ(GetMenuItemID(m.edit, 1), 302u);
    ASSERT_TRUE(ModifyMenuA(m.bar, 301, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 305, "&Undo Move"));
    EXPECT_EQ(GetMenuItemID(m.edit, 0), 305u);
    EXPECT_EQ(GetMenuState(m.edit, 0, MF_BYPOSITION), MF_CHECKED);

    // Remove keeps the sub-menu, Delete destroys it; destroying a menu
    // destroys its sub-menus.
    ASSERT_TRUE(RemoveMenu(m.file, 2, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(m.recent));
    // After the removal File has four items, so the re-attached popup lands at index 4, the one
    // deleted next. A second delete at 4 then finds nothing, since positions end at 3.
    ASSERT_TRUE(AppendMenuA(m.file, MF_POPUP, m.recent, "&Recent"));
    ASSERT_TRUE(DeleteMenu(m.file, 4, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(m.recent));
    EXPECT_FALSE(DeleteMenu(m.file, 4, MF_BYPOSITION));
    EXPECT_EQ(GetLastError(), ERROR_MENU_ITEM_NOT_FOUND);
    ASSERT_TRUE(DestroyMenu(m.bar));
    EXPECT_FALSE(IsMenu(m.file));
    EXPECT_FALSE(IsMenu(m.edit));
}

TEST(MenusTest, StaleHandlesAndCyclesAreRefused) {
    HMENU popup = CreatePopupMenu();
    HMENU inner = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(popup, MF_POPUP, inner, "Inner"));
    SetLastError(0);
    EXPECT_FALSE(AppendMenuA(inner, MF_POPUP, popup, "Loop"));  // popup would hold itself
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(AppendMenuA(popup, MF_POPUP, popup, "Self"));
    // Destroying popup also destroys inner, so both handles are stale from here and the calls
    // below can test either one.
    ASSERT_TRUE(DestroyMenu(popup));
    struct Call {
        const char* name;
        bool failed;
    };
    // The calls run while the array is initialised, in the order listed; the loop only reports the
    // stored results by name.
    const Call calls[] = {
        {"DestroyMenu", DestroyMenu(popup) == FALSE},
        {"AppendMenuA", AppendMenuA(popup, MF_STRING, 1, "x") == FALSE},
        {"GetMenuItemCount", GetMenuItemCount(inner) == -1},
        {"EnableMenuItem", EnableMenuItem(popup, 0, MF_BYPOSITION) == -1},
        {"GetSubMenu", GetSubMenu(popup, 0) == 0},
    };
    for (const Call& c : calls) EXPECT_TRUE(c.failed) << c.name;
    SetLastError(0);
    EXPECT_EQ(GetMenuState(popup, 0, MF_BYPOSITION), static_cast<UINT>(-1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(IsMenu(0x1234));
    EXPECT_EQ(GetMenuItemCount(0x1234), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

TEST(MenusTest, ItemTextsShowOneAmpersandAndSplitTheAcceleratorText) {
    struct Case {
        const char* text;
        const char* label;
        // Index into the label once the marking ampersands are gone, -1 for none. In "Save &As..."
        // the A is at 5; in "Fish && &Chips" the doubled ampersand first shrinks to one, so the C
        // is at 7.
        int underline;
        const char* accelerator;
        bool right;
        // The underlined letter in upper case, beyond ASCII too: \xe9 gives \xc9. It is 0 when
        // nothing is underlined.
        char mnemonic;
    };
    const Case cases[] = {
        {"&File", "File", 0, "", false, 'F'},
        {"Save &As...\tCtrl+S", "Save As...", 5, "Ctrl+S", false, 'A'},
        {"Fish && &Chips", "Fish & Chips", 7, "", false, 'C'},
        {"R&&D", "R&D", -1, "", false, 0},
        {"&Print\bCtrl+P", "Print", 0, "Ctrl+P", true, 'P'},
        {"&\xe9t\xe9", "\xe9t\xe9", 0, "", false, '\xc9'},
        {"Trailing&", "Trailing", -1, "", false, 0},
    };
    for (const Case& c : cases) {
        MenuItemText t = SplitMenuItemText(c.text);
        EXPECT_EQ(t.label, c.label) << c.text;
        EXPECT_EQ(t.underline, c.underline) << c.text;
        EXPECT_EQ(t.accelerator, c.accelerator) << c.text;
        EXPECT_EQ(t.rightAligned, c.right) << c.text;
        EXPECT_EQ(MenuMnemonicOf(c.text), c.mnemonic) << c.text;
    }
}

// Appends the low byte first, as the template stores its words: 1001 (0x03E9) becomes E9 03.
void PutWord(std::vector<BYTE>& b, WORD w) {
    b.push_back(static_cast<BYTE>(w));
    b.push_back(static_cast<BYTE>(w >> 8));
}
void PutText(std::vector<BYTE>& b, const char* s) {
    // The cast to BYTE stops a character above 0x7F from being sign-extended into the high byte.
    // An empty string writes just the zero word.
    for (; *s; ++s) PutWord(b, static_cast<BYTE>(*s));
    PutWord(b, 0);
}

TEST(MenusTest, MenuFromATemplateInMemory) {
    std::vector<BYTE> t;
    // The header is a version word of 0 and an offset word of 0, so the items follow directly.
    PutWord(t, 0);
    PutWord(t, 0);
    // A popup entry has no id word: flags, then text, then its children. A plain item has flags,
    // id and text, so an id written here would shift all that follows.
    PutWord(t, MF_POPUP);  // &File
    PutText(t, "&File");
    PutWord(t, 0);
    PutWord(t, 1001);
    PutText(t, "&New\tCtrl+N");
    PutWord(t, MF_SEPARATOR);
    PutWord(t, 0);
    PutText(t, "");
    // MF_END closes the current level, so the next entry is back on the bar. It is not kept in the
    // item's state, which is read below as MF_GRAYED alone.
    PutWord(t, MF_END | MF_GRAYED);
    PutWord(t, 1016);
    PutText(t, "E&xit");
    PutWord(t, MF_POPUP | MF_END);  // &Help, the last
    PutText(t, "&Help");
    PutWord(t, MF_END);
    PutWord(t, 1100);
    PutText(t, "&About");
    HMENU menu = LoadMenuIndirectA(t.data());
    ASSERT_TRUE(menu);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(menu, 1016, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(TextOf(menu, 1100, MF_BYCOMMAND), "&About");
    DestroyMenu(menu);

    const BYTE badVersion[] = {1, 0, 0, 0};
    EXPECT_EQ(LoadMenuIndirectA(badVersion), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class MenuWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &PlainProc;
        wc.lpszClassName = "MenuTestWindow";
        RegisterClassA(&wc);
    }
    void TearDown() override { UnregisterClassA("MenuTestWindow", 0); }
};

TEST_F(MenuWindowTest, TheBarOfATopLevelWindowGoesWithIt) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(bar, MF_POPUP, file, "&File");
    HWND top = CreateWindowExA(0, "MenuTestWindow", "Top", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0, bar, 0, nullptr);
    ASSERT_TRUE(top);
    EXPECT_EQ(GetMenu(top), bar);
    EXPECT_EQ(MenuBarHeightOf(top), 19);
    HWND child = CreateWindowExA(0, "MenuTestWindow", "", WS_CHILD, 0, 0, 10, 10, top, 0, 0, nullptr);
    EXPECT_FALSE(SetMenu(child, CreateMenu()));
    EXPECT_EQ(GetLastError(), ERROR_CHILD_WINDOW_MENU);
    HMENU gone = CreateMenu();
    DestroyMenu(gone);
    EXPECT_FALSE(SetMenu(top, gone));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    EXPECT_EQ(GetMenu(top), bar);
    HMENU system = GetSystemMenu(top, FALSE);
    ASSERT_TRUE(system);
    EXPECT_EQ(GetSystemMenu(top, FALSE), system);
    DestroyWindow(top);
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(file));
    EXPECT_FALSE(IsMenu(system));
    EXPECT_EQ(GetMenu(top), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MenuWindowTest, BarsWrapAndRightJustifyHelp) {
    HMENU bar = CreateMenu();
    // 6 pixels a character and 8 either side: "&File" is 40 wide, "&Window" 52.
    AppendMenuA(bar, MF_STRING, 1, "&File");
    // At 192 wide the three items need 40 + 52 + 40 = 132 and share one row; MF_HELP moves Help to
    // the right edge instead of next to Window.
    AppendMenuA(bar, MF_STRING, 2, "&Window");
    AppendMenuA(bar, MF_STRING | MF_HELP, 3, "&Help");
    // A sizing frame of 4 pixels either side: the bar is 192 wide.
    HWND top = CreateWindowExA(0, "MenuTestWindow", "Top", WS_OVERLAPPEDWINDOW, 10, 20, 200, 300, 0, bar, 0, nullptr);
    EXPECT_EQ(MenuBarHeightOf(top), 19);
    RECT help{};
    ASSERT_TRUE(GetMenuItemRect(top, bar, 2, &help));
    EXPECT_EQ(help.right, 10 + 4 + 192);
    EXPECT_EQ(help.left, help.right - 40);
    EXPECT_EQ(help.top, 20 + 4 + 19);
    // The frame takes 4 from each side of 108. File and Window fill 92 of the 100 left, so Help's
    // 40 needs a second row and the height doubles from 19 to 38.
    MoveWindow(top, 10, 20, 108, 300, TRUE);  // 100 wide: Help wraps, still at the right
    EXPECT_EQ(MenuBarHeightOf(top), 38);
    ASSERT_TRUE(GetMenuItemRect(top, bar, 2, &help));
    EXPECT_EQ(help.left, 14 + 100 - 40);
    EXPECT_EQ(help.top, 43 + 19);
    ModifyMenuA(bar, 1, MF_BYPOSITION | MF_STRING | MF_MENUBARBREAK, 2, "&W");
    // At 392 wide the items would all fit in one row, so the second row can come only from the
    // break.
    MoveWindow(top, 10, 20, 400, 300, TRUE);
    EXPECT_EQ(MenuBarHeightOf(top), 38);  // a break starts a row of its own
    EXPECT_FALSE(GetMenuItemRect(top, bar, 3, &help));
    DestroyWindow(top);
}

TEST_F(MenuWindowTest, SystemMenusFollowTheWindowsState) {
    HWND top = CreateWindowExA(0, "MenuTestWindow", "Top", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0, 0, 0, nullptr);
    HWND mdiChild = CreateWindowExA(WS_EX_MDICHILD, "MenuTestWindow", "Doc", WS_CHILD | WS_OVERLAPPEDWINDOW, 0, 0,
                                    100, 100, top, 0, 0, nullptr);
    HMENU system = GetSystemMenu(top, FALSE);
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(system); ++i) ids.push_back(GetMenuItemID(system, i));
    EXPECT_EQ(ids, (std::vector<UINT>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE}));
    EXPECT_EQ(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND), MF_GRAYED | MF_DISABLED);
    EXPECT_EQ(GetMenuState(system, SC_MAXIMIZE, MF_BYCOMMAND), MF_ENABLED);
    ShowWindow(top, SW_SHOWMAXIMIZED);
    // Restore and Maximize have swapped states: a maximised window can be restored but not
    // maximised again.
    system = GetSystemMenu(top, FALSE);
    EXPECT_EQ(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND), MF_ENABLED);
    EXPECT_EQ(GetMenuState(system, SC_MAXIMIZE, MF_BYCOMMAND), MF_GRAYED | MF_DISABLED);
    // TRUE resets the menu: the call answers 0 and the handle held so far becomes invalid, so it
    // must be fetched again before further use.
    EXPECT_EQ(GetSystemMenu(top, TRUE), 0u);
    EXPECT_FALSE(IsMenu(system));

    HMENU childMenu = GetSystemMenu(mdiChild, FALSE);
    EXPECT_EQ(GetMenuItemID(childMenu, GetMenuItemCount(childMenu) - 1), static_cast<UINT>(SC_NEXTWINDOW));
    EXPECT_EQ(TextOf(childMenu, SC_CLOSE, MF_BYCOMMAND), "&Close\tCtrl+F4");
    DestroyWindow(top);
}

}  // namespace
