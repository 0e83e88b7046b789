// Laying a page out on sheets of paper, and finding tiles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/page_tiling.h"
#include "render/render_context.h"

namespace {

struct Axis {
    double L, P, far, near;
    WORD mode;
    double origin, step;
    INT count;
};

// Paper 8.5 with margins 0.25 + 0.25 leaves 8 usable.
TEST(TileLayout, OneAxis) {
    const Axis cases[] = {
        // Fits inside the margins, also up to 1 % over the usable length.
        {6, 8.5, 0.25, 0.25, kTileLeftAligned, 0, 0, 1},
        {6, 8.5, 0.25, 0.25, kTileCentred, -1, 0, 1},
        {6, 8.5, 0.25, 0.25, kTileFarAligned, -2, 0, 1},
        {8.08, 8.5, 0.25, 0.25, kTileLeftAligned, 0, 0, 1},
        // Fits on the paper but not inside the margins: the margins are
        // given up, the page is aligned on the paper.
        {8.4, 8.5, 0.25, 0.25, kTileLeftAligned, 0.25, 0, 1},
        {8.4, 8.5, 0.25, 0.25, kTileCentred, 0.2, 0, 1},
        {8.4, 8.5, 0.25, 0.25, kTileFarAligned, 0.15, 0, 1},
        // Five across: each sheet one usable length further on.
        {40, 8.5, 0.25, 0.25, kTileLeftAligned, 0, 8, 5},
        {39, 8.5, 0.25, 0.25, kTileCentred, -0.5, 8, 5},
        {39, 8.5, 0.25, 0.25, kTileFarAligned, -1, 8, 5},
        // Margins that eat the paper: one sheet from the page's low edge.
        {20, 0.5, 0.25, 0.25, kTileCentred, 0.25, 0, 1},
        {20, 0.4, 0.25, 0.25, kTileLeftAligned, 0.25, 0, 1},
    };
    for (const Axis& c : cases) {
        double origin = 99, step = 99;
        INT count = 0;
        ASSERT_EQ(LayOutTilesOnAxis(c.L, c.P, c.far, c.near, c.mode, &origin, &step, &count), 0);
        EXPECT_NEAR(origin, c.origin, 1e-9) << "L " << c.L << " mode " << c.mode;
        EXPECT_NEAR(step, c.step, 1e-9) << "L " << c.L;
        EXPECT_EQ(count, c.count) << "L " << c.L;
    }
    // 1 % over the usable length is the limit.
    INT count = 0;
    double origin, step;
    ASSERT_EQ(LayOutTilesOnAxis(8.09, 8.5, 0.25, 0.25, 0, &origin, &step, &count), 0);
    EXPECT_EQ(count, 1);  // but without margins: it still fits on the paper
    ASSERT_EQ(LayOutTilesOnAxis(8.7, 8.5, 0.25, 0.25, 0, &origin, &step, &count), 0);
    EXPECT_EQ(count, 2);
    // A fault of the arithmetic is its error.
    EXPECT_NE(LayOutTilesOnAxis(NAN, 8.5, 0.25, 0.25, 0, &origin, &step, &count), 0);
}

TilingInputs Letter(double w, double h) {
    TilingInputs in{};
    in.pageWidth = w;
    in.pageHeight = h;
    in.ratio = 1;
    in.paperWidth = 8.5;
    in.paperHeight = 11;
    in.printableWidth = 8.5;
    in.printableHeight = 11;
    DefaultPrintSetup(&in.setup);
    return in;
}

TEST(TileLayout, TilesOfAPageAndThePointsOnThem) {
    PageTiling t{};
    ASSERT_EQ(ComputeTilingFrom(Letter(40, 20), &t), 0);
    EXPECT_EQ(INT{t.across}, 5);
    EXPECT_EQ(INT{t.down}, 2);
    EXPECT_NEAR(double{t.step[0]}, 8, 1e-9);
    EXPECT_NEAR(double{t.step[1]}, 10.5, 1e-9);
    // Sheets start at x -0.25 (the left margin hangs off the page) and the
    // top row's top edge lies above the page's top.
    EXPECT_NEAR(GetTileEdge(t, 1, 1, 1, 0), -0.25, 1e-9);
    EXPECT_NEAR(GetTileEdge(t, 1, 1, 2, 0), 7.75, 1e-9);  // the margin strips repeat
    EXPECT_NEAR(GetTileEdge(t, 2, 1, 1, 0), 8.25, 1e-9);
    EXPECT_NEAR(GetTileEdge(t, 3, 1, 1, 0), 20.25, 1e-9);
    EXPECT_NEAR(GetTileEdge(t, 4, 2, 1, 0), 20.25 - 10.5 - 11, 1e-9);
    // By index: 6 is row 2, column 2; a negative index gives row and column 0.
    EXPECT_NEAR(GetTileEdge(t, 1, -1, -1, 6), GetTileEdge(t, 1, 2, 2, 0), 1e-9);
    EXPECT_NEAR(GetTileEdge(t, 1, -1, -1, -1), -0.25 - 8, 1e-9);

    INT index, row, column;
    double rect[4];
    TileAtPointOf(t, 9, 5, &index, &row, &column, rect);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(index, 6);
    EXPECT_NEAR(rect[0], 7.75, 1e-9);
    TileAtPointOf(t, 1000, 5, &index, &row, &column, rect);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(row, -1);
    TileAtPointOf(t, -0.25, 20.25, &index, &row, &column, nullptr);  // edges belong to the tiles
    EXPECT_EQ(index, 0);

    // Fit to pages: the zoom that puts the page on the asked sheets.
    TilingInputs in = Letter(40, 20);
    in.setup.fitToPages = 1;
    in.setup.pagesAcross = 2;
    in.setup.pagesDown = 1;
    EXPECT_NEAR(TilingZoom(in), 0.999 * (8 * 2) / 40, 1e-12);
    ASSERT_EQ(ComputeTilingFrom(in, &t), 0);
    EXPECT_EQ(INT{t.across}, 2);
    EXPECT_EQ(INT{t.down}, 1);
}

TEST(TileLayout, PageBreaksOnlyUpToAHundredTiles) {
    RenderContext ctx;
    ASSERT_EQ(InitRenderContext(&ctx), 0);
    PageTiling t{};
    ASSERT_EQ(ComputeTilingFrom(Letter(40, 20), &t), 0);
    std::vector<RECT> strips;
    const double update[4] = {-100, 100, 100, -100};
    ASSERT_TRUE(PageBreakExclusions(&ctx, t, update, &strips));
    ASSERT_EQ(strips.size(), 10u);
    // The first tile's clear area runs from its own left margin to the second tile's left paper edge.
    EXPECT_EQ(strips[0].left, 0);
    EXPECT_EQ(strips[0].right, RoundToInt(7.75 * 96));
    ASSERT_EQ(ComputeTilingFrom(Letter(8 * 11, 10.5 * 10), &t), 0);  // 11 x 10 sheets
    EXPECT_EQ(INT{t.across * t.down}, 110);
    EXPECT_FALSE(PageBreakExclusions(&ctx, t, update, &strips));
    FreeRenderContext(&ctx);
}

}  // namespace
