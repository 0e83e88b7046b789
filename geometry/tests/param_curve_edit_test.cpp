// Knot insertion, splitting, reversal and the degree change of spline
// curves: each keeps the curve's points where it must.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/segments/param_curve.h"

namespace {

// Builds a curve through six points at parameters 0 to 5, which the caller must delete. The ring
// list repeats its first point as the last, as the closed form expects.
CParamCurve* Interpolant(int periodic) {
    CPointArray q;
    CParamList u;
    const double open[][2] = {{0, 0}, {1, 2}, {3, 2.5}, {4, 0}, {6, -1}, {7, 1}};
    const double ring[][2] = {{0, 0}, {2, 0}, {3, 2}, {1, 3}, {-1, 1}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        const double* p = periodic ? ring[i] : open[i];
        q.Add(CGeomPoint(p[0], p[1]));
        u.Append(i);
    }
    ErrorCode e;
    CParamCurve* c = new CParamCurve(q, u, periodic, &e);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // stand in a function that returns one.
    EXPECT_EQ(e, 0);
    return c;
}

// Compares 51 points, both ends included, at equal parameters. The parametrization has to agree,
// not just the shape.
void ExpectSameCurve(const CSegment& a, const CSegment& b, double from, double to, double tol = 1e-10) {
    for (int i = 0; i <= 50; ++i) {
        double t = from + (to - from) * i / 50;
        CGeomPoint p, q;
        ASSERT_EQ(a.PointAt(t, &p), 0);
        ASSERT_EQ(b.PointAt(t, &q), 0);
        EXPECT_NEAR(p.x, q.x, tol) << t;
        EXPECT_NEAR(p.y, q.y, tol) << t;
    }
}

TEST(ParamCurveEdit, InsertKnotKeepsTheCurve) {
    CParamCurve* c = Interpolant(0);
    ErrorCode e;
    // InsertKnot works in place, so the reference copy has to be taken first.
    CParamCurve before(*c, &e);
    double t = 1.7;
    INT index, r;
    ASSERT_EQ(c->InsertKnot(&t, 0, &index, &r), 0);
    // 1.7 is not yet a knot, so r counts three insertions, enough for the full multiplicity of a
    // cubic.
    EXPECT_EQ(r, 3);
    EXPECT_EQ(c->knots->count, before.knots->count + 3);
    EXPECT_EQ(c->controlPoints->count, c->knots->count);
    ExpectSameCurve(*c, before, 0, 5);
    // Already of multiplicity p: nothing changes.
    t = 1.7 + 1e-10;
    ASSERT_EQ(c->InsertKnot(&t, 0, &index, &r), 0);
    EXPECT_EQ(r, 0);
    // t is also an output: a value within 1e-10 of a knot is snapped to that knot exactly.
    EXPECT_EQ(t, 1.7);
    delete c;

    CParamCurve* ring = Interpolant(1);
    CParamCurve old(*ring, &e);
    t = 3.4;
    ASSERT_EQ(ring->InsertKnot(&t, 2, &index, &r), 0);
    // The second argument steers how many knots go in: 0 gave three above, 2 gives one here.
    EXPECT_EQ(r, 1);
    ExpectSameCurve(*ring, old, 0, 5);
    delete ring;
}

TEST(ParamCurveEdit, SplitOpenAndClosed) {
    CParamCurve* c = Interpolant(0);
    CSegment *b = nullptr, *a = nullptr;
    ASSERT_EQ(c->Split(2.5, 2, &b, &a), 0);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, nullptr);
    // Both pieces keep the parameters of the source, so they can be compared with it directly.
    EXPECT_EQ(b->t1, 2.5);
    EXPECT_EQ(a->t0, 2.5);
    CGeomPoint mid, end, start;
    c->PointAt(2.5, &mid);
    b->PointAt(2.5, &end);
    a->PointAt(2.5, &start);
    EXPECT_NEAR(end.x, mid.x, 1e-12);
    EXPECT_NEAR(start.y, mid.y, 1e-12);
    ExpectSameCurve(*b, *c, 0, 2.5);
    ExpectSameCurve(*a, *c, 2.5, 5);
    // Each piece is a sound clamped curve of its own.
    CParamCurve* pb = static_cast<CParamCurve*>(b);
    EXPECT_EQ(pb->knots->ValidateKnots(), 0);
    EXPECT_EQ(pb->controlPoints->count, pb->knots->count);
    ExpectSameCurve(*static_cast<CParamCurve*>(a), *c, 2.5, 5);
    delete a;
    delete b;

    ASSERT_EQ(c->Split(1e-8, 1, &b, &a), 0);
    // b still held the deleted piece, so this shows that Split itself writes the null when nothing
    // lies before the cut.
    EXPECT_EQ(b, nullptr);
    ASSERT_NE(a, nullptr);
    ExpectSameCurve(*a, *c, 0, 5);
    delete a;
    // 7 lies past the end at 5. In the next call the parameter is valid and the second argument 3
    // is what gets refused.
    EXPECT_EQ(c->Split(7, 2, &b, &a), 0xFFFF);
    EXPECT_EQ(c->Split(1, 3, &b, &a), 0xFFFF);
    delete c;

    CParamCurve* ring = Interpolant(1);
    ASSERT_EQ(ring->Split(1.5, 2, &b, &a), 0);
    // Cutting a ring gives one open curve, handed out through both pointers, so it must be deleted
    // just once.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetPeriod(), 0);
    EXPECT_EQ(a->t0, 1.5);
    // One full turn from the cut: 1.5 + 5 = 6.5. The comparison below stops at 5, where the ring's
    // own range ends, and 6.5 is checked against 1.5 separately.
    EXPECT_EQ(a->t1, 6.5);
    ExpectSameCurve(*a, *ring, 1.5, 5);
    CGeomPoint s, e0;
    a->PointAt(6.5, &s);
    ring->PointAt(1.5, &e0);
    EXPECT_NEAR(s.x, e0.x, 1e-10);
    delete a;
    delete ring;
}

TEST(ParamCurveEdit, ReverseWholeAndTrimmed) {
    CParamCurve* c = Interpolant(0);
    ErrorCode e;
    CParamCurve r(*c, &e);
    ASSERT_EQ(r.Reverse(), 0);
    EXPECT_EQ(r.t0, 0);
    EXPECT_EQ(r.t1, 5);
    for (double t : {0.0, 1.3, 4.9}) {
        CGeomPoint p, q;
        c->PointAt(t, &p);
        // The range stays 0 to 5 and t moves to 5 - t, so the old point at 1.3 is found at 3.7.
        r.PointAt(5 - t, &q);
        EXPECT_NEAR(p.x, q.x, 1e-12);
        EXPECT_NEAR(p.y, q.y, 1e-12);
    }
    // A trimmed curve keeps its own part, reversed.
    CParamCurve trimmed(*c, &e);
    trimmed.SetRange(1, 2.5);
    ASSERT_EQ(trimmed.Reverse(), 0);
    // The mirror is the whole knot range, not the trimmed part: 1 to 2.5 becomes 5 - 2.5 = 2.5 to
    // 5 - 1 = 4.
    EXPECT_EQ(trimmed.t0, 2.5);
    EXPECT_EQ(trimmed.t1, 4);
    CGeomPoint p, q;
    trimmed.PointAt(trimmed.t0, &p);
    c->PointAt(2.5, &q);
    EXPECT_NEAR(p.x, q.x, 1e-12);
    delete c;
}

TEST(ParamCurveEdit, DegreeChange) {
    CParamCurve* c = Interpolant(0);
    ErrorCode e;
    CParamCurve up(*c, 4, &e);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(up.knots->degree, 4);
    // Raising the degree loses nothing, so the curve must match up to rounding.
    ExpectSameCurve(up, *c, 0, 5, 1e-9);
    CParamCurve same(*c, 3, &e);
    ASSERT_EQ(e, 0);
    ExpectSameCurve(same, *c, 0, 5);
    CParamCurve down(*c, 2, &e);
    ASSERT_EQ(e, 0);
    // A quadratic spline cannot follow a cubic one in general, so only the status and the degree
    // are checked.
    EXPECT_EQ(down.knots->degree, 2);
    CParamCurve zero(*c, 0, &e);
    EXPECT_EQ(e, kErrGeomArgument);
    delete c;
}

}  // namespace
