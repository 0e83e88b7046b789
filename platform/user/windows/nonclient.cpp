/*
 * Splits a window's rectangle into frame, caption, buttons, menu bar, scroll bars and client area
 * from its style bits, and names the part under a screen point. LayoutNonClient shrinks one inner
 * rectangle from the outside in, so the order of its steps decides which part gets which strip.
 * GetNonClientLayout feeds it a live window's record, and DefaultHitTest tests the point against
 * that result. AdjustWindowRectEx goes the other way, from client to window rectangle, with the
 * same thickness helpers.
 */
#include "platform/user/windows/nonclient.h"
#include "platform/user/dialogs/control_messages.h"

#include <algorithm>

#include "platform/kernel/last_error.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_record.h"

namespace {

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The first match wins: WS_CAPTION contains both WS_BORDER and WS_DLGFRAME, so a captioned window
// without a sizing frame gets the dialog frame's thickness, not the thin border's.
int FrameThickness(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

int CaptionHeight(DWORD style, DWORD exStyle) {
    // WS_CAPTION is two bits, so both must be set; WS_BORDER alone gives no caption.
    if ((style & WS_CAPTION) != WS_CAPTION) return 0;
    return GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

int EdgeThickness(DWORD exStyle) {
    int e = 0;
    if (exStyle & WS_EX_CLIENTEDGE) e += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE) e += GetSystemMetrics(SM_CXBORDER);
    return e;
}

}  // namespace

NonClientLayout LayoutNonClient(int width, int height, DWORD style, DWORD exStyle, int menuBarHeight) {
    NonClientLayout l;
    l.border = FrameThickness(style, exStyle);
    l.sizing = (style & WS_THICKFRAME) != 0;
    RECT in{l.border, l.border, width - l.border, height - l.border};
    if (const int cap = CaptionHeight(style, exStyle)) {
        // One row is held back for the line under the caption. With a border of 4 and cap 19 the
        // caption covers rows 4 to 21, row 22 is the line and the next part starts at 23.
        l.caption = RECT{in.left, in.top, in.right, in.top + cap - 1};
        in.top += cap;
        const bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
        const int bw = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE) - 2;
        const int bh = cap - 5;
        const int top = l.caption.top + 2;
        if (style & WS_SYSMENU) {
            l.closeButton = RECT{l.caption.right - 2 - bw, top, l.caption.right - 2, top + bh};
            if (!tool) {
                l.sysMenu = RECT{l.caption.left, l.caption.top, l.caption.left + cap - 1, l.caption.bottom};
                if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
                    l.maxButton = RECT{l.closeButton.left - 2 - bw, top, l.closeButton.left - 2, top + bh};
                    l.minButton = RECT{l.maxButton.left - bw, top, l.maxButton.left, top + bh};
                }
            }
        }
    }
    if (!(style & WS_CHILD) && menuBarHeight > 0) {
        l.menuBar = RECT{in.left, in.top, in.right, in.top + menuBarHeight};
        in.top += menuBarHeight;
    }
    const int edge = EdgeThickness(exStyle);
    in = RECT{in.left + edge, in.top + edge, in.right - edge, in.bottom - edge};
    const int sw = GetSystemMetrics(SM_CXVSCROLL), sh = GetSystemMetrics(SM_CYHSCROLL);
    // A bar that does not fit is left out. The vertical one is taken first, so the horizontal one
    // spans only the width that remains.
    if ((style & WS_VSCROLL) && in.right - in.left >= sw) {
        l.vScroll = RECT{in.right - sw, in.top, in.right, in.bottom};
        in.right -= sw;
    }
    if ((style & WS_HSCROLL) && in.bottom - in.top >= sh) {
        l.hScroll = RECT{in.left, in.bottom - sh, in.right, in.bottom};
        in.bottom -= sh;
        // The vertical bar was laid out at full height; with both bars its lowest sh rows become
        // the size box.
        if (l.vScroll.right > l.vScroll.left) {
            l.sizeBox = RECT{l.vScroll.left, l.hScroll.top, l.vScroll.right, l.hScroll.bottom};
            l.vScroll.bottom = l.hScroll.top;
        }
    }
    if (style & WS_MINIMIZE) in = RECT{in.left, in.top, in.left, in.top};
    // A window smaller than its own frame would give a negative size here; it gets an empty client
    // area instead.
    in.right = std::max(in.right, in.left);
    in.bottom = std::max(in.bottom, in.top);
    l.client = in;
    return l;
}

BOOL GetNonClientLayout(HWND hwnd, NonClientLayout* out) {
    WindowRecord* w = LiveWindow(hwnd);
    if (!w || !out) return FALSE;
    const RECT r = w->window;
    const DWORD style = w->style, exStyle = w->exStyle;
    *out = LayoutNonClient(r.right - r.left, r.bottom - r.top, style, exStyle,
                           (style & WS_CHILD) ? 0 : MenuBarHeightOf(hwnd));
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    // With a border of 4, a caption of 19 and no menu, the client 0, 0, 200, 100 gives the window
    // -4, -23, 204, 104.
    const int border = FrameThickness(style, exStyle) + EdgeThickness(exStyle);
    rect->left -= border;
    rect->right += border;
    rect->top -= border + CaptionHeight(style, exStyle) + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    rect->bottom += border;
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

LRESULT DefaultHitTest(HWND hwnd, POINT screen) {
    WindowRecord* w = LiveWindow(hwnd);
    if (!w) return HTNOWHERE;
    const POINT o = ParentOriginOnScreen(hwnd);
    const RECT r = w->window;
    // The record's rectangle is relative to the parent's client area, so the parent's origin and
    // the window's corner both come off.
    const POINT p{screen.x - o.x - r.left, screen.y - o.y - r.top};
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return HTNOWHERE;
    NonClientLayout l;
    GetNonClientLayout(hwnd, &l);
    if (Inside(l.client, p)) return HTCLIENT;
    const int b = l.border;
    const bool onFrame = p.x < b || p.y < b || p.x >= width - b || p.y >= height - b;
    if (onFrame) {
        if (!l.sizing || (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return HTBORDER;
        // Corners reach along the edges beyond the frame's thickness. With SM_CXSIZE 18 and b 4,
        // the point 2, 10 is top-left, while 2, 50 in a tall window is plain left.
        const int corner = GetSystemMetrics(SM_CXSIZE) + b;
        const bool left = p.x < corner, right = p.x >= width - corner;
        const bool top = p.y < corner, bottom = p.y >= height - corner;
        if (p.x < b) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
        if (p.x >= width - b) return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
        if (p.y < b) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    }
    if (l.caption.bottom > l.caption.top) {
        RECT band = l.caption;
        ++band.bottom;  // the line under the caption belongs to it
        if (Inside(band, p)) {
            if (Inside(l.closeButton, p)) return HTCLOSE;
            if (Inside(l.maxButton, p)) return HTMAXBUTTON;
            if (Inside(l.minButton, p)) return HTMINBUTTON;
            if (Inside(l.sysMenu, p)) return HTSYSMENU;
            return HTCAPTION;
        }
    }
    if (Inside(l.menuBar, p)) return HTMENU;
    if (Inside(l.vScroll, p)) return HTVSCROLL;
    if (Inside(l.hScroll, p)) return HTHSCROLL;
    if (Inside(l.sizeBox, p)) return l.sizing ? HTGROWBOX : HTNOWHERE;
    // What remains is mainly the client edge, which has no rectangle of its own.
    return HTBORDER;
}
