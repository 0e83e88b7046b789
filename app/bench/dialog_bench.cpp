// A scenario's steps, input to idle, in the started program (headless) on
// the sample drawing: a box selected with a click, then twenty times
// Format > Line... by its menu keys (Alt+O, L) and the dialog cancelled with
// Escape. Each input is injected once the loop it reaches (the program's,
// the dialog's) has run dry: a thread timer of the headless clock fires
// only when nothing else is waiting and injects the next one. So an
// opening's time runs from the menu keys to the dialog shown and idle, and
// a closing's from Escape to the drawing idle again. The 99th percentile
// and the mean of each are reported.
//
// Run: build/rel/bench/app_bench_dialog_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/bench/scripted_session.h"
#include "platform/user/messages/messages.h"

namespace {

constexpr int kOpenings = 20;

struct Session : scripted::StartedSession {
    void Begin() {
        if (!Start("dialog.pxd")) return;
        InstallHeadlessClock(GetTickCount64());
        ready = true;
    }
};

Session* g_session = nullptr;
int g_opened = 0;

// Before each Escape: the dialog is open on the screen.
void CountOpenDialog(size_t next) {
    const HWND dialog = FindWindowA(nullptr, "Line");
    if (next % 2 == 1 && dialog && IsWindowVisible(dialog)) ++g_opened;
}

void BM_LineDialogOpenedAndCancelled(benchmark::State& state) {
    static Session s;
    if (!g_session) {
        g_session = &s;
        s.Begin();
    }
    if (!s.ready) {
        state.SkipWithError(s.failure.c_str());
        return;
    }
    for (auto _ : state) {
        // The sample's first box, selected.
        const POINT box = s.Screen(4.25, 9.0);
        scripted::Script select;
        select.inputs = {{0, box}, {1, box}, {2, box}};
        scripted::Run(&select);
        scripted::Wait();
        scripted::Script script;
        script.onIdle = CountOpenDialog;
        scripted::g_keptDialog = "Line";
        for (int i = 0; i < kOpenings; ++i) {
            script.inputs.push_back({4, POINT{'O', 'L'}});
            script.inputs.push_back({3, POINT{VK_ESCAPE, 0}});
        }
        scripted::Run(&script);
        std::vector<double> opened, closed;
        for (size_t i = 0; i < script.times.size(); ++i) (i % 2 ? closed : opened).push_back(script.times[i]);
        if (opened.size() != kOpenings || closed.size() != kOpenings || g_opened != kOpenings) {
            state.SkipWithError(("the dialog opened " + std::to_string(g_opened) + " times").c_str());
            return;
        }
        state.SetIterationTime(std::accumulate(opened.begin(), opened.end(), 0.0) / 1000);
        scripted::Report(state, "dialog_open", opened);
        scripted::Report(state, "dialog_close", closed);
    }
}
BENCHMARK(BM_LineDialogOpenedAndCancelled)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return scripted::RunBenchmarksThenStop(argc, argv, [] {
        if (g_session) g_session->program.Stop();
    });
}
