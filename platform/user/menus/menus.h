// Menus: menu bars and popup menus as handles of their own, their items
// (strings, separators, sub-menus, bitmaps and owner-drawn items kept as
// data) with check and enable states, the menu bar of a top-level window and
// the standard system menu. The loop that shows them is in menu_loop.h.
//
// A menu or item that cannot be found fails with ERROR_INVALID_MENU_HANDLE
// (a stale or foreign handle) or ERROR_MENU_ITEM_NOT_FOUND.
#pragma once

#include <string>

#include "platform/types.h"
#include "platform/user/messages/messages.h"

// Item flags (MF_POPUP, MF_SEPARATOR and MF_SYSMENU are in messages.h).
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_END = 0x0080;  // the last item of a level in a menu template
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;

// Bitmaps of the items that stand for a maximised MDI child in the bar.
constexpr ULONG_PTR HBMMENU_SYSTEM = 1;
constexpr ULONG_PTR HBMMENU_MBAR_RESTORE = 2;
constexpr ULONG_PTR HBMMENU_MBAR_MINIMIZE = 3;
constexpr ULONG_PTR HBMMENU_MBAR_CLOSE = 5;

// The bitmap of a bitmap item at a position and the window it stands for
// (the maximised MDI child whose buttons or system menu it is); false for
// any other item.
bool GetMenuItemBitmap(HMENU menu, UINT position, ULONG_PTR* bitmap, HWND* window);

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its sub-menus; a menu that is a window's bar stops
// being it.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// newItem is the command id, or the sub-menu with MF_POPUP; item is a text
// (MF_STRING), a bitmap handle (MF_BITMAP) or the item data (MF_OWNERDRAW),
// kept as given. A sub-menu cannot hold the menu it is put into.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR newItem, LPCSTR item);
// Before the item at position, or the item of that command (searching the
// sub-menus); a position past the end appends.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR item);
// Replaces the item; the sub-menu it had is destroyed when it gets another.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR item);
// DeleteMenu destroys the item's sub-menu, RemoveMenu keeps it.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);

// The previous MF_CHECKED state, or (DWORD)-1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The previous MF_GRAYED / MF_DISABLED state, or -1 when there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags; for a sub-menu the number of its items in the high byte
// and the flags in the low byte; (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);  // -1 for no menu
// The command id at the position; (UINT)-1 for a sub-menu or no item.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);  // 0 when the item has none
// The item's text (buffer null: its length); 0 when there is no such item.
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags);
// The size of a check mark: width in the low word, height in the high one.
LONG GetMenuCheckMarkDimensions();
// Marks the item highlighted or not (MF_HILITE / MF_UNHILITE) in a bar.
BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags);

// The menu bar of a top-level window (ERROR_CHILD_WINDOW_MENU for a child).
// A menu given to CreateWindowExA becomes the bar when the window's
// WM_NCCREATE reaches DefWindowProcA; the bar is destroyed with the window.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// Redraws the bar (the window's frame changed).
BOOL DrawMenuBar(HWND hwnd);
// The window's copy of the standard system menu (Restore, Move, Size,
// Minimize, Maximize, Close, and Next for an MDI child), made on first use;
// revert destroys the copy and answers 0.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// A menu from a menu template in memory: a 4-byte header (version 0, offset
// of the items), then per item a WORD of flags (MF_END on the last of its
// level), the WORD id unless MF_POPUP, and the text in UTF-16 with its NUL;
// a popup's items follow it. 0 with ERROR_INVALID_DATA for a bad template.
HMENU LoadMenuIndirectA(const void* menuTemplate);

// How an item's text shows: the label with "&&" made one '&' and the
// mnemonic ampersand removed, the position of the underlined character in
// the label (-1: none) and the accelerator text after a tab or backspace
// (a backspace right-aligns it).
struct MenuItemText {
    std::string label;
    int underline = -1;
    std::string accelerator;
    bool rightAligned = false;
};
MenuItemText SplitMenuItemText(LPCSTR text);
// The item's mnemonic in upper case (0: none).
char MenuMnemonicOf(LPCSTR text);
