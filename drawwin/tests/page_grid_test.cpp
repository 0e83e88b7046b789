#include "drawwin/view/page_grid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawwin/tests/view_fixture.h"
#include "drawwin/view/drawing_module.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"

namespace {

using view_test::ViewTest;

constexpr COLORREF kForeground = RGB(192, 192, 192), kBackground = RGB(255, 255, 255), kPage = RGB(0, 0, 255);

class GridTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        rsvd_appcb.UseRGBForUIColors = 1;
        rsvd_appcb.ColorGridForeground = kForeground;
        rsvd_appcb.ColorGridBackground = kBackground;
        rsvd_appcb.GridNonPage = 0;
        ComputeColourFlags();
        CreatePatternBrushes();
        // A zoom of 100 % in inches: one inch is 96 pixels and the major interval.
        ASSERT_EQ(SetRenderViewport(&view->render, nullptr, 0, 0, 96, 96, 0, 0, 1, 1), 0);
        view->drawingUnit = 65;
        view->majorPixelsX = view->majorPixelsY = 96;
        view->unitPixelsX = view->unitPixelsY = 96;
        view->pageColour = kPage;
    }
    void TearDown() override {
        DeleteModuleResources();
        ViewTest::TearDown();
    }
    // Densities x, y, spacings x, y of the grid cells (the ruler's at their defaults).
    void SetGridCells(double dx, double dy, double sx, double sy) {
        const double cells[12] = {16, 16, 0, 0, 0, 0, dx, dy, sx, sy, 0, 0};
        SetRulerGrid(cells);
    }
};

TEST_F(GridTest, VariableSpacingIsTheLadderStepNearestTheTarget) {
    struct Case {
        BYTE density;
        double cell;
        double pixels;
    };
    const Case cases[] = {
        {2, 0, 48},     // target 48, minimum 38.4: 96 and 48, not 19.2
        {2, 1.0, 96},   // a cell of one inch raises the minimum
        {4, 0, 48},     // target 24, minimum 0.8 x 24 just above 96 / 5
        {8, 0, 19.2},   // target 12: a fifth of an inch
        {2, NAN, 48},   // a lower bound that is no number is none
        {2, -1, 48},
    };
    for (const Case& c : cases) {
        view->gridSpacingX = view->gridSpacingY = c.cell;
        ComputeGridSpacingX(view, c.density);
        ComputeGridSpacingY(view, c.density);
        EXPECT_DOUBLE_EQ(view->gridPixelsX, c.pixels) << int(c.density) << " " << c.cell;
        EXPECT_DOUBLE_EQ(view->gridPixelsY, c.pixels) << int(c.density) << " " << c.cell;
        EXPECT_NEAR(view->gridSpacingX, c.pixels / 96, 1e-12);
        EXPECT_NEAR(view->gridSpacingY, c.pixels / 96, 1e-12);  // a length, not a signed y step
    }
    // A huge cell spacing makes a multiple of the interval (one ceil, no loop of additions).
    view->gridSpacingX = 1e300;
    ComputeGridSpacingX(view, 2);
    EXPECT_EQ(std::fmod(view->gridPixelsX, 96), 0);
    EXPECT_GE(view->gridPixelsX, 32760);
}

TEST_F(GridTest, FixedSpacingRisesInWholeMultiplesToFourPixels) {
    struct Case {
        double cell, spacing, pixels;
    };
    const Case cases[] = {
        {0, 0.037, 4},        // 0.001 raised: 36 x 0.096 px still rounds to 3
        {NAN, 0.037, 4},
        {0.01, 0.04, 4},      // 0.96 px a step: 4 steps make 3.84, rounded 4
        {0.25, 0.25, 24},
        {1e300, 1e300, 32760},
    };
    for (const Case& c : cases) {
        view->gridSpacingX = view->gridSpacingY = c.cell;
        FixedGridSpacingX(view);
        FixedGridSpacingY(view);
        EXPECT_NEAR(view->gridSpacingX, c.spacing, 1e-12 * c.spacing) << c.cell;
        EXPECT_EQ(view->gridPixelsX, c.pixels) << c.cell;
        EXPECT_NEAR(view->gridPixelsY, c.pixels, 1) << c.cell;  // the y axis clamps one further
    }
}

TEST_F(GridTest, CellsReadWithinTheirRules) {
    SetGridCells(3, 8, 0, NAN);
    BYTE dx, dy;
    double sx, sy;
    ASSERT_EQ(ReadGridCells(store, &dx, &dy, &sx, &sy, nullptr, nullptr), 0);
    EXPECT_EQ(dx, 4);  // any other stored density reads as 4
    EXPECT_EQ(dy, 8);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    SetGridCells(0, 0, -2, 1e300);
    ASSERT_EQ(ReadGridCells(store, &dx, &dy, &sx, &sy, nullptr, nullptr), 0);
    EXPECT_EQ(sx, 0.001);
    EXPECT_EQ(sy, 1e300);
}

TEST_F(GridTest, AVariableGridIsATileWithLevelledLines) {
    SetGridCells(2, 2, 0, 0);
    view->gridShown = 1;
    ASSERT_EQ(BuildGridTiles(view), 0);
    ASSERT_NE(view->gridTilePage, 0u);
    EXPECT_EQ(view->gridTileOffPage, 0u);  // the area outside the page is not gridded
    BITMAP bm;
    ASSERT_TRUE(GetObjectA(view->gridTilePage, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 96);
    EXPECT_EQ(bm.bmHeight, 96);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, view->gridTilePage);
    EXPECT_EQ(GetPixel(dc, 20, 20), kPage);  // between the lines
    // Line 48 is the half inch, a level finer: one pixel on, one off.
    int on = 0, off = 0, edge = 0;
    for (int y = 1; y < 47; ++y) {
        (GetPixel(dc, 48, y) == kForeground ? on : off) += 1;
        edge += GetPixel(dc, 0, y) == kForeground;
    }
    EXPECT_EQ(on, 23);
    EXPECT_EQ(off, 23);
    EXPECT_GT(edge, on);  // the tile's edge, the whole inch, is three on and one off
    SelectObject(dc, old);
    DeleteDC(dc);
}

TEST_F(GridTest, AFixedAxisPaintsLineByLine) {
    SetGridCells(0, 4, 0.25, 0);
    ASSERT_EQ(BuildGridTiles(view), 0);
    EXPECT_EQ(view->gridTilePage, 0u);
    EXPECT_EQ(view->gridPixelsX, 24);
    HDC screen = GetDC(window);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP b = CreateCompatibleBitmap(screen, 100, 100);
    HGDIOBJ old = SelectObject(dc, b);
    const RECT r = {0, 0, 100, 100};
    PaintGridLines(view, dc, &r, kPage);
    int lineColumns = 0;
    for (int x = 0; x < 100; ++x) {
        bool any = false;
        for (int y = 0; y < 100; ++y) any |= GetPixel(dc, x, y) == kForeground && GetPixel(dc, x, y + 1) != kPage;
        lineColumns += any;
    }
    EXPECT_GE(lineColumns, 5);  // 0, 24, 48, 72, 96 at least
    EXPECT_EQ(GetPixel(dc, 12, 13), kPage);
    SelectObject(dc, old);
    DeleteObject(b);
    DeleteDC(dc);
    ReleaseDC(window, screen);
}

TEST_F(GridTest, ATileTooLargeForABitmapLeavesTheGridToLines) {
    SetGridCells(2, 2, 1e300, 1e300);
    EXPECT_EQ(SetGridMode(window, kGridShow), kErrGridTileTooLarge);
    EXPECT_EQ(view->gridShown, 1);
    EXPECT_EQ(view->gridTilePage, 0u);
    EXPECT_EQ(view->gridTileOffPage, 0u);
}

TEST_F(GridTest, ModesAndTheGridCommand) {
    SetGridCells(2, 2, 0, 0);
    EXPECT_EQ(SetGridMode(0, kGridShow), 8301);
    view->majorPixelsX = 0;
    EXPECT_EQ(SetGridMode(window, kGridShow), 8301);  // before the first zoom
    view->majorPixelsX = 96;
    EXPECT_EQ(SetGridMode(window, kGridHide), 0);
    rsvd_appcb.GridPage = 0;
    ActionContext c{};
    c.commandId = kCmdGrid;
    c.commandWindow = window;
    PhaseStateRecord state{};
    c.phase = kPhaseEnable;
    GridCommand(&c, &state);
    EXPECT_EQ(state.state, kStateEnabled);
    c.phase = kPhaseDo;
    ASSERT_EQ(GridCommand(&c, nullptr), 0);
    EXPECT_EQ(view->gridShown, 1);
    EXPECT_NE(view->gridTilePage, 0u);
    EXPECT_EQ(rsvd_appcb.GridPage, 1);
    c.phase = kPhaseEnable;
    GridCommand(&c, &state);
    EXPECT_EQ(state.state, kStateEnabled | kStateChecked);
    c.phase = kPhaseUndo;
    ASSERT_EQ(GridCommand(&c, nullptr), 0);
    EXPECT_EQ(view->gridShown, 0);
    EXPECT_EQ(view->gridTilePage, 0u);
    EXPECT_EQ(rsvd_appcb.GridPage, 0);
    c.commandWindow = 0;
    c.phase = kPhaseEnable;
    GridCommand(&c, &state);
    EXPECT_EQ(state.state, 0);
}

}  // namespace
