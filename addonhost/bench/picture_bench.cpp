// Playback of a placeable metafile of 10,000 records as a picture filling a
// 1024 x 768 view, by the program's picture player and, in the same run, by
// libwmf through its gd device at that size (its PNG written to /dev/null,
// as its converter writes one).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <libwmf/gd.h>

#include "addonhost/bench/busy_metafile.h"
#include "addonhost/bench/libwmf_peer.h"
#include "addonhost/pictures/metafile_player.h"
#include "addonhost/pictures/picture_data.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"

namespace {

using picture_bench::PlayThroughLibwmf;

constexpr int kWidth = 1024, kHeight = 768;

// The bytes are built on the first call and kept for the whole process, so both benchmarks play
// the identical file. Each calls this ahead of its timed loop, which keeps the building out of the
// figures.
const std::vector<BYTE>& Picture() {
    static const std::vector<BYTE> bytes = picture_bench::BusyPlaceableMetafile(10000);
    return bytes;
}

void BM_PlayPicture(benchmark::State& state) {
    // The library may enter this function several times while it settles the iteration count; the
    // static's initialiser still runs just once.
    static bool started = [] {
        StartObjectStore();
        RegisterPictureBlockTypes();
        return true;
    }();
    (void)started;
    const std::vector<BYTE>& file = Picture();
    PlaceableMetafileHeader h;
    if (!ReadPlaceableHeader(file.data(), file.size(), &h)) return state.SkipWithError("no placeable header");
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(0, screen);
    HGDIOBJ old = SelectObject(dc, bm);
    PlayerSetup s{};
    s.origin = POINT{0, 0};
    s.extentX = kWidth, s.extentY = kHeight;
    s.placeable = true;
    // The bounds come from the file's own header, while the extent above is the whole view.
    s.left = h.left, s.top = h.top, s.right = h.right, s.bottom = h.bottom;
    s.colourOverride = CLR_INVALID;
    const RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // The saved level is restored before the result is looked at, so whatever state the
        // records select or change is gone by the next iteration.
        const int level = SaveDC(dc);
        const ErrorCode e = PlayMetafileBits(dc, file.data() + sizeof h, file.size() - sizeof h, s);
        RestoreDC(dc, level);
        if (e) return state.SkipWithError("the picture did not play");
        // Reading the centre pixel (512, 384) gives the iteration a result that the optimiser has
        // to keep.
        benchmark::DoNotOptimize(GetPixel(dc, kWidth / 2, kHeight / 2));
    }
    state.counters["bytes"] = static_cast<double>(file.size());
    // The bitmap has to leave the context before it is deleted, as GDI does not delete a bitmap
    // that is still selected.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
}
BENCHMARK(BM_PlayPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same bytes through libwmf's gd device.
void BM_PlayPictureLibwmf(benchmark::State& state) {
    const std::vector<BYTE>& file = Picture();
    FILE* sink = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        // This runs between libwmf's scan and its play, so `bbox` is already measured. The time
        // covers creating the API, the scan and the PNG encoding as well as the drawing. The sink
        // is only lent to the device and serves every iteration until it is closed after the loop.
        const bool played = PlayThroughLibwmf(file, wmf_gd_function, [sink](wmfAPI* api, const wmfD_Rect& bbox) {
            wmf_gd_t* gd = WMF_GD_GetData(api);
            gd->type = wmf_gd_png;
            gd->flags |= WMF_GD_OUTPUT_FILE;
            gd->file = sink;
            gd->width = kWidth;
            gd->height = kHeight;
            gd->bbox = bbox;
        });
        if (!played) return state.SkipWithError("libwmf did not play the picture");
    }
    std::fclose(sink);
}
BENCHMARK(BM_PlayPictureLibwmf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
