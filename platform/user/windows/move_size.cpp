/*
 * Moves and sizes windows in a modal loop that reads the thread's messages itself while the window
 * holds the capture. Each mouse move or arrow key gives a pointer position; Proposed turns it into
 * a rectangle, Step asks the window about that by WM_MOVING or WM_SIZING, and Place applies the
 * answer. Window procedures run throughout and may destroy the window or take the capture away, so
 * both are checked again on each turn.
 */
#include "platform/user/windows/move_size.h"

#include <algorithm>

#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"
#include "platform/user/windows/window_pos.h"

namespace {

// The built-in cursors' ids.
constexpr UINT kArrowCursor = 32512;
constexpr UINT kSizeNwseCursor = 32642;
constexpr UINT kSizeNeswCursor = 32643;
constexpr UINT kSizeWeCursor = 32644;
constexpr UINT kSizeNsCursor = 32645;

UINT CursorOfEdge(WPARAM edge) {
    switch (edge) {
    case WMSZ_LEFT:
    case WMSZ_RIGHT: return kSizeWeCursor;
    case WMSZ_TOP:
    case WMSZ_BOTTOM: return kSizeNsCursor;
    case WMSZ_TOPLEFT:
    case WMSZ_BOTTOMRIGHT: return kSizeNwseCursor;
    case WMSZ_TOPRIGHT:
    case WMSZ_BOTTOMLEFT: return kSizeNeswCursor;
    }
    return kArrowCursor;
}

bool ShowCursorById(UINT id) {
    const WindowDrawingServices& d = WindowDrawing();
    if (!d.SystemCursor || !d.SetCursor) return false;
    const HCURSOR cursor = d.SystemCursor(id);
    if (!cursor) return false;
    d.SetCursor(cursor);
    return true;
}

// A corner answers to one horizontal and one vertical test, so dragging WMSZ_TOPLEFT moves both
// left and top.
bool MovesLeft(WPARAM e) { return e == WMSZ_LEFT || e == WMSZ_TOPLEFT || e == WMSZ_BOTTOMLEFT; }
bool MovesRight(WPARAM e) { return e == WMSZ_RIGHT || e == WMSZ_TOPRIGHT || e == WMSZ_BOTTOMRIGHT; }
bool MovesTop(WPARAM e) { return e == WMSZ_TOP || e == WMSZ_TOPLEFT || e == WMSZ_TOPRIGHT; }
bool MovesBottom(WPARAM e) { return e == WMSZ_BOTTOM || e == WMSZ_BOTTOMLEFT || e == WMSZ_BOTTOMRIGHT; }

struct MoveSize {
    HWND hwnd = 0;
    bool sizing = false;
    bool byKeys = false;
    WPARAM edge = 0;
    RECT original{};  // on the screen
    RECT current{};
    RECT proposed{};  // the last rectangle the window was asked about
    POINT start{};    // the pointer where the drag began (the keys: a virtual one)
    MINMAXINFO limits{};
    RECT confine{};   // where the pointer may go: a child's within its parent's client area
    bool confined = false;
};

// The proposed rectangle for the pointer at p.
RECT Proposed(const MoveSize& s, POINT p) {
    if (s.confined) {
        // The pointer is held inside the area, not the window, so a child can still be dragged
        // partly out of its parent. The last point allowed is one short of right and bottom, which
        // lie outside.
        p.x = std::clamp(p.x, s.confine.left, s.confine.right - 1);
        p.y = std::clamp(p.y, s.confine.top, s.confine.bottom - 1);
    }
    // Measured from the start of the drag and applied to the original rectangle, so steps cut
    // short by a limit leave no error behind.
    const LONG dx = p.x - s.start.x, dy = p.y - s.start.y;
    RECT r = s.original;
    if (!s.sizing) return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    // The upper limit is raised to the lower one if it is smaller, because std::clamp needs them
    // in order.
    const LONG minW = s.limits.ptMinTrackSize.x, maxW = std::max(minW, s.limits.ptMaxTrackSize.x);
    const LONG minH = s.limits.ptMinTrackSize.y, maxH = std::max(minH, s.limits.ptMaxTrackSize.y);
    // The size is clamped and the opposite edge stays put. With left 100, right 300, a minimum of
    // 112 and dx 150, the width of 50 becomes 112 and left stops at 188.
    if (MovesLeft(s.edge)) r.left = r.right - std::clamp(r.right - (r.left + dx), minW, maxW);
    if (MovesRight(s.edge)) r.right = r.left + std::clamp(r.right + dx - r.left, minW, maxW);
    if (MovesTop(s.edge)) r.top = r.bottom - std::clamp(r.bottom - (r.top + dy), minH, maxH);
    if (MovesBottom(s.edge)) r.bottom = r.top + std::clamp(r.bottom + dy - r.top, minH, maxH);
    return r;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Places the window at r (screen coordinates), mapped into its parent's.
void Place(HWND hwnd, RECT r) {
    // A child is placed in its parent's client coordinates; the RECT is mapped as two points, its
    // corners.
    if (HWND parent = (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : 0)
        MapWindowPoints(0, parent, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// One step: the window is asked about the rectangle, then takes it.
void Step(MoveSize& s, POINT p) {
    RECT r = Proposed(s, p);
    // Compared with the last rectangle proposed, not the one taken, so a window that altered the
    // proposal is not asked the same thing again.
    if (SameRect(r, s.proposed)) return;
    s.proposed = r;
    SendMessageA(s.hwnd, s.sizing ? WM_SIZING : WM_MOVING, s.sizing ? s.edge : 0, reinterpret_cast<LPARAM>(&r));
    // The handler may have destroyed the window, or changed the rectangle back to where the window
    // already is.
    if (!IsWindow(s.hwnd) || SameRect(r, s.current)) return;
    s.current = r;
    Place(s.hwnd, r);
}

// An arrow key in the loop: the first one of a size by keys picks the edge;
// each moves the virtual pointer a step. False for any other key.
bool ArrowKey(MoveSize& s, WPARAM key, POINT* pointer) {
    int dx = 0, dy = 0;
    WPARAM edge = 0;
    switch (static_cast<int>(key)) {
    case VK_LEFT: dx = -kMoveSizeKeyStep, edge = WMSZ_LEFT; break;
    case VK_RIGHT: dx = kMoveSizeKeyStep, edge = WMSZ_RIGHT; break;
    case VK_UP: dy = -kMoveSizeKeyStep, edge = WMSZ_TOP; break;
    case VK_DOWN: dy = kMoveSizeKeyStep, edge = WMSZ_BOTTOM; break;
    default: return false;
    }
    // The edge stays as first picked: after Left, the Right key moves the left edge back, and Up
    // or Down changes nothing.
    if (s.sizing && !s.edge) {
        s.edge = edge;
        ShowCursorById(CursorOfEdge(edge));
    }
    pointer->x += dx;
    pointer->y += dy;
    return true;
}

}  // namespace

WPARAM MoveSizeCommandOfHit(LRESULT hit) {
    if (hit == HTCAPTION) return SC_MOVE | static_cast<WPARAM>(HTCAPTION);
    // The hit codes run in the same order as the WMSZ values, so HTBOTTOMRIGHT (17) less HTLEFT
    // (10) plus 1 gives 8, WMSZ_BOTTOMRIGHT.
    if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) return SC_SIZE | static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT);
    if (hit == HTGROWBOX) return SC_SIZE | WMSZ_BOTTOMRIGHT;
    return 0;
}

bool ShowNonClientCursor(LRESULT hit) {
    const WPARAM command = MoveSizeCommandOfHit(hit);
    return ShowCursorById((command & 0xFFF0) == SC_SIZE ? CursorOfEdge(command & 0xF) : kArrowCursor);
}

void RunMoveSizeLoop(HWND hwnd, WPARAM command, POINT start) {
    if (!IsWindow(hwnd) || IsZoomed(hwnd) || IsIconic(hwnd)) return;
    MoveSize s;
    s.hwnd = hwnd;
    s.sizing = (command & 0xFFF0) == SC_SIZE;
    s.edge = s.sizing ? (command & 0xF) : 0;
    // A press on the caption carries HTCAPTION (2) in these bits and one on an edge its WMSZ
    // value, so 0 means the keys.
    s.byKeys = (command & 0xF) == 0;
    if (s.sizing && (!(GetWindowLongA(hwnd, GWL_STYLE) & WS_THICKFRAME) || s.edge > WMSZ_BOTTOMRIGHT)) return;
    // A press made by the mouse whose button is already up (a message sent
    // without one) has nothing to follow.
    if (!s.byKeys && GetKeyState(VK_LBUTTON) >= 0) return;
    GetWindowRect(hwnd, &s.original);
    s.current = s.proposed = s.original;
    s.start = s.byKeys ? POINT{(s.original.left + s.original.right) / 2, (s.original.top + s.original.bottom) / 2}
                       : start;
    if ((GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) && GetParent(hwnd)) {
        const HWND parent = GetParent(hwnd);
        GetClientRect(parent, &s.confine);
        MapWindowPoints(parent, 0, reinterpret_cast<POINT*>(&s.confine), 2);
        // The virtual pointer of the keys is not held inside the parent.
        s.confined = !s.byKeys;
    }
    SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    if (s.sizing) s.limits = WindowMinMaxInfo(hwnd);
    if (s.sizing && s.edge) ShowCursorById(CursorOfEdge(s.edge));
    SetCapture(hwnd);
    POINT pointer = s.start;
    bool cancel = false;
    MSG m;
    // Losing the capture also ends the loop, and the window stays where the last step put it.
    while (IsWindow(hwnd) && GetCapture() == hwnd) {
        if (!GetMessageA(&m, 0, 0, 0)) {
            // GetMessageA has taken WM_QUIT off the queue, so it is posted again.
            PostQuitMessage(static_cast<int>(m.wParam));  // the caller's loop ends
            break;
        }
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            if (m.wParam == VK_ESCAPE) {
                cancel = true;
                break;
            }
            if (m.wParam == VK_RETURN) break;
            if (ArrowKey(s, m.wParam, &pointer) && (!s.sizing || s.edge)) Step(s, pointer);
            continue;
        }
        if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP || m.message == WM_CHAR || m.message == WM_SYSCHAR)
            continue;
        POINT p;
        if (!TrackedMousePoint(m, &p)) {
            // Other messages, such as painting and timers, still reach their windows during the
            // drag.
            DispatchMessageA(&m);
            continue;
        }
        const bool move = m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE;
        const bool up = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP;
        if (s.byKeys) {
            // A click ends a move or size begun by the keys where it stands.
            if (!move) break;
            continue;
        }
        // Only the client message carries the button state in wParam; WM_NCMOUSEMOVE has a hit
        // code there.
        if (move && m.message == WM_MOUSEMOVE && !(m.wParam & MK_LBUTTON)) break;  // released elsewhere
        // The release is a step too, so the window ends at the point where the button came up.
        if (move || up) {
            pointer = p;
            Step(s, pointer);
        }
        if (up) break;
    }
    if (!IsWindow(hwnd)) return;
    // The capture may already belong to another window, which must keep it.
    if (GetCapture() == hwnd) ReleaseCapture();
    // Esc restores the original place directly, without another WM_MOVING or WM_SIZING.
    if (cancel && !SameRect(s.current, s.original)) Place(hwnd, s.original);
    SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}
