// A CorelFLOW diagram of the grid of gen_anchor_docs.py (boxes with their
// texts, each joined to its right-hand neighbour by a line glued at both
// ends with an arrowhead), written by the tests' writer and converted by
// FileOpen "/Q" in the started program, headless with a drawing window
// open. Reported apart: reading the Contents stream, the pre-processing
// passes, and the objects (boxes, texts, lines and their glue) with the
// drawing's refreshes; per object at each size.
//
// Run: build/bench/bench/addons_flowconv_bench_cfl_grid_bench
// Side by side with the peer: addons/flowconv/bench/cfl_grid_vs_peer.sh
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/corel/cfl_converter.h"
#include "addons/flowconv/tests/cfl_writer.h"
#include "app/bench/started_program.h"
#include "automation/application/automation_session.h"
#include "platform/kernel/modules.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace cfl_writer;
constexpr WORD kUnit = 144;  // one grid unit of the peer's diagram: half an inch
constexpr WORD kArrowGroup = 60000;

// The grid of n boxes as gen_anchor_docs.py lays it out: columns of
// floor(sqrt(n)), boxes 2 x 1 at (col * 3 + 1, row * 2 + 1).
Contents GridDiagram(int n) {
    const int columns = std::max(1, static_cast<int>(std::sqrt(n)));
    const int rows = (n + columns - 1) / columns;
    Contents c(Page{(columns * 3.0 + 2) / 2, (rows * 2.0 + 2) / 2, 0, 0, 0, 0, 1, 1});
    c.Add(Font{0, 48, 400, false, false, "Arial"});
    Line head;  // one line part of id 2: the built-in arrowhead 8
    head.arrowPart = true, head.parent = kArrowGroup, head.id = 2;
    head.vertices = {{0, 0}, {10, 5}};
    c.Add(head);
    for (int i = 0; i < n; ++i) {
        const WORD x = static_cast<WORD>(((i % columns) * 3 + 1) * kUnit), y = static_cast<WORD>(((i / columns) * 2 + 1) * kUnit);
        Box b;
        b.parent = static_cast<WORD>(i + 1), b.id = static_cast<WORD>(i + 1);
        b.left = x, b.top = y, b.right = static_cast<WORD>(x + 2 * kUnit), b.bottom = static_cast<WORD>(y + kUnit);
        c.Add(b);
        Text t;
        t.parent = b.parent, t.id = b.id, t.attached = true, t.target = b.id, t.targetKind = 0;
        t.bytes = "Box " + std::to_string(i);
        c.Add(t);
    }
    for (int i = 0; i + 1 < n; ++i) {
        if ((i + 1) % columns == 0) continue;
        const WORD x = static_cast<WORD>(((i % columns) * 3 + 3) * kUnit), y = static_cast<WORD>(((i / columns) * 2 + 1) * kUnit + kUnit / 2);
        Line l;
        l.id = static_cast<WORD>(i + 1);
        l.begin = {0, false, static_cast<WORD>(i + 1)};
        l.end = {0, false, static_cast<WORD>(i + 2)};
        l.endArrow = kArrowGroup;
        l.vertices = {{x, y}, {static_cast<WORD>(x + kUnit), y}};
        c.Add(l);
    }
    return c.AddEnd();
}

void BM_CflGridFileOpen(benchmark::State& state) {
    StartedProgram program;
    if (!program.Start("cfl_grid_bench.pxd")) {
        state.SkipWithError("the sample did not open");
        program.Stop();
        return;
    }
    PrepareAutomationServer();
    InstallConverterAppEntry();
    const std::string library = (std::filesystem::path(PLEXA_PROGRAM_DIR) / "add-ons" / "plxcnv32.pxl").string();
    ConverterApp().module = LoadLibraryA(library.c_str());
    RegisterCorelFlowConverter();
    if (!ConverterApp().module) {
        state.SkipWithError(("the converter library did not load: " + library).c_str());
        program.Stop();
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const std::string path = (std::filesystem::temp_directory_path() / ("cfl grid " + std::to_string(n) + ".cfl")).string();
    if (!WriteCompoundFile(path, GridDiagram(n).bytes())) {
        state.SkipWithError("the diagram was not written");
        program.Stop();
        return;
    }
    double reading = 0, preprocessing = 0, whole = 0;
    int runs = 0;
    for (auto _ : state) {
        // The reading and the passes alone, over a drawing that is never asked.
        state.PauseTiming();
        CflConverter alone(nullptr, MasterMapTable(ConverterApp().module, kCflMasterMapResource));
        auto t = Clock::now();
        alone.ReadCflContents(path.c_str());
        reading += std::chrono::duration<double>(Clock::now() - t).count();
        alone.Reader().SetStream(alone.Contents().data(), alone.Contents().size());
        t = Clock::now();
        const bool read = alone.Reader().PreprocessCflData();
        preprocessing += std::chrono::duration<double>(Clock::now() - t).count();
        state.ResumeTiming();
        if (!read) {
            state.SkipWithError("the diagram was not read");
            break;
        }
        t = Clock::now();
        const int result = FileOpen(("/Q " + path).c_str());
        whole += std::chrono::duration<double>(Clock::now() - t).count();
        if (result != kFlowOk && result != kFlowCompleted) {
            state.SkipWithError(("the conversion answered " + std::to_string(result)).c_str());
            break;
        }
        ++runs;
        state.PauseTiming();
        IDocumentProxy* doc = nullptr;
        InterfaceHolder<IApplicationProxy> app;
        if (AttachApplication(app) == 1 && SUCCEEDED(app->ActiveDocument(&doc)) && doc) {
            doc->put_Saved(1);
            doc->Close();
            doc->Release();
        }
        StartedProgram::Pump();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    if (runs > 0) {
        const int lines = n - (n + std::max(1, static_cast<int>(std::sqrt(n))) - 1) / std::max(1, static_cast<int>(std::sqrt(n)));
        state.counters["boxes"] = n;
        state.counters["lines"] = lines;
        state.counters["read_ms"] = reading * 1000 / runs;
        state.counters["preprocess_ms"] = preprocessing * 1000 / runs;
        state.counters["objects_ms"] = (whole - reading - preprocessing) * 1000 / runs;
        state.counters["us_per_object"] = whole * 1e6 / runs / (n + lines);
    }
    program.Stop();
}
BENCHMARK(BM_CflGridFileOpen)->Arg(500)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
