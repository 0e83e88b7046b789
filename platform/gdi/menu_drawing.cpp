#include "platform/gdi/menu_drawing.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/gdi/window_looks.h"
#include "platform/gdi/window_places.h"
#include "platform/user/menu_bar.h"
#include "platform/user/syscolors.h"
#include "platform/user/window.h"

namespace {

// The popup items' columns: the check mark's at the left, the submenu
// arrow's at the right; the heights of an item and a separator.
constexpr int kCheckColumn = 17;
constexpr int kArrowColumn = 17;
constexpr int kItemHeight = 17;
constexpr int kSeparatorHeight = 9;

struct Item {
    std::string text;  // as stored: '&' marks and the accelerator after '\t'
    UINT state = 0;
    bool popup = false;
};

bool ReadItem(HMENU menu, int i, Item* out) {
    const MenuReaderServices& m = MenuReader();
    if (!m.GetMenuState) return false;
    const UINT state = m.GetMenuState(menu, static_cast<UINT>(i), menuflag::kByPosition);
    if (state == 0xFFFFFFFFu) return false;
    out->state = state;
    out->popup = m.GetSubMenu ? m.GetSubMenu(menu, i) != 0 : (state & menuflag::kPopup) != 0;
    char text[256] = {};
    if (m.GetMenuStringA) m.GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, menuflag::kByPosition);
    out->text = text;
    return true;
}

int ItemCount(HMENU menu) {
    const MenuReaderServices& m = MenuReader();
    return menu && m.GetMenuItemCount ? std::max(0, m.GetMenuItemCount(menu)) : 0;
}

bool Disabled(UINT state) { return (state & (menuflag::kGrayed | menuflag::kDisabled)) != 0; }

// Text of an item at x (its top at y): grey and embossed when disabled,
// unless highlighted.
void ItemText(HDC dc, int x, int y, const std::string& raw, UINT state, bool highlighted) {
    int mnemonic = -1;
    const std::string shown = ShownText(raw.data(), static_cast<int>(raw.size()), &mnemonic);
    if (Disabled(state)) {
        if (!highlighted) DrawMnemonicText(dc, x + 1, y + 1, shown, mnemonic, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawMnemonicText(dc, x, y, shown, mnemonic, GetSysColor(COLOR_GRAYTEXT));
        return;
    }
    DrawMnemonicText(dc, x, y, shown, mnemonic, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
}

int TextHeight(HDC dc) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return tm.tmHeight;
}

// A screen rectangle in the coordinates of the DC whose origin is at origin
// (on the screen).
RECT FromScreen(const RECT& r, POINT origin) {
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

POINT ScreenOriginOf(HWND hwnd, bool whole) {
    WindowPlace p;
    if (!PlaceOf(hwnd, &p)) return POINT{0, 0};
    const RECT top = ScreenRectOf(p.top);
    const RECT& r = whole ? p.window : p.client;
    return POINT{top.left + r.left, top.top + r.top};
}

void CheckMark(HDC dc, int x, int y, COLORREF color) {
    // A tick 7 wide, 3 thick, its low point at (x + 2, y + 4).
    HBRUSH b = CreateSolidBrush(color);
    for (int i = 0; i < 7; ++i) {
        const int dy = i < 3 ? i : 4 - i;
        RECT col{x + i, y + 2 + dy, x + i + 1, y + 5 + dy};
        FillRect(dc, &col, b);
    }
    DeleteObject(b);
}

void SubmenuArrow(HDC dc, int x, int cy, COLORREF color) {
    // A triangle pointing right, 4 wide and 7 high.
    HBRUSH b = CreateSolidBrush(color);
    for (int i = 0; i < 4; ++i) {
        RECT col{x + i, cy - 3 + i, x + i + 1, cy + 4 - i};
        FillRect(dc, &col, b);
    }
    DeleteObject(b);
}

}  // namespace

MenuReaderServices& MenuReader() {
    static MenuReaderServices services;
    return services;
}

int MenuTextWidth(LPCSTR text, int length) {
    if (!text || length <= 0) return 0;
    const std::string shown = ShownText(text, length, nullptr);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    SIZE size{};
    GetTextExtentPoint32A(dc, shown.data(), static_cast<int>(shown.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

void PaintMenuBar(HWND hwnd, HDC dc, const RECT& bar) {
    FillSys(dc, bar, COLOR_MENU);
    const MenuReaderServices& m = MenuReader();
    HMENU menu = m.GetMenu ? m.GetMenu(hwnd) : 0;
    const int count = ItemCount(menu);
    if (!count) return;
    const int highlighted = MenuBarHighlightedItem(hwnd);
    const POINT origin = ScreenOriginOf(hwnd, true);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    const int th = TextHeight(dc);
    for (int i = 0; i < count; ++i) {
        RECT r{};
        Item item;
        if (!GetMenuItemRect(hwnd, menu, static_cast<UINT>(i), &r) || !ReadItem(menu, i, &item)) continue;
        r = FromScreen(r, origin);
        const bool lit = i == highlighted;
        FillSys(dc, r, lit ? COLOR_HIGHLIGHT : COLOR_MENU);
        int mnemonic = -1;
        const std::string shown = ShownText(item.text.data(), static_cast<int>(item.text.size()), &mnemonic);
        SIZE size{};
        GetTextExtentPoint32A(dc, shown.data(), static_cast<int>(shown.size()), &size);
        const int x = r.left + (r.right - r.left - size.cx) / 2;
        const int y = r.top + (r.bottom - r.top - th) / 2;
        ItemText(dc, x, y, item.text, item.state, lit);
    }
    SelectObject(dc, oldFont);
}

void PaintPopupMenu(HWND popup, HDC dc, HMENU menu, int highlighted) {
    RECT client{};
    GetClientRect(popup, &client);
    FillSys(dc, client, COLOR_MENU);
    const int count = ItemCount(menu);
    if (!count) return;
    const POINT origin = ScreenOriginOf(popup, false);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    const int th = TextHeight(dc);
    int y = 0;  // where the next item goes when the menus give no rectangle
    for (int i = 0; i < count; ++i) {
        Item item;
        if (!ReadItem(menu, i, &item)) continue;
        const bool separator = (item.state & menuflag::kSeparator) != 0;
        RECT r{};
        if (GetMenuItemRect(popup, menu, static_cast<UINT>(i), &r)) r = FromScreen(r, origin);
        else r = RECT{client.left, y, client.right, y + (separator ? kSeparatorHeight : kItemHeight)};
        y = r.bottom;
        if (separator) {
            const int cy = (r.top + r.bottom) / 2 - 1;
            FillSys(dc, RECT{r.left + 1, cy, r.right - 1, cy + 1}, COLOR_BTNSHADOW);
            FillSys(dc, RECT{r.left + 1, cy + 1, r.right - 1, cy + 2}, COLOR_BTNHIGHLIGHT);
            continue;
        }
        const bool lit = i == highlighted;
        FillSys(dc, r, lit ? COLOR_HIGHLIGHT : COLOR_MENU);
        const COLORREF mark = GetSysColor(Disabled(item.state) ? COLOR_GRAYTEXT
                                          : lit                 ? COLOR_HIGHLIGHTTEXT
                                                                : COLOR_MENUTEXT);
        const int ty = r.top + (r.bottom - r.top - th) / 2;
        if (item.state & menuflag::kChecked) CheckMark(dc, r.left + 5, (r.top + r.bottom) / 2 - 4, mark);
        const size_t tab = item.text.find('\t');
        ItemText(dc, r.left + kCheckColumn, ty, item.text.substr(0, tab), item.state, lit);
        if (tab != std::string::npos) {
            const std::string accel = item.text.substr(tab + 1);
            const int w = MenuTextWidth(accel.data(), static_cast<int>(accel.size()));
            ItemText(dc, r.right - kArrowColumn - w, ty, accel, item.state, lit);
        }
        if (item.popup) SubmenuArrow(dc, r.right - kArrowColumn + 6, (r.top + r.bottom) / 2, mark);
    }
    SelectObject(dc, oldFont);
}
