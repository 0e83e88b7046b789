// A placeable metafile of about `records` drawing records for the picture
// benchmarks: rectangles, ellipses, polylines, polygons, lines, texts in
// three fonts, four pens and four brushes taken in turn, and now and then a
// 16 x 16 bitmap stretched; over a window of 10,000 x 7,500 units at 1,000
// units an inch, recorded by the program's own recorder.
#pragma once

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

namespace picture_bench {

// Records a repeatable mix of drawing calls into a memory metafile and returns it as bytes,
// placeable header first. The loop index picks the call and a fixed-seed generator picks places
// and sizes, so the same count gives the same calls each time. Of 400 successive indexes, 59
// select a pen, brush or font or stretch the bitmap, and 341 go to the drawing switch.
inline std::vector<BYTE> BusyPlaceableMetafile(int records) {
    HDC dc = CreateMetaFileA(nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 10000, 7500, nullptr);
    const COLORREF colours[4] = {RGB(200, 30, 30), RGB(30, 150, 40), RGB(20, 40, 220), RGB(240, 200, 0)};
    HPEN pens[4];
    HBRUSH brushes[4];
    for (int i = 0; i < 4; ++i) {
        // CreatePen draws dashes only up to a width of 1, hence the exception for the last pen.
        // Colours run backwards here, so a pen and a brush with the same index differ.
        pens[i] = CreatePen(i == 3 ? PS_DASH : PS_SOLID, i == 3 ? 1 : 10 * (i + 1), colours[3 - i]);
        brushes[i] = i == 2 ? CreateHatchBrush(HS_DIAGCROSS, colours[i]) : CreateSolidBrush(colours[i]);
    }
    const char* faces[3] = {"Arial", "Times New Roman", "Courier New"};
    HFONT fonts[3];
    for (int i = 0; i < 3; ++i) {
        LOGFONTA lf{};
        // Negative heights measure the characters themselves: 120, 180 and 240 units, or 0.12 to
        // 0.24 inch at 1,000 units an inch.
        lf.lfHeight = -(120 + 60 * i);
        std::strcpy(lf.lfFaceName, faces[i]);
        fonts[i] = CreateFontIndirectA(&lf);
    }
    BITMAPINFOHEADER bh{40, 16, 16, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // A row is 16 x 3 = 48 bytes, already a multiple of 4, so it needs no padding.
    std::vector<BYTE> pixels(16 * 48);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>(i * 13);
    SetBkMode(dc, TRANSPARENT);
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    for (int i = 0; i < records; ++i) {
        const int x = next(9500), y = next(7000), w = 50 + next(800), h = 50 + next(600);
        if (i % 16 == 0) SelectObject(dc, pens[(i / 16) % 4]);
        else if (i % 16 == 8) SelectObject(dc, brushes[(i / 16) % 4]);
        else if (i % 50 == 25) SelectObject(dc, fonts[(i / 50) % 3]);
        else if (i % 400 == 7) StretchDIBits(dc, x, y, w, h, 0, 0, 16, 16, pixels.data(),
                                            reinterpret_cast<BITMAPINFO*>(&bh), DIB_RGB_COLORS, SRCCOPY);
        else switch (i % 7) {
            case 0: Rectangle(dc, x, y, x + w, y + h); break;
            case 1: Ellipse(dc, x, y, x + w, y + h); break;
            case 2: {
                POINT p[6];
                for (POINT& q : p) q = POINT{x + next(w), y + next(h)};
                Polyline(dc, p, 6);
                break;
            }
            case 3: {
                POINT p[5];
                for (POINT& q : p) q = POINT{x + next(w), y + next(h)};
                Polygon(dc, p, 5);
                break;
            }
            case 4: MoveToEx(dc, x, y, nullptr); break;
            // The line starts at the current position. Where a font change took the place of the
            // move, as at index 25, the line at 26 goes on from the end of the one at 19.
            case 5: LineTo(dc, x + w, y + h); break;
            default: TextOutA(dc, x, y, "Pictures 1234", 13); break;
        }
    }
    HMETAFILE mf = CloseMetaFile(dc);
    for (int i = 0; i < 4; ++i) DeleteObject(pens[i]), DeleteObject(brushes[i]);
    for (HFONT f : fonts) DeleteObject(f);
    // The call without a buffer only returns the size needed.
    std::vector<BYTE> bits(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(mf);
    const PlaceableMetafileHeader h = MakePlaceableHeader(0, 0, 10000, 7500, 1000);
    std::vector<BYTE> file(sizeof h);
    std::memcpy(file.data(), &h, sizeof h);
    file.insert(file.end(), bits.begin(), bits.end());
    return file;
}

}  // namespace picture_bench
