// Geometry drags at 100 % in a 1920 x 1080 headless drawing view: one
// selected polygon of 2,000 rows (in two geometry sections of 1,000, more
// than one section holds) and one of a single section as full as it holds,
// each with one vertex dragged; one selected spline of 200 knots with one
// knot dragged; and a pencil stroke drawn on the empty page. Each iteration
// is one mouse move of the drag: the point snapped, the outline rebuilt, the
// old outline erased and the new one drawn on the inverting feedback
// context. The 99th percentile of the moves is reported with the mean,
// against one 60 Hz frame (16 ms).
//
// Run: build/rel/bench/drawwin_bench_edit_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <new>
#include <vector>

#include "core/base/app_control_block.h"
#include "document/documents/document_block_types.h"
#include "drawwin/bench/bench_support.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/geometry/edit_feedback.h"
#include "drawwin/tools/geometry/geometry_drag.h"
#include "drawwin/tools/geometry/geometry_tool.h"
#include "drawwin/tools/geometry/part_selection.h"
#include "drawwin/tools/geometry/pencil_stroke.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_messages.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom.h"
#include "formula/compile/standard_formulas.h"
#include "geometry/shapes/geometry_rows.h"
#include "model/shapes/geometry_row_record.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/group_members.h"
#include "render/bench/boxes_page.h"
#include "render/render_cache.h"
#include "render/render_pages.h"
#include "render/render_start.h"
#include "sheet/render_cache_list.h"
#include "sheet/sheet_cursor.h"
#include "shell/windows/program_windows.h"
#include "text/units.h"
#include "tools/common/tool_engine.h"

namespace {

constexpr int kClientWidth = 1920, kClientHeight = 1080;
constexpr int kPolygonRows = 2000, kPolygonSections = 2, kSplineKnots = 200;

BlockRef* g_page = nullptr;
HWND g_window = 0;
DrawingViewRecord* g_view = nullptr;
WORD g_polygon = 0, g_fullSection = 0, g_spline = 0;
int g_fullSectionRows = 0;

StandardFormula Number(double v) {
    StandardFormula f{};
    f.kind = kFormulaNumber;  // plain numbers keep the rows small
    f.n = v;
    f.sheet = kNoSheetId;
    return f;
}

GeometryRowRecord PointRow(WORD type, double x, double y) {
    GeometryRowRecord r{};
    r.rowType = type;
    r.cells[0] = Number(x);
    r.cells[1] = Number(y);
    return r;
}

// A shape of w x h inches at (x, y) with a path per list of rows, built as
// the program builds rows; its sheet id.
WORD AddShape(SheetCursor* c, double x, double y, double w, double h,
              const std::vector<std::vector<GeometryRowRecord>>& paths) {
    ToolCheck(CreateShape(c, boxes_page::kPage, x + w / 2, y + h / 2, w, h, nullptr), "shape");
    const WORD sheet = c->sheet;
    ToolCheck(AddSheetToGroup(c->store, boxes_page::kPage, sheet, 65534, nullptr), "shape on the page");
    for (const auto& rows : paths) {
        ToolCheck(SeekSheet(c, sheet), "shape");
        ToolCheck(AppendGeometry(c, true, nullptr), "geometry");
        const BYTE section = c->section;
        WORD row = 1;
        for (const GeometryRowRecord& r : rows) {
            ToolCheck(AppendGeometryRow(c, r, row++, nullptr), "geometry row");
            ToolCheck(SeekSheetCell(c, sheet, section, kNoRow, kNoCell), "geometry section");
        }
    }
    ToolCheck(SeekSheet(c, sheet), "shape");
    return sheet;
}

void BuildPage() {
    BlockRef* application = drawwin_bench::StartEngineWithApplicationStore();
    DWORD n = 0;
    const TypeDescriptor* types = RenderCacheBlockTypes(&n);
    RegisterBlockTypes(types, static_cast<WORD>(n));
    types = DrawingBlockTypes(&n);
    RegisterBlockTypes(types, n);
    RegisterSelectionBlockTypes();
    RegisterRenderer();
    RegisterRenderCacheServices(RenderCacheListServices(), DocumentRenderPages());
    boxes_page::StartText();
    BlockRef* store = nullptr;
    ToolCheck(CreateBlock(application, &store, kPageType, kNoId, kNoIndex), "page store");
    const DocumentSheetServices* sheets = ModelDocumentSheetServices();
    ToolCheck(sheets->CreatePageSheet(store), "page sheet");
    ToolCheck(sheets->WritePageSize(store, 17, 11, kUnitInches, nullptr), "page size");
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // 2,000 polygon rows around an 8 x 8 inch circle, as two open halves:
    // one geometry section holds fewer rows than that.
    std::vector<std::vector<GeometryRowRecord>> halves(kPolygonSections);
    for (int i = 0; i < kPolygonRows; ++i) {
        auto& rows = halves[i * kPolygonSections / kPolygonRows];
        const double a = 6.283185307179586 * i / kPolygonRows;
        rows.push_back(PointRow(rows.empty() ? kRowStart : kRowLineTo, 4 + 4 * std::cos(a), 4 + 4 * std::sin(a)));
    }
    g_polygon = AddShape(&c, 1, 1, 8, 8, halves);
    // One section filled with rows of a zigzag until it holds no more.
    ToolCheck(CreateShape(&c, boxes_page::kPage, 13, 7, 6, 2, nullptr), "shape");
    g_fullSection = c.sheet;
    ToolCheck(AddSheetToGroup(c.store, boxes_page::kPage, g_fullSection, 65534, nullptr), "shape on the page");
    ToolCheck(SeekSheet(&c, g_fullSection), "shape");
    ToolCheck(AppendGeometry(&c, true, nullptr), "geometry");
    const BYTE section = c.section;
    for (WORD row = 1; row < 4000; ++row) {
        const GeometryRowRecord r = PointRow(row == 1 ? kRowStart : kRowLineTo, 6.0 * row / 4000, (row % 2) ? 1.5 : 0.5);
        if (AppendGeometryRow(&c, r, row, nullptr) != 0) break;
        g_fullSectionRows = row;
        ToolCheck(SeekSheetCell(&c, g_fullSection, section, kNoRow, kNoCell), "geometry section");
    }
    ClearErrorTrace();
    ToolCheck(SeekSheet(&c, g_fullSection), "shape");
    std::vector<GeometryRowRecord> rows;
    // An open cubic spline of 201 control points (200 knot rows after its start).
    const int points = kSplineKnots + 1;
    const auto knot = [&](int i) { return i <= 3 ? 0.0 : double(i - 3); };
    const auto at = [&](int i, double* x, double* y) {
        *x = 6.0 * i / (points - 1);
        *y = 1 + 0.5 * std::sin(i * 0.3);
    };
    double x = 0, y = 0;
    at(0, &x, &y);
    rows.push_back(PointRow(kRowStart, x, y));
    at(1, &x, &y);
    GeometryRowRecord start = PointRow(kRowSplineStart, x, y);
    start.cells[2] = Number(knot(1));
    start.cells[3] = Number(knot(0));
    start.cells[4] = Number(points - 3);
    start.cells[5].kind = 69;  // a small integer: the degree
    start.cells[5].index = 3;
    rows.push_back(start);
    for (int i = 2; i < points; ++i) {
        at(i, &x, &y);
        GeometryRowRecord k = PointRow(kRowSplineKnot, x, y);
        k.cells[2] = Number(knot(i));
        rows.push_back(k);
    }
    g_spline = AddShape(&c, 10, 2, 6, 2, {rows});
    ReleaseSheetCursor(&c);
    g_page = store;
}

void OpenView() {
    if (g_window) return;
    BuildPage();
    rsvd_appcb.ScreenLogPixelsX = rsvd_appcb.ScreenLogPixelsY = 96;
    CreatePatternBrushes();
    ComputeColourFlags();
    RegisterProgramWindowClasses();
    JoinGeometryTools();
    void* block = ::operator new(sizeof(DrawingViewRecord));
    g_view = new (block) DrawingViewRecord{};
    FillViewDefaults(g_view);
    HandlerNode* node = CreateViewHandlerNode();
    ToolCheck(CreateViewWindowOfClass(node, &g_view->doc, kWindowKindDrawingView, true, kMenuSetDrawing, "PLEXAG",
                                      WS_POPUP | WS_VISIBLE, &g_window),
              "view window");
    g_view->viewWindow = g_window;
    drawwin_bench::SizeClientArea(g_window, kClientWidth, kClientHeight);
    ToolCheck(LoadViewPage(g_window, g_page, 0), "the page loaded");
    ToolCheck(ChangeViewZoom(g_view, 1.0, false, nullptr, 1), "zoom");
    g_view->toolMode = kToolBitPencil;
    g_view->snapFlags = 0x1F;  // the usual snapping: grid, guides, points
}

// One move of the drag to the window point, in milliseconds.
template <typename Step>
double Timed(Step step) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

POINT WindowOf(double x, double y) {
    PagePoint p{x, y};
    POINT w{};
    PageToWindow(g_view, &p, &w);
    return w;
}

// A part drag: the part selected and its outline shown, then each move
// snapped, rebuilt and redrawn.
void RunPartDrag(benchmark::State& state, const std::vector<WORD>& selected, BYTE section, WORD row, WORD rowType,
                 double x, double y) {
    OpenView();
    ToolCheck(ClearSelection(g_view, 0), "selection cleared");
    for (WORD shape : selected) ToolCheck(SelectShapeInView(g_view, shape, false), "shape selected");
    const WORD shape = selected.back();
    g_view->hitKind = kHitVertex;
    g_view->hitShape = shape;
    g_view->hitSection = section;
    g_view->hitRowClass = 108;
    g_view->hitConnection = row;
    g_view->hitRowType = rowType;
    g_view->hitPart = kPartVertex;
    g_view->hitFlags = 0;
    ToolCheck(SelectHitPart(g_view, false), "vertex selected");
    ToolCheck(OpenDragDC(g_view), "feedback context");
    g_view->anchorX = g_view->hitPageX = x;
    g_view->anchorY = g_view->hitPageY = y;
    ToolCheck(CreateEditState(g_view, nullptr), "edit state");
    ToolCheck(BuildEditFeedback(g_view, true), "first outline");
    DrawEditFeedback(g_view, true);
    std::vector<double> times;
    int i = 0;
    for (auto _ : state) {
        const double ms = Timed([&] {
            ++i;
            const POINT w = WindowOf(x + 0.01 * (i % 200), y + 0.005 * (i % 150));
            POINT window{}, device{};
            double page[2] = {};
            SnapDevicePoint(g_view, w, static_cast<WORD>(g_view->snapFlags | kSnapFinal), nullptr, &window, &device,
                            page);
            g_view->hitPageX = page[0], g_view->hitPageY = page[1];
            BuildEditFeedback(g_view, false);
            DrawEditFeedback(g_view, false);
        });
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    DrawEditFeedback(g_view, true);
    const EditFeedbackState* s = ViewEditState(g_view);
    state.counters["outline_points"] = s ? static_cast<double>(s->buffers[s->current].points.size()) : 0;
    FreeEditState(g_view);
    CloseDragDC(g_view);
    drawwin_bench::ReportTimes(state, times);
}

void BM_PolygonVertexDrag(benchmark::State& state) {
    OpenView();
    RunPartDrag(state, {g_polygon}, 11, 300, kRowLineTo, 9, 5);
}
void BM_FullSectionVertexDrag(benchmark::State& state) {
    OpenView();
    RunPartDrag(state, {g_fullSection}, 10, static_cast<WORD>(g_fullSectionRows / 2), kRowLineTo, 13, 7);
    state.counters["section_rows"] = g_fullSectionRows;
}
void BM_SplineKnotDrag(benchmark::State& state) {
    OpenView();
    RunPartDrag(state, {g_spline}, 10, kSplineKnots / 2, kRowSplineKnot, 13, 3);
}

// A pencil stroke on the empty page: each move snapped (once locked) and
// the stroke's pending segment and outline redone.
void BM_PencilStrokeMove(benchmark::State& state) {
    OpenView();
    ToolCheck(ClearSelection(g_view, 0), "selection cleared");
    g_view->hitKind = kHitGeometryDefault;
    g_view->hitShape = 0xFFFF;
    g_view->hitPageX = g_view->anchorX = 2;
    g_view->hitPageY = g_view->anchorY = 9;
    ToolCheck(OpenDragDC(g_view), "feedback context");
    ToolCheck(BeginEditState(g_view), "edit state");
    std::vector<double> times;
    int i = 0;
    for (auto _ : state) {
        const double ms = Timed([&] {
            ++i;
            // A slow curve, restarted every 400 moves.
            const double t = (i % 400) * 0.02;
            const POINT w = WindowOf(2 + t, 9 - 0.3 * t * t);
            POINT window{}, device{};
            double page[2] = {};
            SnapDevicePoint(g_view, w, 0, nullptr, &window, &device, page);
            AddStrokePoint(g_view, &page[0], &page[1], 0);
            if (ViewEditState(g_view)) DrawEditFeedback(g_view, false);
        });
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    FreeEditState(g_view);
    CloseDragDC(g_view);
    drawwin_bench::ReportTimes(state, times);
}

BENCHMARK(BM_PolygonVertexDrag)->Unit(benchmark::kMillisecond)->Iterations(500)->UseManualTime();
BENCHMARK(BM_FullSectionVertexDrag)->Unit(benchmark::kMillisecond)->Iterations(500)->UseManualTime();
BENCHMARK(BM_SplineKnotDrag)->Unit(benchmark::kMillisecond)->Iterations(500)->UseManualTime();
BENCHMARK(BM_PencilStrokeMove)->Unit(benchmark::kMillisecond)->Iterations(2000)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
