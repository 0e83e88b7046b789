// What the window manager asks of the menus: the height of a window's menu
// bar in its non-client area, and the menus' part of the default processing
// (Alt and F10, the menu bar under the mouse, WM_SYSCOMMAND's SC_KEYMENU).
#pragma once

#include "platform/types.h"

// 0 for a window without a menu bar; else the bar's height for the window's
// present width (a bar wraps when its items do not fit).
int MenuBarHeightOf(HWND hwnd);
// The bar item drawn highlighted (-1: none), while the menu loop runs over it.
int MenuBarHighlightedItem(HWND hwnd);
// The item's rectangle on the screen: a bar item of the window (hwnd) or an
// item of a popup menu being shown; FALSE when it is not shown.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect);
// True when the menus handled the message, with its answer in *result.
bool MenuDefaultProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
