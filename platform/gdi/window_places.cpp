// Window places as the drawing reads them. The window manager keeps a child
// window's rectangle in its parent's client coordinates and a top-level
// window's on the screen, and a client area at the corner of the window
// unless it gives the window a non-client area; the non-client parts follow
// from the styles and the size. The readers of the window manager sit in the
// first block below, so that they follow it in one place.
#include "platform/gdi/window_places.h"

#include <algorithm>

#include "platform/user/windows/activation.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/windows/window.h"

namespace {

// --- What the window manager answers -------------------------------------

bool IsChildWindow(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) != 0; }

// The window's rectangle: a child's in its parent's client coordinates, a
// top-level window's on the screen (where GetWindowRect answers).
RECT RectInParent(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    if (IsChildWindow(hwnd)) MapWindowPoints(0, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

FrameParts LayoutFrame(int width, int height, DWORD style, DWORD exStyle, int menuBarHeight);

// The client area in window coordinates: where the window manager's
// non-client layout puts it, the whole window while it gives the window no
// non-client area (a client area as big as the window).
RECT ClientArea(HWND hwnd) {
    RECT c{};
    GetClientRect(hwnd, &c);
    const RECT r = RectInParent(hwnd);
    if (c.right == r.right - r.left && c.bottom == r.bottom - r.top) return c;
    const RECT l = FramePartsOf(hwnd).client;
    return RECT{l.left, l.top, l.left + c.right, l.top + c.bottom};
}

}  // namespace

// A window's frame is drawn active as the window manager's activation says.
bool IsActiveFrameWindow(HWND hwnd) { return IsCaptionActive(hwnd); }

int FrameMetric(Metric metric) {
    switch (metric) {
    case Metric::SizingFrame: return 4;
    case Metric::DialogFrame: return 3;
    case Metric::Border: return 1;
    case Metric::Edge: return 2;
    case Metric::Caption: return 19;
    case Metric::SmallCaption: return 15;
    case Metric::CaptionButtonWidth: return 18;
    case Metric::SmallCaptionButtonWidth: return 12;
    case Metric::VScrollWidth: return 16;
    case Metric::HScrollHeight: return 16;
    case Metric::MenuHeight: return 19;
    }
    return 0;
}

SIZE ScreenSize() { return SIZE{1024, 768}; }

namespace {

int FrameThickness(DWORD style, DWORD exStyle) {
    if (style & wstyle::kThickFrame) return FrameMetric(Metric::SizingFrame);
    if ((exStyle & wstyle::kExDlgModalFrame) || (style & wstyle::kDlgFrame)) return FrameMetric(Metric::DialogFrame);
    if (style & wstyle::kBorder) return FrameMetric(Metric::Border);
    return 0;
}

int EdgeThickness(DWORD exStyle) {
    int e = 0;
    if (exStyle & wstyle::kExClientEdge) e += FrameMetric(Metric::Edge);
    if (exStyle & wstyle::kExStaticEdge) e += FrameMetric(Metric::Border);
    return e;
}

FrameParts LayoutFrame(int width, int height, DWORD style, DWORD exStyle, int menuBarHeight) {
    FrameParts l;
    l.border = FrameThickness(style, exStyle);
    l.sizing = (style & wstyle::kThickFrame) != 0;
    RECT in{l.border, l.border, width - l.border, height - l.border};
    const bool tool = (exStyle & wstyle::kExToolWindow) != 0;
    if ((style & wstyle::kCaption) == wstyle::kCaption) {
        const int cap = FrameMetric(tool ? Metric::SmallCaption : Metric::Caption);
        l.caption = RECT{in.left, in.top, in.right, in.top + cap - 1};
        in.top += cap;
        const int bw = FrameMetric(tool ? Metric::SmallCaptionButtonWidth : Metric::CaptionButtonWidth) - 2;
        const int bh = cap - 5;
        const int top = l.caption.top + 2;
        if (style & wstyle::kSysMenu) {
            l.closeButton = RECT{l.caption.right - 2 - bw, top, l.caption.right - 2, top + bh};
            if (!tool) {
                l.sysMenu = RECT{l.caption.left, l.caption.top, l.caption.left + cap - 1, l.caption.bottom};
                if (style & (wstyle::kMinimizeBox | wstyle::kMaximizeBox)) {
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
    const int sw = FrameMetric(Metric::VScrollWidth), sh = FrameMetric(Metric::HScrollHeight);
    if ((style & WS_VSCROLL) && in.right - in.left >= sw) {
        l.vScroll = RECT{in.right - sw, in.top, in.right, in.bottom};
        in.right -= sw;
    }
    if ((style & WS_HSCROLL) && in.bottom - in.top >= sh) {
        l.hScroll = RECT{in.left, in.bottom - sh, in.right, in.bottom};
        in.bottom -= sh;
        if (l.vScroll.right > l.vScroll.left) {
            l.sizeBox = RECT{l.vScroll.left, l.hScroll.top, l.vScroll.right, l.hScroll.bottom};
            l.vScroll.bottom = l.hScroll.top;
        }
    }
    if (style & WS_MINIMIZE) in = RECT{in.left, in.top, in.left, in.top};
    in.right = std::max(in.right, in.left);
    in.bottom = std::max(in.bottom, in.top);
    l.client = in;
    return l;
}

}  // namespace

FrameParts FramePartsOf(HWND hwnd) {
    if (!IsWindow(hwnd)) return FrameParts{};
    const RECT r = RectInParent(hwnd);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
    return LayoutFrame(r.right - r.left, r.bottom - r.top, style, exStyle,
                       (style & WS_CHILD) ? 0 : MenuBarHeightOf(hwnd));
}

HWND TopLevelOf(HWND hwnd) {
    if (!IsWindow(hwnd)) return 0;
    for (int depth = 0; IsChildWindow(hwnd) && depth < 1000; ++depth) {
        HWND parent = GetParent(hwnd);
        if (!parent) break;
        hwnd = parent;
    }
    return hwnd;
}

RECT ScreenRectOf(HWND top) { return RectInParent(top); }

bool PlaceOf(HWND hwnd, WindowPlace* out) {
    if (!IsWindow(hwnd) || !out) return false;
    // The chain from the window up to its top-level window.
    std::vector<HWND> chain{hwnd};
    while (IsChildWindow(chain.back()) && chain.size() < 1000) {
        HWND parent = GetParent(chain.back());
        if (!parent) break;
        chain.push_back(parent);
    }
    WindowPlace p;
    p.top = chain.back();
    POINT clientOrigin{0, 0};  // of the window above, in the buffer
    for (size_t i = chain.size(); i-- > 0;) {
        const HWND w = chain[i];
        RECT r = RectInParent(w);
        const LONG width = r.right - r.left, height = r.bottom - r.top;
        if (i + 1 == chain.size()) r = RECT{0, 0, width, height};
        else r = RECT{clientOrigin.x + r.left, clientOrigin.y + r.top, clientOrigin.x + r.right, clientOrigin.y + r.bottom};
        p.window = r;
        const RECT c = ClientArea(w);
        p.client = RECT{r.left + c.left, r.top + c.top, r.left + c.right, r.top + c.bottom};
        clientOrigin = POINT{p.client.left, p.client.top};
    }
    *out = p;
    return true;
}

bool IsShownWindow(HWND hwnd) {
    for (int depth = 0; hwnd && depth < 1000; ++depth) {
        const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
        if (!IsWindow(hwnd) || !(style & WS_VISIBLE)) return false;
        if (!(style & WS_CHILD)) return true;
        hwnd = GetParent(hwnd);
    }
    return false;
}

std::vector<HWND> ChildrenTopFirst(HWND hwnd) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c && out.size() < 100000; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

std::vector<HWND> SiblingsAbove(HWND hwnd) {
    std::vector<HWND> out;
    if (!IsChildWindow(hwnd)) return out;
    for (HWND s = GetWindow(hwnd, GW_HWNDPREV); s && out.size() < 100000; s = GetWindow(s, GW_HWNDPREV)) out.push_back(s);
    return out;
}

std::vector<HWND> TopLevelsBottomFirst(const std::vector<HWND>& known) {
    std::vector<HWND> out;
    for (HWND t = GetTopWindow(0); t && out.size() < 100000; t = GetWindow(t, GW_HWNDNEXT)) out.push_back(t);
    if (out.empty()) {
        for (HWND h : known)
            if (IsWindow(h)) out.push_back(h);
        return out;
    }
    std::reverse(out.begin(), out.end());
    return out;
}
