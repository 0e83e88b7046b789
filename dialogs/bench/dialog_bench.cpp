// The largest layout the program carries (the sheet debug dialog): laid out
// alone, and run headless from the call to the dialog's first paint, with
// the template cache cold (built again each time) and warm.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/formatter_metrics.h"
#include "dialogs/engine/markup_formatter.h"
#include "platform/controls/standard_controls.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"

namespace {

const char* const kLayout = "FGDEBUG";

void Prepare() {
    static const bool ready = [] {
        setenv("PLEXA_BACKEND", "headless", 1);
        // The controls and the dialog class the program registers at start-up.
        InstallStandardControls();
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);
        InitDialogFormatterWith(rsvd_appcb.ResourceModule, MeasureDialogFont());
        return true;
    }();
    (void)ready;
}

std::string Markup() {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, kLayout, MAKEINTRESOURCEA(kMarkupResourceType));
    const char* text = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(text, MarkupLength(text, SizeofResource(module, found)));
}

void BM_BuildDialogTemplate(benchmark::State& state) {
    Prepare();
    const std::string markup = Markup();
    for (auto _ : state) {
        BuiltDialog built;
        if (BuildDialogTemplate(markup.data(), markup.size(), &built) != 0) state.SkipWithError("layout failed");
        benchmark::DoNotOptimize(built.bytes);
        FreeBuiltDialog(&built);
    }
}
BENCHMARK(BM_BuildDialogTemplate);

// Ends the dialog at its first paint.
INT_PTR EndAtPaint(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        InvalidateRect(dialog, nullptr, TRUE);
        return TRUE;
    }
    if (message == WM_PAINT) EndDialog(dialog, 1);
    return FALSE;
}

void RunToFirstPaint(benchmark::State& state, bool cold) {
    Prepare();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            ClearDialogTemplateCache();
            state.ResumeTiming();
        }
        PostMessageA(0, WM_NULL, 0, 0);  // queued input: the dialog stays up to paint
        if (RunDialog(rsvd_appcb.ResourceModule, kLayout, 0, EndAtPaint, 0) != 1) state.SkipWithError("not shown");
    }
}

void BM_RunDialogCold(benchmark::State& state) { RunToFirstPaint(state, true); }
void BM_RunDialogWarm(benchmark::State& state) { RunToFirstPaint(state, false); }
BENCHMARK(BM_RunDialogCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunDialogWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
