// Whether the screen shows a top-level window's own pixels at its place.
#pragma once

#include "platform/gdi/window_surfaces.h"
#include "platform/sdl/tests/xwd_image.h"
#include "platform/user/windows/window.h"

// The pixels of the window's place on the screen that are not the
// window's own; -1 when it has no pixels, they are not its size, or its
// place is not all on the screen.
inline int PixelsNotTheWindows(const XwdImage& screen, HWND top) {
    WindowPixels px;
    RECT r;
    if (!GetWindowPixels(top, &px) || !GetWindowRect(top, &r)) return -1;
    if (px.width != r.right - r.left || px.height != r.bottom - r.top) return -1;
    if (r.left < 0 || r.top < 0 || r.right > screen.width || r.bottom > screen.height) return -1;
    int differ = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            differ += screen.At(r.left + x, r.top + y) != (px.pixels[y * px.stride + x] & 0xFFFFFF);
    return differ;
}
