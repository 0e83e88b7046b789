// Painting a window: BeginPaint takes what the window has left to paint
// (platform/user/windows/painting.h), validates it and gives the window's DC drawing
// only within it (GetClipRgn still has no clip region), erasing the
// background first when that was asked; EndPaint releases the context.
#pragma once

#include "platform/gdi/gdi_types.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // TRUE: the background is still to be erased by the caller
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// 0 for a window that is not live.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// The context of the whole window, its origin the window's corner, drawing
// in its non-client area too (0: the screen's, as GetDC(0)).
HDC GetWindowDC(HWND hwnd);
