#include "stencil/icons/icon_editor_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The grid point at the centre of a cell.
POINT At(int column, int row) { return POINT{8 * column + 5, 8 * row + 5}; }

std::vector<std::pair<int, int>> Cells(const std::vector<POINT>& points) {
    std::vector<std::pair<int, int>> out;
    for (const POINT& p : points) out.push_back({p.x, p.y});
    return out;
}

IconLayers Layers(WORD height, WORD width, BYTE fill = 15) {
    IconLayers l;
    std::vector<BYTE> pixels(size_t(height) * width, fill);
    InitIconLayers(&l, height, width, pixels.data());
    return l;
}

TEST(IconEditorPixels, GridGeometryAndCellMapping) {
    const RECT g = IconGridRect(32, 32);
    EXPECT_EQ(g.left, 2);
    EXPECT_EQ(g.top, 2);
    EXPECT_EQ(g.right, 258);
    EXPECT_EQ(g.bottom, 258);
    struct Case {
        int x, cell;
        bool inside;
    };
    for (const Case& k : {Case{2, 0, true}, Case{9, 0, true}, Case{10, 1, true}, Case{257, 31, true},
                          Case{258, 31, false}, Case{-20, 0, false}, Case{1, 0, true}}) {
        bool inside = false;
        EXPECT_EQ(IconGridCell(k.x, 32, &inside), k.cell) << k.x;
        EXPECT_EQ(inside, k.inside) << k.x;
    }
    const POINT p = ClampToIconGrid(POINT{-5, 300}, 32, 32);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 258);
}

TEST(IconEditorPixels, PencilLinesPaintEachCellOnce) {
    EXPECT_EQ(Cells(IconCellLine(At(0, 0), At(3, 1), 32, 32)), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}}));
    EXPECT_EQ(Cells(IconCellLine(At(2, 2), At(2, 2), 32, 32)), (std::vector<std::pair<int, int>>{{2, 2}}));
    // A tie steps along the vertical axis.
    EXPECT_EQ(Cells(IconCellLine(At(0, 0), At(2, 2), 32, 32)), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}));
    EXPECT_EQ(Cells(IconCellLine(At(3, 0), At(0, 1), 32, 32)), (std::vector<std::pair<int, int>>{{3, 0}, {2, 0}, {1, 1}}));

    // The stroke of a move to (3, 1) and its release there.
    IconLayers l = Layers(32, 32);
    PaintIconCellLine(&l, At(0, 0), At(3, 1), 0, nullptr);
    PaintIconCellLine(&l, At(3, 1), At(3, 1), 0, nullptr);
    std::vector<std::pair<int, int>> black;
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c)
            if (l.Image(c, r) == 0) black.push_back({c, r});
    EXPECT_EQ(black, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
}

TEST(IconEditorPixels, BucketFillsTheFourConnectedRegionWhole) {
    // Two regions of 0 touching at a corner stay apart.
    IconLayers l = Layers(8, 8);
    l.Image(0, 0) = l.Image(1, 1) = 0;
    FloodFillIcon(&l, 0, 0, 4, nullptr);
    EXPECT_EQ(l.Image(0, 0), 4);
    EXPECT_EQ(l.Image(1, 1), 0);
    // The same colour changes nothing.
    std::vector<POINT> painted;
    FloodFillIcon(&l, 3, 3, 15, &painted);
    EXPECT_TRUE(painted.empty());

    // Full rows alternating with dotted ones: far more runs than 256 seeds.
    IconLayers big = Layers(64, 64);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) big.Image(c, r) = (r % 2 == 0 || c % 2 == 0) ? 0 : 1;
    FloodFillIcon(&big, 0, 0, 2, nullptr);
    EXPECT_EQ(std::count(big.image.begin(), big.image.end(), 0), 0);
    EXPECT_EQ(std::count(big.image.begin(), big.image.end(), 1), 32 * 32);
}

TEST(IconEditorPixels, LiftingStampingDroppingAndClearing) {
    // The net selects the same cells dragged either way.
    IconLayers a = Layers(8, 8), b = Layers(8, 8);
    a.Image(2, 1) = b.Image(2, 1) = 3;
    LiftIconRectangle(&a, At(1, 1), At(2, 3));
    LiftIconRectangle(&b, At(2, 3), At(1, 1));
    EXPECT_EQ(a.floating, b.floating);
    EXPECT_EQ(a.Floating(2, 1), 3);
    EXPECT_EQ(a.Image(2, 1), 255);
    EXPECT_EQ(a.Floating(0, 0), kIconEmptyCell);

    // Moves by whole cells toward zero.
    for (auto [pixels, moved] : {std::pair{11, 8}, {7, 0}, {-9, -8}}) EXPECT_EQ(IconMoveDelta(pixels), moved) << pixels;

    // The secondary button's copy stays behind; a drop partly off the grid
    // merges only the cells shown on it.
    StampFloatingSelection(&a);
    EXPECT_EQ(a.Image(2, 1), 3);
    a.offsetX = 8 * 6;
    DropFloatingSelection(&a);
    EXPECT_EQ(a.Image(7, 1), 15);  // (1, 1) shown at (7, 1): white lifted
    EXPECT_EQ(a.Floating(2, 1), 3);  // shown at (8, 1), off the grid: stays
    EXPECT_FALSE(a.selection);

    // Select All then Clear leaves every pixel transparent.
    IconLayers c = Layers(8, 8, 4);
    SelectAllIconCells(&c);
    EXPECT_EQ(ComposeIconPixels(c), std::vector<BYTE>(64, 4));
    ClearFloatingSelection(&c);
    EXPECT_EQ(ComposeIconPixels(c), std::vector<BYTE>(64, 255));
}

TEST(IconEditorPixels, AntsOfTheSelection) {
    IconLayers l = Layers(32, 32);
    l.selection = true;
    l.Floating(0, 0) = 255;  // transparent cells belong to the selection
    EXPECT_EQ(IconAntsStrokes(l), (std::vector<IconStroke>{{1, 1, 8, 1}, {1, 1, 1, 8}, {9, 2, 1, 8}, {2, 9, 8, 1}}));
    l.offsetX = -8;  // shown off the grid: no ants
    EXPECT_TRUE(IconAntsStrokes(l).empty());
    EXPECT_EQ(IconAntsRow(0, 0), 0xF0);
    EXPECT_EQ(IconAntsRow(1, 0), 0x78);
    EXPECT_EQ(IconAntsRow(3, 2), 0x87);
}

TEST(IconEditorPixels, LassoTakesPointsEightPixelsApartUpToAHundred) {
    std::vector<POINT> points{POINT{2, 2}};
    POINT last{INT_MAX, INT_MAX};
    bool beep = false;
    EXPECT_TRUE(LassoStep(&points, &last, POINT{3, 3}, &beep));  // the first movement
    EXPECT_FALSE(LassoStep(&points, &last, POINT{10, 10}, &beep));
    EXPECT_TRUE(LassoStep(&points, &last, POINT{11, 3}, &beep));
    while (points.size() < 100) LassoStep(&points, &last, POINT{last.x + 8, 3}, &beep);
    EXPECT_FALSE(LassoStep(&points, &last, POINT{last.x + 8, 3}, &beep));
    EXPECT_TRUE(beep);
    EXPECT_EQ(points.size(), 100u);
}

TEST(IconEditorPixels, TheClipboardBlockPastesWhatFits) {
    IconLayers big = Layers(16, 16);
    SelectAllIconCells(&big);
    big.Floating(15, 0) = 7;
    big.Floating(0, 9) = 6;
    const std::vector<BYTE> block = EncodeIconClip(big);
    ASSERT_EQ(block.size(), 16u * 16 + 15);
    EXPECT_EQ(block[2], 16);  // height
    EXPECT_EQ(block[4], 16);  // width
    EXPECT_EQ(block.back(), 0);

    IconLayers small = Layers(8, 8);
    ASSERT_TRUE(PasteIconClip(&small, block.data(), block.size()));
    EXPECT_EQ(small.Floating(7, 0), 15);  // rows read at the block's width
    EXPECT_EQ(small.Floating(0, 7), 15);
    // A block without its final zero, or shorter than its header, pastes nothing.
    IconLayers other = Layers(8, 8);
    EXPECT_FALSE(PasteIconClip(&other, block.data(), block.size() - 1));
    EXPECT_FALSE(PasteIconClip(&other, block.data(), 13));
    EXPECT_EQ(other.floating, std::vector<BYTE>(64, kIconEmptyCell));
}

}  // namespace
