/*
 * Keeps one capture window for each thread, and beside them the one set last, to which input goes.
 * One mutex guards both. The functions change this state under the lock but send WM_CAPTURECHANGED
 * and call the desktop only after letting it go, since a window procedure may call back in here
 * and the mutex is not recursive.
 */
#include "platform/user/windows/capture.h"

#include <map>
#include <mutex>

#include "platform/kernel/system.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_record.h"

namespace {

struct Captures {
    std::mutex mutex;
    std::map<DWORD, HWND> byThread;
    HWND forInput = 0;  // the capture set last
};
Captures& State() {
    // Never deleted, so a call made while the process is exiting still finds it.
    static auto* c = new Captures;
    return *c;
}

void TellDesktop(HWND hwnd) {
    if (auto changed = Desktop().CaptureChanged) changed(hwnd);
}

}  // namespace

HWND SetCapture(HWND hwnd) {
    if (!LiveWindow(hwnd) || !IsWindowOfCurrentThread(hwnd)) return 0;
    HWND previous;
    {
        Captures& c = State();
        std::lock_guard<std::mutex> lock(c.mutex);
        // A thread without an entry gets one holding 0 here, so its previous capture reads as 0.
        HWND& mine = c.byThread[GetCurrentThreadId()];
        previous = mine;
        mine = hwnd;
        c.forInput = hwnd;
    }
    // Setting the same window again sends no message and leaves the desktop alone.
    if (previous && previous != hwnd) SendMessageA(previous, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd));
    if (previous != hwnd) TellDesktop(hwnd);
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous = 0;
    {
        Captures& c = State();
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.byThread.find(GetCurrentThreadId());
        if (it != c.byThread.end()) {
            previous = it->second;
            c.byThread.erase(it);
        }
        // Another thread may have set its capture later: if one thread took window 5 and a second
        // then took 9, the first one's release leaves 9 here.
        if (previous && c.forInput == previous) c.forInput = 0;
    }
    if (previous) {
        SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
        TellDesktop(0);
    }
    return TRUE;
}

HWND GetCapture() {
    Captures& c = State();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.byThread.find(GetCurrentThreadId());
    return it == c.byThread.end() ? 0 : it->second;
}

HWND CaptureForInput() {
    Captures& c = State();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.forInput;
}

// Drops the window from the entries of whichever threads hold it, without sending it a message.
void CaptureWindowGone(HWND hwnd) {
    bool held = false;
    {
        Captures& c = State();
        std::lock_guard<std::mutex> lock(c.mutex);
        for (auto it = c.byThread.begin(); it != c.byThread.end();)
            if (it->second == hwnd) {
                it = c.byThread.erase(it);
                held = true;
            } else {
                ++it;
            }
        if (c.forInput == hwnd) c.forInput = 0;
    }
    if (held) TellDesktop(0);
}

bool TrackedMousePoint(const MSG& m, POINT* screen) {
    const bool client = m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST;
    const bool nonClient = m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK;
    if (!client && !nonClient) return false;
    // Where the pointer was when the message was made: the client point it
    // carries was taken against where its window was then, which a move or
    // size under way has changed since.
    *screen = m.pt;
    return true;
}
