// Window timers and thread timers. A timer is due interval milliseconds
// after it was set or last fired; its WM_TIMER is made when the thread's
// queue has no posted message left to give, at most one at a time per timer.
// Due times are 64-bit ticks, so the 32-bit tick count wrapping changes
// nothing.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

// With a window: the timer (window, id), replacing one with the same id;
// returns the id (1 when id is 0). Without a window: a thread timer with a
// new id, or with the given id when that thread timer exists (it is then
// reset). An interval of 0 counts as 1. 0 on failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
// FALSE when there is no such timer.
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// How many timers the calling thread has (for tests).
size_t CountTimers();
