/*
 * Checks how a connector route resolves its two ends and what path it draws between them, on small
 * pages of boxes, lines, guides and connection points. A test places shapes, describes each end as
 * a SnapResult glued to a shape, a fraction of it, a connection point or a free position, and
 * hands it over with SetRouteEnd. It then reads the end back as a point or connection, or reads
 * the whole path. The expected numbers follow from the shapes' page positions, with y running up.
 */
#include "drawwin/glue/connector_route.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/component/interface_object.h"
#include "drawwin/glue/snap_search.h"
#include "platform/com/persist.h"
#include "drawwin/select/tests/selection_fixture.h"

namespace {

using select_test::SelectionTest;

constexpr double kHalfPi = 1.5707963267948966;

// In the unit box the codes run 0 bottom, 2 left, 8 right, 10 top and 5 centre, with corners 1
// lower left, 4 lower right, 6 upper left and 9 upper right. The last case lies 0.1 from the left
// and 0.1 from the top, both within 1/8 = 0.125, so it is a corner.
TEST(BoxRegion, SidesCornersAndCentreOfSquareAndFlatBoxes) {
    struct Case {
        double x, y, w, h;
        int region;
    };
    const Case cases[] = {
        {1, 0.5, 1, 1, 8},    {0, 0.5, 1, 1, 2},   {0.5, 1, 1, 1, 10}, {0.5, 0, 1, 1, 0},
        {0.5, 0.5, 1, 1, 5},  {0, 0, 1, 1, 1},     {1, 1, 1, 1, 9},    {0, 1, 1, 1, 6},
        {1, 0, 1, 1, 4},
        // A box four times wider than high: the slack of H/8 works on x too.
        {4, 0.5, 4, 1, 8},    {0, 0.5, 4, 1, 2},   {2, 1, 4, 1, 10},   {2, 0, 4, 1, 0},
        {0.1, 0.9, 4, 1, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(BoxRegion(c.x, c.y, c.w, c.h), c.region) << c.x << "," << c.y << " " << c.w;
}

class RouteTest : public SelectionTest {
protected:
    // The base runs first because the route is created in its store.
    void SetUp() override {
        SelectionTest::SetUp();
        ASSERT_EQ(NewListCOMObject(store, &route), 0);
    }
    // The route is let go before the base takes the store down. The null check serves the test
    // that releases the route itself.
    void TearDown() override {
        if (route) route->Release();
        SelectionTest::TearDown();
    }
    // An end glued to the whole shape, or to a point.
    static SnapResult Whole(WORD shape) {
        SnapResult r;
        EmptySnapResult(&r);
        for (SnapPart& p : r.part) p.kind = kSnapShape, p.sheet = shape;
        return r;
    }
    // The kind stays 0 from EmptySnapResult, so the end is a free position with no target shape.
    static SnapResult At(double x, double y) {
        SnapResult r;
        EmptySnapResult(&r);
        r.part[0].coordinate = x;
        r.part[1].coordinate = y;
        return r;
    }
    SnapResult AsPoint(WORD end) {
        SnapResult r;
        EXPECT_EQ(route->GetEndAsPoint(end, &r), 0);
        return r;
    }
    IConnectorRoute* route = nullptr;
};

TEST_F(RouteTest, TheRouteIsAnInterfaceObjectOfItsClass) {
    // Pins the number of methods in the interface, IUnknown's three included; adding or removing
    // one must change this figure.
    EXPECT_EQ(RecordOfInterface(route)->vtableSize, 17 * sizeof(void*));
    IPersist* persist = nullptr;
    ASSERT_EQ(route->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)), S_OK);
    CLSID id{};
    EXPECT_EQ(persist->GetClassID(&id), S_OK);
    EXPECT_EQ(id, CLSID_ConnectorRoute);
    persist->Release();
    IUnknown* own = nullptr;
    ASSERT_EQ(route->QueryInterface(IID_IOwnObject, reinterpret_cast<void**>(&own)), S_OK);
    own->Release();
    IConnectorRoute* again = nullptr;
    ASSERT_EQ(route->QueryInterface(IID_IConnectorRoute, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, route);
    again->Release();
    // Every extra reference from QueryInterface has been released by now, so the next Release is
    // the last one and must return 0.
    EXPECT_EQ(HasLiveObjects(), 1);
    EXPECT_EQ(route->Release(), 0u);
    // Keeps TearDown from releasing the object a second time.
    route = nullptr;
    EXPECT_EQ(HasLiveObjects(), 0);
}

// The box spans 1 to 3 both ways and the other end lies to its right at (8, 2). The end therefore
// sits at fraction (1, 0.5) of the box, which is page (1 + 2, 1 + 1) = (3, 2).
TEST_F(RouteTest, AWholeShapeWithoutPointsGivesTheMiddleOfItsFacingSide) {
    Box(1, 1, 1, 2, 2);
    const SnapResult whole = Whole(1), far = At(8, 2);
    ASSERT_EQ(route->SetRouteEnd(0, &whole), 0);
    ASSERT_EQ(route->SetRouteEnd(1, &far), 0);
    SnapResult c;
    ASSERT_EQ(route->GetEndAsConnection(0, &c), 0);
    EXPECT_EQ(c.part[0].kind, kSnapFraction);
    EXPECT_DOUBLE_EQ(c.part[0].reference, 1.0);
    EXPECT_DOUBLE_EQ(c.part[1].reference, 0.5);
    const SnapResult p = AsPoint(0);
    EXPECT_EQ(p.part[0].kind, kSnapFree);
    EXPECT_DOUBLE_EQ(p.part[0].coordinate, 3.0);
    EXPECT_DOUBLE_EQ(p.part[1].coordinate, 2.0);
    // As set, whatever its kind.
    SnapResult asSet;
    ASSERT_EQ(route->GetRouteEnd(0, &asSet), 0);
    EXPECT_EQ(asSet.part[0].kind, kSnapShape);
}

// Connection points are given in the shape's own coordinates, where the middle of the right side
// is y = 1. Rows 1 and 2 both lie 0.3 away, so row 1 wins by coming first, at page y 1 + 1.3 =
// 2.3.
TEST_F(RouteTest, TheNearerPointOnTheSideAndTheEarlierOnATie) {
    Box(1, 1, 1, 2, 2);
    Connection(1, 2, 0.2);   // right side, 0.8 below its middle
    Connection(1, 2, 1.3);   // right side, 0.3 above
    Connection(1, 2, 0.7);   // right side, 0.3 below: a tie, later
    Connection(1, 0, 1);     // left side
    const SnapResult whole = Whole(1), far = At(8, 2);
    route->SetRouteEnd(0, &whole);
    route->SetRouteEnd(1, &far);
    SnapResult c;
    ASSERT_EQ(route->GetEndAsConnection(0, &c), 0);
    EXPECT_EQ(c.part[0].kind, kSnapConnection);
    EXPECT_EQ(c.part[0].row, 1);
    const SnapResult p = AsPoint(0);
    EXPECT_DOUBLE_EQ(p.part[0].coordinate, 3.0);
    EXPECT_DOUBLE_EQ(p.part[1].coordinate, 2.3);
    // The other end on the left picks the left point.
    const SnapResult left = At(-5, 2);
    // Moving the far end alone must make the glued end choose again, without being set anew.
    route->SetRouteEnd(1, &left);
    ASSERT_EQ(route->GetEndAsConnection(0, &c), 0);
    EXPECT_EQ(c.part[0].row, 3);
}

// A 2 by 1 shape turned a quarter left about (2, 2) covers x 1.5 to 2.5 and y 1 to 3. Its local
// bottom middle (1, 0) is 0.5 below the local pin; the turn carries that to 0.5 right of the page
// pin, at (2.5, 2).
TEST_F(RouteTest, ATurnedShapesPageRightIsItsLocalBottom) {
    TransformRow row = MakeTransformRow(2, 2, 1, 0.5, kHalfPi);
    row.Width.value = 2;
    row.Height.value = 1;
    AddShape(1, kSheetShape, page_test::kPage, row);
    Connection(1, 1, 0);  // the middle of its local bottom
    Connection(1, 1, 1);  // of its top
    const SnapResult whole = Whole(1), far = At(8, 2);
    route->SetRouteEnd(0, &whole);
    route->SetRouteEnd(1, &far);
    SnapResult c;
    ASSERT_EQ(route->GetEndAsConnection(0, &c), 0);
    EXPECT_EQ(c.part[0].row, 0);
    const SnapResult p = AsPoint(0);
    // Compared with a slack because the cosine of the rounded angle is not exactly 0.
    EXPECT_NEAR(p.part[0].coordinate, 2.5, 1e-9);
    EXPECT_NEAR(p.part[1].coordinate, 2.0, 1e-9);
    double l, b, r, t;
    ASSERT_EQ(route->GetTargetBox(0, &l, &b, &r, &t), 0);
    EXPECT_NEAR(l, 1.5, 1e-9);
    EXPECT_NEAR(r, 2.5, 1e-9);
    EXPECT_NEAR(b, 1.0, 1e-9);
    EXPECT_NEAR(t, 3.0, 1e-9);
}

TEST_F(RouteTest, TheWalkPreferenceChoosesTopOrBottomWhenBothAreOpen) {
    Box(1, 1, 1, 1, 1);
    Box(2, 5, 5, 1, 1);  // apart both ways
    const SnapResult a = Whole(1), b = Whole(2);
    struct Case {
        WORD bits;
        double x, y;  // where the begin attaches
    };
    // Shape 1 spans 1 to 2 both ways, so (2, 1.5) is the middle of its right side and (1.5, 2) the
    // middle of its top.
    for (const Case& c : {Case{0, 2.0, 1.5}, Case{1, 1.5, 2.0}}) {
        route->SetWalkPreference(c.bits);
        route->SetRouteEnd(0, &a);
        route->SetRouteEnd(1, &b);
        const SnapResult p = AsPoint(0);
        EXPECT_DOUBLE_EQ(p.part[0].coordinate, c.x) << c.bits;
        EXPECT_DOUBLE_EQ(p.part[1].coordinate, c.y) << c.bits;
    }
    // Overlapping targets: right when the other's centre lies to the right, else left.
    Box(3, 1.5, 1.2, 1, 1);
    Box(4, 1, 1.4, 1, 1);  // same centre x as shape 1
    route->SetWalkPreference(0);
    const SnapResult c3 = Whole(3), c4 = Whole(4);
    route->SetRouteEnd(0, &a);
    route->SetRouteEnd(1, &c3);
    // Shape 3 has its centre at x = 2, right of shape 1's 1.5, so the right side is used. Shape
    // 4's centre is also at 1.5, and equality falls to the left side at x = 1.
    EXPECT_DOUBLE_EQ(AsPoint(0).part[0].coordinate, 2.0);
    route->SetRouteEnd(1, &c4);
    EXPECT_DOUBLE_EQ(AsPoint(0).part[0].coordinate, 1.0);
}

TEST_F(RouteTest, RoutesOfTwoFourAndSixPoints) {
    const SnapResult a = At(1, 1), b = At(4, 3);
    RoutePath path{};
    route->SetRouteEnd(0, &a);
    route->SetRouteEnd(1, &b);
    // No style has been set yet, so this is the default: a single straight leg with just the two
    // ends.
    ASSERT_EQ(route->GetRoute(&path), 0);
    ASSERT_EQ(path.count, 2);
    EXPECT_DOUBLE_EQ(path.points[1][0], 4);
    for (WORD style : {kRouteThreeLegs, kRouteFiveLegs}) {
        route->SetRouteStyle(style);
        route->SetRouteEnd(0, &a);
        route->SetRouteEnd(1, &b);
        ASSERT_EQ(route->GetRoute(&path), 0);
        // A path has one point more than it has legs.
        ASSERT_EQ(path.count, style == kRouteThreeLegs ? 4 : 6);
        EXPECT_DOUBLE_EQ(path.points[0][0], 1);
        EXPECT_DOUBLE_EQ(path.points[0][1], 1);
        EXPECT_DOUBLE_EQ(path.points[path.count - 1][0], 4);
        // The comparison is exact on purpose: a corner has to repeat one coordinate of its
        // neighbour, not merely come close.
        EXPECT_DOUBLE_EQ(path.points[path.count - 1][1], 3);
        // Every leg is straight across or up.
        for (WORD i = 1; i < path.count; ++i)
            EXPECT_TRUE(path.points[i][0] == path.points[i - 1][0] || path.points[i][1] == path.points[i - 1][1])
                << style << " " << i;
    }
}

// The begin sits at (2, 1) and the end at (6, 6). Going up to y = 6 and then right needs one
// corner, (2, 6); it is stored twice so that a three-leg path still has four points.
TEST_F(RouteTest, AVerticalThenHorizontalThreeLegRouteHoldsItsCornerTwice) {
    // A begin on the top of a flat box leaves upward; an end on a tall box's
    // left side arrives horizontally.
    Box(1, 0, 0, 4, 1);
    Box(2, 6, 4, 1, 4);
    SnapResult a, b;
    EmptySnapResult(&a);
    EmptySnapResult(&b);
    for (SnapPart& p : a.part) p.kind = kSnapFraction, p.sheet = 1;
    a.part[0].reference = 0.5, a.part[1].reference = 1.0;
    for (SnapPart& p : b.part) p.kind = kSnapFraction, p.sheet = 2;
    b.part[0].reference = 0.0, b.part[1].reference = 0.5;
    route->SetRouteStyle(kRouteThreeLegs);
    route->SetRouteEnd(0, &a);
    route->SetRouteEnd(1, &b);
    RoutePath path{};
    ASSERT_EQ(route->GetRoute(&path), 0);
    ASSERT_EQ(path.count, 4);
    EXPECT_DOUBLE_EQ(path.points[0][0], 2);
    EXPECT_DOUBLE_EQ(path.points[0][1], 1);
    for (int i : {1, 2}) {
        EXPECT_DOUBLE_EQ(path.points[i][0], 2) << i;
        EXPECT_DOUBLE_EQ(path.points[i][1], 6) << i;
    }
    EXPECT_DOUBLE_EQ(path.points[3][0], 6);
}

TEST_F(RouteTest, AnEndWithoutATargetCannotBeResolved) {
    SnapResult r;
    EmptySnapResult(&r);
    r.part[0].kind = kSnapConnection;  // no target shape
    route->SetRouteEnd(0, &r);
    SnapResult out;
    EXPECT_NE(route->GetEndAsPoint(0, &out), 0);
    // The failure above was expected, so its trace is cleared before the next call.
    ClearErrorTrace();
    // The end has no target shape, so there is no connection point to pick and the row comes back
    // as 0xFFFF.
    double x, y;
    EXPECT_EQ(route->GetConnectionPointToward(0, 0, &x, &y), 0xFFFF);
}

TEST_F(RouteTest, AConnectionPointOnALineRunTellsItsDirection) {
    // A one-dimensional shape whose geometry runs right, then up.
    Line(1, 1, 1, 3, 2);
    BlockRef* sheet = nullptr;
    ASSERT_EQ(OpenBlockById(store, &sheet, 1, 0), 0);
    held.push_back(sheet);
    BlockRef* g = AddSection(sheet, 10);
    for (WORD t : {137, 138, 139, 139}) AddRow(g, t);
    ReleaseHeld();
    // Local points for rows 1 to 3; row 0 is added too but gets no coordinates. The runs go from
    // (0, 0) right to (2, 0), then up to (2, 1).
    const double cells[3][2] = {{0, 0}, {2, 0}, {2, 1}};
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    for (WORD row = 1; row <= 3; ++row) {
        ASSERT_EQ(SeekSheetCell(&c, 1, 10, row, kNoCell), 0);
        for (int k = 0; k < 2; ++k) {
            // A cell takes 9 bytes, one byte and then an 8-byte double. The double starts at an
            // odd offset, hence memcpy rather than an assignment through a pointer.
            c.rowRef->address[9 * k] = 65;
            std::memcpy(c.rowRef->address + 9 * k + 1, &cells[row - 1][k], 8);
        }
    }
    ReleaseSheetCursor(&c);
    Connection(1, 1, 0);    // on the horizontal run
    Connection(1, 2, 0.5);  // on the vertical one
    Connection(1, 2, 0);    // at the corner: the end of both runs
    struct Case {
        WORD row, onH, onV;
    };
    // The corner belongs to both runs and so tells neither direction: both flags are 0.
    for (const Case& k : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 0, 0}}) {
        SnapResult r;
        EmptySnapResult(&r);
        for (SnapPart& p : r.part) p.kind = kSnapConnection, p.sheet = 1, p.row = k.row;
        route->SetRouteEnd(0, &r);
        // Starting from 9 shows up an output the call fails to write, since the expected values
        // are 0 or 1.
        WORD twoD = 9, onH = 9, onV = 9;
        ASSERT_EQ(route->GetEndGlueState(0, &twoD, &onH, &onV), 0);
        EXPECT_EQ(twoD, 0);
        EXPECT_EQ(onH, k.onH) << k.row;
        EXPECT_EQ(onV, k.onV) << k.row;
    }
    // A guide point constrains neither direction.
    AddGuide(5, page_test::kPage, 1, 1, 0x400 | 0x800);
    SnapResult guide;
    EmptySnapResult(&guide);
    guide.part[0].kind = kSnapGuide;
    guide.part[0].sheet = 5;
    route->SetRouteEnd(0, &guide);
    WORD twoD = 9, onH = 9, onV = 9;
    ASSERT_EQ(route->GetEndGlueState(0, &twoD, &onH, &onV), 0);
    // The values are unsigned, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(onH + onV + twoD, 0);
}

}  // namespace
