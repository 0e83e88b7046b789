// PolylineHitTest over 10,000 circles flattened at 96 dpi with a half-pixel
// tolerance (about 240,000 point pairs), the pointer mostly off them.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "geometry/segments/arc_segment.h"
#include "geometry/base/geom_context.h"
#include "geometry/base/hit_test.h"
#include "geometry/base/render_context.h"
#include "platform/kernel/crt.h"

namespace {

// The points are arrays of two INTs lying back to back, the layout that the cast in the benchmark
// relies on.
struct VectorSink : CPointSink {
    ErrorCode AddPoint(CGeomPoint p, double) override {
        points.push_back({RoundToInt(p.x), RoundToInt(p.y)});
        return 0;
    }
    std::vector<std::array<INT, 2>> points;
};

// All the circles share one point array; sizes holds the number of points of each, in the same
// order, and is what separates one circle from the next.
struct Scene {
    Scene() {
        RenderContext rc{};
        rc.mapping.xScale = 96;
        rc.pageScale = rc.drawingScale = 1;
        rc.current = AffineMatrix{1, 0, 0, 1, 0, 0};
        rc.device = AffineMatrix{96, 0, 0, -96, 0, 12000};
        IGeomContext* g = nullptr;
        CreateGeomContext(&rc, &g);  // tolerance: half a pixel
        VectorSink sink;
        for (int row = 0; row < 100; ++row) {
            for (int col = 0; col < 100; ++col) {
                ErrorCode e;
                // With a radius of 0.56 and a pitch of 1.25 neighbouring circles stay 0.13 apart,
                // about 12 pixels.
                CCircularArc circle(CGeomPoint(0.6 + col * 1.25, 0.6 + row * 1.25), 0.56, &e);
                size_t first = sink.points.size();
                // The start point goes in ahead of Flatten's points and after first is taken, so
                // it counts towards this circle's size.
                sink.AddSegmentPoint(circle, circle.t0, g);
                circle.Flatten(g, &sink);
                sizes.push_back(static_cast<INT>(sink.points.size() - first));
            }
        }
        g->Release();
        points = std::move(sink.points);
        // A circle of s points has s - 1 pairs, as its last point is not joined to the next
        // circle: 25 points make 24.
        for (INT s : sizes) pairs += s - 1;
        // A fixed seed gives the same 64 pointer positions in every run, spread over the 12000 by
        // 12000 pixels of the grid.
        CrtSrand(1);
        for (int i = 0; i < 64; ++i) pointers.push_back({CrtRand() % 12000, CrtRand() % 12000});
    }
    std::vector<std::array<INT, 2>> points;
    std::vector<INT> sizes;
    std::vector<std::array<INT, 2>> pointers;
    long long pairs = 0;
};

const Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_PolylineHitTest(benchmark::State& state) {
    const Scene& s = TheScene();
    const INT(*points)[2] = reinterpret_cast<const INT(*)[2]>(s.points.data());
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        // Cycling through the positions averages the time over different places instead of
        // measuring a single one.
        const auto& p = s.pointers[i++ % s.pointers.size()];
        INT nearest[2];
        hits += PolylineHitTest(p[0], p[1], points, s.sizes.data(), static_cast<INT>(s.sizes.size()), 3, nearest);
        benchmark::DoNotOptimize(nearest);
    }
    state.counters["pairs"] = static_cast<double>(s.pairs);
    // The rate credits every call with all the pairs of the scene.
    state.counters["pairs/s"] = benchmark::Counter(static_cast<double>(s.pairs) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    state.counters["hit share"] = static_cast<double>(hits) / state.iterations();
}
BENCHMARK(BM_PolylineHitTest);

}  // namespace

BENCHMARK_MAIN();
