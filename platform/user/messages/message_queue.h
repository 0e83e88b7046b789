// The message queue of each thread: posted messages in order, then the
// quit message, then WM_TIMER of timers that are due; sent messages go
// straight to the window procedure.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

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
// Key translation for a US keyboard: a WM_KEYDOWN (WM_SYSKEYDOWN) of a key
// that types a character posts its WM_CHAR (WM_SYSCHAR) with the key's
// lParam and answers TRUE: letters by Shift and Caps Lock, digits and the
// punctuation keys with their shifted symbols, space, Return (13), Backspace
// (8), Tab (9), Escape (27), the number pad with Num Lock, Ctrl with a letter
// its control code (1 to 26). Keys without a character post nothing (FALSE).
BOOL TranslateMessage(const MSG* msg);
// The character a key types for a key state (256 bytes as GetKeyboardState
// gives), 0 for none.
UINT CharacterOfKey(UINT virtualKey, const BYTE* keys);
// Makes the next retrieval on this thread, once the posted messages before
// it are gone, WM_QUIT with the exit code in wParam.
void PostQuitMessage(int exitCode);
// The time (tick count) of the last message retrieved on this thread, and
// the pointer's screen position when it was made (x in the low word).
LONG GetMessageTime();
DWORD GetMessagePos();
// Waits until the thread's queue has a message (posted, painting or a due
// timer), as GetMessageA would.
BOOL WaitMessage();
// For the input: a message posted with the time and pointer position of the
// event that made it.
BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen);
// A key message: queued on the thread of the window it arrives for, and
// given to the focus window as it is when the message is read, so that keys
// typed ahead of a change of focus reach the new focus.
BOOL PostKeyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen);
// The character TranslateMessage makes of a key: read next, ahead of what
// was queued behind the key, as a keyboard gives a key's character before
// the keys typed after it.
BOOL PostCharacterOfKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen);

// 0 for an empty or missing name (ERROR_INVALID_PARAMETER); the same name
// (compared without case) always gives the same id, 0xC000 to 0xFFFF.
UINT RegisterWindowMessageA(LPCSTR name);

// Clipboard formats share the table of registered messages, as they always
// did: the same name gives the same id, 0xC000 to 0xFFFF.
UINT RegisterClipboardFormatA(LPCSTR name);
// The name a registered format was first registered under, cut to size - 1
// characters; its length, or 0 for a format that is not registered.
int GetClipboardFormatNameA(UINT format, LPSTR buffer, int size);
