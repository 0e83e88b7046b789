#include "geometry/segments/arc_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/segments/segment.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(ArcMath, CircleThroughThreePointsAndCollinearPoints) {
    CGeomPoint c(9, 9);
    // A quarter circle about (1, 2) of radius 2, turning left.
    double turn = CircleThroughThreePoints({3, 2}, {1 + std::sqrt(2.0), 2 + std::sqrt(2.0)}, {1, 4}, &c);
    EXPECT_NEAR(c.x, 1, 1e-12);
    EXPECT_NEAR(c.y, 2, 1e-12);
    EXPECT_NEAR(turn, kPi / 4, 1e-12);
    // Collinear, also within an arc second, and also with the third point back on the first.
    struct Case {
        CGeomPoint p0, p1, p2;
    } cases[] = {{{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {1, 1e-7}, {2, 0}}, {{0, 0}, {1, 0}, {0, 0}}};
    for (const Case& k : cases) {
        c = CGeomPoint(9, 9);
        EXPECT_EQ(CircleThroughThreePoints(k.p0, k.p1, k.p2, &c), 0);
        EXPECT_EQ(c.x, 0);
        EXPECT_EQ(c.y, 0);
    }
    EXPECT_EQ(BowFromThreePoints({0, 0}, {2, 0}, {1, 0}), 0);
}

TEST(ArcMath, BowRoundTripsAndTurnsSignAcrossTheChord) {
    const CGeomPoint s(0, 0), e(4, 0);
    // Below the chord is the right of s to e: positive bows; more than a half circle too.
    for (double bow : {0.5, 1.5, 2.0, 3.5, -0.5, -3.5}) {
        const CGeomPoint q = ArcPointFromBow(s, e, bow);
        EXPECT_NEAR(q.x, 2, 1e-12);
        EXPECT_NEAR(q.y, -bow, 1e-12);
        EXPECT_NEAR(BowFromThreePoints(s, e, q), bow, 1e-9) << bow;
    }
    // A zero chord leaves the midpoint.
    const CGeomPoint m = ArcPointFromBow({1, 1}, {1, 1}, 3);
    EXPECT_EQ(m.x, 1);
    EXPECT_EQ(m.y, 1);
}

TEST(ArcMath, EllipseMatrixClampsTheRatioAndKeepsDeterminantOne) {
    struct Case {
        double r, used;
    } cases[] = {{4, 4}, {1000, 100}, {100, 100}, {0.001, 0.01}, {-3, 0.01}};
    for (const Case& k : cases) {
        double m[4];
        EllipseMatrix(m, 0.3, k.r);
        EXPECT_NEAR(m[0] * m[3] - m[1] * m[2], 1, 1e-12);
        // The major axis is scaled by sqrt(r), the minor by 1/sqrt(r).
        const CGeomPoint a = ApplyLinear2x2(m, 1, 0), b = ApplyLinear2x2(m, 0, 1);
        EXPECT_NEAR(a.Length() / b.Length(), k.used, 1e-9 * k.used) << k.r;
        EXPECT_NEAR(std::atan2(a.y, a.x), 0.3, 1e-12);
        const CGeomPoint back = ApplyInverseUnitMatrix(m, a.x, a.y);
        EXPECT_NEAR(back.x, 1, 1e-12);
        EXPECT_NEAR(back.y, 0, 1e-12);
    }
}

TEST(ArcMath, MatrixHelpers) {
    const double a[6] = {2, 0, 0, 3, 5, 6}, b[6] = {0, -1, 1, 0, 7, 8};
    double ab[6];
    ComposeLinear(a, b, ab);
    const CGeomPoint p = ApplyAffine(ab, 1, 1);  // scaled to (2, 3), turned to (-3, 2), moved by b's translation
    EXPECT_DOUBLE_EQ(p.x, 4);
    EXPECT_DOUBLE_EQ(p.y, 10);
    // A quarter turn rewritten for points scaled by a: maps a(v) to a(turn(v)).
    double r[4] = {0, -1, 1, 0};
    ConjugateByMatrix(r, a);
    const CGeomPoint v = ApplyLinear2x2(a, 1, 0), w = ApplyLinear2x2(r, v.x, v.y);
    const CGeomPoint expect = ApplyLinear2x2(a, 0, 1);
    EXPECT_NEAR(w.x, expect.x, 1e-12);
    EXPECT_NEAR(w.y, expect.y, 1e-12);
}

TEST(ArcMath, SweepTest) {
    const CGeomPoint c(0, 0), p1(1, 0), p2(0, 1);
    EXPECT_EQ(IsAngleWithinSweep(p1, c, p2, {1, 1}, 1), 1);
    EXPECT_EQ(IsAngleWithinSweep(p1, c, p2, {-1, -1}, 1), 0);
    EXPECT_EQ(IsAngleWithinSweep(p1, c, p2, {-1, -1}, 0), 1);  // clockwise from p1 to p2 goes the long way
    EXPECT_EQ(IsAngleWithinSweep(p1, c, p2, {2, 0}, 1), 0);    // the ends are outside
    EXPECT_EQ(IsAngleWithinSweep(p1, c, p1, {1, 1}, 1), 0);    // no sweep
}

TEST(ArcMath, ControlPointFollowsItsChord) {
    // The end of (0,0)-(2,0) moved to (0,2): the chord turned a quarter and kept its length.
    CGeomPoint control(1, -1);
    double angle = 0.1;
    FollowChordControlPoint(-2, 2, {0, 0}, {0, 2}, &control, &angle, kFollowEnd);
    EXPECT_NEAR(control.x, 1, 1e-12);
    EXPECT_NEAR(control.y, 1, 1e-12);
    EXPECT_NEAR(angle, 0.1 + kPi / 2, 1e-12);
    // The start stretched to twice the chord: the point scales with it.
    control = CGeomPoint(1, -1);
    angle = 0.1;
    FollowChordControlPoint(-2, 0, {-2, 0}, {2, 0}, &control, &angle, kFollowStart);
    EXPECT_NEAR(control.x, 0, 1e-12);  // over the new midpoint
    EXPECT_NEAR(control.y, -2, 1e-12);
    EXPECT_EQ(angle, 0.1);
    // Both ends moved alike: carried along, the angle unchanged; the whole segment: moved.
    control = CGeomPoint(1, -1);
    FollowChordControlPoint(2, 0, {-2, 0}, {4, 0}, &control, &angle, kFollowStart | kFollowEnd);
    EXPECT_NEAR(control.x, 3, 1e-12);
    EXPECT_NEAR(control.y, -1, 1e-12);
    EXPECT_EQ(angle, 0.1);
    FollowChordControlPoint(2, 5, {0, 0}, {1, 0}, &control, nullptr, kFollowWhole);
    EXPECT_NEAR(control.x, 5, 1e-12);
    EXPECT_NEAR(control.y, 4, 1e-12);
    // An old chord of zero length leaves the point.
    control = CGeomPoint(7, 7);
    FollowChordControlPoint(1, 0, {0, 0}, {1, 0}, &control, nullptr, kFollowEnd);
    EXPECT_EQ(control.x, 7);
}

TEST(ArcMath, EccentricityHandles) {
    const CGeomPoint s(0, 0), e(4, 0), control(2, -1);  // d = 1
    CGeomPoint h[3];
    EccentricityHandlePoints(s, e, control, 0, 3, h);
    EXPECT_NEAR(h[0].x, 4, 1e-12);
    EXPECT_NEAR(h[1].x, 0, 1e-12);
    EXPECT_EQ(h[2].x, h[1].x);
    EccentricityHandlePoints(s, e, control, 0, 0.5, h);  // minor direction, d (1/r - 1)
    EXPECT_NEAR(h[0].y, 0, 1e-12);
    EXPECT_NEAR(h[0].x, 2, 1e-12);
    // Dragging the first handle back gives the ratio again.
    EccentricityHandlePoints(s, e, control, 0, 3, h);
    double theta = 5, r = 5;
    EccentricityFromHandle(0, 0, s, e, control, h, &theta, &r, kDragEccentricityFirst);
    EXPECT_NEAR(theta, 0, 1e-12);
    EXPECT_NEAR(r, 3, 1e-12);
    // Onto the control point: no direction, ratio 1. Far away: clamped.
    EccentricityFromHandle(-2, 0, s, e, control, h, &theta, &r, kDragEccentricityFirst);
    EXPECT_EQ(theta, 0);
    EXPECT_EQ(r, 1);
    EccentricityFromHandle(0, -1000, s, e, control, h, &theta, &r, kDragEccentricitySecond);
    EXPECT_NEAR(theta, std::atan2(1000.0, 2.0), 1e-12);
    EXPECT_EQ(r, 100);
    theta = r = 5;
    EccentricityFromHandle(1, 1, s, e, control, h, &theta, &r, 0);
    EXPECT_EQ(theta, 5);
    EXPECT_EQ(r, 5);
}

struct Figure : CPointSink {
    ErrorCode AddPoint(CGeomPoint p, double) override {
        points.push_back(p);
        return 0;
    }
    std::vector<CGeomPoint> points;
};

TEST(ArcMath, ArcPolylineInDeviceUnits) {
    const double m[6] = {10, 0, 0, -10, 500, 500};  // 10 device units an inch, y down
    // A quarter circle of radius 10 about (0, 0): 100 device units.
    Figure quarter;
    const double r2 = 10 / std::sqrt(2.0);
    ASSERT_EQ(AppendArcThroughPoints(&quarter, m, {10, 0}, {r2, r2}, {0, 10}), 0);
    ASSERT_EQ(quarter.points.size(), 10u);  // steps of sqrt(2 (2R - p) p) / R, p a device unit along the diagonal
    for (const CGeomPoint& p : quarter.points) EXPECT_NEAR(Distance(p, {500, 500}), 100, 1);
    EXPECT_EQ(quarter.points.back().x, 500);
    EXPECT_EQ(quarter.points.back().y, 400);
    // Collinear with distinct ends: only the third point. Back on the first: the full circle.
    Figure line;
    ASSERT_EQ(AppendArcThroughPoints(&line, m, {0, 0}, {1, 1}, {2, 2}), 0);
    ASSERT_EQ(line.points.size(), 1u);
    EXPECT_EQ(line.points[0].x, 520);
    EXPECT_EQ(line.points[0].y, 480);
    Figure circle;
    ASSERT_EQ(AppendArcThroughPoints(&circle, m, {0, 0}, {4, 0}, {0, 0}), 0);
    ASSERT_GT(circle.points.size(), 8u);
    for (const CGeomPoint& p : circle.points) EXPECT_NEAR(Distance(p, {520, 500}), 20, 1);
    EXPECT_EQ(circle.points.back().x, 500);
    EXPECT_EQ(circle.points.back().y, 500);
    // A fault in the arithmetic: 65535.
    Figure bad;
    EXPECT_EQ(AppendArcThroughPoints(&bad, m, {0, 0}, {1, NAN}, {2, 0}), 0xFFFF);
}

}  // namespace
