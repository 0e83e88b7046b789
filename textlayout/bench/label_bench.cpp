// Shape labels of a page: each laid out once, then drawn again and again
// (one pass per band of the window) with its device layout reused; against
// laying out and placing every label for every pass.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/handles.h"
#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "platform/gdi/gdi.h"
#include "render/render_context.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/tests/sheet_builders.h"
#include "textlayout/text_drawing.h"
#include "textlayout/text_layout_blocks.h"

namespace {

// Sheet ids run from 2 to 2001, since the page itself is sheet 1.
constexpr WORD kLabels = 2000;

// Shared by both benchmarks, filled once by BuildPage and kept until the process ends; entries[i]
// and shapes[i] both belong to sheet i + 2.
struct Page {
    BlockRef* store = nullptr;
    BlockRef* fontTable = nullptr;
    BlockRef* cache = nullptr;
    std::vector<BlockRef*> entries;
    std::vector<ShapeDrawRecord> shapes;
    HDC reference = 0;
    RenderContext ctx{};
    HBITMAP bitmap = 0;
};
// Global because the service callbacks below are plain functions with no argument that leads to
// it.
Page g_page;

// Gives each label its own text, closed by a NUL, with one character run, one paragraph run and
// one tabs row. Font 1 is the id of the single font table entry BuildPage makes.
ErrorCode ReadText(BlockRef*, WORD shape, TextSource* out) {
    std::string text = "Label " + std::to_string(shape) + " of the page";
    out->text.assign(text.begin(), text.end());
    out->text.push_back(0);
    CharRunRow c{};
    c.font = 1;
    c.size.value = 1.0 / 8;
    out->chars.assign(1, c);
    ParaRunRow p{};
    p.align = 1;
    out->paras.assign(1, p);
    out->tabs.assign(1, TabsRunRow{});
    return 0;
}
ErrorCode Document(BlockRef*, TextDocument* out) {
    *out = TextDocument{g_page.fontTable, g_page.cache, g_page.reference, 1};
    return 0;
}
COLORREF Colour(BlockRef*, BYTE) { return 0; }
// Sheet 2 maps to entries[0]; an id below 2 or above 2001 would index outside the vector.
BlockRef* Entry(RenderContext*, WORD shape) { return g_page.entries[shape - 2]; }
const TextShapeServices kShapes = {&ReadText, &Document, &Colour, &Entry};

void BuildPage() {
    // Both benchmarks call this, and the library may run a benchmark function several times, so an
    // existing store means the set-up is done.
    if (g_page.store) return;
    CreateErrorTrace();
    StartObjectStore();
    static const TypeDescriptor kTypes[] = {
        {21, 56, 4, kKindContainer, 0, nullptr, nullptr},
        {24, 4, 4, kKindContainer, 0, nullptr, nullptr},
        {411, 0, 1, kKindArray, 0, nullptr, nullptr},
        {kShapeTextEntryType, 0, 0, kKindContainer, 0, nullptr, nullptr},
        {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
    };
    RegisterBlockTypes(kTypes, 5);
    RegisterSheetBlockTypes();
    RegisterTextBlockTypes();
    InitCharClasses();
    rsvd_appcb.TextBaselineAlignment = 1;
    CreateBlock(nullptr, &g_page.store, 21, kNoId, kNoIndex);
    CreateBlock(nullptr, &g_page.fontTable, 24, kNoId, kNoIndex);
    BlockRef* face = nullptr;
    CreateBlock(g_page.fontTable, &face, 411, kNoId, kNoIndex);
    // Twenty bytes: the 2-byte id 1, character set 0, pitch byte 0x22, the 15 characters of the
    // face name and its NUL.
    SetElementCount(face, 20);
    const char entry[] = "\x01\x00\x00\x22Liberation Sans";
    std::memcpy(face->address, entry, sizeof entry);
    ReleaseBlock(&face, nullptr, 0);
    CreateBlock(nullptr, &g_page.cache, kFontCacheType, kNoId, kNoIndex);
    // The font cache keeps its count of realised fonts in this first word, so it has to start at
    // 0.
    std::memset(g_page.cache->address, 0, 2);
    std::vector<BlockRef*> held;
    BlockRef* page = MakeTestSheet(g_page.store, held, 1, kSheetPage);
    WORD none = 0xFFFF, one = 1;
    std::memcpy(page->address + offsetof(SheetRecord, parent), &none, 2);
    for (WORD i = 0; i < kLabels; ++i) {
        BlockRef* s = MakeTestSheet(g_page.store, held, static_cast<WORD>(i + 2), kSheetShape);
        std::memcpy(s->address + offsetof(SheetRecord, parent), &one, 2);
        BlockRef* e = nullptr;
        CreateBlock(nullptr, &e, kShapeTextEntryType, static_cast<WORD>(i + 2), kNoIndex);
        g_page.entries.push_back(e);
        ShapeDrawRecord info{};
        info.sheetId = static_cast<WORD>(i + 2);
        info.storeId = AddressToHandle32(g_page.store);
        // Pin and local pin are equal, at the middle of the 1 by 0.5 box, so the text box adds no
        // offset of its own; DrawLabels alone spreads the labels.
        info.textTransform.PinX.value = info.textTransform.LocPinX.value = 0.5;
        info.textTransform.PinY.value = info.textTransform.LocPinY.value = 0.25;
        info.textTransform.Width.value = 1;
        info.textTransform.Height.value = 0.5;
        g_page.shapes.push_back(info);
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it) ReleaseBlock(&*it, nullptr, 0);
    RegisterTextShapeServices(&kShapes);
    g_page.reference = CreateCompatibleDC(0);
    InitRenderContext(&g_page.ctx);
    g_page.ctx.dc = CreateCompatibleDC(0);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 1024;
    // A negative height makes the first row of the bitmap the top one.
    bi.bmiHeader.biHeight = -768;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    g_page.bitmap = CreateDIBSection(g_page.ctx.dc, &bi, DIB_RGB_COLORS, &bits, 0, 0);
    // A new memory device context holds a 1 by 1 bitmap; without this selection the passes would
    // draw almost nothing.
    SelectObject(g_page.ctx.dc, g_page.bitmap);
    g_page.ctx.pageScale = g_page.ctx.drawingScale = 1;
    SetRenderViewport(&g_page.ctx, 0, 0, 0, 960, 960, 0, 10, 10, 10);
}

// Each label at its own place on a grid of 40 columns.
void DrawLabels(bool stale) {
    for (WORD i = 0; i < kLabels; ++i) {
        if (stale) InvalidateTextLayout(g_page.entries[i]);
        // Pushed and popped around each label, so that one label's offset does not add to the next
        // one's.
        PushRenderTransform(&g_page.ctx);
        // Integer division gives the row: label 41 is in column 1, row 1, at 1.1 and 0.3; the
        // last, 1999, is in column 39, row 49.
        XformRecord x{0, 0, 0, (i % 40) * 1.1, (i / 40) * 0.3, 1, 1};
        ConcatShapeTransform(&g_page.ctx, x);
        DrawTextBlock(&g_page.ctx, g_page.shapes[i], 0, 0, 0);
        PopRenderTransform(&g_page.ctx);
    }
}

void BM_LabelsLaidOutEveryPass(benchmark::State& state) {
    BuildPage();
    for (auto _ : state) DrawLabels(true);
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_LabelsLaidOutEveryPass)->Unit(benchmark::kMillisecond);

void BM_LabelsReusedAcrossBands(benchmark::State& state) {
    BuildPage();
    // An untimed pass that lays out every label, so the timed passes start from finished layouts
    // whether or not the other benchmark ran before.
    DrawLabels(true);
    for (auto _ : state) DrawLabels(false);
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_LabelsReusedAcrossBands)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
