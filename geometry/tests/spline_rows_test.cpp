// The Geometry rows a spline curve writes (through faked row writers): the
// SplineStart and SplineKnot rows of the whole curve, the trimmed piece of a
// trimmed one, and its start row.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "geometry/shapes/geometry_rows.h"
#include "geometry/segments/param_curve.h"
#include "geometry/tests/spline_section.h"
#include "geometry/base/transform.h"

namespace {

struct AppendedRow {
    GeometryRowRecord record;
    WORD row;
};
std::vector<AppendedRow> g_rows;
ErrorCode FakeAppendGeometryRow(SheetCursor*, const GeometryRowRecord* record, WORD row, UndoLog*) {
    g_rows.push_back(AppendedRow{*record, row});
    return 0;
}
const GeometryRowWriters kFakeWriters = {FakeAppendGeometryRow};

CParamCurve* Seven() {
    // Seven control points, degree 3, knots 0,0,0,0,1,2,3 with period 4.
    ErrorCode e;
    CParamCurve* c = new CParamCurve(3, 7, &e);
    EXPECT_EQ(e, 0);
    const double knots[] = {0, 0, 0, 0, 1, 2, 3};
    for (int i = 0; i < 7; ++i) {
        c->knots->Append(knots[i]);
        (*c->controlPoints)[i] = CGeomPoint(i, (i % 2) * 0.5);
    }
    c->knots->period = 4;
    EXPECT_EQ(c->FinishCurve(), 0);
    return c;
}

TEST(SplineRows, WholeCurveRows) {
    RegisterGeometryRowWriters(&kFakeWriters);
    g_rows.clear();
    CParamCurve* c = Seven();
    WORD row = 1;
    ASSERT_EQ(c->AppendStartRow(nullptr, &row), 0);
    ASSERT_EQ(c->AppendRow(nullptr, &row), 0);
    EXPECT_EQ(row, 8);
    ASSERT_EQ(g_rows.size(), 7u);
    EXPECT_EQ(g_rows[0].record.rowType, kRowStart);
    EXPECT_EQ(g_rows[0].record.cells[0].k, 0);
    const GeometryRowRecord& start = g_rows[1].record;
    EXPECT_EQ(start.rowType, kRowSplineStart);
    EXPECT_EQ(start.cells[0].kind, kFormulaWidthTimes);
    EXPECT_EQ(start.cells[0].k, 1);  // P1
    EXPECT_EQ(start.cells[1].k, 0.5);
    EXPECT_EQ(start.cells[2].kind, kFormulaNumber);
    EXPECT_EQ(start.cells[2].n, 0);  // knot 1
    EXPECT_EQ(start.cells[3].n, 0);  // knot 0
    EXPECT_EQ(start.cells[4].n, 4);  // the end of the knot range
    EXPECT_EQ(start.cells[5].kind, 69);
    EXPECT_EQ(start.cells[5].index, 3);
    for (int i = 2; i < 7; ++i) {
        const GeometryRowRecord& k = g_rows[i].record;
        EXPECT_EQ(k.rowType, kRowSplineKnot);
        EXPECT_EQ(k.cells[0].k, i);
        EXPECT_EQ(k.cells[2].n, c->knots->KnotAt(i));
        EXPECT_EQ(g_rows[i].row, i + 2);
    }

    // Scaled rows of the same curve: X and Y through the map and the size.
    g_rows.clear();
    CTransform shift;
    shift.Set(1, 0, 0, 1, CGeomPoint(1, 0));
    row = 0;
    ASSERT_EQ(c->AppendRowEx(&shift, 2, 1, nullptr, &row, 0), 0);
    ASSERT_EQ(g_rows.size(), 6u);
    EXPECT_EQ(g_rows[0].record.cells[0].k, 1.0);  // (1 + 1) / 2
    EXPECT_EQ(g_rows[0].record.cells[5].index, 3);
    delete c;
}

TEST(SplineRows, TrimmedCurveWritesItsPiece) {
    RegisterGeometryRowWriters(&kFakeWriters);
    g_rows.clear();
    CParamCurve* c = Seven();
    c->SetRange(1.5, 4);
    CGeomPoint at;
    ASSERT_EQ(c->PointAt(1.5, &at), 0);
    WORD row = 1;
    ASSERT_EQ(c->AppendStartRow(nullptr, &row), 0);
    ASSERT_EQ(c->AppendRow(nullptr, &row), 0);
    ASSERT_GE(g_rows.size(), 3u);
    EXPECT_NEAR(g_rows[0].record.cells[0].k, at.x, 1e-12);
    EXPECT_NEAR(g_rows[0].record.cells[1].k, at.y, 1e-12);
    const GeometryRowRecord& start = g_rows[1].record;
    EXPECT_EQ(start.cells[3].n, 1.5);  // the piece's knots begin at t0
    EXPECT_EQ(start.cells[4].n, 4);
    delete c;
}

using spline_test::Section;

// Row 0 the header, row 1 the start row, then a spline of seven points.
Section SevenRows(double end) {
    Section s;
    s.Add(kRowGeometryHeader, 0, 0);
    s.Add(kRowStart, 0, 0);
    s.Add(kRowSplineStart, 1, 0.5, 0, 0, end, 3);
    const double knots[] = {0, 0, 1, 2, 3};
    for (int i = 2; i < 7; ++i) s.Add(kRowSplineKnot, i, (i % 2) * 0.5, knots[i - 2]);
    return s;
}

TEST(SplineRows, ReadAndWrittenBackUnchanged) {
    Section s = SevenRows(4);
    ErrorCode e;
    CParamCurve c(Section::Read, &s, 1, &e);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(c.controlPoints->count, 7);
    EXPECT_EQ(c.knots->count, 7);
    EXPECT_EQ(c.knots->degree, 3);
    EXPECT_EQ(c.t1, 4);
    EXPECT_EQ(c.period, 0);

    RegisterGeometryRowWriters(&kFakeWriters);
    g_rows.clear();
    WORD row = 1;
    ASSERT_EQ(c.AppendRow(nullptr, &row), 0);
    ASSERT_EQ(g_rows.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const GeometryRowRecord& w = g_rows[i].record;
        const GeometryRowImage& in = s.rows[i + 2].image;
        EXPECT_EQ(w.rowType, s.rows[i + 2].type);
        double x, y, a;
        std::memcpy(&x, in.bytes + 1, 8);
        std::memcpy(&y, in.bytes + 10, 8);
        std::memcpy(&a, in.bytes + 18, 8);
        EXPECT_EQ(w.cells[0].k, x);
        EXPECT_EQ(w.cells[1].k, y);
        EXPECT_EQ(w.cells[2].n, a);
    }
    EXPECT_EQ(g_rows[0].record.cells[4].n, 4);

    // Followed by a LineTo row the spline still reads; the walk stops there.
    s.Add(kRowLineTo, 9, 9);
    CParamCurve open(Section::Read, &s, 1, &e);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(open.controlPoints->count, 7);
}

TEST(SplineRows, ClosedSplinesAloneAndBadRows) {
    // Knots 0,0,1,2,3 with the end 4 after seven points: not clamped at
    // the start (degree 3 needs 0 four times) reads as closed.
    Section s;
    s.Add(kRowStart, 0, 0);
    s.Add(kRowSplineStart, 1, 0, 1, 0, 7, 3);
    for (int i = 2; i < 7; ++i) s.Add(kRowSplineKnot, i, i % 3, i);
    ErrorCode e;
    CParamCurve closed(Section::Read, &s, 0, &e);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(closed.period, 7);
    s.Add(kRowLineTo, 0, 0);
    CParamCurve notAlone(Section::Read, &s, 0, &e);
    EXPECT_EQ(e, kErrPeriodicNotAlone);
    EXPECT_EQ(notAlone.knots, nullptr);

    Section bad = SevenRows(4);
    std::memcpy(bad.rows[2].image.bytes + 42, "\x0a\x00", 2);  // degree 10
    CParamCurve degree(Section::Read, &bad, 1, &e);
    EXPECT_EQ(e, kErrBadSpline);
    Section shortRange = SevenRows(3);  // the end does not pass the last knot
    CParamCurve range(Section::Read, &shortRange, 1, &e);
    EXPECT_EQ(e, kErrBadSpline);
}

}  // namespace
