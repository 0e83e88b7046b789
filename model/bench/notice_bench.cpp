// Change notices: the recalculation benchmark's 100,000-cell chain with the
// shape model's notices registered (every stored value queues one, merged in
// the document's change list, delivered once per run) against the chain
// without them; and NotifyCellChange on one sheet, for one cell and for
// sixteen cells in turn (a record widened to the whole sheet).
#include <benchmark/benchmark.h>

#include <string>

#include "core/base/app_control_block.h"
#include "core/names/user_names.h"
#include "formula/eval/formula_sheet_links.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/recalc/bench/bench_chain.h"
#include "formula/recalc/bench/bench_engine.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "model/structure/change_notices.h"
#include "model/services/model_services.h"
#include "model/services/sheet_model_start.h"
#include "sheet/sheet_block_types.h"

struct DocumentRecord {
    BlockRef* changes = nullptr;
};

namespace {

using namespace bench_chain;

DocumentRecord g_document;

DocumentRecord* OnlyDocument(DocumentRecord* previous) { return previous ? nullptr : &g_document; }
BlockRef* ChangeList(DocumentRecord* d) { return d->changes; }
const SheetModelServices kDocuments = {OnlyDocument, ChangeList};
DocumentRecord* DocumentOf(BlockRef*) { return &g_document; }
const NameDocumentServices kNames = {nullptr, DocumentOf, nullptr};

struct Engine {
    BlockRef* root = StartBenchEngine([] { RegisterSheetBlockTypes(); });
    Engine() {
        RegisterFormulaSheetLinks();
        StartRecalculation();
        rsvd_appcb.LoopLimit = 40;
        RegisterSheetModel();
        CreateChangeList(root, &g_document.changes);
        RegisterSheetModelServices(&kDocuments);
        RegisterNameDocumentServices(&kNames);
    }
};

Engine& TheEngine() {
    static Engine e;
    return e;
}

// Argument 1: notices registered; 0: the engine queues none.
void BM_RecalcChain100kNotices(benchmark::State& state) {
    TheEngine();
    const bool notices = state.range(0) != 0;
    if (notices)
        RegisterSheetModel();
    else
        RegisterFormulaSheetServices(nullptr);
    BlockRef* store = MakeStore(kChainSheets, kRowsPerSheet);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (!InstallChain100k(&c)) {
        state.SkipWithError("set-up failed");
        return;
    }
    double start = 0;
    for (auto _ : state) {
        start += 1;
        if (ErrorCode e = StoreChainStart(&c, start)) state.SkipWithError(("store failed " + std::to_string(e)).c_str());
        state.counters["records"] = GetElementCount(g_document.changes);
        FlushAllChanges();
    }
    if (!ChainRecalculated(store, start)) state.SkipWithError("chain not recalculated");
    state.counters["cells"] = 100000;
    FreeChainStore(store, &c);
    RegisterSheetModel();
}
BENCHMARK(BM_RecalcChain100kNotices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The argument is the number of cells of the sheet noticed in turn.
void BM_NotifyCellChange(benchmark::State& state) {
    TheEngine();
    const WORD cells = static_cast<WORD>(state.range(0));
    BlockRef* store = MakeStore(1, cells);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    SeekSheetCell(&c, 1, kScratch, 0, kCellA);
    WORD row = 0;
    for (auto _ : state) {
        c.row = row;
        benchmark::DoNotOptimize(NotifyCellChange(kChangeCell, &c, 0));
        if (++row == cells) row = 0;
    }
    if (GetElementCount(g_document.changes) != 1) state.SkipWithError("notices not merged");
    ResetChangeList(g_document.changes);
    ReleaseSheetCursor(&c);
    DeleteBlock(store);
    ReleaseBlock(&store, nullptr, 0);
}
BENCHMARK(BM_NotifyCellChange)->Arg(1)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
