// The program's own artwork by id: every cursor and icon loads from the
// resource module, the glyph strip draws its small glyphs by copy and its
// masked ones over what is there, and the no-pattern sample loads.
#include "ui/program_art.h"

#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/kernel/modules.h"
#include "ui/program_cursors.h"

namespace {

class ArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);
        strip = CreateCompatibleDC(dc);
    }
    void TearDown() override {
        DeleteDC(strip);
        DeleteGlyphStrip();
        DestroyProgramCursors();
        rsvd_appcb.ResourceModule = 0;
    }
    MemDc surface{64, 64};
    HDC dc = surface.dc, strip = 0;
};

TEST_F(ArtTest, EveryCursorAndIconOfTheProgramLoads) {
    for (WORD id = kFirstProgramCursor; id <= kLastOwnCursor; ++id) {
        HCURSOR c = ProgramCursor(id);
        ASSERT_NE(c, 0u) << id;
        EXPECT_EQ(ProgramCursor(id), c) << "loaded once and kept";
    }
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(ProgramCursor(kFirstProgramCursor), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 1u);  // the arrow's tip
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);

    for (WORD id = kFirstProgramIcon; id <= kLastProgramIcon; ++id) {
        HICON icon = LoadProgramIcon(id);
        ASSERT_NE(icon, 0u) << id;
        DestroyIcon(icon);
    }
    EXPECT_EQ(LoadProgramIcon(kFirstProgramIcon - 1), 0u);
    EXPECT_EQ(LoadProgramIcon(kLastProgramIcon + 1), 0u);

    HBITMAP none = LoadBitmapA(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(1002));
    ASSERT_NE(none, 0u);
    BITMAP b{};
    GetObjectA(none, sizeof b, &b);
    EXPECT_EQ(b.bmWidth, 16);
    EXPECT_EQ(b.bmHeight, 8);
    DeleteObject(none);
}

TEST_F(ArtTest, WithoutAResourceModuleNothingLoadsAndNothingIsDrawn) {
    rsvd_appcb.ResourceModule = 0;
    EXPECT_EQ(LoadProgramIcon(kFirstProgramIcon), 0u);
    EXPECT_EQ(ProgramCursor(kFirstProgramCursor), 0u);
    EXPECT_FALSE(SelectGlyphStrip(strip));
    DrawGlyph(dc, strip, true, kConnectionPointGlyphRow, kConnectionPointGlyphColumn, 32, 32);
    EXPECT_EQ(GetPixel(dc, 32, 32), RGB(255, 255, 255));
}

TEST_F(ArtTest, GlyphsAreCopiedOrMaskedOverTheScreen) {
    // The connection point: an x centred on the point, the rest of the cell
    // keeping what was there.
    RECT grey{16, 16, 48, 48};
    HBRUSH g = CreateSolidBrush(RGB(200, 200, 200));
    FillRect(dc, &grey, g);
    DeleteObject(g);
    DrawGlyph(dc, strip, true, kConnectionPointGlyphRow, kConnectionPointGlyphColumn, 32, 32);
    EXPECT_EQ(GetPixel(dc, 32, 32), RGB(0, 0, 255));       // the x's middle
    EXPECT_EQ(GetPixel(dc, 32 - 4, 32 - 4), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 32, 32 - 5), RGB(200, 200, 200));  // between its arms
    EXPECT_EQ(GetPixel(dc, 24, 39), RGB(200, 200, 200));

    // A selection handle of row 0: copied whole, a 7 x 7 framed square.
    DrawGlyph(dc, strip, false, 0, 0, 10, 10);
    EXPECT_EQ(GetPixel(dc, 7, 7), RGB(0, 0, 0));      // its frame
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 255, 0));  // its inside
    EXPECT_EQ(GetPixel(dc, 14, 10), RGB(255, 255, 255));
}

}  // namespace
