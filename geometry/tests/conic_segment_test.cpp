// Conic arcs and the fitting of spline spans by them, with the rows they
// write through faked row writers.
#include "geometry/segments/conic_segment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/shapes/geometry_rows.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"

namespace {

std::vector<GeometryRowRecord> g_rows;
int g_failAfter = -1;  // the writer fails from this row on (-1 never)
ErrorCode FakeAppend(SheetCursor*, const GeometryRowRecord* record, WORD, UndoLog*) {
    if (g_failAfter >= 0 && static_cast<int>(g_rows.size()) >= g_failAfter) return 101;
    g_rows.push_back(*record);
    return 0;
}
ErrorCode FakeDelete(SheetCursor*, WORD, WORD, UndoLog*) { return 0; }
const GeometryRowWriters kWriters = {FakeAppend, FakeDelete};

const double kHalfRoot = std::sqrt(0.5);

CConicSegment QuarterCircle(ErrorCode* status) {
    return CConicSegment(CGeomPoint(1, 0), CGeomPoint(0, 1), CGeomPoint(0, 1), CGeomPoint(-1, 0),
                         CGeomPoint(kHalfRoot, kHalfRoot), status);
}

// An open cubic through a quarter of a circle of radius 2 and on along a line.
CParamCurve* Cubic() {
    ErrorCode e;
    CParamCurve* c = new CParamCurve(3, 5, &e);
    EXPECT_EQ(e, 0);
    const double knots[] = {0, 0, 0, 0, 1};
    const CGeomPoint points[] = {{2, 0}, {2, 1.1}, {1.1, 2}, {0, 2}, {-2, 2}};
    for (int i = 0; i < 5; ++i) {
        c->knots->Append(knots[i]);
        (*c->controlPoints)[i] = points[i];
    }
    c->knots->period = 2;
    EXPECT_EQ(c->FinishCurve(), 0);
    return c;
}

class Conics : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGeometryRowWriters(&kWriters);
        g_rows.clear();
        g_failAfter = -1;
    }
    void TearDown() override { RegisterGeometryRowWriters(nullptr); }
};

TEST_F(Conics, AQuarterCircleIsTheConicOfWeightRootHalf) {
    ErrorCode status = 1;
    CConicSegment arc = QuarterCircle(&status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(arc.weight, kHalfRoot, 1e-12);
    EXPECT_NEAR(arc.p1w.x, kHalfRoot, 1e-12);  // the control point (1, 1) times the weight
    EXPECT_NEAR(arc.p1w.y, kHalfRoot, 1e-12);
    for (double t : {0.0, 0.25, 0.5, 0.8, 1.0}) {
        CGeomPoint p, d;
        ASSERT_EQ(arc.PointAt(t, &p), 0);
        EXPECT_NEAR(p.Length(), 1, 1e-12) << t;  // on the circle
        ASSERT_EQ(arc.PointAndTangent(t, &p, &d), 0);
        EXPECT_NEAR(p.Dot(d), 0, 1e-12) << t;  // the tangent is square to the radius
    }
    CGeomPoint m;
    arc.PointAt(0.5, &m);
    EXPECT_NEAR(m.x, kHalfRoot, 1e-12);
    EXPECT_NEAR(m.y, kHalfRoot, 1e-12);

    // One EllipticalArcTo row: end, the arc's midpoint, a circle (angle 0, ratio 1).
    WORD row = 3;
    ASSERT_EQ(arc.AppendRowEx(nullptr, 0, 0, nullptr, &row, 0), 0);
    EXPECT_EQ(row, 4);
    ASSERT_EQ(g_rows.size(), 1u);
    const GeometryRowRecord& r = g_rows[0];
    EXPECT_EQ(r.rowType, kRowEllipticalArcTo);
    EXPECT_EQ(r.cells[4].kind, kFormulaNumberUnit);
    EXPECT_EQ(r.cells[4].unit, 80);
    EXPECT_EQ(r.cells[4].n, 0);
    EXPECT_EQ(r.cells[5].kind, kFormulaNumber);
    EXPECT_EQ(r.cells[5].n, 1);
}

TEST_F(Conics, ConstructionsThatMakeNoArcFail) {
    ErrorCode status = 0;
    // Parallel end tangents.
    CConicSegment straight(CGeomPoint(0, 0), CGeomPoint(1, 0), CGeomPoint(2, 0), CGeomPoint(1, 0), CGeomPoint(1, 0),
                           &status);
    EXPECT_EQ(status, kErrGeomUnsupported);
    // A middle point beyond the control point: no arc between the ends.
    CConicSegment beyond(CGeomPoint(1, 0), CGeomPoint(0, 1), CGeomPoint(0, 1), CGeomPoint(-1, 0), CGeomPoint(2, 2),
                         &status);
    EXPECT_EQ(status, kErrGeomUnsupported);
}

TEST_F(Conics, ANearParabolaIsMadeEllipticOnlyNearItsChord) {
    ErrorCode status = 1;
    CConicSegment arc = QuarterCircle(&status);
    ASSERT_EQ(status, 0);
    arc.weight = 1.2;
    arc.p1w = CGeomPoint(1, 1) * 1.2;
    EXPECT_EQ(arc.LimitWeight(0.1), kErrGeomUnsupported);  // (1, 1) is far from the chord's middle
    EXPECT_EQ(arc.weight, 1.2);
    EXPECT_EQ(arc.LimitWeight(1.0), 0);
    EXPECT_EQ(arc.weight, 0.999);
    EXPECT_NEAR(arc.p1w.x / arc.weight, 1, 1e-12);  // the control point stays
    WORD row = 0;
    arc.weight = 1.0;
    EXPECT_EQ(arc.AppendRowEx(nullptr, 0, 0, nullptr, &row, 0), kErrGeomUnsupported);
}

TEST_F(Conics, AStraightSpanIsALineAndACurvedOneAConic) {
    CParamCurve* curve = Cubic();
    CSegment* piece = nullptr;
    // A short span near the start: a near-parabola made elliptic.
    ASSERT_EQ(FitConicSpan(*curve, 0, 0.05, 0.01, &piece), 0);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetKind(), kSegmentOther);  // a conic
    EXPECT_LE(static_cast<CConicSegment*>(piece)->weight, 0.999);
    delete piece;
    EXPECT_NE(FitConicSpan(*curve, curve->t0, curve->t1, 1e-6, &piece), 0);  // the whole curve is no one conic
    EXPECT_EQ(piece, nullptr);
    // A straight curve: parallel tangents give a line.
    ErrorCode e;
    CLineSegment line(CGeomPoint(0, 0), CGeomPoint(3, 4), &e);
    ASSERT_EQ(FitConicSpan(line, 0, 5, 0.01, &piece), 0);
    EXPECT_EQ(piece->GetKind(), kSegmentLine);
    delete piece;
    delete curve;
}

TEST_F(Conics, SpansBecomeRowsWithinTheTolerance) {
    CParamCurve* curve = Cubic();
    WORD row = 10;
    ASSERT_EQ(ConvertCurveSpans(*curve, 0.001, nullptr, 0, 0, &row), 0);
    ASSERT_FALSE(g_rows.empty());
    EXPECT_EQ(row, 10 + g_rows.size() - 1);  // the last row written
    // Every row ends on the curve, the last one at its end.
    CGeomPoint end;
    curve->PointAt(curve->t1, &end);
    EXPECT_NEAR(g_rows.back().cells[0].n, end.x, 1e-9);
    EXPECT_NEAR(g_rows.back().cells[1].n, end.y, 1e-9);
    for (const GeometryRowRecord& r : g_rows) EXPECT_TRUE(r.rowType == kRowEllipticalArcTo || r.rowType == kRowLineTo);

    // A tolerance so fine that more than 256 rows would be needed: 14.
    g_rows.clear();
    row = 0;
    EXPECT_EQ(ConvertCurveSpans(*curve, 1e-13, nullptr, 0, 0, &row), kErrNoMessage);
    EXPECT_LE(g_rows.size(), 257u);
    // A failing writer stops the conversion with its error.
    g_rows.clear();
    g_failAfter = 1;
    row = 0;
    EXPECT_EQ(ConvertCurveSpans(*curve, 0.001, nullptr, 0, 0, &row), 101);
    delete curve;
}

}  // namespace
