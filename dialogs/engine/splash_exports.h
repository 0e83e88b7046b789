// The two exported routines of the start-up splash window (ordinals 8 and
// 9): its bitmap measured or drawn, and the window taken away.
#pragma once

#include "platform/types.h"

// The bitmap from the edition library when one is loaded (no fall-back),
// else from the program's module. Measuring gives its size in pixels;
// otherwise it is copied into the window at (0, 0). 1 when measured or
// drawn, 0 when it is missing or cannot be drawn.
int ShowSplashBitmap(bool measure, HWND window, int* width, int* height, UINT bitmap);
// Once requested: the window, when there is one, goes no earlier than the
// tick count it was shown at, and is forgotten; the request is cleared in
// any case.
void RemoveSplash();
