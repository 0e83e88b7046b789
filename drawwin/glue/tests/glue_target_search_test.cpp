/*
 * Searches for glue targets around window points on small pages of boxes, guides and connection
 * points, and checks which kind of target wins. Shapes are placed in page units and cached before
 * the first search; Window turns a page point into the pixels the search starts from. Search sets
 * up and runs the fixture's search and snap records, so the checks after a call read the latest
 * search.
 */
#include "drawwin/glue/glue_target_search.h"

#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "drawwin/select/tests/selection_fixture.h"
#include "drawwin/view/view_coordinates.h"

namespace {

using select_test::SelectionTest;

class GlueSearchTest : public SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        rsvd_appcb.SnapPointX = rsvd_appcb.SnapPointY = 8;
    }
    POINT Window(double x, double y) {
        PagePoint p{x, y};
        POINT w{};
        PageToWindow(view, &p, &w);
        return w;
    }
    // Searches around the window point; the result kind.
    WORD Search(POINT at, bool whole = false, bool centre = false) {
        InitGlueSearch(view, at, whole, centre, &snap, &search);
        EXPECT_EQ(RunGlueSearch(&search), 0);
        return search.result;
    }
    GlueSearchRecord search{};
    SnapResult snap{};
};

TEST_F(GlueSearchTest, AConnectionPointWithinThirteenPixels) {
    Box(1, 1, 1, 2, 2);
    Connection(1, 1.0, 1.0);  // the page point (2, 2)
    Cache();
    const POINT point = Window(2, 2);
    struct Case {
        INT dx;
        WORD result;
    };
    for (const Case& c : {Case{13, kGlueTargetConnection}, Case{14, kGlueTargetNone}}) {
        EXPECT_EQ(Search({point.x + c.dx, point.y}), c.result) << c.dx;
    }
    // The loop ended on a miss at 14 pixels, so the hit at 13 is searched again before its records
    // are read.
    Search({point.x + 13, point.y});
    EXPECT_EQ(search.best.x, point.x);
    EXPECT_EQ(search.marker.left, point.x - 5);
    EXPECT_EQ(search.marker.right, point.x + 6);
    EXPECT_EQ(snap.part[0].kind, kSnapConnection);
    EXPECT_EQ(snap.part[1].row, 0);
    EXPECT_EQ(snap.part[0].sheet, 1);
}

TEST_F(GlueSearchTest, SideMiddlesCountThreeTimesBesideConnectionPoints) {
    Box(1, 1, 1, 2, 2);
    Cache();
    const POINT right = Window(3, 2);  // the middle of the right side
    // Without connection points the side middle 5 pixels away wins.
    EXPECT_EQ(Search({right.x + 5, right.y}), kGlueTargetSide);
    EXPECT_EQ(snap.part[0].kind, kSnapFraction);
    EXPECT_DOUBLE_EQ(snap.part[0].reference, 1.0);
    EXPECT_DOUBLE_EQ(snap.part[1].reference, 0.5);
    // A connection point 8 pixels away beats it: 64 < 25 x 3.
    const double px = 1.0 / 96;
    // The offsets are local to the box at (1, 1), so the point lies at page (3 + 5 px, 2 + 8 px),
    // straight above the searched point.
    Connection(1, 2.0 + 5 * px, 1.0 + 8 * px);
    EXPECT_EQ(Search({right.x + 5, right.y}), kGlueTargetConnection);
}

TEST_F(GlueSearchTest, GuidesAndOneDimensionalShapesOfferNoSides) {
    AddGuide(5, page_test::kPage, 0, 2.0, 0x800);
    shapes[5] = {{0, 8.5, 2.0, 2.0}};
    Box(1, 1, 1, 2, 2);
    // A line: its end-point row makes it one-dimensional.
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ASSERT_EQ(SeekSheet(&c, 1), 0);
    ASSERT_EQ(SeekSection(&c, 1), 0);
    AddRow(c.sectionRef, 157);
    ReleaseSheetCursor(&c);
    Cache();
    // The searched point lies on the guide at y = 2 and on the middle of the box's right side, so
    // either would be hit at distance zero if it offered sides.
    EXPECT_EQ(Search(Window(3, 2)), kGlueTargetNone);
}

TEST_F(GlueSearchTest, WholeShapeModeTakesTheNearestPinHoweverFar) {
    Box(1, 1, 1, 2, 2);
    Box(2, 4, 1, 2, 2);
    Cache();
    // The search square only decides which shapes are looked at.
    EXPECT_EQ(Search(Window(3.05, 2.9), true), kGlueTargetShape);
    // The pin at (2, 2) is 1.05 across from the searched point and shape 2's at (5, 2) is 1.95;
    // both are 0.9 below it.
    EXPECT_EQ(search.best.x, Window(2, 2).x);
    EXPECT_EQ(snap.part[0].kind, kSnapShape);
    EXPECT_EQ(snap.part[0].sheet, 1);
    EXPECT_DOUBLE_EQ(snap.part[1].coordinate, 2.0);
}

}  // namespace
