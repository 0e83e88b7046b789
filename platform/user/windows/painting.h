// What a window has left to paint: its update rectangle (the bounding
// rectangle of what was invalidated, in client coordinates) and whether the
// background is to be erased first. While a window of the thread has one,
// the thread's queue yields WM_PAINT for it once no posted message or quit
// comes first (before timers), until the rectangle is validated.
#pragma once

#include "platform/types.h"

// rect null: the whole client area. FALSE for a window that is not live.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
// rect null, or one that covers the update rectangle: nothing is left to
// paint; a smaller one leaves the update rectangle as it is.
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// The update rectangle (empty when nothing is to be painted); TRUE when
// there is one. The background is erased by BeginPaint, not here: erase is
// not used.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Whether an invalidation asked for the background to be erased.
bool GetUpdateErase(HWND hwnd);
// The non-client area is to be drawn again when the window next paints
// (before its background): what its parent erased after the window was
// shown. The window is given a paint when it has none.
void InvalidateFrame(HWND hwnd);
// Sends WM_NCPAINT when the window's frame is to be drawn again, once.
void PaintPendingFrame(HWND hwnd);
