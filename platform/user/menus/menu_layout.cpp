#include <algorithm>

#include "platform/user/windows/coordinates.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/menus/menu_internal.h"
#include "platform/user/menus/menus.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"

int MenuTextWidthOf(const std::string& text) {
    if (WindowDrawing().MenuTextWidth) return WindowDrawing().MenuTextWidth(text.c_str(), static_cast<int>(text.size()));
    return 6 * static_cast<int>(SplitMenuItemText(text.c_str()).label.size());
}

namespace {

// An item's text before its accelerator text, '&' marks and all.
std::string LabelPart(const std::string& text) { return text.substr(0, text.find_first_of("\t\b")); }

}  // namespace

namespace {

int BarItemWidth(const MenuItemRecord& it) {
    if (it.flags & (MF_BITMAP | MF_OWNERDRAW)) return kMenuButtonWidth;
    return MenuTextWidthOf(LabelPart(it.text)) + 2 * kMenuBarItemPadding;
}

// Moves the items of a row from the first right-justified one on so that
// the row ends at the bar's right edge.
void JustifyRow(std::vector<RECT>& rects, size_t from, size_t end, int width) {
    if (from >= end) return;
    const int shift = width - rects[end - 1].right;
    if (shift <= 0) return;
    for (size_t i = from; i < end; ++i) {
        rects[i].left += shift;
        rects[i].right += shift;
    }
}

}  // namespace

MenuLayout LayoutMenuBar(HMENU menu, int width) {
    MenuLayout out;
    MenuRecord* m = FindMenuRecord(menu);
    if (!m) return out;
    out.width = width;
    int x = 0, row = 0;
    size_t justifyFrom = static_cast<size_t>(-1);
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItemRecord& it = m->items[i];
        const int w = BarItemWidth(it);
        const bool breakHere = (it.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) || (x > 0 && x + w > width);
        if (breakHere && i > 0) {
            if (justifyFrom != static_cast<size_t>(-1)) JustifyRow(out.items, justifyFrom, i, width);
            justifyFrom = static_cast<size_t>(-1);
            x = 0;
            ++row;
        }
        if ((it.flags & MF_HELP) && justifyFrom == static_cast<size_t>(-1)) justifyFrom = i;
        out.items.push_back(RECT{x, row * kMenuBarRowHeight, x + w, (row + 1) * kMenuBarRowHeight});
        x += w;
    }
    if (justifyFrom != static_cast<size_t>(-1)) JustifyRow(out.items, justifyFrom, out.items.size(), width);
    out.height = (row + 1) * kMenuBarRowHeight;
    return out;
}

MenuLayout LayoutPopupMenu(HMENU menu) {
    MenuLayout out;
    MenuRecord* m = FindMenuRecord(menu);
    if (!m) return out;
    // Columns: each starts at an item with a break; its width is its widest item.
    struct Column {
        size_t first, end;
        int labelWidth = 0, accelWidth = 0;
    };
    std::vector<Column> columns;
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (columns.empty() || (m->items[i].flags & (MF_MENUBREAK | MF_MENUBARBREAK))) columns.push_back({i, i});
        Column& c = columns.back();
        c.end = i + 1;
        const MenuItemRecord& it = m->items[i];
        if (it.flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) {
            if (!(it.flags & MF_SEPARATOR)) c.labelWidth = std::max(c.labelWidth, kMenuButtonWidth);
            continue;
        }
        MenuItemText t = SplitMenuItemText(it.text.c_str());
        c.labelWidth = std::max(c.labelWidth, MenuTextWidthOf(LabelPart(it.text)));
        if (!t.accelerator.empty()) c.accelWidth = std::max(c.accelWidth, MenuTextWidthOf(t.accelerator));
    }
    out.items.resize(m->items.size());
    int x = kPopupBorder, bottom = kPopupBorder;
    for (const Column& c : columns) {
        const int w = kPopupCheckMargin + c.labelWidth + (c.accelWidth ? kPopupAcceleratorGap + c.accelWidth : 0) +
                      kPopupCheckMargin;
        int y = kPopupBorder;
        for (size_t i = c.first; i < c.end; ++i) {
            const int h = (m->items[i].flags & MF_SEPARATOR) ? kPopupSeparatorHeight : kPopupItemHeight;
            out.items[i] = RECT{x, y, x + w, y + h};
            y += h;
        }
        bottom = std::max(bottom, y);
        x += w;
    }
    out.width = x + kPopupBorder;
    out.height = bottom + kPopupBorder;
    return out;
}

POINT ClientPointToScreen(HWND hwnd, POINT p) {
    ClientToScreen(hwnd, &p);
    return p;
}

bool MenuBarPlace(HWND hwnd, POINT* origin, int* width) {
    HMENU bar = GetMenu(hwnd);
    if (!bar) return false;
    RECT r{};
    GetWindowRect(hwnd, &r);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    int border = 0;
    if (style & WS_THICKFRAME) border = 4;
    else if (style & WS_DLGFRAME) border = 3;
    else if (style & WS_BORDER) border = 1;
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? 19 : 0;
    *origin = POINT{r.left + border, r.top + border + caption};
    *width = std::max(0, static_cast<int>(r.right - r.left) - 2 * border);
    return true;
}
