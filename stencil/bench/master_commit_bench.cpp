// A master of five boxes with 1,000 instances, 100 on each of 10 pages.
// BM_CommitWidthChange: one box's width changed in the master's editing
// copy and committed (the comparison, the write-back and the replay onto
// every instance). BM_DropInstances: the same 1,000 instances dropped anew
// on 10 fresh pages. Both run side by side in one program, so the commit
// can be held to the time of the drops.
//
// Run: build/rel/bench/stencil_bench_master_commit_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/document_links.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/pages.h"
#include "document/documents/summary_services.h"
#include "document/document_services.h"
#include "document/open/document_roots.h"
#include "document/open/open_links.h"
#include "document/store/file_store.h"
#include "formula/eval/cell_entries.h"
#include "geometry/shapes/frame_fit.h"
#include "model/masters/master_instances.h"
#include "model/masters/master_services.h"
#include "model/shapes/group_refit.h"
#include "model/structure/sheet_tree_walk.h"
#include "stencil/bench/bench_stencil.h"
#include "stencil/masters/master_commit.h"
#include "stencil/masters/master_copies.h"
#include "stencil/masters/master_stamps.h"
#include "platform/kernel/modules.h"
#include "tools/common/tool_engine.h"

namespace {

// The two page constants give 10 * 100 = 1,000 instances, the amount of work in one iteration of
// either benchmark.
constexpr int kPages = 10, kPerPage = 100, kShapes = 5;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Clears the caller's pointer as well, so releasing the same variable twice does nothing the
// second time.
void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// Holds open references to the master and its pages for the whole run. Both benchmarks share the
// one drawing and nothing frees it.
struct Drawing {
    DocumentRecord* doc = nullptr;
    BlockRef* master = nullptr;
    std::vector<BlockRef*> pages;
};
// Made by whichever benchmark runs first, so either one can also be run alone.
Drawing* g_drawing = nullptr;

// The master's instances dropped on the page, each at its own place.
void DropOn(BlockRef* master, BlockRef* page, int count) {
    SheetCursor source, destination;
    InitSheetCursor(&source, master, 0);
    InitSheetCursor(&destination, page, 0);
    for (int i = 0; i < count; ++i) {
        // Each drop starts from sheet 0 on both sides, wherever the previous drop left the
        // cursors.
        ToolCheck(SeekSheet(&source, 0), "master sheet");
        ToolCheck(SeekSheet(&destination, 0), "page sheet");
        ToolCheck(InstantiateMaster(&source, &destination, kAtEnd, false, nullptr), "drop");
    }
    ReleaseSheetCursor(&destination);
    ReleaseSheetCursor(&source);
}

// The caller owns the returned reference and has to release it.
BlockRef* NewPage(Drawing* d) {
    BlockRef* page = nullptr;
    ToolCheck(AddPage(d->doc, &page, WORD(kNoIndex), nullptr), "page");
    return page;
}

// The engine and the services are registered before the document is made. The service tables are
// static because they are registered by address and have to outlive this function.
Drawing* MakeDrawing() {
    StartBenchStencilEngine();
    RegisterBlockTypes(CellEntryListTypeDescriptor(), 1);
    RegisterNameDocumentServices(DocumentNameServices());
    static MasterServices masters{};
    masters.ForEachDocumentStore = WalkDocumentStores;
    masters.LocalToParent = ShapeLocalToParent;
    masters.UpdateGroupShape = UpdateGroupShapeAt;
    RegisterMasterServices(&masters);
    static DocumentOleServices documents{};
    FillDocumentList(&documents);
    RegisterDocumentOleServices(&documents);

    auto* d = new Drawing;
    rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);  // the built-in drawing, linked in
    BlockRef* root = nullptr;
    ToolCheck(NewDocumentRoot(nullptr, 1, &root), "new drawing");
    ToolCheck(CreateDocumentObject(&root, 0, 0, true, &d->doc), "document");
    BlockRef* first = nullptr;
    ToolCheck(OpenBlockByType(d->doc->root, &first, kPageListType, 0), "page list");
    Release(first);

    ToolCheck(CreateBlock(d->doc->masterList, &d->master, kMasterType, kNoId, 0xFFFE), "master");
    InitMasterRecord(MasterRecordOf(d->master), 2, kIconNormal, 0);
    ToolCheck(CreateNewPageSheet(d->master), "master page");
    SheetCursor c;
    InitSheetCursor(&c, d->master, 0);
    // The boxes step 0.3 to the right, alternate between heights 0 and 0.2, and grow from 0.3 to
    // 0.7 tall, so no two are alike.
    for (int s = 0; s < kShapes; ++s)
        ToolCheck(CreateShape(&c, 0, 0.3 * s, 0.2 * (s % 2), 0.5, 0.3 + 0.1 * s, nullptr), "shape");
    ReleaseSheetCursor(&c);

    // These are the instances that a commit has to update; they stay in place through both
    // benchmarks.
    for (int p = 0; p < kPages; ++p) {
        BlockRef* page = NewPage(d);
        DropOn(d->master, page, kPerPage);
        d->pages.push_back(page);
    }
    ClearErrorTrace();
    return d;
}

// The first box of the copy made the width.
void SetFirstWidth(BlockRef* copy, double width) {
    SheetCursor c;
    InitSheetCursor(&c, copy, 0);
    // Sheet 0 is the page sheet itself, so the first other id is taken as the first box.
    WORD first = kNoId;
    for (WORD s : SheetsOfStore(copy))
        if (s != 0 && first == kNoId) first = s;
    ToolCheck(SeekSheet(&c, first), "copy shape");
    // The two zeros and the 0.3 repeat what MakeDrawing gave the first box, which leaves the width
    // as the value that differs.
    ToolCheck(SetXFormCells(&c, first, 0, 0, width, 0.3, 0.5, 0.5, 0), "width");
    ReleaseSheetCursor(&c);
}

void BM_CommitWidthChange(benchmark::State& state) {
    if (!g_drawing) g_drawing = MakeDrawing();
    BlockRef* copy = nullptr;
    ToolCheck(CopyMaster(g_drawing->doc->masterList, &copy, g_drawing->master), "copy");
    // The commit is handed only the copy, so this id has to name the master before the first
    // commit.
    MasterRecordOf(copy)->sourceId = g_drawing->master->id;
    int n = 0;
    for (auto _ : state) {
        // The width runs 0.51, 0.52 and so on to 0.60 over the ten iterations. It differs from the
        // one before each time, so every commit has a real change to carry over. The edit itself
        // is made before the clock starts.
        SetFirstWidth(copy, 0.5 + 0.01 * (++n % 50));
        const Clock::time_point t0 = Clock::now();
        ToolCheck(UpdateMasterFromCopy(copy), "commit");
        state.SetIterationTime(Seconds(t0, Clock::now()));
    }
    // The copy is a master in the document's own list, so it is deleted there before its reference
    // is dropped.
    DeleteBlock(copy);
    Release(copy);
    ClearErrorTrace();
    state.counters["instances"] = kPages * kPerPage;
}
// With manual time the report uses the seconds passed to SetIterationTime, so the edit before each
// commit is left out.
BENCHMARK(BM_CommitWidthChange)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

void BM_DropInstances(benchmark::State& state) {
    if (!g_drawing) g_drawing = MakeDrawing();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<BlockRef*> pages;
        // Every iteration gets empty pages, made before the clock starts, so page creation is not
        // part of the result and no iteration drops onto an already filled page.
        for (int p = 0; p < kPages; ++p) pages.push_back(NewPage(g_drawing));
        state.ResumeTiming();
        const Clock::time_point t0 = Clock::now();
        for (BlockRef* page : pages) DropOn(g_drawing->master, page, kPerPage);
        state.SetIterationTime(Seconds(t0, Clock::now()));
        state.PauseTiming();
        // Without this the document would grow by 1,000 instances an iteration, and later work on
        // the master would have more of them to deal with. The loop takes the pointers by
        // reference because Release clears them.
        for (BlockRef*& page : pages) {
            DeletePageBlock(page);
            Release(page);
        }
        ClearErrorTrace();
        state.ResumeTiming();
    }
    state.counters["instances"] = kPages * kPerPage;
}
// Same unit, iteration count and kind of timing as the commit benchmark, so the two times can be
// compared directly.
BENCHMARK(BM_DropInstances)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

}  // namespace
BENCHMARK_MAIN();
