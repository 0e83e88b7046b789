// What the window manager's own files share: the per-thread message queue
// and the window table's links to it.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/user/messages/messages.h"

struct UserTimer {
    HWND hwnd;        // 0 for a thread timer
    UINT_PTR id;
    UINT interval;    // milliseconds, at least 1
    TIMERPROC proc;   // may be null for a window timer
    ULONGLONG due;    // 64-bit tick of the next firing
};

// A window's part left to paint (see painting.h).
struct PendingPaint {
    HWND hwnd;
    RECT rect;
    bool erase;
    bool frame = false;  // the non-client area too, before the client
};

// A posted message; a key typed goes to the focus window as it is when the
// message is read (toFocus), the window it arrived for kept in msg.hwnd.
struct QueuedMessage {
    MSG msg;
    bool toFocus = false;
};

struct ThreadQueue {
    DWORD threadId = 0;  // of the thread the queue belongs to
    std::mutex mutex;
    std::condition_variable posted_cv;
    std::deque<QueuedMessage> posted;
    bool quit = false;
    int quitCode = 0;
    DWORD lastMessageTime = 0;
    POINT lastMessagePos{0, 0};  // the pointer when that message was made
    std::vector<UserTimer> timers;
    UINT_PTR nextThreadTimerId = 1;
    BYTE keys[256] = {};  // the key state as of the input messages retrieved
    std::vector<PendingPaint> painting;
};

// Updates the thread's key state for an input message being retrieved.
void NoteInputMessage(ThreadQueue& q, const MSG& msg);

// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> CurrentThreadQueue();
// The queue of the thread that owns a window (null for no window).
std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd);
// Drops every timer of the window from its thread's queue.
void DropWindowTimers(HWND hwnd);
// Drops what the window had left to paint.
void DropWindowPaint(HWND hwnd);

// Class names and registered message names compare without case (code page 1252).
std::string FoldName(LPCSTR name);

// The state of one of a window's two scroll bars (0 horizontal, 1 vertical).
struct ScrollBarState {
    bool exists = false;
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT redraws = 0;
};
// The bar of a live window: null when the window has none (its style has no
// such bar and none was set), unless create is set.
ScrollBarState* ScrollBarStateOf(HWND hwnd, int bar, bool create);
