// Union, Intersect and Subtract of two polygons of 1,000 lines each, from
// two shapes in memory to the assembled result contours, beside a polygon
// clipper on the same polygons: (a) two overlapping regular 1,000-gons (2
// crossings), (b) two 500-spike stars, the second turned by half a vertex
// step (1,000 crossings).
#define BOOST_GEOMETRY_NO_ROBUSTNESS
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <vector>

#include "core/component/class_table.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/segments/line_segment.h"
#include "geometry/operations/shape_operation.h"

namespace {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BMulti = bg::model::multi_polygon<BPolygon>;
using Poly = std::vector<CGeomPoint>;

// Has to be even: the star alternates outer and inner vertices, and the closing line must join an
// inner one to an outer one. 1000 vertices make 500 spikes.
constexpr int kVertices = 1000;

// The first vertex is not repeated at the end; Shape and ToBoost each close the outline in their
// own way. With centres 0 and 1 and radius 1 the two polygons cross near x = 0.5, once above and
// once below the axis.
Poly RegularPolygon(double cx) {
    Poly p;
    for (int i = 0; i < kVertices; ++i) {
        double a = 2 * M_PI * i / kVertices;
        p.push_back({cx + std::cos(a), std::sin(a)});
    }
    return p;
}

Poly Star(double turn) {
    Poly p;
    for (int i = 0; i < kVertices; ++i) {
        double a = 2 * M_PI * i / kVertices + turn, r = i % 2 ? 0.5 : 1;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

IGeomShape* Shape(const Poly& poly) {
    // The class is looked up by its id, so no call here names its code. The volatile pointer keeps
    // a reference to the creating function that the compiler may not drop, and with it the code
    // stays linked in.
    static auto* volatile keepShapeClass = &CreateShapeGeometry;  // the class is made by id only
    (void)keepShapeClass;
    IGeomShape* s = nullptr;
    CreateRegisteredObject(CLSID_CShape, nullptr, IID_IGeomShape, reinterpret_cast<void**>(&s));
    IGeomPath* path = NewGeomPath();
    for (size_t i = 0; i < poly.size(); ++i) {
        ErrorCode e;
        path->AddSegment(new CLineSegment(poly[i], poly[(i + 1) % poly.size()], &e));
    }
    // Called after the last line is added, when the path's ends meet.
    path->UpdateClosed();
    path->SetFlags(1, 0);
    s->AddPath(path);
    return s;
}

BPolygon ToBoost(const Poly& p) {
    BPolygon out;
    for (const CGeomPoint& v : p) bg::append(out.outer(), BPoint(v.x, v.y));
    bg::append(out.outer(), BPoint(p[0].x, p[0].y));
    // The library's default polygon is closed and clockwise, whereas these vertices run
    // counterclockwise; correct reverses them, as the operations expect.
    bg::correct(out);
    return out;
}

struct Pair {
    Poly a, b;
};

const Pair& Polygons(int which) {
    // Built once and shared by both benchmarks, so they work on identical vertices. The second
    // star is turned by pi / 1000, half the vertex step of 2 pi / 1000.
    static const Pair pairs[2] = {{RegularPolygon(0), RegularPolygon(1)}, {Star(0), Star(M_PI / kVertices)}};
    return pairs[which];
}

// The order must match the cases in BoostGeometry and the operation numbers in Arguments, or the
// two sides would time different operations under the same argument.
const WORD kCommands[] = {kCmdUnion, kCmdIntersect, kCmdSubtract};

// The input shapes are built once, outside the timing, and serve every pass; the operation object
// is made and deleted within each pass, so its set-up and release are timed too.
void ShapeOperation(benchmark::State& state) {
    const Pair& p = Polygons(static_cast<int>(state.range(0)));
    const WORD command = kCommands[state.range(1)];
    IGeomShape* a = Shape(p.a);
    IGeomShape* b = Shape(p.b);
    for (auto _ : state) {
        CShapeOperation* op = nullptr;
        MakeShapeOperation(command, 1e-6, &op);
        op->AddShape(nullptr, a, 1);
        op->AddShape(nullptr, b, 2);
        op->BuildResult();
        benchmark::DoNotOptimize(op->listA.count);
        delete op;
    }
    a->Release();
    b->Release();
}

void BoostGeometry(benchmark::State& state) {
    const Pair& p = Polygons(static_cast<int>(state.range(0)));
    const BPolygon a = ToBoost(p.a), b = ToBoost(p.b);
    for (auto _ : state) {
        // Declared inside the loop, so building and freeing the result is timed here as well.
        BMulti out;
        switch (state.range(1)) {
            case 0: bg::union_(a, b, out); break;
            case 1: bg::intersection(a, b, out); break;
            default: bg::difference(a, b, out); break;
        }
        benchmark::DoNotOptimize(out.size());
    }
}

// Arguments: polygons (0 the 1,000-gons, 1 the stars), operation (0 Union,
// 1 Intersect, 2 Subtract).
void Arguments(benchmark::internal::Benchmark* b) {
    // Six runs in all. The first argument comes back as range(0) and the second as range(1): {1,
    // 2} subtracts the stars.
    for (int polygons : {0, 1})
        for (int op : {0, 1, 2}) b->Args({polygons, op});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(ShapeOperation)->Apply(Arguments);
BENCHMARK(BoostGeometry)->Apply(Arguments);

}  // namespace

BENCHMARK_MAIN();
