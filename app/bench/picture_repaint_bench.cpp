// A full repaint of the sample's drawing window, 1024 x 768 at 100 %, over
// 40 bitmap pictures of 1024 x 768 pixels and 10 metafile pictures of 200
// records each (clip art: shapes, texts, bitmaps) placed on its page in the
// started program: the first paint after they are placed, then repaints of
// the whole window (time per repaint and its 99th percentile). Metafiles
// play on every repaint; bitmaps are copied from the images kept of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "addonhost/bench/busy_metafile.h"
#include "addonhost/pictures/picture_placement.h"
#include "app/bench/scripted_session.h"
#include "drawwin/view/zoom.h"
#include "platform/kernel/memory.h"
#include "platform/user/windows/window.h"
#include "render/pictures.h"
#include "shell/application_state.h"

namespace {

using scripted::Clock;
using scripted::Ms;

constexpr int kWidth = 1024, kHeight = 768;

// Holds the started program, the time of its first paint and whether setup got to its end. `ready`
// turns true only as Start's last step; every earlier return leaves the reason in `s.failure`,
// which the benchmark reports.
struct PictureSession {
    scripted::StartedSession s;
    double firstPaint = 0;
    bool ready = false;

    // The order matters: the window gets its final size first, then the zoom centres the page in
    // it, then the pictures are placed, and only then is the paint timed.
    bool Start() {
        if (!s.Start("pictures.pxd")) return false;
        // The drawing window's client area made 1024 x 768, the frame around it.
        HWND frame = App().frameWindow;
        ShowWindow(GetParent(s.window), SW_MAXIMIZE);
        // Each pass grows or shrinks the frame by what the client area lacks: an outer width of
        // 1100 with a client width of 1000 becomes 1124. Later passes correct what the new layout
        // changed, and leave the size alone once it fits.
        for (int i = 0; i < 3; ++i) {
            RECT client{}, outer{};
            GetClientRect(s.window, &client);
            GetWindowRect(frame, &outer);
            MoveWindow(frame, 0, 0, outer.right - outer.left + kWidth - client.right,
                       outer.bottom - outer.top + kHeight - client.bottom, TRUE);
            StartedProgram::Pump();
        }
        RECT client{};
        GetClientRect(s.window, &client);
        if (client.right != kWidth || client.bottom != kHeight) return s.Fail("the window is not 1024 x 768");
        const PagePoint centre{4.25, 5.5};
        ChangeViewZoom(s.view, 1.0, false, &centre, 1);
        StartedProgram::Pump();
        UpdateWindow(s.window);
        TransferTarget target;
        target.document = s.program.doc;
        target.object = s.view->shownSheetRef;
        target.pageSheet = s.view->shownSheetId;
        // A 40-byte header, then 1024 * 3 = 3072 bytes a row. That is already a multiple of 4, so
        // the rows need no padding.
        const std::vector<BYTE> dib = [] {
            BITMAPINFOHEADER h{40, kWidth, kHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
            std::vector<BYTE> d(40 + static_cast<size_t>(kWidth) * 3 * kHeight);
            std::memcpy(d.data(), &h, 40);
            for (size_t i = 40; i < d.size(); ++i) d[i] = static_cast<BYTE>(i * 7 / 3);
            return d;
        }();
        // Eight columns by five rows in steps of 0.05, so the positions run from (4.05, 5.4) to
        // (4.4, 5.6), close about the view's centre.
        for (int i = 0; i < 40; ++i) {
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, dib.size());
            std::memcpy(GlobalLock(memory), dib.data(), dib.size());
            GlobalUnlock(memory);
            WORD shape = 0;
            const ErrorCode e = ImportBitmapData(kPictureFormatDib, target, 4.25 + 0.05 * (i % 8) - 0.2,
                                                 5.5 + 0.05 * (i / 8) - 0.1, &shape, memory, 0);
            // Freed before the error is looked at, so that a failed import leaves no block behind.
            GlobalFree(memory);
            if (e) return s.Fail("a bitmap was not placed");
        }
        const std::vector<BYTE> file = picture_bench::BusyPlaceableMetafile(200);
        // SetMetaFileBitsEx wants the plain metafile, so the placeable header in front is dropped.
        const std::vector<BYTE> bits(file.begin() + sizeof(PlaceableMetafileHeader), file.end());
        for (int i = 0; i < 10; ++i) {
            HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
            // With MM_ANISOTROPIC the extents are in hundredths of a millimetre: 254 mm by 190.5
            // mm.
            HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
            *static_cast<METAFILEPICT*>(GlobalLock(pict)) = METAFILEPICT{MM_ANISOTROPIC, 25400, 19050, mf};
            GlobalUnlock(pict);
            WORD shape = 0;
            const ErrorCode e = ImportMetafilePict(target, 2 + 0.5 * i, 4 + 0.3 * i, &shape, pict);
            GlobalFree(pict);
            DeleteMetaFile(mf);
            if (e) return s.Fail("a metafile was not placed");
        }
        StartedProgram::Pump();
        InvalidateRect(s.window, nullptr, TRUE);
        const Clock::time_point t0 = Clock::now();
        // UpdateWindow sends WM_PAINT straight to the window and returns once it is handled, so
        // the clock covers the painting and no wait in the queue.
        UpdateWindow(s.window);
        firstPaint = Ms(t0, Clock::now());
        ready = true;
        return true;
    }
};

// Built on first use and never deleted, so no destructor runs at exit; main stops the program
// itself.
PictureSession& Session() {
    static PictureSession* session = [] {
        auto* p = new PictureSession;
        p->Start();
        return p;
    }();
    return *session;
}

void BM_RepaintPictures(benchmark::State& state) {
    PictureSession& p = Session();
    if (!p.ready) return state.SkipWithError(p.s.failure.c_str());
    std::vector<double> times;
    for (auto _ : state) {
        InvalidateRect(p.s.window, nullptr, TRUE);
        const Clock::time_point t0 = Clock::now();
        UpdateWindow(p.s.window);
        const double ms = Ms(t0, Clock::now());
        times.push_back(ms);
        // Manual time is given in seconds: 5 ms goes in as 0.005.
        state.SetIterationTime(ms / 1000);
    }
    std::sort(times.begin(), times.end());
    state.counters["first_paint_ms"] = p.firstPaint;
    state.counters["p50_ms"] = times[times.size() / 2];
    // With the 100 iterations fixed below, this is index 99, the slowest repaint; the median is
    // index 50.
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
}
BENCHMARK(BM_RepaintPictures)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
    return scripted::RunBenchmarksThenStop(argc, argv, [] { Session().s.program.Stop(); });
}
