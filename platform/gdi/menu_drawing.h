// Drawing menus: the items of a window's menu bar (laid out by the menus,
// platform/user/menu_bar.h), a popup menu's window and the widths of item
// texts in the menu font. The items are read through the menus' calls,
// given in this table while the menus are not linked with the drawing; with
// nothing given a bar or popup shows its background only.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/types.h"

struct MenuReaderServices {
    HMENU (*GetMenu)(HWND hwnd) = nullptr;
    int (*GetMenuItemCount)(HMENU menu) = nullptr;
    int (*GetMenuStringA)(HMENU menu, UINT item, LPSTR text, int size, UINT flags) = nullptr;
    UINT (*GetMenuState)(HMENU menu, UINT item, UINT flags) = nullptr;
    HMENU (*GetSubMenu)(HMENU menu, int position) = nullptr;
};
MenuReaderServices& MenuReader();

// The item flags the drawing reads (GetMenuState's answer, MF_BYPOSITION).
namespace menuflag {
constexpr UINT kGrayed = 0x0001;
constexpr UINT kDisabled = 0x0002;
constexpr UINT kChecked = 0x0008;
constexpr UINT kPopup = 0x0010;
constexpr UINT kByPosition = 0x0400;
constexpr UINT kSeparator = 0x0800;
}  // namespace menuflag

// The width of the text as the menu font shows it (mnemonic marks left out).
int MenuTextWidth(LPCSTR text, int length);
// The menu bar's items in the window's DC (window coordinates); bar: the
// bar's rectangle there.
void PaintMenuBar(HWND hwnd, HDC windowDc, const RECT& bar);
// WindowDrawing().PaintPopupMenu: the popup's items in its client DC.
void PaintPopupMenu(HWND popup, HDC dc, HMENU menu, int highlighted);
