// Compiling and evaluating typical shape formulas with the built-in
// functions; the cells come from a fake sheet. Reports formulas per second
// (compile and evaluate each).
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "formula/compile/compiler.h"
#include "formula/eval/interpreter.h"
#include "formula/recalc/bench/bench_engine.h"
#include "formula/values/function_table.h"
#include "formula/values/tokens.h"
#include "formula/values/value_context.h"
#include "formula/values/vocabulary.h"
#include "text/number_settings.h"
#include "text/units.h"

namespace {

const char* const kFormulas[] = {
    "Width*0.5",
    "GUARD(Sheet.5!PinX+0.25 in)",
    "IF(Width>2 in,1,0)",
    "Height*0.5",
    "Geometry1.X1+Width*0.25",
    "Width*0.5+Sheet.5!Width*0.25-0.125 in",
    "(Width-Height)/2",
    "IF(AND(Width>0,Height>0),Width/Height,1)",
};
constexpr int kCount = sizeof kFormulas / sizeof kFormulas[0];

// Stands in for a real sheet: the value depends on the cell index alone, so index 2 gives 2.0 in
// any row or sheet. The supplier is reported as the sheet that was asked for.
BYTE ReadCell(BlockRef*, const CellRef& c, bool, ValueRecord* out, WORD* supplier) {
    *supplier = c.sheet;
    SetNumberValue(out, 1.0 + c.cell * 0.5, 65);
    return 0;
}
const CellReadServices kCells = {ReadCell};

// The member initializer runs before the constructor's body, so the engine is started before the
// cell reader is registered.
struct Engine {
    BlockRef* root = StartBenchEngine();
    Engine() { RegisterCellReadServices(&kCells); }
};

// A function-local static, so the engine starts once, on the first call, and the benchmarks share
// it. They call this before their timed loops, which keeps the start-up out of the figures.
Engine& TheEngine() {
    static Engine e;
    return e;
}

void BM_CompileAndEvaluate(benchmark::State& state) {
    Engine& e = TheEngine();
    // The value stack and the result record are made once and reused, so their set-up is not
    // timed.
    ValueStack* stack;
    CreateValueStack(&stack);
    BYTE f[kMaxFormulaLength];
    WORD at, at2;
    ValueRecord v;
    InitValue(&v);
    int i = 0;
    for (auto _ : state) {
        CompileFormula(kFormulas[i], f, sizeof f, e.root, 3, &at, &at2);
        EvaluateFormula(f, kSourceSheet, stack, e.root, 3, &v, nullptr);
        double result = v.number;  // the record is packed: take the number out first
        benchmark::DoNotOptimize(result);
        // Each iteration handles one formula and the index wraps at kCount, so the rate is an
        // average over the mix.
        if (++i == kCount) i = 0;
    }
    FreeValue(&v);
    DeleteValueStack(stack);
    state.counters["formulas/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompileAndEvaluate);

void BM_Compile(benchmark::State& state) {
    Engine& e = TheEngine();
    BYTE f[kMaxFormulaLength];
    WORD at, at2;
    int i = 0;
    for (auto _ : state) {
        CompileFormula(kFormulas[i], f, sizeof f, e.root, 3, &at, &at2);
        // Makes the compiled bytes count as used, so the optimizer cannot discard the work.
        benchmark::DoNotOptimize(f[0]);
        if (++i == kCount) i = 0;
    }
    // The iteration count is divided by the elapsed time because of kIsRate.
    state.counters["formulas/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Compile);

void BM_Evaluate(benchmark::State& state) {
    Engine& e = TheEngine();
    BYTE f[kCount][kMaxFormulaLength];
    WORD at, at2;
    // All formulas are compiled before the loop, each into its own buffer, so only evaluation is
    // timed.
    for (int k = 0; k < kCount; ++k) CompileFormula(kFormulas[k], f[k], kMaxFormulaLength, e.root, 3, &at, &at2);
    ValueStack* stack;
    CreateValueStack(&stack);
    ValueRecord v;
    InitValue(&v);
    int i = 0;
    for (auto _ : state) {
        EvaluateFormula(f[i], kSourceSheet, stack, e.root, 3, &v, nullptr);
        double result = v.number;  // the record is packed: take the number out first
        benchmark::DoNotOptimize(result);
        if (++i == kCount) i = 0;
    }
    FreeValue(&v);
    DeleteValueStack(stack);
    state.counters["formulas/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Evaluate);

}  // namespace

BENCHMARK_MAIN();
