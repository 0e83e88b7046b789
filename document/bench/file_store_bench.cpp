// Opening a version-4 drawing of one page with 10,000 rectangles (each a
// shape sheet with its transform, line and fill rows, a Geometry section of
// five rows and a short text) as a document: the file opened as a store,
// the document record made on it and, in the first measure, the page bound
// (its stream read and decoded); then everything released and closed.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/file_layer.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_record.h"

namespace {

constexpr int kShapes = 10000;
constexpr WORD kShapeSheet = 72;
constexpr WORD kPageSheet = 70;
constexpr WORD kTransformRow = 155, kLineRow = 133, kFillRow = 134;
constexpr WORD kGeometryFirstRow = 137, kMoveTo = 138, kLineTo = 139;
constexpr WORD kTextString = 45;

DocumentRecord* g_doc = nullptr;
// Walks a list of at most one document: null asks for the first and gets g_doc, and any other
// argument ends the walk.
DocumentRecord* NextDocument(DocumentRecord* d) { return d ? nullptr : g_doc; }
ErrorCode CreateRecord(DWORD, DocumentRecord** out) {
    struct Record : DocumentRecord {};
    *out = g_doc = new Record;
    return 0;
}
const DocumentOleServices kOle = {nullptr, nullptr, nullptr, nullptr, nullptr, NextDocument, CreateRecord};

// Accepts null and clears the caller's pointer, so releasing the same variable twice does nothing
// the second time.
void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// The reference returned belongs to the caller, who must pass it to Release.
BlockRef* Child(BlockRef* parent, WORD type, WORD id, WORD index) {
    BlockRef* r = nullptr;
    CreateBlock(parent, &r, type, id, index);
    return r;
}

// The section number gives both the block's type and its place under the sheet; entry is filled
// because the call returns it, and is not used.
BlockRef* Section(BlockRef* sheet, BYTE section) {
    WORD position, entry;
    return Child(sheet, GetSectionBlockType(section, &position, &entry), kNoId, position);
}

void Row(BlockRef* section, WORD type, double a, double b) {
    BlockRef* r = Child(section, type, kNoId, kAtEnd);
    // The two cells take the last 18 bytes, each one unit byte and an 8-byte double: units at size
    // - 18 and size - 9, values at size - 17 and size - 8. The doubles are not aligned, hence
    // memcpy. A smaller block keeps the contents it was created with.
    if (r && r->size >= 20) {
        // Two cells {unit, value} after the row's fixed part.
        r->address[r->size - 18] = 64;
        std::memcpy(r->address + r->size - 17, &a, 8);
        r->address[r->size - 9] = 64;
        std::memcpy(r->address + r->size - 8, &b, 8);
    }
    Release(r);
}

// Builds one shape under the page and releases each reference once its block is filled, so 10,000
// shapes do not pile up open references.
void AddRectangle(BlockRef* page, int n) {
    BlockRef* s = Child(page, kShapeSheet, kNoId, static_cast<WORD>(n));
    SheetRecord record;
    InitSheetRecord(&record);
    std::memcpy(s->address, &record, sizeof record);
    // Lays the shapes out 100 to a row, 0.1 apart: number 1234 lands at x 3.4, y 1.2. Each is 0.08
    // by 0.05, so neighbours do not overlap.
    const double x = (n % 100) * 0.1, y = (n / 100) * 0.1;
    BlockRef* single = Section(s, kSectionSingleRows);
    Row(single, kTransformRow, x, y);
    Row(single, kLineRow, 0.01, 0);
    Row(single, kFillRow, 1, 0);
    Release(single);
    BlockRef* geometry = Section(s, kFirstGeometrySection);
    // Rows are appended at the end, so the order of these calls is the order of the path. It
    // starts at 0, 0, and the fourth line returns there to close the rectangle.
    Row(geometry, kGeometryFirstRow, 0, 0);
    Row(geometry, kMoveTo, 0, 0);
    Row(geometry, kLineTo, 0.08, 0);
    Row(geometry, kLineTo, 0.08, 0.05);
    Row(geometry, kLineTo, 0, 0.05);
    Row(geometry, kLineTo, 0, 0);
    Release(geometry);
    BlockRef* text = Child(s, kTextString, kNoId, kNoIndex);
    char label[16];
    int len = std::snprintf(label, sizeof label, "Box %d", n);
    // The block is sized for the label and its terminating null before the copy; "Box 42" takes 7
    // bytes.
    ResizeBlock(text, static_cast<DWORD>(len + 1));
    std::memcpy(text->address, label, static_cast<size_t>(len) + 1);
    Release(text);
    Release(s);
}

// Builds and saves the drawing on the first call only; later calls return the stored path, so both
// benchmarks open the same file. The object store, block types, file layer and document services
// are set up here too, and must be ready before the first store is created.
const std::string& DrawingPath() {
    static std::string path = [] {
        CreateErrorTrace();
        StartObjectStore();
        RegisterSheetBlockTypes();
        RegisterDocumentBlockTypes();
        InstallFileLayer();
        RegisterDocumentOleServices(&kOle);
        std::string p = (std::filesystem::temp_directory_path() / "plexa_bench_10000.pxd").string();
        BlockRef* store = nullptr;
        CreateFileStore(nullptr, p.c_str(), &store);
        SetSaveVersion(store, 0x40000);
        BlockRef* root = Child(store, kDocumentRootType, kNoId, kNoIndex);
        BlockRef* list = Child(root, kPageListType, kNoId, kNoIndex);
        BlockRef* page = Child(list, kPageType, kNoId, 0);
        BlockRef* sheet = Child(page, kPageSheet, kNoId, kNoIndex);
        Release(sheet);
        for (int i = 0; i < kShapes; ++i) AddRectangle(page, i);
        Release(page);
        Release(list);
        Release(root);
        if (WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false)) std::fprintf(stderr, "save failed\n");
        // The store is held until the file is written, although the references to its blocks were
        // given up earlier.
        Release(store);
        return p;
    }();
    return path;
}

// Counts the bytes malloc has in use; memory already freed but kept by the allocator is left out.
size_t HeapInUse() { return mallinfo2().uordblks; }

void OpenDocument(benchmark::State& state, bool bindPage) {
    // Called before the timed loop, so building the drawing does not count towards the time.
    const std::string& path = DrawingPath();
    const double bytes = static_cast<double>(std::filesystem::file_size(path));
    size_t peak = 0;
    for (auto _ : state) {
        size_t before = HeapInUse();
        BlockRef* store = nullptr;
        if (OpenFileAsStore(nullptr, path.c_str(), &store, 0)) state.SkipWithError("open failed");
        BlockRef* root = nullptr;
        OpenBlockStep(store, &root, 0, kStepFirst);
        DocumentRecord* doc = nullptr;
        if (CreateDocumentObject(&root, 0, 0, false, &doc)) state.SkipWithError("no document");
        if (bindPage) {
            BlockRef* page = nullptr;
            if (OpenBlockByIndex(doc->pageList, &page, 0, 0)) state.SkipWithError("no page");
            Release(page);
        }
        // Read while the document and its store are still open, so it shows what an open document
        // holds. The largest value over the iterations is reported.
        size_t held = HeapInUse() - before;
        if (held > peak) peak = held;
        // The document goes before the store it was made on. g_doc is then cleared, so that
        // NextDocument does not offer a released record in the next iteration.
        doc->Release();
        g_doc = nullptr;
        Release(store);
    }
    state.counters["bytes_per_shape"] = bytes / kShapes;
    state.counters["file_bytes"] = bytes;
    state.counters["heap_held_bytes"] = static_cast<double>(peak);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The highest resident size of the whole process so far, which never falls. It includes
    // building the drawing if that happened in this run, and the later benchmark cannot report
    // less than the earlier one.
    state.counters["max_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}

// The two measures differ only in opening the page, so the gap between their times is the cost of
// binding it.
void BM_OpenDocumentAndBindPage(benchmark::State& state) { OpenDocument(state, true); }
void BM_OpenDocumentWithoutPage(benchmark::State& state) { OpenDocument(state, false); }

BENCHMARK(BM_OpenDocumentAndBindPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocumentWithoutPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
