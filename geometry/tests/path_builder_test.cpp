/*
 * Exercises the builders that turn points added one at a time into path segments and then into a
 * shape. Points go in through AddPoint. Segments can then be read from the builder's path, either
 * while points are still arriving, after FitRun has fitted the pending run, or after Finish has
 * also made the shape and returned its id. The fitter and the Bezier builder are used through the
 * same base class as the plain polyline builder, so one set of helpers serves them all. The last
 * test calls the cubic-fit functions directly and needs no sheet store.
 */
#include "geometry/editing/path_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/base/app_control_block.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/segments/param_curve.h"
#include "geometry/editing/stroke_fit.h"
#include "geometry/shapes/model_frame_setters.h"
#include "geometry/tests/path_fixture.h"

namespace {

using path_test::PathTest;
constexpr double kPi = 3.14159265358979323846;

class PathBuilderTest : public PathTest {
protected:
    // The order matters: the base SetUp fills the shapeModel table and the action's undo unit, and
    // UseShapeModel then registers a pointer to that table. The base TearDown takes the
    // registrations back, row writers included.
    void SetUp() override {
        PathTest::SetUp();
        UseShapeModel();
        RegisterGeometryRowWriters(ShapeModelRowWriters());
    }
    ActionContext* Action() { return &action; }
    static std::vector<DWORD> Kinds(CPathBuilder& b) { return PathTest::Kinds(b.path); }
    static CSegment* Segment(CPathBuilder& b, INT i) { return b.path->GetPathObject()->Segment(i); }
    // A failed ASSERT here returns from Add only, so the calling test carries on with the points
    // added so far.
    static void Add(CPathBuilder& b, const std::vector<CGeomPoint>& pts) {
        for (const CGeomPoint& p : pts) ASSERT_EQ(b.AddPoint(p), 0);
    }
    // Both ends are included, so n must be at least 2, as n - 1 divides the sweep. Arc(2, 0, kPi /
    // 2, 5) steps by kPi / 8 from (2, 0) to about (0, 2).
    static std::vector<CGeomPoint> Arc(double radius, double from, double to, int n) {
        std::vector<CGeomPoint> v;
        for (int i = 0; i < n; ++i) {
            const double a = from + (to - from) * i / (n - 1);
            v.push_back({radius * std::cos(a), radius * std::sin(a)});
        }
        return v;
    }
};

TEST_F(PathBuilderTest, PolylineKeepsARepeatedPointAndMakesAShape) {
    // Starting from a nonzero value proves that the constructor itself stores 0 on success.
    ErrorCode status = 9;
    CPathBuilder b(Action(), 0, &status);
    ASSERT_EQ(status, 0);
    Add(b, {{0, 0}, {1, 0}, {1, 0}, {1, 1}});
    ASSERT_EQ(Kinds(b), (std::vector<DWORD>{kSegmentLine, kSegmentLine, kSegmentLine}));
    EXPECT_EQ(RangeWidth(*Segment(b, 1)), 0);  // the zero-length line of the repeated point
    WORD shape = 0;
    ASSERT_EQ(b.Finish(&shape), 0);
    ASSERT_TRUE(Exists(shape));
    EXPECT_FALSE(IsOneD(shape));

    // With the one-dimensional bit the open path becomes a 1-D shape.
    CPathBuilder oneD(Action(), kBuildOneD, &status);
    Add(oneD, {{0, 0}, {2, 0}});
    const WORD twoD = shape;
    ASSERT_EQ(oneD.Finish(&shape), 0);
    ASSERT_TRUE(Exists(shape));
    EXPECT_NE(shape, twoD);
    EXPECT_TRUE(IsOneD(shape));
}

TEST_F(PathBuilderTest, CurveFitterDropsARepeatedPointAndMeasuresUSLengths) {
    ErrorCode status;
    CCurveFitter f(Action(), 0.01, 0, &status);
    ASSERT_EQ(status, 0);
    // The third point lies 1e-7 from the second and is dropped. The lengths run on from the start
    // as 0, 1, 2; the exact 2 shows that the last step was measured from (1, 0), the point that
    // was kept.
    Add(f, {{0, 0}, {1, 0}, {1, 1e-7}, {1, 1}});
    EXPECT_EQ(f.points.count, 3);
    EXPECT_EQ(f.lengths[2], 2);

    // This setting is global, so it is put back before the check. The length is scaled while
    // points are added: a distance of 1 is stored as 2.54.
    const WORD saved = rsvd_appcb.IntlMeasure;
    rsvd_appcb.IntlMeasure = 1;
    CCurveFitter us(Action(), 0.01, 0, &status);
    Add(us, {{0, 0}, {1, 0}});
    rsvd_appcb.IntlMeasure = saved;
    EXPECT_DOUBLE_EQ(us.lengths[1], 2.54);
}

TEST_F(PathBuilderTest, LinesAndArcs) {
    struct Case {
        const char* name;
        std::vector<CGeomPoint> points;
        std::vector<DWORD> kinds;
    };
    std::vector<CGeomPoint> halfAndHalf = {{-3, 0}, {-2, 0}, {-1, 0}, {0, 0}};
    for (const CGeomPoint& p : Arc(1, kPi, 2 * kPi, 4)) halfAndHalf.push_back({p.x + 1, -p.y - 0.0});
    // The middle point of the first case is 0.004 off the line, inside the tolerance of 0.01. The
    // V turns at (2, 0), and its last three points lie on one line, so two lines cover it. In the
    // last case the way back is curved, and the whole run becomes a single spline.
    const Case cases[] = {
        {"straight within the tolerance", {{0, 0}, {1, 0.004}, {2, 0}}, {kSegmentLine}},
        {"quarter circle", Arc(2, 0, kPi / 2, 5), {kSegmentEllipticalArc}},
        {"V", {{0, 0}, {1, 0}, {2, 0}, {1, 0.1}, {0, 0.2}}, {kSegmentLine, kSegmentLine}},
        {"turning back, straight then curved",
         {{0, 0}, {1, 0}, {2, 0}, {1.5, 0.5}, {1.0, 0.6}, {0.5, 0.5}, {0, 0.3}},
         {kSegmentBSpline}},
    };
    for (const Case& k : cases) {
        ErrorCode status;
        CCurveFitter f(Action(), 0.01, kBuildLinesAndArcs, &status);
        Add(f, k.points);
        ASSERT_EQ(f.FitRun(), 0) << k.name;
        EXPECT_EQ(Kinds(f), k.kinds) << k.name;
    }
    // The arc of the quarter circle: a circle, from the first point to the last.
    ErrorCode status;
    CCurveFitter f(Action(), 0.01, kBuildLinesAndArcs, &status);
    Add(f, Arc(2, 0, kPi / 2, 5));
    ASSERT_EQ(f.FitRun(), 0);
    // The cast is unchecked and relies on these same points having given one elliptical arc in the
    // table above.
    CEllipticalArc* arc = static_cast<CEllipticalArc*>(Segment(f, 0));
    CGeomPoint control, end;
    double angle, ratio;
    WORD type;
    ASSERT_EQ(arc->GetRowData(&control, &end, &angle, &ratio, &type), 0);
    EXPECT_NEAR(ratio, 1, 1e-9);
    EXPECT_NEAR(end.x, 0, 1e-9);
    EXPECT_NEAR(end.y, 2, 1e-9);
    // The circle is centred on the origin, so a control point at distance 2 lies on the arc
    // itself.
    EXPECT_NEAR(control.Length(), 2, 1e-9);
}

// The returning point counts: a square gives five points and a periodic curve, while a triangle
// gives four and stays an open curve that merely ends where it began.
TEST_F(PathBuilderTest, ClosedRunsArePeriodicOnlyFromFivePoints) {
    struct Case {
        std::vector<CGeomPoint> points;
        bool periodic;
    } cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, true},
        {{{0, 0}, {1, 0}, {0.5, 1}, {0, 0}}, false},
    };
    for (const Case& k : cases) {
        ErrorCode status;
        CCurveFitter f(Action(), 0, kBuildClosedRuns, &status);
        Add(f, k.points);
        ASSERT_EQ(f.FitRun(), 0);
        ASSERT_EQ(Kinds(f), std::vector<DWORD>{kSegmentBSpline});
        EXPECT_EQ(Segment(f, 0)->GetPeriod() > 0, k.periodic) << k.points.size();
        EXPECT_EQ(f.points.count, 0);  // the run is cleared
    }
}

TEST_F(PathBuilderTest, CornerSplitsTheRun) {
    ErrorCode status;
    CCurveFitter f(Action(), 0.01, kBuildSplitCorners, &status);
    Add(f, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}});
    // The run up to the corner was fitted when the corner was seen.
    ASSERT_EQ(Kinds(f).size(), 1u);
    EXPECT_EQ(f.noCorner, 0);
    // The corner point (2, 0) ends the fitted run and also starts the next one with its length
    // reset to 0. With (2, 1) and (2, 2) after it, three points are pending until Finish fits them
    // as the second segment.
    ASSERT_EQ(f.points.count, 3);
    EXPECT_EQ(f.points[0].x, 2);
    EXPECT_EQ(f.points[0].y, 0);
    EXPECT_EQ(f.lengths[0], 0);
    WORD shape;
    ASSERT_EQ(f.Finish(&shape), 0);
    ASSERT_EQ(Kinds(f).size(), 2u);
    CGeomPoint p;
    // The first segment must end exactly where the second run starts, or the path would have a gap
    // at the corner.
    ASSERT_EQ(Segment(f, 0)->PointAt(Segment(f, 0)->t1, &p), 0);
    EXPECT_NEAR(p.x, 2, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
}

TEST_F(PathBuilderTest, BezierPiecesAndTheirRules) {
    ErrorCode status;
    CBezierBuilder b(Action(), 3, 7, 0, &status);
    ASSERT_EQ(status, 0);
    // Neighbouring pieces share an end point, so 7 control points of degree 3 make (7 - 1) / 3 = 2
    // pieces.
    EXPECT_EQ(b.pieces, 2);
    Add(b, {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, -1}, {5, -1}, {6, 0}});
    const std::vector<double> knots(b.curve->knots->values, b.curve->knots->values + b.curve->knots->count);
    EXPECT_EQ(knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(b.AddPoint({7, 7}), kErrGeomArgument);  // no eighth control point
    WORD shape;
    ASSERT_EQ(b.Finish(&shape), 0);
    ASSERT_EQ(Kinds(b), std::vector<DWORD>{kSegmentBSpline});
    // Each piece spans one unit of the parameter, so two pieces give 2.
    EXPECT_EQ(static_cast<CParamCurve*>(Segment(b, 0))->knots->period, 2);
    CGeomPoint p;
    ASSERT_EQ(Segment(b, 0)->PointAt(Segment(b, 0)->t1, &p), 0);
    EXPECT_NEAR(p.x, 6, 1e-9);

    // The count less one must be a positive multiple of the degree: 8 points of degree 3 leave 7,
    // which does not divide. The pair 10 and 11 would make exactly one piece, so it is the degree
    // that is refused there.
    struct Refused {
        INT degree, count;
    } refused[] = {{3, 8}, {0, 7}, {10, 11}, {3, 1}, {3, 3}, {1, 1641}, {-1, 7}, {2, 0}};
    for (const Refused& r : refused) {
        CBezierBuilder bad(Action(), r.degree, r.count, 0, &status);
        EXPECT_EQ(status, kErrGeomArgument) << r.degree << " " << r.count;
    }
    // Degree 1: a polyline of pieces, up to 1640 points.
    CBezierBuilder lines(Action(), 1, 3, 0, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(lines.pieces, 2);
    Add(lines, {{0, 0}, {1, 0}, {1, 1}});
    ASSERT_EQ(lines.Finish(&shape), 0);
    CBezierBuilder most(Action(), 1, 1640, 0, &status);
    EXPECT_EQ(status, 0);
}

TEST(StrokeFit, FiveSamplesOnACubicFitAnyTolerance) {
    CGeomPoint p[5];
    double t[5];
    for (int k = 0; k < 5; ++k) {
        // The parameters are 0, 2, 6, 12 and 20. Both coordinates are polynomials in t of degree 3
        // or less, so one cubic passes through all five samples.
        t[k] = k * k + k;  // uneven spacing
        p[k] = CGeomPoint(t[k] * t[k] * t[k] - 2 * t[k], 3 * t[k] * t[k] + 1);
    }
    EXPECT_EQ(FitsOneCubic(p, t, 1e-6), 1);
    // Four samples fix a cubic, and the fifth can contradict it: moving one by 1 leaves no cubic
    // within 1e-6.
    p[2].y += 1;
    EXPECT_EQ(FitsOneCubic(p, t, 1e-6), 0);
    CPointArray points;
    CParamList lengths;
    for (int k = 0; k < 5; ++k) {
        points.Add(p[k]);
        lengths.Append(t[k]);
    }
    EXPECT_EQ(WindowFitsCubic(points, lengths, 0, 3, 1), 1);  // too short to judge
    // The same window passed with tolerance 1, so a zero tolerance is turned down even where the
    // run is too short to judge.
    EXPECT_EQ(WindowFitsCubic(points, lengths, 0, 3, 0), 0);  // no tolerance, no fit
}

}  // namespace
