/*
 * Converts points by way of each window's client origin on the screen, and finds the window under
 * a point by walking children in z-order. WindowFromPoint descends through the levels and asks
 * windows by WM_NCHITTEST; the ChildWindowFromPoint pair looks at one level and sends nothing.
 */
#include "platform/user/windows/coordinates.h"

#include "platform/kernel/last_error.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_record.h"

namespace {

// Right and bottom lie outside: a rectangle from 0 to 10 holds 9 but not 10, so two windows side
// by side never share a point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The origin of a window's client area on the screen; the desktop's is 0, 0.
bool OriginOf(HWND hwnd, POINT* origin) {
    if (!hwnd || hwnd == GetDesktopWindow()) {
        *origin = POINT{0, 0};
        return true;
    }
    if (!LiveWindow(hwnd)) return false;
    *origin = ClientOriginOnScreen(hwnd);
    return true;
}

// Each coordinate keeps its low 16 bits, so a negative one survives as a signed word: -5 travels
// as 0xFFFB.
LPARAM PointParam(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// The deepest window at the screen point among the children of parent (0:
// the top-level windows), null when none takes it.
HWND DeepestAt(HWND parent, POINT screen) {
    // The children's rectangles are relative to the parent's client area, so the screen point is
    // moved there before the tests.
    const POINT origin = parent ? ClientOriginOnScreen(parent) : POINT{0, 0};
    const POINT p{screen.x - origin.x, screen.y - origin.y};
    for (HWND h : ChildrenInZOrder(parent)) {
        WindowRecord* w = WindowTable().Find(h);
        if (!w || !(w->style & WS_VISIBLE) || !Inside(w->window, p)) continue;
        if (w->style & WS_DISABLED) {
            // A disabled child is found as its parent; a disabled top-level window as itself.
            if (parent) return parent;
            return h;
        }
        // Only a window of the calling thread is asked; another thread's window is taken as solid,
        // with no message sent across.
        if (w->queue && IsWindowOfCurrentThread(h)) {
            if (SendMessageA(h, WM_NCHITTEST, 0, PointParam(screen)) == HTTRANSPARENT) continue;
        }
        // A point on the frame, inside the window but outside its client area, stops at this
        // window.
        if (Inside(w->client, p))
            if (HWND inner = DeepestAt(h, screen)) return inner;
        return h;
    }
    return 0;
}

}  // namespace

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    POINT o;
    if (!OriginOf(hwnd, &o)) return FALSE;
    if (!point) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    POINT o;
    if (!OriginOf(hwnd, &o)) return FALSE;
    if (!point) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a, b;
    if (!OriginOf(from, &a) || !OriginOf(to, &b)) return 0;
    // With origins (100, 50) and (30, 20) each point moves by (70, 30), and the answer is
    // 0x001E0046.
    const int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Two windows with the same origin also give 0, so a cleared last error marks that 0 as
    // success.
    SetLastError(0);
    return static_cast<int>(static_cast<DWORD>(static_cast<WORD>(dx)) | (static_cast<DWORD>(static_cast<WORD>(dy)) << 16));
}

HWND WindowFromPoint(POINT screen) { return DeepestAt(0, screen); }

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    WindowRecord* pw = LiveWindow(parent);
    if (!pw) return 0;
    RECT client;
    GetClientRect(parent, &client);
    if (!Inside(client, point)) return 0;
    for (HWND h : ChildrenInZOrder(parent)) {
        WindowRecord* w = WindowTable().Find(h);
        if (!w || !Inside(w->window, point)) continue;
        // A skipped child does not end the search: the sibling beneath it may still be found.
        if ((flags & CWP_SKIPINVISIBLE) && !(w->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (w->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
        return h;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }
