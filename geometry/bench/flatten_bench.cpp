// FlattenPath over 10,000 paths (rectangles of four lines, circles of two
// arcs, open cubic splines of 20 control points) at 96 dpi with a
// half-pixel tolerance, into poly-polyline sinks on array blocks; the
// figure is device points per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/base/errors.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/base/geom_context.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"
#include "geometry/base/point_sinks.h"
#include "geometry/base/render_context.h"

namespace {

// A closed outline 1 wide and 0.6 high: the fifth corner repeats the first, so that four lines
// come from c[i] to c[i + 1].
IGeomPath* Rectangle(double x, double y) {
    IGeomPath* p = NewGeomPath();
    const CGeomPoint c[] = {{x, y}, {x + 1, y}, {x + 1, y + 0.6}, {x, y + 0.6}, {x, y}};
    ErrorCode e;
    for (int i = 0; i < 4; ++i) p->AddSegment(new CLineSegment(c[i], c[i + 1], &e));
    return p;
}

IGeomPath* Circle(double x, double y) {
    IGeomPath* p = NewGeomPath();
    ErrorCode e;
    for (int half = 0; half < 2; ++half) {
        CCircularArc* arc = new CCircularArc(CGeomPoint(x + 0.5, y + 0.5), 0.45, &e);
        // The first arc runs from 0 to pi and the second from pi to 2 pi, so they join into a full
        // turn.
        arc->SetRange(half * M_PI, (half + 1) * M_PI);
        p->AddSegment(arc);
    }
    return p;
}

// The control points zigzag between y and y + 0.4 while x advances by 0.05, which keeps the curve
// bending along its whole length.
IGeomPath* Spline(double x, double y) {
    IGeomPath* p = NewGeomPath();
    ErrorCode e;
    CParamCurve* c = new CParamCurve(3, 20, &e);
    for (int i = 0; i < 20; ++i) {
        // The knots become 0, 0, 0, 0, 1, 2 and so on up to 16; the period set below, 17,
        // continues that sequence.
        c->knots->Append(i < 4 ? 0 : i - 3);
        (*c->controlPoints)[i] = CGeomPoint(x + i * 0.05, y + 0.4 * (i % 2));
    }
    c->knots->period = 17;
    c->FinishCurve();
    p->AddSegment(c);
    return p;
}

// Holds everything the timed loops reuse. The store is started and the block types registered
// before the two buffers are created, and the sink is attached only once both exist.
struct Scene {
    Scene() {
        CreateErrorTrace();
        StartObjectStore();
        // The 2 is the u16 count at the start of each buffer; an element is a POINT of 8 bytes or
        // a DWORD figure size of 4.
        static const TypeDescriptor kTypes[] = {
            {kDevicePointBufferType, 2, 8, kKindArray, 0, nullptr, nullptr},
            {kFigureCountBufferType, 2, 4, kKindArray, 0, nullptr, nullptr},
            {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        RegisterBlockTypes(kTypes, 10);
        CreateBlock(nullptr, &points, kDevicePointBufferType, kNoId, kNoIndex);
        CreateBlock(nullptr, &counts, kFigureCountBufferType, kNoId, kNoIndex);
        CreatePolyPolylineSink(&sink);
        AttachPolyPolylineBuffers(points, counts, sink);
        RenderContext rc{};
        rc.mapping.xScale = 96;
        rc.pageScale = rc.drawingScale = 1;
        rc.current = AffineMatrix{1, 0, 0, 1, 0, 0};
        // Device y runs downwards, so y becomes 12000 - 96 y. The grid reaches just under 125
        // units each way, or 12000 pixels, so no point is clamped by RoundToInt.
        rc.device = AffineMatrix{96, 0, 0, -96, 0, 12000};
        CreateGeomContext(&rc, &context);  // tolerance: half a pixel
        for (int i = 0; i < 10000; ++i) {
            // A grid of 100 columns with a pitch of 1.25: path 250 stands in column 50, row 2, at
            // (62.5, 2.5).
            const double x = (i % 100) * 1.25, y = (i / 100) * 1.25;
            paths.push_back(i % 3 == 0 ? Rectangle(x, y) : i % 3 == 1 ? Circle(x, y) : Spline(x, y));
        }
    }
    std::vector<IGeomPath*> paths;
    IGeomContext* context = nullptr;
    CPolyPolylineSink* sink = nullptr;
    BlockRef* points = nullptr;
    BlockRef* counts = nullptr;
};

// Clears the count alone. The block keeps the size it has grown to, so later paths mostly write
// into space that is already there.
void Empty(BlockRef* buffer) { std::memset(buffer->address, 0, 2); }

void BM_FlattenPaths(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles the
    // iteration count; the scene is built on the first call, outside the timed loop.
    static Scene scene;
    int64_t devicePoints = 0;
    for (auto _ : state) {
        for (IGeomPath* p : scene.paths) {
            // Emptied before every path, so that the u16 count holds the points of one path only
            // and the total is summed in 64 bits.
            Empty(scene.points);
            Empty(scene.counts);
            if (p->FlattenPath(scene.context, scene.sink) != 0) state.SkipWithError("flattening failed");
            devicePoints += BufferCount(scene.points);
        }
    }
    state.counters["device_points/s"] = benchmark::Counter(static_cast<double>(devicePoints), benchmark::Counter::kIsRate);
    // The divisor falls back to 1 so that a run without iterations does not divide by zero.
    state.counters["points/iteration"] =
        static_cast<double>(devicePoints) / static_cast<double>(state.iterations() ? state.iterations() : 1);
}
BENCHMARK(BM_FlattenPaths)->Unit(benchmark::kMillisecond);

// The same paths into a plain vector of rounded points: what the sinks add.
struct VectorSink : CPointSink {
    // Rounds as the device sinks do, so the difference between the two benchmarks lies in how the
    // points are stored.
    ErrorCode AddPoint(CGeomPoint p, double) override {
        points.push_back(POINT{RoundToInt(p.x), RoundToInt(p.y)});
        return 0;
    }
    std::vector<POINT> points;
};

void BM_FlattenPathsIntoVector(benchmark::State& state) {
    static Scene scene;
    VectorSink sink;
    sink.points.reserve(1000);
    int64_t devicePoints = 0;
    for (auto _ : state) {
        for (IGeomPath* p : scene.paths) {
            // clear keeps the vector's capacity, so reallocation stops once the longest path has
            // been through.
            sink.points.clear();
            p->FlattenPath(scene.context, &sink);
            devicePoints += static_cast<int64_t>(sink.points.size());
        }
    }
    state.counters["device_points/s"] = benchmark::Counter(static_cast<double>(devicePoints), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlattenPathsIntoVector)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
