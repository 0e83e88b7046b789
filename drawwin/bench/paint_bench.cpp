// A drawing window repainted: the large page of the render benchmark
// (100 x 100 labelled boxes of 2 x 1 in at a pitch of 3 x 2 in, each joined
// to its right neighbour by a connector: 9,900) shown in a 1920 x 1080
// headless drawing view at 100 % with the grid on. Each iteration repaints
// the whole client area (the erase pass with the grid, then the shapes)
// with the page's render cache and the grid tiles warm; the 99th percentile
// of the iterations is reported with the mean, and Whole Page is timed the
// same way.
//
// Run: build/rel/bench/drawwin_bench_paint_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "drawwin/bench/bench_support.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/page_grid.h"
#include "drawwin/view/view_messages.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom.h"
#include "model/shapes/selection_blocks.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "core/store/string_block.h"
#include "render/bench/boxes_page.h"
#include "render/render_cache.h"
#include "render/render_pages.h"
#include "render/render_start.h"
#include "sheet/render_cache_list.h"
#include "shell/actions/action_context.h"
#include "shell/actions/handler_chain.h"
#include "shell/windows/program_windows.h"
#include "tools/common/tool_engine.h"

namespace {

constexpr int kClientWidth = 1920, kClientHeight = 1080;

BlockRef* g_page = nullptr;
HWND g_window = 0;
DrawingViewRecord* g_view = nullptr;

void BuildPage() {
    BlockRef* application = drawwin_bench::StartEngineWithApplicationStore();
    drawwin_bench::RegisterDrawingViewServices();
    boxes_page::StartText();
    // The page lies in a store as a document's pages do (a window holds
    // references of its own to it).
    g_page = boxes_page::BuildPage(application);
}

// A drawing view of the page in a headless top-level window whose client
// area is 1920 x 1080, loaded as a window loads its page, the grid on.
void OpenView() {
    if (g_window) return;
    BuildPage();
    rsvd_appcb.ScreenLogPixelsX = rsvd_appcb.ScreenLogPixelsY = 96;
    rsvd_appcb.GridPage = 1;
    rsvd_appcb.PageBorderDisplay = 1;
    g_view = drawwin_bench::OpenBenchView(g_page, kClientWidth, kClientHeight, &g_window);
}

// One repaint of the whole client area, in milliseconds.
double Repaint() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    InvalidateRect(g_window, nullptr, TRUE);
    UpdateWindow(g_window);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Report(benchmark::State& state, std::vector<double>& times) {
    drawwin_bench::ReportTimes(state, times);
    state.counters["zoom"] = g_view->achievedZoomX;
    state.counters["shapes"] = boxes_page::kShapes;
}

void RunRepaints(benchmark::State& state, double zoom) {
    OpenView();
    ToolCheck(ChangeViewZoom(g_view, zoom, false, nullptr, 1), "zoom");
    Repaint();  // caches and tiles warm
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = Repaint();
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    Report(state, times);
}

void BM_RepaintAtActualSize(benchmark::State& state) { RunRepaints(state, 1.0); }
void BM_RepaintWholePage(benchmark::State& state) { RunRepaints(state, kZoomWholePage); }
BENCHMARK(BM_RepaintAtActualSize)->Unit(benchmark::kMillisecond)->Iterations(200)->UseManualTime();
BENCHMARK(BM_RepaintWholePage)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
