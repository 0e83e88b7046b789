// Line ends: the arrow unit, the shortening of the path under the arrow, the
// outline placed at either end, its extents, and every style's outline.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <typeinfo>
#include <vector>

#include "core/component/class_table.h"
#include "geometry/base/geom_context.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/shapes/line_ends.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/segments/segment_pair.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"
#include "geometry/shapes/shape_draw_record.h"
#include "geometry/base/transform.h"

namespace {

constexpr double kEps = 1e-9;

class Sink : public CPointSink {
public:
    ErrorCode AddPoint(CGeomPoint p, double) override {
        figure.push_back(p);
        return 0;
    }
    ErrorCode BeginFigure() override {
        figure.clear();
        return 0;
    }
    ErrorCode EndFigure() override {
        figures.push_back(figure);
        return 0;
    }
    ErrorCode CancelFigure() override {
        figure.clear();
        return 0;
    }
    std::vector<CGeomPoint> All() const {
        std::vector<CGeomPoint> all;
        for (const auto& f : figures) all.insert(all.end(), f.begin(), f.end());
        return all;
    }
    std::vector<CGeomPoint> figure;
    std::vector<std::vector<CGeomPoint>> figures;
};

struct Box {
    double x0 = DBL_MAX, x1 = -DBL_MAX, y0 = DBL_MAX, y1 = -DBL_MAX;
    void Add(const CGeomPoint& p) {
        x0 = std::fmin(x0, p.x), x1 = std::fmax(x1, p.x);
        y0 = std::fmin(y0, p.y), y1 = std::fmax(y1, p.y);
    }
};

Box BoxOf(const std::vector<CGeomPoint>& points) {
    Box b;
    for (const CGeomPoint& p : points) b.Add(p);
    return b;
}

IGeomPath* LinePath(CGeomPoint a, CGeomPoint b) {
    IGeomPath* p = NewGeomPath();
    ErrorCode e;
    EXPECT_EQ(p->AddSegment(new CLineSegment(a, b, &e)), S_OK);
    return p;
}

double Length(IGeomPath* path) {
    double l = 0;
    EXPECT_EQ(path->GetLength(&l), S_OK);
    return l;
}

class LineEnds : public ::testing::Test {
protected:
    void SetUp() override { context = NewGeomContext(0.0001); }
    void TearDown() override { context->Release(); }
    IGeomContext* context = nullptr;
};

TEST_F(LineEnds, ArrowUnitFromSizeAndWeight) {
    double unit = -1;
    EXPECT_EQ(ArrowLength(context, 2, 0.01, 1, &unit), 0);
    EXPECT_NEAR(unit, 0.045, 1e-12);
    // The unit is in the context's scale; weight 0 collapses it.
    context->SetScaleRatio(2);
    EXPECT_EQ(ArrowLength(context, 2, 0.01, 1, &unit), 0);
    EXPECT_NEAR(unit, 0.0225, 1e-12);
    EXPECT_EQ(ArrowLength(context, 6, 0, 1, &unit), 0);
    EXPECT_EQ(unit, 0);
    // A zero base and an index past the size table are refused.
    EXPECT_EQ(ArrowLength(context, 0, -0.02, 1, &unit), kErrGeomScale);
    EXPECT_EQ(ArrowLength(context, 7, 0.01, 1, &unit), kErrGeomArgument);
    EXPECT_EQ(ArrowLength(context, 255, 0.01, 1, &unit), kErrGeomArgument);
}

// The units of a kind, kept from one placement to the next, are those
// ArrowLength gives for every kind, size, weight and scale ratio, in any
// order (a change of any one is a new pair); failures are failures each time,
// and a domain error left behind is cleared as the computation clears it.
TEST_F(LineEnds, ArrowUnitsAreArrowLengths) {
    struct Case {
        BYTE kind, size;
        double weight, ratio;
    };
    const Case cases[] = {{1, 2, 0.01, 1},  {1, 2, 0.01, 1}, {1, 2, 0.01, 2},  {1, 3, 0.01, 2},  {1, 3, 0.02, 2},
                          {13, 3, 0.02, 2}, {45, 0, 0, 1},   {45, 6, 0.5, 0.25}, {13, 3, 0.02, 2}, {1, 2, 0.01, 1},
                          {22, 4, 1e-9, 1e-12}};
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << int(c.kind) << " " << int(c.size) << " " << c.weight << " " << c.ratio);
            context->SetScaleRatio(c.ratio);
            const ArrowheadRecord* r = GetArrowheadRecord(c.kind);
            double l1 = -1, l2 = -1, e1 = -2, e2 = -2;
            ASSERT_EQ(ArrowLength(context, c.size, c.weight, r->lengthFactor, &e1), 0);
            ASSERT_EQ(ArrowLength(context, c.size, c.weight, r->widthFactor, &e2), 0);
            errno = EDOM;
            ASSERT_EQ(ArrowUnits(context, c.kind, c.size, c.weight, &l1, &l2), 0);
            EXPECT_EQ(errno, 0);
            EXPECT_EQ(l1, e1);
            EXPECT_EQ(l2, e2);
        }
    double l1, l2;
    context->SetScaleRatio(1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ArrowUnits(context, 1, 7, 0.01, &l1, &l2), kErrGeomArgument);
        EXPECT_EQ(ArrowUnits(context, 0, 2, 0.01, &l1, &l2), kErrGeomArgument);
    }
}

TEST_F(LineEnds, OpenAndFilledArrowsAtTheEnd) {
    // Kind 1: an open arrow spanning one unit along the path and two across
    // it, the path kept whole.
    IGeomPath* path = LinePath({0, 0}, {1, 0});
    Sink stroke, fill;
    ASSERT_EQ(path->AddArrowhead(context, 1, 1, 2, 0.01, &stroke, &fill), S_OK);
    EXPECT_TRUE(fill.figures.empty());
    ASSERT_EQ(stroke.figures.size(), 1u);
    Box b = BoxOf(stroke.All());
    EXPECT_NEAR(b.x0, 1 - 0.045, 1e-9);
    EXPECT_NEAR(b.x1, 1, 1e-9);
    EXPECT_NEAR(b.y1 - b.y0, 0.09, 1e-9);
    EXPECT_NEAR(b.y0, -0.045, 1e-9);
    EXPECT_NEAR(Length(path), 1, kEps);
    path->Release();

    // Kind 2: a filled triangle; the path stops 0.8 units short.
    path = LinePath({0, 0}, {1, 0});
    Sink stroke2, fill2;
    ASSERT_EQ(path->AddArrowhead(context, 1, 2, 2, 0.01, &stroke2, &fill2), S_OK);
    EXPECT_TRUE(stroke2.figures.empty());
    ASSERT_EQ(fill2.figures.size(), 1u);
    EXPECT_NEAR(Length(path), 1 - 0.036, 1e-9);
    b = BoxOf(fill2.All());
    EXPECT_NEAR(b.x1, 1, 1e-9);  // the tip stays on the path's old end
    // Without a fill sink the filled figure is dropped.
    Sink stroke3;
    EXPECT_EQ(path->AddArrowhead(context, 0, 2, 2, 0.01, &stroke3, nullptr), S_OK);
    EXPECT_TRUE(stroke3.figures.empty());
    // ... and the begin is shortened alike.
    double x = 0;
    ASSERT_EQ(path->EvaluateEnd(0, &x, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_NEAR(x, 0.036, 1e-9);
    EXPECT_NEAR(Length(path), 1 - 2 * 0.036, 1e-9);
    path->Release();
}

TEST_F(LineEnds, TrimsInEveryDirection) {
    // Filled arrows at both ends of a unit line, whichever way it runs: the
    // path loses 0.036 at each end and each tip sits on an old end.
    const CGeomPoint directions[] = {{1, 0}, {-1, 0}, {0, -1}, {-0.6, -0.8}, {0.6, 0.8}};
    for (const CGeomPoint& d : directions) {
        IGeomPath* path = LinePath({0, 0}, d);
        Sink stroke, fill;
        ASSERT_EQ(path->AddArrowhead(context, 0, 2, 2, 0.01, &stroke, &fill), S_OK);
        ASSERT_EQ(path->AddArrowhead(context, 1, 2, 2, 0.01, &stroke, &fill), S_OK);
        EXPECT_NEAR(Length(path), 1 - 2 * 0.036, 1e-9) << d.x << "," << d.y;
        ASSERT_EQ(fill.figures.size(), 2u);
        // Outline F(0,2) L(1,1): the second point is the tip.
        EXPECT_TRUE(fill.figures[0][1].IsEqual(CGeomPoint(0, 0))) << d.x << "," << d.y;
        EXPECT_NEAR(fill.figures[1][1].x, d.x, 1e-9);
        EXPECT_NEAR(fill.figures[1][1].y, d.y, 1e-9);
        path->Release();
    }
}

TEST_F(LineEnds, KindsWithoutAnArrowDrawNothing) {
    struct Case {
        BYTE kind;
        double weight;
    };
    for (BYTE kind : {0, 46, 47, 255}) {
        IGeomPath* path = LinePath({0, 0}, {1, 0});
        Sink stroke, fill;
        EXPECT_EQ(path->AddArrowhead(context, 1, kind, 2, 0.01, &stroke, &fill), S_OK) << int(kind);
        EXPECT_TRUE(stroke.figures.empty() && fill.figures.empty()) << int(kind);
        EXPECT_NEAR(Length(path), 1, kEps);
        path->Release();
    }
    // An empty path has no end to draw at.
    IGeomPath* empty = NewGeomPath();
    Sink stroke, fill;
    EXPECT_EQ(empty->AddArrowhead(context, 1, 2, 2, 0.01, &stroke, &fill), S_OK);
    EXPECT_TRUE(stroke.figures.empty() && fill.figures.empty());
    empty->Release();
    // Weight 0: the arrow collapses onto the path's end, which stays whole.
    IGeomPath* path = LinePath({0, 0}, {1, 0});
    Sink stroke0, fill0;
    EXPECT_EQ(path->AddArrowhead(context, 1, 4, 2, 0, &stroke0, &fill0), S_OK);
    for (const CGeomPoint& p : fill0.All()) EXPECT_TRUE(p.IsEqual(CGeomPoint(1, 0)));
    EXPECT_NEAR(Length(path), 1, kEps);
    // A size index past the table fails without drawing.
    EXPECT_EQ(path->AddArrowhead(context, 1, 4, 9, 0.01, &stroke0, &fill0), E_UNEXPECTED);
    path->Release();
}

TEST_F(LineEnds, BeginArrowsPointAwayUnlessNoFlip) {
    // Kind 1 at the begin of (0,0)-(1,0) points to -x: its tip at 0, its
    // wings towards the path. Kind 9, a slash, is drawn alike at both ends
    // (the same direction, not turned).
    IGeomPath* path = LinePath({0, 0}, {1, 0});
    Sink begin, unused;
    ASSERT_EQ(path->AddArrowhead(context, 0, 1, 2, 0.01, &begin, &unused), S_OK);
    Box b = BoxOf(begin.All());
    EXPECT_NEAR(b.x0, 0, 1e-9);
    EXPECT_NEAR(b.x1, 0.045, 1e-9);
    ASSERT_EQ(begin.figures.size(), 1u);
    EXPECT_NEAR(begin.figures[0].front().x, 0.045, 1e-9);  // the wing (0,0) maps into the path

    Sink slashBegin, slashEnd;
    ASSERT_EQ(path->AddArrowhead(context, 0, 9, 2, 0.01, &slashBegin, &unused), S_OK);
    ASSERT_EQ(path->AddArrowhead(context, 1, 9, 2, 0.01, &slashEnd, &unused), S_OK);
    ASSERT_EQ(slashBegin.figures.size(), 1u);
    ASSERT_EQ(slashEnd.figures.size(), 1u);
    const auto& s0 = slashBegin.figures[0];
    const auto& s1 = slashEnd.figures[0];
    ASSERT_EQ(s0.size(), s1.size());
    for (size_t i = 0; i < s0.size(); ++i) {
        EXPECT_NEAR(s0[i].x, s1[i].x - 1, 1e-9);
        EXPECT_NEAR(s0[i].y, s1[i].y, 1e-9);
    }
    path->Release();
}

TEST_F(LineEnds, DirectionFromTheSecondDerivativeWhereTheFirstVanishes) {
    // A cubic along x whose last two control points coincide: no first
    // derivative at its end, so the arrow follows the second one (+x).
    ErrorCode e;
    CParamCurve* curve = new CParamCurve(3, 4, &e);
    ASSERT_EQ(e, 0);
    const CGeomPoint points[] = {{0, 0}, {1, 0}, {2, 0}, {2, 0}};
    for (int i = 0; i < 4; ++i) {
        curve->knots->Append(0);
        (*curve->controlPoints)[i] = points[i];
    }
    curve->knots->period = 1;
    ASSERT_EQ(curve->FinishCurve(), 0);
    IGeomPath* path = NewGeomPath();
    ASSERT_EQ(path->AddSegment(curve), S_OK);
    CGeomPoint attach;
    double angle = 1;
    ASSERT_EQ(TrimPathForArrow(0, *GetArrowheadRecord(1), 1, path->GetPathObject(), &attach, &angle), 0);
    EXPECT_TRUE(attach.IsEqual(CGeomPoint(2, 0)));
    EXPECT_NEAR(angle, 0, 1e-9);
    // With a trim the path is cut on the curve and the angle follows the cut.
    ASSERT_EQ(TrimPathForArrow(0.5, *GetArrowheadRecord(2), 1, path->GetPathObject(), &attach, &angle), 0);
    double x = 0, y = 0;
    ASSERT_EQ(path->EvaluateEnd(1, &x, &y, nullptr, nullptr, nullptr), S_OK);
    EXPECT_NEAR(x, 1.5, 1e-6);
    EXPECT_NEAR(angle, 0, 1e-9);
    path->Release();
}

TEST_F(LineEnds, TrimReachesIntoACollinearNeighbour) {
    // The last line is shorter than the trim: the joint with the line before
    // it moves, and the cut lands where the circle crosses.
    IGeomPath* p = NewGeomPath();
    ErrorCode e;
    ASSERT_EQ(p->AddSegment(new CLineSegment({0, 0}, {0.99, 0}, &e)), S_OK);
    ASSERT_EQ(p->AddSegment(new CLineSegment({0.99, 0}, {1, 0}, &e)), S_OK);
    CGeomPoint attach;
    double angle = 0;
    ASSERT_EQ(TrimPathForArrow(0.1, *GetArrowheadRecord(2), 1, p->GetPathObject(), &attach, &angle), 0);
    double x = 0;
    ASSERT_EQ(p->EvaluateEnd(1, &x, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_NEAR(x, 0.9, 1e-6);
    EXPECT_TRUE(attach.IsEqual(CGeomPoint(1, 0)));
    double length = 0;
    ASSERT_EQ(p->GetLength(&length), S_OK);
    EXPECT_NEAR(length, 0.9, 1e-6);
    p->Release();
}

TEST_F(LineEnds, EveryOutlineDrawsAndItsExtentsHoldItsTip) {
    // Each style's tip and outline points lie in its extent box; on a
    // diagonal path through a scaled current transform its outline reaches
    // the sinks, and the extents measured match the points drawn.
    context->GetCurrentTransform()->Set(2, 0, 0, 2, CGeomPoint(0, 0));
    for (int kind = 1; kind < kArrowheadKinds; ++kind) {
        const ArrowheadRecord* r = GetArrowheadRecord(static_cast<BYTE>(kind));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->lengthFactor, r->widthFactor) << kind;
        EXPECT_TRUE(r->tipX >= 0 && r->tipX <= r->extentX && r->tipY >= 0 && r->tipY <= r->extentY) << kind;
        ASSERT_GT(r->elementCount, 1u) << kind;
        EXPECT_EQ(r->elements[0].op, 0u) << kind;
        for (DWORD i = 0; i < r->elementCount; ++i) {
            const ArrowheadElement& el = r->elements[i];
            EXPECT_TRUE(el.x >= 0 && el.x <= r->extentX && el.y >= 0 && el.y <= r->extentY) << kind << " " << i;
        }

        IGeomPath* path = LinePath({0, 0}, {3, 4});
        Sink stroke, fill;
        ASSERT_EQ(path->AddArrowhead(context, 1, static_cast<BYTE>(kind), 4, 0.02, &stroke, &fill), S_OK) << kind;
        EXPECT_FALSE(stroke.figures.empty() && fill.figures.empty()) << kind;
        // Shortened by the trim in arrow units (0.075 times the factor at
        // this size and weight), in local units (half of the page's here).
        EXPECT_NEAR(Length(path), 5 - r->trim * 0.075 * r->lengthFactor / 2, 1e-9) << kind;
        path->Release();
        // Weight 0 collapses every style onto the path's end.
        path = LinePath({0, 0}, {3, 4});
        Sink stroke0, fill0;
        ASSERT_EQ(path->AddArrowhead(context, 0, static_cast<BYTE>(kind), 4, 0, &stroke0, &fill0), S_OK) << kind;
        for (const CGeomPoint& p : stroke0.All()) EXPECT_TRUE(p.IsEqual(CGeomPoint(0, 0))) << kind;
        for (const CGeomPoint& p : fill0.All()) EXPECT_TRUE(p.IsEqual(CGeomPoint(0, 0))) << kind;
        EXPECT_NEAR(Length(path), 5, kEps) << kind;
        path->Release();

        ShapeDrawRecord record{};
        record.line.EndArrow = static_cast<BYTE>(kind);
        record.line.arrowSize = 4;
        record.line.LineWeight.value = 0.02;
        path = LinePath({0, 0}, {3, 4});
        double x0 = DBL_MAX, x1 = -DBL_MAX, y0 = DBL_MAX, y1 = -DBL_MAX;
        ASSERT_EQ(path->AddArrowheadExtents(context, &record, 1, &x0, &x1, &y0, &y1), S_OK) << kind;
        // The device transform is the identity here: the drawn points are in
        // local units, the extents in page units (twice them).
        Box drawn = BoxOf(stroke.All());
        for (const CGeomPoint& p : fill.All()) drawn.Add(p);
        EXPECT_NEAR(2 * drawn.x0, x0, 1e-3) << kind;
        EXPECT_NEAR(2 * drawn.x1, x1, 1e-3) << kind;
        EXPECT_NEAR(2 * drawn.y0, y0, 1e-3) << kind;
        EXPECT_NEAR(2 * drawn.y1, y1, 1e-3) << kind;
        // Both transforms are as they were.
        EXPECT_EQ(context->GetCurrentTransform()->a, 2);
        EXPECT_EQ(context->GetCurrentTransform()->offset.x, 0);
        EXPECT_EQ(context->GetDeviceTransform()->a, 1);
        EXPECT_EQ(context->GetDeviceTransform()->offset.x, 0);
        path->Release();
    }
    // Extents need all four outputs.
    ShapeDrawRecord record{};
    record.line.EndArrow = 2;
    IGeomPath* path = LinePath({0, 0}, {1, 0});
    double v = 5;
    EXPECT_EQ(path->AddArrowheadExtents(context, &record, 1, &v, nullptr, &v, &v), S_OK);
    EXPECT_EQ(v, 5);
    EXPECT_NEAR(Length(path), 1, kEps);
    path->Release();
}

// An outline's figures as paths of their own, each flattened and measured
// as any path is: what the outline's own figures must give, point for point.
struct PathOutline {
    std::vector<std::vector<CGeomPoint>> stroked, filled;
    double box[4] = {DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX};
};

PathOutline OutlineThroughPaths(IGeomContext* context, const ArrowheadRecord& r) {
    PathOutline out;
    Sink stroke, fill;
    IGeomPath* figure = nullptr;
    Sink* sink = nullptr;
    CGeomPoint at(0, 0);
    auto finish = [&] {
        if (!figure) return;
        EXPECT_EQ(figure->FlattenPath(context, sink), 0);
        EXPECT_EQ(figure->AddPathBounds(context, &out.box[0], &out.box[1], &out.box[2], &out.box[3]), S_OK);
        figure->Release();
        figure = nullptr;
    };
    for (DWORD i = 0; i < r.elementCount; ++i) {
        const ArrowheadElement& el = r.elements[i];
        const CGeomPoint to(el.x, el.y);
        ErrorCode status = 0;
        if (el.op == 0) {
            finish();
            figure = NewGeomPath();
            sink = el.value < 0 ? &stroke : &fill;
        } else if (el.op == 1) {
            EXPECT_EQ(figure->AddSegment(new CLineSegment(at, to, &status)), S_OK);
        } else {
            EXPECT_EQ(figure->AddSegment(new CCircularArc(at, el.value, to, &status)), S_OK);
        }
        EXPECT_EQ(status, 0);
        at = to;
    }
    finish();
    out.stroked = stroke.figures;
    out.filled = fill.figures;
    return out;
}

TEST_F(LineEnds, OutlinesDrawAndMeasureAsPathsOfTheirFigures) {
    // Every style through a placement with a turn, a shear and a mirror, and
    // a device map that scales: the outline's figures give exactly the
    // points and extents that paths made of the same segments give.
    const CTransform placements[] = {
        [] { CTransform m; m.SetIdentity(); return m; }(),
        [] { CTransform m; m.Set(0.6, -0.8, 0.8, 0.6, CGeomPoint(3, -2)); return m; }(),
        [] { CTransform m; m.Set(-1.5, 0.25, 0.1, 2, CGeomPoint(-7, 0.5)); return m; }(),
    };
    for (size_t k = 0; k < std::size(placements); ++k) {
        *context->GetCurrentTransform() = placements[k];
        context->GetDeviceTransform()->Set(96, 0, 0, -96, CGeomPoint(10, 500));
        for (int kind = 1; kind < kArrowheadKinds; ++kind) {
            SCOPED_TRACE(::testing::Message() << "placement " << k << " kind " << kind);
            const ArrowheadRecord* r = GetArrowheadRecord(static_cast<BYTE>(kind));
            ASSERT_NE(r, nullptr);
            const PathOutline expected = OutlineThroughPaths(context, *r);
            Sink stroke, fill;
            ASSERT_EQ(DrawArrowOutline(context, r->elementCount, r->elements, &stroke, &fill), 0);
            double box[4] = {DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX};
            ASSERT_EQ(ArrowOutlineExtents(context, r->elementCount, r->elements, &box[0], &box[1], &box[2], &box[3]),
                      0);
            auto same = [](const std::vector<std::vector<CGeomPoint>>& a,
                           const std::vector<std::vector<CGeomPoint>>& b) {
                if (a.size() != b.size()) return false;
                for (size_t f = 0; f < a.size(); ++f) {
                    if (a[f].size() != b[f].size()) return false;
                    for (size_t i = 0; i < a[f].size(); ++i)
                        if (a[f][i].x != b[f][i].x || a[f][i].y != b[f][i].y) return false;
                }
                return true;
            };
            EXPECT_TRUE(same(stroke.figures, expected.stroked));
            EXPECT_TRUE(same(fill.figures, expected.filled));
            for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], expected.box[i]) << i;
        }
    }
}

TEST_F(LineEnds, ACutRepeatedOnThePutBackPathIsTheSearchedCut) {
    // A line end placed, the path put back and the end placed again (as a
    // measure and then a drawing do) cuts exactly where a fresh path is cut;
    // a path changed in between, or another distance, is cut afresh.
    struct Cut {
        double t0, t1, angle;
        CGeomPoint attach;
    };
    auto cutOf = [](CPath* p, INT end, double d) {
        Cut c{};
        EXPECT_EQ(TrimPathForArrow(d, *GetArrowheadRecord(2), end, p, &c.attach, &c.angle), 0);
        const CSegment* s = p->Segment(end == 0 ? 0 : p->segments.count - 1);
        c.t0 = s->t0;
        c.t1 = s->t1;
        return c;
    };
    auto same = [](const Cut& a, const Cut& b) {
        return std::memcmp(&a.t0, &b.t0, 3 * sizeof(double)) == 0 && a.attach.x == b.attach.x &&
               a.attach.y == b.attach.y;
    };
    const CGeomPoint ends[][3] = {{{0, 0}, {3, 4}, {3, 4}},
                                  {{-2, 7}, {5, 7}, {5, 9}},
                                  {{1e-3, 0}, {1e-3, 2e-3}, {1e-3, 1}},
                                  {{10, -10}, {-10, 10}, {-11, 10}}};
    for (const auto& e : ends)
        for (INT end = 0; end < 2; ++end)
            for (double d : {0.25, 1e-4, 1.0}) {
                SCOPED_TRACE(::testing::Message() << e[1].x << " end " << end << " d " << d);
                IGeomPath* fresh = LinePath(e[0], e[1]);
                const Cut expected = cutOf(fresh->GetPathObject(), end, d);
                fresh->Release();

                IGeomPath* again = LinePath(e[0], e[1]);
                CPath* p = again->GetPathObject();
                CPathEndsCopy ends;
                ASSERT_TRUE(ends.Save(p));
                cutOf(p, end, d);
                ends.Restore(p);
                CPathEndsCopy uncut;
                ASSERT_TRUE(uncut.Save(p));
                EXPECT_TRUE(same(cutOf(p, end, d), expected));
                // Another distance on the same line.
                uncut.Restore(p);
                IGeomPath* other = LinePath(e[0], e[1]);
                const Cut expectedOther = cutOf(other->GetPathObject(), end, d / 2);
                other->Release();
                EXPECT_TRUE(same(cutOf(p, end, d / 2), expectedOther));
                again->Release();

                // The line changed between the two cuts: cut as a new path
                // of the changed line is.
                IGeomPath* moved = LinePath(e[0], e[1]);
                p = moved->GetPathObject();
                cutOf(p, end, d);
                ASSERT_EQ(p->Segment(0)->MoveEndPoint(end == 0 ? -1 : 1, e[2]), 0);
                IGeomPath* clean = NewGeomPath();
                ASSERT_EQ(clean->AddSegment(p->Segment(0)->Clone()), S_OK);
                EXPECT_TRUE(same(cutOf(p, end, d), cutOf(clean->GetPathObject(), end, d)));
                clean->Release();
                moved->Release();
            }
}

TEST_F(LineEnds, TheCuttingCircleMakesAPlainPairWithEverySegment) {
    // The cut builds its circle-and-segment pair itself: the plain pair that
    // MakeSegmentPair makes for a circle first without a swap, whatever the
    // segment.
    ErrorCode e = 0;
    CCircularArc circle(CGeomPoint(0, 0), 0.5, &e);
    ASSERT_EQ(e, 0);
    CLineSegment line(CGeomPoint(0, 0), CGeomPoint(2, 1), &e);
    CCircularArc arc(CGeomPoint(0, 0), 0.3, CGeomPoint(2, 0), &e);
    CEllipticalArc ellipse(CGeomPoint(0, 0), CGeomPoint(1, 0.5), CGeomPoint(2, 0), 0.2, 0.5, &e);
    const CSegment* segments[] = {&line, &arc, &ellipse, &circle};
    for (const CSegment* s : segments) {
        CSegmentPair* made = nullptr;
        ASSERT_EQ(MakeSegmentPair(&circle, s, 0, &made), 0);
        EXPECT_TRUE(typeid(*made) == typeid(CSegmentPair)) << s->GetKind();
        EXPECT_EQ(made->first, &circle);
        EXPECT_EQ(made->second, s);
        EXPECT_EQ(made->swapped, 0);
        delete made;
    }
}

TEST_F(LineEnds, UnknownOutlineOpFails) {
    const ArrowheadElement bad[] = {{0, 0, 0, -1}, {1, 1, 0, 0}, {7, 2, 0, 0}};
    Sink stroke, fill;
    EXPECT_EQ(DrawArrowOutline(context, 3, bad, &stroke, &fill), kErrArrowOutline);
    EXPECT_TRUE(stroke.figures.empty());
}

// Line ends measured at both ends of paths of one to four segments (the trim
// reaching into a neighbour or not; lines, kept by value, and arcs, cloned,
// at the ends) leave, once the ends copied before are put back, the path as
// it was: its flattening is the same point for point.
TEST_F(LineEnds, EndsPutBackLeaveThePathAsItWas) {
    const std::vector<std::vector<CGeomPoint>> cases = {
        {{0, 0}, {1, 0}},
        {{0, 0}, {0.01, 0}, {1, 0}},
        {{0, 0}, {0.5, 0.5}, {1, 0}, {1, -0.005}},
        {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}},
        {{0, 0}, {1, 0}, {2, 0.5}},
        {{0, 0}, {1, 0}, {2, 0}, {3, 1}},
    };
    // The bow of each case's segments: an arc where it is not 0.
    const std::vector<std::vector<double>> bows = {{}, {}, {}, {}, {0.3, -0.2}, {0.2, 0, 0.1}};
    auto flattened = [&](IGeomPath* p) {
        Sink sink;
        EXPECT_EQ(p->FlattenPath(context, &sink), 0);
        return sink.All();
    };
    ShapeDrawRecord record{};
    record.line.LineWeight.value = 0.05;
    record.line.arrowSize = 2;
    record.line.BeginArrow = 4;
    record.line.EndArrow = 13;
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        IGeomPath* p = NewGeomPath();
        ErrorCode e;
        for (size_t i = 1; i < cases[k].size(); ++i) {
            const double bow = i - 1 < bows[k].size() ? bows[k][i - 1] : 0;
            CSegment* s = bow != 0 ? static_cast<CSegment*>(new CCircularArc(cases[k][i - 1], bow, cases[k][i], &e))
                                   : new CLineSegment(cases[k][i - 1], cases[k][i], &e);
            ASSERT_EQ(e, 0);
            ASSERT_EQ(p->AddSegment(s), S_OK);
        }
        const std::vector<CGeomPoint> before = flattened(p);
        const double length = Length(p);
        CPathEndsCopy ends;
        ASSERT_TRUE(ends.Save(p->GetPathObject()));
        double x0 = DBL_MAX, x1 = -DBL_MAX, y0 = DBL_MAX, y1 = -DBL_MAX;
        ASSERT_EQ(p->AddArrowheadExtents(context, &record, 0, &x0, &x1, &y0, &y1), S_OK);
        ASSERT_EQ(p->AddArrowheadExtents(context, &record, 1, &x0, &x1, &y0, &y1), S_OK);
        EXPECT_LT(Length(p), length - 1e-3);  // measured on the trimmed path
        ends.Restore(p->GetPathObject());
        const std::vector<CGeomPoint> after = flattened(p);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].x, before[i].x) << i;
            EXPECT_EQ(after[i].y, before[i].y) << i;
        }
        p->Release();
    }
}

}  // namespace
