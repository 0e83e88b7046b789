// An unattended install (/s1 /p) of 2,000 files of 20-180 KB in 20 folders
// (and the main program's file) into an empty prefix, beside `rsync -a` of
// the same tree into an empty folder. The install includes its temporaries,
// kept times, renames and the manifest's hashes, the settings file, and the
// desktop entry with its MIME package.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "setup/bench/bench_tree.h"
#include "setup/setupmain/setup_steps.h"
#include "setup/support/run_and_wait.h"

namespace {

struct Fixture : BenchTree {
    Fixture() {
        Clear("/warm");
        RunAndWait(0, {"/usr/bin/rsync", "-a", source + "/", root + "/warm/"}, 0);  // a warm cache for both
    }
    // Before each timed run: the last run's tree removed and every dirty
    // page written, so neither side waits on the other's write-back.
    void Settle(const std::string& sub) {
        Clear(sub);
        sync();
    }
};

Fixture& Tree() {
    static Fixture fixture;
    return fixture;
}

void BM_SetupInstall(benchmark::State& state) {
    Fixture& f = Tree();
    for (auto _ : state) {
        state.PauseTiming();
        f.Settle("/prefix");
        state.ResumeTiming();
        if (SetupMain({f.source + "/setupmain", "/s1", "/p", f.root + "/prefix"}) != 0) state.SkipWithError("setup failed");
    }
    // The last install must hold the whole tree.
    int64_t files = 0, bytes = 0;
    for (int d = 0; d < 20; ++d)
        for (int i = 0; i < 100; ++i) {
            struct stat st {};
            if (stat((f.root + "/prefix/dir" + std::to_string(d) + "/file" + std::to_string(i) + ".pxd").c_str(), &st) == 0) {
                ++files;
                bytes += st.st_size;
            }
        }
    if (files != 2000) state.SkipWithError("the install is incomplete");
    state.counters["files"] = static_cast<double>(files);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SetupInstall)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_RsyncTree(benchmark::State& state) {
    Fixture& f = Tree();
    for (auto _ : state) {
        state.PauseTiming();
        f.Settle("/copy");
        state.ResumeTiming();
        int code = -1;
        if (!RunAndWait(0, {"/usr/bin/rsync", "-a", f.source + "/", f.root + "/copy/"}, 0, {}, &code) || code != 0)
            state.SkipWithError("rsync failed");
    }
}
BENCHMARK(BM_RsyncTree)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
