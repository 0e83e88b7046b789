/*
 * Checks the drawing module's pattern brushes, colour flags and registration tables. Brushes are
 * compared as text: Painted fills a small bitmap and reads it back, while Rows spells out the
 * expected bits in the same alphabet. The fixture creates the brushes before each test and deletes
 * the module's resources afterwards.
 */
#include "drawwin/view/drawing_module.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/app_control_block.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"

namespace {

// The 8 x 8 cell a brush paints, a row a string: '#' the text colour (clear
// bits), '.' the background (set bits).
std::string Painted(HBRUSH brush) {
    // A new memory DC holds only a 1 x 1 monochrome bitmap, so a 32-bit one is selected to receive
    // the colours.
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    const RECT all{0, 0, 8, 8};
    FillRect(dc, &all, brush);
    std::string out;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) out += GetPixel(dc, x, y) == RGB(0, 0, 0) ? '#' : '.';
        out += '\n';
    }
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out;
}

// The highest bit is the leftmost pixel, and a set bit is background: 0x11 gives "###.###." and
// 0x33 gives "##..##..".
std::string Rows(std::initializer_list<BYTE> rows) {
    std::string out;
    for (BYTE r : rows) {
        for (int bit = 7; bit >= 0; --bit) out += (r >> bit) & 1 ? '.' : '#';
        out += '\n';
    }
    return out;
}

class DrawingModule : public ::testing::Test {
protected:
    void SetUp() override { CreatePatternBrushes(); }
    void TearDown() override { DeleteModuleResources(); }
};

TEST_F(DrawingModule, PatternBrushesPaintTheirLevels) {
    const struct {
        int level, which;
        std::string rows;
    } cases[] = {
        {0, 0, Rows({0, 0, 0, 0, 0, 0, 0, 0})},
        {1, 0, Rows({0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11})},
        {1, 1, Rows({0, 0, 0, 0xFF, 0, 0, 0, 0xFF})},
        {2, 1, Rows({0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF})},
        {3, 0, Rows({0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33})},
        {4, 0, Rows({0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77})},
        {4, 1, Rows({0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE})},
    };
    for (const auto& c : cases) {
        // Stops the test before a null brush is painted.
        ASSERT_NE(GridPatternBrush(c.level, c.which), 0u) << c.level;
        EXPECT_EQ(Painted(GridPatternBrush(c.level, c.which)), c.rows) << c.level << " " << c.which;
    }
    // Level 5 lies past the highest level in the table and yields no brush.
    EXPECT_EQ(GridPatternBrush(5, 0), 0u);
    // A horizontal guide bar is dotted along x, a vertical one along y.
    EXPECT_EQ(Painted(GuidePatternBrush(true)).substr(0, 9), "#.#.#.#.\n");
    // Eighteen characters are two rows of eight, each with its line end.
    EXPECT_EQ(Painted(GuidePatternBrush(false)).substr(0, 18), "########\n........\n");
    // TearDown calls this again, so deleting twice has to work.
    DeleteModuleResources();
    EXPECT_EQ(GridPatternBrush(1, 0), 0u);
}

TEST_F(DrawingModule, ColourFlagsFollowThePaletteAndTheSettingBits) {
    // These settings are global, so they are saved here and put back at the end.
    const DWORD savedPalette = rsvd_appcb.ScreenHasPalette;
    const WORD savedUi = rsvd_appcb.UseRGBForUIColors, savedDoc = rsvd_appcb.UseRGBForDocumentColors;
    const struct {
        DWORD palette;
        bool inPlace;
        WORD setting;
        bool rgb;
    } cases[] = {
        {0, false, 0, true},  // no palette: always RGB
        {1, false, 0, false}, {1, false, 1, true}, {1, false, 2, false},
        {1, true, 1, false},  {1, true, 2, true},  {1, true, 3, true},
    };
    for (const auto& c : cases) {
        rsvd_appcb.ScreenHasPalette = c.palette;
        App().inPlace = c.inPlace;
        rsvd_appcb.UseRGBForUIColors = c.setting;
        // The document setting gets the opposite bits, so with a palette the two flags must
        // differ. Setting 1 outside in-place mode tests bit 1: the interface has it and uses RGB,
        // the document has 2 and does not. In-place mode tests bit 2 instead.
        rsvd_appcb.UseRGBForDocumentColors = static_cast<WORD>(c.setting ^ 3);
        ComputeColourFlags();
        EXPECT_EQ(UseRgbUiColours(), c.rgb) << c.palette << c.inPlace << c.setting;
        EXPECT_EQ(UseRgbDocColours(), !c.palette || (((c.setting ^ 3) & (c.inPlace ? 2 : 1)) != 0));
    }
    App().inPlace = false;
    rsvd_appcb.ScreenHasPalette = savedPalette;
    rsvd_appcb.UseRGBForUIColors = savedUi;
    rsvd_appcb.UseRGBForDocumentColors = savedDoc;
}

TEST_F(DrawingModule, BlockTypesAndCommandsAreTheModulesLists) {
    DWORD n = 0;
    const TypeDescriptor* first = DrawingBlockTypes(&n);
    // A fatal check, because the entries below are indexed on the strength of this count.
    ASSERT_EQ(n, 14u);
    EXPECT_EQ(first[0].typeCode, kViewStoreType);
    EXPECT_EQ(first[13].typeCode, kTextSelectionItemType);
    // The end marker follows the 14 entries and is not counted in n.
    EXPECT_EQ(first[14].typeCode, 0xFFFF);
    const TypeDescriptor* late = DrawingBlockTypesLate(&n);
    ASSERT_EQ(n, 4u);
    EXPECT_EQ(late[1].typeCode, kEditStateType);
    EXPECT_EQ(late[1].fixedSize, 122);
    int count = 0;
    const CommandTableRecord* commands = DrawingCommandTable(&count);
    ASSERT_EQ(count, 111);
    EXPECT_EQ(commands[0].id, 1162);
    EXPECT_EQ(commands[110].id, 1309);
}

}  // namespace
