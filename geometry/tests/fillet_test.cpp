// Corner fillets of two lines (the closed form and its radius clamp), of a
// line and a curve (the offset search), and offset segments of a circle.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/segments/arc_segment.h"
#include "geometry/segments/fillet.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"
#include "geometry/segments/segment_pair.h"

namespace {

TEST(Fillet, PerpendicularLinesAndTheRadiusClamp) {
    // At a right angle the arc touches each line at a distance equal to its radius, so used and
    // offset are equal. A radius of 8 is cut to 5, half of each line's length of 10.
    const struct {
        double radius, used, offset;
    } cases[] = {{1, 1, 1}, {8, 5, 5}};
    for (const auto& c : cases) {
        ErrorCode e;
        // The lines are built anew for each case because the fillet trims them through a.t1 and
        // b.t0.
        CLineSegment a(CGeomPoint(0, 0), CGeomPoint(10, 0), &e);
        CLineSegment b(CGeomPoint(10, 0), CGeomPoint(10, 10), &e);
        CCircularArc* arc = nullptr;
        ASSERT_EQ(MakeFillet(&a, 0.5, &b, 0.5, c.radius, &arc), 0);
        ASSERT_NE(arc, nullptr);
        EXPECT_NEAR(arc->radius, c.used, 1e-12);
        EXPECT_NEAR(a.t1, 10 - c.offset, 1e-12);
        EXPECT_NEAR(b.t0, c.offset, 1e-12);
        CGeomPoint s, end;
        // The arc runs from the first line to the second: for radius 1 it starts at (9, 0) and
        // ends at (10, 1).
        arc->PointAt(arc->t0, &s);
        arc->PointAt(arc->t1, &end);
        EXPECT_NEAR(s.x, 10 - c.offset, 1e-9);
        EXPECT_NEAR(end.y, c.offset, 1e-9);
        // The caller owns the arc that a successful call hands out.
        delete arc;
    }
}

TEST(Fillet, LinesThatTurnBackOrRunOn) {
    ErrorCode e;
    CLineSegment a(CGeomPoint(0, 0), CGeomPoint(10, 0), &e);
    CLineSegment back(CGeomPoint(10, 0), CGeomPoint(0, 0), &e);
    CCircularArc* arc = nullptr;
    // The second line runs straight back over the first, so no arc fits. The failure must leave
    // the arc null and both lines untrimmed, which also lets the next part reuse the first line.
    EXPECT_EQ(MakeFillet(&a, 0.5, &back, 0.5, 1, &arc), kErrNoMessage);
    EXPECT_EQ(arc, nullptr);
    EXPECT_EQ(a.t1, 10);
    EXPECT_EQ(back.t0, 0);

    CLineSegment on(CGeomPoint(10, 0), CGeomPoint(20, 0), &e);
    CSegmentPair* pair;
    ASSERT_EQ(MakeSegmentPair(&a, &on, 0, &pair), 0);
    double r = 1, tA, tB;
    // Lines that run on in the same direction succeed without trimming: the parameters stay at the
    // corner, 10 on the first and 0 on the second.
    ASSERT_EQ(pair->FilletParams(0.5, 0.5, &r, &tA, &tB), 0);
    EXPECT_EQ(tA, 10);
    EXPECT_EQ(tB, 0);
    delete pair;
}

TEST(Fillet, LineIntoACurveByOffsets) {
    ErrorCode e;
    CLineSegment a(CGeomPoint(0, 0), CGeomPoint(4, 0), &e);
    CPointArray q;
    CParamList u;
    // The curve starts at (4, 0), where the line ends, and bends upwards, so there is a real
    // corner to round.
    const double pts[][2] = {{4, 0}, {5, 1}, {5.5, 3}, {5, 5}};
    for (int i = 0; i < 4; ++i) {
        q.Add(CGeomPoint(pts[i][0], pts[i][1]));
        u.Append(i);
    }
    CParamCurve curve(q, u, 0, &e);
    ASSERT_EQ(e, 0);
    CCircularArc* arc = nullptr;
    ASSERT_EQ(MakeFillet(&a, 0.5, &curve, 0.5, 0.5, &arc), 0);
    ASSERT_NE(arc, nullptr);
    // The arc leaves the line at its new end and meets the curve at its new
    // start, where both run in the arc's direction.
    CGeomPoint s, end, tc, pc;
    arc->PointAt(arc->t0, &s);
    arc->PointAt(arc->t1, &end);
    curve.PointAndTangent(curve.t0, &pc, &tc);
    EXPECT_NEAR(s.x, a.t1, 1e-9);
    EXPECT_NEAR(end.x, pc.x, 1e-9);
    EXPECT_NEAR(end.y, pc.y, 1e-9);
    // The line lies on y = 0, so the arc's centre is 0.5 straight above the line's new end. The
    // curve's new start must be one radius from it, within a wider tolerance because the position
    // is searched for.
    EXPECT_NEAR(Distance(CGeomPoint(a.t1, 0.5), pc), arc->radius, 1e-6);
    EXPECT_GT(curve.t0, 0);
    delete arc;

    // The same call is refused when the parameter given on the line is 0.
    EXPECT_EQ(MakeFillet(&a, 0, &curve, 0.5, 0.5, &arc), 0xFFFF);
}

TEST(Fillet, OffsetsOfACircle) {
    ErrorCode e;
    CCircularArc circle(CGeomPoint(0, 0), 2, &e);
    ASSERT_EQ(e, 0);
    for (double d : {1.0, -1.0}) {
        COffsetSegment off(&circle, d);
        EXPECT_EQ(off.GetPeriod(), circle.GetPeriod());
        for (double t : {0.0, 1.0, 4.0}) {
            CGeomPoint p, tangent, q;
            ASSERT_EQ(off.PointAndTangent(t, &p, &tangent), 0);
            ASSERT_EQ(off.PointAt(t, &q), 0);
            // A positive distance goes towards the centre of this circle: 1 gives radius 1, and -1
            // gives radius 3.
            EXPECT_NEAR(p.Length(), 2 - d, 1e-12);
            EXPECT_NEAR(q.x, p.x, 1e-12);
            EXPECT_NEAR(tangent.Length(), 2 - d, 1e-12);  // d/dt of (2 - d)(cos t, sin t)
        }
        CSegment* copy = off.Clone();
        ASSERT_NE(copy, nullptr);
        // The copy refers to the same circle instead of cloning it, so the circle must outlive
        // every offset, and deleting the copy must not delete the circle.
        EXPECT_EQ(static_cast<COffsetSegment*>(copy)->inner, &circle);
        delete copy;
    }
}

}  // namespace
