// A picture of colour indexes that the build-time drawing tools paint with
// filled rectangles, frames and ellipses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int width, int height, uint8_t fill) : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}
    void Fill(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = y0 < 0 ? 0 : y0; y < y1 && y < h; ++y)
            for (int x = x0 < 0 ? 0 : x0; x < x1 && x < w; ++x) px[static_cast<size_t>(y * w + x)] = c;
    }
    void Frame(int x0, int y0, int x1, int y1, uint8_t c) {
        Fill(x0, y0, x1, y0 + 1, c), Fill(x0, y1 - 1, x1, y1, c), Fill(x0, y0, x0 + 1, y1, c), Fill(x1 - 1, y0, x1, y1, c);
    }
    // The ellipse of radii rx, ry about (cx, cy).
    void Ellipse(int cx, int cy, int rx, int ry, uint8_t c) {
        for (int y = -ry; y <= ry; ++y)
            for (int x = -rx; x <= rx; ++x)
                if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry) Fill(cx + x, cy + y, cx + x + 1, cy + y + 1, c);
    }
    uint8_t At(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};
