// What the drawing window's benchmarks share: the tool engine started with
// the application's own store, the drawing view of bench_view.h, and the report of timed iterations (their 99th percentile and mean).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "drawwin/bench/bench_view.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "tools/common/tool_engine.h"

namespace drawwin_bench {

constexpr WORD kApplicationStoreType = 279;

// The engine and the application's store, a container as the program's is.
inline BlockRef* StartEngineWithApplicationStore() {
    StartToolEngine();
    static const TypeDescriptor kApplicationStore[] = {
        {kApplicationStoreType, 0, 0, kKindContainer, 0, "application store", nullptr}};
    RegisterBlockTypes(kApplicationStore, 1);
    BlockRef* application = nullptr;
    ToolCheck(CreateBlock(nullptr, &application, kApplicationStoreType, kNoId, kNoIndex), "application store");
    SetApplicationStoreRoot(application);
    return application;
}

inline void ReportTimes(benchmark::State& state, std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    const size_t at = std::min(times.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(times.size())));
    double sum = 0;
    for (double t : times) sum += t;
    state.counters["p99_ms"] = times[at];
    state.counters["mean_ms"] = sum / static_cast<double>(times.size());
}

}  // namespace drawwin_bench
