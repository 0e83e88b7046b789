// Scrolling a window's pixels within what shows of it.
#include <algorithm>
#include <cstring>

#include "platform/gdi/carets.h"
#include "platform/gdi/window_places.h"

namespace {

// A null r stands for all of to. When the two don't overlap, the result comes back with left >=
// right or top >= bottom, which the caller has to test for before using it.
RECT Clamp(const RECT* r, const RECT& to) {
    if (!r) return to;
    return RECT{std::max(r->left, to.left), std::max(r->top, to.top), std::min(r->right, to.right),
                std::min(r->bottom, to.bottom)};
}

}  // namespace

// Moves pixels inside the top-level buffer without repainting. The strip the move uncovers keeps
// its old pixels here.
void ScrollWindowPixels(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    WindowPlace place;
    if (!PlaceOf(hwnd, &place)) return;
    std::shared_ptr<Surface> buffer = TopBufferOf(place.top);
    if (!buffer || !buffer->origin) return;
    const LONG ox = place.client.left, oy = place.client.top;
    const RECT client{0, 0, place.client.right - ox, place.client.bottom - oy};
    const RECT s = Clamp(scroll, client), c = Clamp(clip, client);
    if (s.left >= s.right || s.top >= s.bottom || c.left >= c.right || c.top >= c.bottom) return;
    // In buffer coordinates: what shows of the scrolled part, and where it goes.
    const RectList vis = VisibleRegionOf(hwnd, false);
    const RECT sb{s.left + ox, s.top + oy, s.right + ox, s.bottom + oy};
    const RECT cb{c.left + ox, c.top + oy, c.right + ox, c.bottom + oy};
    RectList from = CombineRects(vis, RectList{sb}, RGN_AND);
    RectList moved = from;
    for (RECT& r : moved) r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    // A pixel is written only where a visible source pixel lands inside both the scroll rectangle
    // and the visible part of clip. With a client area 100 wide, fully visible, both rectangles
    // null and dx = -10, from is 0..100, moved is -10..90 and to is 0..90.
    RectList to = CombineRects(CombineRects(moved, RectList{sb}, RGN_AND), CombineRects(vis, RectList{cb}, RGN_AND),
                               RGN_AND);
    if (to.empty()) return;
    // The pause comes after the last early return, so that ResumeCaret below matches it.
    PauseCaret(hwnd);
    // Read from a copy, so that overlapping parts move whole.
    const RECT box = BoundsOf(from);
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    std::vector<uint32_t> copy(static_cast<size_t>(bw) * bh);
    for (int y = 0; y < bh; ++y)
        std::memcpy(&copy[static_cast<size_t>(y) * bw], buffer->Row(box.top + y) + box.left, sizeof(uint32_t) * bw);
    // Taking dx, dy off a target pixel gives a pixel of from, which lies within box, so the index
    // stays inside the copy. In the example above, target column 0 reads copy column 10.
    for (const RECT& r : to)
        for (LONG y = r.top; y < r.bottom; ++y)
            std::memcpy(buffer->Row(y) + r.left, &copy[static_cast<size_t>(y - dy - box.top) * bw + (r.left - dx - box.left)],
                        sizeof(uint32_t) * static_cast<size_t>(r.right - r.left));
    NoteChanged(place.top, BoundsOf(to));
    ResumeCaret(hwnd);
}
