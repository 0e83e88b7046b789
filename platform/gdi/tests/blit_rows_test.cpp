// Blits a row at a time against the general per-pixel path: every raster
// operation, over random colour, monochrome and DIB sources, unstretched,
// stretched, shrunk, mirrored and across the source's edges, onto colour
// (DIB section, its bytes compared whole) and monochrome destinations,
// unclipped and clipped, under solid, hatched, pattern and null brushes. The
// pixels must be the same with the shortcuts on and off.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/tests/gdi_test_util.h"

namespace {

constexpr int kWidth = 29, kHeight = 17;
constexpr int kSourceWidth = 13, kSourceHeight = 9;

struct Rop {
    const char* name;
    DWORD rop;
};

const Rop kRops[] = {
    {"SRCCOPY", SRCCOPY},         {"SRCAND", SRCAND},         {"SRCPAINT", SRCPAINT},
    {"SRCINVERT", SRCINVERT},     {"DSxn", 0x00990066},       {"SRCERASE", SRCERASE},
    {"NOTSRCCOPY", NOTSRCCOPY},   {"NOTSRCERASE", NOTSRCERASE}, {"MERGECOPY", MERGECOPY},
    {"MERGEPAINT", MERGEPAINT},   {"PATCOPY", PATCOPY},       {"PATPAINT", PATPAINT},
    {"PATINVERT", PATINVERT},     {"DSTINVERT", DSTINVERT},   {"BLACKNESS", BLACKNESS},
    {"WHITENESS", WHITENESS},     {"DPa", 0x00A000C9},        {"PSDPxax", 0x00B8074A},
    {"DSPDxax", 0x00E20746},      {"D", 0x00AA0029},          {"PDSxnan", 0x006A01E9},
};

// A packed DIB of random bits and colour table.
struct RandomDib {
    std::vector<BYTE> info;  // header, masks or colour table
    std::vector<BYTE> bits;
    RandomDib(std::mt19937& random, WORD bitCount, bool topDown, DWORD compression = BI_RGB) {
        BITMAPINFOHEADER h = DibHeader(kSourceWidth, topDown ? -kSourceHeight : kSourceHeight, bitCount, compression);
        info.resize(sizeof h);
        std::memcpy(info.data(), &h, sizeof h);
        if (compression == BI_BITFIELDS) {
            const DWORD masks[3] = {bitCount == 16 ? 0xF800u : 0x3FF00000u, bitCount == 16 ? 0x07E0u : 0x000FFC00u,
                                    bitCount == 16 ? 0x001Fu : 0x000003FFu};
            info.insert(info.end(), reinterpret_cast<const BYTE*>(masks), reinterpret_cast<const BYTE*>(masks + 3));
        }
        if (bitCount <= 8)
            for (int i = 0; i < (4 << bitCount); ++i) info.push_back(static_cast<BYTE>(random()));
        bits.resize(DibStride(kSourceWidth, bitCount) * kSourceHeight);
        for (BYTE& b : bits) b = static_cast<BYTE>(random());
    }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// Where a blit goes and what of its source it takes.
struct Placement {
    int x, y, width, height, xs, ys, sw, sh;
};

const Placement kPlacements[] = {
    {2, 1, kSourceWidth, kSourceHeight, 0, 0, kSourceWidth, kSourceHeight},  // unstretched
    {-3, 9, 10, 7, 4, 2, 10, 7},                                                // across the destination's edge
    {20, -2, 12, 8, -3, -2, 12, 8},                                             // across the source's edges
    {1, 2, 26, 13, 0, 0, kSourceWidth, kSourceHeight},                          // stretched
    {4, 3, 7, 4, 0, 0, kSourceWidth, kSourceHeight},                            // shrunk
    {26, 15, -20, -11, 1, 1, 11, 8},                                            // mirrored both ways
    {5, 4, 13, 9, 12, 0, -13, 9},                                               // mirrored from the source
};

struct Brush {
    const char* name;
    HBRUSH (*make)();
    int bkMode;
};

HBRUSH PatternOf(bool mono) {
    const WORD rows[8] = {0x55, 0x33, 0x0F, 0xF0, 0x81, 0x42, 0x24, 0x18};
    HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
    if (!mono) {
        HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        HDC mem = CreateCompatibleDC(screen), colours = CreateCompatibleDC(screen);
        HBITMAP colour = CreateCompatibleBitmap(screen, 8, 8);
        HGDIOBJ a = SelectObject(mem, bm), b = SelectObject(colours, colour);
        SetTextColor(colours, RGB(200, 10, 60));
        SetBkColor(colours, RGB(20, 220, 140));
        BitBlt(colours, 0, 0, 8, 8, mem, 0, 0, SRCCOPY);
        SelectObject(mem, a), SelectObject(colours, b);
        DeleteDC(mem), DeleteDC(colours), DeleteDC(screen);
        DeleteObject(bm);
        bm = colour;
    }
    HBRUSH brush = CreatePatternBrush(bm);
    DeleteObject(bm);
    return brush;
}

const Brush kBrushes[] = {
    {"solid", [] { return CreateSolidBrush(RGB(0x9C, 0x3A, 0xE1)); }, OPAQUE},
    {"hatched", [] { return CreateHatchBrush(HS_DIAGCROSS, RGB(10, 120, 250)); }, OPAQUE},
    {"hatched, transparent", [] { return CreateHatchBrush(HS_CROSS, RGB(250, 200, 0)); }, TRANSPARENT},
    {"mono pattern", [] { return PatternOf(true); }, OPAQUE},
    {"colour pattern", [] { return PatternOf(false); }, OPAQUE},
    {"null", [] { return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }, OPAQUE},
};

struct Target {
    const char* name;
    bool mono;
    int clip;  // 0 none, 1 a rectangle, 2 a rectangle with a hole
    int stretchMode;
};

const Target kTargets[] = {
    {"colour", false, 0, COLORONCOLOR},
    {"colour, clipped round a hole, black on white", false, 2, BLACKONWHITE},
    {"mono, clipped to a rectangle", true, 1, COLORONCOLOR},
    {"mono, halftone", true, 0, HALFTONE},
};

// A destination of random pixels: a 32-bit DIB section, whose bytes (the
// fourth included) are read back whole, or a monochrome bitmap.
struct Destination {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    uint32_t* bits = nullptr;
    bool mono;
    Destination(std::mt19937& random, bool m) : mono(m) {
        dc = CreateCompatibleDC(0);
        if (mono) {
            std::vector<WORD> rows(kHeight * 2);
            for (WORD& w : rows) w = static_cast<WORD>(random());
            bitmap = CreateBitmap(kWidth, kHeight, 1, 1, rows.data());
        } else {
            BITMAPINFOHEADER h = DibHeader(kWidth, -kHeight, 32);
            void* p = nullptr;
            bitmap = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&h), DIB_RGB_COLORS, &p, 0, 0);
            bits = static_cast<uint32_t*>(p);
            for (int i = 0; i < kWidth * kHeight; ++i) bits[i] = static_cast<uint32_t>(random());
        }
        old = SelectObject(dc, bitmap);
    }
    ~Destination() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    std::vector<uint32_t> Pixels() const {
        if (bits) return std::vector<uint32_t>(bits, bits + kWidth * kHeight);
        std::vector<uint32_t> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(GetPixel(dc, x, y));
        return out;
    }
};

// A source DC over random pixels: a 32-bit DIB section or a monochrome bitmap.
struct Source {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    Source(std::mt19937& random, bool mono) {
        dc = CreateCompatibleDC(0);
        if (mono) {
            std::vector<WORD> rows(kSourceHeight);
            for (WORD& w : rows) w = static_cast<WORD>(random());
            bitmap = CreateBitmap(kSourceWidth, kSourceHeight, 1, 1, rows.data());
        } else {
            BITMAPINFOHEADER h = DibHeader(kSourceWidth, kSourceHeight, 32);
            void* p = nullptr;
            bitmap = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&h), DIB_RGB_COLORS, &p, 0, 0);
            for (int i = 0; i < kSourceWidth * kSourceHeight; ++i)
                static_cast<uint32_t*>(p)[i] = static_cast<uint32_t>(random());
        }
        old = SelectObject(dc, bitmap);
        SetBkColor(dc, GetPixel(dc, 3, 2));  // a colour the source has, for conversions to monochrome
    }
    ~Source() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

// The destination's pixels after every kind of source is blitted through
// the raster operation at every placement, under the brush and target.
std::vector<uint32_t> Drawn(const Rop& rop, const Brush& brush, const Target& target, bool fast) {
    SetRasterFastPaths(fast);
    std::mt19937 random(0x5EED + static_cast<unsigned>(rop.rop >> 16));
    Destination d(random, target.mono);
    Source colour(random, false), mono(random, true);
    std::vector<RandomDib> dibs;
    for (WORD bits : {1, 4, 8, 16, 24, 32}) dibs.emplace_back(random, bits, bits % 3 == 0);
    dibs.emplace_back(random, 16, true, BI_BITFIELDS);
    dibs.emplace_back(random, 32, false, BI_BITFIELDS);
    HBRUSH b = brush.make();
    HGDIOBJ oldBrush = SelectObject(d.dc, b);
    SetBkMode(d.dc, brush.bkMode);
    SetTextColor(d.dc, RGB(0x12, 0xC4, 0x70));
    SetBkColor(d.dc, RGB(0xF0, 0x61, 0x08));
    SetBrushOrgEx(d.dc, 3, 5, nullptr);
    SetStretchBltMode(d.dc, target.stretchMode);
    if (target.clip == 1) IntersectClipRect(d.dc, 3, 2, 24, 14);
    if (target.clip == 2) ExcludeClipRect(d.dc, 8, 4, 19, 11);
    for (const Placement& p : kPlacements) {
        StretchBlt(d.dc, p.x, p.y, p.width, p.height, colour.dc, p.xs, p.ys, p.sw, p.sh, rop.rop);
        StretchBlt(d.dc, p.x + 1, p.y, p.width, p.height, mono.dc, p.xs, p.ys, p.sw, p.sh, rop.rop);
        StretchBlt(d.dc, p.x, p.y + 1, p.width, p.height, d.dc, p.xs + 2, p.ys + 1, p.sw, p.sh, rop.rop);
        for (const RandomDib& dib : dibs)
            StretchDIBits(d.dc, p.x, p.y, p.width, p.height, p.xs, p.ys, p.sw, p.sh, dib.bits.data(), dib.Info(),
                          DIB_RGB_COLORS, rop.rop);
    }
    PatBlt(d.dc, -2, 6, 20, 7, rop.rop);
    SelectObject(d.dc, oldBrush);
    DeleteObject(b);
    SelectClipRgn(d.dc, 0);
    std::vector<uint32_t> pixels = d.Pixels();
    SetRasterFastPaths(true);
    return pixels;
}

// The brushes a raster operation is tried under: all of them where it reads
// the pattern, the solid one where it does not.
std::vector<const Brush*> BrushesFor(const Rop& rop) {
    const BYTE code = static_cast<BYTE>(rop.rop >> 16);
    if (((code >> 4) & 0x0F) == (code & 0x0F)) return {&kBrushes[0]};
    std::vector<const Brush*> all;
    for (const Brush& b : kBrushes) all.push_back(&b);
    return all;
}

TEST(BlitRows, GiveThePixelsOfTheGeneralPath) {
    for (const Rop& rop : kRops)
        for (const Brush* brush : BrushesFor(rop))
            for (const Target& target : kTargets) {
                const std::vector<uint32_t> general = Drawn(rop, *brush, target, false);
                const std::vector<uint32_t> rows = Drawn(rop, *brush, target, true);
                ASSERT_EQ(general.size(), rows.size());
                size_t differ = 0, first = 0;
                for (size_t i = 0; i < rows.size(); ++i)
                    if (rows[i] != general[i] && !differ++) first = i;
                EXPECT_EQ(differ, 0u) << rop.name << " / " << brush->name << " / " << target.name << ": first at ("
                                      << first % kWidth << ", " << first / kWidth << "): " << std::hex
                                      << rows[first] << " against " << general[first];
            }
}

// The comparison means something only where the blits change pixels: each
// operation does (the one that keeps the destination clears the fourth byte).
TEST(BlitRows, EveryOperationDraws) {
    for (const Rop& rop : kRops) {
        std::mt19937 random(0x5EED + static_cast<unsigned>(rop.rop >> 16));
        const std::vector<uint32_t> before = Destination(random, false).Pixels();
        EXPECT_NE(Drawn(rop, kBrushes[0], kTargets[0], true), before) << rop.name;
    }
}

// The row operation gives each pixel what the per-pixel one gives, for all
// 256 codes, with pattern and source as rows or as one value.
TEST(BlitRows, RowOperationMatchesThePixelOneForEveryCode) {
    std::mt19937 random(7);
    constexpr size_t n = 37;
    std::vector<uint32_t> s(n), p(n), d(n);
    for (size_t i = 0; i < n; ++i) s[i] = random(), p[i] = random(), d[i] = random();
    for (int code = 0; code < 256; ++code)
        for (int form = 0; form < 4; ++form) {
            const bool sourceRow = form & 1, patternRow = form & 2;
            std::vector<uint32_t> out = d;
            Rop3Row(static_cast<BYTE>(code), sourceRow ? s.data() : nullptr, s[0], patternRow ? p.data() : nullptr,
                    p[0], out.data(), n);
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(out[i], Rop3Pixel(static_cast<BYTE>(code), patternRow ? p[i] : p[0], sourceRow ? s[i] : s[0],
                                            d[i]))
                    << std::hex << "code " << code << " form " << form << " pixel " << i;
        }
}

// A run of a palette DIB's row read from any pixel, of any length, gives the
// colours its indexes name, whole bytes and their parts alike.
TEST(BlitRows, DibRunsFromEveryPixelReadTheirIndexes) {
    std::mt19937 random(11);
    for (WORD bits : {1, 4, 8}) {
        const RandomDib dib(random, bits, false);
        DibView v;
        ASSERT_TRUE(DibFromInfo(dib.Info(), dib.bits.data(), DIB_RGB_COLORS, &v));
        const DibRows rows(v, nullptr);
        const BYTE* table = dib.info.data() + sizeof(BITMAPINFOHEADER);
        const size_t stride = DibStride(kSourceWidth, bits);
        for (int y = 0; y < kSourceHeight; ++y) {
            const BYTE* row = dib.bits.data() + stride * (kSourceHeight - 1 - y);
            for (int x = 0; x < kSourceWidth; ++x)
                for (int n = 0; x + n <= kSourceWidth; ++n) {
                    std::vector<uint32_t> out(static_cast<size_t>(n) + 1, 0xDEADBEEF);
                    rows.Read(x, y, n, out.data());
                    for (int i = 0; i < n; ++i) {
                        const int at = (x + i) * bits;
                        const unsigned index = (row[at / 8] >> (8 - bits - at % 8)) & ((1u << bits) - 1);
                        const BYTE* q = table + 4 * index;
                        ASSERT_EQ(out[i], (uint32_t{q[2]} << 16) | (q[1] << 8) | q[0])
                            << bits << " bits, row " << y << ", run " << x << "+" << n << ", pixel " << i;
                    }
                    EXPECT_EQ(out[n], 0xDEADBEEFu) << "written past the run";
                }
        }
    }
}

}  // namespace
