// Spline curves: interpolation, evaluation and its derivatives, flattening
// by forward differences, exact bounds, sample parameters, the record and
// the growth of a stroke curve.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/base/geom_context.h"
#include "geometry/segments/param_curve.h"
#include "geometry/base/render_context.h"
#include "geometry/base/transform.h"

namespace {

// Keeps points and parameters at matching indices, so a test can evaluate the curve again at the
// parameter reported for each point. Returning 0 tells the caller that the point was accepted.
struct RecordingSink : CPointSink {
    ErrorCode AddPoint(CGeomPoint p, double t) override {
        points.push_back(p);
        params.push_back(t);
        return 0;
    }
    std::vector<CGeomPoint> points;
    std::vector<double> params;
};

void ExpectPoint(const CGeomPoint& p, const CGeomPoint& q, double tol = 1e-12) {
    EXPECT_NEAR(p.x, q.x, tol);
    EXPECT_NEAR(p.y, q.y, tol);
}

// Input of one interpolation: u[i] is the parameter at which the curve has to pass through q[i].
struct Data {
    CPointArray q;
    CParamList u;
};

// Points and parameters from lists.
void Fill(Data* d, std::vector<CGeomPoint> pts, std::vector<double> params) {
    for (const CGeomPoint& p : pts) d->q.Add(p);
    for (double v : params) d->u.Append(v);
}

// Makes a context with an identity device matrix and the given flattening tolerance. The caller
// has to release it.
IGeomContext* Context(double tolerance) {
    RenderContext rc{};
    rc.mapping.xScale = 96;
    rc.pageScale = rc.drawingScale = 1;
    rc.device = AffineMatrix{1, 0, 0, 1, 0, 0};
    IGeomContext* g = nullptr;
    EXPECT_EQ(CreateGeomContext(&rc, &g), 0);
    g->ResetContext(tolerance);
    return g;
}

TEST(ParamCurve, OpenCubicThroughFourPoints) {
    Data d;
    Fill(&d, {{0, 0}, {1, 2}, {3, 2}, {4, 0}}, {0, 1, 2, 3});
    ErrorCode e;
    CParamCurve c(d.q, d.u, 0, &e);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(c.controlPoints->count, 4);
    // The knot list is as long as the control point list. For four points it holds just the
    // clamped start 0,0,0,0, and the end is given by the knots' period, 3.
    ASSERT_EQ(c.knots->count, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ((*c.knots)[i], 0);
    EXPECT_EQ(c.knots->period, 3);
    EXPECT_EQ(c.t0, 0);
    EXPECT_EQ(c.t1, 3);
    // The curve's own period is 0 when it is open, although knots->period holds the length 3. The
    // two fields must not be confused.
    EXPECT_EQ(c.period, 0);
    for (int i = 0; i < 4; ++i) {
        CGeomPoint p;
        ASSERT_EQ(c.PointAt(i, &p), 0);
        ExpectPoint(p, d.q[i], 1e-12);
    }
    // A clamped curve starts and ends on its outer control points, while the inner ones generally
    // lie off the curve.
    ExpectPoint(c.controlPoints->points[0], d.q[0]);
    ExpectPoint(c.controlPoints->points[3], d.q[3]);
}

TEST(ParamCurve, LongerOpenAndClosedInterpolants) {
    Data d;
    // Uneven gaps between 0.5 and 2 make sure the parameters given are used, not an even spacing.
    Fill(&d, {{0, 0}, {1, 2}, {3, 2.5}, {4, 0}, {6, -1}, {7, 1}, {8, 3}}, {0, 1, 2.5, 3, 4.5, 5, 7});
    ErrorCode e;
    CParamCurve open(d.q, d.u, 0, &e);
    ASSERT_EQ(e, 0);
    for (int i = 0; i < 7; ++i) {
        CGeomPoint p;
        ASSERT_EQ(open.PointAt(d.u[i], &p), 0);
        ExpectPoint(p, d.q[i], 1e-12);
    }

    Data c;
    Fill(&c, {{0, 0}, {2, 0}, {3, 2}, {1, 3}, {-1, 1}, {0, 0}}, {0, 1, 2, 3, 4, 5});
    CParamCurve closed(c.q, c.u, 1, &e);
    ASSERT_EQ(e, 0);
    // The sixth point only repeats the first, so the closed curve stores five control points, and
    // its period is the last parameter, 5.
    EXPECT_EQ(closed.controlPoints->count, 5);
    EXPECT_EQ(closed.period, 5);
    for (int i = 0; i < 6; ++i) {
        CGeomPoint p;
        ASSERT_EQ(closed.PointAt(c.u[i], &p), 0);
        ExpectPoint(p, c.q[i], 1e-12);
    }
    // Smoothly closed: the ends meet with the same tangent.
    CGeomPoint a[3], b[3];
    ASSERT_EQ(closed.EvalDerivatives(0, 2, a), 0);
    ASSERT_EQ(closed.EvalDerivatives(5, 2, b), 0);
    // Index 0 is the point, 1 the first and 2 the second derivative, so the bending must also
    // agree across the seam.
    for (int k = 0; k < 3; ++k) ExpectPoint(a[k], b[k], 1e-9);
}

TEST(ParamCurve, LowDegreesAndRefusals) {
    Data d;
    Fill(&d, {{0, 0}, {1, 1}, {2, 0}}, {0, 0.5, 1});
    ErrorCode e;
    CParamCurve quad(d.q, d.u, 0, &e);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(quad.knots->degree, 2);
    // At the middle a quadratic is P0/4 + P1/2 + P2/4. Solving for P1 with the points given yields
    // (2, 2) - (1, 0) = (1, 2).
    ExpectPoint(quad.controlPoints->points[1], d.q[1] * 2 - (d.q[0] + d.q[2]) / 2);
    CGeomPoint p;
    ASSERT_EQ(quad.PointAt(0.5, &p), 0);
    ExpectPoint(p, d.q[1]);

    CParamCurve closed3(d.q, d.u, 1, &e);
    EXPECT_EQ(e, kErrGeomArgument);
    // A refused constructor reports through e and leaves knots null. The object still exists and
    // its destructor still runs, so it has to cope with that state.
    EXPECT_EQ(closed3.knots, nullptr);
    Data two;
    Fill(&two, {{0, 0}, {1, 1}}, {0, 1});
    CParamCurve closed2(two.q, two.u, 1, &e);
    EXPECT_EQ(e, kErrGeomArgument);
    CParamCurve line(two.q, two.u, 0, &e);
    ASSERT_EQ(e, 0);
    ASSERT_EQ(line.PointAt(0.25, &p), 0);
    // Two points give a straight line, so a quarter of the range is a quarter of the way.
    ExpectPoint(p, CGeomPoint(0.25, 0.25));
    Data one;
    Fill(&one, {{0, 0}}, {0});
    CParamCurve none(one.q, one.u, 0, &e);
    // A single point is refused with a different code from the closed cases above.
    EXPECT_EQ(e, 0xFFFF);
    // Parameters that do not increase make no curve.
    Data bad;
    Fill(&bad, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}}, {0, 1, 3, 2, 4, 5});
    CParamCurve unsound(bad.q, bad.u, 0, &e);
    EXPECT_EQ(e, kErrBadSpline);
}

TEST(ParamCurve, DerivativesAndTheirLimit) {
    Data d;
    Fill(&d, {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {5, 1}}, {0, 1, 2, 3, 4});
    ErrorCode e;
    CParamCurve c(d.q, d.u, 0, &e);
    ASSERT_EQ(e, 0);
    // The value 7 marks slots that have not been written, so the checks below can tell which
    // entries a call touched.
    CGeomPoint out[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
    // Orders up to 2 are served. Order 3 is refused even though a cubic has a third derivative.
    EXPECT_EQ(c.EvalDerivatives(1.3, 3, out), 0xFFFF);
    EXPECT_EQ(out[0].x, 7);  // nothing written
    ASSERT_EQ(c.EvalDerivatives(1.3, 1, out), 0);
    EXPECT_EQ(out[2].x, 7);  // n + 1 points only
    ASSERT_EQ(c.EvalDerivatives(1.3, 2, out), 0);
    const double h = 1e-6;
    CGeomPoint lo, hi, dlo[2], dhi[2];
    c.PointAt(1.3 - h, &lo);
    c.PointAt(1.3 + h, &hi);
    // Central differences give an independent estimate: of the points for the first derivative,
    // then of the first derivatives for the second.
    ExpectPoint(out[1], (hi - lo) / (2 * h), 1e-6);
    c.EvalDerivatives(1.3 - h, 1, dlo);
    c.EvalDerivatives(1.3 + h, 1, dhi);
    ExpectPoint(out[2], (dhi[1] - dlo[1]) / (2 * h), 1e-5);
    double curvature;
    // Outputs that are not wanted may be null. The curvature is signed, the cross product of the
    // first and second derivatives over the cubed speed.
    ASSERT_EQ(c.Evaluate(1.3, nullptr, nullptr, nullptr, nullptr, &curvature), 0);
    EXPECT_NEAR(curvature, Cross(out[1], out[2]) / std::pow(out[1].Length(), 3), 1e-12);
}

TEST(ParamCurve, FlattenByForwardDifferencesMatchesEvaluation) {
    Data d;
    Fill(&d, {{0, 0}, {1, 2}, {3, 2.5}, {4, 0}, {6, -1}, {7, 1}}, {0, 1, 2, 3, 4, 5});
    ErrorCode e;
    CParamCurve c(d.q, d.u, 0, &e);
    ASSERT_EQ(e, 0);
    IGeomContext* g = Context(0.001);
    // A matrix with scale, skew and offset shows that the sink receives device points, while the
    // parameters remain those of the curve.
    g->GetDeviceTransform()->Set(2, 0.5, -0.25, 3, CGeomPoint(10, 20));
    RecordingSink sink;
    ASSERT_EQ(c.Flatten(g, &sink), 0);
    // Guards the loop below against passing on an almost empty list.
    ASSERT_GT(sink.points.size(), 20u);
    for (size_t i = 0; i < sink.points.size(); ++i) {
        CGeomPoint p;
        ASSERT_EQ(c.PointAt(sink.params[i], &p), 0);
        g->GetDeviceTransform()->Map(p, &p);
        // Looser than the usual 1e-12, since forward differences add up rounding from step to
        // step.
        ExpectPoint(sink.points[i], p, 1e-8);
    }
    EXPECT_NEAR(sink.params.back(), 5, 1e-12);

    // Degree 1: one point per span, its end.
    ErrorCode st;
    // This constructor takes the degree and the number of control points. The points are there to
    // be assigned, but the knots have to be appended by the caller.
    CParamCurve poly(1, 4, &st);
    ASSERT_EQ(st, 0);
    const double knots[] = {0, 0, 1, 2.5};
    for (int i = 0; i < 4; ++i) {
        poly.knots->Append(knots[i]);
        (*poly.controlPoints)[i] = CGeomPoint(i, i * i);
    }
    // The period has to be set before FinishCurve. With knots 0, 0, 1, 2.5 it ends the last span
    // at 3.
    poly.knots->period = 3;
    ASSERT_EQ(poly.FinishCurve(), 0);
    RecordingSink lines;
    // The context is shared, so the matrix of the first part has to be cleared before device
    // points can equal curve points again.
    g->GetDeviceTransform()->SetIdentity();
    ASSERT_EQ(poly.Flatten(g, &lines), 0);
    // Spans 0 to 1, 1 to 2.5 and 2.5 to 3 give three points. The start (0, 0) is not sent, so a
    // consumer must get it elsewhere.
    ASSERT_EQ(lines.points.size(), 3u);
    ExpectPoint(lines.points[0], CGeomPoint(1, 1));
    ExpectPoint(lines.points[1], CGeomPoint(2, 4));
    ExpectPoint(lines.points[2], CGeomPoint(3, 9));

    // A closed curve ends where it starts.
    Data cl;
    Fill(&cl, {{0, 0}, {2, 0}, {3, 2}, {1, 3}, {0, 0}}, {0, 1, 2, 3, 4});
    CParamCurve closed(cl.q, cl.u, 1, &e);
    ASSERT_EQ(e, 0);
    RecordingSink ring;
    ASSERT_EQ(closed.Flatten(g, &ring), 0);
    // The start is not sent on its own, so the outline closes only if the last point lands on it.
    ExpectPoint(ring.points.back(), CGeomPoint(0, 0), 1e-9);
    g->Release();
}

TEST(ParamCurve, SpanStepsAreCapped) {
    ErrorCode st;
    CParamCurve c(3, 4, &st);
    ASSERT_EQ(st, 0);
    for (int i = 0; i < 4; ++i) (*c.controlPoints)[i] = CGeomPoint(i, 0);
    // With even spacing on a line the second differences vanish, and a single step is exact.
    EXPECT_EQ(c.SpanSteps(0, 0.01), 1);  // collinear, evenly spaced
    (*c.controlPoints)[1] = CGeomPoint(1, 1);
    // Raising point 1 makes the first second difference (0, 0) - 2(1, 1) + (2, 0) = (0, -2), so
    // the span bends and needs more steps.
    EXPECT_EQ(c.SpanSteps(0, 0.01), 10 + 3);
    // A tiny tolerance would ask for a count beyond any integer, so the result is held at 32767.
    EXPECT_EQ(c.SpanSteps(0, 1e-300), 32767);
}

TEST(ParamCurve, ExactBoundsAgainstSampling) {
    Data d;
    Fill(&d, {{0, 0}, {1, 2}, {3, 2.5}, {4, 0}, {6, -1}, {7, 1}}, {0, 1, 2, 3, 4, 5});
    ErrorCode e;
    CParamCurve c(d.q, d.u, 0, &e);
    ASSERT_EQ(e, 0);
    Data cl;
    Fill(&cl, {{0, 0}, {2, 0}, {3, 2}, {1, 3}, {0, 0}}, {0, 1, 2, 3, 4});
    CParamCurve closed(cl.q, cl.u, 1, &e);
    ASSERT_EQ(e, 0);
    for (CParamCurve* curve : {&c, &closed}) {
        CGeomRect exact, hull, sampled;
        // The first argument 1 asks for the exact extent and 0 for the box of the control points.
        ASSERT_EQ(curve->AddBounds(1, &exact), 0);
        ASSERT_EQ(curve->AddBounds(0, &hull), 0);
        for (int i = 0; i <= 20000; ++i) {
            CGeomPoint p;
            // Samples lie at most 2.5e-4 apart, so one falls within 1.25e-4 of each extremum. The
            // error there grows with the square of that distance and stays well below the 1e-6
            // allowed.
            curve->PointAt(curve->t0 + (curve->t1 - curve->t0) * i / 20000, &p);
            sampled.Include(p);
        }
        EXPECT_NEAR(exact.xmin, sampled.xmin, 1e-6);
        EXPECT_NEAR(exact.xmax, sampled.xmax, 1e-6);
        EXPECT_NEAR(exact.ymin, sampled.ymin, 1e-6);
        EXPECT_NEAR(exact.ymax, sampled.ymax, 1e-6);
        // Also shows that the two modes really differ: a hull equal to the exact box would fail.
        EXPECT_LE(hull.ymin, exact.ymin - 0.01);  // the control hull is wider
    }
}

TEST(ParamCurve, SamplesAndSpecialParams) {
    Data d;
    Fill(&d, {{0, 0}, {1, 2}, {3, 2.5}, {4, 0}, {6, -1}}, {0, 1, 2, 3, 4});
    ErrorCode e;
    CParamCurve c(d.q, d.u, 0, &e);
    ASSERT_EQ(e, 0);
    CParamList samples;
    ASSERT_EQ(c.AddSampleParams(&samples), 0);
    // Knots 0,0,0,0,2 with period 4: spans [0, 2] and [2, 4], three each.
    ASSERT_EQ(samples.count, 6);
    // The samples lie inside the spans, not on the knots. Quarter steps of a span of length 2 put
    // the first at 0.5 and the last at 2 + 1.5 = 3.5.
    EXPECT_DOUBLE_EQ(samples[0], 0.5);
    EXPECT_DOUBLE_EQ(samples[5], 3.5);
    CGeomPoint p, q;
    double t, dist;
    c.PointAt(2.7, &p);
    // The offset is vertical rather than normal to the curve, so the nearest point slides a little
    // along it. The tolerance on t leaves room for that.
    ASSERT_EQ(c.NearestPoint(p + CGeomPoint(0, 1e-4), &q, &t, &dist), 0);
    EXPECT_NEAR(t, 2.7, 1e-3);
}

TEST(ParamCurve, RecordRoundTripAndDamage) {
    Data d;
    Fill(&d, {{0, 0}, {1, 2}, {3, 2}, {4, 0}}, {0, 1, 2, 3});
    ErrorCode e;
    CParamCurve c(d.q, d.u, 0, &e);
    ASSERT_EQ(e, 0);
    // A range narrower than the knots' 0 to 3 shows that the record stores the trimmed ends
    // separately.
    c.SetRange(0.5, 2.5);
    std::vector<BYTE> bytes(c.WriteSize());
    // 28 bytes of segment header, 16 of knot header, 4 knots of 8 bytes, a 4-byte point count and
    // 4 points of 16 bytes: 144 in all.
    ASSERT_EQ(bytes.size(), 28u + 16 + 32 + 4 + 64);
    BYTE* w = bytes.data();
    ASSERT_EQ(c.Write(&w), 0);
    EXPECT_EQ(bytes[0], 3);
    DWORD n;
    std::memcpy(&n, bytes.data() + 28, 4);
    EXPECT_EQ(n, 4u);
    // The point count follows the knots, at offset 28 + 16 + 32 = 76.
    std::memcpy(&n, bytes.data() + 28 + 16 + 32, 4);
    EXPECT_EQ(n, 4u);

    const BYTE* r = bytes.data();
    CSegment* s = nullptr;
    ASSERT_EQ(CreateSegmentFromRecord(&r, bytes.size(), &s), 0);
    // Reading moves the pointer just past the record, so that records can be read one after
    // another.
    EXPECT_EQ(r, bytes.data() + bytes.size());
    EXPECT_EQ(s->GetKind(), 3u);
    EXPECT_EQ(s->t0, 0.5);
    EXPECT_EQ(s->t1, 2.5);
    std::vector<BYTE> again(s->WriteSize());
    w = again.data();
    s->Write(&w);
    // Comparing every byte also covers fields that have no check of their own here.
    EXPECT_EQ(again, bytes);
    delete s;

    // Short bytes, a range outside the knots, knots that do not validate.
    for (size_t cut : {bytes.size() - 1, size_t{28 + 20}, size_t{30}}) {
        // The cuts fall in the last point, in the first knot (byte 48, with knots starting at 44)
        // and in the knot header. Each failure must leave the read pointer where it was and set s
        // to null.
        r = bytes.data();
        EXPECT_NE(CreateSegmentFromRecord(&r, cut, &s), 0);
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(r, bytes.data());
    }
    std::vector<BYTE> far = bytes;
    double t1 = 3.5;
    // Offset 12 holds t1. At 3.5 it lies past the knots' end at 3, while the byte count is still
    // right.
    std::memcpy(far.data() + 12, &t1, 8);
    r = far.data();
    EXPECT_EQ(CreateSegmentFromRecord(&r, far.size(), &s), kErrBadSpline);
    std::vector<BYTE> zeroPeriod = bytes;
    double zero = 0;
    // The period sits 8 bytes into the knot header. A zero there leaves the knots no range to
    // cover.
    std::memcpy(zeroPeriod.data() + 28 + 8, &zero, 8);
    r = zeroPeriod.data();
    EXPECT_EQ(CreateSegmentFromRecord(&r, zeroPeriod.size(), &s), kErrBadSpline);
}

TEST(ParamCurve, GrowingAndClosingAStroke) {
    Data d;
    Fill(&d, {{0, 0}, {1, 1}}, {0, 1});
    ErrorCode e;
    CParamCurve c(d.q, d.u, 0, &e);
    ASSERT_EQ(e, 0);
    // The curve already ends at 1, and a new point needs a strictly greater parameter.
    EXPECT_EQ(c.AppendControlPoint(1, CGeomPoint(2, 0)), kErrBadSpline);
    ASSERT_EQ(c.AppendControlPoint(2, CGeomPoint(2, 0)), 0);
    EXPECT_EQ(c.t1, 2);
    EXPECT_EQ(c.controlPoints->count, 3);
    // The curve is finished again after growing, before it is evaluated.
    ASSERT_EQ(c.FinishCurve(), 0);
    CGeomPoint p;
    ASSERT_EQ(c.PointAt(1.5, &p), 0);
    // Halfway between (1, 1) and (2, 0), so the stroke grows by straight pieces.
    ExpectPoint(p, CGeomPoint(1.5, 0.5));
    ASSERT_EQ(c.AppendControlPoint(3, CGeomPoint(0.005, 0)), 0);
    // The gap of 0.005 exceeds 0.001. That is not an error: the call returns 0 and leaves the end
    // point alone.
    ASSERT_EQ(c.CloseIfNearlyClosed(0.001), 0);
    EXPECT_EQ(c.controlPoints->points[3].x, 0.005);
    ASSERT_EQ(c.CloseIfNearlyClosed(0.01), 0);
    // Within 0.01 the last point is moved exactly onto the first.
    EXPECT_EQ(c.controlPoints->points[3].x, 0);

    CGeomRect box;
    ASSERT_EQ(c.AddBounds(0, &box), 0);
    EXPECT_EQ(box.ymax, 1);
}

TEST(ParamCurve, RefitTailPassesThroughTheStroke) {
    Data d;
    Fill(&d, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}}, {0, 1, 2, 3, 4, 5, 6});
    ErrorCode e;
    CParamCurve c(d.q, d.u, 0, &e);
    ASSERT_EQ(e, 0);
    // Copied by value, since RefitTail changes the control points in place.
    CGeomPoint held = c.controlPoints->points[2];
    Data tail;
    Fill(&tail, {{3, 2}, {4, 3}, {5, 2}, {6.5, 4}}, {3, 4, 5, 6.5});
    ASSERT_EQ(c.RefitTail(tail.u, tail.q), 0);
    // The tail also replaces the parameters, so the end moves from 6 to 6.5.
    EXPECT_EQ(c.t1, 6.5);
    // Four of seven points are refitted, so indices 0 to 2 are held and 2 is the last of them,
    // right next to the change.
    EXPECT_EQ(c.controlPoints->points[2].x, held.x);
    for (int i = 0; i < 4; ++i) {
        CGeomPoint p;
        ASSERT_EQ(c.PointAt(tail.u[i], &p), 0);
        ExpectPoint(p, tail.q[i], 1e-9);
    }
    // Every point refitted: the open interpolant of the stroke.
    Data whole;
    Fill(&whole, {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 2}, {5, 4}, {6, 3}}, {0, 1, 2, 3, 4, 5, 7});
    // Seven points for seven control points leave nothing held, and the end may move again, to 7.
    ASSERT_EQ(c.RefitTail(whole.u, whole.q), 0);
    for (int i = 0; i < 7; ++i) {
        CGeomPoint p;
        ASSERT_EQ(c.PointAt(whole.u[i], &p), 0);
        ExpectPoint(p, whole.q[i], 1e-9);
    }
}

TEST(ParamCurve, LeastSquaresFits) {
    // Points on a cubic are reproduced by a fit over a coarser knot vector.
    Data src;
    Fill(&src, {{0, 0}, {1, 3}, {3, 3}, {4, 0}, {5, 1}, {6, 2}}, {0, 1, 2, 3, 4, 5});
    ErrorCode e;
    CParamCurve truth(src.q, src.u, 0, &e);
    ASSERT_EQ(e, 0);
    CPointArray q;
    CParamList v;
    for (int i = 0; i <= 40; ++i) {
        // 41 samples, both ends included, far more than the fit has control points to place.
        double t = 5.0 * i / 40;
        CGeomPoint p;
        truth.PointAt(t, &p);
        q.Add(p);
        v.Append(t);
    }
    CParamList knots;
    // Each break is listed once, without repeated ends. An exact match is possible only because
    // these breaks suffice to express the source curve.
    for (double k : {0.0, 2.0, 3.0, 5.0}) knots.Append(k);
    CParamCurve fit(q, v, knots, 0, &e);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(fit.controlPoints->count, fit.knots->count);
    for (int i = 0; i <= 40; ++i) {
        CGeomPoint p;
        fit.PointAt(v[i], &p);
        ExpectPoint(p, q[i], 1e-9);
    }

    // A closed fit of points on a circle stays near it.
    CPointArray ring;
    CParamList rv;
    for (int i = 0; i < 48; ++i) {
        // The angle stops one step short of a full turn: unlike the interpolating constructor,
        // this closed fit gets no repeated first point.
        double a = 2 * M_PI * i / 48;
        ring.Add(CGeomPoint(std::cos(a), std::sin(a)));
        rv.Append(a);
    }
    CParamList rk;
    // Here the full turn is included, as the last break is what sets the length of the period.
    // Eight spans share 48 points, six each.
    for (int i = 0; i <= 8; ++i) rk.Append(2 * M_PI * i / 8);
    CParamCurve circle(ring, rv, rk, 1, &e);
    ASSERT_EQ(e, 0);
    EXPECT_NE(circle.period, 0);
    for (int i = 0; i < 48; ++i) {
        CGeomPoint p;
        circle.PointAt(rv[i], &p);
        // A polynomial spline cannot be a true circle, so the radius is only held to within one
        // percent.
        EXPECT_NEAR(p.Length(), 1, 0.01);
    }
}

}  // namespace
