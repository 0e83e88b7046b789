/*
 * Keeps the process's one active window and sends the messages that go with a change of it.
 * ActivateWindow stores the new window first, then informs the old window, the threads concerned
 * and the new window, in that order. Windows that leave these messages to
 * DefaultActivationProcessing get their caption state recorded and the focus set there; it also
 * turns presses on the frame into commands. Handlers can re-enter all of this, so ActivateWindow
 * checks g_active again after sending, and g_captionMutex is not held during a send.
 */
#include "platform/user/windows/activation.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/user/windows/capture.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/move_size.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/scrolling/scroll_tracking.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"
#include "platform/user/windows/window_pos.h"
#include "platform/user/windows/window_record.h"

namespace {

// Shared by all threads; GetActiveWindow narrows it to the calling one.
std::atomic<HWND> g_active{0};
std::mutex g_captionMutex;
std::vector<HWND> g_activeCaptions;  // windows whose last WM_NCACTIVATE was TRUE

DWORD ThreadOf(HWND hwnd) { return hwnd ? GetWindowThreadProcessId(hwnd, nullptr) : 0; }

void SendActivateApp(DWORD thread, BOOL active, DWORD otherThread) {
    for (HWND top : ChildrenInZOrder(0))
        if (ThreadOf(top) == thread) SendMessageA(top, WM_ACTIVATEAPP, active, static_cast<LPARAM>(otherThread));
}

// The window to activate when hwnd goes: its owner when that can take it,
// else the first visible, enabled top-level window of the same thread.
HWND NextToActivate(HWND hwnd) {
    WindowRecord* w = WindowTable().Find(hwnd);
    const DWORD thread = ThreadOf(hwnd);
    // The owner comes first so that closing a dialog, for example, leads back to the window it
    // belongs to.
    if (w && w->owner && IsWindowVisible(w->owner) && IsWindowEnabled(w->owner) && !IsIconic(w->owner))
        return w->owner;
    for (HWND top : ChildrenInZOrder(0)) {
        WindowRecord* t = WindowTable().Find(top);
        // A window being destroyed may still be in the table, so it is passed over explicitly.
        if (top == hwnd || !t || t->destroying || ThreadOf(top) != thread) continue;
        if ((t->style & WS_VISIBLE) && !(t->style & (WS_DISABLED | WS_MINIMIZE))) return top;
    }
    return 0;
}

}  // namespace

void ActivateWindow(HWND hwnd, WORD how) {
    // A child stands for its top-level window, which is what gets activated.
    if (hwnd) hwnd = RootOf(hwnd);
    if (hwnd && !LiveWindow(hwnd)) return;
    const HWND old = g_active;
    if (old == hwnd) return;
    const DWORD oldThread = ThreadOf(old), newThread = ThreadOf(hwnd);
    // Stored before a message goes out: a handler that asks sees the new window, and one that
    // activates it again returns at once from the test above.
    g_active = hwnd;
    if (old && IsWindow(old)) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, static_cast<LPARAM>(hwnd));
        // MAKELPARAM only packs two words into wParam here: the state in the low one, the
        // minimised flag in the high one.
        SendMessageA(old, WM_ACTIVATE, MAKELPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), static_cast<LPARAM>(hwnd));
    }
    // A null window counts as thread 0, which gets no WM_ACTIVATEAPP itself but is named as the
    // other thread.
    if (oldThread != newThread) {
        if (oldThread) SendActivateApp(oldThread, FALSE, newThread);
        if (newThread) SendActivateApp(newThread, TRUE, oldThread);
    }
    if (!hwnd) {
        // Out of the process: the focus goes with it.
        if (HWND focus = GetFocus()) SetFocus(0), (void)focus;
        return;
    }
    if (g_active != hwnd || !IsWindow(hwnd)) return;  // activation changed meanwhile
    // SWP_NOACTIVATE keeps the raise from asking for another activation.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageA(hwnd, WM_NCACTIVATE, TRUE, static_cast<LPARAM>(old));
    SendMessageA(hwnd, WM_ACTIVATE, MAKELPARAM(how, IsIconic(hwnd) ? 1 : 0), static_cast<LPARAM>(old));
    // The focus belongs inside the active window.
    const HWND focus = GetFocus();
    // Clears a focus left in some other window, unless a WM_ACTIVATE handler has made another
    // window active by now.
    if (focus && focus != hwnd && !IsChild(hwnd, focus) && g_active == hwnd) SetFocus(0);
}

void ActivationWindowHidden(HWND hwnd) {
    if (g_active != hwnd) return;
    const HWND next = NextToActivate(hwnd);
    if (next) {
        // ActivateWindow sends hwnd its deactivation messages as the old window.
        ActivateWindow(next, WA_ACTIVE);
        return;
    }
    // Nothing else of the thread can take it: the window only stops being active.
    g_active = 0;
    // ActivateWindow is not involved on this path, so the deactivation pair is sent from here,
    // with no other window named in lParam.
    if (IsWindow(hwnd)) {
        SendMessageA(hwnd, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    const HWND focus = GetFocus();
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(0);
}

void ActivationWindowGone(HWND hwnd) {
    if (g_active == hwnd) {
        // g_active is cleared between the choice and the activation, so ActivateWindow finds no
        // old window and sends nothing to the one going away.
        const HWND next = NextToActivate(hwnd);
        g_active = 0;
        if (next) ActivateWindow(next, WA_ACTIVE);
    }
    // Locked only after the activation: the default handling of WM_NCACTIVATE takes the same
    // mutex, which is not recursive, and would deadlock.
    std::lock_guard<std::mutex> lock(g_captionMutex);
    std::erase(g_activeCaptions, hwnd);
}

HWND SetActiveWindow(HWND hwnd) {
    if (hwnd && !LiveWindow(hwnd)) return 0;
    // A window of another thread is refused; null is let through and leaves no window active.
    if (hwnd && !IsWindowOfCurrentThread(hwnd)) return 0;
    const HWND old = GetActiveWindow();
    ActivateWindow(hwnd, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    // Read once, so that the window tested is also the one returned.
    const HWND a = g_active;
    return a && IsWindowOfCurrentThread(a) ? a : 0;
}

BOOL SetForegroundWindow(HWND hwnd) {
    // Takes a window of any thread, unlike SetActiveWindow. TRUE means that hwnd was live, not
    // that it is still active after the handlers have run.
    if (!LiveWindow(hwnd)) return FALSE;
    ActivateWindow(hwnd, WA_ACTIVE);
    return TRUE;
}

HWND GetForegroundWindow() { return g_active; }

// Follows the last WM_NCACTIVATE that reached the default processing, which can differ from
// g_active.
bool IsCaptionActive(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_captionMutex);
    return std::find(g_activeCaptions.begin(), g_activeCaptions.end(), hwnd) != g_activeCaptions.end();
}

// ---------------------------------------------------------------------------
// DefWindowProc's share

namespace {

// The caption button pressed with the left button, released on the same one
// to run its command.
thread_local HWND t_pressedWindow = 0;
// Has a meaning only together with t_pressedWindow, so a release resets just that one.
thread_local LRESULT t_pressedHit = HTNOWHERE;

// 0 stands for a hit that has no command on release.
WPARAM CommandOfButton(HWND hwnd, LRESULT hit) {
    if (hit == HTCLOSE) return SC_CLOSE;
    if (hit == HTMINBUTTON) return SC_MINIMIZE;
    if (hit == HTMAXBUTTON) return IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
    return 0;
}

}  // namespace

LRESULT DefaultActivationProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* w = LiveWindow(hwnd);
    if (!w) return 0;
    const bool child = (w->style & WS_CHILD) && w->parent;
    switch (message) {
    case WM_NCACTIVATE: {
        {
            // The block ends the lock before WM_NCPAINT is sent, as painting the caption may call
            // IsCaptionActive. Erasing first keeps a repeated TRUE from adding a second entry.
            std::lock_guard<std::mutex> lock(g_captionMutex);
            std::erase(g_activeCaptions, hwnd);
            if (wParam) g_activeCaptions.push_back(hwnd);
        }
        if (IsShownOnScreen(hwnd)) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
        return TRUE;
    }
    case WM_ACTIVATE:
        // The low word is the state; a minimised window is activated without getting the focus.
        if ((wParam & 0xFFFF) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
        return 0;
    case WM_MOUSEACTIVATE:
        if (child) {
            // A parent that uses this default asks its own parent first, so the outermost nonzero
            // answer wins.
            const LRESULT r = SendMessageA(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: {
        if (child && SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        // Signed, because HTERROR is negative.
        const SHORT hit = static_cast<SHORT>(lParam & 0xFFFF);
        if (hit == HTCLIENT) {
            const HCURSOR cursor = GetClassLongA(hwnd, GCL_HCURSOR);
            if (cursor && WindowDrawing().SetCursor) {
                WindowDrawing().SetCursor(cursor);
                return TRUE;
            }
        } else if (hit != HTERROR && hit != HTNOWHERE && static_cast<HWND>(wParam) == hwnd) {
            // Over its own frame: the sizing cursors by edge, else the arrow.
            return ShowNonClientCursor(hit) ? TRUE : FALSE;
        }
        return FALSE;
    }
    case WM_CANCELMODE:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits carry detail such as the edge being sized: 0xF002 falls under SC_SIZE,
        // 0xF000. RunMoveSizeLoop gets the whole wParam.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        case SC_MOVE:
        case SC_SIZE:
            // The SHORT casts keep the sign of coordinates left of or above the origin: 0xFFF6 is
            // -10.
            RunMoveSizeLoop(hwnd, wParam, POINT{static_cast<SHORT>(lParam & 0xFFFF), static_cast<SHORT>((lParam >> 16) & 0xFFFF)});
            return 0;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        t_pressedWindow = hwnd;
        t_pressedHit = static_cast<LRESULT>(wParam);
        // The tracking returns when the press is over, and its loop takes the release message
        // itself. Caption buttons do nothing yet; they wait for WM_NCLBUTTONUP.
        if (wParam == static_cast<WPARAM>(HTHSCROLL) || wParam == static_cast<WPARAM>(HTVSCROLL))
            TrackScrollBarByMouse(hwnd, wParam == static_cast<WPARAM>(HTHSCROLL) ? 0 : 1,
                                  POINT{static_cast<SHORT>(lParam & 0xFFFF), static_cast<SHORT>((lParam >> 16) & 0xFFFF)});
        else if (const WPARAM command = MoveSizeCommandOfHit(static_cast<LRESULT>(wParam)))
            SendMessageA(hwnd, WM_SYSCOMMAND, command, lParam);
        return 0;
    case WM_NCLBUTTONUP: {
        const bool same = t_pressedWindow == hwnd && t_pressedHit == static_cast<LRESULT>(wParam);
        // Cleared before the command is sent, and also when the release misses the button, so one
        // press runs at most one command.
        t_pressedWindow = 0;
        if (same)
            if (const WPARAM command = CommandOfButton(hwnd, static_cast<LRESULT>(wParam)))
                SendMessageA(hwnd, WM_SYSCOMMAND, command, lParam);
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        // Without WS_MAXIMIZEBOX a double click on the caption does nothing; a minimised window is
        // restored, not maximised.
        if (wParam == static_cast<WPARAM>(HTCAPTION) && (w->style & WS_MAXIMIZEBOX))
            SendMessageA(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) || IsIconic(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        else if (wParam == static_cast<WPARAM>(HTSYSMENU) && (w->style & WS_SYSMENU))
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
    }
    return 0;
}
