// What the menu files share: the menu records behind the handles.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct MenuItemRecord {
    UINT flags = 0;        // type and state bits as the MF_ flags
    UINT id = 0;           // command id (0 for a separator or a sub-menu)
    HMENU sub = 0;         // with MF_POPUP
    std::string text;      // MF_STRING
    ULONG_PTR data = 0;    // MF_BITMAP: the bitmap; MF_OWNERDRAW: the item data
    HWND commandWindow = 0;  // a system command of this window's (a maximised MDI child's buttons)
};

struct MenuRecord {
    bool popup = false;
    HWND systemOf = 0;  // the system menu of this window
    std::vector<MenuItemRecord> items;
};

// The record of a live menu, else null with ERROR_INVALID_MENU_HANDLE.
MenuRecord* FindMenuRecord(HMENU menu);
// The item of a command (searching sub-menus, *owner set to the menu that
// holds it) or at a position of the menu itself; null when none.
MenuItemRecord* FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* owner, int* index);
// The menu (below root, at any depth) that holds sub as an item, and its index.
bool FindPopupParent(HMENU root, HMENU sub, HMENU* parent, int* index);
// The window whose bar the menu is (0: none).
HWND WindowOfMenuBar(HMENU menu);
// Brings the system menu's states up to date with its window (restore,
// minimise, maximise, move and size).
void UpdateSystemMenuStates(HWND hwnd, HMENU menu);
// Destroys the window's bar and system menu (its WM_NCDESTROY).
void ForgetWindowMenus(HWND hwnd);
// Whether the window is an MDI child (its system menu has Next).
bool IsMdiChildWindow(HWND hwnd);

// Sizes of the menus at 96 dpi, as the NT 4.0 menu font has them.
constexpr int kMenuBarRowHeight = 19;     // a row of the bar
constexpr int kMenuBarItemPadding = 8;    // either side of a bar item's text
constexpr int kMenuButtonWidth = 18;      // a bitmap item of the bar
constexpr int kPopupItemHeight = 18;
constexpr int kPopupSeparatorHeight = 8;
constexpr int kPopupBorder = 3;
constexpr int kPopupCheckMargin = 17;     // the check mark column, and the sub-menu arrow's
constexpr int kPopupAcceleratorGap = 12;  // between the label and the accelerator text

// The width of an item's text ('&' marks as stored) in the menu font (6
// pixels a character shown while the drawing library gives none).
int MenuTextWidthOf(const std::string& text);

// Item rectangles: a bar's relative to the bar's top left for a bar of the
// given width (rows wrap), a popup's relative to the popup window.
struct MenuLayout {
    std::vector<RECT> items;
    int width = 0;
    int height = 0;
};
MenuLayout LayoutMenuBar(HMENU menu, int width);
MenuLayout LayoutPopupMenu(HMENU menu);
// Where the window's bar sits on the screen: its top left and width;
// false for a window without a bar.
bool MenuBarPlace(HWND hwnd, POINT* origin, int* width);
// A point of the window's client area on the screen.
POINT ClientPointToScreen(HWND hwnd, POINT p);
