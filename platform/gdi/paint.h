// Painting a window: BeginPaint takes what the window has left to paint
// (platform/user/painting.h), validates it and gives a display context
// clipped to it, erasing the background first when that was asked;
// EndPaint releases the context.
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
// The context of the whole window (frame included: there is none).
HDC GetWindowDC(HWND hwnd);
