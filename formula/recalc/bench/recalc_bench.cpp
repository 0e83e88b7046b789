// Recalculation: a full recalculation of a chain of 100,000 dependent cells,
// one cell with 10,000 dependents, and compiling and storing 200,000 chained
// formulas (each store evaluates its cell). The cells are Scratch cells of
// sheets of 500 rows (a section's rows share one block below 64 KB) in one
// sheet store; the real operators are used.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "formula/compile/compiler.h"
#include "formula/eval/formula_sheet_links.h"
#include "formula/eval/interpreter.h"
#include "formula/recalc/bench/bench_chain.h"
#include "formula/recalc/bench/bench_engine.h"
#include "formula/recalc/formula_refs.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/tokens.h"
#include "formula/values/value_context.h"
#include "formula/values/vocabulary.h"
#include "sheet/cell_parts.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"


namespace {

using namespace bench_chain;

struct Engine {
    BlockRef* root = StartBenchEngine([] { RegisterSheetBlockTypes(); });
    Engine() {
        RegisterFormulaSheetLinks();
        StartRecalculation();
        rsvd_appcb.LoopLimit = 40;
    }
};

Engine& TheEngine() {
    static Engine e;
    return e;
}

void BM_RecalcChain100k(benchmark::State& state) {
    TheEngine();
    const int sheets = kChainSheets;
    BlockRef* store = MakeStore(sheets, kRowsPerSheet);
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
    }
    if (!ChainRecalculated(store, start)) state.SkipWithError("chain not recalculated");
    state.counters["cells"] = 100000;
    FreeChainStore(store, &c);
}
BENCHMARK(BM_RecalcChain100k)->Unit(benchmark::kMillisecond);

void BM_RecalcFanOut10k(benchmark::State& state) {
    TheEngine();
    // Sheet 1 holds the one cell; sheets 2 to 21 its 10,000 dependents.
    BlockRef* store = MakeStore(21, kRowsPerSheet, 1);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    for (int s = 2; s <= 21; ++s)
        for (WORD r = 0; r < kRowsPerSheet; ++r)
            if (!Install(&c, static_cast<WORD>(s), r, NextOf(1, 0, true))) {
                state.SkipWithError("set-up failed");
                return;
            }
    double start = 0;
    for (auto _ : state) {
        start += 1;
        std::vector<BYTE> f = Number(start);
        SeekSheetCell(&c, 1, kScratch, 0, kCellA);
        if (StoreCellFormula(&c, f.data(), nullptr)) state.SkipWithError("store failed");
    }
    if (ReadA(store, 21, kRowsPerSheet - 1) != start + 1) state.SkipWithError("fan-out not recalculated");
    state.counters["cells"] = 10000;
    ReleaseSheetCursor(&c);
    DeleteBlock(store);
    ReleaseBlock(&store, nullptr, 0);
}
BENCHMARK(BM_RecalcFanOut10k)->Unit(benchmark::kMillisecond);

// Compiles each formula from its text and stores it; each store evaluates it.
// The argument is the rows per sheet: 500 (a sheet's section block near its
// 64 KB limit, so each write moves much of it) or 50 (a shape's usual size).
void BM_CompileAndRecalc200k(benchmark::State& state) {
    TheEngine();
    const WORD rows = static_cast<WORD>(state.range(0));
    const int sheets = 200000 / rows;
    std::vector<std::string> texts;
    texts.reserve(200000);
    char text[64];
    for (int s = 1; s <= sheets; ++s)
        for (int r = 0; r < rows; ++r) {
            if (s == 1 && r == 0)
                std::snprintf(text, sizeof text, "1");
            else if (r == 0)
                std::snprintf(text, sizeof text, "Sheet.%d!Scratch.A%d+1", s - 1, rows);
            else
                std::snprintf(text, sizeof text, "Scratch.A%d+1", r);
            texts.push_back(text);
        }
    for (auto _ : state) {
        state.PauseTiming();
        BlockRef* store = MakeStore(sheets, rows);
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        state.ResumeTiming();
        size_t i = 0;
        for (int s = 1; s <= sheets; ++s)
            for (WORD r = 0; r < rows; ++r, ++i) {
                BYTE f[kMaxFormulaLength];
                WORD at, at2;
                if (CompileFormula(texts[i].c_str(), f, sizeof f, store, static_cast<WORD>(s), &at, &at2)) {
                    state.SkipWithError(("compile failed: " + texts[i]).c_str());
                    break;
                }
                SeekSheetCell(&c, static_cast<WORD>(s), kScratch, r, kCellA);
                if (ErrorCode err = StoreCellFormula(&c, f, nullptr)) {
                    state.SkipWithError(("store failed " + std::to_string(err)).c_str());
                    break;
                }
            }
        if (state.error_occurred()) break;
        state.PauseTiming();
        if (ReadA(store, sheets, rows - 1) != 200000) state.SkipWithError("wrong last value");
        ReleaseSheetCursor(&c);
        DeleteBlock(store);
        ReleaseBlock(&store, nullptr, 0);
        state.ResumeTiming();
    }
    state.counters["formulas"] = 200000;
}
BENCHMARK(BM_CompileAndRecalc200k)->Unit(benchmark::kMillisecond)->Arg(500)->Arg(50)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
