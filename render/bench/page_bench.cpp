// A large page drawn whole: 100 x 100 labelled boxes of 2 x 1 in at a pitch
// of 3 x 2 in, each joined to its right neighbour by a connector whose ends
// are formulas on the two boxes' cells (9,900), all made with the shape
// model as the program makes them; drawn with empty caches in bands through
// a band-high memory DC whose viewport origin moves (the mapping stays, so
// the caches and each label's device layout hold) into a 5983 x 3984 PNG
// streamed row by row. Timed from the page in memory to the file written;
// the peak resident size is reported with it.
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/documents/document_block_types.h"
#include "document/store/file_store.h"
#include "platform/gdi/gdi.h"
#include "render/drawing_model_services.h"
#include "render/render_cache.h"
#include "render/render_context.h"
#include "render/render_request.h"
#include "render/render_start.h"
#include "sheet/model/services/document_sheet_services.h"
#include "sheet/model/structure/group_members.h"
#include "sheet/model/structure/sheet_structure.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "text/layout/font_cache.h"
#include "text/layout/shape_text_services.h"
#include "text/layout/text_drawing.h"
#include "text/layout/text_layout_blocks.h"
#include "text/units.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/tool_engine.h"

namespace {

constexpr int kColumns = 100, kRows = 100;
constexpr INT kWidth = 5983, kHeight = 3984, kBand = 512;
constexpr double kPageWidth = 300, kPageHeight = 200;  // inches
constexpr WORD kPage = 0;
constexpr WORD kAtEnd = 65534;
constexpr BYTE kWhite = 1;
constexpr double kLabelSize = 0.3;  // inches, as the peer's labels
constexpr WORD kFontTableType = 24;  // container of font entries {u16 id, u8 set, u8 pitch, face}
constexpr WORD kFontEntryType = 411;

BlockRef* g_store = nullptr;
TextDocument g_text;

// The labels are measured on a reference device with the page's one face;
// everything else of the text is the program's own.
ErrorCode BenchDocument(BlockRef*, TextDocument* out) {
    *out = g_text;
    return 0;
}
const TextShapeServices kText = {ReadSheetShapeText, BenchDocument, nullptr, FindShapeTextCacheEntry};

void StartText() {
    static const TypeDescriptor kTypes[] = {
        {kFontTableType, 4, 4, kKindContainer, 0, nullptr, nullptr},
        {kFontEntryType, 0, 1, kKindArray, 0, nullptr, nullptr},
        {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
    };
    RegisterBlockTypes(kTypes, 3);
    TextModuleStartupStep(kStepBlockTypes);
    TextModuleStartupStep(kStepCharClasses);
    rsvd_appcb.TextBaselineAlignment = 1;
    CreateBlock(nullptr, &g_text.fontTable, kFontTableType, kNoId, kNoIndex);
    BlockRef* face = nullptr;
    CreateBlock(g_text.fontTable, &face, kFontEntryType, kNoId, kNoIndex);
    SetElementCount(face, 20);
    const char entry[] = "\x00\x00\x00\x22Liberation Sans";
    std::memcpy(face->address, entry, sizeof entry);
    ReleaseBlock(&face, nullptr, 0);
    CreateBlock(nullptr, &g_text.fontCache, kFontCacheType, kNoId, kNoIndex);
    std::memset(g_text.fontCache->address, 0, 2);
    g_text.referenceDevice = CreateCompatibleDC(0);
    g_text.deviceChanges = 1;
    RegisterTextShapeServices(&kText);
    InstallDrawingModelServices();
}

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
    StartText();
    // A page's store and sheet, made as a new page's are, 300 x 200 in.
    ToolCheck(CreateBlock(nullptr, &g_store, kPageType, kNoId, kNoIndex), "page store");
    const DocumentSheetServices* sheets = ModelDocumentSheetServices();
    ToolCheck(sheets->CreatePageSheet(g_store), "page sheet");
    ToolCheck(sheets->WritePageSize(g_store, kPageWidth, kPageHeight, kUnitInches, nullptr), "page size");
    SheetCursor c;
    InitSheetCursor(&c, g_store, 0);
    // A Members section holds at most a few thousand rows: each grid row is
    // a nested member list of the page, as a large page is stored.
    for (int r = 0; r < kRows; ++r) {
        ToolCheck(CreateSheet(&c, kSheetPage, nullptr), "member list");
        const WORD list = c.sheet;
        ToolCheck(AddSheetToGroup(g_store, kPage, list, kAtEnd, nullptr), "member list of the page");
        WORD previous = kNoSheetId;
        for (int col = 0; col < kColumns; ++col) {
            const std::string label = "Box " + std::to_string(r * kColumns + col);
            const WORD box =
                AddLabelledBox(&c, list, 2.0 + 3 * col, 1.5 + 2 * r, 2, 1, label.c_str(), kLabelSize, kWhite);
            if (previous != kNoSheetId) AddConnector(&c, list, previous, box, kRightToLeft);
            previous = box;
        }
    }
    ReleaseSheetCursor(&c);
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
        // Rows unfiltered at the fastest level: a drawing is long runs of
        // one colour, which deflate finds as well without a filter.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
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
