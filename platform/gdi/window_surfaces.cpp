// The top-level windows' buffers: made, resized (keeping what still fits)
// and freed as the windows change; what changed in each since the backend
// last looked; the screen composed of them.
#include "platform/gdi/window_surfaces.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/gdi/carets.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/menu_drawing.h"
#include "platform/gdi/nonclient_paint.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/window_places.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"

namespace {

// The pixels of one top-level window, with the bounds of what changed in them, in buffer
// coordinates. An empty changed means nothing was noted since TakeChangedRect last ran. The
// surface is shared, so whoever took it keeps valid pixels after a resize puts another one here.
struct TopBuffer {
    std::shared_ptr<Surface> surface;
    RECT changed{0, 0, 0, 0};
};

// What the functions below share, guarded by mutex. The mutex is recursive because WindowChanged
// and ComposeScreen call TopBufferOf, which locks it again, while they hold it.
struct BufferTable {
    std::recursive_mutex mutex;
    std::map<HWND, TopBuffer> byWindow;
    std::vector<HWND> made;  // the order the buffers were made in
    std::vector<uint32_t> composed;  // the screen as last composed, without what was drawn over it
    bool stale = true;               // something changed since
    RECT overlay{0, 0, 0, 0};        // where the screen differs from the composition
    uint32_t desktop = 0;            // the colour it was composed over
    uint64_t compositions = 0;
    bool screenReached = false;  // a screen DC's pixels were drawn or read since the last composition
};

// The table is allocated once and never destroyed, so it can still be used while other static
// objects are torn down at exit.
BufferTable& Buffers() {
    static auto* t = new BufferTable;
    return *t;
}

// The smallest rectangle around both. An empty one is left out rather than stretched to: {0,0,0,0}
// with {50,50,60,60} gives {50,50,60,60}, not {0,0,60,60}.
RECT Union(const RECT& a, const RECT& b) {
    if (a.left >= a.right || a.top >= a.bottom) return b;
    if (b.left >= b.right || b.top >= b.bottom) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

std::shared_ptr<Surface> EmptySurface() {
    auto s = std::make_shared<Surface>();
    return s;
}

// Frees the buffers of windows that are gone.
void DropDeadBuffers(BufferTable& t) {
    for (auto it = t.byWindow.begin(); it != t.byWindow.end();) {
        // A live window that has become a child loses its buffer too, since children draw into the
        // buffer of their top-level window.
        if (IsWindow(it->first) && !(GetWindowLongA(it->first, GWL_STYLE) & WS_CHILD)) {
            ++it;
            continue;
        }
        t.made.erase(std::remove(t.made.begin(), t.made.end(), it->first), t.made.end());
        it = t.byWindow.erase(it);
        t.stale = true;
    }
}

// Brings the buffers up to date first and the held DCs after, so that RefreshWindowDcs finds a
// resized window's new surface. The table's lock is let go before that call.
void WindowChanged(HWND hwnd) {
    {
        BufferTable& t = Buffers();
        std::lock_guard<std::recursive_mutex> lock(t.mutex);
        t.stale = true;
        DropDeadBuffers(t);
        if (IsWindow(hwnd) && TopLevelOf(hwnd) == hwnd) TopBufferOf(hwnd);
    }
    RefreshWindowDcs();
}

}  // namespace

std::shared_ptr<Surface> ScreenSurface() {
    // Made again when the screen's size changes (a DC still held keeps the old one).
    static std::mutex mutex;
    static std::shared_ptr<Surface> s;
    std::lock_guard<std::mutex> lock(mutex);
    const SIZE size = ScreenSize();
    if (!s || s->width != size.cx || s->height != size.cy) s = MakeSurface(size.cx, size.cy, false);
    return s;
}

// Returns the window's surface at its present size, making or replacing it when the size differs.
// Callers should take it anew for each use, because a surface kept from before a resize is no
// longer the one that is shown.
std::shared_ptr<Surface> TopBufferOf(HWND top) {
    if (!IsWindow(top) || TopLevelOf(top) != top) return nullptr;
    BufferTable& t = Buffers();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    const RECT r = ScreenRectOf(top);
    const int width = std::max<int>(0, r.right - r.left), height = std::max<int>(0, r.bottom - r.top);
    auto it = t.byWindow.find(top);
    if (it != t.byWindow.end() && it->second.surface->width == width && it->second.surface->height == height)
        return it->second.surface;
    std::shared_ptr<Surface> made = MakeSurface(width, height, false);
    // A table entry always holds a surface, so the other functions read its width without a null
    // test. Those that touch pixels test origin instead.
    if (!made) made = EmptySurface();
    if (it == t.byWindow.end()) {
        it = t.byWindow.emplace(top, TopBuffer{}).first;
        t.made.push_back(top);
    } else if (const std::shared_ptr<Surface>& old = it->second.surface; old->origin) {
        // What still fits stays where it was.
        const int w = std::min(old->width, made->width), h = std::min(old->height, made->height);
        for (int y = 0; y < h; ++y) std::memcpy(made->Row(y), old->Row(y), sizeof(uint32_t) * static_cast<size_t>(w));
    }
    it->second.surface = made;
    // After a resize the whole buffer counts as changed, the rows copied over included.
    it->second.changed = RECT{0, 0, width, height};
    t.stale = true;
    return made;
}

void MarkScreenStale() {
    BufferTable& t = Buffers();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    t.stale = true;
}

// Clips r to the buffer before adding it, so changed never reaches outside the pixels. A handle
// without a buffer is ignored.
void NoteChanged(HWND top, const RECT& r) {
    BufferTable& t = Buffers();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    auto it = t.byWindow.find(top);
    if (it == t.byWindow.end()) return;
    const RECT all{0, 0, it->second.surface->width, it->second.surface->height};
    RECT in{std::max(r.left, all.left), std::max(r.top, all.top), std::min(r.right, all.right), std::min(r.bottom, all.bottom)};
    if (in.left < in.right && in.top < in.bottom) it->second.changed = Union(it->second.changed, in);
    t.stale = true;
}

// The pointer handed out is not owned by the caller. The table's reference keeps it valid until
// the buffer is replaced by a resize or dropped with its window.
bool GetWindowPixels(HWND top, WindowPixels* out) {
    std::shared_ptr<Surface> s = TopBufferOf(top);
    if (!s || !out) return false;
    out->pixels = s->origin;
    out->width = s->width;
    out->height = s->height;
    out->stride = static_cast<int>(s->stride);
    return true;
}

RECT TakeChangedRect(HWND top) {
    if (!TopBufferOf(top)) return RECT{0, 0, 0, 0};
    const RECT held = HeldDcBounds(top);
    BufferTable& t = Buffers();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    auto it = t.byWindow.find(top);
    if (it == t.byWindow.end()) return RECT{0, 0, 0, 0};
    // The area that held DCs can draw in is added on every call, noted or not, so the result stays
    // non-empty while that area is.
    RECT r = Union(it->second.changed, held);
    it->second.changed = RECT{0, 0, 0, 0};
    return r;
}

// Rebuilds the screen only when stale is set. The windows are painted into base, then whatever the
// screen surface shows beyond the previous composition is carried over onto base. The screen
// surface thus holds composition and overlay together, while composed holds the composition alone.
bool ComposeScreen(std::vector<uint32_t>* pixels, int* width, int* height) {
    std::shared_ptr<Surface> screen = ScreenSurface();
    if (!screen) return false;
    BufferTable& t = Buffers();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    DropDeadBuffers(t);
    const int w = screen->width, h = screen->height;
    const size_t n = static_cast<size_t>(w) * h;
    // On the first call or after a size change there is no earlier composition to compare with, so
    // a white one is assumed: a screen pixel that is 0xFFFFFF then counts as not drawn on.
    if (t.composed.size() != n) t.composed.assign(n, 0xFFFFFF), t.stale = true;
    const uint32_t desktop = PixelOf(GetSysColor(COLOR_BACKGROUND));
    if (desktop != t.desktop) t.desktop = desktop, t.stale = true;
    if (t.stale) {
        std::vector<uint32_t> base(n, desktop);
        // Going from the bottom up, each window overwrites those beneath it, so no clipping
        // between windows is needed.
        for (HWND top : TopLevelsBottomFirst(t.made)) {
            if (!IsShownWindow(top) || IsIconic(top)) continue;
            std::shared_ptr<Surface> s = TopBufferOf(top);
            if (!s || !s->origin) continue;
            const RECT at = ScreenRectOf(top);
            // Cuts the window to the screen. One 100 wide at left = -20 on a wider screen gives x0
            // = 0 and x1 = 80, and its rows are read from column 20 on.
            const int x0 = std::max<int>(0, at.left), x1 = std::min<int>(w, at.left + s->width);
            const int y0 = std::max<int>(0, at.top), y1 = std::min<int>(h, at.top + s->height);
            if (x0 >= x1) continue;
            for (int y = y0; y < y1; ++y)
                std::memcpy(&base[static_cast<size_t>(y) * w + x0], s->Row(y - at.top) + (x0 - at.left),
                            sizeof(uint32_t) * static_cast<size_t>(x1 - x0));
        }
        t.stale = false;  // taking the buffers above changed nothing to show
        // What was drawn on the screen stays over the new composition as the
        // difference it made, so that an outline inverted twice is gone.
        RECT overlay{0, 0, 0, 0};
        for (int y = 0; y < h; ++y) {
            uint32_t* row = screen->Row(y);
            const uint32_t* was = &t.composed[static_cast<size_t>(y) * w];
            const uint32_t* now = &base[static_cast<size_t>(y) * w];
            for (int x = 0; x < w; ++x) {
                // For example, a pixel composed as 0x0000FF and inverted on the screen to 0xFFFF00
                // gives drawn = 0xFFFFFF. If the window there is now 0x00FF00, the screen gets
                // 0xFF00FF. Inverting once more gives 0x00FF00, which equals the composition, so
                // the next pass finds drawn = 0.
                const uint32_t drawn = row[x] ^ was[x];
                if (drawn) overlay = Union(overlay, RECT{x, y, x + 1, y + 1});
                row[x] = now[x] ^ drawn;
            }
        }
        t.overlay = overlay;
        // The new base becomes what the next pass compares with. It has to be stored together with
        // the rows written above, or the difference would be taken against the wrong picture.
        t.composed = std::move(base);
        ++t.compositions;
        t.screenReached = false;
    }
    // Copied from the screen surface rather than from composed, so the overlay is included, even
    // when nothing was composed in this call.
    if (pixels) {
        pixels->resize(n);
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels->data() + static_cast<size_t>(y) * w, screen->Row(y), sizeof(uint32_t) * static_cast<size_t>(w));
    }
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

uint64_t ScreenCompositions() {
    BufferTable& t = Buffers();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    return t.compositions;
}

// Call before a DC's pixels are drawn or read; a DC that is not the screen's returns at once. The
// flag is set after composing because ComposeScreen clears it whenever it composes.
void ScreenPixelsNeeded(const GdiDc& dc) {
    if (!dc.screen) return;
    ComposeScreen(nullptr, nullptr, nullptr);
    BufferTable& t = Buffers();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    t.screenReached = true;
}

// The early return also needs a composition of the screen's present size, since ScreenOverlay
// indexes composed by the screen's width.
bool ComposeScreenForOverlay() {
    std::shared_ptr<Surface> screen = ScreenSurface();
    if (!screen) return false;
    {
        BufferTable& t = Buffers();
        std::lock_guard<std::recursive_mutex> lock(t.mutex);
        // Composed again, what was drawn over the windows stays as it was:
        // without a drawing since, the overlay is the same.
        if (!t.screenReached && t.composed.size() == static_cast<size_t>(screen->width) * screen->height) return true;
    }
    return ComposeScreen(nullptr, nullptr, nullptr);
}

// When there is no overlay, bounds receives the empty rectangle and xorPixels is left untouched.
// Otherwise xorPixels holds width times height values of bounds: {10,5,14,7} gives 8, and the
// pixel at (11,6) is at index 5.
bool ScreenOverlay(RECT* bounds, std::vector<uint32_t>* xorPixels) {
    std::shared_ptr<Surface> screen = ScreenSurface();
    BufferTable& t = Buffers();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    const RECT o = t.overlay;
    if (bounds) *bounds = o;
    if (o.left >= o.right) return false;
    if (xorPixels) {
        xorPixels->clear();
        const size_t w = static_cast<size_t>(screen->width);
        for (LONG y = o.top; y < o.bottom; ++y)
            for (LONG x = o.left; x < o.right; ++x)
                xorPixels->push_back(screen->Row(y)[x] ^ t.composed[static_cast<size_t>(y) * w + x]);
    }
    return true;
}

// Fills the window manager's table of function pointers, through which it reaches the drawing
// code.
void InstallWindowDrawing() {
    WindowDrawingServices& s = WindowDrawing();
    s.PaintNonClient = &PaintNonClient;
    s.EraseBackground = &EraseWindowBackground;
    s.ScrollPixels = &ScrollWindowPixels;
    s.WindowChanged = &WindowChanged;
    s.PaintPopupMenu = &PaintPopupMenu;
    s.MenuTextWidth = &MenuTextWidth;
    s.CaretChanged = &CaretChanged;
    s.SetCursor = &SetCursor;
    s.SystemCursor = [](UINT id) { return LoadCursorA(0, MAKEINTRESOURCEA(id)); };
    // Begins and ends painting without drawing anything, which is enough to validate the update
    // region so that the window isn't asked to paint it again.
    s.PaintDefault = [](HWND hwnd) {
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
    };
    CaretReader().ReadCaret = &ReadThreadCaret;
}
