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

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/document_sheet_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/master_record.h"
#include "document/file_header.h"
#include "document/store/document_save.h"
#include "document/store_target.h"
#include "document/store/file_store.h"
#include "drawwin/view/drawing_module.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "render/render_pages.h"
#include "sheet/render_cache_list.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "render/render_cache.h"
#include "render/render_start.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "stencil/grid_layout.h"
#include "stencil/master_icons.h"
#include "stencil/stencil_paint.h"
#include "stencil/stencil_window.h"
#include "stencil/tests/grid_defaults.h"
#include "tools/common/tool_engine.h"

namespace {

constexpr int kMasters = 200;
constexpr int kWidth = 1000, kHeight = 1300;
constexpr WORD kApplicationStoreType = 279;

std::string g_path;
HWND g_window = 0;

void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// The stencil written through the shape model and the icon renderer.
void WriteStencil() {
    StartToolEngine();
    // The application's own store, a container as the program's is: the
    // renderer keeps its caches there.
    static const TypeDescriptor kApplicationStore[] = {
        {kApplicationStoreType, 0, 0, kKindContainer, 0, "application store", nullptr}};
    RegisterBlockTypes(kApplicationStore, 1);
    BlockRef* application = nullptr;
    ToolCheck(CreateBlock(nullptr, &application, kApplicationStoreType, kNoId, kNoIndex), "application store");
    SetApplicationStoreRoot(application);
    RegisterDocumentSheetServices(ModelDocumentSheetServices());
    DWORD n = 0;
    const TypeDescriptor* types = RenderCacheBlockTypes(&n);
    RegisterBlockTypes(types, static_cast<WORD>(n));
    types = DrawingBlockTypes(&n);
    RegisterBlockTypes(types, n);
    RegisterSelectionBlockTypes();
    RegisterRenderer();
    RegisterRenderCacheServices(RenderCacheListServices(), DocumentRenderPages());
    SetStencilSettingDefaults();
    rsvd_appcb.StencilIconsAsButtons = 0;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PLEXAD";
    wc.cbWndExtra = 8;
    RegisterClassA(&wc);
    char dir[] = "/tmp/plexa-stencil-bench-XXXXXX";
    g_path = std::string(mkdtemp(dir) ? dir : "/tmp") + "/masters.pxs";
    BlockRef* store = nullptr;
    ToolCheck(CreateFileStore(nullptr, g_path.c_str(), &store), "store");
    SetSaveVersion(store, kFileVersion4);
    BlockRef *root = nullptr, *list = nullptr;
    ToolCheck(CreateBlock(store, &root, kDocumentRootType, kNoId, kNoIndex), "root");
    ToolCheck(CreateBlock(root, &list, kMasterListType, 8, kNoIndex), "master list");
    std::memset(list->address, 0, 4);
    for (int i = 0; i < kMasters; ++i) {
        BlockRef* master = nullptr;
        ToolCheck(CreateBlock(list, &master, kMasterType, kNoId, 0xFFFE), "master");
        InitMasterRecord(reinterpret_cast<MasterRecord*>(master->address), 2, kIconNormal, 1);
        ToolCheck(CreateNewPageSheet(master), "master page");
        SheetCursor c;
        InitSheetCursor(&c, master, 0);
        const int shapes = 2 + i % 4;
        for (int s = 0; s < shapes; ++s)
            ToolCheck(CreateShape(&c, 0, 0.3 * s, 0.2 * (s % 2), 0.5, 0.3 + 0.1 * s, nullptr), "shape");
        ReleaseSheetCursor(&c);
        const std::string name = "Master " + std::to_string(i + 1);
        StoreSheetName(list, master->id, name.c_str(), nullptr);
        ToolCheck(UpdateMasterIcon(master), "icon");
        Release(master);
    }
    // The stored grid of a window as wide as the benchmark's.
    StencilLayout layout;
    StencilGridWindow grid{0, &layout, false, 0, {0, 0, kWidth - 16, kHeight}, {0, 0, kWidth, kHeight}};
    ToolCheck(PlaceAllMasters(list, &grid, nullptr, nullptr), "grid");
    Release(list);
    Release(root);
    ClearErrorTrace();
    ToolCheck(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), "save");
    Release(store);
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
