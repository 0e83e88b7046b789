// A rectangle with 100 connectors dragged across a large page, in the
// started program (headless): the pointer benchmark's page of 62,500 boxes
// is built into the sample drawing's page, with a 1.5 x 1 in rectangle over
// it whose sides carry four connection points; each connector is glued at
// its begin to the rectangle's side that faces it and at its end to a
// connection point of a box of the grid around it, glued as the shape
// model glues a dropped end (MoveShapeEnd). The drawing is shown at actual
// size in a 1920 x 1080 window.
//
// The rectangle is selected with a click, pressed, dragged by the scripted
// mouse over 60 moves of 3 pixels and dropped. Each input is injected once
// the messages of the one before have all been handled (the drag loop's own
// reading, its feedback, every paint): a thread timer of the headless clock
// fires only when nothing else is waiting, and injects the next input. So a
// move's time is its tracking, snapping and feedback, and the drop's time
// is the drop, the move command, the glue following and re-routing, the
// notices, the repaint of what was invalidated and the idle work that
// follows. The 99th percentile and the mean of the moves, and the drop's
// time, are reported. The page is built once, for one gesture.
//
// Run: build/rel/bench/app_bench_compass_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "app/bench/started_program.h"
#include "app/startup/message_loop.h"
#include "core/base/app_control_block.h"
#include "document/documents/doc_windows.h"
#include "drawwin/bench/large_page.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/zoom.h"
#include "formula/eval/cell_inheritance.h"
#include "model/glue/shape_ends.h"
#include "model/structure/change_notices.h"
#include "platform/kernel/system.h"
#include "platform/user/input/input.h"
#include "platform/user/messages/headless_clock.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/painting.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr int kConnectors = 100;
constexpr int kMoves = 60;
constexpr int kStep = 3;  // pixels a move goes
// The rectangle, its pin (page inches) between the grid's boxes.
constexpr double kRectX = 9.0, kRectY = 6.0, kRectWidth = 1.5, kRectHeight = 1.0;
// The connectors' far ends: boxes on a ring about the rectangle.
constexpr double kRing = 3.6;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Session {
    StartedProgram program;
    HWND window = 0;
    DrawingViewRecord* view = nullptr;
    WORD rect = kNoSheetId;
    std::vector<WORD> connectors;
    int shapes = 0;
    bool ready = false;
    std::string failure;

    bool Fail(const std::string& what) {
        failure = what;
        return false;
    }
    // The glue of one end: a connection point's X and Y cells.
    static SnapResult PointSnap(WORD target, WORD row) {
        SnapResult s{};
        for (int k = 0; k < 2; ++k)
            s.part[k] = SnapPart{0, kSnapConnection, target, row, kSectionConnections, BYTE(k), 0, 0};
        return s;
    }
    bool Build() {
        BlockRef* store = view->shownSheetRef;
        const WORD page = view->shownSheetId;
        std::vector<WORD> grid;
        shapes = large_page::AddLargePage(store, page, &grid);
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ErrorCode e = 0;
        rect = AddLabelledBox(&c, page, kRectX, kRectY, kRectWidth, kRectHeight, "", 0.1, 2);
        // The middles of the bottom, right, top and left sides.
        const double sides[4][2] = {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
        WORD points[4] = {};
        for (int i = 0; i < 4 && !e; ++i) e = AddConnectionPointAt(&c, rect, &points[i], sides[i][0], sides[i][1], nullptr);
        for (int i = 0; i < kConnectors && !e; ++i) {
            const double a = 2 * M_PI * (i + 0.5) / kConnectors;
            const double x = kRectX + kRing * std::cos(a) * 1.3, y = kRectY + kRing * std::sin(a);
            int col = static_cast<int>(std::lround((x - large_page::Centre(0)) / large_page::kPitch));
            const int row = static_cast<int>(std::lround((y - large_page::Centre(0)) / large_page::kPitch));
            WORD box = grid[row * large_page::kSide + col];
            if (box == kNoSheetId) box = grid[row * large_page::kSide + (++col)];  // a group: its neighbour
            WORD boxPoint = 0;
            e = AddConnectionPointAt(&c, box, &boxPoint, 0.5, 0.5, nullptr);
            // The side facing the box: bottom, right, top or left.
            const double dx = x - kRectX, dy = y - kRectY;
            const int side = std::fabs(dx) * kRectHeight > std::fabs(dy) * kRectWidth ? (dx > 0 ? 1 : 3)
                                                                                     : (dy > 0 ? 2 : 0);
            WORD line = kNoSheetId;
            if (!e) e = CreateOneDShape(&c, 0, page, &line, nullptr);
            if (!e) e = SeekSheet(&c, line);
            if (!e) e = MoveShapeEnd(&c, 1, PointSnap(rect, points[side]), nullptr);
            if (!e) e = SeekSheet(&c, line);
            if (!e) e = MoveShapeEnd(&c, 0, PointSnap(box, boxPoint), nullptr);
            if (!e) connectors.push_back(line);
        }
        ReleaseSheetCursor(&c);
        if (e) return Fail("the connectors: error " + std::to_string(e));
        FlushAllChanges();
        return true;
    }
    bool Start() {
        if (!program.Start("compass.pxd")) return Fail("the program did not start");
        if (!program.doc->firstWindow) return Fail("no window");
        window = program.doc->firstWindow->window;
        view = GetDrawingView(window);
        if (!view) return Fail("no drawing view");
        StartedProgram::Pump();
        if (!Build()) return false;

        const PagePoint centre{kRectX, kRectY};
        ChangeViewZoom(view, 1.0, false, &centre, 1);
        InvalidateRect(window, nullptr, TRUE);
        StartedProgram::Pump();
        InstallHeadlessClock(GetTickCount64());
        ready = true;
        return true;
    }
    POINT Screen(double x, double y) const {
        const PagePoint p{x, y};
        POINT w{};
        PageToWindow(view, &p, &w);
        ClientToScreen(window, &w);
        return w;
    }
    // The rectangle's pin in page inches.
    bool Pin(double* x, double* y) const { return Cell(rect, 1, 0, x) && Cell(rect, 1, 1, y); }
    bool Cell(WORD shape, WORD row, int cell, double* out) const {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        BYTE cells[96] = {};
        const bool ok = SeekSheet(&c, shape) == 0 &&
                        GetRowWithInheritance(&c, kSectionSingleRows, row, cells, sizeof cells, nullptr, nullptr) == 0;
        ReleaseSheetCursor(&c);
        if (ok) std::memcpy(out, cells + 9 * cell + 1, 8);
        return ok;
    }
};

Session* g_session = nullptr;

Session& TheSession() {
    static Session s;
    static bool started = s.Start();
    (void)started;
    g_session = &s;
    return s;
}

// One scripted gesture: each input injected when the queue has run dry.
struct Script {
    struct Input {
        int kind;  // 0 a move, 1 a press, 2 a release
        POINT at;
    };
    std::vector<Input> inputs;
    std::vector<double> times;  // of each input, until the next was due
    size_t next = 0;
    Clock::time_point start;
    bool done = false;
};
Script* g_script = nullptr;

void Inject(const Script::Input& in) {
    if (in.kind == 0) InjectMouseMove(in.at.x, in.at.y);
    else InjectMouseButton(MouseButton::Left, in.kind == 1, in.at.x, in.at.y);
}

void NextInput(HWND, UINT, UINT_PTR, DWORD) {
    Script& s = *g_script;
    if (s.done) return;
    const Clock::time_point now = Clock::now();
    if (s.next > 0) s.times.push_back(Ms(s.start, now));
    if (s.next == s.inputs.size()) {
        s.done = true;
        return;
    }
    s.start = Clock::now();
    Inject(s.inputs[s.next++]);
}

void Run(Script* s) {
    g_script = s;
    const UINT_PTR timer = SetTimer(0, 0, 1, &NextInput);
    // The program's own loop: idle work whenever the queue is empty.
    MSG m{};
    DWORD idle = 0;
    while (!s->done) {
        if (!PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            if (RunIdleRound(&idle)) continue;
            if (!GetMessageA(&m, 0, 0, 0)) break;
        }
        idle = 0;
        if (FilterMessage(&m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    KillTimer(0, timer);
    g_script = nullptr;
}

// Past the double-click time, so that a press after a click is a press.
void Wait() { AdvanceHeadlessClock(2000); }

// The 99th percentile and the mean of the times.
void Report(benchmark::State& state, const std::string& name, std::vector<double> t) {
    std::sort(t.begin(), t.end());
    const size_t at = std::min(t.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(t.size())));
    state.counters[name + "_p99_ms"] = t[at];
    state.counters[name + "_mean_ms"] = std::accumulate(t.begin(), t.end(), 0.0) / static_cast<double>(t.size());
}

void BM_DragRectangleWithHundredGluedConnectors(benchmark::State& state) {
    Session& session = TheSession();
    if (!session.ready) {
        state.SkipWithError(session.failure.c_str());
        return;
    }
    for (auto _ : state) {
        double x = 0, y = 0, endBefore = 0, after = 0, endAfter = 0;
        if (!session.Pin(&x, &y) || !session.Cell(session.connectors[0], 4, 0, &endBefore)) {
            state.SkipWithError("the rectangle's pin");
            return;
        }
        const POINT at = session.Screen(x + 0.1, y + 0.1);
        Script click;
        click.inputs = {{0, at}, {1, at}, {2, at}};
        Run(&click);
        Wait();
        Script drag;
        drag.inputs.push_back({1, at});
        for (int i = 1; i <= kMoves; ++i) drag.inputs.push_back({0, POINT{at.x + kStep * i, at.y}});
        drag.inputs.push_back({2, POINT{at.x + kStep * kMoves, at.y}});
        Run(&drag);
        Wait();
        state.SetIterationTime(std::accumulate(drag.times.begin(), drag.times.end(), 0.0) / 1000);
        // The press, then the moves, then the drop.
        Report(state, "move", std::vector<double>(drag.times.begin() + 1, drag.times.begin() + 1 + kMoves));
        Report(state, "drop", {drag.times.back()});
        // The rectangle went the pointer's way, and the glued ends with it.
        session.Pin(&after, &y);
        session.Cell(session.connectors[0], 4, 0, &endAfter);
        const double travel = kStep * kMoves / 96.0;
        if (!(std::fabs(after - x - travel) < 0.07)) {
            state.SkipWithError(("the rectangle went " + std::to_string(after - x) + " in").c_str());
            return;
        }
        if (!(std::fabs((endAfter - endBefore) - (after - x)) < 1e-6)) {
            state.SkipWithError("the glued ends did not follow");
            return;
        }
    }
    state.counters["shapes"] = session.shapes;
    state.counters["connectors"] = kConnectors;
}
BENCHMARK(BM_DragRectangleWithHundredGluedConnectors)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

// The program is shut down before exit, so that its threads end with it.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_session) g_session->program.Stop();
    benchmark::Shutdown();
    return 0;
}
