// The rasteriser's shortcuts (rectangles as blocks of runs, upright lines as
// runs, glyphs cut to the clip, unstretched copies as rows) against its general paths: each case is drawn both ways under each setting and the
// pixels must be the same.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/tests/gdi_test_util.h"

namespace {

// Replays a table of drawing callbacks under a table of DC settings, once with the shortcuts off
// and once on, and compares the pixels. Drawn does one run: it sets the switch, builds a fresh
// striped surface, applies origin, raster operation and clip, calls the case, then reads every
// pixel back. The switch belongs to no DC, so Drawn turns it on again before it returns. Two
// further tests check that the cases leave a mark at all and that the device rounding agrees with
// the standard library.
constexpr int kWidth = 37, kHeight = 23;  // odd, like the last band of a page

// A case may leave modes and colours changed, as its DC is thrown away after one run, but it must
// deselect and delete what it creates. It has to draw the same thing on each call, or the two runs
// would differ for reasons of their own.
struct Case {
    const char* name;
    std::function<void(HDC)> draw;
};

// Coordinates are passed on as they are, so reversed and empty rectangles reach Rectangle
// unsorted.
void Boxes(HDC dc, std::initializer_list<RECT> boxes) {
    for (const RECT& r : boxes) Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

// Each segment starts with its own MoveToEx. LineTo leaves out the end point, so direction
// matters: (2, 2) to (30, 2) paints columns 2 to 29, while (30, 4) to (2, 4) paints 30 down to 3.
void Lines(HDC dc, std::initializer_list<std::pair<POINT, POINT>> lines) {
    for (auto [a, b] : lines) {
        MoveToEx(dc, a.x, a.y, nullptr);
        LineTo(dc, b.x, b.y);
    }
}

// Puts the old pen and brush back after fn, so that the caller can delete its own; DeleteObject
// refuses a selected object.
template <typename Fn>
void WithObjects(HDC dc, HGDIOBJ pen, HGDIOBJ brush, Fn fn) {
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    fn();
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

const std::vector<Case>& Cases() {
    // Built on the first call and kept, so references to the cases stay valid through both runs.
    static const std::vector<Case> cases = {
        {"rectangles inside, across each edge, odd sizes",
         [](HDC dc) {
             HBRUSH grey = CreateSolidBrush(RGB(128, 64, 32));
             WithObjects(dc, GetStockObject(BLACK_PEN), grey, [&] {
                 // Boxes one or two pixels wide are all outline and have no inside for the brush;
                 // the last one, three wide, has a single inner column.
                 Boxes(dc, {{4, 3, 21, 12}, {-5, 2, 3, 9}, {30, 15, 45, 30}, {10, -4, 13, 2}, {2, 20, 9, 26},
                            {15, 15, 16, 16}, {17, 15, 19, 16}, {20, 14, 21, 21}, {22, 14, 25, 19}});
             });
             DeleteObject(grey);
         }},
        {"rectangles zero-size, turned round, off the surface, huge",
         [](HDC dc) {
             HBRUSH grey = CreateSolidBrush(RGB(10, 200, 90));
             WithObjects(dc, GetStockObject(BLACK_PEN), grey, [&] {
                 // In order: no width, no height, corners swapped, two boxes wholly outside, one
                 // whose left, top and right sides are far off so that only its fill and bottom
                 // edge at row 4 show, and one below the surface.
                 Boxes(dc, {{5, 5, 5, 9}, {7, 4, 12, 4}, {20, 12, 8, 3}, {-60, -60, -40, -41}, {50, 3, 70, 9},
                            {-100000, -100000, 100000, 5}, {3, 30, 9, 40}});
             });
             DeleteObject(grey);
         }},
        {"rectangles with a null pen and a hatched brush",
         [](HDC dc) {
             HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
             WithObjects(dc, GetStockObject(NULL_PEN), GetStockObject(GRAY_BRUSH), [&] {
                 Boxes(dc, {{3, 3, 30, 10}, {-4, 12, 5, 30}, {1, 1, 2, 2}});
             });
             // A hatch depends on the pixel's position, so a run started at the wrong pattern
             // column would show up here.
             WithObjects(dc, GetStockObject(NULL_PEN), hatch, [&] { Boxes(dc, {{6, 8, 35, 21}}); });
             DeleteObject(hatch);
         }},
        {"polygons: rectangles of four and five points, either way round, and others",
         [](HDC dc) {
             HBRUSH fill = CreateSolidBrush(RGB(200, 0, 0));
             WithObjects(dc, GetStockObject(WHITE_PEN), fill, [&] {
                 POINT across[4] = {{2, 2}, {20, 2}, {20, 9}, {2, 9}};
                 POINT down[5] = {{30, -3}, {30, 14}, {12, 14}, {12, -3}, {30, -3}};
                 POINT thin[4] = {{5, 16}, {6, 16}, {6, 30}, {5, 30}};
                 POINT flat[4] = {{8, 18}, {33, 18}, {33, 18}, {8, 18}};
                 // Five points, but the last is (2, 12) and not the first point (1, 12), so the
                 // left side slants. Taking any five points for a closed rectangle would get this
                 // one wrong.
                 POINT notClosed[5] = {{1, 12}, {9, 12}, {9, 20}, {1, 20}, {2, 12}};
                 POINT star[5] = {{20, 2}, {31, 22}, {2, 10}, {38, 10}, {9, 22}};
                 Polygon(dc, across, 4);
                 Polygon(dc, down, 5);
                 Polygon(dc, thin, 4);
                 Polygon(dc, flat, 4);
                 Polygon(dc, notClosed, 5);
                 // The star crosses itself and the two squares overlap in (5, 5) to (10, 10).
                 // ALTERNATE leaves those parts open, WINDING fills them.
                 for (int mode : {ALTERNATE, WINDING}) {
                     SetPolyFillMode(dc, mode);
                     Polygon(dc, star, 5);
                     POINT two[8] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {25, 5}, {25, 15}, {5, 15}};
                     INT counts[2] = {4, 4};
                     PolyPolygon(dc, two, counts, 2);
                 }
             });
             DeleteObject(fill);
         }},
        {"fills: wide and narrow, solid and hatched, through and past the edges",
         [](HDC dc) {
             HBRUSH solid = CreateSolidBrush(RGB(1, 2, 3));
             HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(250, 0, 0));
             RECT rects[] = {{0, 0, kWidth, kHeight}, {-10, 3, 50, 8}, {2, 10, 17, 14},  {3, 15, 20, 16},
                             {5, 5, 5, 20},          {30, -9, 31, 40}, {40, 0, 60, 9},   {-30, -30, 100, 2}};
             for (size_t i = 0; i < std::size(rects); ++i) {
                 // Rectangles 1, 4 and 7 get the hatch, the others the solid brush.
                 FillRect(dc, &rects[i], i % 3 == 1 ? hatch : solid);
                 // Rectangle 0 covers the whole surface in the solid colour; without the white on
                 // top, later solid fills would not show.
                 if (i == 0) FillRect(dc, &rects[i], static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
             }
             DeleteObject(solid);
             DeleteObject(hatch);
         }},
        {"lines: along rows and columns either way, zero-length, past the edges",
         [](HDC dc) {
             HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
             WithObjects(dc, red, GetStockObject(NULL_BRUSH), [&] {
                 Lines(dc, {{{2, 2}, {30, 2}},
                            {{30, 4}, {2, 4}},
                            {{5, 1}, {5, 20}},
                            {{7, 20}, {7, 1}},
                            {{9, 9}, {9, 9}},
                            {{-10, 6}, {60, 6}},
                            {{60, 8}, {-10, 8}},
                            {{20, -10}, {20, 40}},
                            {{22, 40}, {22, -10}},
                            {{-5, -5}, {-5, 50}},
                            {{40, 3}, {50, 3}},
                            {{3, 3}, {33, 19}},
                            {{33, 3}, {3, 19}}});
                 POINT box[5] = {{10, 10}, {25, 10}, {25, 18}, {10, 18}, {10, 10}};
                 Polyline(dc, box, 5);
                 POINT cross[4] = {{12, 12}, {12, 16}, {24, 16}, {12, 12}};
                 Polyline(dc, cross, 4);
             });
             DeleteObject(red);
         }},
        {"lines: dotted pens, a box outline along the band's edges",
         [](HDC dc) {
             HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
             WithObjects(dc, dot, GetStockObject(NULL_BRUSH), [&] {
                 Lines(dc, {{{0, 1}, {36, 1}}, {{3, 22}, {3, 0}}});
             });
             // The first outline lies on the outermost pixels. The second is one pixel further out
             // on each side, so only its fill reaches the surface.
             WithObjects(dc, GetStockObject(BLACK_PEN), GetStockObject(LTGRAY_BRUSH),
                         [&] { Boxes(dc, {{0, 0, kWidth, kHeight}, {-1, -1, kWidth + 1, kHeight + 1}}); });
             DeleteObject(dot);
         }},
        {"pixels: inside, on the edges, outside",
         [](HDC dc) {
             // (36, 22) is the last pixel of the 37 x 23 surface; (37, 5) and (10, 23) are just
             // past it.
             for (POINT p : {POINT{0, 0}, POINT{36, 22}, POINT{-1, 5}, POINT{37, 5}, POINT{10, 23}, POINT{18, 11}})
                 SetPixel(dc, p.x, p.y, RGB(0, 128, 255));
         }},
        {"blits: within the surface overlapping each way, from a bitmap across its edges, stretched, mono",
         [](HDC dc) {
             // Each pixel gets its own colour, so a copy shifted by a pixel is noticed. The first,
             // at (0, -1), is off the surface at origin 0.
             for (int i = 0; i < 12; ++i) SetPixel(dc, i * 3, i * 2 - 1, RGB(20 * i, 255 - 20 * i, 90));
             // Source and target overlap in the next three copies: down and right, up and left,
             // then sideways in the same rows. A copy in the wrong order would read pixels it has
             // already overwritten.
             BitBlt(dc, 3, 3, 20, 12, dc, 0, 0, SRCCOPY);
             BitBlt(dc, 1, 1, 25, 15, dc, 6, 5, SRCCOPY);
             BitBlt(dc, 12, 0, 30, 9, dc, 10, 0, SRCCOPY);
             HDC other = CreateCompatibleDC(dc);
             // Made compatible with dc and not with other, which still has its 1 x 1 monochrome
             // bitmap and would give a monochrome one.
             HBITMAP bits = CreateCompatibleBitmap(dc, 11, 7);
             HGDIOBJ oldBits = SelectObject(other, bits);
             HBRUSH red = CreateSolidBrush(RGB(200, 30, 30)), green = CreateSolidBrush(RGB(30, 180, 60));
             for (int i = 0; i < 7; ++i) {
                 RECT r{i, i, 11, i + 1};
                 FillRect(other, &r, i % 2 ? red : green);
             }
             // The 11 x 7 bitmap is cut at the top left, cut at the bottom right, whole, and
             // wholly outside, since -20 + 11 is still negative.
             for (POINT p : {POINT{-4, -3}, POINT{30, 19}, POINT{14, 8}, POINT{-20, 5}})
                 BitBlt(dc, p.x, p.y, 11, 7, other, 0, 0, SRCCOPY);
             // The source rectangle starts at (-2, -1), before the bitmap's own first pixel.
             BitBlt(dc, 20, 2, 12, 9, other, -2, -1, SRCCOPY);
             StretchBlt(dc, 2, 12, 22, 7, other, 0, 0, 11, 7, SRCCOPY);
             BitBlt(dc, 25, 14, 11, 7, other, 0, 0, SRCINVERT);
             // The bitmap has to be out of the DC before it can be deleted.
             SelectObject(other, oldBits);
             DeleteObject(bits);
             // Copied to a colour surface, a monochrome source takes the target DC's text colour
             // for its 0 bits and the background colour for its 1 bits.
             HBITMAP mono = CreateBitmap(11, 7, 1, 1, nullptr);
             oldBits = SelectObject(other, mono);
             PatBlt(other, 0, 0, 11, 7, WHITENESS);
             PatBlt(other, 2, 1, 5, 4, BLACKNESS);
             BitBlt(dc, 5, 13, 11, 7, other, 0, 0, SRCCOPY);
             SelectObject(other, oldBits);
             DeleteObject(mono);
             DeleteObject(red);
             DeleteObject(green);
             DeleteDC(other);
         }},
        {"text: across the band's edges, clipped to a box, opaque",
         [](HDC dc) {
             HFONT font = CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
             HGDIOBJ old = SelectObject(dc, font);
             SetBkMode(dc, TRANSPARENT);
             SetTextColor(dc, RGB(0, 0, 200));
             TextOutA(dc, -4, -6, "Wavy", 4);
             TextOutA(dc, 20, 14, "gjpq", 4);
             // The text starts at (2, 3), left of and above the box, so its glyphs are cut by the
             // box and not just by the surface.
             RECT box{6, 4, 26, 15};
             ExtTextOutA(dc, 2, 3, ETO_CLIPPED, &box, "Hello", 5, nullptr);
             // In OPAQUE mode the text cell's background is painted too, over what is already
             // there.
             SetBkMode(dc, OPAQUE);
             SetBkColor(dc, RGB(255, 255, 0));
             TextOutA(dc, 8, 9, "Mix", 3);
             SelectObject(dc, old);
             DeleteObject(font);
         }},
    };
    return cases;
}

// origin is the window origin: logical (x, y) lands on device (x - origin.x, y - origin.y). With
// {3, 11} the point (4, 3) goes to (1, -8).
struct Setting {
    const char* name;
    bool mono;
    int rop2;
    int clip;  // 0 none, 1 one rectangle, 2 a rectangle with a hole
    POINT origin;
};

// EveryCaseDraws uses the first entry for its check, so that one should stay a plain unclipped
// copy in colour.
const Setting kSettings[] = {
    {"copy", false, R2_COPYPEN, 0, {0, 0}},
    {"copy, a band lower down", false, R2_COPYPEN, 0, {3, 11}},
    {"xor", false, R2_XORPEN, 0, {0, 0}},
    {"not, clipped to a rectangle", false, R2_NOT, 1, {0, 0}},
    {"copy, clipped round a hole", false, R2_COPYPEN, 2, {-2, 4}},
    {"mono, merge", true, R2_MERGEPEN, 0, {0, 0}},
    {"mono, copy, clipped to a rectangle", true, R2_COPYPEN, 1, {1, -3}},
};

// The pixels of the case drawn under the setting, device row by row.
std::vector<COLORREF> Drawn(const Case& c, const Setting& s, bool fast) {
    SetRasterFastPaths(fast);
    std::vector<COLORREF> pixels;
    {
        MemDc m(kWidth, kHeight, s.mono);
        // Stripes under the drawing, so that the raster operations have
        // something to work on.
        HBRUSH stripe = CreateSolidBrush(RGB(90, 160, 220));
        // Stripes are two rows high and two apart: rows 0, 1, 4, 5 and so on. They go down before
        // the origin and the clip are set, so they lie the same under every setting.
        for (int y = 0; y < kHeight; y += 4) {
            RECT r{0, y, kWidth, y + 2};
            FillRect(m.dc, &r, stripe);
        }
        DeleteObject(stripe);
        SetWindowOrgEx(m.dc, s.origin.x, s.origin.y, nullptr);
        SetROP2(m.dc, s.rop2);
        // Clip calls take logical coordinates, so the origin is added to cancel the shift set
        // above. The clip is device (3, 2) to (31, 19) whatever the origin.
        if (s.clip == 1) IntersectClipRect(m.dc, s.origin.x + 3, s.origin.y + 2, s.origin.x + 31, s.origin.y + 19);
        if (s.clip == 2) ExcludeClipRect(m.dc, s.origin.x + 9, s.origin.y + 5, s.origin.x + 24, s.origin.y + 13);
        c.draw(m.dc);
        SaveDC(m.dc);
        // With the origin at 0 and no clip region, logical and device coordinates agree and no
        // pixel is hidden from the reading loop.
        SetWindowOrgEx(m.dc, 0, 0, nullptr);
        SelectClipRgn(m.dc, 0);
        // Pixel (x, y) ends up at index y * kWidth + x, which the failure message below turns back
        // into a position.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(m.At(x, y));
        RestoreDC(m.dc, -1);
    }
    // Leaves the shortcuts on for whatever runs next in the process, also after a run with them
    // off.
    SetRasterFastPaths(true);
    return pixels;
}

TEST(RasterFastPaths, GiveThePixelsOfTheGeneralPaths) {
    for (const Case& c : Cases())
        for (const Setting& s : kSettings) {
            std::vector<COLORREF> general = Drawn(c, s, false);
            std::vector<COLORREF> fast = Drawn(c, s, true);
            ASSERT_EQ(general.size(), fast.size());
            size_t differ = 0, first = 0;
            // differ++ counts every difference, but its old value is 0 only once, so first keeps
            // the earliest index. Index 100 is reported as (26, 2).
            for (size_t i = 0; i < fast.size(); ++i)
                if (fast[i] != general[i] && !differ++) first = i;
            EXPECT_EQ(differ, 0u) << c.name << " / " << s.name << ": first at (" << first % kWidth << ", "
                                  << first / kWidth << "): " << std::hex << fast[first] << " against "
                                  << general[first];
        }
}

// The comparison means something only if the cases draw: each changes some
// pixels of the blank striped surface.
TEST(RasterFastPaths, EveryCaseDraws) {
    const Case blank{"nothing", [](HDC) {}};
    // The reference has the stripes but no drawing, so a case equal to it has changed nothing.
    std::vector<COLORREF> none = Drawn(blank, kSettings[0], true);
    for (const Case& c : Cases()) EXPECT_NE(Drawn(c, kSettings[0], true), none) << c.name;
}

// Device rounding takes the whole part by truncation; it must give what
// std::floor and std::ceil give, clamped, on both sides of zero and the limits.
TEST(RasterFastPaths, RoundingMatchesFloorAndCeil) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const double big = kDeviceLimit;
    // 0.49999999999999994 + 0.5 rounds to 1.0 in double arithmetic, so the expected result is 1
    // and not 0. The values around big check the clamp on either side of each limit.
    const double values[] = {0.0,        -0.0,       0.5,        -0.5,      0.49999999999999994, -0.49999999999999994,
                             1.5,        -1.5,       2.5,        -2.5,      1e-300,              -1e-300,
                             7.0,        -7.0,       7.25,       -7.75,     123456.5,            -123456.5,
                             big - 0.5,  big,        big + 0.5,  big + 1,   -big + 0.5,          -big,
                             -big - 0.5, -big - 1,   big * 8,    -big * 8,  1e300,               -1e300,
                             inf,        -inf,       nan,        2147483647.0, -2147483648.0,    4e9};
    for (double v : values) {
        // Plain truncation is wrong below zero: -7.75 + 0.5 is -7.25, which truncates to -7 while
        // floor gives -8.
        EXPECT_EQ(RoundDevice(v), ToLong(std::floor(v + 0.5))) << v;
        // Here truncation falls short above zero: 7.25 must become 8, while -7.75 becomes -7
        // either way.
        EXPECT_EQ(CeilDevice(v), ToLong(std::ceil(v))) << v;
    }
}

}  // namespace
