// Shared helpers of the gdi tests: memory DCs over colour bitmaps, pixel
// reads, and saving a DC's bitmap as a PNG file for looking at a failure.
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

// A memory DC with a width x height colour bitmap selected, filled white.
struct MemDc {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    MemDc(int width, int height, bool mono = false) {
        dc = CreateCompatibleDC(0);
        bitmap = mono ? CreateBitmap(width, height, 1, 1, nullptr) : CreateCompatibleBitmap(dc, width, height);
        if (!mono) {
            // A compatible bitmap of a fresh memory DC is monochrome: make a colour one.
            DeleteObject(bitmap);
            HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
            bitmap = CreateCompatibleBitmap(screen, width, height);
            DeleteDC(screen);
        }
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~MemDc() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
};

// Writes the bitmap selected in the memory DC as an 8-bit RGB PNG.
inline bool SaveDcAsPng(HDC dc, const std::string& path) {
    HBITMAP bm = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
    BITMAP info{};
    if (!GetObjectA(bm, sizeof info, &info)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pi = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &pi);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // Pixels are read in device units, whatever the DC's mapping and clip.
    int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SelectClipRgn(dc, 0);
    png_set_IHDR(png, pi, info.bmWidth, info.bmHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, pi);
    std::vector<png_byte> row(3 * info.bmWidth);
    for (int y = 0; y < info.bmHeight; ++y) {
        for (int x = 0; x < info.bmWidth; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            row[3 * x] = GetRValue(c), row[3 * x + 1] = GetGValue(c), row[3 * x + 2] = GetBValue(c);
        }
        png_write_row(png, row.data());
    }
    RestoreDC(dc, saved);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &pi);
    return std::fclose(f) == 0;
}
