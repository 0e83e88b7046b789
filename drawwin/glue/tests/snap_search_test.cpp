/*
 * Drives the snap search for one point, a rectangle, a segment and a group of points, and checks
 * both the moved coordinates and the glue it reports. SetUp turns pixel strengths into page
 * tolerances, and the tests then add a grid, guides, boxes or connection points; shapes are cached
 * before the call that searches them. The calls change the coordinates in place, so a new array is
 * used for each. One test offers candidates straight to a request to check how kinds and distances
 * compete.
 */
#include "drawwin/glue/snap_search.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/app_control_block.h"
#include "drawwin/glue/snap_candidates.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/select/tests/selection_fixture.h"
#include "model/shapes/shape_cell_setters.h"
#include "render/render_context.h"

namespace {

using select_test::SelectionTest;

class SnapTest : public SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        rsvd_appcb.SnapRulerX = rsvd_appcb.SnapRulerY = 3;
        rsvd_appcb.SnapGridX = rsvd_appcb.SnapGridY = 5;
        rsvd_appcb.SnapGuideX = rsvd_appcb.SnapGuideY = 8;
        rsvd_appcb.SnapPointX = rsvd_appcb.SnapPointY = 8;
        // Has to follow the strengths, which it turns into the page lengths that Pixel and the
        // tests read.
        UpdateSnapTolerances(view);
        // Hidden guides and connection points are not snapped to, so both start shown and a test
        // clears a flag to hide them.
        view->guideDisplay = 1;
        view->connectDisplay = 1;
    }
    // One inch grid lines from the page origin.
    void Grid() {
        view->gridShown = 1;
        view->gridSpacingX = view->gridSpacingY = 1;
        view->gridOriginX = view->gridOriginY = 0;
    }
    // The point tolerance is 8 pixels and a half, so 8.5 / 96 inch divided by 8.5 gives 1 / 96
    // inch, one pixel.
    double Pixel() { return view->snapTolerances[kTolPointX] / 8.5; }
};

TEST_F(SnapTest, TolerancesAreStrengthsAndAHalfInPageLengths) {
    // At actual size 96 pixels make an inch.
    EXPECT_NEAR(view->snapTolerances[kTolGridX], 5.5 / 96, 1e-9);
    EXPECT_NEAR(view->snapTolerances[kTolPointY], 8.5 / 96, 1e-9);
    EXPECT_NEAR(view->snapTolerances[kTolRulerY], 3.5 / 96, 1e-9);
}

TEST_F(SnapTest, GridLinesTakeTheNearestAndHalfwayRoundsUp) {
    Grid();
    const double t = view->snapTolerances[kTolGridX];
    struct Case {
        double in[2];
        double out[2];
    };
    struct Spaced {
        double spacing;
        Case c;
    };
    // The first case is half a tolerance above one line and below the other. In the second the
    // lines are 1/32 apart: 4 + 1/64 is as far from 4 as from 4 + 1/32, and 0.0156 is well inside
    // the tolerance of 5.5 / 96 = 0.0573.
    const Spaced cases[] = {
        {1, {{2.0 + t / 2, 3.0 - t / 2}, {2.0, 3.0}}},
        // Halfway between two lines, within tolerance of both.
        {1.0 / 32, {{4.0 + 1.0 / 64, 1.0}, {4.0 + 1.0 / 32, 1.0}}},
    };
    for (const auto& [spacing, c] : cases) {
        view->gridSpacingX = spacing;
        double p[2] = {c.in[0], c.in[1]};
        ASSERT_EQ(SnapPoint(view, kSnapGrid, 0, 0, true, 0, p, nullptr), 0);
        EXPECT_NEAR(p[0], c.out[0], 1e-9);
        EXPECT_NEAR(p[1], c.out[1], 1e-9);
    }
    // Beyond the tolerance the axis keeps the pointer's (screen-rounded) place.
    view->gridSpacingX = 1;
    // The spacing had to go back to 1, since 2.25 is itself a line at 1/32. Now the nearest line
    // is 0.25 away, over the tolerance of 0.0573.
    double far[2] = {2.25, 3.0};
    ASSERT_EQ(SnapPoint(view, kSnapGrid, 0, 0, true, 0, far, nullptr), 0);
    EXPECT_NEAR(far[0], 2.25, 1.0 / 96);
    EXPECT_NEAR(far[1], 3.0, 1e-9);
    // Snapping off: no grid.
    double off[2] = {2.0 + t / 2, 3.0};
    ASSERT_EQ(SnapPoint(view, kSnapGrid | kSnapOff, 0, 0, true, 0, off, nullptr), 0);
    EXPECT_GT(std::fabs(off[0] - 2.0), 1e-6);
}

TEST_F(SnapTest, SnapOffGlueOnStillGluesToAConnectionPoint) {
    Grid();
    Box(1, 1, 1, 2, 2);
    Connection(1, 1.0, 1.0);  // local: the page point (2, 2)
    Cache();
    SnapResult glue;
    double p[2] = {2.0 + 3 * Pixel(), 2.0 - 2 * Pixel()};
    ASSERT_EQ(SnapPoint(view, kSnapOff | kSnapGrid, kGlueConnections, 0, true, 0, p, &glue), 0);
    EXPECT_NEAR(p[0], 2.0, 1e-9);
    EXPECT_NEAR(p[1], 2.0, 1e-9);
    for (int a = 0; a < 2; ++a) {
        EXPECT_EQ(glue.part[a].kind, kSnapConnection);
        EXPECT_EQ(glue.part[a].sheet, 1);
        EXPECT_EQ(glue.part[a].row, 0);
        EXPECT_EQ(glue.part[a].section, 7);
        // Both halves name the same row; the cell tells them apart, 0 for X and 1 for Y.
        EXPECT_EQ(glue.part[a].cell, a);
    }
    // With connection points hidden there is nothing to glue to.
    view->connectDisplay = 0;
    double q[2] = {2.0 + 3 * Pixel(), 2.0 - 2 * Pixel()};
    ASSERT_EQ(SnapPoint(view, kSnapOff | kSnapGrid, kGlueConnections, 0, true, 0, q, &glue), 0);
    // The record still held the earlier hit, so the free kind and sheet 0xFFFF show that a search
    // without a hit overwrites it.
    EXPECT_EQ(glue.part[0].kind, kSnapFree);
    EXPECT_EQ(glue.part[0].sheet, 0xFFFF);
}

TEST_F(SnapTest, AConnectionPointNarrowsTheSearch) {
    Grid();
    Box(1, 1, 1, 2, 2);
    Connection(1, 1.0 + 6 * Pixel(), 1.0);  // 6 pixels right of a grid line
    Cache();
    // The pointer is at distance zero from both grid lines, yet moves 6 pixels: the connection
    // point is within its 8.5 pixels and beats the nearer grid.
    double p[2] = {2.0, 2.0};  // on the grid crossing
    ASSERT_EQ(SnapPoint(view, kSnapGrid | kSnapConnections, 0, 0, true, 0, p, nullptr), 0);
    EXPECT_NEAR(p[0], 2.0 + 6 * Pixel(), 1e-9) << "the grid no longer applies";
}

TEST_F(SnapTest, GuideDragSnapsItsFreeAxisOnlyToGuides) {
    AddGuide(5, page_test::kPage, 0, 3.0, 0x800);  // horizontal
    AddGuide(6, page_test::kPage, 4.0, 0, 0x400);  // vertical
    shapes[5] = {{0, 8.5, 3.0, 3.0}};
    shapes[6] = {{4.0, 4.0, 0, 11}};
    Box(1, 1, 1, 2, 2);
    Cache();
    SnapResult glue;
    // X lies 2 inches from the vertical guide and is left out by kSnapIgnoreX; only Y, 2 pixels
    // above the horizontal guide, can snap.
    double p[2] = {6.0, 3.0 + 2 * Pixel()};
    ASSERT_EQ(SnapPoint(view, kSnapGuides | kSnapHandles | kSnapIgnoreX, kGlueGuides | kGlueHandles, 0, true, 0, p,
                        &glue),
              0);
    EXPECT_NEAR(p[1], 3.0, 1e-9);
    EXPECT_EQ(glue.part[1].kind, kSnapGuide);
    EXPECT_EQ(glue.part[1].sheet, 5);
    EXPECT_EQ(glue.part[0].kind, kSnapFree) << "a horizontal guide glues only its own half";
    // A vertical guide moves only X.
    double q[2] = {4.0 - 3 * Pixel(), 7.0};
    ASSERT_EQ(SnapPoint(view, kSnapGuides, kGlueGuides, 0, true, 0, q, &glue), 0);
    EXPECT_NEAR(q[0], 4.0, 1e-9);
    EXPECT_EQ(glue.part[0].kind, kSnapGuide);
    EXPECT_EQ(glue.part[1].kind, kSnapFree);
    // Hidden guides are not there.
    view->guideDisplay = 0;
    double r[2] = {4.0 - 3 * Pixel(), 7.0};
    ASSERT_EQ(SnapPoint(view, kSnapGuides, kGlueGuides, 0, true, 0, r, &glue), 0);
    EXPECT_GT(std::fabs(r[0] - 4.0), Pixel());
}

TEST_F(SnapTest, AWholeShapeGlueTakesAFarPin) {
    Box(1, 0, 0, 4, 4);
    Box(2, 0.5, 0.5, 1, 1);  // its box misses the search box: its nearer pin is not offered
    Cache();
    SnapResult glue;
    // Whole shapes alone, or with a kind of point beside them.
    for (WORD flags : {kGlueWholeShapes, static_cast<WORD>(kGlueWholeShapes | kGlueConnections)}) {
        SCOPED_TRACE(flags);
        // The pointer is just inside the corner of shape 1, whose pin (2, 2) is 1.95 away on both
        // axes, far over the point tolerance of 0.0885.
        double p[2] = {0.05, 3.95};
        ASSERT_EQ(SnapPoint(view, 0, flags, 0, true, 0, p, &glue), 0);
        EXPECT_NEAR(p[0], 2.0, 1e-9);
        EXPECT_NEAR(p[1], 2.0, 1e-9);
        EXPECT_EQ(glue.part[0].kind, kSnapShape);
        EXPECT_EQ(glue.part[0].sheet, 1);
        EXPECT_EQ(glue.part[1].row, 1);
    }
}

TEST_F(SnapTest, SelectedShapesWithoutPartsAreNoCandidates) {
    Box(1, 1, 1, 2, 2);
    Cache();
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    double p[2] = {1.0 + 2 * Pixel(), 1.0};
    // With false as the fifth argument the selected shape is passed over; the same call with true
    // takes its corner handle at (1, 1).
    ASSERT_EQ(SnapPoint(view, kSnapHandles, 0, 0, false, 0, p, nullptr), 0);
    EXPECT_GT(std::fabs(p[0] - 1.0), Pixel() / 2);
    double q[2] = {1.0 + 2 * Pixel(), 1.0};
    ASSERT_EQ(SnapPoint(view, kSnapHandles, 0, 0, true, 0, q, nullptr), 0);
    EXPECT_NEAR(q[0], 1.0, 1e-9) << "without the selection the shape is a candidate";
}

TEST_F(SnapTest, ARectangleMovesByItsTopToAGuide) {
    AddGuide(5, page_test::kPage, 0, 5.0, 0x800);
    shapes[5] = {{0, 8.5, 5.0, 5.0}};
    Cache();
    SnapResult glue;
    double rect[4] = {1.0, 5.0 - 3 * Pixel(), 3.0, 3.0};  // left, top, right, bottom
    const double h = rect[1] - rect[3];
    ASSERT_EQ(SnapRectangle(view, kSnapGuides, kGlueGuides, true, rect, &glue), 0);
    EXPECT_NEAR(rect[1], 5.0, 1e-9);
    EXPECT_NEAR(rect[1] - rect[3], h, 1e-9);
    EXPECT_DOUBLE_EQ(rect[0], 1.0);
    EXPECT_DOUBLE_EQ(rect[2], 3.0);
    EXPECT_EQ(glue.part[1].extra, 6u);  // by the top
    EXPECT_EQ(glue.part[0].extra, 0u);
}

TEST_F(SnapTest, ASegmentMovesWholeByTheEndThatSnapped) {
    Grid();
    SnapResult a, b;
    // The first end is 0.3 from its nearest lines, out of tolerance, so the second end decides: it
    // moves 2 pixels left and 2 up, and the first end follows.
    double first[2] = {1.3, 1.3}, second[2] = {3.0 + 2 * Pixel(), 4.0 - 2 * Pixel()};
    ASSERT_EQ(SnapSegment(view, kSnapGrid, true, first, second, &a, &b), 0);
    EXPECT_NEAR(second[0], 3.0, 1e-9);
    EXPECT_NEAR(second[1], 4.0, 1e-9);
    EXPECT_NEAR(first[0], 1.3 - 2 * Pixel(), 1e-9);
    EXPECT_NEAR(first[1], 1.3 + 2 * Pixel(), 1e-9);
    EXPECT_NEAR(b.part[0].coordinate, 3.0, 1e-9);
    EXPECT_NEAR(a.part[1].coordinate, first[1], 1e-9);
}

TEST_F(SnapTest, PointsMoveTogether) {
    Grid();
    // Different points decide each axis: the second is 2 pixels right of x = 2 and the third 1
    // pixel below y = 3, so all three move 2 pixels left and 1 up.
    double pts[3][2] = {{1.5, 1.5}, {2.0 + 2 * Pixel(), 2.5}, {2.5, 3.0 - Pixel()}};
    ASSERT_EQ(SnapPoints(view, kSnapGrid, 0, true, 3, pts, nullptr), 0);
    EXPECT_NEAR(pts[1][0], 2.0, 1e-9);
    EXPECT_NEAR(pts[0][0], 1.5 - 2 * Pixel(), 1e-9);
    EXPECT_NEAR(pts[2][1], 3.0, 1e-9);
    EXPECT_NEAR(pts[0][1], 1.5 + Pixel(), 1e-9);
}

// The rule every candidate meets: a stronger kind at any distance within
// its box, a weaker or equal one only when strictly nearer.
TEST_F(SnapTest, TheOfferRule) {
    SnapRequest r;
    const double pts[1][2] = {{0, 0}};
    ASSERT_EQ(InitSnapRequest(view, kSnapVertexes | kSnapConnections, 0, nullptr, 1, pts, true, 0, &r), 0);
    const double p[2] = {0, 0};
    // Set by hand and wide, so that the first offers are limited by their own box of 0.5 and not
    // by the open distance.
    r.axis[0].open = r.axis[1].open = 1.0;
    // Out of its box, and on the box's edge.
    EXPECT_EQ(OfferSnapCandidate(&r, p, 0.6, 0, 0.5, 0.5, kSnapVertexes, 0), 0);
    EXPECT_EQ(OfferSnapCandidate(&r, p, 0.5, 0.5, 0.5, 0.5, kSnapVertexes, 0), 3);
    // Equal kind at exactly the open distance: not taken; nearer: taken.
    const double open = r.axis[0].open;
    EXPECT_EQ(OfferSnapCandidate(&r, p, open, 0, 1, 1, kSnapVertexes, 0), 0);
    EXPECT_EQ(OfferSnapCandidate(&r, p, 0.1, 0, 1, 1, kSnapVertexes, 0), 3);
    // Stronger and farther: taken; weaker and farther: not; weaker and nearer: taken.
    EXPECT_EQ(OfferSnapCandidate(&r, p, 0.4, 0, 1, 1, kSnapConnections, 0), 3);
    EXPECT_EQ(r.axis[0].kind, kSnapConnections);
    EXPECT_EQ(OfferSnapCandidate(&r, p, 0.45, 0, 1, 1, kSnapHandles, 0), 0);
    // kLeaveY limits the offer to X, so the result is 1 instead of 3 and Y keeps the connection
    // point.
    EXPECT_EQ(OfferSnapCandidate(&r, p, 0.05, 0, 1, 1, kSnapHandles, kLeaveY), 1);
    EXPECT_EQ(r.axis[0].kind, kSnapHandles);
    EXPECT_EQ(r.axis[1].kind, kSnapConnections);
}

TEST_F(SnapTest, OneOrTwoPointsMeetATurnedShapeInItsOwnFrame) {
    // A shape turned by 45 degrees with a connection point at its pin (2, 2).
    TransformRow row = MakeTransformRow(2, 2, 0.5, 0.5, 0.7853981633974483);
    row.Width.value = row.Height.value = 1;
    AddShape(1, kSheetShape, page_test::kPage, row);
    // A unit square turned by 45 degrees reaches 0.707 from its pin, so 1.2 to 2.8 holds all of
    // it.
    shapes[1] = {{1.2, 2.8, 1.2, 2.8}};
    Connection(1, 0.5, 0.5);
    Cache();
    const double t = view->snapTolerances[kTolPointX];
    // Inside the page's tolerance square, outside the turned one.
    double one[1][2] = {{2 + 0.9 * t, 2 + 0.9 * t}};
    ASSERT_EQ(SnapPoints(view, kSnapConnections, 0, true, 1, one, nullptr), 0);
    EXPECT_DOUBLE_EQ(one[0][0], 2 + 0.9 * t) << "not taken in the shape's frame";
    double three[3][2] = {{2 + 0.9 * t, 2 + 0.9 * t}, {6, 6}, {7, 7}};
    ASSERT_EQ(SnapPoints(view, kSnapConnections, 0, true, 3, three, nullptr), 0);
    EXPECT_NEAR(three[0][0], 2, 1e-9) << "three points meet it on the page";
}

}  // namespace
