// The message queue of each thread: posted messages in order, then the
// quit message, then WM_TIMER of timers that are due; sent messages go
// straight to the window procedure.
#pragma once

#include "platform/types.h"
#include "platform/user/messages.h"

// Posting to a window queues for the window's thread; hwnd 0 queues a thread
// message on the calling thread. ERROR_INVALID_WINDOW_HANDLE for a window
// that does not exist.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure and returns its result; 0 with
// ERROR_INVALID_WINDOW_HANDLE for a window that does not exist.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// hwnd 0: messages of every window of the thread and thread messages;
// (HWND)-1: thread messages only; else that window's messages. A range of
// 0, 0 takes every id. PM_NOREMOVE leaves the message (a timer's WM_TIMER is
// then reported again, and the timer is not restarted).
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits for a message: FALSE for WM_QUIT, else TRUE. With nothing queued it
// waits for a post from another thread or for the next due timer (under the
// headless clock, the clock is moved on to that timer instead of waiting).
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Hands the message to its window's procedure; a WM_TIMER carrying a timer
// procedure calls that procedure, provided such a timer exists (a posted
// message cannot make any other address run). Thread messages go nowhere.
LRESULT DispatchMessageA(const MSG* msg);
// Minimal key translation: a key-down of a digit, letter (lower case),
// space, return, backspace, tab or escape posts the WM_CHAR (WM_SYSCHAR for a
// system key) for it and answers TRUE.
BOOL TranslateMessage(const MSG* msg);
// Makes the next retrieval on this thread, once the posted messages before
// it are gone, WM_QUIT with the exit code in wParam.
void PostQuitMessage(int exitCode);
// The time (tick count) of the last message retrieved on this thread.
LONG GetMessageTime();

// 0 for an empty or missing name (ERROR_INVALID_PARAMETER); the same name
// (compared without case) always gives the same id, 0xC000 to 0xFFFF.
UINT RegisterWindowMessageA(LPCSTR name);

// Clipboard formats share the table of registered messages, as they always
// did: the same name gives the same id, 0xC000 to 0xFFFF.
UINT RegisterClipboardFormatA(LPCSTR name);
