// Window places as the drawing reads them. The window manager keeps a child
// window's rectangle in its parent's client coordinates and a top-level
// window's on the screen, and a client area at the corner of the window
// unless it gives the window a non-client area; the non-client parts are the
// window manager's own layout. The readers of the window manager sit in the
// first block below, so that they follow it in one place.
#include "platform/gdi/window_places.h"

#include <algorithm>

#include "platform/user/system/metrics.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/coordinates.h"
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

SIZE ScreenSize() { return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

NonClientLayout FramePartsOf(HWND hwnd) {
    NonClientLayout l;
    GetNonClientLayout(hwnd, &l);
    return l;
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

bool PlacesUpFrom(HWND hwnd, std::vector<PlacedWindow>* out) {
    if (!IsWindow(hwnd) || !out) return false;
    // The chain from the window up to its top-level window.
    out->assign(1, PlacedWindow{hwnd, {}});
    while (IsChildWindow(out->back().hwnd) && out->size() < 1000) {
        HWND parent = GetParent(out->back().hwnd);
        if (!parent) break;
        out->push_back(PlacedWindow{parent, {}});
    }
    const HWND top = out->back().hwnd;
    POINT clientOrigin{0, 0};  // of the window above, in the buffer
    for (size_t i = out->size(); i-- > 0;) {
        PlacedWindow& w = (*out)[i];
        RECT r = RectInParent(w.hwnd);
        const LONG width = r.right - r.left, height = r.bottom - r.top;
        if (i + 1 == out->size()) r = RECT{0, 0, width, height};
        else r = RECT{clientOrigin.x + r.left, clientOrigin.y + r.top, clientOrigin.x + r.right, clientOrigin.y + r.bottom};
        w.place.top = top;
        w.place.window = r;
        const RECT c = ClientArea(w.hwnd);
        w.place.client = RECT{r.left + c.left, r.top + c.top, r.left + c.right, r.top + c.bottom};
        clientOrigin = POINT{w.place.client.left, w.place.client.top};
    }
    return true;
}

bool PlaceOf(HWND hwnd, WindowPlace* out) {
    if (!out) return false;
    thread_local std::vector<PlacedWindow> chain;
    if (!PlacesUpFrom(hwnd, &chain)) return false;
    *out = chain.front().place;
    return true;
}

RECT ChildRectIn(HWND child, const WindowPlace& parent) {
    const RECT r = RectInParent(child);
    const LONG x = parent.client.left, y = parent.client.top;
    return RECT{r.left + x, r.top + y, r.right + x, r.bottom + y};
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
