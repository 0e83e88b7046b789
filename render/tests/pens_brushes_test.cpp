/*
 * Checks the GDI objects made for fill and line pattern numbers, the mappings from GDI styles back
 * to numbers, the device flags, the search for the pattern nearest to stored bits, and the pens
 * and brush a render context keeps. Expected fills come from the pattern bitmaps themselves: they
 * are read as raw bits and compared with painted pixels, or written to a store block and looked up
 * again. The bitmaps load from the module in the global rsvd_appcb, so that handle has to be set
 * before a pattern bitmap is used, and a test that clears it has to put it back.
 */
#include "render/pens_brushes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/modules.h"
#include "platform/gdi/metafile.h"
#include "render/render_context.h"

namespace {

class PatternTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handle stays in the global for the tests that follow. GetModuleHandleA adds no
        // reference to the module, so there is nothing to give back in a TearDown.
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        ASSERT_NE(rsvd_appcb.ResourceModule, HMODULE{0});
    }
    // The pattern bitmap's bits, rows top first, two bytes each.
    static std::vector<BYTE> Bits(WORD id) {
        HBITMAP b = LoadBitmapA(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(id));
        EXPECT_NE(b, HBITMAP{0}) << id;
        BITMAP info{};
        GetObjectA(b, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 16);
        EXPECT_EQ(info.bmHeight, 8);
        EXPECT_EQ(info.bmBitsPixel, 1);
        // A row of 16 one-bit pixels takes 2 bytes, already a whole WORD, so there is no padding
        // and 8 rows give 16 bytes.
        std::vector<BYTE> bits(info.bmWidthBytes * info.bmHeight);
        GetBitmapBits(b, bits.size(), bits.data());
        DeleteObject(b);
        return bits;
    }
};

TEST_F(PatternTest, BitmapsHoldTheirRows) {
    const struct {
        WORD id;
        WORD rows[8];
    } cases[] = {
        {1050, {0x1111, 0x4444, 0x1111, 0x4444, 0x1111, 0x4444, 0x1111, 0x4444}},
        {1063, {0x7777, 0xbbbb, 0xdddd, 0xeeee, 0x7777, 0xbbbb, 0xdddd, 0xeeee}},
        {1157, {0x0f0f, 0x0f0f, 0xc3c3, 0xc3c3, 0xf0f0, 0xf0f0, 0x3c3c, 0x3c3c}},
        // Each row repeats its 8-pixel cell.
        {1160, {0x0000, 0x0000, 0x3c3c, 0x3c3c, 0x0000, 0x0000, 0xc3c3, 0xc3c3}},
    };
    for (const auto& c : cases) {
        std::vector<BYTE> bits = Bits(c.id);
        ASSERT_EQ(bits.size(), 16u);
        // The first byte of a row holds its left eight pixels and goes into the high half, so the
        // words in the table read from left to right.
        for (int r = 0; r < 8; ++r) EXPECT_EQ(bits[2 * r] << 8 | bits[2 * r + 1], c.rows[r]) << c.id << " row " << r;
    }
    // Patterns 8 to 24 each have one bitmap in either table: pattern 8 is 1050 and 1150, pattern
    // 24 is 1066 and 1166. Equal bytes in a row mean that the pattern repeats every 8 pixels
    // across.
    for (WORD p = 8; p < 25; ++p) {
        for (WORD id : {WORD(1042 + p), WORD(1142 + p)}) {
            std::vector<BYTE> bits = Bits(id);
            for (int r = 0; r < 8; ++r) EXPECT_EQ(bits[2 * r], bits[2 * r + 1]) << id;
        }
    }
}

// The fill's pixels on a 16 x 8 surface: clear bits in the text colour,
// set bits in the background colour.
std::vector<COLORREF> FillPixels(HBRUSH brush) {
    HDC dc = CreateCompatibleDC(0);
    // The surface has 32 bits per pixel so that both colours come back exactly. It must be
    // selected before the fill, since a new memory DC holds only a 1 x 1 monochrome bitmap.
    HBITMAP surface = CreateBitmap(16, 8, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, surface);
    // A monochrome pattern brush takes its two colours from the DC when it paints, so they have to
    // be set before FillRect.
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkColor(dc, RGB(0, 0, 255));
    RECT r{0, 0, 16, 8};
    FillRect(dc, &r, brush);
    std::vector<COLORREF> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) px.push_back(GetPixel(dc, x, y));
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(surface);
    DeleteDC(dc);
    return px;
}

TEST_F(PatternTest, BrushesFollowTheTables) {
    // Pattern 8 on a display and on a printer above 150 dpi.
    for (INT highRes : {0, 1}) {
        HBRUSH b = 0;
        ASSERT_EQ(MakeFillBrush(&b, 8, RGB(0, 0, 0), highRes), 0);
        ASSERT_NE(b, HBRUSH{0});
        std::vector<COLORREF> px = FillPixels(b);
        std::vector<BYTE> bits = Bits(highRes ? 1150 : 1050);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                // The highest bit of a byte is its leftmost pixel. For x = 10, y = 3 this tests
                // byte 7 with the mask 0x20.
                bool set = bits[2 * y + x / 8] & (0x80 >> (x % 8));
                EXPECT_EQ(px[y * 16 + x], set ? RGB(0, 0, 255) : RGB(255, 0, 0)) << highRes << " " << x << "," << y;
            }
        DeleteObject(b);
    }
    // Patterns 1 to 7 need no bitmap. 0 and numbers past the last pattern, from 25 up to the
    // largest WORD, succeed with a null brush instead of failing.
    const struct {
        WORD pattern;
        UINT style;
        ULONG_PTR hatch;
    } cases[] = {{0, BS_NULL, 0},        {25, BS_NULL, 0},        {65535, BS_NULL, 0},         {1, BS_SOLID, 0},
                 {2, BS_HATCHED, HS_BDIAGONAL}, {3, BS_HATCHED, HS_CROSS}, {4, BS_HATCHED, HS_DIAGCROSS},
                 {5, BS_HATCHED, HS_FDIAGONAL}, {6, BS_HATCHED, HS_HORIZONTAL}, {7, BS_HATCHED, HS_VERTICAL}};
    for (const auto& c : cases) {
        HBRUSH b = 0;
        ASSERT_EQ(MakeFillBrush(&b, c.pattern, RGB(1, 2, 3), 0), 0);
        LOGBRUSH lb{};
        ASSERT_NE(GetObjectA(b, sizeof lb, &lb), 0) << c.pattern;
        EXPECT_EQ(lb.lbStyle, c.style) << c.pattern;
        if (c.style == BS_HATCHED) EXPECT_EQ(lb.lbHatch, c.hatch) << c.pattern;
        if (c.style != BS_NULL) EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
        DeleteObject(b);
    }
}

TEST_F(PatternTest, MissingBitmapIsABadPatternResource) {
    HMODULE program = rsvd_appcb.ResourceModule;
    rsvd_appcb.ResourceModule = 0;
    // The handle starts out nonzero to show that a failing call clears it. Pattern 12 is used
    // because it needs a bitmap, which patterns below 8 do not.
    HBRUSH b = HBRUSH(1);
    EXPECT_EQ(MakeFillBrush(&b, 12, 0, 0), kErrBadPatternResource);
    EXPECT_EQ(b, HBRUSH{0});
    // The checks above are EXPECTs, which carry on after a failure, so the module is put back
    // whatever they find.
    rsvd_appcb.ResourceModule = program;
}

TEST(LinePens, PatternsWidthsAndReverseMappings) {
    // A dashed style survives only in thin pens: pattern 2 is PS_DASH at width 1 but PS_SOLID at
    // width 3. Pattern 7 is solid even at width 1. The width handed back is the one asked for.
    const struct {
        WORD pattern;
        INT width;
        UINT style;
    } pens[] = {{2, 1, PS_DASH}, {2, 3, PS_SOLID}, {7, 1, PS_SOLID}, {0, 1, PS_NULL}, {5, 0, PS_DASHDOTDOT}};
    for (const auto& c : pens) {
        HPEN pen = 0;
        INT width = -1;
        ASSERT_EQ(MakeLinePen(&pen, &width, c.pattern, c.width, RGB(9, 8, 7), 0), 0);
        EXPECT_EQ(width, c.width);
        LOGPEN lp{};
        ASSERT_NE(GetObjectA(pen, sizeof lp, &lp), 0);
        EXPECT_EQ(lp.lopnStyle, c.style) << c.pattern << "/" << c.width;
        if (c.style != PS_NULL) EXPECT_EQ(lp.lopnWidth.x, c.width);
        DeleteObject(pen);
    }
    EXPECT_EQ(GetPenStyle(4), PS_DASHDOT);
    // Pattern 6 has no pen style, hence -1. In the other direction it is the answer for a style
    // that is not recognised, as with 9 below.
    EXPECT_EQ(GetPenStyle(6), -1);
    // The counts include pattern 0, so the highest fill pattern is 24 and the highest line pattern
    // 23.
    EXPECT_EQ(GetFillPatternCount(), 25);
    EXPECT_EQ(GetLinePatternCount(), 24);

    BYTE p = 0;
    const struct {
        INT style;
        BYTE pattern;
    } styles[] = {{PS_INSIDEFRAME, 1}, {PS_DASHDOT, 4}, {PS_NULL, 0}, {9, 6}};
    // Neighbouring rows expect different patterns, so a call that left p alone would be noticed.
    for (const auto& c : styles) {
        PenStyleToLinePattern(c.style, &p);
        EXPECT_EQ(p, c.pattern) << c.style;
    }
    // Both kinds of pattern brush give 8 whatever their hatch value. An unknown hatch or style
    // gives 25, a number that MakeFillBrush turns into a null brush.
    const struct {
        WORD style;
        DWORD hatch;
        BYTE pattern;
    } brushes[] = {{BS_HATCHED, HS_CROSS, 3}, {BS_DIBPATTERN, 0, 8}, {BS_PATTERN, 77, 8}, {BS_SOLID, 0, 1},
                   {BS_HATCHED, 9, 25},      {4, 0, 25}};
    for (const auto& c : brushes) {
        BrushToFillPattern(c.style, c.hatch, &p);
        EXPECT_EQ(p, c.pattern) << c.style << "/" << c.hatch;
    }
}

TEST(DeviceFlags, DisplaysPrintersAndMetafiles) {
    WORD f = 0;
    EXPECT_EQ(GetMetafileDrawingFlags(&f), 0);
    EXPECT_EQ(f, 11);
    HDC screen = GetDC(0);
    ASSERT_EQ(GetDevicePaletteCaps(screen, &f), 0);
    bool palette = GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE;
    EXPECT_EQ(f, palette ? 0 : 2);  // a 24-bit display has no palette
    ReleaseDC(0, screen);
    HDC printer = CreateDCA("winspool", "PDF", nullptr, nullptr);
    ASSERT_NE(printer, HDC{0});
    ASSERT_EQ(GetPrinterDrawingFlags(printer, &f), 0);
    // As on the display, 2 is added when the device has no palette: 24 + 2 = 26.
    EXPECT_EQ(f, (GetDeviceCaps(printer, RASTERCAPS) & RC_PALETTE) ? 24 : 26);
    DeleteDC(printer);
}

// Pattern bits stored in a block of a store.
class NearestPatternTest : public PatternTest {
protected:
    static constexpr WORD kStoreType = 21, kBitsType = 22;
    void SetUp() override {
        // The base class has to run first, as Bits needs the resource module.
        PatternTest::SetUp();
        CreateErrorTrace();
        ASSERT_EQ(StartObjectStore(), 0);
        static const TypeDescriptor kTypes[] = {{kStoreType, 56, 4, kKindContainer, 0, nullptr, nullptr},
                                                {kBitsType, 0, 1, kKindArray, 0, nullptr, nullptr}};
        ASSERT_EQ(RegisterBlockTypes(kTypes, 2), 0);
        // This container is the parent of the blocks that Nearest makes. TearDown releases it
        // before the store is stopped.
        ASSERT_EQ(CreateBlock(nullptr, &store, kStoreType, kNoId, kNoIndex), 0);
    }
    void TearDown() override {
        EXPECT_EQ(ReleaseBlock(&store, nullptr, 0), 0);
        StopObjectStore();
    }
    // Stores the bits in a block under a new id, has them matched by id, and then opens the block
    // again to compare its contents. Blocks of earlier calls stay in the store, so an id must not
    // be used twice.
    BYTE Nearest(const std::vector<BYTE>& bits) {
        BlockRef* b = nullptr;
        WORD id = ++nextId;
        EXPECT_EQ(CreateBlock(store, &b, kBitsType, id, kNoIndex), 0);
        EXPECT_EQ(ResizeBlock(b, bits.size()), 0);
        std::memcpy(b->address, bits.data(), bits.size());
        ReleaseBlock(&b, nullptr, 0);
        // 99 is no pattern number, so a result that was never written cannot pass for a match.
        BYTE p = 99;
        EXPECT_EQ(FindNearestFillPattern(id, store, &p), 0);
        // The stored bits stay as they were.
        EXPECT_EQ(OpenBlockById(store, &b, id, 0), 0);
        EXPECT_EQ(std::memcmp(b->address, bits.data(), bits.size()), 0);
        ReleaseBlock(&b, nullptr, 0);
        return p;
    }
    BlockRef* store = nullptr;
    WORD nextId = 0;
};

TEST_F(NearestPatternTest, ExactInverseNearAndShort) {
    // 1055 is 1042 + 13, the bitmap of pattern 13. With every bit inverted it must still be found
    // as 13.
    std::vector<BYTE> bits = Bits(1055);
    EXPECT_EQ(Nearest(bits), 13);
    for (BYTE& b : bits) b = ~b;
    EXPECT_EQ(Nearest(bits), 13);
    EXPECT_EQ(Nearest(Bits(1150)), 8);  // the high-resolution table is searched too
    // One bit off still lands on the pattern.
    std::vector<BYTE> near = Bits(1063);
    // Byte 5 is the right half of row 2, so that row changes from 0xdddd to 0xddcd, one bit of
    // 128. Bitmap 1063 belongs to pattern 21.
    near[5] ^= 0x10;
    EXPECT_EQ(Nearest(near), 21);
    // A block shorter than a pattern's bits matches nothing.
    std::vector<BYTE> half = Bits(1055);
    // Eight bytes are only the first four rows. The answer is 0 even though those rows agree with
    // pattern 13.
    half.resize(8);
    EXPECT_EQ(Nearest(half), 0);
}

}  // namespace

// The objects a render keeps against those made for each call: what is
// handed out draws as the made one would, one context keeps at a time, and
// freeing the context or changing its device lets them go.
TEST_F(PatternTest, RenderKeepsItsLastPensAndBrush) {
    RenderContext ctx, other;
    ASSERT_EQ(InitRenderContext(&ctx), 0);
    ASSERT_EQ(InitRenderContext(&other), 0);
    HDC memory = CreateCompatibleDC(0);
    ASSERT_EQ(SetRenderDevice(&ctx, memory, 0), 0);
    ASSERT_EQ(SetRenderDevice(&other, memory, 0), 0);

    // What counts is the pen that results, not the pattern number: patterns 2 and 5 at width 3 are
    // both solid, so the second request gets the same handle. A change of style, width or colour
    // gives another one.
    const struct {
        WORD pattern;
        INT width;
        COLORREF colour;
        bool same;  // as the case before
    } pens[] = {{1, 1, RGB(1, 2, 3), false}, {1, 1, RGB(1, 2, 3), true}, {2, 1, RGB(1, 2, 3), false},
                {7, 1, RGB(1, 2, 3), false}, {2, 3, RGB(1, 2, 3), false}, {5, 3, RGB(1, 2, 3), true},
                {5, 3, RGB(1, 2, 4), false}, {0, 1, RGB(1, 2, 4), false}};
    HGDIOBJ last = 0;
    for (const auto& c : pens) {
        RenderDrawObject kept;
        ASSERT_EQ(GetRenderLinePen(&ctx, &kept, c.pattern, c.width, c.colour, 0), 0);
        EXPECT_FALSE(kept.owned);
        EXPECT_EQ(kept.handle == last, c.same) << c.pattern << "/" << c.width;
        last = kept.handle;
        HPEN made = 0;
        INT width = 0;
        ASSERT_EQ(MakeLinePen(&made, &width, c.pattern, c.width, c.colour, 0), 0);
        LOGPEN a{}, b{};
        ASSERT_EQ(GetObjectA(kept.handle, sizeof a, &a), int(sizeof a));
        ASSERT_EQ(GetObjectA(made, sizeof b, &b), int(sizeof b));
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << c.pattern << "/" << c.width;
        // Only the pen made here is deleted. The kept one belongs to the context, which may hand
        // it out again.
        DeleteObject(made);
    }
    // A solid pen like the line pen is the line pen; any other is kept beside it.
    RenderDrawObject line, solid, solid2;
    ASSERT_EQ(GetRenderLinePen(&ctx, &line, 1, 2, RGB(5, 5, 5), 0), 0);
    GetRenderSolidPen(&ctx, &solid, 2, RGB(5, 5, 5));
    EXPECT_EQ(solid.handle, line.handle);
    GetRenderSolidPen(&ctx, &solid2, 1, RGB(5, 5, 5));
    EXPECT_NE(solid2.handle, line.handle);
    EXPECT_EQ(GetObjectType(line.handle), DWORD{OBJ_PEN});

    // Patterns 26 and 0 both come out as the null brush and share a handle. Pattern 9 changes with
    // the resolution because its bitmap does, from 1051 to 1151.
    const struct {
        WORD pattern;
        COLORREF colour;
        INT highRes;
        bool same;
    } brushes[] = {{1, RGB(1, 1, 1), 0, false}, {1, RGB(1, 1, 1), 0, true}, {26, RGB(1, 1, 1), 0, false},
                   {0, RGB(1, 1, 1), 0, true},  {9, RGB(1, 1, 1), 0, false}, {9, RGB(1, 1, 1), 1, false},
                   {3, RGB(1, 1, 2), 1, false}};
    last = 0;
    for (const auto& c : brushes) {
        RenderDrawObject kept;
        ASSERT_EQ(GetRenderFillBrush(&ctx, &kept, c.pattern, c.colour, c.highRes), 0);
        EXPECT_EQ(kept.handle == last, c.same) << c.pattern;
        last = kept.handle;
        HBRUSH made = 0;
        ASSERT_EQ(MakeFillBrush(&made, c.pattern, c.colour, c.highRes), 0);
        LOGBRUSH a{}, b{};
        EXPECT_EQ(GetObjectA(kept.handle, sizeof a, &a), GetObjectA(made, sizeof b, &b));
        EXPECT_EQ(a.lbStyle, b.lbStyle);
        EXPECT_EQ(a.lbColor, b.lbColor);
        if (a.lbStyle == BS_HATCHED) EXPECT_EQ(a.lbHatch, b.lbHatch);
        DeleteObject(made);
    }
    // One line pen, one solid pen and one brush: each new request above replaced its predecessor
    // instead of adding to the count.
    EXPECT_EQ(KeptRenderDrawObjectCount(), 3u);

    // Another context meanwhile gets objects of its own.
    {
        RenderDrawObject mine;
        // This asks for exactly the pen that ctx keeps, so only the difference in context can
        // explain a separate object.
        ASSERT_EQ(GetRenderLinePen(&other, &mine, 1, 2, RGB(5, 5, 5), 0), 0);
        EXPECT_TRUE(mine.owned);
        EXPECT_NE(mine.handle, line.handle);
    }
    // A new device lets the kept ones go; so does freeing the context.
    HGDIOBJ kept = line.handle;
    HDC second = CreateCompatibleDC(0);
    ASSERT_EQ(SetRenderDevice(&ctx, second, 0), 0);
    EXPECT_EQ(KeptRenderDrawObjectCount(), 0u);
    EXPECT_EQ(GetObjectType(kept), DWORD{0});
    RenderDrawObject again;
    ASSERT_EQ(GetRenderFillBrush(&ctx, &again, 1, 0, 0), 0);
    EXPECT_EQ(KeptRenderDrawObjectCount(), 1u);
    FreeRenderContext(&ctx);
    EXPECT_EQ(KeptRenderDrawObjectCount(), 0u);

    // A metafile records each object: none is kept for one.
    HDC meta = CreateMetaFileA(nullptr);
    ASSERT_NE(meta, HDC{0});
    // No context keeps anything at this point, so it is the metafile device alone that makes the
    // objects below owned.
    ASSERT_EQ(SetRenderDevice(&other, meta, 0), 0);
    {
        RenderDrawObject pen, brush;
        ASSERT_EQ(GetRenderLinePen(&other, &pen, 1, 1, 0, 0), 0);
        ASSERT_EQ(GetRenderFillBrush(&other, &brush, 1, 0, 0), 0);
        EXPECT_TRUE(pen.owned);
        EXPECT_TRUE(brush.owned);
        EXPECT_EQ(KeptRenderDrawObjectCount(), 0u);
    }
    DeleteMetaFile(CloseMetaFile(meta));
    FreeRenderContext(&other);
    DeleteDC(memory);
    DeleteDC(second);
}
