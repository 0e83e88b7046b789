// The drawing context alone drawing a grid of boxes in the started program
// (headless, a drawing window open): each box dropped from the template's
// "Master Item", given a text, line and fill cells, numbered, and joined to
// the box before it in its row by a line glued at both ends. Reported apart:
// the drops, the cell writes, the texts, the glue, and one proxy call (a
// Cell's ResultIU read) for scale.
//
// Run: build/bench/bench/addons_flowconv_bench_grid_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/drawing_context.h"
#include "addons/flowconv/shape_cells.h"
#include "app/bench/started_program.h"
#include "automation/application/automation_session.h"
#include "platform/kernel/paths.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr LONG kUnits = 100;             // source units per inch
constexpr LONG kStepX = 150, kStepY = 100;  // 1.5 x 1 inch cells
// Boxes are narrower than their 150-unit step, which leaves 50 units, half an inch, for the
// joining line.
constexpr LONG kBoxW = 100, kBoxH = 50;

// Seconds summed over all runs; the counters divide them by the number of runs.
struct Phases {
    double drops = 0, cells = 0, texts = 0, glue = 0;
    void Add(double* phase, Clock::time_point since) {
        *phase += std::chrono::duration<double>(Clock::now() - since).count();
    }
};

// Keeps the reason for a failed grid, as DrawGrid itself answers only true or false.
std::string g_failure;
bool Failed(const char* why) {
    g_failure = why;
    return false;
}

// Opens the template, sets the scale and source area, then prepares the page before the first
// drop. Each later step is charged to one phase by restarting the clock; the setup and closing
// calls are not timed.
bool DrawGrid(DrawingContext* context, int boxes, Phases* p) {
    // The grid is as near square as whole columns allow: 500 boxes give 23 columns and (500 + 22)
    // / 23 = 22 rows.
    const int columns = static_cast<int>(std::ceil(std::sqrt(boxes)));
    const int rows = (boxes + columns - 1) / columns;
    std::string path;
    HostPathToWin((std::filesystem::path(PLEXA_PROGRAM_DIR) / "add-ons" / "PLXCNV.PXT").c_str(), &path);
    if (context->OpenConversionDocument(path.c_str()) != kFlowOk) return Failed("the template did not open");
    context->SetUnitsPerInch(kUnits);
    context->SetSourceRect({0, 0, columns * kStepX, rows * kStepY});
    if (context->GetConversionPage() != kFlowOk) return Failed("no page");
    if (context->SetupConversionPage() != kFlowOk) return Failed("the page was not set up");
    for (int i = 0; i < boxes; ++i) {
        // The centre of the box's cell, in source units. With 23 columns, box 24 is in column 1,
        // row 1, so x = 150 + 75 = 225 and y = 100 + 50 = 150.
        const LONG x = (i % columns) * kStepX + kStepX / 2, y = (i / columns) * kStepY + kStepY / 2;
        auto t = Clock::now();
        if (context->DropMasterAt("Master Item", x, y) != kFlowOk)
            return Failed(("drop " + std::to_string(i) + " failed").c_str());
        p->Add(&p->drops, t);
        t = Clock::now();
        context->SetCurrentWidth(kBoxW);
        context->SetCurrentHeight(kBoxH);
        context->SetLineColorRgb(0x00800000);
        context->SetScaledLineWeight(1);
        context->SetFillForegndRgb(0x00E6E6E6);
        // The glue calls below name boxes by this number, so each box gets its loop index.
        context->NumberCurrentShape(static_cast<SHORT>(i));
        p->Add(&p->cells, t);
        t = Clock::now();
        context->SetText(("Box " + std::to_string(i)).c_str());
        p->Add(&p->texts, t);
        // The first box of a row has no neighbour to its left, so no line is drawn.
        if (i % columns == 0) continue;
        t = Clock::now();
        // Runs from the previous box's right edge to this one's left edge: for x = 225, from 125
        // to 175. Its time counts as a drop, not as glue.
        context->DrawSourceLine(x - kStepX + kBoxW / 2, y, x - kBoxW / 2, y);
        p->Add(&p->drops, t);
        t = Clock::now();
        // Glues the line just drawn, so no other shape may be drawn in between. Both boxes already
        // exist, since the line comes after the second.
        context->GlueEndToShape("BeginX", static_cast<SHORT>(i - 1), x - kStepX + kBoxW / 2, y, 0);
        context->GlueEndToShape("EndX", static_cast<SHORT>(i), x - kBoxW / 2, y, 0);
        p->Add(&p->glue, t);
    }
    context->CloseConversionPage();
    context->CloseConversionDocument();
    return true;
}

void BM_DrawGrid(benchmark::State& state) {
    StartedProgram program;
    if (!program.Start("grid_bench.pxd")) {
        state.SkipWithError("the sample did not open");
        program.Stop();
        return;
    }
    PrepareAutomationServer();
    InstallConverterAppEntry();
    DrawingContext* context = nullptr;
    if (DrawingContext::ConnectDrawingContext(&context) != kFlowOk) {
        state.SkipWithError("no drawing context");
        program.Stop();
        return;
    }
    const int boxes = static_cast<int>(state.range(0));
    Phases p;
    int runs = 0;
    for (auto _ : state) {
        // A failed grid ends the loop before runs is raised, so it is not counted as a run.
        if (!DrawGrid(context, boxes, &p)) {
            state.SkipWithError(("the grid was not drawn: " + g_failure).c_str());
            break;
        }
        ++runs;
        state.PauseTiming();
        IDocumentProxy* doc = nullptr;
        IApplicationProxy* app = context->application.get();
        if (SUCCEEDED(app->ActiveDocument(&doc)) && doc) {
            // Marked as saved so that closing the changed drawing does not ask about saving it.
            // All this clean-up runs with the benchmark's timer paused.
            doc->put_Saved(1);
            doc->Close();
            doc->Release();
        }
        StartedProgram::Pump();
        state.ResumeTiming();
    }
    // One proxy call: a cell's result read, for scale.
    double perCall = 0;
    {
        IShapeProxy* sheet = nullptr;
        IPageProxy* page = nullptr;
        if (SUCCEEDED(context->application->ActivePage(&page)) && page && SUCCEEDED(page->PageSheet(&sheet)) && sheet) {
            BstrArg name("PageWidth");
            ICellProxy* cell = nullptr;
            if (SUCCEEDED(sheet->Cells(name.get(), &cell)) && cell) {
                double v = 0;
                const auto t = Clock::now();
                // The cell is fetched once beforehand, so the average over 10000 reads covers the
                // call alone. If any step before it fails, perCall stays 0.
                for (int i = 0; i < 10000; ++i) cell->ResultIU(&v);
                perCall = std::chrono::duration<double>(Clock::now() - t).count() / 10000;
                cell->Release();
            }
            sheet->Release();
        }
        if (page) page->Release();
    }
    if (runs > 0) {
        state.counters["boxes"] = boxes;
        state.counters["drops_ms"] = p.drops * 1000 / runs;
        state.counters["cells_ms"] = p.cells * 1000 / runs;
        state.counters["texts_ms"] = p.texts * 1000 / runs;
        state.counters["glue_ms"] = p.glue * 1000 / runs;
        // Covers the four phases only. One run of 1000 boxes taking 2 seconds gives 2000.
        state.counters["us_per_box"] = (p.drops + p.cells + p.texts + p.glue) * 1e6 / runs / boxes;
        state.counters["proxy_call_us"] = perCall * 1e6;
    }
    // The context holds the application proxy, so it goes before the program is stopped.
    delete context;
    program.Stop();
}
BENCHMARK(BM_DrawGrid)->Arg(500)->Arg(1000)->Arg(2000)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
