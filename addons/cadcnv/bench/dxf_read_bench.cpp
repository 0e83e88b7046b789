// The engine reading a 100,000-entity release 12 file (lines, arcs, circles,
// four-vertex polylines, texts and inserts of a block) and walking every
// entity through its getters; the file is written by the engine's writer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "addons/cadcnv/engine/dxf_engine.h"

namespace {

// The path is kept in a static, so the file is written once per process. The library may call the
// benchmark function several times while it settles the iteration count, and later calls return at
// once.
std::string BenchFile() {
    static std::string path;
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() / "cadcnv_bench_100k.dxf").string();
    DXEGRIP out = DXE_CreateDXFDrawing(path.c_str(), 12);
    const double base[3] = {0, 0, 0};
    // The block is defined before the entities, since the inserts below refer to it by the name
    // "MARK".
    DXEGRIP block = DXE_StartBlock(out, "MARK", base, 0);
    DXEGRIP mark = DXE_NewEntity(out, kDxfCircle);
    DXE_SetEntityPoint(mark, 0, base);
    DXE_SetEntityReal(mark, 40, 0.25);
    DXE_WriteEntity(block, mark);
    DXE_ReleaseGrip(mark);
    DXE_EndBlock(block);
    DXE_ReleaseGrip(block);
    DXEGRIP section = DXE_GetEntitySection(out);
    // Each entity is created from the drawing, filled, written to the section and released here,
    // so the callers supply only the type and its values.
    auto write = [&](int type, auto fill) {
        DXEGRIP e = DXE_NewEntity(out, type);
        DXE_SetEntityLayer(e, "L1");
        fill(e);
        DXE_WriteEntity(section, e);
        DXE_ReleaseGrip(e);
    };
    // 16,667 passes, each writing six shapes, which makes 100,002 when a polyline counts as one
    // with its vertices and end mark.
    for (int i = 0; i < 100000 / 6 + 1; ++i) {
        // Each pass shifts the shapes so that coordinates differ: i = 100 gives a = (1, 2, 0) and
        // b = (2, 3, 0).
        double a[3] = {i * 0.01, i * 0.02, 0}, b[3] = {i * 0.01 + 1, i * 0.02 + 1, 0};
        write(kDxfLine, [&](DXEGRIP e) { DXE_SetEntityPoint(e, 0, a), DXE_SetEntityPoint(e, 1, b); });
        write(kDxfArc, [&](DXEGRIP e) {
            DXE_SetEntityPoint(e, 0, a), DXE_SetEntityReal(e, 40, 1), DXE_SetEntityReal(e, 50, 0), DXE_SetEntityReal(e, 51, 1.5);
        });
        write(kDxfCircle, [&](DXEGRIP e) { DXE_SetEntityPoint(e, 0, b), DXE_SetEntityReal(e, 40, 2); });
        // A polyline is a run of records: this header, its vertices, then the end mark. The order
        // of these writes must hold.
        write(kDxfPolyline, [&](DXEGRIP e) { DXE_SetEntityInt(e, 70, 1); });
        for (int v = 0; v < 4; ++v)
            write(kDxfVertex, [&](DXEGRIP e) {
                // The two bits of v give the offsets (0,0), (1,0), (0,1) and (1,1) from a.
                double p[3] = {a[0] + (v & 1), a[1] + (v >> 1), 0};
                DXE_SetEntityPoint(e, 0, p);
            });
        write(kDxfSeqEnd, [](DXEGRIP) {});
        write(kDxfText, [&](DXEGRIP e) { DXE_SetEntityPoint(e, 0, a), DXE_SetEntityReal(e, 40, 0.2), DXE_SetEntityString(e, 1, "Room 101"); });
        write(kDxfInsert, [&](DXEGRIP e) { DXE_SetEntityString(e, 2, "MARK"), DXE_SetEntityPoint(e, 0, b); });
    }
    DXE_ReleaseGrip(section);
    DXE_ReleaseGrip(out);
    return path;
}

void BM_ReadAndWalk(benchmark::State& state) {
    // Fetched before the timed loop, so writing the file does not count in the result.
    const std::string path = BenchFile();
    size_t entities = 0;
    for (auto _ : state) {
        // Opening and releasing the drawing sit inside the loop, so they are part of the time
        // measured.
        DXEGRIP d = DXE_OpenDrawing(path.c_str());
        DXEGRIP s = DXE_OpenEntitySection(d);
        double p[3], r;
        char text[64];
        // Reset at each iteration, so after the loop it holds the count of one walk, not a sum.
        entities = 0;
        while (DXEGRIP e = DXE_GetNextEntity(s)) {
            // Polyline headers and end marks fall to the default and have only their layer read,
            // yet they count as entities.
            switch (DXE_GetEntityType(e)) {
            case kDxfLine: DXE_GetLineStart(e, p), DXE_GetLineEnd(e, p); break;
            case kDxfArc: DXE_GetArcCenter(e, p), DXE_GetArcRadius(e, &r), DXE_GetArcStartAngle(e, &r); break;
            case kDxfCircle: DXE_GetCircleCenter(e, p), DXE_GetCircleRadius(e, &r); break;
            case kDxfVertex: DXE_GetVertexPoint(e, p), DXE_GetVertexBulge(e, &r); break;
            case kDxfText: DXE_GetTextString(e, text, sizeof text), DXE_GetTextHeight(e, &r); break;
            case kDxfInsert: DXE_GetInsertPoint(e, p), DXE_GetInsertBlock(e); break;
            default: break;
            }
            DXE_GetEntityLayer(e);
            // The walk gets a grip for each entity and gives it back before asking for the next.
            DXE_ReleaseGrip(e);
            ++entities;
        }
        DXE_ReleaseGrip(s);
        DXE_ReleaseGrip(d);
    }
    state.counters["entities"] = static_cast<double>(entities);
    // The rate is entities over all iterations per second, then inverted to seconds per entity.
    // With 200,000 entities, 10 iterations and 0.5 s, that is 4,000,000 a second, or 250 ns each.
    state.counters["ns_per_entity"] =
        benchmark::Counter(static_cast<double>(entities) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadAndWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
