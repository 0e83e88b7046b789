// Raster DCs: every pen and brush pixel through the ROP2, every blit through
// its ROP3, the fill rules, edge pixels, patterns and clipping.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/tests/gdi_test_util.h"

namespace {

constexpr COLORREF kPen = RGB(0x0F, 0xF0, 0x55);
constexpr COLORREF kDest = RGB(0x33, 0x66, 0xCC);

struct Rop2Case {
    int rop;
    COLORREF expected;
};

COLORREF Not(COLORREF c) { return ~c & 0xFFFFFF; }

class Rop2Test : public testing::TestWithParam<Rop2Case> {};

// A horizontal polyline on a known background: every drawn pixel is the
// operation of pen and destination, the last point is left out.
TEST_P(Rop2Test, PolylinePixelsFollowTheRop2) {
    MemDc m(16, 4);
    HBRUSH dest = CreateSolidBrush(kDest);
    RECT all{0, 0, 16, 4};
    FillRect(m.dc, &all, dest);
    HPEN pen = CreatePen(PS_SOLID, 1, kPen);
    HGDIOBJ oldPen = SelectObject(m.dc, pen);
    EXPECT_EQ(SetROP2(m.dc, GetParam().rop), R2_COPYPEN);
    EXPECT_EQ(GetROP2(m.dc), GetParam().rop);
    POINT pts[3] = {{1, 1}, {5, 1}, {9, 1}};
    ASSERT_TRUE(Polyline(m.dc, pts, 3));
    for (int x = 1; x < 9; ++x) EXPECT_EQ(m.At(x, 1), GetParam().expected) << "x " << x;
    EXPECT_EQ(m.At(9, 1), kDest) << "the last pixel is left out";
    EXPECT_EQ(m.At(0, 1), kDest);
    EXPECT_EQ(m.At(4, 2), kDest);
    SelectObject(m.dc, oldPen);
    DeleteObject(pen);
    DeleteObject(dest);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRop2, Rop2Test,
    testing::Values(Rop2Case{R2_BLACK, 0}, Rop2Case{R2_NOTMERGEPEN, Not(kPen | kDest)},
                    Rop2Case{R2_MASKNOTPEN, Not(kPen) & kDest}, Rop2Case{R2_NOTCOPYPEN, Not(kPen)},
                    Rop2Case{R2_MASKPENNOT, kPen & Not(kDest)}, Rop2Case{R2_NOT, Not(kDest)},
                    Rop2Case{R2_XORPEN, kPen ^ kDest}, Rop2Case{R2_NOTMASKPEN, Not(kPen & kDest)},
                    Rop2Case{R2_MASKPEN, kPen & kDest}, Rop2Case{R2_NOTXORPEN, Not(kPen ^ kDest)},
                    Rop2Case{R2_NOP, kDest}, Rop2Case{R2_MERGENOTPEN, Not(kPen) | kDest},
                    Rop2Case{R2_COPYPEN, kPen}, Rop2Case{R2_MERGEPENNOT, kPen | Not(kDest)},
                    Rop2Case{R2_MERGEPEN, kPen | kDest}, Rop2Case{R2_WHITE, 0xFFFFFF}));

TEST(Raster, SetRop2RefusesUnknownModes) {
    MemDc m(2, 2);
    EXPECT_EQ(SetROP2(m.dc, 0), 0);
    EXPECT_EQ(SetROP2(m.dc, 17), 0);
    EXPECT_EQ(GetROP2(m.dc), R2_COPYPEN);
    EXPECT_EQ(SetROP2(0, R2_NOT), 0);
}

// An ink trail drawn in an inverting mode is erased by drawing it again; each
// shared vertex is drawn once, so the first pass inverts it once.
TEST(Raster, InvertingPolylineErasesItself) {
    for (int rop : {R2_NOT, R2_XORPEN, R2_NOTXORPEN}) {
        MemDc m(32, 32);
        HBRUSH dest = CreateSolidBrush(kDest);
        RECT all{0, 0, 32, 32};
        FillRect(m.dc, &all, dest);
        HPEN pen = CreatePen(PS_SOLID, 0, kPen);
        HGDIOBJ oldPen = SelectObject(m.dc, pen);
        SetROP2(m.dc, rop);
        POINT trail[5] = {{2, 2}, {20, 9}, {8, 25}, {28, 28}, {3, 30}};
        ASSERT_TRUE(Polyline(m.dc, trail, 5));
        EXPECT_NE(m.At(20, 9), kDest) << rop;
        EXPECT_NE(m.At(8, 25), kDest) << rop;
        ASSERT_TRUE(Polyline(m.dc, trail, 5));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) ASSERT_EQ(m.At(x, y), kDest) << rop << " at " << x << "," << y;
        SelectObject(m.dc, oldPen);
        DeleteObject(pen);
        DeleteObject(dest);
    }
}

TEST(Raster, PolylineNeedsTwoPoints) {
    MemDc m(4, 4);
    POINT p[1] = {{1, 1}};
    EXPECT_FALSE(Polyline(m.dc, p, 1));
    EXPECT_FALSE(Polyline(m.dc, nullptr, 2));
    EXPECT_FALSE(Polyline(0, p, 1));
}

struct Rop3Case {
    DWORD rop;
    COLORREF expected;
};

constexpr COLORREF kPat = RGB(0xF0, 0x0F, 0x3C);
constexpr COLORREF kSrc = RGB(0xAA, 0x55, 0x0F);

class Rop3Test : public testing::TestWithParam<Rop3Case> {};

TEST_P(Rop3Test, BlitPixelsFollowTheRop3) {
    MemDc src(4, 4), dst(4, 4);
    RECT all{0, 0, 4, 4};
    HBRUSH s = CreateSolidBrush(kSrc), d = CreateSolidBrush(kDest), p = CreateSolidBrush(kPat);
    FillRect(src.dc, &all, s);
    FillRect(dst.dc, &all, d);
    HGDIOBJ old = SelectObject(dst.dc, p);
    ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 2, 2, src.dc, 0, 0, GetParam().rop));
    EXPECT_EQ(dst.At(1, 1), GetParam().expected);
    EXPECT_EQ(dst.At(2, 2), GetParam().expected);
    EXPECT_EQ(dst.At(3, 3), kDest);
    EXPECT_EQ(dst.At(0, 1), kDest);
    SelectObject(dst.dc, old);
    DeleteObject(s), DeleteObject(d), DeleteObject(p);
}

INSTANTIATE_TEST_SUITE_P(Blits, Rop3Test,
                         testing::Values(Rop3Case{PATCOPY, kPat}, Rop3Case{PATINVERT, kPat ^ kDest},
                                         Rop3Case{SRCINVERT, kSrc ^ kDest}, Rop3Case{SRCAND, kSrc & kDest},
                                         Rop3Case{SRCCOPY, kSrc}, Rop3Case{0x00A000C9, kPat & kDest},
                                         Rop3Case{0x00A50065, Not(kPat ^ kDest)},
                                         Rop3Case{MERGECOPY, kPat & kSrc}, Rop3Case{DSTINVERT, Not(kDest)}));

TEST(Raster, InvertRectTwiceRestores) {
    MemDc m(8, 8);
    HBRUSH d = CreateSolidBrush(kDest);
    RECT all{0, 0, 8, 8}, r{1, 2, 6, 7};
    FillRect(m.dc, &all, d);
    ASSERT_TRUE(InvertRect(m.dc, &r));
    EXPECT_EQ(m.At(1, 2), Not(kDest));
    EXPECT_EQ(m.At(5, 6), Not(kDest));
    EXPECT_EQ(m.At(6, 6), kDest);
    EXPECT_EQ(m.At(5, 7), kDest);
    ASSERT_TRUE(InvertRect(m.dc, &r));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(m.At(x, y), kDest);
    DeleteObject(d);
}

// A five-pointed star: its centre winds twice, so ALTERNATE leaves it empty.
TEST(Raster, AlternateAgainstWinding) {
    POINT star[5] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    for (int mode : {ALTERNATE, WINDING}) {
        MemDc m(40, 40);
        SelectObject(m.dc, GetStockObject(NULL_PEN));
        SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
        EXPECT_EQ(SetPolyFillMode(m.dc, mode), ALTERNATE);
        ASSERT_TRUE(Polygon(m.dc, star, 5));
        EXPECT_EQ(m.At(20, 20), mode == WINDING ? 0u : 0xFFFFFFu) << mode;
        EXPECT_EQ(m.At(20, 8), 0u) << "a point is filled in both modes";
        EXPECT_EQ(m.At(1, 1), 0xFFFFFFu);
    }
}

TEST(Raster, EdgePixels) {
    MemDc m(12, 12);
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    HBRUSH gray = CreateSolidBrush(RGB(128, 128, 128));
    HGDIOBJ old = SelectObject(m.dc, gray);
    ASSERT_TRUE(Rectangle(m.dc, 2, 2, 8, 6));
    // The pen on the outermost pixels, right and bottom edges out.
    EXPECT_EQ(m.At(2, 2), 0u);
    EXPECT_EQ(m.At(7, 5), 0u);
    EXPECT_EQ(m.At(8, 3), 0xFFFFFFu);
    EXPECT_EQ(m.At(4, 6), 0xFFFFFFu);
    EXPECT_EQ(m.At(3, 3), RGB(128, 128, 128));
    EXPECT_EQ(m.At(6, 4), RGB(128, 128, 128));
    // With a null pen the fill leaves out the right and bottom edges.
    SelectObject(m.dc, GetStockObject(NULL_PEN));
    RECT all{0, 0, 12, 12};
    FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(Rectangle(m.dc, 2, 2, 8, 6));
    EXPECT_EQ(m.At(2, 2), RGB(128, 128, 128));
    EXPECT_EQ(m.At(6, 4), RGB(128, 128, 128));
    EXPECT_EQ(m.At(7, 4), 0xFFFFFFu);
    EXPECT_EQ(m.At(6, 5), 0xFFFFFFu);
    // FillRect covers up to right - 1 and bottom - 1.
    RECT r{9, 9, 11, 11};
    FillRect(m.dc, &r, gray);
    EXPECT_EQ(m.At(10, 10), RGB(128, 128, 128));
    EXPECT_EQ(m.At(11, 10), 0xFFFFFFu);
    // A line from its start to just before its end, whichever way it runs.
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    MoveToEx(m.dc, 5, 0, nullptr);
    ASSERT_TRUE(LineTo(m.dc, 1, 0));
    EXPECT_EQ(m.At(5, 0), 0u);
    EXPECT_EQ(m.At(2, 0), 0u);
    EXPECT_EQ(m.At(1, 0), 0xFFFFFFu);
    POINT cp;
    GetCurrentPositionEx(m.dc, &cp);
    EXPECT_EQ(cp.x, 1);
    SelectObject(m.dc, old);
    DeleteObject(gray);
}

TEST(Raster, WidePenCoversItsWidth) {
    MemDc m(20, 20);
    HPEN pen = CreatePen(PS_SOLID, 5, 0);
    SelectObject(m.dc, pen);
    MoveToEx(m.dc, 3, 10, nullptr);
    LineTo(m.dc, 16, 10);
    for (int y = 8; y <= 12; ++y) EXPECT_EQ(m.At(10, y), 0u) << y;
    EXPECT_EQ(m.At(10, 6), 0xFFFFFFu);
    EXPECT_EQ(m.At(10, 14), 0xFFFFFFu);
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(Raster, StyledPenLeavesGaps) {
    MemDc m(40, 2);
    HPEN pen = CreatePen(PS_DOT, 1, 0);
    SelectObject(m.dc, pen);
    SetBkMode(m.dc, TRANSPARENT);
    MoveToEx(m.dc, 0, 0, nullptr);
    LineTo(m.dc, 40, 0);
    int black = 0;
    for (int x = 0; x < 40; ++x) black += m.At(x, 0) == 0;
    EXPECT_GT(black, 10);
    EXPECT_LT(black, 30);
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// A monochrome pattern draws its 0 bits in the text colour and its 1 bits in
// the background colour, tiled from the brush origin.
TEST(Raster, PatternColoursAndOrigin) {
    // One 1 bit at the pattern's top-left, the rest 0.
    WORD rows[8] = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (WORD& r : rows) r = static_cast<WORD>(~r & 0xFF);  // 0x80 in the first row, 0 elsewhere
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(bits);
    DeleteObject(bits);  // the brush keeps its own copy
    ASSERT_NE(brush, 0u);
    MemDc m(16, 16);
    SetTextColor(m.dc, RGB(255, 0, 0));
    SetBkColor(m.dc, RGB(0, 0, 255));
    SetBrushOrgEx(m.dc, 3, 2, nullptr);
    RECT all{0, 0, 16, 16};
    FillRect(m.dc, &all, brush);
    EXPECT_EQ(m.At(3, 2), RGB(0, 0, 255));
    EXPECT_EQ(m.At(11, 10), RGB(0, 0, 255));
    EXPECT_EQ(m.At(4, 2), RGB(255, 0, 0));
    EXPECT_EQ(m.At(0, 0), RGB(255, 0, 0));
    // Through a ROP2 like any brush pixel.
    HGDIOBJ old = SelectObject(m.dc, brush);
    SelectObject(m.dc, GetStockObject(NULL_PEN));
    SetROP2(m.dc, R2_XORPEN);
    Rectangle(m.dc, 0, 0, 17, 17);
    EXPECT_EQ(m.At(3, 2), 0u);
    EXPECT_EQ(m.At(4, 2), 0u);
    SelectObject(m.dc, old);
    DeleteObject(brush);
}

TEST(Raster, HatchGapsFollowTheBackgroundMode) {
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
    MemDc m(8, 8);
    SetBkColor(m.dc, RGB(0, 255, 0));
    RECT all{0, 0, 8, 8};
    SetBkMode(m.dc, OPAQUE);
    FillRect(m.dc, &all, hatch);
    EXPECT_EQ(m.At(0, 0), 0u);
    EXPECT_EQ(m.At(3, 3), RGB(0, 255, 0));
    FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(m.dc, TRANSPARENT);
    FillRect(m.dc, &all, hatch);
    EXPECT_EQ(m.At(3, 0), 0u);
    EXPECT_EQ(m.At(3, 3), 0xFFFFFFu);
    DeleteObject(hatch);
}

// The clip is given in logical units and kept in device units.
// Solid fills store runs of one pixel in steps of 32 and 4 and one at a time,
// and fetch a narrow block's rows ahead: every length about each step fills
// exactly its pixels, on colour and monochrome surfaces, from blocks of few
// rows and of many.
TEST(Raster, SolidRunsOfEveryLengthFillTheirPixelsAlone) {
    constexpr int kWidth = 1301, kHeight = 14;
    const struct {
        int left, right, top, bottom;
    } kRuns[] = {{0, 1, 0, 1},        {5, 8, 2, 3},          {7, 11, 1, 9},      {3, 34, 0, 14},
                 {1, 33, 4, 13},      {2, 35, 3, 6},         {9, 72, 0, 12},     {10, 74, 1, 14},
                 {11, 76, 5, 7},      {0, 1023, 2, 11},      {1, 1025, 0, 3},    {3, 1028, 6, 14},
                 {0, kWidth, 0, kHeight}, {277, kWidth, 9, 10}};
    for (bool mono : {false, true}) {
        MemDc m(kWidth, kHeight, mono);
        const COLORREF colour = mono ? RGB(0, 0, 0) : RGB(12, 200, 77);
        HBRUSH brush = CreateSolidBrush(colour);
        for (const auto& run : kRuns) {
            SCOPED_TRACE(testing::Message() << (mono ? "mono " : "") << "[" << run.left << ", " << run.right << ") x ["
                                            << run.top << ", " << run.bottom << ")");
            for (int how = 0; how < 2; ++how) {
                RECT all{0, 0, kWidth, kHeight};
                FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                if (how == 0) {
                    RECT r{run.left, run.top, run.right, run.bottom};
                    FillRect(m.dc, &r, brush);
                } else {
                    // A polygon of the run's corners: the pixel centres inside.
                    HGDIOBJ oldPen = SelectObject(m.dc, GetStockObject(NULL_PEN));
                    HGDIOBJ oldBrush = SelectObject(m.dc, brush);
                    POINT box[4] = {{run.left, run.top}, {run.right, run.top}, {run.right, run.bottom},
                                    {run.left, run.bottom}};
                    Polygon(m.dc, box, 4);
                    SelectObject(m.dc, oldPen);
                    SelectObject(m.dc, oldBrush);
                }
                int wrong = 0;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        bool in = x >= run.left && x < run.right && y >= run.top && y < run.bottom;
                        if (m.At(x, y) != (in ? colour : RGB(255, 255, 255)) && !wrong++)
                            ADD_FAILURE() << (how ? "polygon" : "rectangle") << ": first at (" << x << ", " << y << ")";
                    }
                EXPECT_EQ(wrong, 0);
            }
        }
        DeleteObject(brush);
    }
}

TEST(Raster, ClippingAfterAWindowOrigin) {
    MemDc m(20, 20);
    SetWindowOrgEx(m.dc, 100, 100, nullptr);
    EXPECT_EQ(IntersectClipRect(m.dc, 102, 103, 107, 108), SIMPLEREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(m.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 102);
    EXPECT_EQ(box.top, 103);
    EXPECT_EQ(box.right, 107);
    EXPECT_EQ(box.bottom, 108);
    RECT all{100, 100, 120, 120};
    FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetWindowOrgEx(m.dc, 0, 0, nullptr);
    SelectClipRgn(m.dc, 0);
    EXPECT_EQ(m.At(2, 3), 0u);
    EXPECT_EQ(m.At(6, 7), 0u);
    EXPECT_EQ(m.At(7, 7), 0xFFFFFFu);
    EXPECT_EQ(m.At(2, 2), 0xFFFFFFu);
    // A region excluded from the clip stays unpainted.
    EXPECT_EQ(ExcludeClipRect(m.dc, 0, 0, 10, 20), SIMPLEREGION);
    HRGN r = CreateRectRgn(0, 0, 20, 20);
    FillRgn(m.dc, r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EXPECT_EQ(m.At(5, 5), CLR_INVALID) << "outside the clip";
    SelectClipRgn(m.dc, 0);
    EXPECT_EQ(m.At(5, 5), 0u);
    EXPECT_EQ(m.At(12, 5), RGB(128, 128, 128));
    DeleteObject(r);
}

// Each drawing goes through the clip as it stands, however often it
// changes between calls to another of as many rectangles.
TEST(Raster, DrawingFollowsEachChangeOfAManyRectangleClip) {
    MemDc m(8, 4);
    auto fill = [&](COLORREF c) {
        RECT all{0, 0, 8, 4};
        HBRUSH b = CreateSolidBrush(c);
        FillRect(m.dc, &all, b);
        DeleteObject(b);
    };
    auto picture = [&] {  // read off the bitmap, past the clip
        std::vector<uint32_t> px(8 * 4);
        GetBitmapBits(m.bitmap, static_cast<LONG>(px.size() * 4), px.data());
        std::string s;
        for (size_t i = 0; i < px.size(); ++i) {
            const uint32_t p = px[i] & 0xFFFFFF;
            s += p == 0xFFFFFF ? '.' : p == 0xFF0000 ? 'r' : p == 0x0000FF ? 'b' : p == 0x00FF00 ? 'g' : '?';
            if (i % 8 == 7 && i + 1 < px.size()) s += '/';
        }
        return s;
    };
    ExcludeClipRect(m.dc, 2, 1, 5, 3);  // a ring of rectangles
    fill(RGB(255, 0, 0));
    EXPECT_EQ(picture(), "rrrrrrrr/rr...rrr/rr...rrr/rrrrrrrr");
    OffsetClipRgn(m.dc, 1, 0);  // as many rectangles, elsewhere: column 0 is out
    fill(RGB(0, 0, 255));
    EXPECT_EQ(picture(), "rbbbbbbb/rbb..rbb/rbb..rbb/rbbbbbbb");
    SaveDC(m.dc);
    ExcludeClipRect(m.dc, 0, 0, 8, 1);
    fill(RGB(0, 255, 0));
    EXPECT_EQ(picture(), "rbbbbbbb/rgg..rgg/rgg..rgg/rggggggg");
    RestoreDC(m.dc, -1);
    fill(RGB(255, 0, 0));
    EXPECT_EQ(picture(), "rrrrrrrr/rrr..rrr/rrr..rrr/rrrrrrrr");
    SelectClipRgn(m.dc, 0);
    fill(RGB(0, 0, 255));
    EXPECT_EQ(picture(), "bbbbbbbb/bbbbbbbb/bbbbbbbb/bbbbbbbb");
}

TEST(Raster, MonochromeBlitsUseTextAndBackgroundColours) {
    MemDc mono(4, 1, true), colour(4, 1);
    SetPixel(mono.dc, 0, 0, 0);  // 0 bit
    SetPixel(mono.dc, 1, 0, RGB(255, 255, 255));
    SetTextColor(colour.dc, RGB(255, 0, 0));
    SetBkColor(colour.dc, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(colour.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(colour.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(colour.At(1, 0), RGB(0, 0, 255));
    // Colour to monochrome: the source's background colour becomes 1 (white).
    SetBkColor(colour.dc, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(mono.dc, 2, 0, 2, 1, colour.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(mono.At(2, 0), 0u);
    EXPECT_EQ(mono.At(3, 0), RGB(255, 255, 255));
}

TEST(Raster, StretchBltScalesAndMirrors) {
    MemDc src(2, 1), dst(4, 2);
    SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(src.dc, 1, 0, RGB(0, 0, 255));
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(dst.At(2, 0), RGB(0, 0, 255));
    ASSERT_TRUE(StretchBlt(dst.dc, 3, 0, -4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dst.At(3, 1), RGB(255, 0, 0));
}

// Shrinking, the stretch mode keeps black lines, white lines, an average or
// the nearest pixel.
TEST(Raster, StretchModesWhenShrinking) {
    MemDc src(4, 1), dst(1, 1);
    SetPixel(src.dc, 0, 0, RGB(0, 0, 0));  // one black pixel among white ones
    struct Case {
        int mode;
        COLORREF expected;
    } cases[] = {{BLACKONWHITE, RGB(0, 0, 0)}, {WHITEONBLACK, RGB(255, 255, 255)}, {HALFTONE, RGB(191, 191, 191)}};
    for (const Case& c : cases) {
        SetStretchBltMode(dst.dc, c.mode);
        ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
        EXPECT_EQ(dst.At(0, 0), c.expected) << c.mode;
    }
    EXPECT_EQ(GetStretchBltMode(dst.dc), HALFTONE);
    EXPECT_EQ(SetStretchBltMode(dst.dc, 9), 0);
}

// A source rectangle far larger than its source reads only what is there,
// without making an image of its whole size.
TEST(Raster, HugeSourceRectanglesReadOnlyWhatIsThere) {
    MemDc src(2, 2), dst(4, 4);
    SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, -3750, -3750, 30000, 30000, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(dst.At(3, 3), RGB(255, 255, 255));
    struct {
        BITMAPINFOHEADER h;
        BYTE bits[8];
    } dib{{sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {0, 0, 255}};
    ASSERT_NE(StretchDIBits(dst.dc, 0, 0, 4, 4, 0, 0, 32000, 32000, dib.bits, reinterpret_cast<BITMAPINFO*>(&dib),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
}

TEST(Raster, SavesAsPng) {
    MemDc m(6, 4);
    SetPixel(m.dc, 1, 1, RGB(10, 20, 30));
    auto path = std::filesystem::temp_directory_path() / "plexa_gdi_raster.png";
    ASSERT_TRUE(SaveDcAsPng(m.dc, path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 30u);
    std::filesystem::remove(path);
}

}  // namespace
