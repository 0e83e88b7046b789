// The segment interface's numeric defaults, checked on a segment that knows
// only its point and tangent (a quarter circle), and the straight line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/base/errors.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/base/geom_context.h"
#include "geometry/segments/line_segment.h"
#include "geometry/base/param_list.h"
#include "geometry/base/render_context.h"
#include "geometry/base/transform.h"
#include "platform/kernel/crt.h"

namespace {

// The unit circle over [t0, t1] with only point and tangent.
class PointAndTangentOnly : public CSegment {
public:
    // The range and period are inherited members, which a derived constructor cannot set in its
    // initializer list, so they are assigned in the body.
    PointAndTangentOnly(double a, double b, double p = 0) {
        t0 = a;
        t1 = b;
        period = p;
    }
    // With failClone set no copy is made and null comes back, which is how the split test reaches
    // the out-of-memory result.
    CSegment* Clone() const override { return failClone ? nullptr : new PointAndTangentOnly(*this); }
    ErrorCode PointAt(double t, CGeomPoint* p) const override {
        *p = CGeomPoint(std::cos(t), std::sin(t));
        return 0;
    }
    // The tangent has length 1 everywhere, so the parameter is also the arc length, and the
    // expected lengths below can be read straight from the range.
    ErrorCode PointAndTangent(double t, CGeomPoint* p, CGeomPoint* d) const override {
        PointAt(t, p);
        *d = CGeomPoint(-std::sin(t), std::cos(t));
        return 0;
    }
    bool failClone = false;
};

// Keeps what a flattening sends, in order. The point is stored before the failure is decided, so
// with failAt 3 the sink holds three points when it refuses.
struct RecordingSink : CPointSink {
    ErrorCode AddPoint(CGeomPoint p, double t) override {
        points.push_back(p);
        params.push_back(t);
        // The 77 has to come back unchanged from the flattening call. The default failAt of -1
        // never matches, because the size is at least 1 here.
        return failAt == static_cast<int>(points.size()) ? 77 : 0;
    }
    std::vector<CGeomPoint> points;
    std::vector<double> params;
    int failAt = -1;
};

// A context whose device transform doubles x.
struct Context {
    // A constructor returns nothing, so the fatal ASSERT macros cannot be used in it. A failed
    // creation is only recorded, and the destructor checks the pointer before releasing it.
    Context() {
        RenderContext rc{};
        rc.mapping.xScale = 96;
        rc.pageScale = rc.drawingScale = 1;
        rc.current = AffineMatrix{1, 0, 0, 1, 0, 0};
        rc.device = AffineMatrix{2, 0, 0, 1, 0, 0};
        EXPECT_EQ(CreateGeomContext(&rc, &g), 0);
    }
    ~Context() {
        if (g) g->Release();
    }
    IGeomContext* g = nullptr;
};

TEST(Segment, NormalizeParamWrapsPeriodicParameters) {
    PointAndTangentOnly s(0, M_PI, 2 * M_PI);
    // One period too far: taking off 2 pi leaves pi/2, which lies inside [0, pi].
    double t = 2 * M_PI + M_PI / 2;
    EXPECT_EQ(s.NormalizeParam(&t), 1);
    EXPECT_NEAR(t, M_PI / 2, 1e-12);
    // Adding a period gives 3 pi/2, past the end at pi, so no whole number of turns lands in the
    // range. The result is 0 and the parameter keeps the value it came with.
    t = -M_PI / 2;
    EXPECT_EQ(s.NormalizeParam(&t), 0);
    EXPECT_EQ(t, -M_PI / 2);
    // Taking off 1001 periods would give 1, yet the call gives up and leaves the parameter alone.
    // With the 999 periods accepted below, this brackets the limit on the wrapping.
    t = 1001 * 2 * M_PI + 1;
    EXPECT_EQ(s.NormalizeParam(&t), 0);
    EXPECT_EQ(t, 1001 * 2 * M_PI + 1);
    // An overshoot of half a billionth counts as the end itself. The comparison is exact because
    // the parameter must become the end value, not merely stay near it; the start is treated
    // alike.
    t = M_PI + 0.5e-9;
    EXPECT_EQ(s.NormalizeParam(&t), 1);
    EXPECT_EQ(t, s.t1);
    t = -0.5e-9;
    EXPECT_EQ(s.NormalizeParam(&t), 1);
    EXPECT_EQ(t, 0);
    // 999 periods away wraps back in.
    t = 999 * 2 * M_PI + 1;
    EXPECT_EQ(s.NormalizeParam(&t), 1);
    EXPECT_NEAR(t, 1, 1e-9);
    // A range no parameter can wrap into (as a damaged record may give)
    // ends the wrapping instead of turning for ever.
    PointAndTangentOnly broken(0, -INFINITY, 1);
    t = 0.5;
    EXPECT_EQ(broken.NormalizeParam(&t), 0);
    EXPECT_EQ(t, 0.5);
}

TEST(Segment, NumericDefaultsOnAQuarterCircle) {
    PointAndTangentOnly q(0, M_PI / 2);
    double length;
    ASSERT_EQ(q.ArcLength(&length), 0);
    EXPECT_NEAR(length, M_PI / 2, 1e-12);
    // The integral is added to what the variable holds, so it must start at 0. On the unit circle
    // x dy - y dx is 1 per unit of parameter, which gives pi/2 over this range.
    double area = 0;
    ASSERT_EQ(q.AddAreaIntegral(&area), 0);
    EXPECT_NEAR(area, M_PI / 2, 1e-12);  // twice the swept sector

    CGeomPoint near;
    double t, d;
    // The point (r, r) lies 1.2 from the centre on the 45 degree line, so the nearest point is at
    // pi/4 and 0.2 away.
    const double r = 1.2 / std::sqrt(2.0);
    ASSERT_EQ(q.NearestPoint(CGeomPoint(r, r), &near, &t, &d), 0);
    EXPECT_NEAR(t, M_PI / 4, 1e-9);
    EXPECT_NEAR(d, 0.2, 1e-9);
    // This is the curve's own end point, so the search must take in the ends of the range as well
    // as its interior.
    ASSERT_EQ(q.NearestPoint(CGeomPoint(0, 1), &near, &t, &d), 0);
    EXPECT_NEAR(d, 0, 1e-12);

    CGeomPoint foot;
    double squared;
    int clamped;
    // The second argument is the parameter the search starts from. The centre, the foot and the
    // given point lie on one ray, so the answer is the angle of the point, about 0.0997.
    ASSERT_EQ(q.ProjectFrom(CGeomPoint(1.1, 0.11), 1.0, &foot, &t, &squared, &clamped), 0);
    EXPECT_NEAR(t, std::atan2(0.11, 1.1), 1e-9);
    EXPECT_EQ(clamped, 0);
    // Past the start the foot is clamped there once, then found again.
    ASSERT_EQ(q.ProjectFrom(CGeomPoint(1.1, 0.11), -0.4, &foot, &t, &squared, &clamped), 0);
    EXPECT_NEAR(t, std::atan2(0.11, 1.1), 1e-9);
    EXPECT_EQ(q.IsClosed(), 0);

    int side;
    // At parameter 0 the curve heads along +y, so +x lies on its right, reported as 1. The
    // direction (0, 2) below is parallel to the tangent and has no side, hence 0xFFFF.
    ASSERT_EQ(q.SideOfDirection(0, CGeomPoint(1, 0), &side), 0);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(q.SideOfDirection(0, CGeomPoint(0, 2), &side), 0xFFFF);
    // Curvature needs derivatives that this segment does not have.
    double k;
    EXPECT_EQ(q.Evaluate(0.1, nullptr, nullptr, nullptr, nullptr, &k), 0xFFFF);

    Context c;
    RecordingSink sink;
    PointAndTangentOnly unit(0, 1);
    ASSERT_EQ(unit.Flatten(c.g, &sink), 0);
    ASSERT_EQ(sink.points.size(), 30u);
    double acc = 0;
    // The expected parameters are built by repeated addition because they are compared exactly,
    // and i / 30.0 could differ in the last bits. The first one sent is 1/30: the start point
    // itself is not sent.
    for (int i = 0; i < 30; ++i) {
        acc += 1.0 / 30;
        EXPECT_EQ(sink.params[i], acc);
    }
    EXPECT_EQ(sink.points[29].x, 2 * std::cos(acc));

    RecordingSink failing;
    failing.failAt = 3;
    // The sink refuses the third point, so the flattening must stop there and pass the code on.
    // The segment's own range must read 0 to 1 afterwards, even on this failing path.
    EXPECT_EQ(unit.FlattenRange(0.25, 0.5, c.g, &failing), 77);
    EXPECT_EQ(failing.points.size(), 3u);
    EXPECT_EQ(unit.t0, 0);
    EXPECT_EQ(unit.t1, 1);

    CParamList samples;
    q.AddSampleParams(&samples);
    ASSERT_EQ(samples.count, 3);
    EXPECT_NEAR(samples[0], 0.1667 * M_PI / 2, 1e-15);
}

TEST(Segment, SplitAndRange) {
    PointAndTangentOnly s(0, 1);
    CSegment *before = nullptr, *after = nullptr;
    // Within 1e-7 of the start: only a whole after piece.
    ASSERT_EQ(s.Split(0.5e-7, 2, &before, &after), 0);
    EXPECT_EQ(before, nullptr);
    ASSERT_NE(after, nullptr);
    // The piece keeps the true start 0 rather than 0.5e-7, so no sliver of the range is lost.
    EXPECT_EQ(after->t0, 0);
    EXPECT_EQ(after->t1, 1);
    delete after;
    ASSERT_EQ(s.Split(1 - 0.5e-7, 2, &before, &after), 0);
    EXPECT_EQ(after, nullptr);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->t1, 1);
    delete before;
    // Both pieces meet at exactly 0.25, and the caller owns and deletes both.
    ASSERT_EQ(s.Split(0.25, 2, &before, &after), 0);
    EXPECT_EQ(before->t1, 0.25);
    EXPECT_EQ(after->t0, 0.25);
    delete before;
    delete after;
    EXPECT_EQ(s.Split(1.5, 2, &before, &after), kErrGeomArgument);
    EXPECT_EQ(s.Split(0.5, 0, &before, &after), kErrGeomArgument);

    // A clone that cannot be made: 2, and no half-made pair.
    s.failClone = true;
    // A non-null filler that is never dereferenced: the nulls checked below can then only have
    // been written by Split.
    before = after = reinterpret_cast<CSegment*>(1);
    EXPECT_EQ(s.Split(0.5, 2, &before, &after), kErrOutOfMemory);
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(after, nullptr);

    // The start may reach the end, leaving the empty range [1, 1], but may not pass it. A refused
    // call leaves the old value, and SetEnd keeps the same order from the other side.
    EXPECT_EQ(s.SetStart(1), 0);
    EXPECT_EQ(s.SetStart(1.5), 0xFFFF);
    EXPECT_EQ(s.t0, 1);
    EXPECT_EQ(s.SetEnd(0.5), 0xFFFF);
}

TEST(LineSegment, ConstructionAndClosedForms) {
    ErrorCode e;
    // The parameter of a line is the distance from its origin: (3, 4) is 5 away, the direction is
    // (0.6, 0.8), and parameter 2.5 gives (1.5, 2).
    CLineSegment l(CGeomPoint(0, 0), CGeomPoint(3, 4), &e);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(l.t1, 5);
    EXPECT_DOUBLE_EQ(l.direction.x, 0.6);
    CGeomPoint p;
    l.PointAt(2.5, &p);
    EXPECT_DOUBLE_EQ(p.x, 1.5);
    EXPECT_DOUBLE_EQ(p.y, 2);
    // Points 1e-7 apart are too close to make a line. The constructor reports this through its
    // last argument.
    CLineSegment dot(CGeomPoint(1, 1), CGeomPoint(1, 1 + 1e-7), &e);
    EXPECT_EQ(e, 0xFFFF);
    // This form takes a point, a direction and a range. The range is too short and is refused, yet
    // the direction (0, 2) has already been scaled to length 1.
    CLineSegment ray(CGeomPoint(0, 0), CGeomPoint(0, 2), 1, 1 + 1e-7, &e);
    EXPECT_EQ(e, 0xFFFF);
    EXPECT_EQ(ray.direction.y, 1);

    CLineSegment r(CGeomPoint(0, 0), CGeomPoint(10, 0), &e);
    // The trimmed line runs from (2, 0) to (5, 0). Reversing moves the origin to the old end and
    // restarts the range at 0, so it becomes 0 to 3 and parameter 0 gives (5, 0).
    r.SetRange(2, 5);
    CGeomPoint end;
    r.PointAt(5, &end);
    r.Reverse();
    EXPECT_EQ(r.t0, 0);
    EXPECT_EQ(r.t1, 3);
    r.PointAt(0, &p);
    EXPECT_EQ(p.x, end.x);

    // Twice the area of the unit square, counter-clockwise.
    const CGeomPoint sq[5] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        CLineSegment side(sq[i], sq[i + 1], &e);
        // Each side adds its x dy - y dx to the running sum: 0, 1, 1 and 0, in order, which makes
        // 2.
        side.AddAreaIntegral(&area);
    }
    EXPECT_DOUBLE_EQ(area, 2);

    CLineSegment m(CGeomPoint(0, 0), CGeomPoint(10, 0), &e);
    // The -1 picks the start. The far end stays at (10, 0), so the length falls from 10 to 8.
    m.MoveEndPoint(-1, CGeomPoint(2, 0));
    EXPECT_EQ(m.origin.x, 2);
    EXPECT_EQ(m.direction.x, 1);
    EXPECT_EQ(m.t1, 8);

    CSegment *before, *after;
    CLineSegment s(CGeomPoint(0, 0), CGeomPoint(4, 0), &e);
    ASSERT_EQ(s.Split(2, 2, &before, &after), 0);
    EXPECT_EQ(before->t1, 2);
    EXPECT_EQ(after->t0, 2);
    // A piece differs from the whole only in its range: the second one starts at parameter 2 but
    // still measures from the origin (0, 0).
    EXPECT_EQ(static_cast<CLineSegment*>(after)->origin.x, 0);
    delete before;
    delete after;

    CTransform t;
    // This quarter turn with an offset takes (x, y) to (1 - y, 1 + x), so the line from (0, 0) to
    // (4, 0) becomes (1, 1) to (1, 5).
    t.Set(0, -1, 1, 0, CGeomPoint(1, 1));
    CSegment* copy = nullptr;
    ASSERT_EQ(s.TransformedCopy(t, &copy), 0);
    CGeomRect box;
    copy->AddBounds(0, &box);
    EXPECT_EQ(box.ymax, 5);
    delete copy;

    CGeomPoint x;
    // Each line is given as a point and a direction: y = x meets the vertical x = 2 at (2, 2). The
    // second call has the parallel directions (1, 1) and (2, 2), and returns 14.
    ASSERT_EQ(IntersectLines(CGeomPoint(0, 0), CGeomPoint(1, 1), CGeomPoint(2, 0), CGeomPoint(0, 1), &x), 0);
    EXPECT_EQ(x.y, 2);
    EXPECT_EQ(IntersectLines(CGeomPoint(0, 0), CGeomPoint(1, 1), CGeomPoint(2, 0), CGeomPoint(2, 2), &x), 14);
}

TEST(LineSegment, TransformedBoundsAreThoseOfTheTransformedCopy) {
    // The bounds a line adds through a transform (made on the stack) are
    // exactly those of its transformed copy, NaN cells and ranges included.
    ErrorCode e;
    CLineSegment trimmed(CGeomPoint(-1, 2), CGeomPoint(7, -3), &e);
    trimmed.SetRange(0.75, 4.5);
    CLineSegment nan(CGeomPoint(0, 0), CGeomPoint(1, 1), &e);
    // Set after construction, so that the line is first built from sound points and only the
    // stored origin holds the NaN.
    nan.origin.y = std::nan("");
    const CLineSegment* lines[] = {&trimmed, &nan};
    // Four matrix cells, then the offset: the identity, a rotation, a skewed map, very unequal
    // scales with a mirroring, and a zero matrix that collapses the line to one point.
    const double maps[][6] = {{1, 0, 0, 1, 0, 0},         {0.6, -0.8, 0.8, 0.6, 3, -2},
                              {-1.5, 0.25, 0.1, 2, -7, 0}, {1e-3, 0, 0, -1e3, 1e6, 0.1},
                              {0, 0, 0, 0, 1, 1}};
    for (const CLineSegment* line : lines)
        for (const auto& v : maps) {
            CTransform m;
            m.Set(v[0], v[1], v[2], v[3], CGeomPoint(v[4], v[5]));
            // Both rectangles start out the same, so a side that neither call moves compares equal
            // too.
            CGeomRect direct(-0.5, 0.5, -0.5, 0.5), copied(-0.5, 0.5, -0.5, 0.5);
            ASSERT_EQ(line->AddTransformedBounds(m, 1, &direct), 0);
            CSegment* copy = nullptr;
            ASSERT_EQ(line->TransformedCopy(m, &copy), 0);
            ASSERT_EQ(copy->AddBounds(1, &copied), 0);
            delete copy;
            // The bytes are compared because a NaN is unequal even to itself under ==. This relies
            // on the four doubles lying together from xmin on.
            EXPECT_EQ(std::memcmp(&direct.xmin, &copied.xmin, 4 * sizeof(double)), 0) << v[0] << " " << v[1];
        }
}

TEST(Segment, JointsTurnsAndSnaps) {
    ErrorCode e;
    // This line ends at the origin, where the others begin, so each check below asks about two
    // ways to leave one joint.
    CLineSegment in(CGeomPoint(-1, 0), CGeomPoint(0, 0), &e);
    CLineSegment up(CGeomPoint(0, 0), CGeomPoint(0, 1), &e);
    CLineSegment down(CGeomPoint(0, 0), CGeomPoint(0, -1), &e);
    CLineSegment ahead(CGeomPoint(0, 0), CGeomPoint(1, 0), &e);
    CLineSegment back(CGeomPoint(0, 0), CGeomPoint(-1, 0), &e);
    // Leaving along +x and turning left (counter-clockwise) about (0, 1).
    CCircularArc left(CGeomPoint(0, 0), CGeomPoint(1, 0), CGeomPoint(1, 1), 1, &e);
    ASSERT_EQ(e, 0);
    int r = -1;
    // The result is 1 when the second segment leaves to the left of the first, so swapping the
    // arguments swaps the answer.
    ASSERT_EQ(in.IsLeftOfAtJoint(up, down, &r), 0);
    EXPECT_EQ(r, 0);
    ASSERT_EQ(in.IsLeftOfAtJoint(down, up, &r), 0);
    EXPECT_EQ(r, 1);
    // The same direction: the curvatures decide.
    ASSERT_EQ(in.IsLeftOfAtJoint(ahead, left, &r), 0);
    EXPECT_EQ(r, 1);
    ASSERT_EQ(in.IsLeftOfAtJoint(left, ahead, &r), 0);
    EXPECT_EQ(r, 0);
    // B goes straight back: the incoming curvature decides (0 here).
    ASSERT_EQ(in.IsLeftOfAtJoint(up, back, &r), 0);
    EXPECT_EQ(r, 0);

    ASSERT_EQ(in.IsStraighterAtJoint(up, ahead, &r), 0);
    EXPECT_EQ(r, 1);
    ASSERT_EQ(in.IsStraighterAtJoint(ahead, up, &r), 0);
    EXPECT_EQ(r, 0);
    // Both leave along the incoming direction, so the tangents tie, and the straight line wins
    // over the arc.
    ASSERT_EQ(in.IsStraighterAtJoint(left, ahead, &r), 0);
    EXPECT_EQ(r, 1);

    int direction = 0;
    ASSERT_EQ(ahead.TurnDirection(up, 0.5, 0.5, &direction), 0);
    EXPECT_EQ(direction, 1);
    ASSERT_EQ(ahead.TurnDirection(down, 0.5, 0.5, &direction), 0);
    EXPECT_EQ(direction, -1);
    // Parallel tangents: the other's curvature decides.
    ASSERT_EQ(ahead.TurnDirection(left, 0, left.t0, &direction), 0);
    EXPECT_EQ(direction, 1);

    CLineSegment ruler(CGeomPoint(0, 0), CGeomPoint(10, 0), &e);
    CParamList list;
    for (double v : {1.0, 4.0, 7.0}) list.Append(v);
    int position, snapped;
    // The position is where the value belongs in the list, and snapped is the entry within the
    // tolerance, or -1. So 4.05 finds entry 1, while 5 matches nothing and belongs before the 7,
    // at position 2.
    ruler.SnapToListedParam(list, 4.05, 0.1, &position, &snapped);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(snapped, 1);
    ruler.SnapToListedParam(list, 5, 0.1, &position, &snapped);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(snapped, -1);
    // The value lies before the first entry but within 0.1 of it, so the tolerance works on both
    // sides of an entry.
    ruler.SnapToListedParam(list, 0.95, 0.1, &position, &snapped);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(snapped, 0);
    EXPECT_EQ(ruler.FindParamNearPoint(CGeomPoint(7, 0.05), list, 0.1), 2);
    EXPECT_EQ(ruler.FindParamNearPoint(CGeomPoint(7, 0.5), list, 0.1), -1);

    // Between 8 and 88 per cent of the range, from the runtime's sequence.
    CrtSrand(0);
    int r0 = CrtRand();
    // Seeding again replays the sequence, so the call below draws the number already held in r0.
    CrtSrand(0);
    double t;
    CGeomPoint p, tangent;
    ASSERT_EQ(ruler.RandomInteriorPoint(&t, &p, &tangent), 0);
    // The ruler is 10 long, so a draw of 0 gives 0.8 and a draw of 32767 gives 8.8.
    EXPECT_DOUBLE_EQ(t, (r0 / 32767.0 + 0.1) * 8);
    EXPECT_EQ(p.x, t);
    CLineSegment stub(CGeomPoint(0, 0), CGeomPoint(1, 0), &e);
    stub.SetRange(0, 1e-9);
    EXPECT_EQ(stub.RandomInteriorPoint(&t, &p, &tangent), 0xFFFF);
}

TEST(LineSegment, RecordBytes) {
    ErrorCode e;
    CLineSegment l(CGeomPoint(1, 2), CGeomPoint(1, 5), &e);
    // The size is a 4-byte kind and seven 8-byte doubles, 4 + 56 = 60. Write moves the pointer
    // past what it wrote, so the buffer must have this size beforehand.
    ASSERT_EQ(l.WriteSize(), 60u);
    std::vector<BYTE> bytes(60);
    BYTE* w = bytes.data();
    ASSERT_EQ(l.Write(&w), 0);
    EXPECT_EQ(w, bytes.data() + 60);
    // The range 0 to 3, a further 0, the origin (1, 2) and the unit direction (0, 1).
    const double fields[7] = {0, 3, 0, 1, 2, 0, 1};
    DWORD kind;
    std::memcpy(&kind, bytes.data(), 4);
    EXPECT_EQ(kind, 0u);
    for (int i = 0; i < 7; ++i) {
        double v;
        // The doubles start at offset 4 and so are not 8-byte aligned in the record; copying them
        // out avoids a misaligned read.
        std::memcpy(&v, bytes.data() + 4 + 8 * i, 8);
        EXPECT_EQ(v, fields[i]) << i;
    }
    const BYTE* r = bytes.data();
    CSegment* back = nullptr;
    ASSERT_EQ(CreateSegmentFromRecord(&r, bytes.size(), &back), 0);
    EXPECT_EQ(r, bytes.data() + 60);
    EXPECT_EQ(back->GetKind(), 0u);
    EXPECT_EQ(back->t1, 3);
    delete back;

    // Short records and unknown kinds are refused without reading on.
    r = bytes.data();
    // One byte short of the whole record. The read pointer stays where it was and the output is
    // nulled, so the pointer deleted above is not left in it.
    EXPECT_EQ(CreateSegmentFromRecord(&r, 59, &back), 0xFFFF);
    EXPECT_EQ(back, nullptr);
    EXPECT_EQ(r, bytes.data());
    // One byte less than the kind and the first three doubles take, 4 + 24 = 28, so the record
    // breaks off earlier still.
    EXPECT_EQ(CreateSegmentFromRecord(&r, 27, &back), 0xFFFF);
    bytes[0] = 9;
    EXPECT_EQ(CreateSegmentFromRecord(&r, bytes.size(), &back), 0xFFFF);
}

}  // namespace
