// Import Picture (1287) of a 4000 x 3000 photograph-like PNG and of its
// JPEG, in the started program (headless): each run is the command from its
// start until the picture shape exists on the page, through the program
// folder's import filter. The shape is deleted again outside the timing.
//
// The pictures are written once into PLEXA_PICTURE_BENCH_DIR (else a
// temporary folder) as photo.png and photo.jpg, so that
// picture_import_vs_peer.sh can time another program on the same files.
//
// Run: build/bench/bench/app_bench_picture_import_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/bench/scripted_session.h"
#include "addonhost/filters/kit/codecs.h"
#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/settings/settings.h"
#include "model/structure/sheet_structure.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "shell/commands/picture_commands.h"

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 4000, kHeight = 3000;
// The sheet type the new shape must have before ImportPicture counts a run as successful.
constexpr WORD kForeignObjectSheet = 78;

// Smooth shading with fine detail, as a photograph has: what the codecs
// compress as they compress a photograph, not noise and not flat colour.
KitImage Photo() {
    KitImage image;
    // Sizing must come before the data pointer is taken. The loop then writes three bytes per
    // pixel, row after row with no padding: 4000 x 3000 x 3 = 36,000,000 bytes.
    SizeKitImage(&image, kWidth, kHeight);
    BYTE* p = image.rgb.data();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Both run from 0 to just under 10 across the picture, so the shading changes slowly,
            // while detail swings by up to 24 every few pixels. Red can reach 110 - 90 - 24 = -4,
            // which is why the sums are clamped before the cast to a byte.
            const double u = x / 400.0, v = y / 300.0;
            const double detail = 24 * std::sin(x * 0.37 + std::sin(y * 0.11) * 3) * std::cos(y * 0.23);
            *p++ = static_cast<BYTE>(std::clamp(110 + 90 * std::sin(u) + detail, 0.0, 255.0));
            *p++ = static_cast<BYTE>(std::clamp(120 + 80 * std::cos(v + u * 0.3) + detail, 0.0, 255.0));
            *p++ = static_cast<BYTE>(std::clamp(100 + 70 * std::sin(u * v * 0.2) - detail, 0.0, 255.0));
        }
    return image;
}

bool WriteFile(const fs::path& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open shows up here too, because writing to an unopened stream leaves it in a failed
    // state.
    return static_cast<bool>(out);
}

// One started program serves both benchmarks. Started() creates it on first use and main stops it.
struct Session {
    StartedProgram program;
    fs::path folder;
    std::string filters, failure;
    bool ready = false;

    bool Fail(const std::string& what) {
        failure = what;
        return false;
    }
    bool Start() {
        if (!program.Start("pictures.pxd")) return Fail("the program did not start");
        // An empty variable counts as unset.
        const char* given = std::getenv("PLEXA_PICTURE_BENCH_DIR");
        folder = given && *given ? fs::path(given) : fs::path(program.root) / "pictures";
        fs::create_directories(folder);
        const fs::path png = folder / "photo.png", jpg = folder / "photo.jpg";
        // If either file is missing, both are written again; an existing pair is reused as it is.
        // After a change to Photo(), old files in a kept folder must be deleted for it to take
        // effect.
        if (!fs::exists(png) || !fs::exists(jpg)) {
            const KitImage photo = Photo();
            std::vector<BYTE> bytes;
            // The codec returns nonzero on failure, WriteFile returns true on success, hence the
            // opposite tests.
            if (WritePng(photo, &bytes) || !WriteFile(png, bytes)) return Fail("the PNG was not written");
            bytes.clear();
            if (WriteJpeg(photo, &bytes) || !WriteFile(jpg, bytes)) return Fail("the JPEG was not written");
        }
        // The default filter lists, from the program folder's filters.
        rsvd_appcb.INIFileForFilters = 0;
        char ini[MAX_PATH] = {};
        GetIniFilePath(ini, sizeof ini);
        // A null key deletes the whole section, so no stored list remains in the ini file.
        WritePrivateProfileStringA("PlexaImports", nullptr, nullptr, ini);
        HostPathToWin((std::string(PLEXA_PROGRAM_DIR) + "/system/filter32").c_str(), &filters);
        if (SetAppString(APPCB_OFFSET(FiltersPath32), filters.c_str())) return Fail("no filters folder");
        StartedProgram::Pump();
        return ready = true;
    }
    // Looked up afresh after each import; null when there is no document, window or view.
    BlockRef* Page() const {
        const DrawingViewRecord* view =
            program.doc && program.doc->firstWindow ? GetDrawingView(program.doc->firstWindow->window) : nullptr;
        return view ? view->shownSheetRef : nullptr;
    }
};

Session* g_session = nullptr;

// A failed start is not retried: the session stays with ready false, and each later benchmark
// reports the same failure.
Session* Started() {
    if (!g_session) {
        g_session = new Session;
        g_session->Start();
    }
    return g_session;
}

void ImportPicture(benchmark::State& state, const char* file) {
    Session* s = Started();
    if (!s->ready) {
        state.SkipWithError(s->failure.c_str());
        return;
    }
    const std::string path = (s->folder / file).string();
    std::string winPath;
    HostPathToWin(path.c_str(), &winPath);
    for (auto _ : state) {
        // Zeroed for each run, so the path stays terminated after a copy of at most size - 1
        // characters.
        ExportRequest r{};
        r.size = sizeof r;
        std::strncpy(r.path, winPath.c_str(), sizeof r.path - 1);
        r.findFilter = 1;
        r.noOptions = 1;
        const auto from = scripted::Clock::now();
        const WORD e = RunCommandWithText(s->program.doc, kCmdImport, &r);
        const auto to = scripted::Clock::now();
        const WORD shape = r.shapeId;
        BlockRef* page = s->Page();
        SheetCursor c{};
        bool made = false;
        if (page) {
            InitSheetCursor(&c, page, 0);
            // The sheet type is read only once the seek has put the cursor on the shape; 0xFFFF
            // stands for no shape.
            made = shape != 0xFFFF && SeekSheet(&c, shape) == 0 && c.sheetType == kForeignObjectSheet;
            ReleaseSheetCursor(&c);
        }
        if (e || !made) {
            state.SkipWithError(("the import made no picture shape, error " + std::to_string(e)).c_str());
            return;
        }
        // Manual time is in seconds: 250 ms is passed as 0.25.
        state.SetIterationTime(scripted::Ms(from, to) / 1000);
        // Each run thus starts without the previous picture, and pending messages are handled
        // before the clock starts again.
        DeleteShape(page, shape, nullptr);
        StartedProgram::Pump();
        ClearErrorTrace();
    }
}

void BM_ImportPng4000x3000(benchmark::State& state) { ImportPicture(state, "photo.png"); }
void BM_ImportJpeg4000x3000(benchmark::State& state) { ImportPicture(state, "photo.jpg"); }
BENCHMARK(BM_ImportPng4000x3000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_ImportJpeg4000x3000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return scripted::RunBenchmarksThenStop(argc, argv, [] {
        // The session is null if no benchmark asked for it; after a failed Start it still exists
        // and is stopped here.
        if (g_session) g_session->program.Stop();
    });
}
