// What the started program's benchmarks on the large page share: the
// program started headless with the pointer benchmark's page of 62,500
// boxes built into the sample drawing's page, shown at actual size; and
// scripted gestures, each input injected once the messages of the one
// before have all been handled (a thread timer of the headless clock fires
// only when nothing else is waiting, idle work included, and injects the
// next input), so that an input's time runs until the program's loop has
// run dry.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "app/bench/started_program.h"
#include "app/startup/message_loop.h"
#include "document/documents/doc_windows.h"
#include "drawwin/bench/large_page.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/zoom.h"
#include "formula/eval/cell_inheritance.h"
#include "model/structure/change_notices.h"
#include "platform/kernel/system.h"
#include "platform/user/input/input.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/messages.h"
#include "platform/user/messages/headless_clock.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace scripted {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The started program on a copy of the sample, with its drawing window.
struct StartedSession {
    StartedProgram program;
    HWND window = 0;
    DrawingViewRecord* view = nullptr;
    bool ready = false;
    std::string failure;

    bool Fail(const std::string& what) {
        failure = what;
        return false;
    }
    // The program started on a copy of the sample under the file name.
    bool Start(const char* fileName) {
        if (!program.Start(fileName)) return Fail("the program did not start");
        if (!program.doc->firstWindow) return Fail("no window");
        window = program.doc->firstWindow->window;
        view = GetDrawingView(window);
        if (!view) return Fail("no drawing view");
        StartedProgram::Pump();
        return true;
    }
    POINT Screen(double x, double y) const {
        const PagePoint p{x, y};
        POINT w{};
        PageToWindow(view, &p, &w);
        ClientToScreen(window, &w);
        return w;
    }
};

// The program's own loop run until it would wait (idle work included).
inline void Settle();

// The started program with the large page in its drawing.
struct LargePageSession : StartedSession {
    std::vector<WORD> grid;  // each grid cell's shape, row by row (kNoSheetId: a group)
    int shapes = 0;

    // The program started on a copy of the sample under the file name, the
    // large page built into its page.
    bool Open(const char* fileName) {
        if (!Start(fileName)) return false;
        shapes = large_page::AddLargePage(view->shownSheetRef, view->shownSheetId, &grid);
        return true;
    }
    // The drawing at actual size about a page point, painted, on the
    // headless clock. The program's idle work is done before and after the
    // centring (so that its timer fires only once nothing else waits): the
    // notices the building left select shapes, and the control bars laid
    // out again at idle resize the view, which then centres on the
    // selection; a gesture aimed at a page point would land elsewhere.
    void Show(PagePoint centre) {
        FlushAllChanges();
        InstallHeadlessClock(GetTickCount64());
        Settle();
        ChangeViewZoom(view, 1.0, false, &centre, 1);
        InvalidateRect(window, nullptr, TRUE);
        Settle();
        ready = true;
    }
    // A cell of a shape's single row in page units.
    bool Cell(WORD shape, WORD row, int cell, double* out) const {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        BYTE cells[96] = {};
        const bool ok = SeekSheet(&c, shape) == 0 &&
                        GetRowWithInheritance(&c, kSectionSingleRows, row, cells, sizeof cells, nullptr, nullptr) == 0;
        ReleaseSheetCursor(&c);
        if (ok) std::memcpy(out, cells + 9 * cell + 1, 8);
        return ok;
    }
};

// One scripted gesture: each input injected when the queue has run dry.
struct Script {
    struct Input {
        // 0 a move, 1 a press, 2 a release, 3 a key (at.x), 4 a menu's
        // mnemonic and its item's (at.x, at.y), which open the dialog
        // g_keptDialog names
        int kind;
        POINT at;
    };
    std::vector<Input> inputs;
    std::vector<double> times;  // of each input, until the next was due
    size_t next = 0;
    Clock::time_point start;
    bool done = false;
    // Called once the loop has run dry, before the next input (its index).
    void (*onIdle)(size_t next) = nullptr;
};
inline Script* g_script = nullptr;

inline void Press(UINT vk) {
    InjectKey(vk, 0, true, false, 1);
    InjectKey(vk, 0, false, false, 1);
}

// A window whose message, queued before a menu's keys, is the input that
// keeps the dialog the item opens open (a headless dialog with no input
// queued for it cancels itself): it queues itself again, at most 400 times,
// until the dialog of the title shows.
constexpr UINT kKeepDialogOpen = 0x8002;  // an application message
inline const char* g_keptDialog = "";
inline LRESULT KeeperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kKeepDialogOpen) return DefWindowProcA(window, message, wParam, lParam);
    const HWND dialog = FindWindowA(nullptr, g_keptDialog);
    if (!(dialog && IsWindowVisible(dialog)) && wParam < 400) PostMessageA(window, kKeepDialogOpen, wParam + 1, 0);
    return 0;
}
inline HWND DialogKeeper() {
    static HWND keeper = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = KeeperProc;
        wc.lpszClassName = "BenchDialogKeeper";
        RegisterClassA(&wc);
        return CreateWindowExA(0, "BenchDialogKeeper", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
    }();
    return keeper;
}

// A menu's loop waits for its input: a menu's keys and its item's come
// together, as a user types them.
inline void Inject(const Script::Input& in) {
    if (in.kind == 0) {
        InjectMouseMove(in.at.x, in.at.y);
    } else if (in.kind <= 2) {
        InjectMouseButton(MouseButton::Left, in.kind == 1, in.at.x, in.at.y);
    } else if (in.kind == 3) {
        Press(static_cast<UINT>(in.at.x));
    } else {
        PostMessageA(DialogKeeper(), kKeepDialogOpen, 0, 0);
        InjectKey(VK_MENU, 0, true, false, 1);
        Press(static_cast<UINT>(in.at.x));
        InjectKey(VK_MENU, 0, false, false, 1);
        Press(static_cast<UINT>(in.at.y));
    }
}

inline void NextInput(HWND, UINT, UINT_PTR, DWORD) {
    Script& s = *g_script;
    if (s.done) return;
    const Clock::time_point now = Clock::now();
    if (s.next > 0) s.times.push_back(Ms(s.start, now));
    if (s.onIdle) s.onIdle(s.next);
    if (s.next == s.inputs.size()) {
        s.done = true;
        return;
    }
    s.start = Clock::now();
    Inject(s.inputs[s.next++]);
}

inline void Run(Script* s) {
    g_script = s;
    const UINT_PTR timer = SetTimer(0, 0, 1, &NextInput);
    // The program's own loop: idle work whenever the queue is empty.
    MSG m{};
    DWORD idle = 0;
    while (!s->done) {
        if (!PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            if (RunIdleRound(&idle)) continue;
            if (!GetMessageA(&m, 0, 0, 0)) break;
        }
        idle = 0;
        if (FilterMessage(&m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    KillTimer(0, timer);
    g_script = nullptr;
}

inline void Settle() {
    Script none;
    Run(&none);
}

// Past the double-click time, so that a press after a click is a press.
inline void Wait() { AdvanceHeadlessClock(2000); }

// The median, the 99th percentile and the mean of the times.
inline void Report(benchmark::State& state, const std::string& name, std::vector<double> t) {
    std::sort(t.begin(), t.end());
    const size_t at = std::min(t.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(t.size())));
    state.counters[name + "_p50_ms"] = t[t.size() / 2];
    state.counters[name + "_p99_ms"] = t[at];
    state.counters[name + "_mean_ms"] = std::accumulate(t.begin(), t.end(), 0.0) / static_cast<double>(t.size());
}

// The benchmark's one session, started on its first use; *last names it
// for the end of the run.
template <typename S>
S& SessionStartedOnce(S** last) {
    static S s;
    static bool started = s.Start();
    (void)started;
    *last = &s;
    return s;
}

// A benchmark program's main: the benchmarks run, then `stop` shuts the
// started program down, so that its threads end before the process does.
template <class Stop>
int RunBenchmarksThenStop(int argc, char** argv, Stop stop) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    stop();
    benchmark::Shutdown();
    return 0;
}

}  // namespace scripted
