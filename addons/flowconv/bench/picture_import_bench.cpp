// Picture import through the graphic filters in the started program
// (headless, a drawing window open), each run one FileOpen "/Q" of the file,
// beside the same picture through a peer program started here:
// - raster: a 2000 x 2000 RGB PNG through ibpng9.flt into one grouped
//   picture of strips, beside ImageMagick's `convert big.png big.bmp`;
// - vector: a CGM from the tests' writer of five-point polylines, polygons
//   and texts (10 : 1 : 1) through imcgm9.flt, beside Dia importing the same
//   picture written as SVG and saving it (`dia -n -t dia -e out.dia in.svg`).
// Reported apart: the filter's decoding (its elements answered and
// dropped), the callback's dispatch (the element handlers over a drawing
// that does nothing) and the drawing context (the rest of the run).
//
// Run: build/bench/bench/addons_flowconv_bench_picture_import_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addonhost/filters/element_interface.h"
#include "addonhost/filters/kit/codecs.h"
#include "addonhost/filters/tests/cgm_writer.h"
#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/elements/element_stream.h"
#include "addons/flowconv/picture_import.h"
#include "app/bench/started_program.h"
#include "automation/application/automation_session.h"
#include "platform/kernel/paths.h"

// RunPeer hands this to posix_spawnp, so a peer runs with the environment of this process. POSIX
// leaves its declaration to the program.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Used twice: RunFilter loads the modules straight from here, and Started::Start gives the same
// folder to the application as its filter paths.
const fs::path kKit = fs::path(PLEXA_PROGRAM_DIR) / "system" / "filter32";

// Seconds on the steady clock, so a change of the system time during a run cannot bend a figure.
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The filter's ImportFile and the application's FilterPaths are given this Windows form; FileOpen
// and the peers get the host path.
std::string Win(const fs::path& p) {
    std::string w;
    HostPathToWin(p.c_str(), &w);
    return w;
}

// The stream is a temporary that closes at the end of the statement, so the file is flushed before
// a filter or a peer reads it.
void Save(const fs::path& p, const std::vector<BYTE>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A drawing that makes nothing: the handlers' own work alone.
class NullDrawing final : public ElementDrawing {
public:
    int OpenDocument() override { return 0; }
    int CloseDocument() override { return 0; }
    int GetPage() override { return 0; }
    int SetupPage() override { return 0; }
    int ClosePage() override { return 0; }
    // The value is kept because UnitsPerInch must give back what a handler set; the other calls
    // leave no trace in the drawing.
    int SetUnitsPerInch(LONG n) override { upi_ = n; return 0; }
    LONG UnitsPerInch() const override { return upi_; }
    int MapSource(const SourceRect&) override { return 0; }
    int DrawPolyline(const std::vector<SourcePoint>&) override { return 0; }
    int DrawBezier(const std::vector<SourcePoint>&, SHORT) override { return 0; }
    int DrawRectangle(const SourceRect&) override { return 0; }
    int DrawEllipse(const SourceRect&) override { return 0; }
    int DrawLine(const SourcePoint&, const SourcePoint&) override { return 0; }
    int PasteDib(const BYTE*, DWORD, LONG, LONG) override { return 0; }
    // Calls with an out parameter still fill it, here and in DrawingFonts and AddLayer, so that no
    // caller reads an unset value after a 0 result.
    int ShapeCount(SHORT* count) override { *count = 0; return 0; }
    int GroupLastShapes(int) override { return 0; }
    int BeginFigure() override { return 0; }
    int CloseSubpath() override { return 0; }
    int EndFigure() override { return 0; }
    int SetCell(const char*, double) override { return 0; }
    int SetLineWeight(LONG) override { return 0; }
    int SetRounding(LONG) override { return 0; }
    int SetColourCell(const char*, DWORD) override { return 0; }
    int SetTextBegin(LONG) override { return 0; }
    int SetTextEnd(LONG) override { return 0; }
    int SetText(const char*) override { return 0; }
    int SetParaAlign(SHORT) override { return 0; }
    int SetVerticalAlign(SHORT) override { return 0; }
    int SetTextBackground(bool, DWORD) override { return 0; }
    int SetCharColour(DWORD) override { return 0; }
    int SetCharFont(SHORT) override { return 0; }
    int SetCharStyle(SHORT) override { return 0; }
    int SetCharSize(LONG) override { return 0; }
    int SetCharPos(SHORT) override { return 0; }
    int DrawingFonts(std::vector<DrawingFontInfo>* out) override { out->clear(); return 0; }
    int AddLayer(const char*, SHORT* row) override { *row = 1; return 0; }
    int SetLayerCell(SHORT, SHORT, double) override { return 0; }

private:
    LONG upi_ = 100;
};

// Stands in for the element handlers. A version request gets four bytes written to data and the
// answer 4; an element is accepted by returning its own size, its content unread; other requests
// get 0. The filter thus decodes the whole picture while nothing is done with the result.
LONG AnswerOnly(SHORT request, void* data, WORD size) {
    if (request == kElementRequestVersion) {
        std::memcpy(data, &kElementInterfaceVersion, 4);
        return 4;
    }
    return request == kElementRequestElement ? size : 0;
}
LONG NoProgress(SHORT, SHORT, LONG, LONG) { return 0; }

// An export that is missing comes back as null, which RunFilter checks before it calls anything.
template <class Fn>
Fn Entry(HMODULE m, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

// One ImportFile of the module on the file, its elements to `element`; the
// filter's status (-1 when it did not load).
int RunFilter(const char* module, const fs::path& file, FilterElementFn element) {
    // The library is loaded before the filter and freed after it, so it is there for the filter's
    // whole life. Loading and freeing fall inside the timed span of both RunFilter and
    // RunDispatch, and so cancel out when Phases subtracts one from the other.
    const HMODULE library = LoadLibraryA((kKit / "isgdi32.so").c_str());
    const HMODULE filter = LoadLibraryA((kKit / module).c_str());
    int status = -1;
    auto create = Entry<CreateSetupFn>(filter, "CreateSetup");
    auto import = Entry<ImportFileFn>(filter, "ImportFile");
    auto destroy = Entry<DestroySetupFn>(filter, "DestroySetup");
    if (library && filter && create && import && destroy) {
        // The progress callback follows the element callback: decoding alone gets the empty one,
        // and any other run gets the real FilterProgress, whose cost then counts as dispatch.
        const ElementCallbacks callbacks = {0, 0, element == AnswerOnly ? NoProgress : FilterProgress, element, {}};
        DWORD values[3] = {};
        const DWORD setup = create(0, 0, 0, 0);
        // The record points at values and callbacks on this stack frame, so both must stay in
        // scope until import returns. The state handle matters to the run from RunDispatch, which
        // creates the state first; AnswerOnly never looks at one.
        ElementImportSetup record = {0, setup, ElementStateHandle(), {&values[0], &values[1], &values[2]},
                                     &callbacks, {}};
        DWORD first = 0, second = 0;
        status = import("", &first, &second, Win(file).c_str(), &record);
        // The setup is destroyed while the filter is still loaded, since the code of destroy lives
        // in that module.
        destroy(setup);
    }
    if (filter) FreeLibrary(filter);
    if (library) FreeLibrary(library);
    return status;
}

// The filter and the element handlers over a drawing that does nothing.
int RunDispatch(const char* module, const fs::path& file) {
    // Declared ahead of the state that receives its address, and still alive when FreeElementState
    // runs.
    NullDrawing drawing;
    if (CreateElementState(&drawing, nullptr) != 0) return -1;
    const int status = RunFilter(module, file, FilterElementCallback);
    // Reached whatever status the filter gave, so the next iteration can create its state afresh.
    FreeElementState();
    return status;
}

// A program started with an argument vector (no shell); its wall time, or -1.
double RunPeer(const std::vector<std::string>& args) {
    // The pointers refer to the strings in args, which outlive the call; the list must end in a
    // null. The cast is there because posix_spawnp takes pointers to non-const char.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output and error output both go to /dev/null, so that a peer's messages do not mix with the
    // benchmark's report.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Started just before the spawn and read after the wait, so the peer's time includes its
    // process start and exit, not just its conversion.
    const auto t = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number instead of setting errno. A peer that is not installed
    // ends here or, where the failure shows only in the child, as a non-zero exit below; both give
    // -1.
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Since(t) : -1;
}

// The running program with a drawing context connected to it, for the length of one Measure. The
// context exists only after the program and its automation server are up, and the destructor takes
// things down in the opposite order. When Start returns false, error holds the reason.
struct Started {
    StartedProgram program;
    DrawingContext* context = nullptr;
    std::string error;
    bool Start() {
        if (!program.Start("picture_bench.pxd")) return Fail("the sample did not open");
        PrepareAutomationServer();
        InstallConverterAppEntry();
        if (DrawingContext::ConnectDrawingContext(&context) != kFlowOk) return Fail("no drawing context");
        BstrArg paths(Win(kKit).c_str());
        context->application->put_FilterPaths(paths.get());
        // Static, so the converter module is loaded once per process and shared by the later
        // Started objects, one of which is made for each benchmark size.
        static const HMODULE converter = LoadLibraryA((fs::path(PLEXA_PROGRAM_DIR) / "add-ons" / "plxcnv32.pxl").c_str());
        ConverterApp().module = converter;
        // An empty table, so that import types read under an earlier benchmark's program are not
        // carried into this one.
        ConverterApp().importTypes = ImportTypeTable{};
        RegisterPictureImport();
        return true;
    }
    bool Fail(const char* why) {
        error = why;
        return false;
    }
    // FileOpen "/Q" of the file; its seconds, the new drawing closed after.
    double Convert(const fs::path& file, int* result) {
        // Only FileOpen is timed. For "/Q /tmp/a.png" ParseConverterArgs takes "/Q" as a switch,
        // then sees that "/t" is followed by a letter and keeps "/tmp/a.png" whole as the file
        // name.
        const auto t = Clock::now();
        *result = FileOpen(("/Q " + file.string()).c_str());
        const double s = Since(t);
        IDocumentProxy* doc = nullptr;
        if (SUCCEEDED(context->application->ActiveDocument(&doc)) && doc) {
            // Marked as saved before the close, so that Close has no unsaved changes to ask about
            // in a headless run. Closing after each run also keeps documents from piling up and
            // slowing the next one.
            doc->put_Saved(1);
            doc->Close();
            doc->Release();
        }
        StartedProgram::Pump();
        return s;
    }
    ~Started() {
        // The context holds automation proxies of the program, so it goes before the program
        // stops. It is still null when Start failed early, and deleting null does nothing.
        delete context;
        program.Stop();
    }
};

struct Phases {
    double filter = 0, dispatch = 0, total = 0, peer = 0;
    int runs = 0, peerRuns = 0;
    void Report(benchmark::State& state, double elements) const {
        // No run was completed, so there is nothing to divide by and no counter is set.
        if (!runs) return;
        const double f = filter / runs, d = dispatch / runs, t = total / runs;
        state.counters["filter_ms"] = f * 1000;
        state.counters["dispatch_ms"] = (d - f) * 1000;
        state.counters["drawing_ms"] = (t - d) * 1000;
        state.counters["total_ms"] = t * 1000;
        // The raster benchmark passes 0 and gets no such counter. For 12000 elements in 0.6
        // seconds the figure is 50.
        if (elements > 0) state.counters["us_per_element"] = t * 1e6 / elements;
        // The peer has its own count because a failed peer run is left out of its sum. Without any
        // good run both peer counters are absent; a vs_peer above 1 means that the import took
        // longer than the peer.
        if (peerRuns) {
            state.counters["peer_ms"] = peer / peerRuns * 1000;
            state.counters["vs_peer"] = t / (peer / peerRuns);
        }
    }
};

// Runs the three nested measurements and then the peer in each iteration. The program is started
// once, before the loop, so its start-up is in none of the figures.
void Measure(benchmark::State& state, const char* module, const fs::path& file, const std::vector<std::string>& peer,
             double elements) {
    Started s;
    if (!s.Start()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    Phases p;
    // The library's own time column covers the whole body, peer included; the figures to read are
    // the counters set by Report.
    for (auto _ : state) {
        // Interleaved with the peer, so that the machine's load falls on both.
        auto t = Clock::now();
        // SkipWithError only marks the benchmark as failed and does not leave the loop, hence the
        // break here and in the checks below.
        if (const int status = RunFilter(module, file, AnswerOnly); status != 0) {
            state.SkipWithError(("the filter gave " + std::to_string(status)).c_str());
            break;
        }
        p.filter += Since(t);
        t = Clock::now();
        if (const int status = RunDispatch(module, file); status != 0) {
            state.SkipWithError(("the dispatch gave " + std::to_string(status)).c_str());
            break;
        }
        p.dispatch += Since(t);
        int result = 0;
        p.total += s.Convert(file, &result);
        if (result != kFlowOk) {
            state.SkipWithError(("the conversion gave " + std::to_string(result)).c_str());
            break;
        }
        ++p.runs;
        // A peer that is missing or fails is no error: the import's own figures are still
        // reported.
        if (const double peerSeconds = RunPeer(peer); peerSeconds >= 0) {
            p.peer += peerSeconds;
            ++p.peerRuns;
        }
    }
    p.Report(state, elements);
}

fs::path BenchFolder() {
    const fs::path f = fs::temp_directory_path() / "plexa-picture-bench";
    fs::create_directories(f);
    return f;
}

void BM_RasterPng(benchmark::State& state) {
    const fs::path folder = BenchFolder(), png = folder / "big.png";
    // The folder outlives the process, so a later run finds the picture and skips the encoding.
    // After a change to the pattern below, the old file has to be deleted for it to take effect.
    if (!fs::exists(png)) {
        KitImage image;
        SizeKitImage(&image, 2000, 2000);
        // i counts bytes, three to a pixel and 6000 to a row. The first byte of a pixel follows
        // the row, the second the column, and the third changes every 97 bytes. The pixel at row
        // 1, column 1 is bytes 6003 to 6005 and gets 1, 1 and 61. The mask wraps larger values, so
        // row 256 gives 0 again.
        for (size_t i = 0; i < image.rgb.size(); ++i)
            image.rgb[i] = static_cast<BYTE>((i % 3 == 0 ? i / 6000 : i % 3 == 1 ? (i / 3) % 2000 : i / 97) & 0xFF);
        std::vector<BYTE> bytes;
        WritePng(image, &bytes);
        Save(png, bytes);
    }
    Measure(state, "ibpng9.flt", png, {"convert", png.string(), (folder / "big.bmp").string()}, 0);
}
// The count is fixed, so the library does not repeat these slow runs while searching for a count
// of its own.
BENCHMARK(BM_RasterPng)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same picture as SVG: polylines, polygons and texts on a 30,000-unit square.
std::string BenchSvg(int polylines, int polygons, int texts) {
    std::string s = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\">\n";
    for (int i = 0; i < polylines; ++i) {
        // The strides scatter the shapes, and the remainder keeps them on the square: the largest
        // x is 28999 + 400 = 29399. For i = 1000 the start is 8000,24000 and the steps end at
        // 8400,24300.
        const int x = (i * 37) % 29000, y = (i * 53) % 29000;
        s += "<polyline fill=\"none\" stroke=\"#c00000\" points=\"" + std::to_string(x) + "," + std::to_string(y) + " " +
             std::to_string(x + 200) + "," + std::to_string(y) + " " + std::to_string(x + 200) + "," +
             std::to_string(y + 150) + " " + std::to_string(x + 400) + "," + std::to_string(y + 150) + " " +
             std::to_string(x + 400) + "," + std::to_string(y + 300) + "\"/>\n";
    }
    for (int i = 0; i < polygons; ++i) {
        // Four corners are enough for a 300-unit square, since an SVG polygon closes itself.
        const int x = (i * 97) % 29000, y = (i * 61) % 29000;
        s += "<polygon fill=\"#0000c0\" points=\"" + std::to_string(x) + "," + std::to_string(y) + " " +
             std::to_string(x + 300) + "," + std::to_string(y) + " " + std::to_string(x + 300) + "," +
             std::to_string(y + 300) + " " + std::to_string(x) + "," + std::to_string(y + 300) + "\"/>\n";
    }
    for (int i = 0; i < texts; ++i)
        s += "<text x=\"" + std::to_string((i * 131) % 29000) + "\" y=\"" + std::to_string((i * 71) % 29000) +
             "\" font-size=\"120\">T" + std::to_string(i) + "</text>\n";
    return s + "</svg>\n";
}

void BM_VectorCgm(benchmark::State& state) {
    const int elements = static_cast<int>(state.range(0));
    // Whole-number division can lose a few elements: 600 gives 500, 50 and 50, but 5000 gives
    // 4166, 416 and 416, which is 4998. Measure is therefore given the sum of the three and not
    // the argument.
    const int polylines = elements * 10 / 12, polygons = elements / 12, texts = elements / 12;
    const fs::path folder = BenchFolder();
    // The count is part of the name, so the sizes do not overwrite each other's input. Unlike the
    // PNG, both files are written anew each time.
    const fs::path cgm = folder / ("bench" + std::to_string(elements) + ".cgm");
    const fs::path svg = folder / ("bench" + std::to_string(elements) + ".svg");
    const std::vector<uint8_t> bytes = BenchCgm(polylines, polygons, texts);
    Save(cgm, std::vector<BYTE>(bytes.begin(), bytes.end()));
    std::ofstream(svg) << BenchSvg(polylines, polygons, texts);
    Measure(state, "imcgm9.flt", cgm, {"dia", "-n", "-t", "dia", "-e", (folder / "out.dia").string(), svg.string()},
            polylines + polygons + texts);
}
BENCHMARK(BM_VectorCgm)->Arg(600)->Arg(5000)->Arg(12000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
