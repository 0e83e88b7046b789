// The menu loop: a menu bar opened by the mouse, by Alt or F10 and by
// Alt+letter, and popup menus shown with TrackPopupMenu. The loop reads the
// thread's queue itself until an item is chosen or the menu closed; every
// message it retrieves goes to the WH_MSGFILTER hooks first (MSGF_MENU).
// The owner gets WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP,
// WM_MENUSELECT (0xFFFF and no menu when the menu closes), WM_MENUCHAR for a
// letter no item has, WM_EXITMENULOOP, and then the chosen item's
// WM_COMMAND posted (WM_SYSCOMMAND for an item of a system menu).
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;  // no messages to the owner, no command posted
constexpr UINT TPM_RETURNCMD = 0x0100;  // the chosen id is returned, not posted

// WM_MENUCHAR's answers (high word; the low word is the item).
constexpr LRESULT MNC_IGNORE = 0;
constexpr LRESULT MNC_CLOSE = 1;
constexpr LRESULT MNC_EXECUTE = 2;
constexpr LRESULT MNC_SELECT = 3;

constexpr UINT WM_ENTERIDLE = 0x0121;

struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
};

// Shows the popup at the screen point (x, y) as the flags align it and runs
// the loop. noDismiss (screen coordinates, may be null): a click inside it
// neither picks an item nor closes the menu. Answers the chosen id with
// TPM_RETURNCMD (0: none), else TRUE. ERROR_POPUP_ALREADY_ACTIVE while a menu
// loop runs on the thread.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* noDismiss);
// The same, with params' rcExclude as the rectangle in which a click does not
// dismiss the menu.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);
// Closes the menu of the thread's loop (nothing chosen).
BOOL EndMenu();

// For menu_bar.cpp: the bar item the loop highlights in the window's bar,
// the rectangle of an item of a popup being shown and the menus' part of
// DefWindowProcA.
int MenuLoopBarItem(HWND hwnd);
bool MenuLoopPopupItemRect(HMENU menu, UINT item, RECT* rect);
bool MenuLoopDefaultProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Opens the window's system menu as a popup under its top-left corner (an
// MDI child's Alt+-).
void TrackSystemMenu(HWND hwnd);
