// Shared helpers of the window drawing tests: windows made and told to the
// drawing library, pixels read from their top-level buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"

// The windows a test made, destroyed (and their buffers freed) at its end.
struct MadeWindows {
    std::vector<HWND> made;
    HWND Make(DWORD exStyle, LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int w, int h, HWND parent) {
        HWND hwnd = CreateWindowExA(exStyle, cls, title, style, x, y, w, h, parent, 0, 0, nullptr);
        made.push_back(hwnd);
        WindowDrawing().WindowChanged(hwnd);
        return hwnd;
    }
    ~MadeWindows() {
        for (HWND h : made)
            if (IsWindow(h)) DestroyWindow(h);
        for (HWND h : made) WindowDrawing().WindowChanged(h);
    }
};

// The pixel of a top-level window's buffer as 0xRRGGBB (0xDEADBEEF outside).
inline uint32_t BufferPixel(HWND top, int x, int y) {
    WindowPixels p;
    if (!GetWindowPixels(top, &p) || x < 0 || y < 0 || x >= p.width || y >= p.height) return 0xDEADBEEF;
    return p.pixels[y * p.stride + x];
}

// How many pixels of the rectangle of the buffer have the colour.
inline int CountPixels(HWND top, RECT r, uint32_t color) {
    int n = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) n += BufferPixel(top, x, y) == color;
    return n;
}

// Fills all the window's DC reaches with the colour.
inline void FillWindow(HWND hwnd, COLORREF color, bool whole = false) {
    HDC dc = whole ? GetWindowDC(hwnd) : GetDC(hwnd);
    HBRUSH b = CreateSolidBrush(color);
    RECT all{-1000, -1000, 2000, 2000};
    FillRect(dc, &all, b);
    DeleteObject(b);
    ReleaseDC(hwnd, dc);
}
