// One full repaint of the frame shown on the desktop: a 1024 x 768 window
// with a caption and two tiled children whose client areas are filled, all
// invalidated, painted into the window's pixels and presented on an X
// server the benchmark starts for itself (Xvfb, through the SDL desktop).
// One 60 Hz display frame is 16.7 ms.
#include <benchmark/benchmark.h>

#include "platform/gdi/window_surfaces.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/tests/filled_pane.h"
#include "platform/sdl/tests/x_server.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"

namespace {

void BM_FullRepaintPresented(benchmark::State& state) {
    if (!XServer::ToolsInstalled()) {
        state.SkipWithError("Xvfb is not installed: no screen to present on");
        return;
    }
    XServer x;
    if (!x.Start()) {
        state.SkipWithError("no X server would start");
        return;
    }
    x.UseForSdl();
    InstallWindowDrawing();
    if (!StartSdlBackend()) {
        state.SkipWithError("SDL could not open the display");
        return;
    }
    RegisterFilledPane();
    // The frame (its menu bar joins once frames have menus) and its two
    // children side by side.
    const HWND frame = CreateFilledPane(0, "Plexa", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, RECT{0, 0, 1024, 768}, 0x00C0C0C0);
    RECT client;
    GetClientRect(frame, &client);
    const int half = client.right / 2;
    const HWND panes[2] = {
        CreateFilledPane(frame, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, half, client.bottom}, 0x00FFFFFF, 1),
        CreateFilledPane(frame, nullptr, WS_CHILD | WS_VISIBLE, RECT{half, 0, client.right, client.bottom}, 0x00E0F0FF, 2)};
    ShowWindow(frame, SW_SHOW);
    const HWND all[3] = {frame, panes[0], panes[1]};
    for (HWND h : all)
        if (WindowDrawing().WindowChanged) WindowDrawing().WindowChanged(h);
    for (auto _ : state) {
        for (HWND h : all) InvalidateRect(h, nullptr, TRUE);
        // The caption and border, as WM_NCPAINT's default draws them.
        if (WindowDrawing().PaintNonClient) WindowDrawing().PaintNonClient(frame);
        for (HWND h : all) UpdateWindow(h);
        Desktop().Present();
    }
    WindowPixels px;
    state.counters["pixels"] = GetWindowPixels(frame, &px) ? 1 : 0;
    DestroyWindow(frame);
    Desktop().Present();
    StopSdlBackend();
    x.Stop();
}
BENCHMARK(BM_FullRepaintPresented)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
