// Drops that make shapes on a large page, in the started program
// (headless): the pointer benchmark's page of 62,500 boxes is built into
// the sample drawing's page, shown at actual size, with the basic stencil
// the build writes beside the sample opened and tiled beside it.
//
// Three cases of 100 gestures each, by the scripted mouse: a master dragged
// from the stencil onto the page; the stamp, chosen with its button of the
// tool bar, with a master chosen in the stencil, clicked on the page; and,
// with the connector tool chosen with its button and a box of the grid
// selected with it, a master dragged onto the box beside it, which comes
// with its connector from the selected box; each case on a part of the page
// of its own (200 masters dragged in all). Each input is injected once
// the loop has run dry, so a release's time runs from the release to idle:
// the drop, the merge of the master, the connector, the notices, the
// repaint and the idle work that follows. Every gesture must have made its
// shapes. The median, the 99th percentile and the mean of each case's
// releases are reported.
//
// Run: build/rel/bench/app_bench_drop_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/bench/scripted_session.h"
#include "app/tests/bar_buttons.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "controlbars/control_bar.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_window.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"
#include "stencil/arrangement/grid_layout.h"
#include "stencil/views/stencil_window.h"

namespace {

using scripted::Report;
using scripted::Run;
using scripted::Script;
using scripted::Wait;

constexpr int kDrops = 100;
constexpr WORD kCmdPointerTool = 1219, kCmdConnectorTool = 1225, kCmdStampTool = 1424, kCmdTile = 1087;
constexpr WORD kKindLine = 4;
// The basic stencil's two-dimensional masters (the last is its line).
constexpr int kTwoDMasters = 6;
// The first spots of the stamps and of the connected drops, each case on a
// part of the page of its own (the plain drops work about its centre).
constexpr PagePoint kStampsAt{20, 56}, kConnectedAt{56, 12};

struct Session : scripted::LargePageSession {
    DocumentRecord* stencilDoc = nullptr;
    HWND stencil = 0;
    StencilWindowRecord* w = nullptr;
    std::vector<WORD> masters;
    // The shapes seen so far above the page's: new shapes are looked for there.
    WORD highest = 0;

    bool Start() {
        namespace fs = std::filesystem;
        if (!Open("drop.pxd")) return false;
        const fs::path path = fs::path(program.root) / "basic.pxs";
        fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "basic.pxs", path, fs::copy_options::overwrite_existing);
        if (OpenFileByName(path.c_str(), false) != 0) return Fail("the stencil did not open");
        StartedProgram::Pump();
        for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
            if (d != program.doc) stencilDoc = d;
        if (!stencilDoc || !stencilDoc->firstWindow || !stencilDoc->masterList) return Fail("no stencil window");
        stencil = stencilDoc->firstWindow->window;
        for (WORD i = 0; masters.size() < kTwoDMasters; ++i) {
            BlockRef* m = nullptr;
            if (OpenBlockByIndex(stencilDoc->masterList, &m, i, 0) != 0) break;
            if (m->type == kMasterType) masters.push_back(m->id);
            ReleaseBlock(&m, nullptr, 0);
        }
        ClearErrorTrace();
        if (masters.size() != kTwoDMasters) return Fail("the stencil's masters");
        // The drawing first, tiled beside the stencil.
        SendMessageA(App().mdiClientWindow, WM_MDIACTIVATE, static_cast<WPARAM>(GetParent(window)), 0);
        SendMessageA(App().frameWindow, WM_COMMAND, kCmdTile, 0);
        StartedProgram::Pump();
        UpdateWindow(stencil);
        w = GetStencilWindow(stencil);
        if (!w || !w->layout.valid) return Fail("the stencil window's layout");
        Show(PagePoint{large_page::kPageSide / 2, large_page::kPageSide / 2});
        highest = static_cast<WORD>(Highest(1));
        return true;
    }
    // The i-th of 100 spots 3.2 inches apart from `first` on: the view
    // scrolled to it and idle, so that the gesture there meets the grid as it
    // was built; the box there (a group's neighbour), its row and column.
    void Spot(PagePoint first, int i, int* row, int* col) {
        const PagePoint centre{first.x + 3.2 * (i % 10), first.y + 3.2 * (i / 10 % 10)};
        ChangeViewZoom(view, 1.0, false, &centre, 1);
        InvalidateRect(window, nullptr, TRUE);
        Script idle;
        Run(&idle);
        *col = static_cast<int>(std::lround((centre.x - large_page::Centre(0)) / large_page::kPitch));
        *row = static_cast<int>(std::lround((centre.y - large_page::Centre(0)) / large_page::kPitch));
        if (grid[*row * large_page::kSide + *col] == kNoSheetId) ++*col;
    }
    // The highest sheet id in use from `from` on.
    int Highest(int from) const {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        int top = from;
        for (int id = from + 1, misses = 0; id < 65534 && misses < 64; ++id) {
            if (SeekSheet(&c, static_cast<WORD>(id)) == 0) top = id, misses = 0;
            else ++misses;
        }
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return top;
    }
    // The shapes made since the last look, and how many of them are lines.
    int NewShapes(int* lines) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        const int top = Highest(highest);
        int made = 0;
        *lines = 0;
        for (int id = highest + 1; id <= top; ++id) {
            WORD code = 0;
            if (SeekSheet(&c, static_cast<WORD>(id)) != 0 || c.sheetType != kSheetShape) continue;
            ++made;
            if (GetShapeKindCode(&c, static_cast<WORD>(id), c.sheetType, &code) == 0 && code == kKindLine) ++*lines;
        }
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        highest = static_cast<WORD>(top);
        return made;
    }
    POINT Icon(int i) const {
        RECT icon{};
        GetCellRect(&w->layout, masters[i % masters.size()], &icon);
        POINT p{(icon.left + icon.right) / 2 + w->layout.viewportX - w->layout.windowOriginX,
                (icon.top + icon.bottom) / 2 + w->layout.viewportY - w->layout.windowOriginY};
        ClientToScreen(stencil, &p);
        return p;
    }
    // The grid cell under the i-th of 100 points spread over the drawing
    // window, a box (a group's neighbour); its row and column.
    void Cell(int i, int* row, int* col) const {
        RECT client{};
        GetClientRect(window, &client);
        POINT p{static_cast<LONG>(client.right * (0.1 + 0.08 * (i % 10))),
                static_cast<LONG>(client.bottom * (0.1 + 0.08 * (i / 10 % 10)))};
        PagePoint at{};
        WindowToPage(view, &p, &at);
        *col = static_cast<int>(std::lround((at.x - large_page::Centre(0)) / large_page::kPitch));
        *row = static_cast<int>(std::lround((at.y - large_page::Centre(0)) / large_page::kPitch));
        if (grid[*row * large_page::kSide + *col] == kNoSheetId) ++*col;
    }
    POINT CellOnScreen(int row, int col) const { return Screen(large_page::Centre(col), large_page::Centre(row)); }
};

Session* g_session = nullptr;

Session& TheSession() { return scripted::SessionStartedOnce(&g_session); }

// A drag by the scripted mouse: the press, four moves, the release; the
// release's time.
double Drag(POINT from, POINT to) {
    Script drag;
    drag.inputs = {{0, from}, {1, from}};
    for (int i = 1; i <= 4; ++i)
        drag.inputs.push_back({0, POINT{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4}});
    drag.inputs.push_back({2, to});
    Run(&drag);
    Wait();
    return drag.times.back();
}

double Click(POINT at) {
    Script click;
    click.inputs = {{0, at}, {1, at}, {2, at}};
    Run(&click);
    Wait();
    return click.times.back();
}

// A tool chosen with its button of the drawing's tool bar.
bool Choose(Session& s, WORD command) {
    POINT at{};
    if (!bar_buttons::BarButtonPoint(command, &at)) return false;
    Click(at);
    return s.view->toolMode != 0;
}

void BM_DropsOnTheLargePage(benchmark::State& state) {
    Session& s = TheSession();
    if (!s.ready) {
        state.SkipWithError(s.failure.c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<double> drops, connected, stamps;
        int lines = 0;
        // Masters dragged onto the page.
        for (int i = 0; i < kDrops; ++i) {
            int row = 0, col = 0;
            s.Cell(i, &row, &col);
            drops.push_back(Drag(s.Icon(i), s.CellOnScreen(row, col)));
            if (s.NewShapes(&lines) < 1) {
                state.SkipWithError(("drop " + std::to_string(i) + " made no shape").c_str());
                return;
            }
        }
        // The stamp chosen with its button; a master chosen in the stencil,
        // then a click on the page between two boxes.
        if (!Choose(s, kCmdStampTool) || s.view->toolMode != kToolBitStamp) {
            state.SkipWithError("no button of the tool bar chooses the stamp");
            return;
        }
        for (int i = 0; i < kDrops; ++i) {
            Click(s.Icon(i));
            int row = 0, col = 0;
            s.Spot(kStampsAt, i, &row, &col);
            const POINT between = s.Screen(large_page::Centre(col) + large_page::kPitch / 2, large_page::Centre(row));
            stamps.push_back(Click(between));
            if (s.NewShapes(&lines) < 1) {
                state.SkipWithError(("stamp " + std::to_string(i) + " made no shape").c_str());
                return;
            }
        }
        // With the connector tool, a box selected, a master onto its neighbour.
        if (!Choose(s, kCmdConnectorTool)) {
            state.SkipWithError("no button of the tool bar chooses the connector tool");
            return;
        }
        for (int i = 0; i < kDrops; ++i) {
            int row = 0, col = 0;
            s.Spot(kConnectedAt, i, &row, &col);
            Click(s.CellOnScreen(row, col));
            int next = col + 1;
            if (s.grid[row * large_page::kSide + next] == kNoSheetId) ++next;
            connected.push_back(Drag(s.Icon(i), s.CellOnScreen(row, next)));
            if (s.NewShapes(&lines) < 2 || lines != 1) {
                state.SkipWithError(("connected drop " + std::to_string(i) + " made no connector").c_str());
                return;
            }
        }
        Choose(s, kCmdPointerTool);
        state.SetIterationTime((std::accumulate(drops.begin(), drops.end(), 0.0) +
                                std::accumulate(connected.begin(), connected.end(), 0.0) +
                                std::accumulate(stamps.begin(), stamps.end(), 0.0)) /
                               1000);
        Report(state, "drop", drops);
        Report(state, "stamp", stamps);
        Report(state, "connected_drop", connected);
    }
    state.counters["shapes"] = s.shapes;
}
BENCHMARK(BM_DropsOnTheLargePage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return scripted::RunBenchmarksThenStop(argc, argv, [] {
        if (!g_session) return;
        if (g_session->stencilDoc && IsOpenDocument(g_session->stencilDoc)) {
            CloseRequest close{sizeof(CloseRequest), 3, 0};
            RunCommandWithText(g_session->stencilDoc, kCmdClose, &close);
        }
        g_session->program.Stop();
    });
}
