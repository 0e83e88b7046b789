// Where segments meet: crossing and collinear lines, a line tangent to a
// circle, the caller's order kept when a pair is swapped, overlaps, and the
// self-intersections of a spline and their cancelling.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/base/abort_pump.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"
#include "geometry/base/param_list.h"
#include "geometry/segments/segment_pair.h"
#include "platform/kernel/crt.h"

namespace {

CLineSegment Line(double x0, double y0, double x1, double y1) {
    ErrorCode e;
    return CLineSegment(CGeomPoint(x0, y0), CGeomPoint(x1, y1), &e);
}

// IntersectSegments takes short cuts for two lines; each case must give the
// parameters, bit for bit, and leave the random sequence where the pair's
// full search does.
TEST(SegmentPair, LineShortCutsMatchTheFullSearch) {
    struct Case {
        double a[4], b[4];
    } cases[] = {
        {{0, 0, 2, 0}, {1, -1, 1, 1}},             // crossing inside
        {{0, 0, 2, 0}, {2, 0, 3, 1}},              // meeting at the ends
        {{0, 0, 2, 0}, {2 + 1e-10, -1, 2, 1}},     // within the snap of an end
        {{0, 0, 2, 0}, {2.00002, -1, 2.00002, 1}}, // just past the end
        {{0, 0, 2, 0}, {5, -1, 5, 1}},             // clearly past the end
        {{0, 0, 2, 0}, {1, 1, 3, 1}},              // parallel: the search draws
        {{0, 0, 2, 0}, {1, 0, 3, 0}},              // collinear
        {{0, 0, 1, 1e-7}, {0, 1, 1, 1}},           // nearly parallel
        {{-1e9, 0, 1e9, 1}, {0, -1, 0, 1}},        // far out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b[0] << "," << c.b[1]);
        for (int order = 0; order < 2; ++order) {
            CLineSegment a = Line(c.a[0], c.a[1], c.a[2], c.a[3]), b = Line(c.b[0], c.b[1], c.b[2], c.b[3]);
            CLineSegment *p = order ? &b : &a, *q = order ? &a : &b;
            CParamList s1, u1, s2, u2;
            CrtSrand(5);
            ErrorCode e1 = IntersectSegments(p, q, &s1, &u1);
            const int next1 = CrtRand();
            CrtSrand(5);
            CSegmentPair* pair;
            ASSERT_EQ(MakeSegmentPair(p, q, 1, &pair), 0);
            ErrorCode e2 = pair->IntersectAll(&s2, &u2);
            delete pair;
            EXPECT_EQ(CrtRand(), next1);
            EXPECT_EQ(e1, e2);
            ASSERT_EQ(s1.count, s2.count);
            ASSERT_EQ(u1.count, u2.count);
            for (INT i = 0; i < s1.count; ++i) {
                EXPECT_EQ(s1[i], s2[i]);
                EXPECT_EQ(u1[i], u2[i]);
            }
        }
    }
    CrtSrand(1);  // the sequence of a fresh process, which the later tests meet
}

// The bound without divisions never claims a joint that LineCrossing would
// put elsewhere: random adjoining lines at many scales, turns and gaps (some
// ends moved off the joint, some ranges shifted), and it proves every joint
// of a regular 1,000-gon.
TEST(SegmentPair, JointBoundImpliesTheCrossingLiesAtTheJoint) {
    constexpr double kWithin = 1e-11;
    auto atJoint = [&](const CLineSegment& a, const CLineSegment& b) {
        double s, u, scale;
        LineCrossing(a, b, &s, &u, &scale);
        return std::fabs(s - a.t1) <= kWithin && std::fabs(u - b.t0) <= kWithin && scale <= 1e3;
    };
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    int proved = 0;
    for (int i = 0; i < 200000; ++i) {
        const double size = std::pow(10.0, -4 + 7 * unit(random)), reach = std::pow(10.0, -3 + 5 * unit(random));
        const CGeomPoint p(size * (2 * unit(random) - 1), size * (2 * unit(random) - 1));
        const double turn = 2 * M_PI * unit(random), bend = (unit(random) < 0.5 ? 0.001 : 1) * M_PI * unit(random);
        CGeomPoint q(p.x + reach * std::cos(turn), p.y + reach * std::sin(turn));
        const CGeomPoint r(q.x + reach * std::cos(turn + bend), q.y + reach * std::sin(turn + bend));
        const int kind = i % 4;
        if (kind == 1) q.x += std::ldexp(size, -40 - static_cast<int>(14 * unit(random)));  // b starts off a's end
        ErrorCode e;
        CLineSegment a(p, q, &e), b(q, r, &e);
        if (kind == 2) {
            const double shift = size * unit(random);  // the same lines over shifted ranges
            a.origin = a.origin - a.direction * shift;
            a.t0 += shift;
            a.t1 += shift;
        }
        if (kind == 3) b.direction = b.direction * (1 + 1e-3 * unit(random));  // not of unit length
        if (!(std::fabs(Cross(a.direction, b.direction)) >= 1e-3) || !LinesMeetAtJointWithin(a, b, kWithin)) continue;
        ++proved;
        ASSERT_TRUE(atJoint(a, b)) << i;
    }
    EXPECT_GT(proved, 0);
    constexpr int kVertices = 1000;
    auto vertex = [](int i) {
        const double t = 2 * M_PI * (i % kVertices) / kVertices;
        return CGeomPoint(1 + std::cos(t), std::sin(t));
    };
    for (int i = 0; i < kVertices; ++i) {
        ErrorCode e;
        CLineSegment a(vertex(i), vertex(i + 1), &e), b(vertex(i + 1), vertex(i + 2), &e);
        EXPECT_TRUE(LinesMeetAtJointWithin(a, b, kWithin)) << i;
    }
}

TEST(SegmentPair, CrossingAndCollinearLines) {
    CLineSegment a = Line(0, 0, 2, 0), b = Line(1, -1, 1, 1);
    CParamList s, u;
    ASSERT_EQ(IntersectSegments(&a, &b, &s, &u), 0);
    ASSERT_EQ(s.count, 1);
    EXPECT_NEAR(s[0], 1, 1e-12);
    EXPECT_NEAR(u[0], 1, 1e-12);

    // Overlapping along (1, 0)..(2, 0): the ends that lie on the other.
    CLineSegment c = Line(0, 0, 2, 0), d = Line(1, 0, 3, 0);
    CParamList s2, u2;
    ASSERT_EQ(IntersectSegments(&c, &d, &s2, &u2), 0);
    ASSERT_EQ(s2.count, 2);
    EXPECT_NEAR(s2[0], 2, 1e-9);  // c's end lies on d at 1
    EXPECT_NEAR(u2[0], 1, 1e-9);
    EXPECT_NEAR(s2[1], 1, 1e-9);  // d's start lies on c at 1
    EXPECT_NEAR(u2[1], 0, 1e-9);
    INT overlap;
    ASSERT_EQ(SegmentsOverlap(&c, &d, 0, &overlap), 0);
    EXPECT_EQ(overlap, 1);
    ASSERT_EQ(SegmentsOverlap(&a, &b, 0, &overlap), 0);
    EXPECT_EQ(overlap, 0);
}

TEST(SegmentPair, LineAndCircleInTheCallersOrder) {
    ErrorCode e;
    CCircularArc circle(CGeomPoint(0, 0), 1, &e);
    ASSERT_EQ(e, 0);
    CLineSegment tangent = Line(-2, 1, 2, 1);
    CParamList s, u;
    ASSERT_EQ(IntersectSegments(&tangent, &circle, &s, &u), 0);
    ASSERT_EQ(s.count, 1);
    EXPECT_NEAR(s[0], 2, 1e-9);
    EXPECT_NEAR(u[0], M_PI / 2, 1e-6);

    CLineSegment through = Line(-2, 0, 2, 0);
    CParamList arcFirst, lineSecond;
    ASSERT_EQ(IntersectSegments(&circle, &through, &arcFirst, &lineSecond), 0);
    ASSERT_EQ(arcFirst.count, 2);
    for (INT i = 0; i < 2; ++i) {
        CGeomPoint p, q;
        circle.PointAt(arcFirst[i], &p);
        through.PointAt(lineSecond[i], &q);
        EXPECT_NEAR(p.x, q.x, 1e-9);
        EXPECT_NEAR(p.y, q.y, 1e-9);
    }
    CSegmentPair* pair;
    ASSERT_EQ(MakeSegmentPair(&circle, &through, 1, &pair), 0);
    EXPECT_EQ(pair->swapped, 1);
    EXPECT_EQ(pair->first, &through);
    EXPECT_NE(dynamic_cast<CLineArcPair*>(pair), nullptr);
    delete pair;
    ASSERT_EQ(MakeSegmentPair(&circle, &through, 0, &pair), 0);
    EXPECT_EQ(pair->swapped, 0);
    EXPECT_EQ(dynamic_cast<CLineArcPair*>(pair), nullptr);
    delete pair;
}

CParamCurve* FigureEight() {
    CPointArray q;
    CParamList u;
    for (int i = 0; i <= 8; ++i) {
        double a = 2 * M_PI * i / 8;
        q.Add(CGeomPoint(std::sin(a), std::sin(a) * std::cos(a)));
        u.Append(i);
    }
    ErrorCode e;
    CParamCurve* c = new CParamCurve(q, u, 1, &e);
    EXPECT_EQ(e, 0);
    return c;
}

int g_pumps = 0;
int CancelOnSecond() { return ++g_pumps >= 2; }
const AbortDialogServices kCancelling = {nullptr, nullptr, nullptr, CancelOnSecond, nullptr};

TEST(SegmentPair, FigureEightCrossesItself) {
    CParamCurve* c = FigureEight();
    CParamList list;
    ASSERT_EQ(c->SelfIntersections(&list), 0);
    // The crossing at the origin, at 4 and at the closing parameter (0,
    // which is also 8).
    ASSERT_GE(list.count, 2);
    bool middle = false;
    for (INT i = 0; i < list.count; ++i) {
        CGeomPoint p;
        c->PointAt(list[i], &p);
        EXPECT_NEAR(p.x, 0, 1e-9);
        EXPECT_NEAR(p.y, 0, 1e-9);
        double t = std::fmod(list[i], 4);
        EXPECT_TRUE(t < 1e-6 || t > 4 - 1e-6) << list[i];
        middle = middle || std::fabs(list[i] - 4) < 1e-6;
    }
    EXPECT_TRUE(middle);

    RegisterAbortDialog(&kCancelling);
    CParamList cancelled;
    EXPECT_EQ(c->SelfIntersections(&cancelled), kErrCancel);
    RegisterAbortDialog(nullptr);
    delete c;
}

}  // namespace
