#include "platform/user/input/input.h"

#include <cstdlib>
#include <mutex>

#include "platform/kernel/system.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/input/beep.h"
#include "platform/user/input/cursor_position.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_record.h"

namespace {

// The last button press, for double clicks.
struct LastClick {
    HWND hwnd = 0;
    UINT message = 0;  // the button-down message it gave (client or non-client)
    DWORD time = 0;
    POINT pt{0, 0};
};

std::mutex g_mutex;
LastClick g_lastClick;

LPARAM Pack(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// The mouse keys and Shift and Control as the desktop has them now.
WPARAM MouseKeyFlags() {
    WPARAM f = 0;
    if (GetAsyncKeyState(VK_LBUTTON) < 0) f |= MK_LBUTTON;
    if (GetAsyncKeyState(VK_RBUTTON) < 0) f |= MK_RBUTTON;
    if (GetAsyncKeyState(VK_MBUTTON) < 0) f |= MK_MBUTTON;
    if (GetAsyncKeyState(static_cast<int>(VK_SHIFT)) < 0) f |= MK_SHIFT;
    if (GetAsyncKeyState(static_cast<int>(VK_CONTROL)) < 0) f |= MK_CONTROL;
    return f;
}

// The window the mouse input at a screen point goes to and its hit code:
// the capture's client area, else the window under the point.
HWND MouseTarget(POINT pt, LRESULT* hit) {
    if (HWND capture = CaptureForInput()) {
        *hit = HTCLIENT;
        return capture;
    }
    HWND target = WindowFromPoint(pt);
    *hit = target ? SendMessageA(target, WM_NCHITTEST, 0, Pack(pt.x, pt.y)) : HTNOWHERE;
    return IsWindow(target) ? target : 0;
}

// Posts a mouse message: the client form in client coordinates with the key
// flags, or the non-client form with the hit code in screen coordinates.
void PostMouse(HWND target, LRESULT hit, UINT clientMessage, POINT pt) {
    if (hit == HTCLIENT) {
        POINT c = pt;
        ScreenToClient(target, &c);
        PostInputMessage(target, clientMessage, MouseKeyFlags(), Pack(c.x, c.y), pt);
    } else {
        PostInputMessage(target, clientMessage - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
                         Pack(pt.x, pt.y), pt);
    }
}

UINT DownMessage(MouseButton b) {
    return b == MouseButton::Left ? WM_LBUTTONDOWN : b == MouseButton::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
}

int ButtonKey(MouseButton b) { return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON; }

// A press that follows the last one of the same button on the same window
// within the double-click time and rectangle (and has not made a double
// click already) is a double click.
bool IsDoubleClick(HWND target, UINT down, POINT pt, DWORD now) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const LastClick last = g_lastClick;
    const bool dbl = last.hwnd == target && last.message == down && now - last.time <= GetDoubleClickTime() &&
                     std::abs(pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                     std::abs(pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    g_lastClick = dbl ? LastClick{} : LastClick{target, down, now, pt};
    return dbl;
}

// The shown, enabled top-level window that the window owns, the front one.
HWND EnabledOwnedWindow(HWND owner) {
    for (HWND h = GetTopWindow(0); h; h = GetWindow(h, GW_HWNDNEXT))
        if (h != owner && GetWindow(h, GW_OWNER) == owner && IsWindowVisible(h) && IsWindowEnabled(h)) return h;
    return 0;
}

HWND KeyTarget() {
    if (HWND focus = GetFocus()) return focus;
    return GetForegroundWindow();
}

}  // namespace

void InjectMouseMove(int x, int y) {
    const POINT pt{x, y};
    NoteCursorPosition(pt);
    LRESULT hit;
    HWND target = MouseTarget(pt, &hit);
    if (!target) return;
    if (!CaptureForInput()) SendMessageA(target, WM_SETCURSOR, target, MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
    if (IsWindow(target)) PostMouse(target, hit, WM_MOUSEMOVE, pt);
}

void InjectMouseButton(MouseButton button, bool down, int x, int y) {
    const POINT pt{x, y};
    NoteCursorPosition(pt);
    NoteDesktopKey(static_cast<UINT>(ButtonKey(button)), down);
    LRESULT hit;
    HWND target = MouseTarget(pt, &hit);
    if (!target) return;
    const UINT downMessage = DownMessage(button);
    // A disabled window (the owner of a modal box) takes no clicks: a press
    // on it activates the box it waits on instead.
    if (!CaptureForInput() && !IsWindowEnabled(target)) {
        if (down) {
            if (const HWND box = EnabledOwnedWindow(RootOf(target))) ActivateWindow(box, WA_CLICKACTIVE);
            MessageBeep(0);
        }
        return;
    }
    if (down && !CaptureForInput()) {
        const HWND top = RootOf(target);
        bool eat = false;
        if (target != GetForegroundWindow()) {
            const LRESULT answer =
                SendMessageA(target, WM_MOUSEACTIVATE, top, MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(downMessage)));
            if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT || answer == 0) && top != GetForegroundWindow())
                ActivateWindow(top, WA_CLICKACTIVE);
            eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
        }
        if (!IsWindow(target)) return;
        SendMessageA(target, WM_SETCURSOR, target, MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(downMessage)));
        if (eat || !IsWindow(target)) return;
    }
    UINT message = down ? downMessage : downMessage + 1;
    if (down) {
        // Non-client double clicks come for every window, client ones for
        // classes that ask for them.
        const bool wants = hit != HTCLIENT || (GetClassLongA(target, GCL_STYLE) & CS_DBLCLKS);
        const UINT kind = hit == HTCLIENT ? downMessage : downMessage - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        if (IsDoubleClick(target, kind, pt, GetTickCount()) && wants) message = downMessage + 2;
    }
    PostMouse(target, hit, message, pt);
}

void InjectMouseWheel(int delta, int x, int y) {
    const POINT pt{x, y};
    NoteCursorPosition(pt);
    HWND target = KeyTarget();
    if (!target) return;
    const WPARAM wParam = (MouseKeyFlags() & 0xFFFF) | (static_cast<WPARAM>(static_cast<WORD>(delta)) << 16);
    PostInputMessage(target, WM_MOUSEWHEEL, wParam, Pack(x, y), pt);
}

void InjectKey(UINT virtualKey, UINT scanCode, bool down, bool extended, int repeat) {
    virtualKey &= 0xFF;
    const bool wasDown = GetAsyncKeyState(static_cast<int>(virtualKey)) < 0;
    NoteDesktopKey(virtualKey, down);
    HWND target = KeyTarget();
    if (!target) return;
    const bool alt = GetAsyncKeyState(VK_MENU) < 0;
    const bool control = GetAsyncKeyState(static_cast<int>(VK_CONTROL)) < 0;
    // Alt (without Control) or F10 make system keys; so does every key while
    // no window has the focus.
    const bool system = (alt && !control) || virtualKey == VK_F10 || virtualKey == static_cast<UINT>(VK_MENU) || !GetFocus();
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    DWORD bits = static_cast<DWORD>(repeat < 1 ? 1 : (repeat > 0xFFFF ? 0xFFFF : repeat));
    bits |= (scanCode & 0xFF) << 16;
    if (extended) bits |= 1u << 24;
    if (alt) bits |= 1u << 29;
    if (!down || wasDown) bits |= 1u << 30;
    if (!down) bits |= 1u << 31;
    POINT pt;
    GetCursorPos(&pt);
    PostKeyMessage(target, message, virtualKey, static_cast<LPARAM>(static_cast<LONG>(bits)), pt);
}

void InjectText(const char* text) {
    if (!text) return;
    HWND target = KeyTarget();
    if (!target) return;
    POINT pt;
    GetCursorPos(&pt);
    for (const char* p = text; *p; ++p)
        PostKeyMessage(target, WM_CHAR, static_cast<unsigned char>(*p), 1, pt);
}

namespace {

bool TakesNoActivation(HWND top) {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(top, GWL_STYLE));
    return (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION && GetWindow(top, GW_OWNER);
}

}  // namespace

void InjectActivate(HWND top, bool active, HWND to) {
    if (!IsWindow(top)) return;
    if (active) {
        if (!TakesNoActivation(top)) ActivateWindow(top, WA_ACTIVE);
    } else if (GetForegroundWindow() == RootOf(top) && !(to && IsWindow(to))) {
        ActivateWindow(0, WA_INACTIVE);
    }
}

void InjectClose(HWND top) {
    if (IsWindow(top)) PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
}
