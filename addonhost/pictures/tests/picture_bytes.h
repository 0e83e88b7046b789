// Pictures made for the tests: metafile bytes record by record (with their
// header and end record), packed DIBs and bitmap files, a memory DC to draw
// them into and its pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"

namespace picture_test {

// A metafile of hand-made records; params in the record's own order.
struct MetaBytes {
    std::vector<WORD> words;
    WORD objects = 0;
    MetaBytes& Add(WORD function, std::initializer_list<int> params) {
        const DWORD size = static_cast<DWORD>(3 + params.size());
        words.push_back(static_cast<WORD>(size));
        words.push_back(static_cast<WORD>(size >> 16));
        words.push_back(function);
        for (int p : params) words.push_back(static_cast<WORD>(p));
        return *this;
    }
    MetaBytes& AddWords(WORD function, const std::vector<WORD>& params) {
        const DWORD size = static_cast<DWORD>(3 + params.size());
        words.push_back(static_cast<WORD>(size));
        words.push_back(static_cast<WORD>(size >> 16));
        words.push_back(function);
        words.insert(words.end(), params.begin(), params.end());
        return *this;
    }
    std::vector<BYTE> Bytes() const {
        std::vector<WORD> all(9, 0);
        all.insert(all.end(), words.begin(), words.end());
        all.insert(all.end(), {3, 0, 0});
        METAHEADER h{1, 9, 0x0300, static_cast<DWORD>(all.size()), objects, 64, 0};
        std::vector<BYTE> out(all.size() * 2);
        std::memcpy(out.data(), all.data(), out.size());
        std::memcpy(out.data(), &h, sizeof h);
        return out;
    }
};

// A 24-bit bottom-up packed DIB whose pixel (x, y from the top) is colour(x, y).
template <typename F>
std::vector<BYTE> PackedDib(int width, int height, F colour) {
    BITMAPINFOHEADER h{sizeof h, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<BYTE> dib(sizeof h + stride * height);
    std::memcpy(dib.data(), &h, sizeof h);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(x, y);
            BYTE* p = dib.data() + sizeof h + stride * (height - 1 - y) + 3 * x;
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
    return dib;
}

// A white memory DC of the size.
struct Canvas {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    int width, height;
    Canvas(int w, int h) : width(w), height(h) {
        HDC screen = GetDC(0);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(0, screen);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y) & 0xFFFFFF; }
    // The box of pixels that are not white (empty: right < left).
    RECT Ink() const {
        RECT r{width, height, -1, -1};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) != RGB(255, 255, 255)) {
                    r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x), r.bottom = std::max<LONG>(r.bottom, y);
                }
        return r;
    }
};

}  // namespace picture_test
