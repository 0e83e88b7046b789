// Window DCs: a DC on the top-level window's buffer whose origin is the
// window's client area (or its corner) and which draws only in the window's
// visible part; the screen's DC; release, own DCs and the paint cut.
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "platform/gdi/dc.h"
#include "platform/gdi/window_places.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/windows/window.h"

namespace {

struct HeldDc {
    HWND hwnd = 0;
    bool whole = false;
    bool own = false;
    std::optional<RECT> paint;  // client coordinates
    // As of the last refresh (every window change refreshes the DCs held),
    // so that the paint cut is made and undone without placing the window
    // again: the visible part before the cut (buffer coordinates), the
    // client area's corner and the DC's origin in the buffer.
    bool placed = false;
    RectList uncut;
    POINT client{0, 0};
    POINT origin{0, 0};
};

struct DcTable {
    std::recursive_mutex mutex;
    std::map<HDC, HeldDc> held;
    std::map<std::pair<HWND, bool>, HDC> own;
};

DcTable& Dcs() {
    static auto* t = new DcTable;
    return *t;
}

RectList Cut(const RectList& a, const RECT& r, int mode) {
    if (r.left >= r.right || r.top >= r.bottom) return mode == RGN_AND ? RectList{} : a;
    const RECT* one = a.size() == 1 ? &a.front() : nullptr;
    if (one && one->left < one->right && one->top < one->bottom) {  // the common case, without the general combination
        const RECT& o = *one;
        const RECT in{std::max(o.left, r.left), std::max(o.top, r.top), std::min(o.right, r.right),
                      std::min(o.bottom, r.bottom)};
        const bool meet = in.left < in.right && in.top < in.bottom;
        if (mode == RGN_AND) return meet ? RectList{in} : RectList{};
        if (mode == RGN_DIFF && !meet) return a;
    }
    return CombineRects(a, RectList{r}, mode);
}

RECT Offset(const RECT& r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

UINT ClassStyle(HWND hwnd) { return static_cast<UINT>(GetClassLongA(hwnd, GCL_STYLE)); }
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// A view of the buffer whose (0, 0) is the buffer's (x, y).
std::shared_ptr<Surface> ViewOf(const std::shared_ptr<Surface>& buffer, POINT at) {
    auto view = std::shared_ptr<Surface>(new Surface, [buffer](Surface* s) { delete s; });
    view->width = std::max<int>(0, buffer->width - at.x);
    view->height = std::max<int>(0, buffer->height - at.y);
    view->minX = std::max<int>(0, -at.x);
    view->minY = std::max<int>(0, -at.y);
    view->stride = buffer->stride;
    // The origin may lie outside the buffer; only pixels inside it are reached.
    const ptrdiff_t shift = at.y * buffer->stride + at.x;
    view->origin = reinterpret_cast<uint32_t*>(reinterpret_cast<uintptr_t>(buffer->origin) +
                                               static_cast<uintptr_t>(shift * static_cast<ptrdiff_t>(sizeof(uint32_t))));
    if (!buffer->origin) view->origin = nullptr, view->width = view->height = 0;
    return view;
}

RectList VisibleRegion(HWND hwnd, bool whole, bool clipChildren) {
    if (!IsShownWindow(hwnd)) return {};
    const DWORD style = StyleOf(hwnd);
    if (!whole && (style & WS_CHILD) && (ClassStyle(hwnd) & CS_PARENTDC))
        if (HWND parent = GetParent(hwnd)) return VisibleRegion(parent, false, false);
    // The window and its parents placed in one walk up; siblings and
    // children are placed from their parent's place.
    thread_local std::vector<PlacedWindow> up;
    if (!PlacesUpFrom(hwnd, &up)) return {};
    const WindowPlace place = up.front().place;
    RectList vis = Cut(RectList{whole ? place.window : place.client}, up.back().place.window, RGN_AND);
    for (size_t i = 0; i + 1 < up.size() && !vis.empty(); ++i) {
        const HWND w = up[i].hwnd;
        const WindowPlace& parent = up[i + 1].place;
        vis = Cut(vis, parent.client, RGN_AND);
        if (StyleOf(w) & WS_CLIPSIBLINGS)
            for (HWND s : SiblingsAbove(w))
                if (IsShownWindow(s)) vis = Cut(vis, ChildRectIn(s, parent), RGN_DIFF);
    }
    if (clipChildren && (style & WS_CLIPCHILDREN))
        for (HWND c : ChildrenTopFirst(hwnd))
            if (IsShownWindow(c)) vis = Cut(vis, ChildRectIn(c, place), RGN_DIFF);
    return vis;
}

// A DC whose window is gone draws nowhere and lets the buffer go.
void Detach(GdiDc* dc) {
    dc->vis = RectList{};
    dc->surface = std::make_shared<Surface>();
}

// The DC's visible part: the window's, cut to the paint's update rectangle.
void CutToPaint(GdiDc* dc, const HeldDc& held) {
    RectList vis = held.uncut;
    if (held.paint) vis = Cut(vis, Offset(*held.paint, held.client.x, held.client.y), RGN_AND);
    for (RECT& r : vis) r = Offset(r, -held.origin.x, -held.origin.y);
    dc->vis = std::move(vis);
}

// Points the DC at its window's buffer as the window stands now.
void Refresh(HDC hdc, HeldDc& held) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return;
    held.placed = false;
    WindowPlace place;
    std::shared_ptr<Surface> buffer;
    if (!PlaceOf(held.hwnd, &place) || !(buffer = TopBufferOf(place.top))) {
        Detach(dc);
        return;
    }
    held.origin = held.whole ? POINT{place.window.left, place.window.top} : POINT{place.client.left, place.client.top};
    held.client = POINT{place.client.left, place.client.top};
    held.uncut = VisibleRegion(held.hwnd, held.whole, true);
    held.placed = true;
    dc->surface = ViewOf(buffer, held.origin);
    CutToPaint(dc, held);
    dc->hwnd = held.hwnd;
    dc->wholeWindow = held.whole;
}

// The paint cut made or undone on a DC placed since the window last changed.
void Recut(HDC hdc, HeldDc& held) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return;
    if (held.placed) CutToPaint(dc, held);
    else Refresh(hdc, held);
}

// The bounds of where the DC can draw (its visible part cut by its clip
// region) in its top-level window's buffer.
RECT BufferBounds(HDC hdc, const HeldDc& held) {
    GdiDc* dc = FindDc(hdc);
    if (!dc || !dc->vis || !held.placed || !IsWindow(held.hwnd)) return RECT{0, 0, 0, 0};
    const RectList& reach = DeviceClip(*dc);
    if (reach.empty()) return RECT{0, 0, 0, 0};
    return Offset(BoundsOf(reach), held.origin.x, held.origin.y);
}

void Forget(DcTable& t, HDC hdc) {
    auto it = t.held.find(hdc);
    if (it == t.held.end()) return;
    if (it->second.own) t.own.erase({it->second.hwnd, it->second.whole});
    t.held.erase(it);
}

}  // namespace

RectList VisibleRegionOf(HWND hwnd, bool wholeWindow) { return VisibleRegion(hwnd, wholeWindow, true); }

HDC WindowDcOf(HWND hwnd, bool whole) {
    if (!IsWindow(hwnd)) return 0;
    MarkScreenStale();
    DcTable& t = Dcs();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    const bool own = !whole && (ClassStyle(hwnd) & CS_OWNDC);
    if (own) {
        auto it = t.own.find({hwnd, whole});
        if (it != t.own.end() && FindDc(it->second)) {
            Refresh(it->second, t.held[it->second]);
            return it->second;
        }
    }
    GdiDc record = NewDisplayDc(DcKind::Info);
    record.kind = DcKind::Display;
    HDC hdc = AddDc(std::move(record));
    if (!hdc) return 0;
    HeldDc& held = t.held[hdc] = HeldDc{hwnd, whole, own, std::nullopt};
    if (own) t.own[{hwnd, whole}] = hdc;
    Refresh(hdc, held);
    return hdc;
}

void CutDcToPaint(HDC hdc, const RECT& update) {
    DcTable& t = Dcs();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    auto it = t.held.find(hdc);
    if (it == t.held.end()) return;
    it->second.paint = update;
    Recut(hdc, it->second);
}

void EndDcPaint(HDC hdc) {
    DcTable& t = Dcs();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    auto it = t.held.find(hdc);
    if (it == t.held.end() || !it->second.paint) return;
    it->second.paint.reset();
    Recut(hdc, it->second);
}

void RefreshWindowDcs() {
    DcTable& t = Dcs();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    std::vector<HDC> gone;
    for (auto& [hdc, held] : t.held) {
        if (!FindDc(hdc)) gone.push_back(hdc);
        else if (!IsWindow(held.hwnd)) {
            if (held.own) {
                RemoveDc(hdc);
                gone.push_back(hdc);
            } else if (GdiDc* dc = FindDc(hdc)) {
                Detach(dc);
            }
        } else {
            Refresh(hdc, held);
        }
    }
    for (HDC hdc : gone) Forget(t, hdc);
}

RECT HeldDcBounds(HWND top) {
    DcTable& t = Dcs();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    RECT b{0, 0, 0, 0};
    for (auto& [hdc, held] : t.held) {
        if (TopLevelOf(held.hwnd) != top) continue;
        RECT r = BufferBounds(hdc, held);
        if (r.left >= r.right || r.top >= r.bottom) continue;
        b = b.left >= b.right ? r : RECT{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
                                         std::max(b.bottom, r.bottom)};
    }
    return b;
}

HDC GetDC(HWND hwnd) {
    // The screen is composed when its pixels are first drawn or read, not
    // here: a screen DC is often taken only to measure.
    if (!hwnd) return AddDc(NewDisplayDc(DcKind::Display));
    return WindowDcOf(hwnd, false);
}

HWND WindowFromDC(HDC hdc) {
    GdiDc* dc = FindDc(hdc);
    return dc && dc->kind == DcKind::Display ? dc->hwnd : 0;
}

int ReleaseDC(HWND, HDC hdc) {
    GdiDc* dc = FindDc(hdc);
    if (!dc || dc->kind != DcKind::Display) return 0;
    if (dc->screen) MarkScreenStale();  // what it drew shows from the next composition
    DcTable& t = Dcs();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    auto it = t.held.find(hdc);
    if (it != t.held.end()) {
        const RECT drawn = BufferBounds(hdc, it->second);
        const HWND top = TopLevelOf(it->second.hwnd);
        if (top) NoteChanged(top, drawn);
        if (it->second.own) return 1;
        Forget(t, hdc);
    }
    return RemoveDc(hdc) ? 1 : 0;
}
