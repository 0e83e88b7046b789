// Shape operations on random polygon pairs against an independent polygon
// clipper's areas, their reproducibility, and curved operands.
#include <gtest/gtest.h>

#include <algorithm>
// The clipper's default rescaling to integers costs about 1e-7 of relative
// accuracy; its own floating-point arithmetic is the reference here.
#define BOOST_GEOMETRY_NO_ROBUSTNESS
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <memory>
#include <random>

#include "geometry/tests/shape_ops_fixture.h"

namespace shape_ops_test {
namespace {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BMulti = bg::model::multi_polygon<BPolygon>;

// Random star polygons go through union, intersect and subtract, and the areas must match
// Boost.Geometry's; GeneralPosition first drops pairs whose features lie too close together. Two
// further tests compare repeated runs value by value and check a closed spline against area
// identities. RunOperation releases the shapes it is given, so each run needs newly made ones.
// kTol is the tolerance of every operation here and also sets the gap for the filter.
constexpr double kTol = 1e-6;

// A simple polygon, star-shaped about c: one vertex in each of n equal
// sectors (so no gap between neighbours reaches half a turn), radii from
// 0.5 to 2.
Poly RandomStar(std::mt19937& rng, CGeomPoint c) {
    std::uniform_int_distribution<int> count(4, 12);
    std::uniform_real_distribution<double> jitter(0, 0.8), radius(0.5, 2);
    const int n = count(rng);
    Poly p;
    for (int i = 0; i < n; ++i) {
        // Jitter stays below 0.8 of a sector, so neighbouring vertices are between 0.2 and 1.8
        // sectors apart: with n = 4 that is at most 162 degrees. The angles rise with i, so the
        // ring runs counterclockwise.
        double a = 2 * M_PI * (i + jitter(rng)) / n, r = radius(rng);
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return p;
}

double SegmentDistance(const CGeomPoint& p, const CGeomPoint& a, const CGeomPoint& b) {
    CGeomPoint d = b - a, v = p - a;
    // Clamping keeps the nearest point on the segment rather than on its infinite line. For p (3,
    // 1) and the segment (0, 0) to (2, 0), t is 1.5 before the clamp and 1 after, giving a
    // distance of sqrt(2). The edge must have length, or this divides by zero.
    double t = std::clamp((v.x * d.x + v.y * d.y) / (d.x * d.x + d.y * d.y), 0.0, 1.0);
    return std::hypot(v.x - t * d.x, v.y - t * d.y);
}

// General position: every vertex far from the other polygon's edges and from
// its own non-adjacent edges, and the crossings far from each other.
bool GeneralPosition(const Poly& a, const Poly& b, double gap) {
    for (const Poly* p : {&a, &b})
        for (const Poly* q : {&a, &b})
            for (size_t i = 0; i < p->size(); ++i)
                for (size_t j = 0; j < q->size(); ++j) {
                    // Edge j runs from vertex j to j + 1, so vertex i is an end of edges i and i -
                    // 1. Their distance is 0 and would reject every polygon.
                    if (p == q && (j == i || (j + 1) % q->size() == i)) continue;
                    if (SegmentDistance((*p)[i], (*q)[j], (*q)[(j + 1) % q->size()]) < gap) return false;
                }
    std::vector<CGeomPoint> crossings;
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j) {
            CGeomPoint p = a[i], r = a[(i + 1) % a.size()] - p, q = b[j], s = b[(j + 1) % b.size()] - q;
            double d = r.x * s.y - r.y * s.x;
            // Parallel edges have no single crossing. If they overlap, an end of one lies on the
            // other, which the vertex test above has already rejected.
            if (std::fabs(d) < 1e-12) continue;
            CGeomPoint w = q - p;
            // Solves p + t r = q + u s by cross products. For p (0, 0), r (2, 0), q (1, -1), s (0,
            // 2): d is 4, t and u are both 0.5, and the crossing is (1, 0).
            double t = (w.x * s.y - w.y * s.x) / d, u = (w.x * r.y - w.y * r.x) / d;
            if (t >= 0 && t <= 1 && u >= 0 && u <= 1) crossings.push_back({p.x + t * r.x, p.y + t * r.y});
        }
    for (size_t i = 0; i < crossings.size(); ++i)
        for (size_t j = i + 1; j < crossings.size(); ++j)
            if (std::hypot(crossings[i].x - crossings[j].x, crossings[i].y - crossings[j].y) < gap) return false;
    return true;
}

BPolygon ToBoost(const Poly& p) {
    BPolygon out;
    for (const CGeomPoint& v : p) bg::append(out.outer(), BPoint(v.x, v.y));
    // Boost's default polygon is closed and clockwise: the first point is repeated here, and
    // correct reverses the counterclockwise ring, whose area would otherwise count as negative.
    bg::append(out.outer(), BPoint(p[0].x, p[0].y));
    bg::correct(out);
    return out;
}

// The area of the operation's result, NAN when it failed.
double OperationArea(WORD command, const Poly& a, const Poly& b) {
    ErrorCode e;
    std::unique_ptr<CShapeOperation> op(RunOperation(command, {PolygonShape({a}), PolygonShape({b})}, kTol, &e));
    // The error is tested before op is used. NAN compares false with everything, so a failed
    // operation also fails the caller's EXPECT_NEAR.
    return e ? NAN : Area(op->listA);
}

TEST(ShapeOperationProperties, RandomPolygonPairsMatchBoostGeometry) {
    std::mt19937 rng(20261219);
    std::uniform_real_distribution<double> offset(-1.5, 1.5);
    int tested = 0;
    // n counts attempts and tested the pairs that pass the filter. The check after the loop
    // demands 100, so a filter that rejects nearly everything cannot pass unnoticed.
    for (int n = 0; n < 300 && tested < 120; ++n) {
        Poly a = RandomStar(rng, {0, 0});
        Poly b = RandomStar(rng, {offset(rng), offset(rng)});
        if (!GeneralPosition(a, b, 10 * kTol)) continue;
        ++tested;
        BPolygon pa = ToBoost(a), pb = ToBoost(b);
        BMulti u, i, d;
        bg::union_(pa, pb, u);
        bg::intersection(pa, pb, i);
        bg::difference(pa, pb, d);
        // The difference is a less b, so the operands must go to OperationArea in the same order.
        struct {
            WORD command;
            double expected;
        } rows[] = {{kCmdUnion, bg::area(u)}, {kCmdIntersect, bg::area(i)}, {kCmdSubtract, bg::area(d)}};
        for (const auto& r : rows) {
            double got = OperationArea(r.command, a, b);
            // The margin is relative above an area of 1 and absolute below it: an area of 5 allows
            // 5e-9, and an empty intersection still allows 1e-9.
            EXPECT_NEAR(got, r.expected, 1e-9 * std::max(1.0, r.expected)) << "pair " << n << " command " << r.command;
        }
    }
    EXPECT_GE(tested, 100);
}

// Every row of the result: segment kinds and end points.
std::vector<double> Rows(const CContourList& list) {
    std::vector<double> rows;
    for (INT i = 0; i < list.count; ++i) {
        const CContour& c = *list.Contour(i);
        for (INT k = 0; k < c.pieces.count; ++k) {
            const CSegment& s = *c.Piece(k)->segment;
            CGeomPoint p, q;
            s.PointAt(s.t0, &p);
            s.PointAt(s.t1, &q);
            rows.insert(rows.end(), {double(s.GetKind()), p.x, p.y, q.x, q.y});
        }
        // The mark ends a contour, so grouping counts too: one contour of two segments gives 11
        // numbers, two contours of one segment give 12.
        rows.push_back(-1);
    }
    return rows;
}

TEST(ShapeOperationProperties, TwoRunsGiveTheSameRows) {
    std::mt19937 rng(7);
    for (WORD command : {kCmdUnion, kCmdIntersect, kCmdSubtract, kCmdFragment}) {
        // Drawn outside the run loop, so both runs see the same polygons, while each command gets
        // a new pair from the shared generator.
        Poly a = RandomStar(rng, {0, 0}), b = RandomStar(rng, {0.5, 0.2});
        std::vector<double> first;
        for (int run = 0; run < 2; ++run) {
            ErrorCode e;
            IGeomShape* sa = PolygonShape({a});
            ASSERT_TRUE(AddPathOf(sa, {Circle(0.3, 0.1, 0.7)}));
            std::unique_ptr<CShapeOperation> op(RunOperation(command, {sa, PolygonShape({b})}, kTol, &e));
            ASSERT_EQ(e, 0);
            std::vector<double> rows = Rows(op->listA);
            // A fragment operation also keeps results in its regions, so these are added to the
            // comparison. The cast is unchecked and relies on the command test.
            if (command == kCmdFragment) {
                auto* f = static_cast<CFragmentOperation*>(op.get());
                for (INT i = 0; i < f->regions.count; ++i) {
                    std::vector<double> r = Rows(*f->Region(i));
                    rows.insert(rows.end(), r.begin(), r.end());
                }
            }
            if (run == 0)
                first = rows;
            else
                EXPECT_EQ(rows, first) << command;
        }
    }
}

TEST(ShapeOperationProperties, ClosedSplineCutBySquare) {
    const Poly knots = {{0, 0}, {3, 0.2}, {3.2, 3}, {0.1, 2.8}};
    auto spline = [&] {
        IGeomShape* s = NewShape();
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // lambda that returns a shape.
        EXPECT_TRUE(AddPathOf(s, {ClosedSpline(knots)}));
        return s;
    };
    auto square = [] { return PolygonShape({Rect(1.5, 1.5, 4.5, 4.5)}); };
    double areaSpline = 0, areaSquare = 9;
    // This shape is measured directly and never reaches RunOperation, so it is released by hand.
    IGeomShape* s = spline();
    ASSERT_EQ(ShapeGeometryArea(s, &areaSpline), 0);
    s->Release();
    ASSERT_GT(areaSpline, 5);
    double results[3];
    const WORD commands[] = {kCmdUnion, kCmdIntersect, kCmdSubtract};
    for (int k = 0; k < 3; ++k) {
        ErrorCode e;
        std::unique_ptr<CShapeOperation> op(RunOperation(commands[k], {spline(), square()}, kTol, &e));
        ASSERT_EQ(e, 0) << commands[k];
        ASSERT_EQ(op->listA.count, 1) << commands[k];
        results[k] = Area(op->listA);
    }
    // Union and intersection together cover both operands once; the
    // difference is the spline less the shared part.
    EXPECT_NEAR(results[0] + results[1], areaSpline + areaSquare, 1e-6);
    EXPECT_NEAR(results[2], areaSpline - results[1], 1e-6);
    // Both identities would also hold for an intersection of 0 with a union of the full sum, so a
    // real overlap is required.
    EXPECT_GT(results[1], 0.5);

    // Fragment and Trim cut the spline too.
    ErrorCode e;
    std::unique_ptr<CShapeOperation> op(RunOperation(kCmdFragment, {spline(), square()}, kTol, &e));
    ASSERT_EQ(e, 0);
    // The three regions are the spline alone, the shared part and the square alone.
    EXPECT_EQ(static_cast<CFragmentOperation*>(op.get())->regions.count, 3);
    op.reset(RunOperation(kCmdTrim, {spline(), square()}, kTol, &e));
    ASSERT_EQ(e, 0);
    auto* t = static_cast<CFragmentOperation*>(op.get());
    // The outlines cross twice, at the square's left and bottom edges, and two points divide a
    // closed curve into two pieces.
    ASSERT_EQ(t->regions.count, 2);
    EXPECT_EQ(t->Region(0)->count, 2);
    EXPECT_EQ(t->Region(1)->count, 2);
}

}  // namespace
}  // namespace shape_ops_test
