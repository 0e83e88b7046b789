// Circular and elliptical arcs: construction from bows, three points and
// tangents, evaluation, bounds, flattening counts and reversal.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/segments/arc_segment.h"
#include "geometry/base/geom_context.h"
#include "geometry/base/render_context.h"
#include "geometry/base/transform.h"

namespace {

struct CountingSink : CPointSink {
    // The parameter t is dropped; the tests look at the number of points and their positions.
    ErrorCode AddPoint(CGeomPoint p, double t) override {
        points.push_back(p);
        return 0;
    }
    std::vector<CGeomPoint> points;
};

// The tolerance is absolute and applies to each coordinate by itself. A failure is reported at the
// lines in this helper, not at the call.
void ExpectPoint(const CGeomPoint& p, double x, double y, double tol = 1e-12) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// A bow of 1 on a chord of 2 is a half circle of radius 1. Going from (-1, 0) to (1, 0), a
// positive bow lies on the right, which is below the chord.
TEST(CircularArc, FromBows) {
    ErrorCode e;
    CCircularArc below(CGeomPoint(-1, 0), 1, CGeomPoint(1, 0), &e);
    ASSERT_EQ(e, 0);
    ExpectPoint(below.centre, 0, 0);
    EXPECT_EQ(below.radius, 1);
    EXPECT_NEAR(below.t0, -M_PI, 1e-12);
    EXPECT_NEAR(below.t1, 0, 1e-12);
    CGeomPoint p;
    ASSERT_EQ(below.PointAt(-M_PI / 2, &p), 0);
    ExpectPoint(p, 0, -1);

    CCircularArc above(CGeomPoint(-1, 0), -1, CGeomPoint(1, 0), &e);
    ASSERT_EQ(e, 0);
    // The range is the same as for the arc below; the side is carried by axisV alone. At -pi / 2
    // the sine is -1, and times an axisV of (0, -1) that gives (0, 1).
    EXPECT_NEAR(above.t0, -M_PI, 1e-12);
    EXPECT_NEAR(above.t1, 0, 1e-12);
    ExpectPoint(above.axisV, 0, -1);
    above.PointAt(-M_PI / 2, &p);
    ExpectPoint(p, 0, 1);
    above.PointAt(above.t0, &p);
    ExpectPoint(p, -1, 0);

    // So small a bow would need a radius of about 5,000,000, and the constructor reports an error
    // instead.
    CCircularArc flat(CGeomPoint(-1, 0), 1e-7, CGeomPoint(1, 0), &e);
    EXPECT_EQ(e, 0xFFFF);
}

TEST(CircularArc, FromATangent) {
    ErrorCode e;
    // Leaving (1, 0) upwards to (0, 1): a counter-clockwise quarter of the
    // unit circle.
    CCircularArc ccw(CGeomPoint(1, 0), CGeomPoint(0, 1), CGeomPoint(0, 1), 1, &e);
    ASSERT_EQ(e, 0);
    ExpectPoint(ccw.centre, 0, 0);
    EXPECT_NEAR(ccw.t1 - ccw.t0, M_PI / 2, 1e-12);
    CGeomPoint p, d;
    ccw.PointAndTangent(ccw.t0, &p, &d);
    ExpectPoint(p, 1, 0);
    // Just the sign is checked, so the test does not tie down the length of the tangent.
    EXPECT_GT(d.y, 0);
    // Leaving (1, 0) downwards to (0, -1): clockwise, mirrored ascending.
    CCircularArc cw(CGeomPoint(1, 0), CGeomPoint(0, -1), CGeomPoint(0, -1), 1, &e);
    ASSERT_EQ(e, 0);
    // A clockwise arc still has an ascending range; its direction comes from the axes. Code that
    // walks from t0 to t1 can rely on this.
    EXPECT_LT(cw.t0, cw.t1);
    cw.PointAndTangent(cw.t0, &p, &d);
    ExpectPoint(p, 1, 0);
    EXPECT_LT(d.y, 0);
    cw.PointAt(cw.t1, &p);
    ExpectPoint(p, 0, -1);
    // The end on the tangent line: no arc.
    CCircularArc none(CGeomPoint(1, 0), CGeomPoint(0, 1), CGeomPoint(1, 3), 1, &e);
    EXPECT_EQ(e, 0xFFFF);
    // A tangent of zero length gives no direction to leave in.
    CCircularArc zero(CGeomPoint(1, 0), CGeomPoint(0, 0), CGeomPoint(0, 1), 1, &e);
    EXPECT_EQ(e, 0xFFFF);
}

TEST(EllipticalArc, ThroughThreePoints) {
    ErrorCode e;
    CEllipticalArc upper(CGeomPoint(1, 0), CGeomPoint(0, 1), CGeomPoint(-1, 0), 0, 1, &e);
    ASSERT_EQ(e, 0);
    ExpectPoint(upper.centre, 0, 0);
    ExpectPoint(upper.axisU, 1, 0);
    ExpectPoint(upper.axisV, 0, 1);
    EXPECT_NEAR(upper.t0, 0, 1e-12);
    EXPECT_NEAR(upper.t1, M_PI, 1e-12);

    CEllipticalArc lower(CGeomPoint(1, 0), CGeomPoint(0, -1), CGeomPoint(-1, 0), 0, 1, &e);
    ASSERT_EQ(e, 0);
    // The lower arc is the mirrored one: with axisV at (0, -1) the point is (cos t, -sin t). That
    // is (1, 0) at -2 pi, (0, -1) at -3 pi / 2 and (-1, 0) at -pi, so the range ascends while the
    // arc runs clockwise.
    EXPECT_NEAR(lower.t0, -kArcTwoPi, 1e-12);
    EXPECT_NEAR(lower.t1, -M_PI, 1e-12);
    ExpectPoint(lower.axisV, 0, -1);
    CGeomPoint p;
    lower.PointAt((lower.t0 + lower.t1) / 2, &p);
    ExpectPoint(p, 0, -1, 1e-9);

    // An ellipse twice as wide as high, turned by 30 degrees.
    const double th = M_PI / 6, c = std::cos(th), s = std::sin(th);
    // Gives the ellipse point for parameter t: 2 cos t along the turned major axis plus sin t
    // along the minor one.
    auto on = [&](double t) { return CGeomPoint(2 * std::cos(t) * c - std::sin(t) * s, 2 * std::cos(t) * s + std::sin(t) * c); };
    CEllipticalArc tilted(on(0.2), on(1.0), on(2.5), th, 2, &e);
    ASSERT_EQ(e, 0);
    // The end is compared as a point and not as t1 = 2.5, so the test leaves the choice of range
    // open.
    tilted.PointAt(tilted.t1, &p);
    ExpectPoint(p, on(2.5).x, on(2.5).y, 1e-9);
    EXPECT_NEAR(tilted.MaxRadius(), 2, 1e-9);

    // Three points on one line have no ellipse through them.
    CEllipticalArc line(CGeomPoint(0, 0), CGeomPoint(1, 1), CGeomPoint(2, 2), 0, 1, &e);
    EXPECT_EQ(e, 0xFFFF);
}

TEST(EllipticalArc, EvaluationBoundsAndReverse) {
    ErrorCode e;
    CCircularArc circle(CGeomPoint(0, 0), 1, &e);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(circle.IsClosed(), 1);
    CGeomPoint p;
    // A parameter this large is refused, yet the point is still written, as the one at parameter
    // 0. 1000 is accepted and taken modulo a full turn; where the limit lies between the two is
    // not tested.
    EXPECT_EQ(circle.PointAt(2000, &p), 0xFFFF);
    ExpectPoint(p, 1, 0);
    EXPECT_EQ(circle.PointAt(1000, &p), 0);
    ExpectPoint(p, std::cos(std::fmod(1000.0, kArcTwoPi)), std::sin(std::fmod(1000.0, kArcTwoPi)));

    // Order 5 fills six entries, with entry i holding the i-th derivative. Derivatives of sine and
    // cosine repeat after four, so d[5] equals the first derivative, (-sin, cos).
    CGeomPoint d[6];
    ASSERT_EQ(circle.EvalDerivatives(0.3, 5, d), 0);
    ExpectPoint(d[3], std::sin(0.3), -std::cos(0.3));
    ExpectPoint(d[5], -std::sin(0.3), std::cos(0.3));
    double k;
    // Outputs that are not wanted may be null. The curvature of a unit circle is 1.
    ASSERT_EQ(circle.Evaluate(0.3, nullptr, nullptr, nullptr, nullptr, &k), 0);
    EXPECT_NEAR(k, 1, 1e-12);

    CCircularArc quarter(CGeomPoint(0, 0), 1, &e);
    quarter.SetRange(0, M_PI / 2);
    EXPECT_EQ(quarter.IsClosed(), 0);
    CGeomRect box;
    // The whole circle would reach from -1 to 1, so a box of 0 to 1 shows that the bounds follow
    // the range.
    ASSERT_EQ(quarter.AddBounds(1, &box), 0);
    EXPECT_NEAR(box.xmin, 0, 1e-12);
    EXPECT_NEAR(box.xmax, 1, 1e-12);
    EXPECT_NEAR(box.ymin, 0, 1e-12);
    EXPECT_NEAR(box.ymax, 1, 1e-12);
    CGeomRect full;
    // Turned by a quarter, the radius of 3 points upwards: the top is 1 + 3 = 4 and the left side
    // 1 - 1 = 0.
    CEllipticalArc ellipse(CGeomPoint(1, 1), 3, 1, M_PI / 2, &e);
    ASSERT_EQ(ellipse.AddBounds(0, &full), 0);
    EXPECT_NEAR(full.ymax, 4, 1e-12);
    EXPECT_NEAR(full.xmin, 0, 1e-12);

    double area = 0;
    circle.AddAreaIntegral(&area);
    // The integral is twice the enclosed area, so a unit circle gives 2 pi and not pi.
    EXPECT_NEAR(area, 2 * M_PI, 1e-9);

    CCircularArc arc(CGeomPoint(-1, 0), 1, CGeomPoint(1, 0), &e);
    CCircularArc twice = arc;
    twice.Reverse();
    CGeomPoint start;
    twice.PointAt(twice.t0, &start);
    ExpectPoint(start, 1, 0);
    twice.Reverse();
    // Compared exactly: reversing twice must restore the same values, with no rounding left
    // behind.
    EXPECT_EQ(twice.t0, arc.t0);
    EXPECT_EQ(twice.t1, arc.t1);
    EXPECT_EQ(twice.axisV.y, arc.axisV.y);

    CTransform shift;
    shift.Set(2, 0, 0, 2, CGeomPoint(5, 0));
    CSegment* copy = nullptr;
    ASSERT_EQ(arc.TransformedCopy(shift, &copy), 0);
    EXPECT_EQ(copy->GetKind(), 1u);
    copy->PointAt(copy->t0, &p);
    // The start (-1, 0) is doubled to (-2, 0) and then moved by 5.
    ExpectPoint(p, 3, 0);
    // The caller owns the copy that TransformedCopy hands out.
    delete copy;
}

TEST(EllipticalArc, FlattenCounts) {
    RenderContext rc{};
    rc.mapping.xScale = 96;
    rc.pageScale = rc.drawingScale = 1;
    rc.device = AffineMatrix{1, 0, 0, 1, 0, 0};
    IGeomContext* g = nullptr;
    ASSERT_EQ(CreateGeomContext(&rc, &g), 0);
    ErrorCode e;
    CCircularArc circle(CGeomPoint(0, 0), 1, &e);
    const struct {
        double tolerance;
        size_t points;
    } cases[] = {{2, 1}, {1, 3}, {0.01, 23}};
    for (const auto& c : cases) {
        g->ResetContext(c.tolerance);
        // A new sink for each tolerance, or the points of earlier rounds would be counted too.
        CountingSink sink;
        ASSERT_EQ(circle.Flatten(g, &sink), 0);
        EXPECT_EQ(sink.points.size(), c.points) << c.tolerance;
        // The last point is the end of the circle. At tolerance 2 it is the one point there is, so
        // the start is not sent to the sink.
        ExpectPoint(sink.points.back(), 1, 0, 1e-9);
    }
    g->Release();
}

// The baseline tells where the chord lies within the height: 1 at the top, 0 at the bottom, and
// 0.5 for a line, which has no height.
TEST(ArcRowFromBulge, TheSegmentInTheFrameOfAOneDimensionalShape) {
    struct Case {
        double begin[2], end[2];
        WORD rowType;
        double cells[4];
        ErrorCode status;
        double out[4], height, baseline;
    };
    const Case cases[] = {
        // A line: no extent, the chord in the middle.
        {{0, 0}, {3, 4}, 139, {0, 0, 0, 0}, 0, {0, 0, 0, 0}, 0, 0.5},
        // A half circle on the right of the chord lies below it.
        {{0, 0}, {2, 0}, 140, {1, 0, 0, 0}, 0, {1, 0, 0, 0}, 1, 1},
        // The same drawn upwards: the frame turns with the chord, the bow stays.
        {{5, 0}, {5, 2}, 140, {-0.5, 0, 0, 0}, 0, {-0.5, 0, 0, 0}, 0.5, 0},
        // An elliptical arc of ratio 1 through the top: the control point
        // measured from the frame's bottom, the angle from the chord's.
        {{0, 0}, {2, 0}, 144, {1, 1, 0, 1}, 0, {1, 1, 0, 1}, 1, 0},
        {{0, 0}, {0, 2}, 144, {-1, 1, 2, 1}, 0, {1, 1, 2 - M_PI / 2, 1}, 1, 0},
        // Ends that coincide, an arc that does not bend, another row type.
        {{1, 1}, {1, 1}, 139, {0, 0, 0, 0}, 0xFFFF, {0, 0, 0, 0}, 0, 0.5},
        {{0, 0}, {2, 0}, 140, {0, 0, 0, 0}, 0xFFFF, {0, 0, 0, 0}, 0, 0.5},
        {{0, 0}, {2, 0}, 144, {1, 0, 0, 1}, 0xFFFF, {0, 0, 0, 0}, 0, 0.5},
        {{0, 0}, {2, 0}, 165, {0, 0, 0, 0}, 0xFFFF, {0, 0, 0, 0}, 0, 0.5},
    };
    int i = 0;
    for (const Case& k : cases) {
        // The 9s make an output that was never written show up, also where the expected value is
        // 0.
        double out[4] = {9, 9, 9, 9}, height = 9, baseline = 9;
        EXPECT_EQ(ArcRowFromBulge(k.begin, k.end, k.rowType, k.cells, out, &height, &baseline), k.status) << i;
        // For rows that fail, just the status is compared; their expected outputs in the table are
        // not used.
        if (k.status == 0) {
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(out[j], k.out[j], 1e-9) << i << " " << j;
            EXPECT_NEAR(height, k.height, 1e-9) << i;
            EXPECT_NEAR(baseline, k.baseline, 1e-9) << i;
        }
        ++i;
    }
}

}  // namespace
