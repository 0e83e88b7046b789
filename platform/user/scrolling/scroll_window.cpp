/*
 * Scrolls a client area by moving its pixels and collecting the rectangles that then need
 * painting. ScrollWindowEx narrows the request to what scroll, clip and the client area share, has
 * the drawing services move the pixels, then gathers the uncovered bands and the shifted pending
 * paint in one list. That list feeds the update rectangle, the invalidation and the returned
 * region kind. ScrollWindow only picks the flags.
 */
#include "platform/user/scrolling/scroll_window.h"

#include <algorithm>
#include <vector>

#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"
#include "platform/user/windows/window_pos.h"
#include "platform/user/windows/window_record.h"

namespace {

// Rectangles that merely share an edge do not intersect; *out is written even then.
bool Intersect(const RECT& a, const RECT& b, RECT* out) {
    *out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return out->left < out->right && out->top < out->bottom;
}

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HANDLE, RECT* update, UINT flags) {
    if (!LiveWindow(hwnd)) return SCROLL_ERROR;
    RECT client;
    GetClientRect(hwnd, &client);
    const RECT s = scroll ? *scroll : client;
    const RECT c = clip ? *clip : client;
    RECT area;  // what can change: the scrolled part within the clip and the client area
    RECT clipped;
    const bool any = Intersect(s, c, &clipped) && Intersect(clipped, client, &area);
    if (any && (dx || dy) && IsWindowVisible(hwnd))
        if (auto move = WindowDrawing().ScrollPixels) move(hwnd, dx, dy, &s, &c);
    // The uncovered part: the area less the moved copy of it, as a band
    // along each edge the move leaves.
    std::vector<RECT> uncovered;
    // For the area 0,0,100,80 with dx 10 and dy -5 the bands are 0,0,10,80 and 10,75,100,80: the
    // second starts where the moved copy does, so the corner is not listed twice.
    if (any && (dx || dy)) {
        RECT moved;
        if (!Intersect(Offset(area, dx, dy), area, &moved)) {
            uncovered.push_back(area);
        } else {
            if (dx > 0) uncovered.push_back(RECT{area.left, area.top, moved.left, area.bottom});
            if (dx < 0) uncovered.push_back(RECT{moved.right, area.top, area.right, area.bottom});
            if (dy > 0) uncovered.push_back(RECT{moved.left, area.top, moved.right, moved.top});
            if (dy < 0) uncovered.push_back(RECT{moved.left, moved.bottom, moved.right, area.bottom});
        }
    }
    // What was left to paint inside the area moves with the pixels.
    RECT pending;
    // Read before the invalidation below, or the new bands would be shifted as well.
    if (any && GetUpdateRect(hwnd, &pending, FALSE)) {
        RECT inside;
        if (Intersect(pending, area, &inside)) {
            RECT shifted;
            if (Intersect(Offset(inside, dx, dy), area, &shifted)) uncovered.push_back(shifted);
        }
    }
    RECT bounds{0, 0, 0, 0};
    // Starts from the first rectangle, since a union with the zero one would stretch the bounds to
    // 0,0.
    for (size_t i = 0; i < uncovered.size(); ++i) bounds = i ? Union(bounds, uncovered[i]) : uncovered[i];
    if (update) *update = bounds;
    if (flags & SW_INVALIDATE)
        for (const RECT& r : uncovered) InvalidateRect(hwnd, &r, (flags & SW_ERASE) ? TRUE : FALSE);
    if (flags & SW_SCROLLCHILDREN) {
        for (HWND child : ChildrenInZOrder(hwnd)) {
            WindowRecord* w = WindowTable().Find(child);
            if (!w) continue;
            // Child rectangles are in this window's client coordinates.
            RECT hit;
            // A child partly inside scroll moves as a whole; clip plays no part here.
            if (scroll && !Intersect(w->window, s, &hit)) continue;
            SetWindowPos(child, 0, w->window.left + dx, w->window.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    // Counts the rectangles without merging them, so two bands make a COMPLEXREGION.
    return uncovered.empty() ? NULLREGION : uncovered.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    const UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(hwnd, dx, dy, scroll, clip, 0, nullptr, flags) != SCROLL_ERROR;
}
