// Objects inside drawings drawn from their cached pictures, without their
// server running: an object whose cached content picture holds about 1,000
// shapes played into a 1920 x 1080 PNG, against wmf2gd (libwmf) turning the
// same picture (a placeable metafile) into a PNG of that size as a whole
// process, interleaved, medians of 10; 100 such objects loaded from their
// storages and drawn into one 1920 x 1080 surface (a page's first paint);
// one object resized (its extent set, its picture drawn at the new size).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include "addonhost/bench/busy_metafile.h"
#include "platform/com/com_init.h"
#include "platform/com/presentation_cache.h"
#include "platform/com/storage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/ole/ole_objects.h"
#include "tests/ole/test_sketch.h"

extern char** environ;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
// The picture's window: 10,000 x 7,500 units at 1,000 an inch.
constexpr LONG kCx = 25400, kCy = 19050;

const std::vector<BYTE>& PlaceablePicture() {
    static const std::vector<BYTE> bytes = picture_bench::BusyPlaceableMetafile(1000);
    return bytes;
}

void Start() {
    static bool started = [] {
        CoInitialize(nullptr);
        RegisterTestSketchServer(PLEXA_TEST_SKETCH_SERVER);
        return true;
    }();
    (void)started;
}

// A storage of the sketch class whose content picture is the busy picture.
IStorage* ObjectStorage() {
    ILockBytes* bytes = nullptr;
    IStorage* storage = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(0, TRUE, &bytes))) return nullptr;
    HRESULT hr = StgCreateDocfileOnILockBytes(bytes, 0x1012, 0, &storage);
    bytes->Release();
    if (FAILED(hr)) return nullptr;
    WriteClassStg(storage, kTestSketchClass);
    const std::vector<BYTE>& file = PlaceablePicture();
    CachedPicture p;
    p.aspect = DVASPECT_CONTENT;
    p.cx = kCx, p.cy = kCy;
    p.bits.assign(file.begin() + sizeof(PlaceableMetafileHeader), file.end());
    if (FAILED(WritePresentation(storage, p)) || FAILED(storage->Commit(0))) {
        storage->Release();
        return nullptr;
    }
    return storage;
}

IViewObject* LoadedView(IStorage* storage, IOleObject** object) {
    *object = nullptr;
    if (FAILED(OleLoad(storage, IID_IOleObject, nullptr, reinterpret_cast<void**>(object))) || !*object) return nullptr;
    IViewObject* view = nullptr;
    (*object)->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view));
    return view;
}

struct Surface {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    void* bits = nullptr;
    std::vector<BYTE> pixels;
    Surface() {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{40, kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HDC screen = GetDC(0);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, 0, 0);
        ReleaseDC(0, screen);
        old = SelectObject(dc, bitmap);
    }
    ~Surface() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void Clear() {
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The pixels as a PNG file of 8-bit RGB rows, written for speed (the
    // fastest deflate level, the Sub filter) as an export writes one.
    bool WritePng(const char* path) {
        BITMAPINFO header{};
        header.bmiHeader = BITMAPINFOHEADER{40, kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        pixels.resize(static_cast<size_t>(kWidth) * kHeight * 4);
        if (!GetDIBits(dc, bitmap, 0, kHeight, pixels.data(), &header, DIB_RGB_COLORS)) return false;
        FILE* f = std::fopen(path, "wb");
        if (!f) return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        bool ok = png && info;
        if (ok && setjmp(png_jmpbuf(png))) ok = false;
        if (ok) {
            png_init_io(png, f);
            png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_compression_level(png, 1);
            png_set_filter(png, 0, PNG_FILTER_SUB);
            png_write_info(png, info);
            png_set_filler(png, 0, PNG_FILLER_AFTER);
            png_set_bgr(png);
            png_bytep rows = pixels.data();
            for (int y = 0; y < kHeight; ++y) png_write_row(png, rows + static_cast<size_t>(y) * kWidth * 4);
            png_write_end(png, info);
        }
        png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
        return std::fclose(f) == 0 && ok;
    }
};

double Millis(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// wmf2gd started as a process with an argument vector, waited for.
bool RunWmf2gd(const std::string& in, const std::string& out) {
    const std::string w = "--maxwidth=" + std::to_string(kWidth), h = "--maxheight=" + std::to_string(kHeight);
    std::vector<std::string> args = {"wmf2gd", "-t", "png", w, h, "--maxsize", "-o", out, in};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its progress goes nowhere, as a converter run in the background.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "wmf2gd", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The cached picture of one object to a PNG, against wmf2gd, interleaved.
void BM_CachedPictureToPngAgainstWmf2gd(benchmark::State& state) {
    Start();
    char folder[] = "/tmp/plexa-ole-bench-XXXXXX";
    if (!mkdtemp(folder)) return state.SkipWithError("no folder");
    const std::string wmf = std::string(folder) + "/picture.wmf", ours = std::string(folder) + "/ours.png",
                      theirs = std::string(folder) + "/theirs.png";
    FILE* f = std::fopen(wmf.c_str(), "wb");
    const std::vector<BYTE>& file = PlaceablePicture();
    const bool written = f && std::fwrite(file.data(), 1, file.size(), f) == file.size();
    if (f) std::fclose(f);
    IStorage* storage = ObjectStorage();
    IOleObject* object = nullptr;
    IViewObject* view = storage ? LoadedView(storage, &object) : nullptr;
    if (!written || !view) return state.SkipWithError("no object to draw");
    Surface surface;
    const RECTL bounds{0, 0, kWidth, kHeight};
    std::vector<double> a, b, drawn;
    for (auto _ : state) {
        a.clear(), b.clear(), drawn.clear();
        for (int round = 0; round < 10; ++round) {
            auto t0 = std::chrono::steady_clock::now();
            surface.Clear();
            const HRESULT hr = view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, 0, surface.dc, &bounds, &bounds,
                                          nullptr, 0);
            drawn.push_back(Millis(std::chrono::steady_clock::now() - t0));
            if (FAILED(hr) || !surface.WritePng(ours.c_str())) return state.SkipWithError("the picture did not draw");
            a.push_back(Millis(std::chrono::steady_clock::now() - t0));
            t0 = std::chrono::steady_clock::now();
            if (!RunWmf2gd(wmf, theirs)) return state.SkipWithError("wmf2gd failed (libwmf-bin installed?)");
            b.push_back(Millis(std::chrono::steady_clock::now() - t0));
        }
    }
    state.counters["ours_ms"] = Median(a);
    state.counters["wmf2gd_ms"] = Median(b);
    state.counters["drawn_ms"] = Median(drawn);  // of ours: the drawing before the PNG
    state.counters["ratio"] = Median(b) / std::max(Median(a), 1e-9);
    state.counters["running"] = OleIsRunning(object) ? 1 : 0;
    view->Release();
    object->Release();
    storage->Release();
    // PLEXA_BENCH_KEEP keeps the two PNGs to be compared by eye.
    if (!std::getenv("PLEXA_BENCH_KEEP")) {
        for (const std::string& p : {wmf, ours, theirs}) std::remove(p.c_str());
        rmdir(folder);
    }
}
BENCHMARK(BM_CachedPictureToPngAgainstWmf2gd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// 100 objects loaded from their storages and drawn without their server,
// side by side on one 1920 x 1080 surface: a page's first paint of them.
void BM_HundredObjectsFirstPaint(benchmark::State& state) {
    Start();
    std::vector<IStorage*> storages;
    for (int i = 0; i < 100; ++i)
        if (IStorage* s = ObjectStorage()) storages.push_back(s);
    if (storages.size() != 100) return state.SkipWithError("no storages");
    Surface surface;
    for (auto _ : state) {
        surface.Clear();
        for (int i = 0; i < 100; ++i) {
            IOleObject* object = nullptr;
            IViewObject* view = LoadedView(storages[i], &object);
            if (!view) return state.SkipWithError("an object did not load");
            const LONG x = (i % 10) * (kWidth / 10), y = (i / 10) * (kHeight / 10);
            const RECTL box{x, y, x + kWidth / 10, y + kHeight / 10};
            view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, 0, surface.dc, &box, &box, nullptr, 0);
            if (OleIsRunning(object)) return state.SkipWithError("a server ran");
            view->Release();
            object->Release();
        }
    }
    for (IStorage* s : storages) s->Release();
}
BENCHMARK(BM_HundredObjectsFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// One object resized: its new extent set and its picture drawn at the size.
void BM_OneObjectResized(benchmark::State& state) {
    Start();
    IStorage* storage = ObjectStorage();
    IOleObject* object = nullptr;
    IViewObject* view = storage ? LoadedView(storage, &object) : nullptr;
    if (!view) return state.SkipWithError("no object");
    OleRun(object);
    Surface surface;
    LONG step = 0;
    for (auto _ : state) {
        step = (step + 1) % 8;
        SIZEL size{kCx / 2 + step * 500, kCy / 2 + step * 300};
        object->SetExtent(DVASPECT_CONTENT, &size);
        const LONG w = size.cx * 96 / 2540, h = size.cy * 96 / 2540;
        const RECTL box{0, 0, std::min<LONG>(w, kWidth), std::min<LONG>(h, kHeight)};
        surface.Clear();
        view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, 0, surface.dc, &box, &box, nullptr, 0);
    }
    view->Release();
    object->Close(OLECLOSE_NOSAVE);
    object->Release();
    storage->Release();
}
BENCHMARK(BM_OneObjectResized)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
