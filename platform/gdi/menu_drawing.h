// Drawing menus: the items of a window's menu bar and of a popup menu's
// window, where the menus lay them out (platform/user/menus/menu_bar.h), and the
// widths of item texts in the menu font.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/types.h"

// The width of the text as the menu font shows it (mnemonic marks left out).
int MenuTextWidth(LPCSTR text, int length);
// The menu bar's items in the window's DC (window coordinates); bar: the
// bar's rectangle there.
void PaintMenuBar(HWND hwnd, HDC windowDc, const RECT& bar);
// WindowDrawing().PaintPopupMenu: the popup's raised frame and its items in
// its client DC (0: the popup's paint is begun and ended here).
void PaintPopupMenu(HWND popup, HDC dc, HMENU menu, int highlighted);
