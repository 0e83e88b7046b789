// A large page drawn whole: 100 x 100 boxes of 2 x 1 in at a pitch of 3 x 2
// in, each joined to its right neighbour by a line, drawn with empty caches
// in bands through a band-high memory DC whose viewport origin moves (the
// mapping stays, so the cache holds) into a 5983 x 3984 PNG streamed row by
// row. Timed from the page in memory to the file written; the peak resident
// size is reported with it.
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "geometry/shapes/geometry_rows.h"
#include "platform/gdi/gdi.h"
#include "render/render_cache.h"
#include "render/render_context.h"
#include "render/render_request.h"
#include "render/render_start.h"
#include "geometry/shapes/shape_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_record.h"
#include "sheet/tests/sheet_builders.h"

namespace {

constexpr int kColumns = 100, kRows = 100;
constexpr INT kWidth = 5983, kHeight = 3984, kBand = 128;
constexpr double kPageWidth = 300, kPageHeight = 200;  // inches
constexpr WORD kPage = 0;

BlockRef* g_store = nullptr;
BlockRef* g_app = nullptr;

void WriteCells(BlockRef* row, std::initializer_list<double> cells) {
    int i = 0;
    for (double v : cells) {
        row->address[9 * i] = 65;
        std::memcpy(row->address + 9 * i + 1, &v, 8);
        ++i;
    }
}

BlockRef* Row(BlockRef* section, WORD type) {
    BlockRef* r = nullptr;
    ErrorCode e = CreateBlock(section, &r, type, kNoId, kAtEnd);
    if (e) std::fprintf(stderr, "row %u: %u\n", type, e);
    return r;
}

// A shape sheet on the page with a transform, a line, a fill and one
// Geometry section through the points (local units).
void AddShape(WORD id, double x, double y, double w, double h, const std::vector<std::pair<double, double>>& points,
              bool filled, BlockRef* members) {
    std::vector<BlockRef*> held;
    BlockRef* s = MakeTestSheet(g_store, held, id, kSheetShape);
    std::memcpy(s->address + offsetof(SheetRecord, parent), &kPage, 2);
    BlockRef* single = AddTestSection(s, held, kSectionSingleRows);
    BlockRef* t = Row(single, 155);
    WriteCells(t, {x, y, w, h, w / 2, h / 2, 0});
    ReleaseBlock(&t, nullptr, 0);
    BlockRef* line = Row(single, 133);
    line->address[10] = 1;  // solid, black, hairline
    ReleaseBlock(&line, nullptr, 0);
    BlockRef* fill = Row(single, 134);
    const BYTE f[6] = {5, 0, static_cast<BYTE>(filled ? 1 : 0), 0, 1, 0};
    std::memcpy(fill->address, f, sizeof f);
    ReleaseBlock(&fill, nullptr, 0);
    BlockRef* misc = Row(single, 164);
    ReleaseBlock(&misc, nullptr, 0);
    BlockRef* g = AddTestSection(s, held, 10);
    BlockRef* header = Row(g, kRowGeometryHeader);
    header->address[0] = filled ? 0 : kGeometryNoFill;
    ReleaseBlock(&header, nullptr, 0);
    for (size_t i = 0; i < points.size(); ++i) {
        BlockRef* r = Row(g, i == 0 ? kRowStart : kRowLineTo);
        WriteCells(r, {points[i].first, points[i].second});
        ReleaseBlock(&r, nullptr, 0);
    }
    BlockRef* m = Row(members, 131);
    const WORD words[2] = {id, kSheetShape};
    std::memcpy(m->address, words, sizeof words);
    ReleaseBlock(&m, nullptr, 0);
    for (auto it = held.rbegin(); it != held.rend(); ++it) ReleaseBlock(&*it, nullptr, 0);
}

void BuildPage() {
    if (g_store) return;
    CreateErrorTrace();
    StartObjectStore();
    RegisterSheetBlockTypes();
    DWORD n = 0;
    const TypeDescriptor* types = RenderCacheBlockTypes(&n);
    RegisterBlockTypes(types, n);
    static const TypeDescriptor kStore[] = {{21, 56, 4, kKindContainer, 0, nullptr, nullptr},
                                            {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr}};
    RegisterBlockTypes(kStore, 2);
    CreateBlock(nullptr, &g_store, 21, kNoId, kNoIndex);
    CreateBlock(nullptr, &g_app, 21, kNoId, kNoIndex);
    SetApplicationStoreRoot(g_app);
    RegisterRenderer();
    std::vector<BlockRef*> held;
    BlockRef* page = MakeTestSheet(g_store, held, kPage, kSheetPage);
    WORD none = 0xFFFF;
    std::memcpy(page->address + offsetof(SheetRecord, parent), &none, 2);
    BlockRef* single = AddTestSection(page, held, kSectionSingleRows);
    BlockRef* props = Row(single, 146);
    WriteCells(props, {kPageWidth, kPageHeight, 0, 0, 1, 1});
    ReleaseBlock(&props, nullptr, 0);
    BlockRef* members = AddTestSection(page, held, kSectionMembers);
    WORD id = 1;
    const std::vector<std::pair<double, double>> box = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}};
    const std::vector<std::pair<double, double>> link = {{0, 0.5}, {1, 0.5}};
    // A Members section holds at most a few thousand rows: each grid row is
    // a nested member list of the page, as a large page is stored.
    for (int r = 0; r < kRows; ++r) {
        const WORD listId = static_cast<WORD>(30000 + r);
        std::vector<BlockRef*> listHeld;
        BlockRef* list = MakeTestSheet(g_store, listHeld, listId, kSheetPage);
        std::memcpy(list->address + offsetof(SheetRecord, parent), &kPage, 2);
        BlockRef* listMembers = AddTestSection(list, listHeld, kSectionMembers);
        BlockRef* m = Row(members, 131);
        const WORD words[2] = {listId, kMemberNestedList};
        std::memcpy(m->address, words, sizeof words);
        ReleaseBlock(&m, nullptr, 0);
        for (int c = 0; c < kColumns; ++c) {
            const double x = 1.5 + 3 * c, y = 1.0 + 2 * r;
            AddShape(id++, x, y, 2, 1, box, true, listMembers);
            if (c + 1 < kColumns) AddShape(id++, x + 1.5, y, 1, 1, link, false, listMembers);
        }
        for (auto it = listHeld.rbegin(); it != listHeld.rend(); ++it) ReleaseBlock(&*it, nullptr, 0);
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it) ReleaseBlock(&*it, nullptr, 0);
}

struct PngFile {
    FILE* f = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    explicit PngFile(const char* path) {
        f = std::fopen(path, "wb");
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        info = png_create_info_struct(png);
        png_init_io(png, f);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
    }
    ~PngFile() {
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
    }
};

// One drawing of the page, from empty caches to the file written.
void DrawPageToPng(const char* path) {
    RenderContext ctx;
    InitRenderContext(&ctx);
    HDC dc = CreateCompatibleDC(0);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = -kBand;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP band = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, 0, 0);
    HGDIOBJ old = SelectObject(dc, band);
    SetRenderDevice(&ctx, dc, 0);
    SetRenderViewport(&ctx, nullptr, 0, kHeight, kWidth, kHeight, 0, 0, kPageWidth, kPageHeight);
    OpenRenderCacheBlocks(&ctx);
    UpdateRenderCache(&ctx, g_store, kPage);
    PngFile png(path);
    std::vector<png_byte> row(3 * kWidth);
    for (INT top = 0; top < kHeight; top += kBand) {
        const INT rows = std::min(kBand, kHeight - top);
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
        const auto* p = static_cast<const BYTE*>(bits);
        for (INT y = 0; y < rows; ++y) {
            const BYTE* line = p + static_cast<size_t>(y) * kWidth * 4;
            for (INT x = 0; x < kWidth; ++x) {
                row[3 * x] = line[4 * x + 2];
                row[3 * x + 1] = line[4 * x + 1];
                row[3 * x + 2] = line[4 * x];
            }
            png_write_row(png.png, row.data());
        }
    }
    ReleaseRenderCaches(&ctx);
    ReleaseRenderShapeCache(&ctx);
    FreeRenderContext(&ctx);
    SelectObject(dc, old);
    DeleteObject(band);
    DeleteDC(dc);
}

void BM_PageOfBoxesToPng(benchmark::State& state) {
    BuildPage();
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/page_bench.png";
    for (auto _ : state) DrawPageToPng(path.c_str());
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_mb"] = u.ru_maxrss / 1024.0;
    state.counters["shapes"] = kColumns * kRows + (kColumns - 1) * kRows;
}
BENCHMARK(BM_PageOfBoxesToPng)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
