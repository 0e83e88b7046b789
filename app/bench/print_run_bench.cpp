// `plexa32 /p` on a copy of the sample drawing, end to end, as a user runs
// it: the program started headless with a settings folder of its own and
// timed from its start to its exit, the PDF written beside the copy.
// --other=<program folder> times that folder's program too (a build of the
// commit before, say), so that the two stand side by side in one run; with
// --benchmark_enable_random_interleaving=true their runs are interleaved.
//
// Run: build/rel/bench/app_bench_print_run_bench [--other=<folder>]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A folder of the run's own: the copy of the sample, its PDF and the settings.
struct RunFolder {
    fs::path root, drawing, pdf, settings;
    bool Make(const fs::path& program) {
        char name[] = "/tmp/plexa-print-bench-XXXXXX";
        if (!mkdtemp(name)) return false;
        root = name;
        drawing = root / "sample.pxd";
        pdf = root / "sample.pdf";
        settings = root / "settings";
        std::error_code e;
        fs::create_directory(settings, e);
        fs::copy_file(program / "sample.pxd", drawing, fs::copy_options::overwrite_existing, e);
        return !e;
    }
    ~RunFolder() {
        std::error_code e;
        if (!root.empty()) fs::remove_all(root, e);
    }
};

// The program run once to its end; its exit code, or -1 when it could not be
// started or did not exit by itself.
int RunOnce(const fs::path& program, const RunFolder& folder) {
    const std::string exe = (program / "plexa32").string(), drawing = folder.drawing.string();
    std::vector<std::string> env{"PLEXA_BACKEND=headless", "PLEXA_WINDIR=" + folder.settings.string()};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "PLEXA_BACKEND=", 14) && std::strncmp(*e, "PLEXA_WINDIR=", 13) && std::strncmp(*e, "DISPLAY=", 8))
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    char p[] = "/p";
    char* argv[] = {const_cast<char*>(exe.c_str()), p, const_cast<char*>(drawing.c_str()), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_PrintSample(benchmark::State& state, const fs::path& program) {
    RunFolder folder;
    if (!folder.Make(program)) {
        state.SkipWithError(("no sample drawing in " + program.string()).c_str());
        return;
    }
    for (auto _ : state) {
        std::error_code e;
        fs::remove(folder.pdf, e);
        const auto t0 = std::chrono::steady_clock::now();
        const int code = RunOnce(program, folder);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (code != 0 || !fs::exists(folder.pdf)) {
            state.SkipWithError("the program did not print the sample");
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<char*> rest{argv[0]};
    fs::path other;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--other=", 8) == 0)
            other = argv[i] + 8;
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
    const fs::path program = PLEXA_PROGRAM_DIR;
    benchmark::RegisterBenchmark("BM_PrintSample/this_build", BM_PrintSample, program)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->UseManualTime();
    if (!other.empty())
        benchmark::RegisterBenchmark("BM_PrintSample/other", BM_PrintSample, other)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10)
            ->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
