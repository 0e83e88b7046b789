// ABC FlowCharter charts converted in the started program (headless, a
// drawing window open): the grid of the anchor documents (n master shapes
// with texts in rows of floor(sqrt n), five masters, the shapes of a row
// joined by lines glued at both ends), written by the test writer.
//
// BM_AbcFileOpen: the whole run as the program starts it, FileOpen "/Q"
// with the chart's path (connection, reading, drawing, closing).
// BM_AbcPhases: the same chart through the converter's steps, timed apart:
// reading, masters (three of the five found by a test map in the
// converter's template, opened as a stencil; two built from pictures),
// objects, connections, and the screen refreshes the object step makes
// every 20 objects (taken out of the objects' time).
// The second argument 1 makes the boxes text items: this program cannot yet
// put another document's master or a page's shapes into a drawing's masters
// (Document.Drop answers an error), so master shapes find no master and are
// skipped; text items are dropped from the template's "Text" and drawn whole.
//
// Run: build/bench/bench/addons_flowconv_bench_abc_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "addons/flowconv/abc/abc_converter.h"
#include "addons/flowconv/abc/abc_driver.h"
#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/tests/abc_chart_writer.h"
#include "addons/flowconv/tests/abc_recording_canvas.h"
#include "app/bench/started_program.h"
#include "automation/application/automation_session.h"
#include "platform/kernel/paths.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Each step's time as it ends, for a run too long to wait for whole.
void Mark(const char* step, double seconds) { std::fprintf(stderr, "%s %.0f ms\n", step, seconds * 1000); }

// The canvas over the context, timing the screen refreshes apart.
class TimedCanvas : public ContextCanvas {
public:
    using ContextCanvas::ContextCanvas;
    SHORT SetScreenUpdating(SHORT on) override {
        const auto t = Clock::now();
        const SHORT r = ContextCanvas::SetScreenUpdating(on);
        refresh += Since(t);
        return r;
    }
    double refresh = 0;
};

struct Program {
    StartedProgram program;
    bool ok = false;
    std::string chart;  // the chart's path, Windows form
    std::string why;
    int objects = 0;
    Program(int shapes, bool textItems) {
        if (!program.Start("abc_bench.pxd")) {
            why = "the program did not start";
            return;
        }
        PrepareAutomationServer();
        InstallConverterAppEntry();
        // The converter library for its strings, map and template folder.
        ConverterApp().module = LoadLibraryA(PLEXA_CONVERTER_LIBRARY);
        static const FlowConverterServices converters = {ConvertAbcFile, nullptr, nullptr};
        RegisterFlowConverters(&converters);
        int lines = 0;
        const abc_writer::Bytes bytes = abc_writer::GridChart(shapes, &lines, textItems);
        objects = shapes + lines;
        const fs::path path = fs::path(program.root) / "grid chart.af3";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        HostPathToWin(path.c_str(), &chart);
        ok = ConverterApp().module != 0;
        if (!ok) why = "the converter library did not load";
    }
    ~Program() { program.Stop(); }
    // Closes the drawing the run made.
    static void CloseActive(IApplicationProxy* app) {
        IDocumentProxy* doc = nullptr;
        if (app && SUCCEEDED(app->ActiveDocument(&doc)) && doc) {
            doc->put_Saved(1);
            doc->Close();
            doc->Release();
        }
        StartedProgram::Pump();
    }
};

void BM_AbcFileOpen(benchmark::State& state) {
    Program p(static_cast<int>(state.range(0)), state.range(1) != 0);
    if (!p.ok) {
        state.SkipWithError(p.why.c_str());
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto t = Clock::now();
        const int result = FileOpen(("/Q " + p.chart).c_str());
        total += Since(t);
        if (result != kFlowOk) {
            state.SkipWithError(("FileOpen answered " + std::to_string(result)).c_str());
            break;
        }
        ++runs;
        state.PauseTiming();
        DrawingContext* context = nullptr;
        if (DrawingContext::ConnectDrawingContext(&context) == kFlowOk && context) {
            Program::CloseActive(context->application.get());
            delete context;
        }
        state.ResumeTiming();
    }
    if (runs > 0) {
        state.counters["objects"] = p.objects;
        state.counters["total_ms"] = total * 1000 / runs;
        state.counters["us_per_object"] = total * 1e6 / runs / p.objects;
    }
}
BENCHMARK(BM_AbcFileOpen)->ArgsProduct({{256, 1000, 2500}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AbcPhases(benchmark::State& state) {
    Program p(static_cast<int>(state.range(0)), state.range(1) != 0);
    DrawingContext* context = nullptr;
    if (!p.ok || DrawingContext::ConnectDrawingContext(&context) != kFlowOk || !context) {
        state.SkipWithError(p.ok ? "no drawing context" : p.why.c_str());
        return;
    }
    const std::string templ = ConverterTemplatePath();
    double reading = 0, setup = 0, masters = 0, objects = 0, connections = 0, refresh = 0;
    int runs = 0, refreshes = 0;
    for (auto _ : state) {
        TimedCanvas canvas(context);
        AbcConverter c(&canvas, nullptr);
        c.templatePath = templ;
        c.lookup = [&templ](const std::string& library, const std::string& name, std::string* stencil,
                            std::string* master) {
            static const char* const kMapped[][2] = {
                {"process", "Master Item"}, {"decision", "Text"}, {"terminator", "Master Text"}};
            for (const auto& m : kMapped)
                if (library == "FLOWCHRT" && name == m[0]) {
                    *stencil = templ;
                    *master = m[1];
                    return true;
                }
            return false;
        };
        auto t = Clock::now();
        if (!c.file.Open(p.chart.c_str())) {
            state.SkipWithError("the chart did not open");
            break;
        }
        while (c.recordType != kAbcEof) {
            ReadAbcRecord(c);
            DispatchAbcRecord(c);
        }
        reading += Since(t);
        Mark("reading", reading);
        // The pass's first steps as ConvertAbcChart takes them.
        t = Clock::now();
        AbcChart& chart = c.chart;
        canvas.OpenConversionDocument(c.templatePath.c_str());
        canvas.GetConversionPage();
        canvas.SetUnitsPerInch(320);
        canvas.SetSourceMargins(chart.marginLeft, chart.marginTop, chart.marginRight, chart.marginBottom);
        canvas.MatchPaperSize(chart.paperWidth, chart.paperHeight);
        const LONG pw = chart.PrintableWidth(), ph = chart.PrintableHeight();
        chart.tileColumns = chart.extentRight / pw + 1;
        chart.tileRows = chart.extentBottom / ph + 1;
        canvas.SetSourceRect({0, 0, chart.tileColumns * pw, chart.tileRows * ph});
        canvas.SetupConversionPage();
        ResolveAbcFonts(c);
        setup += Since(t);
        canvas.refresh = 0;
        t = Clock::now();
        BuildAbcMasters(c);
        masters += Since(t);
        Mark("masters", masters);
        canvas.ApplyPrintLayout();
        t = Clock::now();
        DrawAbcObjects(c);
        objects += Since(t) - canvas.refresh;
        refresh += canvas.refresh;
        Mark("objects", objects);
        Mark("refreshes", refresh);
        t = Clock::now();
        ConnectAbcObjects(c);
        connections += Since(t);
        Mark("connections", connections);
        refreshes = p.objects / 20;
        canvas.CloseConversionPage();
        canvas.CloseConversionDocument();
        ++runs;
        state.PauseTiming();
        Program::CloseActive(context->application.get());
        state.ResumeTiming();
    }
    if (runs > 0) {
        state.counters["objects"] = p.objects;
        state.counters["reading_ms"] = reading * 1000 / runs;
        state.counters["setup_ms"] = setup * 1000 / runs;
        state.counters["masters_ms"] = masters * 1000 / runs;
        state.counters["objects_ms"] = objects * 1000 / runs;
        state.counters["connections_ms"] = connections * 1000 / runs;
        state.counters["refreshes"] = refreshes;
        state.counters["refresh_ms"] = refresh * 1000 / runs;
        state.counters["us_per_object"] = (objects + connections) * 1e6 / runs / p.objects;
    }
    delete context;
}
BENCHMARK(BM_AbcPhases)->ArgsProduct({{256, 1000, 2500}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);

// The converter's own part: the same grid read and converted against a
// canvas that only counts its calls (no program behind it).
void BM_AbcRecorded(benchmark::State& state) {
    int lines = 0;
    const int shapes = static_cast<int>(state.range(0));
    const abc_writer::Bytes bytes = abc_writer::GridChart(shapes, &lines, state.range(1) != 0);
    size_t calls = 0;
    for (auto _ : state) {
        abc_test::RecordingCanvas canvas;
        canvas.keepCalls = false;
        AbcConverter c(&canvas, nullptr);
        ConvertAbcBytes(c, bytes.data(), bytes.size());
        calls = canvas.count;
    }
    state.counters["objects"] = shapes + lines;
    state.counters["calls"] = static_cast<double>(calls);
    state.counters["us_per_object"] =
        benchmark::Counter(static_cast<double>(shapes + lines), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_AbcRecorded)->ArgsProduct({{256, 2500}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
