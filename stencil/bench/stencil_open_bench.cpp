// A stencil of 200 masters (two to five boxes each, their icons rendered
// from the shapes and stored), written to its file once. Each iteration
// opens the file as a store, shows its master list in a headless stencil
// window of 1000 x 1300 pixels and paints every cell in icons-and-names
// mode: open_ms is the time from the open to the last cell painted,
// paint_ms the paint alone (the window's cells already placed).
//
// Run: build/rel/bench/stencil_bench_stencil_open_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/store/file_store.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "stencil/bench/bench_stencil.h"
#include "stencil/views/stencil_paint.h"
#include "stencil/views/stencil_window.h"
#include "tools/common/tool_engine.h"

namespace {

constexpr int kMasters = 200;
constexpr int kWidth = 1000, kHeight = 1300;

std::string g_path;
HWND g_window = 0;

void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// The stencil written through the shape model and the icon renderer.
void WriteStencil() {
    StartBenchStencilEngine();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PLEXAD";
    wc.cbWndExtra = 8;
    RegisterClassA(&wc);
    char dir[] = "/tmp/plexa-stencil-bench-XXXXXX";
    g_path = std::string(mkdtemp(dir) ? dir : "/tmp") + "/masters.pxs";
    WriteBenchStencil(g_path, kMasters, kWidth, kHeight);
    g_window = CreateWindowExA(0, "PLEXAD", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0, 0, nullptr);
}

struct Opened {
    BlockRef *store = nullptr, *root = nullptr, *list = nullptr;
    StencilWindowRecord* window = nullptr;
};

// The file opened as a store, its master list shown in the window with
// every cell placed.
Opened OpenStencil() {
    Opened o;
    ToolCheck(OpenFileAsStore(nullptr, g_path.c_str(), &o.store, 0), "open");
    ToolCheck(OpenBlockStep(o.store, &o.root, 0, kStepFirst), "root");
    ToolCheck(OpenBlockByType(o.root, &o.list, kMasterListType, 0), "master list");
    o.window = AttachStencilRecord(g_window, o.list, false);
    RelayoutStencilWindow(g_window);
    return o;
}

void CloseStencil(Opened& o) {
    DetachStencilRecord(g_window);
    Release(o.list);
    Release(o.root);
    Release(o.store);
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void BM_OpenAndPaint(benchmark::State& state) {
    if (!g_window) WriteStencil();
    double open = 0, paint = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        Opened o = OpenStencil();
        const Clock::time_point t1 = Clock::now();
        InvalidateRect(g_window, nullptr, TRUE);
        PaintStencilWindow(o.window);
        const Clock::time_point t2 = Clock::now();
        open += Ms(t0, t2);
        paint += Ms(t1, t2);
        state.SetIterationTime(Ms(t0, t2) / 1000);
        CloseStencil(o);
    }
    state.counters["open_ms"] = open / double(state.iterations());
    state.counters["paint_ms"] = paint / double(state.iterations());
    state.counters["masters"] = kMasters;
}
BENCHMARK(BM_OpenAndPaint)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// The paint alone, the cells placed and the file open.
void BM_PaintEveryCell(benchmark::State& state) {
    if (!g_window) WriteStencil();
    Opened o = OpenStencil();
    InvalidateRect(g_window, nullptr, TRUE);
    PaintStencilWindow(o.window);
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        InvalidateRect(g_window, nullptr, TRUE);
        PaintStencilWindow(o.window);
        state.SetIterationTime(Ms(t0, Clock::now()) / 1000);
    }
    CloseStencil(o);
}
BENCHMARK(BM_PaintEveryCell)->Unit(benchmark::kMillisecond)->Iterations(50)->UseManualTime();

}  // namespace
BENCHMARK_MAIN();
