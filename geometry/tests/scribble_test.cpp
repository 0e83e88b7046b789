/*
 * Drives a freehand stroke from its first point to the finished record: points go in one at a
 * time, a line fit is tried first and a spline curve takes over once the line no longer holds. The
 * fixture sets the measure and tolerance globals and makes one context and one scribble for each
 * test. A test begins the stroke, drags points, then either asks for a packed record or takes the
 * fitted segment straight from the active fitter. Records are read back as paths or compared byte
 * for byte.
 */
#include "geometry/editing/scribble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/heap.h"
#include "geometry/base/geom_context.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"

namespace {

// The limits below scale with this: the line tolerance is 5 * 0.01 = 0.05, and the length a stroke
// must exceed is 12 * 0.01 = 0.12.
constexpr double kG = 0.01;  // half a device pixel in page units

class ScribbleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals are saved before the first assertion, because TearDown runs even when SetUp
        // fails and writes these values back.
        saved[0] = rsvd_appcb.IntlMeasure;
        saved[1] = rsvd_appcb.LineTolerance;
        saved[2] = rsvd_appcb.CubicTolerance;
        rsvd_appcb.IntlMeasure = 0;
        rsvd_appcb.LineTolerance = 5;
        rsvd_appcb.CubicTolerance = 5;
        context = NewGeomContext(kG);
        ASSERT_NE(context, nullptr);
        scribble = NewScribble();
        ASSERT_NE(scribble, nullptr);
        s = scribble->GetScribbleObject();
    }
    void TearDown() override {
        // Either pointer is null if SetUp stopped early. The scribble goes before the context its
        // stroke was begun with.
        if (scribble) scribble->Release();
        if (context) context->Release();
        rsvd_appcb.IntlMeasure = saved[0];
        rsvd_appcb.LineTolerance = saved[1];
        rsvd_appcb.CubicTolerance = saved[2];
    }
    void Begin() { ASSERT_EQ(s->BeginStrokeIn(0, context), 0); }
    void Drag(const std::vector<CGeomPoint>& pts) {
        // Every point must be accepted, including a repeat of the last one, which gives S_OK
        // without being kept.
        for (const CGeomPoint& p : pts) ASSERT_EQ(scribble->AddStrokePoint(p.x, p.y), S_OK);
    }
    // The path record inside a stroke record, read back.
    static IGeomPath* PathIn(const BYTE* record, DWORD offset) {
        // The leading u16 counts the whole record, so the path gets what is left after the offset.
        // The caller releases the returned path.
        WORD size;
        std::memcpy(&size, record, 2);
        IGeomPath* p = NewGeomPath();
        EXPECT_EQ(p->ReadRecord(record + offset, size - offset), S_OK);
        return p;
    }

    WORD saved[3];
    IGeomContext* context = nullptr;
    IScribble* scribble = nullptr;
    CScribble* s = nullptr;
};

TEST_F(ScribbleTest, LengthsOnAUSMeasureSystem) {
    rsvd_appcb.IntlMeasure = 1;
    Begin();
    Drag({{0, 0}, {1, 0}});
    ASSERT_EQ(s->lengths.count, 2);
    EXPECT_EQ(s->lengths[0], 0);
    EXPECT_DOUBLE_EQ(s->lengths[1], 2.54);
    // The points themselves are not scaled: the line is 1 long.
    ASSERT_NE(s->line.result, nullptr);
    EXPECT_DOUBLE_EQ(RangeWidth(*s->line.result), 1);
}

TEST_F(ScribbleTest, WobbleWithinTheToleranceStaysALine) {
    Begin();
    EXPECT_DOUBLE_EQ(s->line.tolerance, 5 * kG);
    EXPECT_DOUBLE_EQ(s->curve.curveTolerance, 510 * kG);
    // The largest wobble, 0.04, is under the 0.05 tolerance, so no point forces the curve. Six
    // points go in and five are kept.
    Drag({{0, 0}, {0.5, 0.04}, {1, -0.04}, {1.5, 0.03}, {2, 0}, {2, 0}});  // the repeat is ignored
    EXPECT_EQ(s->points.count, 5);
    EXPECT_EQ(s->active, &s->line);
    BYTE* record = nullptr;
    ASSERT_EQ(scribble->FinishStroke(kCmdDrawFreehand, &record), S_OK);
    ASSERT_NE(record, nullptr);
    IGeomPath* p = PathIn(record, kFreehandPathOffset);
    ASSERT_EQ(p->GetSegmentCount(), 1);
    const CSegment* line = p->GetPathObject()->Segment(0);
    ASSERT_EQ(line->GetKind(), kSegmentLine);
    CGeomPoint a, b;
    line->PointAt(line->t0, &a);
    line->PointAt(line->t1, &b);
    // The line runs from the first point to the last, with the wobble between them leaving no
    // trace in its ends.
    EXPECT_NEAR(a.x, 0, 1e-12);
    EXPECT_NEAR(b.x, 2, 1e-12);
    EXPECT_NEAR(b.y, 0, 1e-12);
    p->Release();
    MemDelete(record);
}

TEST_F(ScribbleTest, LeavingTheLineSwitchesToTheCurveForGood) {
    Begin();
    std::vector<CGeomPoint> wave;
    // Over 0 to 4 the sine bends away from a straight line by far more than 0.05.
    for (int i = 0; i <= 40; ++i) wave.push_back({i * 0.1, std::sin(i * 0.1)});
    Drag(wave);
    EXPECT_EQ(s->active, &s->curve);
    BYTE* record = nullptr;
    ASSERT_EQ(scribble->FinishStroke(kCmdDrawFreehandShape, &record), S_OK);
    IGeomPath* p = PathIn(record, kFreehandShapePathOffset);
    // The segment still belongs to the path, so it is read before the path is released and never
    // deleted here.
    const CSegment* c = p->GetPathObject()->Segment(0);
    ASSERT_EQ(c->GetKind(), kSegmentBSpline);
    EXPECT_EQ(static_cast<const CParamCurve*>(c)->knots->degree, 3);
    // The curve follows the drag: its ends are the drag's, its middle near the wave.
    CGeomPoint a, b;
    c->PointAt(c->t0, &a);
    c->PointAt(c->t1, &b);
    EXPECT_NEAR(a.x, 0, 1e-6);
    EXPECT_NEAR(b.x, 4, 1e-6);
    EXPECT_NEAR(b.y, std::sin(4.0), 1e-6);
    double distance;
    const double q[2] = {2, std::sin(2.0)};
    double nearest[2];
    ASSERT_EQ(p->NearestPointOnPath(q, nearest, &distance), S_OK);
    EXPECT_LT(distance, 0.05);
    p->Release();
    MemDelete(record);
}

TEST_F(ScribbleTest, CoincidingFirstPointsStartTheCurve) {
    // 5e-7 apart: kept (1.27e-6 after the U.S. factor) but no line can be made.
    rsvd_appcb.IntlMeasure = 1;
    Begin();
    Drag({{0, 0}, {5e-7, 0}});
    EXPECT_EQ(s->active, &s->curve);
    // The curve keeps the stroke's start while the kept points are re-picked.
    std::vector<CGeomPoint> rest;
    for (int i = 1; i <= 12; ++i) rest.push_back({i * 0.25, 0.05 * i * i});
    Drag(rest);
    CSegment* out = nullptr;
    // Taking the result hands the segment over, so the test deletes it.
    ASSERT_EQ(s->active->TakeResult(12 * kG, &out), 0);
    CGeomPoint a;
    out->PointAt(out->t0, &a);
    EXPECT_NEAR(a.x, 0, 1e-6);
    EXPECT_NEAR(a.y, 0, 1e-6);
    delete out;
}

TEST_F(ScribbleTest, RecordsByCommand) {
    Begin();
    Drag({{0, 0}, {1, 0}, {2, 0}});
    // Golden: u16 size, 0xFFFF at 4, zeros, then one line record at 124.
    BYTE* record = nullptr;
    ASSERT_EQ(scribble->FinishStroke(kCmdDrawFreehand, &record), S_OK);
    std::vector<BYTE> expected(124 + 4 + kLineRecordSize, 0);
    const WORD size = static_cast<WORD>(expected.size());
    std::memcpy(&expected[0], &size, 2);
    expected[4] = expected[5] = 0xFF;
    const DWORD one = 1;
    std::memcpy(&expected[124], &one, 4);
    const double base[] = {0, 2, 0, 0, 0, 1, 0};  // t0, t1, period, origin, direction (kind 0 before them)
    // The line is measured by length along a unit direction: origin (0, 0) plus t1 = 2 times (1,
    // 0) gives the end (2, 0). The middle point (1, 0) leaves no trace. The doubles start at 132,
    // after the count at 124 and the four-byte kind at 128.
    std::memcpy(&expected[132], base, sizeof base);
    EXPECT_EQ(std::vector<BYTE>(record, record + expected.size()), expected);
    MemDelete(record);

    // 1276: the same path record at 118. The stroke is used up by then, so a second one.
    IScribble* other = NewScribble();
    CScribble* o = other->GetScribbleObject();
    ASSERT_EQ(o->BeginStrokeIn(0, context), 0);
    for (double x : {0.0, 1.0, 2.0}) other->AddStrokePoint(x, 0);
    ASSERT_EQ(other->FinishStroke(kCmdDrawFreehandShape, &record), S_OK);
    // The six bytes dropped, 118 to 123, are all zero, so the count moves down to 118 and the
    // 0xFFFF at 4 stays. The size field must then shrink by six too.
    expected.erase(expected.begin() + 118, expected.begin() + 124);
    const WORD shorter = static_cast<WORD>(expected.size());
    std::memcpy(&expected[0], &shorter, 2);
    EXPECT_EQ(std::vector<BYTE>(record, record + expected.size()), expected);
    MemDelete(record);
    other->Release();

    // Another command: success and no record.
    IScribble* third = NewScribble();
    ASSERT_EQ(third->GetScribbleObject()->BeginStrokeIn(0, context), 0);
    for (double x : {0.0, 1.0}) third->AddStrokePoint(x, 0);
    // A non-null start value proves that the call itself clears the pointer.
    record = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(third->FinishStroke(1000, &record), S_OK);
    EXPECT_EQ(record, nullptr);
    third->Release();
}

TEST_F(ScribbleTest, TooShortAStrokeGivesNothing) {
    Begin();
    // The length equals the limit exactly, 0.12, which still counts as too short.
    Drag({{0, 0}, {12 * kG, 0}});  // not longer than 12 g
    BYTE* record = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(scribble->FinishStroke(kCmdDrawFreehand, &record), E_UNEXPECTED);
    EXPECT_EQ(record, nullptr);
    // Without BeginStroke nothing is taken.
    IScribble* idle = NewScribble();
    EXPECT_EQ(idle->AddStrokePoint(0, 0), E_UNEXPECTED);
    idle->Release();
}

TEST_F(ScribbleTest, AStrokeBackAtItsStartClosesExactly) {
    Begin();
    std::vector<CGeomPoint> loop;
    // 49 points step round the unit circle by 7.5 degrees, the last falling back on the first.
    for (int i = 0; i <= 48; ++i) loop.push_back({std::cos(i * 2 * 3.14159265358979 / 48), std::sin(i * 2 * 3.14159265358979 / 48)});
    // This leaves a gap of 0.0005 between the stroke's end and its start at (1, 0).
    loop.back() = {1 + 0.05 * kG, 0};
    Drag(loop);
    ASSERT_EQ(s->RedrawStroke(), S_OK);
    CSegment* out = nullptr;
    ASSERT_EQ(s->active->TakeResult(12 * kG, &out), 0);
    // The cast relies on the curve being active, since a circle cannot stay within the line
    // tolerance.
    const CParamCurve* c = static_cast<const CParamCurve*>(out);
    const CCyclicPointArray& cp = *c->controlPoints;
    // Exact equality is the point: a fit that merely followed the drag would end 0.0005 away from
    // its start.
    EXPECT_EQ(cp[cp.count - 1].x, cp[0].x);
    EXPECT_EQ(cp[cp.count - 1].y, cp[0].y);
    delete out;
}

}  // namespace
