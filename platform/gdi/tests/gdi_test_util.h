// Shared helpers of the gdi tests: memory DCs over colour bitmaps, pixel
// reads, saving a DC's bitmap as a PNG file for looking at a failure, and
// comparing it with a picture kept beside a test.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

// The header of a DIB of width x height (negative: top-down) pixels.
inline BITMAPINFOHEADER DibHeader(int width, int height, int bits, DWORD compression = BI_RGB) {
    return BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<WORD>(bits), compression, 0, 0, 0, 0, 0};
}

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

// An 8-bit RGB picture, rows top-down.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

inline bool ReadPng(const std::string& path, Picture* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    png_set_strip_alpha(png);
    png_set_strip_16(png);
    png_set_expand(png);
    png_read_update_info(png, info);
    out->width = static_cast<int>(png_get_image_width(png, info));
    out->height = static_cast<int>(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != static_cast<size_t>(3 * out->width)) longjmp(png_jmpbuf(png), 1);
    out->rgb.resize(static_cast<size_t>(3 * out->width * out->height));
    for (int y = 0; y < out->height; ++y) png_read_row(png, out->rgb.data() + 3 * y * out->width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

// The pixels of the DC (the picture's size from its corner) whose colour is
// more than tolerance away from the picture's in some channel.
inline int CountFarPixels(HDC dc, const Picture& want, int tolerance) {
    int far = 0;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            const uint8_t* p = &want.rgb[static_cast<size_t>(3 * (y * want.width + x))];
            const int d = std::max({std::abs(GetRValue(c) - p[0]), std::abs(GetGValue(c) - p[1]),
                                    std::abs(GetBValue(c) - p[2])});
            if (d > tolerance) ++far;
        }
    return far;
}

// The DC's bitmap (width x height from its corner) against the picture kept
// at kept: pixels may differ a little where glyphs are smoothed, and half a
// percent of them may differ much. Empty when it looks as kept; else why
// not, with this run's picture written to got (or, without a kept picture,
// to kept, to look at and keep).
inline std::string CompareWithKept(HDC dc, int width, int height, const std::string& kept, const std::string& got) {
    Picture want;
    if (!ReadPng(kept, &want)) {
        if (!SaveDcAsPng(dc, kept)) return "no kept picture, and none could be written to " + kept;
        return "no kept picture: wrote " + kept + "; look at it and keep it";
    }
    if (want.width != width || want.height != height)
        return "the kept picture is " + std::to_string(want.width) + " x " + std::to_string(want.height) +
               ", this run's " + std::to_string(width) + " x " + std::to_string(height);
    const int far = CountFarPixels(dc, want, 48);
    if (far <= want.width * want.height / 200) return "";
    SaveDcAsPng(dc, got);
    return std::to_string(far) + " pixels far from the kept picture; this run's is " + got;
}
