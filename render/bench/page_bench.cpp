// A large page drawn whole: 100 x 100 labelled boxes of 2 x 1 in at a pitch
// of 3 x 2 in, each joined to its right neighbour by a connector whose ends
// are formulas on the two boxes' cells (9,900), all made with the shape
// model as the program makes them; drawn with empty caches in 256-row bands
// through a band-high memory DC whose viewport origin moves (the mapping
// stays, so the caches and each label's device layout hold) into a
// 5983 x 3984 PNG streamed band by band. Timed from the page in memory to the
// file written; freeing the caches after it (teardown_ms) and the peak
// resident size are reported with it.
//
// Run: build/release/bench/render_bench_page_bench (TMPDIR names the folder
// of the PNG); render/bench/page_bench_vs_peer.sh runs it beside the peer.
#include <benchmark/benchmark.h>
#include <zlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/documents/document_block_types.h"
#include "document/store/file_store.h"
#include "platform/gdi/gdi.h"
#include "render/bench/boxes_page.h"
#include "render/drawing_model_services.h"
#include "render/render_cache.h"
#include "render/render_context.h"
#include "render/render_request.h"
#include "render/render_start.h"
#include "document/document_sheet_services.h"
#include "model/structure/group_members.h"
#include "model/structure/sheet_structure.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "textlayout/font_cache.h"
#include "textlayout/shape_text_services.h"
#include "textlayout/text_drawing.h"
#include "textlayout/text_layout_blocks.h"
#include "text/units.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/tool_engine.h"

namespace {

using boxes_page::kColumns;
using boxes_page::kPage;
using boxes_page::kPageHeight;
using boxes_page::kPageWidth;
using boxes_page::kRows;
constexpr INT kWidth = 5983, kHeight = 3984, kBand = 256;

BlockRef* g_store = nullptr;

void BuildPage() {
    if (g_store) return;
    StartToolEngine();
    // The application's own store holds the render caches, as the program's does.
    BlockRef* application = nullptr;
    ToolCheck(CreateFileStore(nullptr, nullptr, &application), "application store");
    SetApplicationStoreRoot(application);
    DWORD n = 0;
    const TypeDescriptor* types = RenderCacheBlockTypes(&n);
    RegisterBlockTypes(types, static_cast<WORD>(n));
    RegisterRenderer();
    boxes_page::StartText();
    g_store = boxes_page::BuildPage(nullptr);
}

// The PNG is written as the bands come: each band is compressed by a job of
// its own, straight from the band's bitmap, while the next band is drawn into
// the other of two bitmaps. A job
// deflates its rows (filter byte 0, then RGB) in parts by a few threads at
// once, each part a raw deflate stream ended by a sync flush (the last by the
// stream's end), so the parts join into one zlib stream whose Adler-32 is
// combined from theirs. The jobs touch nothing of the program: only the
// band's pixels, which nothing draws into meanwhile, and the stream's own
// buffers, all allocated up front.
class PngStream {
    // What deflate asks for at a 32K window and memory level 8, with room over.
    static constexpr size_t kDeflatePool = 384 * 1024;
    static constexpr size_t kChunk = 256 * 1024;
    static constexpr INT kBatch = 4;
    static constexpr unsigned kMostThreads = 8;
    static constexpr size_t kLine = 1 + 3 * static_cast<size_t>(kWidth);

    struct Part {
        INT first = 0, count = 0;
        std::vector<unsigned char> rgb, out;
        std::unique_ptr<unsigned char[]> pool;  // left untouched until deflate writes it
        size_t used = 0;
        uLong adler = 1;
    };

public:
    explicit PngStream(const char* path) : f_(std::fopen(path, "wb")) {
        static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::fwrite(kSignature, 1, sizeof kSignature, f_);
        unsigned char ihdr[13];
        Put32(ihdr, kWidth);
        Put32(ihdr + 4, kHeight);
        ihdr[8] = 8;   // bits per sample
        ihdr[9] = 2;   // RGB
        ihdr[10] = 0;  // deflate
        ihdr[11] = 0;  // adaptive filtering (every row uses filter 0)
        ihdr[12] = 0;  // not interlaced
        Chunk("IHDR", ihdr, sizeof ihdr);
        threads_ = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, kMostThreads);
        const INT per = (kBand + static_cast<INT>(threads_) - 1) / static_cast<INT>(threads_);
        parts_.resize(threads_);
        size_t most = 0;
        for (Part& part : parts_) {
            part.rgb.resize(kBatch * kLine);
            part.pool.reset(new unsigned char[kDeflatePool]);
            part.out.reserve(compressBound(static_cast<uLong>(per * kLine)) + 64);
            most += part.out.capacity();
        }
        const unsigned char zlibHeader[2] = {0x78, 0x01};  // 32K window, fastest
        idat_.reserve(kChunk + most + 8);
        idat_.assign(zlibHeader, zlibHeader + 2);
    }
    ~PngStream() { Close(); }
    // Rows of 32-bit BGRA pixels, the last band ending the image; compressed
    // after the band before them, while the caller goes on. The caller leaves
    // the pixels alone until the next call (or Close) returns.
    void WriteBand(const BYTE* bits, INT rows, bool last) {
        Finish();
        job_ = std::thread([this, bits, rows, last] { Compress(bits, rows, last); });
    }
    // Waits for the last band and writes the end of the file.
    void Close() {
        if (!f_) return;
        Finish();
        unsigned char trailer[4];
        Put32(trailer, adler_);
        idat_.insert(idat_.end(), trailer, trailer + 4);
        Chunk("IDAT", idat_.data(), idat_.size());
        Chunk("IEND", nullptr, 0);
        std::fclose(f_);
        f_ = nullptr;
    }

private:
    void Finish() {
        if (job_.joinable()) job_.join();
    }
    void Compress(const BYTE* bits, INT rows, bool last) {
        // The deflate state comes from the part's pool.
        auto take = [](voidpf opaque, uInt items, uInt size) -> voidpf {
            auto* part = static_cast<Part*>(opaque);
            const size_t bytes = (static_cast<size_t>(items) * size + 15) & ~size_t{15};
            if (part->used + bytes > kDeflatePool) return Z_NULL;
            void* p = part->pool.get() + part->used;
            part->used += bytes;
            return p;
        };
        auto give = [](voidpf, voidpf) {};
        const INT per = (rows + static_cast<INT>(threads_) - 1) / static_cast<INT>(threads_);
        for (unsigned i = 0; i < threads_; ++i) {
            Part& part = parts_[i];
            part.first = std::min(rows, static_cast<INT>(i) * per);
            part.count = std::min(rows, part.first + per) - part.first;
            part.out.clear();
            part.used = 0;
            part.adler = 1;
        }
        auto deflatePart = [&](Part& part, bool finish) {
            z_stream z{};
            z.zalloc = take;
            z.zfree = give;
            z.opaque = &part;
            deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
            std::vector<unsigned char>& rgb = part.rgb;
            unsigned char buffer[1 << 16];
            auto drain = [&](int flush) {
                do {
                    z.next_out = buffer;
                    z.avail_out = sizeof buffer;
                    deflate(&z, flush);
                    part.out.insert(part.out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
                } while (z.avail_out == 0);
            };
            for (INT y = 0; y < part.count; y += kBatch) {
                const INT n = std::min(kBatch, part.count - y);
                for (INT k = 0; k < n; ++k) {
                    const BYTE* src = bits + static_cast<size_t>(part.first + y + k) * kWidth * 4;
                    unsigned char* dst = rgb.data() + k * kLine;
                    *dst++ = 0;  // filter: none
                    for (INT x = 0; x < kWidth; ++x, src += 4, dst += 3) {
                        dst[0] = src[2];
                        dst[1] = src[1];
                        dst[2] = src[0];
                    }
                }
                part.adler = adler32(part.adler, rgb.data(), static_cast<uInt>(n * kLine));
                z.next_in = rgb.data();
                z.avail_in = static_cast<uInt>(n * kLine);
                const bool end = y + n >= part.count;
                drain(end ? (finish ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH);
            }
            if (part.count == 0 && finish) drain(Z_FINISH);
            deflateEnd(&z);
        };
        std::thread workers[kMostThreads];
        for (unsigned i = 1; i < threads_; ++i)
            workers[i] = std::thread(deflatePart, std::ref(parts_[i]), last && i + 1 == threads_);
        deflatePart(parts_[0], last && threads_ == 1);
        for (unsigned i = 1; i < threads_; ++i) workers[i].join();
        for (const Part& part : parts_) {
            adler_ = adler32_combine(adler_, part.adler, static_cast<z_off_t>(part.count * kLine));
            idat_.insert(idat_.end(), part.out.begin(), part.out.end());
        }
        // The compressed image goes out in chunks of 256 KB.
        size_t at = 0;
        for (; idat_.size() - at > kChunk; at += kChunk) Chunk("IDAT", idat_.data() + at, kChunk);
        idat_.erase(idat_.begin(), idat_.begin() + static_cast<std::ptrdiff_t>(at));
    }

    static void Put32(unsigned char* p, uint32_t v) {
        p[0] = static_cast<unsigned char>(v >> 24);
        p[1] = static_cast<unsigned char>(v >> 16);
        p[2] = static_cast<unsigned char>(v >> 8);
        p[3] = static_cast<unsigned char>(v);
    }
    void Chunk(const char* type, const unsigned char* data, size_t size) {
        unsigned char head[8];
        Put32(head, static_cast<uint32_t>(size));
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(0, head + 4, 4);
        if (size) crc = crc32(crc, data, static_cast<uInt>(size));
        unsigned char tail[4];
        Put32(tail, static_cast<uint32_t>(crc));
        std::fwrite(head, 1, 8, f_);
        if (size) std::fwrite(data, 1, size, f_);
        std::fwrite(tail, 1, 4, f_);
    }

    FILE* f_;
    std::vector<unsigned char> idat_;
    std::vector<Part> parts_;
    std::thread job_;
    uLong adler_ = 1;
    unsigned threads_ = 1;
};

// One drawing of the page, from empty caches to the file written: the
// seconds that takes, and in *teardown those of freeing the caches after.
double DrawPageToPng(const char* path, double* teardown) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    RenderContext ctx;
    InitRenderContext(&ctx);
    HDC dc = CreateCompatibleDC(0);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = -kBand;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    // Two band bitmaps: one is drawn while the other's pixels are compressed.
    void* bits[2] = {};
    HBITMAP bands[2];
    for (int i = 0; i < 2; ++i) bands[i] = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits[i], 0, 0);
    HGDIOBJ old = SelectObject(dc, bands[0]);
    SetRenderDevice(&ctx, dc, 0);
    SetRenderViewport(&ctx, nullptr, 0, kHeight, kWidth, kHeight, 0, 0, kPageWidth, kPageHeight);
    OpenRenderCacheBlocks(&ctx);
    UpdateRenderCache(&ctx, g_store, kPage);
    PngStream png(path);
    int which = 0;
    for (INT top = 0; top < kHeight; top += kBand, which ^= 1) {
        const INT rows = std::min(kBand, kHeight - top);
        SelectObject(dc, bands[which]);
        SetViewportOrgEx(dc, 0, -top, nullptr);
        RECT all{0, top, kWidth, top + kBand};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        double left, upper, right, lower;
        DeviceToPage(&ctx, 0, top, &left, &upper);
        DeviceToPage(&ctx, kWidth, top + rows, &right, &lower);
        RenderRequest r;
        InitRenderRequest(&r, &ctx, 0);
        const double clip[4] = {left, upper, right, lower};
        RenderPage(&r, g_store, kPage, 0, clip);
        png.WriteBand(static_cast<const BYTE*>(bits[which]), rows, top + rows >= kHeight);
    }
    png.Close();
    const Clock::time_point written = Clock::now();
    ReleaseRenderCaches(&ctx);
    ReleaseRenderShapeCache(&ctx);
    FreeRenderContext(&ctx);
    SelectObject(dc, old);
    for (HBITMAP b : bands) DeleteObject(b);
    DeleteDC(dc);
    *teardown = std::chrono::duration<double>(Clock::now() - written).count();
    return std::chrono::duration<double>(written - start).count();
}

// The time is the drawing's up to the file written; freeing the caches after
// it is reported apart (teardown_ms, the mean of the iterations).
void BM_PageOfBoxesToPng(benchmark::State& state) {
    BuildPage();
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/page_bench.png";
    double teardown = 0;
    for (auto _ : state) {
        double t = 0;
        state.SetIterationTime(DrawPageToPng(path.c_str(), &t));
        teardown += t;
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["teardown_ms"] = 1000 * teardown / static_cast<double>(state.iterations());
    state.counters["peak_rss_mb"] = u.ru_maxrss / 1024.0;
    state.counters["shapes"] = kColumns * kRows + (kColumns - 1) * kRows;
}
BENCHMARK(BM_PageOfBoxesToPng)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
