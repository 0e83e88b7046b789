#include "platform/user/menu_bar.h"

// Until the window manager has menus, no window has a menu bar.
int MenuBarHeightOf(HWND) { return 0; }

bool MenuDefaultProcessing(HWND, UINT, WPARAM, LPARAM, LRESULT*) { return false; }

int MenuBarHighlightedItem(HWND) { return -1; }

BOOL GetMenuItemRect(HWND, HMENU, UINT, RECT*) { return FALSE; }
