/*
 * Keeps one queue for each thread and hands out its messages in a fixed order: posted messages,
 * then quit, then paint, then due timers. Post adds an entry to the queue of the target window
 * under that queue's mutex and then wakes its reader. PeekMessageA, GetMessageA and WaitMessage
 * look through the calling thread's queue with TakeLocked, and the last two sleep in between until
 * a post or a due timer. Paint and timer messages are not stored as posted entries but made at the
 * moment of reading from the painting list and the timers. Names of registered messages and
 * clipboard formats live apart from the queues, in one table with its own mutex.
 */
#include "platform/user/messages/message_queue.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

#include "platform/kernel/last_error.h"
#include "platform/kernel/system.h"
#include "platform/user/input/cursor_position.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/messages/headless_clock.h"
#include "platform/user/windows/painting.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/user_internal.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_record.h"

namespace {

// Empty until CurrentThreadQueue is first called on the thread. It is shared so that another
// thread in the middle of a post keeps the queue alive even if the owning thread ends.
thread_local std::shared_ptr<ThreadQueue> t_queue;

constexpr HWND kThreadOnly = 0xFFFFFFFFu;

// Both ends are inclusive, and only the pair 0, 0 means no limit: 0x0100 to 0 matches nothing.
bool InRange(UINT id, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (id >= lo && id <= hi); }

bool WindowMatches(HWND msgHwnd, HWND filter) {
    if (filter == 0) return true;
    if (filter == kThreadOnly) return msgHwnd == 0;
    return msgHwnd == filter;
}

// The window and its ancestors, the top-level window first.
std::vector<HWND> LineageOf(HWND hwnd) {
    std::vector<HWND> line;
    // The cap of 1000 ends the walk should the parent links form a loop. A window that is not in
    // the table still enters the line but ends it.
    for (HWND w = hwnd; w && line.size() < 1000;) {
        line.push_back(w);
        const WindowRecord* r = WindowTable().Find(w);
        w = r ? r->parent : 0;
    }
    std::reverse(line.begin(), line.end());
    return line;
}

// Whether a's paint comes before b's: a parent paints before its children
// and siblings from the top of the z-order down, so that what a window
// draws over the others (a parent's background, a group box) is drawn
// over by what lies on it. Windows of different top-levels keep their order.
bool PaintsBefore(HWND a, HWND b) {
    // i becomes the number of leading ancestors the two share. For lineages 1, 2, 5 and 1, 3 it is
    // 1, so the question becomes whether child 2 or child 3 comes first under window 1.
    const std::vector<HWND> la = LineageOf(a), lb = LineageOf(b);
    size_t i = 0;
    while (i < la.size() && i < lb.size() && la[i] == lb[i]) ++i;
    // False in both directions, so the search in TakeLocked keeps whichever of the two is listed
    // first.
    if (i == 0) return false;
    // One line is the start of the other, so the shorter one is the ancestor and goes first. For
    // the same window twice the lengths are equal and the answer is false.
    if (i == la.size() || i == lb.size()) return la.size() < lb.size();
    // la[i - 1] is the nearest shared ancestor; the first of the two branches met among its
    // children decides.
    for (HWND c : ChildrenInZOrder(la[i - 1])) {
        if (c == la[i]) return true;
        if (c == lb[i]) return false;
    }
    return false;
}

// The window a typed key goes to when read: the focus, else the active
// window, while it is one of the queue's; else the window it arrived for.
HWND FocusTargetOf(const ThreadQueue& q, HWND arrived) {
    HWND target = GetFocus();
    if (!target) target = GetForegroundWindow();
    // A focus window served by another queue is not used, since this thread must not be handed
    // messages for it.
    if (target && target != arrived) {
        std::shared_ptr<ThreadQueue> owner = QueueOfWindow(target);
        if (owner.get() == &q) return target;
    }
    return arrived;
}

// Finds the next message for the filter; caller holds the queue's mutex.
bool TakeLocked(ThreadQueue& q, MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
    // Entries the filter rejects are stepped over and stay in place, so a filtered read can take a
    // message from behind older ones.
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        // Works on a copy, so a read without removal does not store the redirected window and the
        // next read looks up the focus afresh.
        MSG m = it->msg;
        // Redirecting comes before the filter test: a filter for the focus window must find keys
        // that arrived for another window.
        if (it->toFocus) m.hwnd = FocusTargetOf(q, m.hwnd);
        if (!WindowMatches(m.hwnd, hwnd) || !InRange(m.message, lo, hi)) continue;
        *out = m;
        if (remove) {
            q.posted.erase(it);
            // Runs only on removal, so a message that is peeked at and then taken is noted once.
            NoteInputMessage(q, *out);
        }
        // Posted messages set both the time and the position. The quit, paint and timer branches
        // below set only the time, so GetMessagePos keeps the position of the last posted one.
        q.lastMessageTime = out->time;
        q.lastMessagePos = out->pt;
        return true;
    }
    // Quit is a flag rather than an entry: however often it was asked for, one WM_QUIT comes out.
    // A filter for a single window does not see it.
    if (q.quit && (hwnd == 0 || hwnd == kThreadOnly) && InRange(WM_QUIT, lo, hi)) {
        *out = MSG{0, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), {0, 0}};
        if (remove) q.quit = false;
        q.lastMessageTime = out->time;
        return true;
    }
    if (InRange(WM_PAINT, lo, hi)) {
        // A hidden window is not painted; showing it invalidates it.
        HWND next = 0;
        // One pass that keeps the best candidate so far. The helpers called here run with the
        // queue's mutex held, so they must not lock it again.
        for (const PendingPaint& p : q.painting)
            if (WindowMatches(p.hwnd, hwnd) && IsShownOnScreen(p.hwnd) && (!next || PaintsBefore(p.hwnd, next)))
                next = p.hwnd;
        if (next) {
            *out = MSG{next, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
            q.lastMessageTime = out->time;
            return true;  // stays until the window validates it
        }
    }
    // Reached only when no paint matched, so a window that does not validate itself holds back the
    // timers the same filter would see.
    if (!InRange(WM_TIMER, lo, hi)) return false;
    ULONGLONG now = GetTickCount64();
    UserTimer* best = nullptr;
    for (UserTimer& t : q.timers) {
        if (t.due > now || !WindowMatches(t.hwnd, hwnd)) continue;
        // The longest overdue timer wins; with equal due times the one listed first stays.
        if (!best || t.due < best->due) best = &t;
    }
    if (!best) return false;
    *out = MSG{best->hwnd, WM_TIMER, static_cast<WPARAM>(best->id), reinterpret_cast<LPARAM>(best->proc),
               static_cast<DWORD>(now), {0, 0}};
    // Counted from now and not from the old due time, so a late reader gets one message instead of
    // a burst. With interval 100 and due 1000, a read at 1350 sets the next due time to 1450.
    if (remove) best->due = now + best->interval;
    q.lastMessageTime = out->time;
    return true;
}

// The earliest due time of the timers the filter can see, or 0 when none.
ULONGLONG NextTimerDueLocked(ThreadQueue& q, HWND hwnd, UINT lo, UINT hi) {
    if (!InRange(WM_TIMER, lo, hi)) return 0;
    ULONGLONG next = 0;
    // 0 can stand for none because SetTimer adds an interval of at least 1 to the tick count.
    for (const UserTimer& t : q.timers)
        if (WindowMatches(t.hwnd, hwnd) && (next == 0 || t.due < next)) next = t.due;
    return next;
}

// ids maps the folded name to its id, and names maps the id back to the first spelling. The mutex
// guards both maps and next, which must change together.
struct MessageNames {
    std::mutex mutex;
    std::map<std::string, UINT> ids;
    std::map<UINT, std::string> names;  // as first registered
    UINT next = kFirstRegisteredMessage;
};
MessageNames& Names() {
    // Allocated once and not deleted, so the table can still be used while static objects are
    // destroyed at exit.
    static auto* n = new MessageNames;
    return *n;
}

}  // namespace

std::shared_ptr<ThreadQueue> CurrentThreadQueue() {
    // Needs no lock, since t_queue belongs to the calling thread alone.
    if (!t_queue) {
        t_queue = std::make_shared<ThreadQueue>();
        t_queue->threadId = GetCurrentThreadId();
    }
    return t_queue;
}

namespace {

// With toFocus the final window is chosen at reading time; with next the entry goes to the front
// of the queue.
BOOL Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen, bool toFocus, bool next = false) {
    std::shared_ptr<ThreadQueue> q = hwnd ? QueueOfWindow(hwnd) : CurrentThreadQueue();
    if (!q) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    {
        // The lock ends before the notification, so a woken reader does not run straight into a
        // mutex that is still held.
        std::lock_guard<std::mutex> lock(q->mutex);
        const QueuedMessage m{MSG{hwnd, message, wParam, lParam, GetTickCount(), screen}, toFocus};
        if (next) q->posted.push_front(m);
        else q->posted.push_back(m);
    }
    q->posted_cv.notify_all();
    // A thread waiting on the desktop hears of it too.
    if (q != t_queue)
        if (auto wake = Desktop().Wake) wake();
    return TRUE;
}

}  // namespace

BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen) {
    return Post(hwnd, message, wParam, lParam, screen, false);
}

BOOL PostKeyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen) {
    return Post(hwnd, message, wParam, lParam, screen, true);
}

BOOL PostCharacterOfKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen) {
    // Not redirected to the focus: the character stays with the given window even if the focus
    // moves before it is read.
    return Post(hwnd, message, wParam, lParam, screen, false, true);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    POINT pointer{0, 0};
    GetCursorPos(&pointer);
    return PostInputMessage(hwnd, message, wParam, lParam, pointer);
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = GetWindowProcOf(hwnd);
    if (!proc) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return proc(hwnd, message, wParam, lParam);
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<ThreadQueue> q = CurrentThreadQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    // Only the PM_REMOVE bit counts, and *msg is left untouched when nothing matches.
    return TakeLocked(*q, msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

namespace {

// Waits, with the queue locked, for something new to look at: the desktop's
// input while the desktop waits (the lock is let go meanwhile), else a post
// from another thread; never beyond a due timer.
void WaitLocked(ThreadQueue& q, std::unique_lock<std::mutex>& lock, ULONGLONG due) {
    // Can return without any message having come, so callers must look at the queue again and work
    // out the due time anew.
    if (auto wait = Desktop().WaitForInput) {
        int timeout = -1;
        if (due) {
            const ULONGLONG now = GetTickCount64();
            // With due 5000 and now 4800 the timeout is 200; a timer already due gives 0. The cap
            // keeps a distant due time within an int.
            timeout = due > now ? static_cast<int>(std::min<ULONGLONG>(due - now, 0x7FFFFFFF)) : 0;
        }
        // Unlike a wait on the condition variable, this wait does not release the mutex by itself.
        // Held throughout, it would block each thread trying to post, and so the very message
        // waited for.
        lock.unlock();
        wait(timeout);
        lock.lock();
        return;
    }
    if (due) {
        const ULONGLONG now = GetTickCount64();
        q.posted_cv.wait_for(lock, std::chrono::milliseconds(due > now ? due - now : 0));
    } else {
        q.posted_cv.wait(lock);
    }
}

// Whether the filter would find a message now; caller holds the mutex.
bool HasMessageLocked(ThreadQueue& q, HWND hwnd, UINT lo, UINT hi) {
    MSG m;
    return TakeLocked(q, &m, hwnd, lo, hi, false);
}

}  // namespace

BOOL WaitMessage() {
    std::shared_ptr<ThreadQueue> q = CurrentThreadQueue();
    std::unique_lock<std::mutex> lock(q->mutex);
    while (!HasMessageLocked(*q, 0, 0, 0)) {
        ULONGLONG due = NextTimerDueLocked(*q, 0, 0, 0);
        if (IsHeadlessClockInstalled() && due) {
            ULONGLONG now = GetTickCount64();
            // Moves the clock instead of sleeping: due 1500 at 1200 advances it by 300, and the
            // next look finds the timer due.
            if (due > now) AdvanceHeadlessClock(due - now);
            continue;
        }
        WaitLocked(*q, lock, due);
    }
    return TRUE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // -1 is not zero, so a loop that tests only for FALSE does not end on it.
        return -1;
    }
    std::shared_ptr<ThreadQueue> q = CurrentThreadQueue();
    std::unique_lock<std::mutex> lock(q->mutex);
    for (;;) {
        // The test is on the message number, so a WM_QUIT posted like any other message also gives
        // FALSE.
        if (TakeLocked(*q, msg, hwnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
        ULONGLONG due = NextTimerDueLocked(*q, hwnd, filterMin, filterMax);
        if (IsHeadlessClockInstalled() && !Desktop().WaitForInput) {
            if (due) {
                ULONGLONG now = GetTickCount64();
                if (due > now) AdvanceHeadlessClock(due - now);
                continue;
            }
            // Without a timer there is no moment to move the clock to, so only a post from another
            // thread can end this wait.
            q->posted_cv.wait(lock);
            continue;
        }
        WaitLocked(*q, lock, due);
    }
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        // Window, id and procedure must all match a timer that still exists. One killed or given
        // another procedure after its message was read is therefore not called.
        bool known = false;
        {
            std::shared_ptr<ThreadQueue> q = CurrentThreadQueue();
            std::lock_guard<std::mutex> lock(q->mutex);
            for (const UserTimer& t : q->timers)
                if (t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc) known = true;
        }
        if (!known) return 0;
        // The mutex is released by now, because the procedure may call SetTimer or KillTimer,
        // which lock it themselves.
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    if (msg->message == WM_PAINT) PaintPendingFrame(msg->hwnd);
    WNDPROC proc = GetWindowProcOf(msg->hwnd);
    if (!proc) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    std::shared_ptr<ThreadQueue> q = CurrentThreadQueue();
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        q->quit = true;
        // A second call before the quit message is read replaces the exit code.
        q->quitCode = exitCode;
    }
    q->posted_cv.notify_all();
}

LONG GetMessageTime() {
    std::shared_ptr<ThreadQueue> q = CurrentThreadQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    // Tick counts above 0x7FFFFFFF come out negative, so compare times by their difference.
    return static_cast<LONG>(q->lastMessageTime);
}

DWORD GetMessagePos() {
    std::shared_ptr<ThreadQueue> q = CurrentThreadQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    // Cutting each coordinate to 16 bits keeps a negative x out of the y half. x 10 and y 20 give
    // 0x0014000A; x -5 gives a low word of 0xFFFB.
    return static_cast<DWORD>(static_cast<WORD>(q->lastMessagePos.x)) |
           (static_cast<DWORD>(static_cast<WORD>(q->lastMessagePos.y)) << 16);
}

UINT RegisterWindowMessageA(LPCSTR name) {
    if (!name || !name[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    MessageNames& n = Names();
    std::lock_guard<std::mutex> lock(n.mutex);
    std::string key = FoldName(name);
    auto it = n.ids.find(key);
    if (it != n.ids.end()) return it->second;
    // next stops one past the last id, so a full table refuses new names while names already known
    // are still answered above.
    if (n.next > kLastRegisteredMessage) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    UINT id = n.next++;
    n.ids.emplace(key, id);
    n.names.emplace(id, name);
    return id;
}

// ---------------------------------------------------------------------------
// Timers

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    std::shared_ptr<ThreadQueue> q;
    if (hwnd) {
        if (!IsWindowOfCurrentThread(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        q = QueueOfWindow(hwnd);
    } else {
        q = CurrentThreadQueue();
    }
    // With an interval of 0 the timer would be due again the moment it was read.
    UINT interval = elapse ? elapse : 1;
    ULONGLONG due = GetTickCount64() + interval;
    std::lock_guard<std::mutex> lock(q->mutex);
    if (!hwnd) {
        // A thread timer is replaced only when the id names one that exists.
        for (UserTimer& t : q->timers)
            if (t.hwnd == 0 && t.id == id && id != 0) {
                // Replaced in place: interval and procedure are the new ones, and the wait starts
                // over.
                t = UserTimer{0, id, interval, proc, due};
                return id;
            }
        UINT_PTR fresh;
        for (;;) {
            fresh = q->nextThreadTimerId++;
            // 0 is skipped because it reports failure. Ids of existing thread timers are skipped
            // too, as the counter can come round to them again.
            if (fresh == 0) continue;
            bool used = false;
            for (const UserTimer& t : q->timers)
                if (t.hwnd == 0 && t.id == fresh) used = true;
            if (!used) break;
        }
        q->timers.push_back(UserTimer{0, fresh, interval, proc, due});
        return fresh;
    }
    for (UserTimer& t : q->timers)
        if (t.hwnd == hwnd && t.id == id) {
            t = UserTimer{hwnd, id, interval, proc, due};
            // Id 0 is answered as 1, since 0 means failure, but the timer is stored under 0 and
            // KillTimer must be given 0.
            return id ? id : 1;
        }
    q->timers.push_back(UserTimer{hwnd, id, interval, proc, due});
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    std::shared_ptr<ThreadQueue> q = hwnd ? QueueOfWindow(hwnd) : CurrentThreadQueue();
    if (!q) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(q->mutex);
    // No queued WM_TIMER needs clearing, because they are made only when read.
    for (auto it = q->timers.begin(); it != q->timers.end(); ++it)
        if (it->hwnd == hwnd && it->id == id) {
            q->timers.erase(it);
            return TRUE;
        }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

size_t CountTimers() {
    std::shared_ptr<ThreadQueue> q = CurrentThreadQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    return q->timers.size();
}

void DropWindowTimers(HWND hwnd) {
    // Must run while QueueOfWindow still finds the window; otherwise nothing is dropped.
    std::shared_ptr<ThreadQueue> q = QueueOfWindow(hwnd);
    if (!q) return;
    std::lock_guard<std::mutex> lock(q->mutex);
    for (auto it = q->timers.begin(); it != q->timers.end();)
        it = (it->hwnd == hwnd) ? q->timers.erase(it) : it + 1;
}

UINT RegisterClipboardFormatA(LPCSTR name) { return RegisterWindowMessageA(name); }

int GetClipboardFormatNameA(UINT format, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Emptied first, so the caller has a terminated string even when the format is unknown.
    buffer[0] = 0;
    MessageNames& n = Names();
    std::lock_guard<std::mutex> lock(n.mutex);
    auto it = n.names.find(format);
    if (it == n.names.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // One byte is kept for the terminator: a 6-character name with size 5 is cut to 4 characters,
    // and 4 is returned.
    const size_t length = std::min(it->second.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, it->second.data(), length);
    buffer[length] = 0;
    return static_cast<int>(length);
}
