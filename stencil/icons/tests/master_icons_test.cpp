/*
 * Draws master icons into an 80 x 80 memory bitmap and reads single pixels back to check
 * transparency, the selection frame and the refusal of a damaged icon. MasterWithIcon stores an
 * icon from editing-form pixels, Paint lays down a background in a colour the icon lacks, and
 * after DrawMasterIcon a pixel still in that colour was left alone. The border test works on a
 * plain byte array and needs no bitmap.
 */
#include "stencil/icons/master_icons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "stencil/icons/icon_image.h"
#include "stencil/tests/stencil_fixture.h"

using namespace stencil_test;

namespace {

using Bytes = std::vector<BYTE>;

class MasterIconsTest : public StencilTest {
protected:
    void SetUp() override {
        StencilTest::SetUp();
        screen = GetDC(0);
        dc = CreateCompatibleDC(screen);
        // The bitmap is made from the screen and not from the memory DC, because a new memory DC
        // holds a monochrome bitmap and would yield another monochrome one.
        bitmap = CreateCompatibleBitmap(screen, 80, 80);
        old = SelectObject(dc, bitmap);
    }
    void TearDown() override {
        // The old bitmap goes back first, since GDI does not delete a bitmap properly while it is
        // selected into a DC.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(0, screen);
        StencilTest::TearDown();
    }
    // A master whose icon is the editing-form pixels given, stored packed.
    WORD MasterWithIcon(WORD w, WORD h, const Bytes& pixels) {
        // The icon size selects the master's size code: 32 x 32 is 1, 32 wide and 64 high is 2, 64
        // wide and 32 high is 3, 64 x 64 is 4.
        WORD id = AddMaster(w == 64 ? (h == 64 ? 4 : 3) : (h == 64 ? 2 : 1));
        BlockRef* m = nullptr;
        EXPECT_EQ(OpenBlockById(list, &m, id, 0), 0);
        BlockRef* icon = nullptr;
        EXPECT_EQ(OpenMasterIcon(m, &icon), 0);
        Bytes rec(kIconHeaderBytes);
        IconHeader hd{kIconEditing, h, w, 0, WORD(pixels.size()), {}};
        std::memcpy(rec.data(), &hd, sizeof hd);
        rec.insert(rec.end(), pixels.begin(), pixels.end());
        EXPECT_EQ(ConvertIconImage(icon, kIconPacked, rec.data(), DWORD(rec.size())), 0);
        Release(icon);
        Release(m);
        return id;
    }
    void Paint(COLORREF colour) {
        HBRUSH b = CreateSolidBrush(colour);
        RECT all{0, 0, 80, 80};
        FillRect(dc, &all, b);
        DeleteObject(b);
    }
    // The top byte is cut off so that the result compares with RGB values. A read outside the
    // bitmap would then look white, a colour no test here expects.
    COLORREF At(int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; }
    HDC screen = 0, dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
};

TEST(IconBorderTest, TheBevelIsWhiteOutsideAndFrameColouredInside) {
    Bytes p(8 * 8, 0);
    DrawIconBorder(p.data(), 8, 8, true);
    const Bytes want = {
        15, 15, 15, 15, 15, 15, 15, 3,   //
        15, 3,  3,  3,  3,  3,  15, 3,   //
        15, 3,  0,  0,  0,  0,  15, 3,   //
        15, 3,  0,  0,  0,  0,  15, 3,   //
        15, 3,  0,  0,  0,  0,  15, 3,   //
        15, 3,  0,  0,  0,  0,  15, 3,   //
        15, 15, 15, 15, 15, 15, 15, 3,   //
        3,  3,  3,  3,  3,  3,  3,  3,
    };
    EXPECT_EQ(p, want);
    // The second call draws over the first result. Index 9 is row 1, column 1, on the inner line,
    // which changes from 3 to 8 when the flag is false.
    DrawIconBorder(p.data(), 8, 8, false);
    EXPECT_EQ(p[9], 8);
}

// The mask ORed in (SRCPAINT) whitens the opaque pixels; the colours XNORed
// in (DSxn) then show there and leave the transparent ones as they were.
TEST_F(MasterIconsTest, TransparentPixelsKeepTheBackground) {
    Bytes pixels(32 * 32, 9);  // red
    for (int x = 0; x < 32; ++x) pixels[x] = kIconTransparent;  // the top row
    WORD id = MasterWithIcon(32, 32, pixels);
    Paint(RGB(0, 0, 255));
    StencilLayout layout;
    layout.dc = dc;
    BlockRef* m = nullptr;
    ASSERT_EQ(OpenBlockById(list, &m, id, 0), 0);
    // The rectangle is exactly 32 x 32, so each icon pixel is one bitmap pixel: the transparent
    // top row lands on y = 10, and x = 41 and y = 41 are the last ones inside.
    RECT r{10, 10, 42, 42};
    ASSERT_EQ(DrawMasterIcon(&layout, &r, m, kDrawIconImage | kDrawIconMask), 0);
    EXPECT_EQ(At(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(At(41, 10), RGB(0, 0, 255));
    EXPECT_EQ(At(10, 11), RGB(255, 0, 0));
    EXPECT_EQ(At(41, 41), RGB(255, 0, 0));
    EXPECT_EQ(At(9, 20), RGB(0, 0, 255));
    // Selected: the frame around the icon in the selection colour.
    rsvd_appcb.ColorSelMasterNameBackground = RGB(0, 0, 127);
    ASSERT_EQ(DrawMasterIcon(&layout, &r, m, kDrawIconImage | kDrawIconMask | kDrawIconFrame), 0);
    // The frame lies outside the icon's rectangle: x = 9 is just left of it and x = 43 just past
    // its right edge. The icon itself stays red.
    EXPECT_EQ(At(9, 20), RGB(0, 0, 127));
    EXPECT_EQ(At(43, 20), RGB(0, 0, 127));
    EXPECT_EQ(At(20, 20), RGB(255, 0, 0));
    Release(m);
}

// A 64 x 64 mask that starts with the packed bytes of an opaque 32 x 32 mask
// still has transparent pixels further on: its mask is drawn.
TEST_F(MasterIconsTest, TheOpaqueMaskShortcutIsForSmallIconsOnly) {
    Bytes pixels(64 * 64, 0);  // black
    for (int i = 0; i < 64 * 48; ++i) pixels[i] = kIconTransparent;  // the top 48 rows
    WORD id = MasterWithIcon(64, 64, pixels);
    BlockRef* m = nullptr;
    ASSERT_EQ(OpenBlockById(list, &m, id, 0), 0);
    // The 16 opaque rows at the bottom give 16 * 8 = 128 zero mask bytes, as many as the whole
    // mask of an opaque 32 x 32 icon. Packed, they are a run of 127 (0xFF, 0) and one literal zero
    // (1, 0).
    BlockRef* icon = nullptr;
    ASSERT_EQ(OpenMasterIcon(m, &icon), 0);
    // The mask is stored bottom row first: 128 zero bytes, then set bits.
    EXPECT_EQ(Bytes(icon->address + kIconHeaderBytes, icon->address + kIconHeaderBytes + 4),
              (Bytes{0xFF, 0x00, 0x01, 0x00}));
    Release(icon);
    Paint(RGB(0, 255, 0));
    StencilLayout layout;
    layout.dc = dc;
    RECT r{0, 0, 64, 64};
    ASSERT_EQ(DrawMasterIcon(&layout, &r, m, kDrawIconImage | kDrawIconMask), 0);
    EXPECT_EQ(At(5, 2), RGB(0, 255, 0));
    // Row 47 is the last transparent one, so the background must still show there; the black part
    // starts at row 48.
    EXPECT_EQ(At(60, 47), RGB(0, 255, 0));
    EXPECT_EQ(At(5, 60), RGB(0, 0, 0));
    Release(m);
}

TEST_F(MasterIconsTest, ADamagedIconDrawsNothing) {
    WORD id = AddMaster();
    BlockRef* m = nullptr;
    ASSERT_EQ(OpenBlockById(list, &m, id, 0), 0);
    BlockRef* icon = nullptr;
    // The icon block is created and filled directly, without ConvertIconImage, which would refuse
    // such a record. Its header claims 200 bytes of data in a block of 20.
    ASSERT_EQ(CreateBlock(m, &icon, kIconCopyType, kMasterIconChild, kNoIndex), 0);
    ASSERT_EQ(ResizeBlock(icon, 20), 0);
    const IconHeader bad{kIconPacked, 32, 32, 0, 200, {}};
    std::memcpy(icon->address, &bad, sizeof bad);
    Release(icon);
    Paint(RGB(0, 255, 0));
    StencilLayout layout;
    layout.dc = dc;
    RECT r{0, 0, 32, 32};
    EXPECT_EQ(DrawMasterIcon(&layout, &r, m, kDrawIconImage | kDrawIconMask), kErrDamagedIcon);
    // The green background shows that the error was found before anything was drawn.
    EXPECT_EQ(At(5, 5), RGB(0, 255, 0));
    Release(m);
}

}  // namespace
