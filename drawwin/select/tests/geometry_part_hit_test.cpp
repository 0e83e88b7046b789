#include "drawwin/select/geometry_part_hit.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "drawwin/select/selection_list.h"
#include "drawwin/select/tests/selection_fixture.h"
#include "drawwin/view/view_coordinates.h"
#include "geometry/base/geom_point.h"
#include "geometry/segments/arc_math.h"
#include "geometry/shapes/geometry_rows.h"
#include "platform/user/input/keyboard.h"

namespace {

using select_test::SelectionTest;

constexpr double kPi3 = 1.0471975511965976;  // 60 degrees

// Shape 1, a 6 by 3 box at (1, 1), so that local points are the page's less
// (1, 1). Section 10: from (0, 0) a line to (2, 0), an arc to (2, 2) bulging
// to (2.5, 1), and the upper half of the ellipse about (1, 2) with half axes
// 1 and 0.5 to (0, 2). Section 11: from (3, 0) a cubic spline through the
// control points (4, 1), (5, 1) to (6, 0), highest at (4.5, 0.75).
class GeometryPartHitTest : public SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        SetKeyboardState(std::array<BYTE, 256>{}.data());
        Box(1, 1, 1, 6, 3);
        GeometrySection(1, 10, {137, 138, 139, 140, 144});
        GeometrySection(1, 11, {137, 138, 165, 166, 166});
        RowCells(1, 10, 1, {0, 0});
        RowCells(1, 10, 2, {2, 0});
        RowCells(1, 10, 3, {2, 2, 0.5});
        RowCells(1, 10, 4, {0, 2, 1, 2.5, 0, 2});
        RowCells(1, 11, 1, {3, 0});
        SplineRow(2, 4, 1, 0, 0, 1, 3);
        SplineRow(3, 5, 1, 0);
        SplineRow(4, 6, 0, 0);
        Cache();
    }
    // A spline row of section 11: X and Y as cells, then the plain knots and degree.
    void SplineRow(WORD row, double x, double y, double a, double b = 0, double k = 0, WORD degree = 0) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, 1, 11, row, kNoCell), 0);
        BYTE* p = c.rowRef->address;
        const DWORD size = c.rowRef->size;
        p[0] = p[9] = 65;
        std::memcpy(p + 1, &x, 8);
        std::memcpy(p + 10, &y, 8);
        std::memcpy(p + 18, &a, 8);
        if (size >= 44) {
            std::memcpy(p + 26, &b, 8);
            std::memcpy(p + 34, &k, 8);
            std::memcpy(p + 42, &degree, 2);
        }
        ReleaseSheetCursor(&c);
    }
    // The row hit at the local point, {0, 0} for none.
    std::pair<int, int> At(double x, double y) {
        double best = DBL_MAX;
        PointHit hit;
        bool found = false;
        EXPECT_EQ(HitTestGeometryRows(view, 1, page_test::kPage, x + 1, y + 1, kTolerance, &best, &hit, &found), 0);
        if (!found) return {0, 0};
        EXPECT_EQ(hit.shape, 1);
        EXPECT_EQ(hit.kind, 72);
        EXPECT_EQ(hit.part, kPartSegment);
        EXPECT_EQ(hit.parent, page_test::kPage);
        EXPECT_LT(best, kTolerance + 0.01);
        return {hit.section, hit.row};
    }
    static constexpr double kTolerance = 3.0 / 96;
};

TEST_F(GeometryPartHitTest, EachRowTypeIsHitNearItAndNotBeyondItsEnds) {
    const double ex = 1 + std::cos(kPi3), ey = 2 + 0.5 * std::sin(kPi3);  // on the ellipse
    struct Case {
        double x, y;
        int section, row;
        const char* what;
    } const cases[] = {
        {1, 0.01, 10, 2, "the line"},
        {1, 0.2, 0, 0, "beside the line, too far"},
        {-0.02, 0, 0, 0, "before the line's start"},
        {2.51, 1, 10, 3, "the arc's middle"},
        {2, 1, 0, 0, "inside the arc"},
        {0, 1, 0, 0, "the arc's circle outside its sweep"},
        {1, 2.51, 10, 4, "the ellipse's top"},
        {ex, ey + 0.01, 10, 4, "the ellipse beside its axes"},
        {1, 1.5, 0, 0, "the ellipse's lower half, not drawn"},
        {4.5, 0.755, 11, 2, "the spline's crest"},
        {4.5, 0.5, 0, 0, "under the spline"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(c.x, c.y), std::make_pair(c.section, c.row)) << c.what;
}

TEST_F(GeometryPartHitTest, TheNearerRowWinsAndANearerEarlierHitStands) {
    // Near the line's end and the arc's start: the arc (the line stops within its diameter circle).
    EXPECT_EQ(At(2.0, 0.01), std::make_pair(10, 3));
    // A hit nearer than any row leaves the rows unhit.
    double best = 0.001;
    PointHit hit;
    bool found = true;
    ASSERT_EQ(HitTestGeometryRows(view, 1, page_test::kPage, 2, 1.01, kTolerance, &best, &hit, &found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(best, 0.001);
}

TEST(GeometryRowMeasures, LinesAndArcs) {
    const double identity[4] = {1, 0, 0, 1};
    EXPECT_LT(LineRowDistance({1, 1}, {1, 1}, {1, 1}), 0);  // zero length
    EXPECT_NEAR(LineRowDistance({0, 0}, {2, 0}, {1.5, -0.3}), 0.3, 1e-12);
    // A bow all but zero: measured as the chord.
    EXPECT_NEAR(ArcRowDistance({0, 0}, {1, 1e-9}, {2, 0}, identity, {0.5, 0.1}), 0.1, 1e-9);
    // A half circle of radius 1 about (1, 0) below its chord.
    EXPECT_NEAR(ArcRowDistance({0, 0}, {1, -1}, {2, 0}, identity, {1, -1.2}), 0.2, 1e-12);
    EXPECT_LT(ArcRowDistance({0, 0}, {1, -1}, {2, 0}, identity, {1, 0.9}), 0);  // the other half
    // An ellipse of axis ratio 4 turned by 30 degrees: its points are at distance 0.
    double e[4];
    EllipseMatrix(e, 0.5235987755982988, 4);
    const CGeomPoint a = ApplyLinear2x2(e, 1, 0), m = ApplyLinear2x2(e, 0, 1), b = ApplyLinear2x2(e, -1, 0);
    const CGeomPoint q = ApplyLinear2x2(e, std::cos(2.0), std::sin(2.0));
    EXPECT_NEAR(ArcRowDistance(a, m, b, e, q), 0, 1e-12);
    const CGeomPoint out = ApplyLinear2x2(e, 1.1 * std::cos(1.0), 1.1 * std::sin(1.0));
    EXPECT_GT(ArcRowDistance(a, m, b, e, out), 0);
}

// --- point selection in part mode ---------------------------------------------------------

std::vector<PointHit> g_added, g_removed;
std::vector<WORD> g_cleared;
ErrorCode FakeClear(DrawingViewRecord*, WORD keep) {
    g_cleared.push_back(keep);
    return 0;
}
ErrorCode FakeAdd(DrawingViewRecord*, const PointHit& hit) {
    g_added.push_back(hit);
    return 0;
}
ErrorCode FakeRemove(DrawingViewRecord*, const PointHit& hit) {
    g_removed.push_back(hit);
    return 0;
}
const PartSelectionServices kFakeParts = {FakeClear, FakeAdd, FakeRemove};

class PartModeTest : public GeometryPartHitTest {
protected:
    void SetUp() override {
        GeometryPartHitTest::SetUp();
        RegisterPartSelectionServices(&kFakeParts);
        g_added.clear(), g_removed.clear(), g_cleared.clear();
        view->toolMode = 2;  // the pencil
    }
    void TearDown() override {
        RegisterPartSelectionServices(nullptr);
        GeometryPartHitTest::TearDown();
    }
    POINT Window(double x, double y) {
        PagePoint p{x + 1, y + 1};
        POINT w{};
        PageToWindow(view, &p, &w);
        return w;
    }
    bool Selected(WORD shape) { return Flags(shape) != 0xFFFFFFFF; }
};

TEST_F(PartModeTest, CtrlClickOnASelectedShapesOutlineSelectsTheRow) {
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    ASSERT_EQ(ClickSelect(view, 8, Window(1, 0)), 0);
    // The part selection starts with no shape, then on the hit's shape.
    EXPECT_EQ(g_cleared, (std::vector<WORD>{0xFFFF, 1}));
    ASSERT_EQ(g_added.size(), 1u);
    EXPECT_EQ(g_added[0].section, 10);
    EXPECT_EQ(g_added[0].row, 2);
    EXPECT_EQ(g_added[0].rowType, kRowLineTo);
    EXPECT_EQ(g_added[0].part, kPartSegment);
    EXPECT_TRUE(Selected(1));  // the shape stays selected
}

TEST_F(PartModeTest, WithoutCtrlOrOnAnUnselectedShapeNoPartIsHit) {
    ASSERT_EQ(ClickSelect(view, 8, Window(1, 0)), 0);  // not selected yet: the shape is selected
    EXPECT_TRUE(g_added.empty());
    EXPECT_TRUE(Selected(1));
    view->toolMode = 1;  // the pointer: no parts
    g_cleared.clear();
    ASSERT_EQ(ClickSelect(view, 8, Window(1, 0)), 0);
    EXPECT_TRUE(g_added.empty());
    EXPECT_TRUE(g_cleared.empty());
}

}  // namespace
