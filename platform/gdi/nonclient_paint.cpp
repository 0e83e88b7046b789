/*
 * Draws everything of a window outside its client area, straight from rectangles that the layout
 * code supplies. PaintNonClient fetches the layout, the style bits and the active state once,
 * opens a single window DC with the client rectangle clipped out, and passes them to the helpers
 * in turn. The helpers work in window coordinates, with 0,0 at the window's top left corner, and
 * skip parts whose rectangle is empty. Order matters where parts overlap: the caption fill comes
 * before its icon, title and buttons, and a scroll bar's shaft before its thumb.
 */
#include "platform/gdi/nonclient_paint.h"

#include <algorithm>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/menu_drawing.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/region.h"
#include "platform/gdi/text.h"
#include "platform/gdi/window_looks.h"
#include "platform/gdi/window_places.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/scrolling/scroll_tracking.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"

namespace {

void Pixels(HDC dc, HBRUSH b, int x, int y, int w, int h) {
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, b);
}

// The frame: a raised 3-D edge, then the border colour (a sizing frame) or
// the face (a dialog frame); a plain border is one black line.
void PaintFrame(HDC dc, const RECT& window, const NonClientLayout& parts, DWORD style, bool active) {
    if (parts.border <= 0) return;
    if (parts.border == 1) {
        Ring(dc, window, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
        return;
    }
    Ring(dc, window, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    Ring(dc, Inset(window, 1), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    const int fill = (style & WS_THICKFRAME) ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) : COLOR_BTNFACE;
    // The two 3-D rings above take insets 0 and 1, so the fill starts at 2: a border of 4 gets
    // rings at 2 and 3, a border of 2 gets none.
    for (int i = 2; i < parts.border; ++i) Ring(dc, Inset(window, i), fill, fill);
}

void PaintCaption(HWND hwnd, HDC dc, const NonClientLayout& parts, DWORD style, bool active) {
    const RECT& cap = parts.caption;
    if (IsEmptyRect(cap)) return;
    FillSys(dc, cap, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    FillSys(dc, RECT{cap.left, cap.bottom, cap.right, cap.bottom + 1}, COLOR_BTNFACE);  // the line under it
    int textLeft = cap.left + 2;
    if (!IsEmptyRect(parts.sysMenu)) {
        if (const HICON icon = ClassIconOf(hwnd)) {
            // A caption under 16 pixels high shrinks the icon to fit. In one 18 high the icon
            // stays 16 and sits 1 pixel below the top.
            const int size = std::min<int>(16, cap.bottom - cap.top);
            DrawIconEx(dc, parts.sysMenu.left + 1, cap.top + (cap.bottom - cap.top - size) / 2, icon, size, size, 0, 0,
                       DI_NORMAL);
        }
        textLeft = parts.sysMenu.right + 2;
    }
    int textRight = cap.right - 2;
    // The title ends 2 pixels before the leftmost button present. With cap.right at 200 and
    // buttons at 146, 162 and 180, textRight goes from 198 to 144; the minimum makes the order of
    // the buttons irrelevant.
    for (const RECT* b : {&parts.minButton, &parts.maxButton, &parts.closeButton})
        if (!IsEmptyRect(*b)) textRight = std::min<int>(textRight, b->left - 2);
    char title[512] = {};
    const int n = GetWindowTextA(hwnd, title, sizeof title);
    if (n > 0 && textRight > textLeft) {
        // The font goes in before the metrics are read, because tmHeight, which centres the title,
        // belongs to the selected font. The old font is put back before the DC is released.
        HGDIOBJ old = SelectObject(dc, CaptionFont());
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        // A title too long for the room is cut at textRight instead of running under the buttons.
        RECT clip{textLeft, cap.top, textRight, cap.bottom};
        ExtTextOutA(dc, textLeft, cap.top + (cap.bottom - cap.top - tm.tmHeight) / 2, ETO_CLIPPED, &clip, title,
                    static_cast<UINT>(n), nullptr);
        SelectObject(dc, old);
    }
    if (!IsEmptyRect(parts.closeButton)) {
        ButtonFace(dc, parts.closeButton);
        PaintCaptionGlyph(dc, parts.closeButton, CaptionGlyph::Close);
    }
    if (!IsEmptyRect(parts.maxButton)) {
        ButtonFace(dc, parts.maxButton);
        PaintCaptionGlyph(dc, parts.maxButton, (style & WS_MAXIMIZE) ? CaptionGlyph::Restore : CaptionGlyph::Maximize);
    }
    if (!IsEmptyRect(parts.minButton)) {
        ButtonFace(dc, parts.minButton);
        PaintCaptionGlyph(dc, parts.minButton, (style & WS_MINIMIZE) ? CaptionGlyph::Restore : CaptionGlyph::Minimize);
    }
}

// An arrow pointing along the bar (direction 0 left, 1 up, 2 right, 3 down),
// grey and embossed when the bar is disabled.
void PaintArrow(HDC dc, const RECT& button, int direction, bool enabled) {
    ButtonFace(dc, button);
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    // An enabled arrow takes pass 1 alone. A disabled one first draws the highlight one pixel
    // right and down, then the grey arrow over it, which leaves a light rim.
    for (int pass = enabled ? 1 : 0; pass < 2; ++pass) {
        HBRUSH b = GetSysColorBrush(pass == 0 ? COLOR_BTNHIGHLIGHT : enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        const int o = pass == 0 ? 1 : 0;
        for (int i = 0; i < 4; ++i) {
            // Row i of the triangle: 7 - 2i pixels across, from the base to the tip.
            const int across = 7 - 2 * i;
            switch (direction) {
            // With cx and cy at 8 the left arrow's base is column 9, rows 5 to 11, and its tip is
            // the single pixel at 6,8. The other directions turn the same four steps.
            case 0: Pixels(dc, b, cx - 2 + 3 - i + o, cy - 3 + i + o, 1, across); break;
            case 2: Pixels(dc, b, cx - 1 + i + o, cy - 3 + i + o, 1, across); break;
            case 1: Pixels(dc, b, cx - 3 + i + o, cy - 2 + 3 - i + o, across, 1); break;
            default: Pixels(dc, b, cx - 3 + i + o, cy - 1 + i + o, across, 1); break;
            }
        }
    }
}

// The shaft: COLOR_SCROLLBAR checked with the highlight.
void PaintShaft(HDC dc, const RECT& r) {
    if (IsEmptyRect(r)) return;
    HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    FillSys(dc, r, COLOR_SCROLLBAR);
    // The start is shifted so that x + y is even for each light pixel: with left at 10, row 4
    // starts at 10 and row 5 at 11. The pattern thus hangs on window coordinates, not on the
    // shaft's corner.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left + ((r.left + y) & 1); x < r.right; x += 2) Pixels(dc, light, x, y, 1, 1);
}

// The bar's arrows, shaft and thumb where the window manager's tracking
// finds them, so that a press lands on the part drawn under it.
void PaintScrollBar(HWND hwnd, HDC dc, int which) {
    ScrollBarParts p;
    if (!GetScrollBarParts(hwnd, which, &p)) return;
    const RECT& bar = p.bar;
    const bool vertical = which == SB_VERT;
    // An empty thumb range means there is nothing to scroll: the arrows turn grey and no thumb is
    // drawn.
    const bool enabled = p.thumbEnd > p.thumbStart;
    // All four start as the whole bar, so only the sides along the bar need setting. For a
    // vertical bar from 0 to 100 with lineUpEnd 16 and lineDownStart 84, the arrows get 0-16 and
    // 84-100 and the shaft 16-84.
    RECT first = bar, second = bar, shaft = bar, thumb = bar;
    if (vertical) {
        first.bottom = shaft.top = p.lineUpEnd;
        second.top = shaft.bottom = p.lineDownStart;
        thumb.top = p.thumbStart, thumb.bottom = p.thumbEnd;
    } else {
        first.right = shaft.left = p.lineUpEnd;
        second.left = shaft.right = p.lineDownStart;
        thumb.left = p.thumbStart, thumb.right = p.thumbEnd;
    }
    PaintArrow(dc, first, vertical ? 1 : 0, enabled);
    PaintArrow(dc, second, vertical ? 3 : 2, enabled);
    PaintShaft(dc, shaft);
    if (enabled) ButtonFace(dc, thumb);
}

}  // namespace

void PaintNonClient(HWND hwnd) {
    WindowPlace place;
    if (!PlaceOf(hwnd, &place)) return;
    const RECT window{0, 0, place.window.right - place.window.left, place.window.bottom - place.window.top};
    const NonClientLayout parts = FramePartsOf(hwnd);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    // Keeps the drawing below off the client pixels, even where a rectangle overlaps them.
    ExcludeClipRect(dc, parts.client.left, parts.client.top, parts.client.right, parts.client.bottom);
    const bool active = IsActiveFrameWindow(hwnd);
    PaintFrame(dc, window, parts, style, active);
    PaintCaption(hwnd, dc, parts, style, active);
    if (!IsEmptyRect(parts.menuBar)) PaintMenuBar(hwnd, dc, parts.menuBar);
    // The edge around the client area and its scroll bars.
    RECT inner = parts.client;
    if (!IsEmptyRect(parts.vScroll)) inner.right = parts.vScroll.right;
    if (!IsEmptyRect(parts.hScroll)) inner.bottom = parts.hScroll.bottom;
    // Counts the pixels already used outside inner, so the two edges nest. With both styles the
    // static edge lies 1 pixel out and the client edge 2 and 3; without the static edge the client
    // edge takes 1 and 2.
    int edge = 0;
    if (exStyle & WS_EX_STATICEDGE) {
        ++edge;
        Ring(dc, Inset(inner, -edge), COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        Ring(dc, Inset(inner, -edge - 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
        Ring(dc, Inset(inner, -edge - 2), COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    }
    PaintScrollBar(hwnd, dc, SB_VERT);
    PaintScrollBar(hwnd, dc, SB_HORZ);
    FillSys(dc, parts.sizeBox, COLOR_BTNFACE);
    ReleaseDC(hwnd, dc);
}
