// Removal (/u, unattended) of the install of 2,000 files of 20-180 KB in 20
// folders (198 MB): every file checked against the manifest (size and
// SHA-256) and deleted, the folders removed depth first. Beside it,
// `sha256sum --quiet -c` of the same files and then `rm -rf` of the prefix.
// Each timed run starts from a fresh install, made while the clock stands.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "setup/bench/bench_tree.h"
#include "setup/setupmain/manifest.h"
#include "setup/setupmain/setup_steps.h"
#include "setup/support/run_and_wait.h"

namespace {

struct Fixture : BenchTree {
    std::string prefix = root + "/prefix", setup = prefix + "/System/Setup32";
    // A fresh install, written back, with the checksum list of its files.
    bool Install() {
        RunAndWait(0, {"/bin/rm", "-rf", prefix}, 0);
        if (SetupMain({source + "/setupmain", "/s1", "/p", prefix}) != 0) return false;
        std::vector<ManifestEntry> entries;
        if (!ReadManifest(setup + "/setup.manifest", &entries)) return false;
        std::ofstream list(root + "/sums");
        int files = 0;
        for (const ManifestEntry& e : entries)
            if (e.kind == "file") {
                list << e.sha256 << "  " << e.what << "\n";
                ++files;
            }
        sync();
        return files > 2000;
    }
};

Fixture& Tree() {
    static Fixture fixture;
    return fixture;
}

void BM_SetupRemoval(benchmark::State& state) {
    Fixture& f = Tree();
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.Install()) state.SkipWithError("the install failed");
        state.ResumeTiming();
        SetupMain({f.source + "/setupmain", "/s", f.setup, "/u", f.setup + "/uninstal", "/s1"});
        state.PauseTiming();
        if (access(f.prefix.c_str(), F_OK) == 0) state.SkipWithError("the removal left the prefix");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetupRemoval)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ChecksumsThenRmRf(benchmark::State& state) {
    Fixture& f = Tree();
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.Install()) state.SkipWithError("the install failed");
        state.ResumeTiming();
        int code = -1;
        if (!RunAndWait(0, {"/usr/bin/sha256sum", "--quiet", "-c", f.root + "/sums"}, 0, {}, &code) || code != 0)
            state.SkipWithError("sha256sum failed");
        if (!RunAndWait(0, {"/bin/rm", "-rf", f.prefix}, 0, {}, &code) || code != 0) state.SkipWithError("rm failed");
    }
}
BENCHMARK(BM_ChecksumsThenRmRf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
