// The program's COM identity, timed:
// - CheckCurVer on a registration with nothing to rewrite, as every start
//   runs it (target: under 1 ms);
// - the shell's icon handler on a drawing of 10,000 labelled boxes (rows of
//   100, each a member list of the page) with an
//   icon of its own, as a whole process (ole_icon_handler_driver: the
//   library's DllGetClassObject, Load, GetIconLocation, Extract) beside
//   `gsf cat drawing.pxd PlexaInformation` on the same file, the two run in
//   turn 20 times; the medians and their ratio are the counters (target: at
//   most half the peer's time), with the medians of the library's load and
//   of the handler's work inside the driver.
//
// Run: build/bench/bench/ole_bench_com_identity_bench [--keep_drawing]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/docinfo/doc_info_stream.h"
#include "core/docinfo/tests/icon_bytes.h"
#include "document/document_sheet_services.h"
#include "model/structure/group_members.h"
#include "model/structure/sheet_structure.h"
#include "ole/registration.h"
#include "platform/com/storage.h"
#include "platform/kernel/modules.h"
#include "platform/registry/registry.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/first_page_drawing.h"
#include "tools/common/tool_engine.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr DWORD kDefaultFlags = 0x1D6F;
constexpr char kProgram[] = "Z:\\opt\\Plexa\\plexa32";
constexpr int kBoxes = 10000, kRowBoxes = 100;
constexpr WORD kAtEnd = 65534;
constexpr int kRounds = 20;

const fs::path& Folder() {
    static const fs::path folder = [] {
        char name[] = "/tmp/plexa-com-bench-XXXXXX";
        return fs::path(mkdtemp(name) ? name : "/tmp");
    }();
    return folder;
}

void BM_CheckCurVerWithNothingToRewrite(benchmark::State& state) {
    setenv("PLEXA_WINDIR", (Folder() / "settings").c_str(), 1);
    RegistryReloadForTest();
    rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
    rsvd_appcb.PlatformKind = 'n';
    RegisterAllKeys(kProgram, "Z:\\opt\\Plexa\\plxlib32.so", kDefaultFlags);
    for (auto _ : state) {
        const int rewrite = CheckCurVer(kProgram, nullptr, kDefaultFlags);
        if (rewrite) state.SkipWithError("the check found a difference");
        benchmark::DoNotOptimize(rewrite);
    }
}
BENCHMARK(BM_CheckCurVerWithNothingToRewrite)->Unit(benchmark::kMicrosecond);

// A grid of 100 x 100 labelled boxes on the first page, saved as a version-4
// drawing, then given an icon of its own in its information stream.
std::string MakeDrawing() {
    const std::string path = (Folder() / "drawing.pxd").string();
    StartToolEngine();
    InstallDocumentSheetServices();
    // Each row a member list of the page, as a large page is stored.
    WriteFirstPageDrawing(path, [](SheetCursor* c) {
        char label[16];
        for (int row = 0; row < kBoxes / kRowBoxes; ++row) {
            ToolCheck(CreateSheet(c, kSheetPage, nullptr), "member list");
            const WORD list = c->sheet;
            ToolCheck(AddSheetToGroup(c->store, 0, list, kAtEnd, nullptr), "member list of the page");
            for (int col = 0; col < kRowBoxes; ++col) {
                std::snprintf(label, sizeof label, "Box %d", row * kRowBoxes + col);
                AddLabelledBox(c, list, 0.5 + col * 0.1, 0.5 + row * 0.1, 0.08, 0.05, label, 0.02, 16);
            }
        }
    });

    const std::u16string wide(path.begin(), path.end());
    IStorage* storage = nullptr;
    if (FAILED(StgOpenStorage(reinterpret_cast<LPCOLESTR>(wide.c_str()), nullptr,
                              STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage)))
        ToolDie("reopen " + path);
    {
        CDocInfoStream info(storage, true);
        const std::vector<BYTE> icon = MakeIconImage({16, 32});
        std::vector<BYTE> blob = {65, 0, 0, 0};
        for (int i = 0; i < 4; ++i) blob.push_back(static_cast<BYTE>(icon.size() >> (8 * i)));
        blob.insert(blob.end(), icon.begin(), icon.end());
        if (FAILED(info.SetDocInfoValue(kDocInfoIcon, blob.data())) || FAILED(info.SaveDocInfoStream()))
            ToolDie("the drawing's icon");
    }
    storage->Commit(0);
    storage->Release();
    return path;
}

// One whole process, from its start to its exit: the wall time in ms, or -1
// when it failed.
double RunMs(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_IconHandlerBesideTheStreamReader(benchmark::State& state) {
    const std::string drawing = MakeDrawing();
    const std::string driver = PLEXA_ICON_DRIVER, program = PLEXA_PROGRAM_DIR;
    const std::vector<std::string> ours = {driver, program, drawing};
    const std::vector<std::string> peer = {"gsf", "cat", drawing, "PlexaInformation"};
    if (RunMs(ours) < 0) return state.SkipWithError("the driver found no icon of the drawing's own");
    if (RunMs(peer) < 0) return state.SkipWithError("gsf could not read the information stream");
    std::vector<double> oursMs, peerMs;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            oursMs.push_back(RunMs(ours));
            peerMs.push_back(RunMs(peer));
        }
    }
    // Where the driver's time goes: the library's load and the handler's work.
    std::vector<double> loadMs, workMs;
    const std::string line = "'" + driver + "' '" + program + "' '" + drawing + "'";
    for (int round = 0; round < kRounds; ++round) {
        FILE* out = popen(line.c_str(), "r");
        double load = 0, work = 0;
        if (out && std::fscanf(out, "index %*d flags %*x extract %*x load %lf ms handler %lf ms", &load, &work) == 2) {
            loadMs.push_back(load);
            workMs.push_back(work);
        }
        if (out) pclose(out);
    }
    if (!loadMs.empty()) {
        state.counters["library_load_ms"] = Median(loadMs);
        state.counters["handler_work_ms"] = Median(workMs);
    }
    const double a = Median(oursMs), b = Median(peerMs);
    state.counters["handler_ms"] = a;
    state.counters["peer_ms"] = b;
    state.counters["ratio"] = b > 0 ? a / b : 0;
    state.counters["file_kb"] = static_cast<double>(fs::file_size(drawing)) / 1024;
}
BENCHMARK(BM_IconHandlerBesideTheStreamReader)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// --keep_drawing leaves the drawing (its folder is printed) for profiling the
// driver on it.
int main(int argc, char** argv) {
    bool keep = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--keep_drawing") keep = true, argv[i] = const_cast<char*>("");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code e;
    if (keep) std::printf("drawing kept in %s\n", Folder().c_str());
    else fs::remove_all(Folder(), e);
    return 0;
}
