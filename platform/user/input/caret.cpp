/*
 * Keeps a table of carets keyed by thread id, behind one mutex, and reports changes to the drawing
 * library. Create and destroy edit the calling thread's entry directly; show, hide and move go
 * through WithCaret, which finds the entry and checks the window. Notices go out after the lock is
 * released, and the drawing side can then read the caret with GetCaretState. The blink time is a
 * separate value shared by all threads.
 */
#include "platform/user/input/caret.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/kernel/last_error.h"
#include "platform/kernel/system.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"
#include "platform/user/windows/window_record.h"

namespace {

struct Caret {
    HWND hwnd = 0;
    HBITMAP bitmap = 0;
    int width = 0;
    int height = 0;
    POINT position{0, 0};
    int hideCount = 1;
};

// Each thread's caret; kept in one table so that a window going on any
// thread takes its caret with it.
struct Carets {
    std::mutex mutex;
    std::map<DWORD, Caret> byThread;
};
Carets& State() {
    // Never freed, so the table outlives static destruction and late callers still find it.
    static auto* c = new Carets;
    return *c;
}
std::atomic<UINT> g_blink{530};

void Changed(HWND hwnd) {
    if (auto changed = WindowDrawing().CaretChanged) changed(hwnd);
}

// Runs fn on the calling thread's caret when it has one (and, with hwnd not
// 0, when it is that window's); then tells the drawing library.
template <typename Fn>
BOOL WithCaret(HWND hwnd, Fn fn) {
    HWND owner;
    {
        Carets& c = State();
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.byThread.find(GetCurrentThreadId());
        if (it == c.byThread.end() || (hwnd && it->second.hwnd != hwnd)) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
        if (!fn(it->second)) return FALSE;
        owner = it->second.hwnd;
    }
    // Called with the lock released: the mutex is not recursive, so a hook calling GetCaretState
    // under it would deadlock.
    Changed(owner);
    return TRUE;
}

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
    if (!LiveWindow(hwnd)) return FALSE;
    if (!IsWindowOfCurrentThread(hwnd)) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
    HWND old = 0;
    {
        Carets& c = State();
        std::lock_guard<std::mutex> lock(c.mutex);
        Caret& k = c.byThread[GetCurrentThreadId()];
        old = k.hwnd;
        // A full reset: the new caret is hidden again and at 0, 0, whatever the old one's state.
        k = Caret{};
        k.hwnd = hwnd;
        k.bitmap = bitmap;
        k.width = width ? width : GetSystemMetrics(SM_CXBORDER);
        k.height = height ? height : GetSystemMetrics(SM_CYBORDER);
    }
    // The old window is told too, since the caret has left it; for the same window one notice is
    // enough.
    if (old && old != hwnd) Changed(old);
    Changed(hwnd);
    return TRUE;
}

BOOL DestroyCaret() {
    HWND old = 0;
    {
        Carets& c = State();
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.byThread.find(GetCurrentThreadId());
        if (it == c.byThread.end()) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
        old = it->second.hwnd;
        c.byThread.erase(it);
    }
    Changed(old);
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    return WithCaret(hwnd, [](Caret& k) {
        // Stops at 0, so extra shows are not saved up: after two ShowCaret calls on a new caret,
        // one HideCaret hides it.
        if (k.hideCount > 0) --k.hideCount;
        return true;
    });
}

BOOL HideCaret(HWND hwnd) {
    return WithCaret(hwnd, [](Caret& k) {
        // Hides do add up: from a shown caret, two HideCaret calls need two ShowCaret calls.
        ++k.hideCount;
        return true;
    });
}

BOOL SetCaretPos(int x, int y) {
    return WithCaret(0, [&](Caret& k) {
        k.position = POINT{x, y};
        return true;
    });
}

BOOL GetCaretPos(POINT* point) {
    if (!point) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    Carets& c = State();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.byThread.find(GetCurrentThreadId());
    if (it == c.byThread.end()) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
    *point = it->second.position;
    return TRUE;
}

UINT GetCaretBlinkTime() { return g_blink; }

BOOL SetCaretBlinkTime(UINT milliseconds) {
    g_blink = milliseconds ? milliseconds : 530;
    return TRUE;
}

BOOL GetCaretState(CaretState* out) {
    if (!out) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    Carets& c = State();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.byThread.find(GetCurrentThreadId());
    if (it == c.byThread.end()) return FALSE;
    const Caret& k = it->second;
    *out = CaretState{k.hwnd, k.bitmap, k.width, k.height, k.position, k.hideCount == 0, g_blink};
    return TRUE;
}

// Searches the whole table, since the window's caret can be under another thread's id than the
// caller's. No change notice is sent.
void CaretWindowGone(HWND hwnd) {
    Carets& c = State();
    std::lock_guard<std::mutex> lock(c.mutex);
    for (auto it = c.byThread.begin(); it != c.byThread.end();)
        it = it->second.hwnd == hwnd ? c.byThread.erase(it) : std::next(it);
}
