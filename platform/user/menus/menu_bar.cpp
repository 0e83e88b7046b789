#include "platform/user/menus/menu_bar.h"

#include "platform/user/menus/menu_internal.h"
#include "platform/user/menus/menu_loop.h"
#include "platform/user/menus/menus.h"
#include "platform/user/windows/window.h"

int MenuBarHeightOf(HWND hwnd) {
    POINT origin;
    int width;
    if (!MenuBarPlace(hwnd, &origin, &width)) return 0;
    return LayoutMenuBar(GetMenu(hwnd), width).height;
}

int MenuBarHighlightedItem(HWND hwnd) { return MenuLoopBarItem(hwnd); }

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect) {
    if (!rect) return FALSE;
    POINT origin;
    int width;
    if (hwnd && menu == GetMenu(hwnd) && MenuBarPlace(hwnd, &origin, &width)) {
        MenuLayout layout = LayoutMenuBar(menu, width);
        if (item >= layout.items.size()) return FALSE;
        const RECT& r = layout.items[item];
        *rect = RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
        return TRUE;
    }
    return MenuLoopPopupItemRect(menu, item, rect) ? TRUE : FALSE;
}

bool MenuDefaultProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_NCCREATE: {
        // A top-level window's menu argument is its bar.
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs && cs->hMenu && !(cs->style & WS_CHILD) && IsMenu(cs->hMenu)) SetMenu(hwnd, cs->hMenu);
        return false;
    }
    case WM_NCDESTROY:
        ForgetWindowMenus(hwnd);
        return false;
    default:
        return MenuLoopDefaultProcessing(hwnd, message, wParam, lParam, result);
    }
}
