// The Formgrid window at work on a large sheet: a box with 500 rows of
// Geometry and 500 User-defined Cells rows, shown with formulas in a
// 1920 x 1080 headless Formgrid window. Timed: the first layout (the
// window's state built), Accept of one formula (compiled, stored, the texts
// brought up to date and what changed repainted) and a Down key (the
// current cell moved and its marks drawn); the 99th percentile and the
// mean of the iterations are reported.
//
// Run: build/rel/bench/drawwin_bench_formgrid_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "drawwin/bench/bench_support.h"
#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "core/store/string_block.h"
#include "document/document_sheet_services.h"
#include "document/documents/document_block_types.h"
#include "drawwin/formgrid/formgrid_editing.h"
#include "drawwin/formgrid/formgrid_layout.h"
#include "drawwin/formgrid/formgrid_module.h"
#include "drawwin/formgrid/formgrid_selection.h"
#include "drawwin/formgrid/formgrid_tables.h"
#include "drawwin/formgrid/formgrid_window.h"
#include "formula/compile/compiler.h"
#include "formula/recalc/store_formula.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/section_row_ops.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "shell/actions/action_context.h"
#include "shell/actions/handler_chain.h"
#include "shell/windows/program_windows.h"
#include "sheet/sheet_cursor.h"
#include "tools/common/tool_engine.h"

namespace {

constexpr int kClientWidth = 1920, kClientHeight = 1080;
constexpr int kGeometryRows = 500, kUserRows = 500;
constexpr WORD kLineTo = 139, kMoveTo = 138, kUserRow = 180;

// Filled once by OpenWindow and then shared by both benchmarks, so what one of them does to the
// sheet and the selection is still there when the next one starts.
FormgridWindowRecord* g_window = nullptr;
// The names of User-defined Cells rows live in a document's root: the one
// document of the benchmark stands for every object.
DocumentRecord* g_document = nullptr;
// Set by BuildSheet before kNames is registered, since RootOf hands out whatever stands here.
BlockRef* g_root = nullptr;
BlockRef* RootOf(DocumentRecord*) { return g_root; }
DocumentRecord* DocumentOf(BlockRef*) { return g_document; }
const NameDocumentServices kNames = {&RootOf, &DocumentOf, nullptr};
// Measured once, when the window is opened, and repeated by Report in the counters of each
// benchmark.
double g_firstLayoutMs = 0;

// Compiles the text against the sheet the cursor stands on, so the cursor must already be on the
// shape. The tokens have to fit in 256 bytes; a formula that does not compile ends the run with
// its text as the message.
void SetText(SheetCursor* c, BYTE section, WORD row, BYTE cell, const char* text) {
    BYTE tokens[256];
    WORD at = 0, second = 0;
    ToolCheck(CompileFormula(text, tokens, sizeof tokens, c->store, c->sheet, &at, &second), text);
    ToolCheck(SetCellFormula(c, section, row, cell, tokens, nullptr), "a cell's formula");
}

// The page store with the one shape; its id through *shape.
BlockRef* BuildSheet(WORD* shape) {
    BlockRef* application = drawwin_bench::StartEngineWithApplicationStore();
    ToolCheck(CreateBlock(application, &g_root, drawwin_bench::kApplicationStoreType, kNoId, kNoIndex), "document root");
    g_document = new DocumentRecord{};
    // The name services and block types are registered before the page store and its User-defined
    // Cells rows are made, because adding a named row needs the document's root.
    RegisterNameDocumentServices(&kNames);
    RegisterSelectionBlockTypes();
    DWORD n = 0;
    const TypeDescriptor* types = FormgridBlockTypes(&n);
    RegisterBlockTypes(types, n);
    BlockRef* store = nullptr;
    ToolCheck(CreateBlock(application, &store, kPageType, kNoId, kNoIndex), "page store");
    const DocumentSheetServices* sheets = ModelDocumentSheetServices();
    ToolCheck(sheets->CreatePageSheet(store), "page sheet");
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ToolCheck(CreateShape(&c, 0, 4, 4, 2, 1, nullptr), "the shape");
    *shape = c.sheet;
    ToolCheck(AppendGeometry(&c, false, nullptr), "its geometry");
    // The row loops below work on the cursor's current sheet, so it is put back on the shape after
    // its geometry was appended.
    ToolCheck(SeekSheet(&c, *shape), "the shape");
    // Row 1 is the MoveTo and rows 2 to 500 are LineTo rows, which makes one long path.
    for (int r = 1; r <= kGeometryRows; ++r) {
        ToolCheck(AddSectionRows(&c, 10, r == 1 ? kMoveTo : kLineTo, static_cast<WORD>(r), nullptr, nullptr), "a row");
        char x[40], y[40];
        // The factors cycle with periods 10 and 7, so a pair of formulas repeats after 70 rows.
        // Row 23 gets Width*0.3 and Height*0.285714 (23 % 10 = 3, 23 % 7 = 2).
        std::snprintf(x, sizeof x, "Width*%g", (r % 10) / 10.0);
        std::snprintf(y, sizeof y, "Height*%g", (r % 7) / 7.0);
        SetText(&c, 10, static_cast<WORD>(r), 0, x);
        SetText(&c, 10, static_cast<WORD>(r), 1, y);
    }
    for (int r = 0; r < kUserRows; ++r) {
        // Cell0 to Cell499: each row gets a name of its own.
        const std::string name = "Cell" + std::to_string(r);
        ToolCheck(AddSectionRows(&c, 242, kUserRow, 65534, name.c_str(), nullptr), "a User row");
    }
    ReleaseSheetCursor(&c);
    return store;
}

// Builds the sheet, the window and the first layout on the first call and returns at once on later
// ones. Each benchmark can therefore call it first, and also works when it is run alone.
void OpenWindow() {
    if (g_window) return;
    WORD shape = 0;
    BlockRef* store = BuildSheet(&shape);
    rsvd_appcb.ScreenLogPixelsX = rsvd_appcb.ScreenLogPixelsY = 96;
    RegisterProgramWindowClasses();
    g_window = new FormgridWindowRecord{};
    g_window->sheetStore = store;
    g_window->sheetId = shape;
    g_window->scroller = new ScrollPaneView{};
    HWND window = 0;
    ToolCheck(CreateViewWindowOfClass(CreateFormgridHandlerNode(), &g_window->doc, kWindowKindFormgrid, true,
                                      kMenuSetFormgrid, "PLEXAE", WS_POPUP | WS_VISIBLE, &window),
              "Formgrid window");
    // The record learns its window only after creation, and the scroller takes the same window
    // both as its own and as its cell window. Scrolling, sizing and selection below depend on
    // these fields.
    g_window->viewWindow = window;
    g_window->scroller->window = g_window->scroller->cellWindow = window;
    AttachFormgridScroll(g_window->scroller);
    drawwin_bench::SizeClientArea(window, kClientWidth, kClientHeight);
    ToolCheck(CreateSelection(nullptr, &g_window->selectionRef, store, 0), "selection");
    BlockRef* item = nullptr;
    ToolCheck(SelectShapeById(g_window->selectionRef, shape, &item), "the shape selected");
    ReleaseSelectionItem(&item);
    // The display settings are in place before the state is created, so the timed first layout
    // covers all the sections.
    rsvd_appcb.ShowFormulas = 1;
    rsvd_appcb.SectDisplay = 0x1FFFFFFF;  // every section shown, User-defined Cells too
    SetActiveView(window, true);
    using Clock = std::chrono::steady_clock;
    // Only the building of the state lies in this span. The switch to formulas, the rebuild and
    // the first painting follow outside it.
    const Clock::time_point start = Clock::now();
    ToolCheck(CreateFormgridState(g_window), "the first layout");
    g_firstLayoutMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    g_window->state->showFormulas = 1;
    RebuildFormgrid(g_window);
    // Paints what is pending now, so that the first timed iteration is not charged with the
    // painting of a whole new window.
    UpdateWindow(window);
}

// A command as the view itself would send it in the Do phase, aimed at the benchmark's window.
ActionContext Context(WORD command) {
    ActionContext c{};
    c.commandId = command;
    c.phase = kPhaseDo;
    c.source = kSourceView;
    c.commandWindow = g_window->viewWindow;
    return c;
}

// The position of the geometry section's line in the tree.
void SelectGeometryCell(WORD line, WORD cell) {
    FormgridState* s = g_window->state;
    // The first section of the geometry kind is taken. Without one the function returns with the
    // old selection untouched.
    for (size_t i = 0; i < s->sections.size(); ++i)
        if (s->sections[i].kind == kKindGeometry) {
            DeselectFormgridCell(g_window, false);
            SelectFormgridCell(g_window, static_cast<WORD>(i), line, cell, false);
            return;
        }
}

void Report(benchmark::State& state, std::vector<double>& times) {
    drawwin_bench::ReportTimes(state, times);
    state.counters["first_layout_ms"] = g_firstLayoutMs;
    size_t boxes = 0;
    // Adds up the items of every line in every section, so that the times can be read against the
    // size of the layout.
    for (const FormgridSectionBlock& section : g_window->state->sections)
        for (const FormgridLineBlock& line : section.lines) boxes += line.items.size();
    state.counters["boxes"] = static_cast<double>(boxes);
    state.counters["sections"] = static_cast<double>(g_window->state->sections.size());
}

void BM_AcceptOneFormula(benchmark::State& state) {
    OpenWindow();
    std::vector<double> times;
    int i = 0;
    for (auto _ : state) {
        // Choosing the cell happens before the clock starts; the marks it leaves to be drawn are
        // painted inside the span.
        SelectGeometryCell(250, 2);  // X of a row in the middle
        FormgridFormulaRecord r{};
        r.size = sizeof r;
        // The factor runs 1, 2, ... 99, 0 and round again, so two iterations in a row never store
        // the same text. The 300 iterations go round three times and end with =Width*0/100.
        std::snprintf(r.text, sizeof r.text, "=Width*%d/100", ++i % 100);
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        ActionContext c = Context(kCmdSetFormula);
        FormgridSetFormulaCommand(&c, &r);
        RefreshFormgridTexts(g_window);  // the notice's work
        // UpdateWindow paints before it returns, which brings the repaint into the measured time
        // instead of leaving it to a later message.
        UpdateWindow(g_window->viewWindow);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        times.push_back(ms);
        // The library expects seconds here, while the collected times stay in milliseconds for the
        // percentile.
        state.SetIterationTime(ms / 1000);
    }
    Report(state, times);
}

void BM_DownKey(benchmark::State& state) {
    OpenWindow();
    std::vector<double> times;
    SelectGeometryCell(1, 2);
    // The marks of the starting cell are drawn before timing begins.
    UpdateWindow(g_window->viewWindow);
    for (auto _ : state) {
        if (g_window->state->currentLine >= 400) SelectGeometryCell(1, 2);
        KeyCommandRecord k{sizeof k, 0, 0, 0, 0};
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        ActionContext c = Context(kCmdCellDown);
        FormgridKeyCommand(&c, &k);
        UpdateWindow(g_window->viewWindow);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    Report(state, times);
}

// The iteration count is fixed because the 99th percentile needs a known number of samples: with
// 300, three lie above it. Manual time makes the library report the spans measured above and leave
// out the selecting of cells.
BENCHMARK(BM_AcceptOneFormula)->Unit(benchmark::kMillisecond)->Iterations(300)->UseManualTime();
BENCHMARK(BM_DownKey)->Unit(benchmark::kMillisecond)->Iterations(300)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
