// Mouse capture: while a window of a thread holds it, the mouse messages go
// to that window wherever the pointer is (in its client coordinates, which
// may then be negative or beyond its size).
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

constexpr UINT WM_CAPTURECHANGED = 0x0215;

// The window of the calling thread takes the capture; the window losing it
// gets WM_CAPTURECHANGED (lParam the new one) and the desktop confines the
// pointer. The previous capture of the thread; 0 (ERROR_INVALID_WINDOW_HANDLE)
// for a stale window, 0 and no change for a window of another thread.
HWND SetCapture(HWND hwnd);
// WM_CAPTURECHANGED (lParam 0) to the window that held it.
BOOL ReleaseCapture();
// The capture of the calling thread.
HWND GetCapture();
// The window the mouse input goes to while some thread holds the capture
// (the capture set last), 0 when none.
HWND CaptureForInput();
// The screen point of a mouse message, client or non-client, read during a
// tracking under the capture; false for any other message.
bool TrackedMousePoint(const MSG& m, POINT* screen);
