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

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "app/bench/scripted_session.h"
#include "model/glue/shape_ends.h"

namespace {

constexpr int kConnectors = 100;
constexpr int kMoves = 60;
constexpr int kStep = 3;  // pixels a move goes
// The rectangle, its pin (page inches) between the grid's boxes.
constexpr double kRectX = 9.0, kRectY = 6.0, kRectWidth = 1.5, kRectHeight = 1.0;
// The connectors' far ends: boxes on a ring about the rectangle.
constexpr double kRing = 3.6;

using scripted::Report;
using scripted::Run;
using scripted::Script;
using scripted::Wait;

struct Session : scripted::LargePageSession {
    WORD rect = kNoSheetId;
    std::vector<WORD> connectors;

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
        return true;
    }
    bool Start() {
        if (!Open("compass.pxd") || !Build()) return false;
        Show(PagePoint{kRectX, kRectY});
        return true;
    }
    // The rectangle's pin in page inches.
    bool Pin(double* x, double* y) const { return Cell(rect, 1, 0, x) && Cell(rect, 1, 1, y); }
};

Session* g_session = nullptr;

Session& TheSession() { return scripted::SessionStartedOnce(&g_session); }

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

int main(int argc, char** argv) {
    return scripted::RunBenchmarksThenStop(argc, argv, [] {
        if (g_session) g_session->program.Stop();
    });
}
