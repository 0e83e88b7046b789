#include "platform/sdl/sdl_backend.h"

#include "platform/kernel/sdl_library.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/kernel/codepage.h"
#include "platform/sdl/desktop_windows.h"
#include "platform/sdl/x_errors.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"

namespace {

struct SdlDesktop {
    bool running = false;
    std::thread::id thread;  // the desktop's thread
    Uint32 wakeEvent = 0;
    SIZE screen{0, 0};
    void (*previousWindowChanged)(HWND) = nullptr;
    SdlInputState input;
    // Wake: a count that waiters on other threads than the desktop's watch.
    std::mutex wakeMutex;
    std::condition_variable woken;
    unsigned wakes = 0;
};

SdlDesktop& Sdl() {
    static SdlDesktop* d = new SdlDesktop;
    return *d;
}

POINT PointerOnScreen() {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return POINT{x, y};
}

HWND KeyboardTop() {
    SDL_Window* w = SDL_GetKeyboardFocus();
    HWND top = 0;
    POINT origin{0, 0};
    return w && TopOfSdlWindow(SDL_GetWindowID(w), &top, &origin) ? top : 0;
}

const SdlWindowLookup kLookup = {&TopOfSdlWindow, &PointerOnScreen, &KeyboardTop};

void OnWindowChanged(HWND hwnd) {
    NoteWindowChanged(hwnd);
    if (Sdl().previousWindowChanged) Sdl().previousWindowChanged(hwnd);
}

void Handle(const SDL_Event& e, std::vector<DesktopInput>* out) {
    if (e.type == Sdl().wakeEvent) return;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) ShowWholeDesktopWindow(e.window.windowID);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) DesktopWindowResized(e.window.windowID);
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_RESIZED))
        KeepDesktopWindowInPlace(e.window.windowID);
    TranslateSdlEvent(e, kLookup, Sdl().input, out);
    if (e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) SDL_free(e.drop.file);
}

void Present() {
    if (std::this_thread::get_id() != Sdl().thread) return;
    // Drawing services installed after the backend started took the slot:
    // the backend takes it again, calling theirs.
    WindowDrawingServices& drawing = WindowDrawing();
    if (drawing.WindowChanged != &OnWindowChanged) {
        Sdl().previousWindowChanged = drawing.WindowChanged;
        drawing.WindowChanged = &OnWindowChanged;
        // What changed meanwhile was told to them only: every top-level
        // window is looked at again.
        for (HWND top = GetTopWindow(0); top; top = GetWindow(top, GW_HWNDNEXT)) NoteWindowChanged(top);
    }
    PresentDesktopWindows();
}

void WaitForInput(int timeoutMs) {
    SdlDesktop& d = Sdl();
    if (std::this_thread::get_id() == d.thread) {
        // What was painted shows before the thread waits (it paints all it
        // has to paint before it waits).
        Present();
        for (const DesktopInput& in : TakeDesktopInput(timeoutMs)) DeliverDesktopInput(in);
        return;
    }
    // Another thread has no desktop events of its own: it waits for a Wake.
    std::unique_lock<std::mutex> lock(d.wakeMutex);
    const unsigned seen = d.wakes;
    auto woken = [&] { return d.wakes != seen; };
    if (timeoutMs < 0) d.woken.wait(lock, woken);
    else d.woken.wait_for(lock, std::chrono::milliseconds(timeoutMs), woken);
}

void Wake() {
    SdlDesktop& d = Sdl();
    std::lock_guard<std::mutex> lock(d.wakeMutex);
    ++d.wakes;
    d.woken.notify_all();
    if (!d.running) return;
    SDL_Event e{};
    e.type = d.wakeEvent;
    SDL_PushEvent(&e);
}

bool GetClipboardText(std::string* text) {
    if (!SDL_HasClipboardText()) return false;
    char* utf8 = SDL_GetClipboardText();
    if (!utf8) return false;
    Utf8ToAnsi(std::string_view(utf8, std::strlen(utf8)), text);
    SDL_free(utf8);
    return true;
}

void SetClipboardText(const std::string& text) {
    std::string utf8;
    AnsiToUtf8(text, &utf8);
    SDL_SetClipboardText(utf8.c_str());
}

// SDL has no bell: the window with the keyboard asks for attention briefly.
void Beep(UINT) {
    if (SDL_Window* w = SDL_GetKeyboardFocus()) SDL_FlashWindow(w, SDL_FLASH_BRIEFLY);
}

void MoveCursor(int x, int y) { SDL_WarpMouseGlobal(x, y); }

// Under capture the pointer's events keep coming when it leaves the window.
void CaptureChanged(HWND capture) { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

}  // namespace

bool StartSdlBackend() {
    SdlDesktop& d = Sdl();
    if (d.running) return true;
    if (!LoadSdlLibrary()) return false;
    // The program handles its own signals; a click on an inactive window is
    // the window manager's to answer (WM_MOUSEACTIVATE).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The pixels go to the display as they are (shared memory on X11),
    // not through a texture of a 3-D renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The window manager places its windows itself, which X11 lets a
    // program do (SDL_VIDEODRIVER still chooses another).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Without a display SDL settles for windows that nobody sees.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool shows = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    if (driver && std::strcmp(driver, "x11") == 0) InstallXErrorHandler();
    const Uint32 wake = shows ? SDL_RegisterEvents(1) : static_cast<Uint32>(-1);
    if (wake == static_cast<Uint32>(-1)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        d.screen = SIZE{mode.w, mode.h};
        SetScreenSize(mode.w, mode.h);  // the metrics are the desktop's
    }
    SDL_StartTextInput();
    {
        std::lock_guard<std::mutex> lock(d.wakeMutex);
        d.wakeEvent = wake;
        d.thread = std::this_thread::get_id();
        d.input = SdlInputState{};
        d.running = true;
    }
    WindowDrawingServices& drawing = WindowDrawing();
    d.previousWindowChanged = drawing.WindowChanged;
    drawing.WindowChanged = &OnWindowChanged;
    DesktopServices& desktop = Desktop();
    desktop.WaitForInput = &WaitForInput;
    desktop.Wake = &Wake;
    desktop.Present = &Present;
    desktop.GetClipboardText = &GetClipboardText;
    desktop.SetClipboardText = &SetClipboardText;
    desktop.Beep = &Beep;
    desktop.MoveCursor = &MoveCursor;
    desktop.CaptureChanged = &CaptureChanged;
    return true;
}

void StopSdlBackend() {
    SdlDesktop& d = Sdl();
    if (!d.running) return;
    Desktop() = DesktopServices{};
    WindowDrawingServices& drawing = WindowDrawing();
    if (drawing.WindowChanged == &OnWindowChanged) drawing.WindowChanged = d.previousWindowChanged;
    d.previousWindowChanged = nullptr;
    CloseDesktopWindows();
    {
        std::lock_guard<std::mutex> lock(d.wakeMutex);
        d.running = false;
    }
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    d.screen = SIZE{0, 0};
}

std::vector<DesktopInput> TakeDesktopInput(int timeoutMs) {
    std::vector<DesktopInput> out;
    if (!Sdl().running) return out;
    SDL_Event e;
    int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
    while (got) {
        Handle(e, &out);
        got = SDL_PollEvent(&e);
    }
    // A window that lost the keyboard to no window of ours may have lost it
    // to one of ours whose gain the desktop tells a moment later (a dropped
    // list or a menu being mapped): the loss is looked at again after it.
    auto lostToNone = [&] {
        for (const DesktopInput& in : out)
            if (in.kind == DesktopInput::Activate && !in.down && !in.to) return true;
        return false;
    };
    if (lostToNone()) {
        constexpr int kFocusSettles = 60;  // ms
        for (got = SDL_WaitEventTimeout(&e, kFocusSettles); got; got = SDL_PollEvent(&e)) Handle(e, &out);
        // With one of ours (the same one back again, too) the loss is none.
        for (DesktopInput& in : out)
            if (in.kind == DesktopInput::Activate && !in.down && !in.to) in.to = KeyboardTop();
    }
    return out;
}

SIZE SdlScreenSize() { return Sdl().screen; }
