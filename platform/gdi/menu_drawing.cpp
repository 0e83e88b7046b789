#include "platform/gdi/menu_drawing.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/text.h"
#include "platform/gdi/window_looks.h"
#include "platform/gdi/window_places.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/menus/menus.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"

namespace {

// A popup's frame, its items' heights and the columns of the check mark
// and the submenu arrow, as the menus lay a popup out.
constexpr int kPopupFrame = 3;
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kMarkColumn = 17;

struct Item {
    MenuItemText text;
    UINT state = 0;
    bool popup = false;
};

bool ReadItem(HMENU menu, int i, Item* out) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state == 0xFFFFFFFFu) return false;
    out->popup = GetSubMenu(menu, i) != 0;
    out->state = out->popup ? state & 0xFF : state;
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    out->text = SplitMenuItemText(text);
    return true;
}

bool Disabled(UINT state) { return (state & (MF_GRAYED | MF_DISABLED)) != 0; }

// Text of an item at x (its top at y): grey and embossed when disabled,
// unless highlighted.
void ItemText(HDC dc, int x, int y, const std::string& shown, int underline, UINT state, bool highlighted) {
    if (Disabled(state)) {
        if (!highlighted) DrawMnemonicText(dc, x + 1, y + 1, shown, underline, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawMnemonicText(dc, x, y, shown, underline, GetSysColor(COLOR_GRAYTEXT));
        return;
    }
    DrawMnemonicText(dc, x, y, shown, underline, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
}

int TextHeight(HDC dc) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return tm.tmHeight;
}

int TextWidth(HDC dc, const std::string& s) {
    SIZE size{};
    GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size);
    return size.cx;
}

// A screen rectangle in the coordinates of a DC whose origin is origin.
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
    // A tick 7 wide and 3 thick, its low point at (x + 2, y + 6).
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

void PaintPopupItems(HWND popup, HDC dc, HMENU menu, int highlighted) {
    RECT client{};
    GetClientRect(popup, &client);
    FillSys(dc, client, COLOR_MENU);
    Ring(dc, client, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    Ring(dc, Inset(client, 1), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    const int count = GetMenuItemCount(menu);
    const POINT origin = ScreenOriginOf(popup, false);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    const int th = TextHeight(dc);
    int y = kPopupFrame;  // where the next item goes while the popup is not shown by the menus
    for (int i = 0; i < count; ++i) {
        Item item;
        if (!ReadItem(menu, i, &item)) continue;
        const bool separator = (item.state & MF_SEPARATOR) != 0;
        RECT r{};
        if (GetMenuItemRect(popup, menu, static_cast<UINT>(i), &r)) r = FromScreen(r, origin);
        else r = RECT{kPopupFrame, y, client.right - kPopupFrame, y + (separator ? kSeparatorHeight : kItemHeight)};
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
        if (item.state & MF_CHECKED) CheckMark(dc, r.left + 5, (r.top + r.bottom) / 2 - 4, mark);
        ItemText(dc, r.left + kMarkColumn, ty, item.text.label, item.text.underline, item.state, lit);
        if (!item.text.accelerator.empty()) {
            const int w = TextWidth(dc, item.text.accelerator);
            ItemText(dc, r.right - kMarkColumn - w, ty, item.text.accelerator, -1, item.state, lit);
        }
        if (item.popup) SubmenuArrow(dc, r.right - kMarkColumn + 6, (r.top + r.bottom) / 2, mark);
    }
    SelectObject(dc, oldFont);
}

// A bitmap item of the bar: a maximised child's system-menu icon (lit
// while its menu is open) or one of its caption buttons (pressed while
// highlighted), as its caption would show them.
void PaintBarBitmap(HDC dc, const RECT& r, ULONG_PTR bitmap, HWND child, bool lit) {
    if (bitmap == HBMMENU_SYSTEM) {
        FillSys(dc, r, lit ? COLOR_HIGHLIGHT : COLOR_MENU);
        const int size = 16;
        const int x = r.left + (r.right - r.left - size) / 2, y = r.top + (r.bottom - r.top - size) / 2;
        if (const HICON icon = child ? ClassIconOf(child) : 0) {
            DrawIconEx(dc, x, y, icon, size, size, 0, 0, DI_NORMAL);
        } else {
            // No icon of its own: the system menu's bar, as a small window's.
            const RECT box{x + 2, y + 6, x + size - 2, y + 10};
            FillSys(dc, box, COLOR_BTNTEXT);
            FillSys(dc, Inset(box, 1), COLOR_BTNHIGHLIGHT);
        }
        return;
    }
    FillSys(dc, r, COLOR_MENU);
    CaptionGlyph glyph;
    switch (bitmap) {
        case HBMMENU_MBAR_MINIMIZE: glyph = CaptionGlyph::Minimize; break;
        case HBMMENU_MBAR_RESTORE: glyph = CaptionGlyph::Restore; break;
        case HBMMENU_MBAR_CLOSE: glyph = CaptionGlyph::Close; break;
        default: return;  // a bitmap of the program's: nothing to show here
    }
    // A caption button's size (16 x 14), centred in the item.
    const int x = r.left + (r.right - r.left - 16) / 2, y = r.top + (r.bottom - r.top - 14) / 2;
    const RECT button{x, y, x + 16, y + 14};
    ButtonFace(dc, button, lit);
    RECT shown = button;
    if (lit) shown = RECT{shown.left + 1, shown.top + 1, shown.right + 1, shown.bottom + 1};
    PaintCaptionGlyph(dc, shown, glyph);
}

}  // namespace

int MenuTextWidth(LPCSTR text, int length) {
    if (!text || length <= 0) return 0;
    // The menu font never changes, so a text is measured once: the menus
    // lay their bar out whenever a window under it is placed.
    static std::mutex mutex;
    static std::unordered_map<std::string, int> widths;
    std::string key(text, static_cast<size_t>(length));
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = widths.find(key);
        if (it != widths.end()) return it->second;
    }
    const std::string label = SplitMenuItemText(key.c_str()).label;
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    const int width = TextWidth(dc, label);
    SelectObject(dc, old);
    DeleteDC(dc);
    std::lock_guard<std::mutex> lock(mutex);
    if (widths.size() >= 4096) widths.clear();  // texts come and go (recent files); keep it bounded
    widths.emplace(std::move(key), width);
    return width;
}

void PaintMenuBar(HWND hwnd, HDC dc, const RECT& bar) {
    FillSys(dc, bar, COLOR_MENU);
    HMENU menu = GetMenu(hwnd);
    const int count = menu ? GetMenuItemCount(menu) : 0;
    const int highlighted = MenuBarHighlightedItem(hwnd);
    const POINT origin = ScreenOriginOf(hwnd, true);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    const int th = TextHeight(dc);
    for (int i = 0; i < count; ++i) {
        RECT r{};
        Item item;
        if (!GetMenuItemRect(hwnd, menu, static_cast<UINT>(i), &r) || !ReadItem(menu, i, &item)) continue;
        r = FromScreen(r, origin);
        const bool lit = i == highlighted || (item.state & MF_HILITE);
        ULONG_PTR bitmap = 0;
        HWND child = 0;
        if (GetMenuItemBitmap(menu, static_cast<UINT>(i), &bitmap, &child)) {
            PaintBarBitmap(dc, r, bitmap, child, lit);
            continue;
        }
        FillSys(dc, r, lit ? COLOR_HIGHLIGHT : COLOR_MENU);
        const int x = r.left + (r.right - r.left - TextWidth(dc, item.text.label)) / 2;
        ItemText(dc, x, r.top + (r.bottom - r.top - th) / 2, item.text.label, item.text.underline, item.state, lit);
    }
    SelectObject(dc, oldFont);
}

void PaintPopupMenu(HWND popup, HDC dc, HMENU menu, int highlighted) {
    if (dc) {
        PaintPopupItems(popup, dc, menu, highlighted);
        return;
    }
    PAINTSTRUCT ps;
    dc = BeginPaint(popup, &ps);
    if (!dc) return;
    PaintPopupItems(popup, dc, menu, highlighted);
    EndPaint(popup, &ps);
}
