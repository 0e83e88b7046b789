/*
 * Checks the ruler's tick arithmetic on its own, then the pixels of a tile bitmap built from it,
 * then the marks kept in the view. The tile test takes its expected tick tops from RulerTickStart,
 * so the arithmetic tests have to hold before a pixel mismatch says anything about the drawing.
 */
#include "drawwin/rulers/ruler_tiles.h"

#include <gtest/gtest.h>

#include "drawwin/rulers/ruler_marks.h"
#include "drawwin/tests/view_fixture.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "text/units.h"

namespace {

TEST(RulerTicks, LevelsOfAnInchInSixteenths) {
    // 96 pixels to the inch, a tick every 6 pixels.
    struct Row {
        // Counted in sixteenths of an inch: tick 8 is the half inch at level 2, tick 12 a quarter
        // at level 3, and an odd tick gets level 5.
        DWORD tick;
        WORD level;
    } rows[] = {{0, 0}, {8, 2}, {4, 3}, {12, 3}, {2, 4}, {6, 4}, {1, 5}, {15, 5}};
    for (const Row& r : rows) EXPECT_EQ(RulerTickLevel(kUnitFracInches, 96, 96, 16, r.tick), r.level) << r.tick;
}

// The start is level times height over 7, rounded: level 3 of 16 gives 6.86, so 7. Level 6 would
// give 14, but a minimum length of 3 holds it at 16 - 3 = 13.
TEST(RulerTicks, StartsBySeventhsButNeverShorterThanTheMinimum) {
    struct Row {
        WORD level;
        int start;
    } rows[] = {{0, 0}, {2, 5}, {3, 7}, {5, 11}, {6, 13}, {7, 13}, {20, 13}};
    for (const Row& r : rows) EXPECT_EQ(RulerTickStart(16, r.level, 3), r.start) << r.level;
}

class RulerTileTest : public view_test::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ruler = CreateWindowExA(0, "PLEXAG", "", 0, 0, 0, 300, 16, 0, 0, 0, nullptr);
        ASSERT_NE(ruler, 0u);
        rsvd_appcb.ColorRulerBackground = RGB(192, 192, 192);
    }
    void TearDown() override {
        DestroyWindow(ruler);
        ViewTest::TearDown();
    }
    HWND ruler = 0;
};

TEST_F(RulerTileTest, TheHorizontalTileDrawsTicksDownToTheBaseLine) {
    RECT client{};
    GetClientRect(ruler, &client);
    const int h = client.bottom;
    HBITMAP tile = BuildHorzRulerTile(view, ruler, 96, 96, 6, kUnitFracInches);
    ASSERT_NE(tile, 0u);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, tile);
    const COLORREF black = RGB(0, 0, 0), back = RGB(192, 192, 192);
    EXPECT_EQ(GetPixel(dc, 3, h - 1), black);  // the base line
    EXPECT_EQ(GetPixel(dc, 3, h - 2), back);   // between ticks
    struct Row {
        int x;
        WORD level;
    } rows[] = {{0, 0}, {48, 2}, {24, 3}, {6, 5}};
    for (const Row& r : rows) {
        const int start = RulerTickStart(h, r.level, 96 / 30);
        // A level 0 tick starts at row 0 and has no pixel above it to compare.
        if (start > 0) {
            EXPECT_EQ(GetPixel(dc, r.x, start - 1), back) << r.x;
        }
        EXPECT_EQ(GetPixel(dc, r.x, start), black) << r.x;
    }
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(tile);
    // A tick spacing of zero gives no bitmap.
    EXPECT_EQ(BuildHorzRulerTile(view, ruler, 96, 96, 0, kUnitFracInches), 0u);
}


}  // namespace
namespace {

using RulerMarkTest = view_test::ViewTest;

TEST_F(RulerMarkTest, AFourthMarkIsNotKept) {
    const double x[4] = {1, 2, 3, 4}, y[2] = {5, 6};
    SetRulerMarks(view, 4, x, 2, y);
    ASSERT_EQ(view->horzMarkCount, 3);
    EXPECT_EQ(view->horzMarks[2], 3);
    ASSERT_EQ(view->vertMarkCount, 2);
    EXPECT_EQ(view->vertMarks[1], 6);
    ClearRulerMarks(view);
    EXPECT_EQ(view->horzMarkCount, 0);
    EXPECT_EQ(view->vertMarkCount, 0);
}

}  // namespace
