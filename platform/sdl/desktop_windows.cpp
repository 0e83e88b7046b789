#include "platform/sdl/desktop_windows.h"

#include "platform/kernel/sdl_library.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/window_surfaces.h"
#include "platform/kernel/codepage.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/window.h"

namespace {

constexpr DWORD kTopmost = 0x00000008;  // WS_EX_TOPMOST

struct DesktopWindow {
    SDL_Window* sdl = nullptr;
    Uint32 id = 0;
    RECT place{0, 0, 0, 0};  // where the desktop window is, on the screen
    std::string title;       // as the window has it (code page 1252)
    bool shown = false;
    bool whole = true;  // the whole picture is to be shown, not only the changed part
    bool topmost = false;
    RECT overlaid{0, 0, 0, 0};  // where the overlay was shown over it
};

// The top-level windows noted (any thread may note one) and their desktop
// windows (the desktop's thread only).
std::mutex g_notedMutex;
std::set<HWND> g_noted;
std::map<HWND, DesktopWindow> g_windows;
std::vector<HWND> g_stacked;  // the shown desktop windows as last stacked, the bottom first

std::string TitleOf(HWND top) {
    char title[256];
    const int n = GetWindowTextA(top, title, sizeof title);
    return std::string(title, n > 0 ? static_cast<size_t>(n) : 0);
}

void Close(DesktopWindow& w) {
    if (w.sdl) SDL_DestroyWindow(w.sdl);
    w = DesktopWindow{};
}

// Popups without a caption (menus, tips, the splash) stand above the
// others, left alone by the desktop's window manager; every window is
// borderless, its frame drawn by our own window manager.
Uint32 FlagsFor(HWND top) {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(top, GWL_STYLE));
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION)
        flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
    return flags;
}

// What is drawn on the screen's DC over the windows (drag outlines): the
// pixels of the windows are XORed with it where it shows.
struct Overlay {
    RECT bounds{0, 0, 0, 0};  // on the screen
    std::vector<uint32_t> xorPixels;
};

RECT Intersect(const RECT& a, const RECT& b) {
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return r.left < r.right && r.top < r.bottom ? r : RECT{0, 0, 0, 0};
}
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Copies the part r (window coordinates) of the window's pixels into the
// desktop window, with the overlay over them, and shows it.
void CopyPixels(DesktopWindow& w, SDL_Surface* s, const WindowPixels& px, RECT r, const Overlay& overlay) {
    r = Intersect(r, RECT{0, 0, std::min(px.width, s->w), std::min(px.height, s->h)});
    if (Empty(r)) return;
    const int width = r.right - r.left, height = r.bottom - r.top;
    const uint32_t* from = px.pixels + static_cast<size_t>(r.top) * px.stride + r.left;
    int fromPitch = px.stride * 4;
    // The overlay's part here, in window coordinates.
    const RECT over = Intersect(r, RECT{overlay.bounds.left - w.place.left, overlay.bounds.top - w.place.top,
                                        overlay.bounds.right - w.place.left, overlay.bounds.bottom - w.place.top});
    std::vector<uint32_t> mixed;
    if (!Empty(over)) {
        mixed.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            std::copy(from + static_cast<size_t>(y) * px.stride, from + static_cast<size_t>(y) * px.stride + width,
                      mixed.begin() + static_cast<ptrdiff_t>(y) * width);
        const LONG overWidth = overlay.bounds.right - overlay.bounds.left;
        for (LONG y = over.top; y < over.bottom; ++y)
            for (LONG x = over.left; x < over.right; ++x)
                mixed[static_cast<size_t>(y - r.top) * width + (x - r.left)] ^=
                    overlay.xorPixels[static_cast<size_t>(y + w.place.top - overlay.bounds.top) * overWidth +
                                      (x + w.place.left - overlay.bounds.left)];
        from = mixed.data();
        fromPitch = width * 4;
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    Uint8* to = static_cast<Uint8*>(s->pixels) + static_cast<size_t>(r.top) * s->pitch +
                static_cast<size_t>(r.left) * s->format->BytesPerPixel;
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, from, fromPitch, s->format->format, to, s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    const SDL_Rect part{r.left, r.top, width, height};
    SDL_UpdateWindowSurfaceRects(w.sdl, &part, 1);
}

void ShowPixels(HWND top, DesktopWindow& w, const Overlay& overlay) {
    const RECT changed = TakeChangedRect(top);
    SDL_Surface* s = SDL_GetWindowSurface(w.sdl);
    if (!s) return;
    WindowPixels px;
    if (!GetWindowPixels(top, &px) || !px.pixels) {
        if (w.whole) SDL_UpdateWindowSurface(w.sdl);  // maps it, blank
        w.whole = false;
        return;
    }
    // The overlay's part of this window now and as last shown: where it
    // was is shown again without it.
    const RECT overHere = Intersect(overlay.bounds, w.place);
    const RECT over = Empty(overHere) ? RECT{0, 0, 0, 0}
                                      : RECT{overHere.left - w.place.left, overHere.top - w.place.top,
                                             overHere.right - w.place.left, overHere.bottom - w.place.top};
    const RECT r = Union(Union(w.whole ? RECT{0, 0, px.width, px.height} : changed, over), w.overlaid);
    // A surface still of the size before a resize (the desktop has not
    // told of the new size yet) takes the whole picture again once it has.
    w.whole = s->w < px.width || s->h < px.height;
    w.overlaid = over;
    CopyPixels(w, s, px, r, overlay);
}

// A desktop window with the keyboard was hidden: the keyboard goes to its
// owner's, else to another shown window that takes it.
void GiveKeyboardToAnother(HWND hidden) {
    SDL_Window* to = nullptr;
    for (auto& [top, w] : g_windows) {
        if (top == hidden || !w.sdl || !w.shown || (SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_POPUP_MENU)) continue;
        if (!to || top == GetWindow(hidden, GW_OWNER)) to = w.sdl;
    }
    if (to) SDL_SetWindowInputFocus(to);
}

void Sync(HWND top, DesktopWindow& w, const Overlay& overlay) {
    if (!IsWindowVisible(top) || IsIconic(top)) {
        if (w.shown) {
            const bool hadKeyboard = SDL_GetKeyboardFocus() == w.sdl;
            SDL_HideWindow(w.sdl);
            if (hadKeyboard) GiveKeyboardToAnother(top);
        }
        w.shown = false;
        return;
    }
    RECT r;
    GetWindowRect(top, &r);
    const int width = std::max<LONG>(r.right - r.left, 1), height = std::max<LONG>(r.bottom - r.top, 1);
    const std::string title = TitleOf(top);
    if (!w.sdl) {
        std::string utf8;
        AnsiToUtf8(title, &utf8);
        w.sdl = SDL_CreateWindow(utf8.c_str(), r.left, r.top, width, height, FlagsFor(top));
        if (!w.sdl) return;
        w.id = SDL_GetWindowID(w.sdl);
        w.place = RECT{r.left, r.top, r.left + width, r.top + height};
        w.title = title;
        w.whole = true;
    }
    if (r.left != w.place.left || r.top != w.place.top) SDL_SetWindowPosition(w.sdl, r.left, r.top);
    if (width != w.place.right - w.place.left || height != w.place.bottom - w.place.top) {
        SDL_SetWindowSize(w.sdl, width, height);
        w.whole = true;
    }
    w.place = RECT{r.left, r.top, r.left + width, r.top + height};
    if (title != w.title) {
        std::string utf8;
        AnsiToUtf8(title, &utf8);
        SDL_SetWindowTitle(w.sdl, utf8.c_str());
        w.title = title;
    }
    const bool topmost = (GetWindowLongA(top, GWL_EXSTYLE) & kTopmost) != 0;
    if (topmost != w.topmost) SDL_SetWindowAlwaysOnTop(w.sdl, topmost ? SDL_TRUE : SDL_FALSE);
    w.topmost = topmost;
    if (!w.shown) {
        SDL_Window* keyboard = SDL_GetKeyboardFocus();
        SDL_ShowWindow(w.sdl);
        // A window shown is the active one, as the window manager makes it:
        // the desktop gives it the keyboard too. Menus and tips take none
        // (SDL gives a window shown the keyboard where the desktop has no
        // window manager of its own): it stays where it was.
        if (!(SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_POPUP_MENU)) {
            SDL_RaiseWindow(w.sdl);
            SDL_SetWindowInputFocus(w.sdl);
        } else if (keyboard && keyboard != w.sdl) {
            SDL_SetWindowInputFocus(keyboard);
        }
        w.shown = true;
        w.whole = true;
    }
    ShowPixels(top, w, overlay);
}

// The desktop stacks the shown windows as the window manager does: when
// its order changed (a window brought to the top, activated, put behind),
// each window from the first out of place up is raised in turn. Raising
// moves the keyboard on the desktop: it goes back to the active window's.
void Restack() {
    std::vector<HWND> order;
    for (HWND t = GetTopWindow(0); t && order.size() < g_windows.size(); t = GetWindow(t, GW_HWNDNEXT)) {
        auto it = g_windows.find(t);
        if (it != g_windows.end() && it->second.sdl && it->second.shown) order.push_back(t);
    }
    std::reverse(order.begin(), order.end());
    if (order == g_stacked) return;
    size_t same = 0;
    while (same < order.size() && same < g_stacked.size() && order[same] == g_stacked[same]) ++same;
    SDL_Window* keyboard = SDL_GetKeyboardFocus();
    for (size_t i = same; i < order.size(); ++i) SDL_RaiseWindow(g_windows[order[i]].sdl);
    g_stacked = order;
    auto active = g_windows.find(GetForegroundWindow());
    if (active != g_windows.end() && active->second.sdl && active->second.shown &&
        !(SDL_GetWindowFlags(active->second.sdl) & SDL_WINDOW_POPUP_MENU))
        keyboard = active->second.sdl;
    if (keyboard && SDL_GetKeyboardFocus() != keyboard) SDL_SetWindowInputFocus(keyboard);
}

}  // namespace

void NoteWindowChanged(HWND hwnd) {
    HWND top = hwnd;
    while (IsWindow(top) && (static_cast<DWORD>(GetWindowLongA(top, GWL_STYLE)) & WS_CHILD)) {
        const HWND parent = GetParent(top);
        if (!parent) break;
        top = parent;
    }
    std::lock_guard<std::mutex> lock(g_notedMutex);
    g_noted.insert(top);
}

void PresentDesktopWindows() {
    std::set<HWND> noted;
    {
        std::lock_guard<std::mutex> lock(g_notedMutex);
        noted = g_noted;
    }
    Overlay overlay;
    if (!ComposeScreenForOverlay() || !ScreenOverlay(&overlay.bounds, &overlay.xorPixels)) overlay.bounds = RECT{0, 0, 0, 0};
    for (HWND top : noted) {
        if (IsWindow(top)) {
            Sync(top, g_windows[top], overlay);
            continue;
        }
        auto it = g_windows.find(top);
        if (it != g_windows.end()) {
            Close(it->second);
            g_windows.erase(it);
        }
        std::lock_guard<std::mutex> lock(g_notedMutex);
        g_noted.erase(top);
    }
    Restack();
}

void DesktopWindowResized(Uint32 sdlWindowId) {
    for (auto& [top, w] : g_windows)
        if (w.sdl && w.id == sdlWindowId && w.whole) NoteWindowChanged(top);
}

void ShowWholeDesktopWindow(Uint32 sdlWindowId) {
    // The desktop window's surface still holds the picture last shown.
    for (auto& [top, w] : g_windows)
        if (w.sdl && w.shown && w.id == sdlWindowId) SDL_UpdateWindowSurface(w.sdl);
}

void KeepDesktopWindowInPlace(Uint32 sdlWindowId) {
    for (auto& [top, w] : g_windows) {
        if (!w.sdl || w.id != sdlWindowId) continue;
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(w.sdl, &x, &y);
        SDL_GetWindowSize(w.sdl, &width, &height);
        if (x != w.place.left || y != w.place.top) SDL_SetWindowPosition(w.sdl, w.place.left, w.place.top);
        if (width != w.place.right - w.place.left || height != w.place.bottom - w.place.top) {
            SDL_SetWindowSize(w.sdl, w.place.right - w.place.left, w.place.bottom - w.place.top);
            w.whole = true;
        }
    }
}

bool TopOfSdlWindow(Uint32 sdlWindowId, HWND* top, POINT* origin) {
    for (auto& [hwnd, w] : g_windows)
        if (w.sdl && w.id == sdlWindowId) {
            *top = hwnd;
            *origin = POINT{w.place.left, w.place.top};
            return true;
        }
    return false;
}

SDL_Window* SdlWindowOf(HWND top) {
    auto it = g_windows.find(top);
    return it == g_windows.end() ? nullptr : it->second.sdl;
}

void CloseDesktopWindows() {
    for (auto& [top, w] : g_windows) Close(w);
    g_windows.clear();
    g_stacked.clear();
    std::lock_guard<std::mutex> lock(g_notedMutex);
    g_noted.clear();
}
