// Input as a user gives it to the started program, through the headless
// backend's scripted input: keys (a menu by its mnemonics), typed text,
// clicks at screen points and on a dialog's controls, and the pixels of the
// screen. A menu's loop and a dialog's loop wait for their input, so what
// opens one is given together with what it needs, before the queue is pumped.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/startup/message_loop.h"
#include "app/tests/bar_buttons.h"
#include "app/tests/started_drawing.h"
#include "controlbars/control_bar.h"
#include "dialogs/tests/scripted_owner.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/input/input.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/rectangles.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"

namespace user_input {

// The queue pumped as the program's own loop pumps it, until it would wait:
// each message through the loop's filters (the accelerators among them),
// then the idle work (the bars' refresh among it).
// The quit the loop would have ended with (its exit code), once one came.
inline int& QuitCode() {
    static int code = -1;
    return code;
}
inline void Idle() {
    for (int round = 0; round < 8; ++round) {
        MSG m{};
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                QuitCode() = static_cast<int>(m.wParam);
                continue;
            }
            if (FilterMessage(&m)) continue;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        DWORD count = 0;
        bool more = false;
        for (int i = 0; i < 16 && RunIdleRound(&count); ++i) more = true;
        RunDeferredActions();
        if (!more && !PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE)) break;
    }
}

inline void KeyDown(UINT vk) { InjectKey(vk, 0, true, false, 1); }
inline void KeyUp(UINT vk) { InjectKey(vk, 0, false, false, 1); }
inline void Press(UINT vk) {
    KeyDown(vk);
    KeyUp(vk);
}
// A key with Ctrl held (Ctrl+S and the like).
inline void Ctrl(UINT vk) {
    KeyDown(VK_CONTROL);
    Press(vk);
    KeyUp(VK_CONTROL);
}
// A menu of the bar by its mnemonic, then its item by the item's: Alt+F, U.
inline void Menu(char menu, char item) {
    KeyDown(VK_MENU);
    Press(static_cast<UINT>(menu));
    KeyUp(VK_MENU);
    Press(static_cast<UINT>(item));
}
inline void Type(const char* text) { InjectText(text); }

inline void ClickAt(POINT at, MouseButton button = MouseButton::Left) {
    InjectMouseMove(at.x, at.y);
    InjectMouseButton(button, true, at.x, at.y);
    InjectMouseButton(button, false, at.x, at.y);
}
// The middle of a window's client point on the screen.
inline POINT ScreenOf(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
}
inline POINT Middle(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
inline void ClickControl(HWND dialog, int id) { ClickAt(Middle(GetDlgItem(dialog, id))); }

// The colour at a screen point, from the buffer of the frame.
inline COLORREF ScreenPixel(POINT at) {
    const HWND top = App().frameWindow;
    WindowPixels p{};
    if (!GetWindowPixels(top, &p)) return CLR_INVALID;
    RECT r{};
    GetWindowRect(top, &r);
    const int x = at.x - r.left, y = at.y - r.top;
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return CLR_INVALID;
    const uint32_t v = p.pixels[y * p.stride + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Runs `act` on the window of the title (a dialog, or "#32768" for a menu's
// popup by its class) once it is open: asked again after the input queued
// before it, at most `tries` times; `act` gives the dialog its input.
inline void WhenOpen(HWND script, const std::string& title, std::function<void(HWND)> act, int tries = 400) {
    scripted_owner::QueueScript(script, title.c_str(), [=](HWND found) {
        if (!found && title == "#32768") found = FindWindowA("#32768", nullptr);
        if (found && IsWindowVisible(found)) {
            act(found);
        } else if (tries > 0) {
            WhenOpen(script, title, act, tries - 1);
        } else {
            ADD_FAILURE() << "\"" << title << "\" did not open";
        }
    });
}

// A menu of the bar by its mnemonic, then keys given in it once it shows
// (arrows, Home, End, Enter reach the menu only while it is open); `then`
// queues what waits for the window the item opens (one script at a time).
inline void MenuKeys(HWND script, char menu, std::vector<UINT> keys, std::function<void()> then = {}) {
    WhenOpen(script, "#32768", [keys, then](HWND) {
        for (UINT k : keys) Press(k);
        if (then) then();
    });
    KeyDown(VK_MENU);
    Press(static_cast<UINT>(menu));
    KeyUp(VK_MENU);
}

using bar_buttons::BarButtonPoint;

// A click on the top bar's button that runs the command, once the program
// is idle (the bars show the active window's buttons then); false when no
// button runs it.
inline bool ClickBarButton(WORD command) {
    Idle();
    POINT at{};
    if (!BarButtonPoint(command, &at)) return false;
    InjectMouseMove(at.x, at.y);
    Idle();
    InjectMouseButton(MouseButton::Left, true, at.x, at.y);
    InjectMouseButton(MouseButton::Left, false, at.x, at.y);
    Idle();
    return true;
}

}  // namespace user_input
