// Points between windows and the screen, and the window under a point.
#pragma once

#include "platform/types.h"

BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// From one window's client coordinates to another's (0: the screen); the
// low word of the answer is the horizontal move, the high word the vertical.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

// The deepest visible, enabled window under a screen point whose
// WM_NCHITTEST does not answer HTTRANSPARENT (a transparent window lets the
// sibling beneath it answer); 0 over no window of the process.
HWND WindowFromPoint(POINT screen);

constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;
// The child of the parent under the point (the parent's client coordinates),
// the parent itself when no child is there and the point is inside it, else 0.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
HWND ChildWindowFromPoint(HWND parent, POINT point);
