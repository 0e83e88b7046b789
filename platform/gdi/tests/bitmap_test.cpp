// Bitmaps and DIBs: conversions both ways, DIB sections, bitmaps from
// resources, and packed DIBs read only within their length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/dib.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"

namespace {

TEST(Bitmaps, DibRowsBothWays) {
    // A 2 x 2 24-bit DIB stored bottom-up: the first stored row is the bottom one.
    BITMAPINFO info{DibHeader(2, 2, 24), {}};
    BYTE bits[16] = {0, 0, 255, 0, 255, 0, 0, 0,    // bottom: red, green
                     255, 0, 0, 255, 255, 255, 0, 0};  // top: blue, white
    MemDc m(2, 2);
    ASSERT_EQ(SetDIBits(m.dc, m.bitmap, 0, 2, bits, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(m.At(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(m.At(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(m.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(m.At(1, 0), RGB(255, 255, 255));
    // Read back top-down at 32 bits.
    BITMAPINFO out{DibHeader(2, -2, 32), {}};
    uint32_t px[4];
    ASSERT_EQ(GetDIBits(m.dc, m.bitmap, 0, 2, px, &out, DIB_RGB_COLORS), 2);
    EXPECT_EQ(px[0], 0x0000FFu);
    EXPECT_EQ(px[3], 0x00FF00u);
    // The size query fills the header.
    BITMAPINFO q{};
    q.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_NE(GetDIBits(m.dc, m.bitmap, 0, 0, nullptr, &q, DIB_RGB_COLORS), 0);
    EXPECT_EQ(q.bmiHeader.biWidth, 2);
    EXPECT_EQ(q.bmiHeader.biBitCount, 32);
    EXPECT_EQ(q.bmiHeader.biSizeImage, 16u);
}

TEST(Bitmaps, PaletteDibsDrawThroughTheirColourTable) {
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[2];
    } info{DibHeader(8, 1, 1), {{0, 0, 255, 0}, {255, 0, 0, 0}}};  // 0 red, 1 blue
    BYTE bits[4] = {0x0F, 0, 0, 0};
    MemDc m(8, 1);
    ASSERT_EQ(StretchDIBits(m.dc, 0, 0, 8, 1, 0, 0, 8, 1, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                            SRCCOPY),
              1);
    EXPECT_EQ(m.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(m.At(7, 0), RGB(0, 0, 255));
    // Mirrored by a negative width.
    ASSERT_NE(StretchDIBits(m.dc, 7, 0, -8, 1, 0, 0, 8, 1, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                            SRCCOPY),
              0);
    EXPECT_EQ(m.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(m.At(7, 0), RGB(255, 0, 0));
}

TEST(Bitmaps, DibSectionBitsAreThePixels) {
    BITMAPINFO info{DibHeader(3, 2, 32), {}};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0);
    ASSERT_NE(bm, 0u);
    ASSERT_NE(bits, nullptr);
    auto* px = static_cast<uint32_t*>(bits);
    px[0] = 0x00FF0000;  // the first stored row is the bottom one
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, bm);
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
    SetPixel(dc, 2, 0, RGB(0, 0, 255));
    EXPECT_EQ(px[3 + 2], 0x000000FFu);
    BITMAP b{};
    GetObjectA(bm, sizeof b, &b);
    EXPECT_EQ(b.bmBits, bits);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
    info.bmiHeader.biBitCount = 8;
    EXPECT_EQ(CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0), 0u);
    EXPECT_EQ(bits, nullptr);
}

// Large pixel buffers are mapped apart and, once freed, kept for the next of
// the same size: whatever the last one held, a new DIB section starts as
// zeros and a new bitmap as white, alone or beside another of its size.
TEST(Bitmaps, LargeBitmapsStartCleanWhenTheirMemoryComesAgain) {
    const struct {
        int width, height;  // a negative height is a top-down DIB
    } kSizes[] = {{5983, -256}, {1024, 1536}, {1100, 1000}, {700, 800}};
    auto clean = [](const uint32_t* px, size_t n, uint32_t value) {
        for (size_t i = 0; i < n; ++i)
            if (px[i] != value) return false;
        return true;
    };
    for (const auto& size : kSizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        const size_t n = static_cast<size_t>(size.width) * std::abs(size.height);
        BITMAPINFO info{DibHeader(size.width, size.height, 32), {}};
        for (int round = 0; round < 3; ++round) {
            void* bits[2] = {};
            HBITMAP bm[2];
            for (int i = 0; i < 2; ++i) {
                bm[i] = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits[i], 0, 0);
                ASSERT_NE(bm[i], 0u);
                EXPECT_TRUE(clean(static_cast<uint32_t*>(bits[i]), n, 0));
                std::memset(bits[i], 0xA5 + i, n * 4);
            }
            for (HBITMAP b : bm) DeleteObject(b);
            // A colour DC's compatible bitmap comes white.
            HDC dc = CreateCompatibleDC(0);
            BITMAPINFO one{DibHeader(1, 1, 32), {}};
            void* oneBits = nullptr;
            HBITMAP colour = CreateDIBSection(0, &one, DIB_RGB_COLORS, &oneBits, 0, 0);
            HGDIOBJ old = SelectObject(dc, colour);
            HBITMAP white = CreateCompatibleBitmap(dc, size.width, std::abs(size.height));
            ASSERT_NE(white, 0u);
            std::vector<uint32_t> got(n);
            ASSERT_EQ(GetBitmapBits(white, static_cast<LONG>(n * 4), got.data()), static_cast<LONG>(n * 4));
            EXPECT_TRUE(clean(got.data(), n, 0xFFFFFF));
            SelectObject(dc, old);
            DeleteDC(dc);
            DeleteObject(white);
            DeleteObject(colour);
        }
    }
}

TEST(Bitmaps, MonochromeBitsRoundTrip) {
    WORD rows[2] = {0x00A5, 0x00FF};  // one byte of pixels per row, rows padded to WORDs
    HBITMAP bm = CreateBitmap(8, 2, 1, 1, rows);
    BITMAP b{};
    GetObjectA(bm, sizeof b, &b);
    EXPECT_EQ(b.bmBitsPixel, 1);
    EXPECT_EQ(b.bmWidthBytes, 2);
    BYTE out[4] = {};
    EXPECT_EQ(GetBitmapBits(bm, sizeof out, out), 4);
    EXPECT_EQ(out[0], 0xA5);
    EXPECT_EQ(out[2], 0xFF);
    DeleteObject(bm);
}

TEST(Bitmaps, LoadBitmapFromResources) {
    HMODULE self = GetModuleHandleA(nullptr);
    HBITMAP colours = LoadBitmapA(self, MAKEINTRESOURCEA(101));
    ASSERT_NE(colours, 0u);
    BITMAP b{};
    GetObjectA(colours, sizeof b, &b);
    EXPECT_EQ(b.bmWidth, 3);
    EXPECT_EQ(b.bmHeight, 2);
    EXPECT_EQ(b.bmBitsPixel, 32);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, colours);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(128, 128, 128));
    SelectObject(dc, old);
    // A black-and-white one is monochrome, and patterns from it draw in the
    // text and background colours.
    HBITMAP checker = LoadBitmapA(self, MAKEINTRESOURCEA(102));
    GetObjectA(checker, sizeof b, &b);
    EXPECT_EQ(b.bmBitsPixel, 1);
    HBRUSH brush = CreatePatternBrush(checker);
    MemDc m(4, 1);
    SetTextColor(m.dc, RGB(255, 0, 0));
    SetBkColor(m.dc, RGB(0, 255, 0));
    RECT r{0, 0, 4, 1};
    FillRect(m.dc, &r, brush);
    EXPECT_EQ(m.At(0, 0), RGB(255, 0, 0));  // 0x55: the first pixel is 0
    EXPECT_EQ(m.At(1, 0), RGB(0, 255, 0));
    DeleteObject(brush);
    DeleteObject(checker);
    DeleteObject(colours);
    DeleteDC(dc);
    EXPECT_EQ(LoadBitmapA(self, MAKEINTRESOURCEA(999)), 0u);
}

// Packed DIBs are read only within their length; damaged ones are refused.
TEST(Bitmaps, PackedDibsWithinTheirLength) {
    struct Packed {
        BITMAPINFOHEADER h;
        RGBQUAD colors[2];
        BYTE bits[8];
    } good{DibHeader(8, 2, 1), {{0, 0, 0, 0}, {255, 255, 255, 0}}, {0xAA, 0, 0, 0, 0x55, 0, 0, 0}};
    DibView v;
    ASSERT_TRUE(DibFromPacked(reinterpret_cast<const BYTE*>(&good), sizeof good, DIB_RGB_COLORS, &v));
    EXPECT_EQ(v.colorCount, 2u);
    struct Damage {
        const char* what;
        void (*apply)(Packed&);
        size_t size;
    } cases[] = {
        {"bits cut short", [](Packed&) {}, sizeof good - 1},
        {"header cut short", [](Packed&) {}, 20},
        {"huge header size", [](Packed& p) { p.h.biSize = 0xFFFFFFF0u; }, sizeof good},
        {"bit count", [](Packed& p) { p.h.biBitCount = 3; }, sizeof good},
        {"planes", [](Packed& p) { p.h.biPlanes = 2; }, sizeof good},
        {"compression", [](Packed& p) { p.h.biCompression = BI_RLE8; }, sizeof good},
        {"width", [](Packed& p) { p.h.biWidth = -8; }, sizeof good},
        {"height", [](Packed& p) { p.h.biHeight = 0x7FFFFFFF; }, sizeof good},
        {"colours past the end", [](Packed& p) { p.h.biClrUsed = 0; p.h.biBitCount = 8; }, sizeof good},
        {"bit-field masks past a short header",
         [](Packed& p) { p.h.biSize = 41, p.h.biBitCount = 16, p.h.biCompression = BI_BITFIELDS, p.h.biClrUsed = 0; },
         sizeof(BITMAPINFOHEADER) + 1},
    };
    for (const Damage& d : cases) {
        Packed p = good;
        d.apply(p);
        // Exactly the given bytes, so that a read past them is caught.
        std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(&p), reinterpret_cast<const BYTE*>(&p) + d.size);
        EXPECT_FALSE(DibFromPacked(bytes.data(), bytes.size(), DIB_RGB_COLORS, &v)) << d.what;
    }
    // Through a global block, as a clipboard DIB arrives.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, sizeof good - 1);
    std::memcpy(GlobalLock(mem), &good, sizeof good - 1);
    GlobalUnlock(mem);
    EXPECT_EQ(CreateDIBPatternBrush(mem, DIB_RGB_COLORS), 0u);
    GlobalFree(mem);
}

}  // namespace
