// The pointer over a large page: 250 x 250 small boxes (0.25 in square at a
// pitch of 0.4 in, 62,500 in all; one in every 125 of them a group of two
// smaller boxes), each row of the grid a nested member list of the page as a
// large page is stored, ten guides, and a stack of ten boxes over the first
// box, which is the lowest shape of the page. The page is shown in a
// 1920 x 1080 headless drawing view at actual size, its render cache warm,
// and the pointer tool's hover hit test (UpdateToolHit) is timed over an
// empty place between boxes and over the part of the lowest box that the
// stack leaves uncovered, with the grid index of the cached rectangles and,
// for comparison, the walk of every Members row that the index spares; the
// first hover after a change, which walks plainly, and the idle action that
// then makes the index again. The 99th percentile of the iterations is
// reported with the mean.
//
// Run: build/rel/bench/drawwin_bench_pointer_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <new>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/document_sheet_services.h"
#include "document/documents/document_block_types.h"
#include "drawwin/bench/bench_support.h"
#include "drawwin/bench/large_page.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/shape_grid_index.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_messages.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom.h"
#include "model/commands/distribute_shapes.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/group_members.h"
#include "model/structure/sheet_structure.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "render/bench/boxes_page.h"
#include "render/render_cache.h"
#include "render/render_pages.h"
#include "render/render_start.h"
#include "sheet/render_cache_list.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_queue.h"
#include "shell/windows/program_windows.h"
#include "text/units.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/tool_engine.h"

namespace {

constexpr int kClientWidth = 1920, kClientHeight = 1080;

using large_page::Centre;
using large_page::kBox;
using large_page::kPitch;

HWND g_window = 0;
DrawingViewRecord* g_view = nullptr;
int g_shapes = 0;

BlockRef* BuildPage(BlockRef* parent) {
    BlockRef* store = boxes_page::NewPageStore(parent, large_page::kPageSide, large_page::kPageSide);
    g_shapes = large_page::AddLargePage(store, boxes_page::kPage);
    return store;
}

void OpenView() {
    if (g_window) return;
    BlockRef* application = drawwin_bench::StartEngineWithApplicationStore();
    drawwin_bench::RegisterDrawingViewServices();
    boxes_page::StartText();
    BlockRef* page = BuildPage(application);
    rsvd_appcb.ScreenLogPixelsX = rsvd_appcb.ScreenLogPixelsY = 96;
    g_view = drawwin_bench::OpenBenchView(page, kClientWidth, kClientHeight, &g_window);
    ToolCheck(CreateActionQueue(), "action queue");
    const PagePoint corner{Centre(0), Centre(0)};
    ToolCheck(ChangeViewZoom(g_view, 1.0, false, &corner, 1), "zoom");
    InvalidateRect(g_window, nullptr, TRUE);
    UpdateWindow(g_window);  // the render cache made
    SetActiveView(g_window, true);
    g_view->toolMode = kToolBitPointer;
}

POINT WindowPoint(double x, double y) {
    const PagePoint p{x, y};
    POINT w{};
    PageToWindow(g_view, &p, &w);
    return w;
}

// The walk of every Members row that the index spares hover: each member's
// cached layer state and rectangle read and culled against the square, as
// the hit test's filter does, nothing hit.
struct PlainWalk {
    ShapeWalkRecord walk;
    PageRect square;
    int met;
};

DWORD CullByCachedRect(WORD shape, WORD kind, WORD, void* context) {
    PlainWalk* w = static_cast<PlainWalk*>(context);
    bool hidden = false;
    double culled[4];
    if (GetCachedShapeCulling(g_view->render.renderCache, shape, kLayerStateVisible, &hidden, culled) == 0 && hidden)
        return 1;
    PageRect r{};
    if (GetCachedShapeRect(g_view, shape, kind, &r) != 0) {
        ClearErrorTrace();
        return 1;
    }
    const PageRect& s = w->square;
    return (r.right < s.left || r.left > s.right || r.top < s.bottom || r.bottom > s.top) ? 1 : 0;
}

ErrorCode Met(SheetCursor*, WORD, ShapeWalkRecord* walk) {
    ++reinterpret_cast<PlainWalk*>(walk)->met;
    return 0;
}

// The program idle: its idle actions run (the index is made again).
void Idle() {
    RunIdleActions();
    RunIdleActions();
}

template <typename F>
void Time(benchmark::State& state, F run) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    run();
    Idle();  // the index made
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        run();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    drawwin_bench::ReportTimes(state, times);
    state.counters["shapes"] = g_shapes;
}

// Between the first row's second and third boxes; on the lowest box, below
// and left of the stack.
PagePoint EmptyPlace() { return {Centre(1) + kPitch / 2, Centre(0)}; }
PagePoint LowestShape() { return {Centre(0) - kBox / 2 + 0.02, Centre(0) - kBox / 2 + 0.02}; }

void Hover(benchmark::State& state, PagePoint at) {
    OpenView();
    const POINT w = WindowPoint(at.x, at.y);
    Time(state, [&] { benchmark::DoNotOptimize(UpdateToolHit(g_view, w, false, 0, 0, false, 0)); });
    state.counters["hit_shape"] = g_view->hitKind ? g_view->hitShape : 0;
}

void PlainWalkOfEveryMember(benchmark::State& state, PagePoint at) {
    OpenView();
    PlainWalk w{};
    w.walk.direction = kWalkBackward;
    w.walk.shape = w.walk.group = w.walk.foreign = Met;
    w.walk.filter = CullByCachedRect;
    w.walk.filterContext = &w;
    const double d = 2.0 / 96;
    w.square = {at.x - d, at.y + d, at.x + d, at.y - d};
    Time(state, [&] {
        w.walk.stop = 0;
        WalkSheetShapes(g_view->shownSheetRef, g_view->shownSheetId, 0, &w.walk);
    });
    state.counters["met"] = w.met;
}

// The first hover after a change, the index behind: the plain walk. Then
// the idle action that makes the index again.
void BM_HoverJustAfterAChange(benchmark::State& state) {
    OpenView();
    const PagePoint at = LowestShape();
    const POINT w = WindowPoint(at.x, at.y);
    Time(state, [&] {
        ReleaseShapeGridIndex(g_view);
        benchmark::DoNotOptimize(UpdateToolHit(g_view, w, false, 0, 0, false, 0));
    });
    Idle();
}

void BM_IndexMadeAgainWhenIdle(benchmark::State& state) {
    OpenView();
    const PagePoint at = EmptyPlace();
    const POINT w = WindowPoint(at.x, at.y);
    std::vector<double> times;
    for (auto _ : state) {
        ReleaseShapeGridIndex(g_view);
        UpdateToolHit(g_view, w, false, 0, 0, false, 0);
        const auto start = std::chrono::steady_clock::now();
        Idle();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    drawwin_bench::ReportTimes(state, times);
}

void BM_HoverOverEmptyPlace(benchmark::State& state) { Hover(state, EmptyPlace()); }
void BM_HoverOverLowestShapeOfStack(benchmark::State& state) { Hover(state, LowestShape()); }
void BM_PlainWalkOverEmptyPlace(benchmark::State& state) { PlainWalkOfEveryMember(state, EmptyPlace()); }
void BM_PlainWalkOverLowestShapeOfStack(benchmark::State& state) { PlainWalkOfEveryMember(state, LowestShape()); }
BENCHMARK(BM_HoverOverEmptyPlace)->Unit(benchmark::kMillisecond)->Iterations(500)->UseManualTime();
BENCHMARK(BM_HoverOverLowestShapeOfStack)->Unit(benchmark::kMillisecond)->Iterations(500)->UseManualTime();
BENCHMARK(BM_HoverJustAfterAChange)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_IndexMadeAgainWhenIdle)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_PlainWalkOverEmptyPlace)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(BM_PlainWalkOverLowestShapeOfStack)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
