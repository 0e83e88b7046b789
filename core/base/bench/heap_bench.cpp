// The library heap against the C library's malloc on mixes of small blocks.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "core/base/heap.h"

namespace {

struct Request {
    size_t size;
    size_t freeSlot;  // which live slot to free before allocating
};

// A reproducible mix: sizes 8-256 bytes (mostly small), a working set of
// `live` blocks, each step freeing one at random and allocating another.
std::vector<Request> MakeMix(size_t steps, size_t live, size_t maxSize) {
    std::mt19937 rng(42);
    std::vector<Request> mix(steps);
    for (Request& r : mix) {
        size_t s = rng() % 4 == 0 ? 8 + rng() % maxSize : 8 + rng() % 64;
        r.size = s;
        r.freeSlot = rng() % live;
    }
    return mix;
}

struct Slot {
    void* p = nullptr;
    size_t size = 0;
};

// The two allocators compared; both hand out zero-filled blocks (the heap
// zero-fills, so it is compared with calloc).
struct LibraryHeap {
    static void* Alloc(size_t size) { return MemAlloc(size); }
    static void Free(void* p, size_t size) { MemFree(p, size); }
};
struct CLibraryHeap {
    static void* Alloc(size_t size) { return std::calloc(1, size); }
    static void Free(void* p, size_t) { std::free(p); }
};

template <class Heap>
void Churn(benchmark::State& state) {
    const size_t live = static_cast<size_t>(state.range(0));
    const size_t maxSize = static_cast<size_t>(state.range(1));
    const std::vector<Request> mix = MakeMix(1 << 14, live, maxSize);
    std::vector<Slot> slots(live);
    for (Slot& s : slots) {
        s.size = 32;
        s.p = Heap::Alloc(s.size);
    }
    size_t i = 0;
    for (auto _ : state) {
        const Request& r = mix[i++ & (mix.size() - 1)];
        Slot& s = slots[r.freeSlot];
        Heap::Free(s.p, s.size);
        s.size = r.size;
        s.p = Heap::Alloc(r.size);
        benchmark::DoNotOptimize(s.p);
    }
    for (Slot& s : slots) Heap::Free(s.p, s.size);
    state.SetItemsProcessed(state.iterations());
}
void BM_HeapChurn(benchmark::State& state) { Churn<LibraryHeap>(state); }
void BM_MallocChurn(benchmark::State& state) { Churn<CLibraryHeap>(state); }

// Allocate a burst of small blocks, then free them all (first to last).
template <class Heap>
void Burst(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<void*> blocks(count);
    for (auto _ : state) {
        for (size_t k = 0; k < count; ++k) blocks[k] = Heap::Alloc(8 + (k * 24) % 120);
        for (size_t k = 0; k < count; ++k) Heap::Free(blocks[k], 8 + (k * 24) % 120);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
void BM_HeapBurst(benchmark::State& state) { Burst<LibraryHeap>(state); }
void BM_MallocBurst(benchmark::State& state) { Burst<CLibraryHeap>(state); }

// Growing a block a few bytes at a time, as the store's arrays grow.
void BM_HeapGrow(benchmark::State& state) {
    for (auto _ : state) {
        size_t size = 16;
        void* p = MemAlloc(size);
        void* pin = MemAlloc(16);
        while (size < 2048) {
            p = HeapReallocBlock(p, size + 24, size);
            size += 24;
        }
        MemFree(p, size);
        MemFree(pin, 16);
    }
}

void BM_MallocGrow(benchmark::State& state) {
    for (auto _ : state) {
        size_t size = 16;
        void* p = std::calloc(1, size);
        void* pin = std::malloc(16);
        while (size < 2048) {
            p = std::realloc(p, size + 24);
            std::memset(static_cast<char*>(p) + size, 0, 24);
            size += 24;
        }
        benchmark::DoNotOptimize(p);
        std::free(p);
        std::free(pin);
    }
}

}  // namespace

BENCHMARK(BM_HeapChurn)->Args({64, 64})->Args({4096, 64})->Args({4096, 256})->Args({65536, 256});
BENCHMARK(BM_MallocChurn)->Args({64, 64})->Args({4096, 64})->Args({4096, 256})->Args({65536, 256});
BENCHMARK(BM_HeapBurst)->Arg(100)->Arg(10000);
BENCHMARK(BM_MallocBurst)->Arg(100)->Arg(10000);
BENCHMARK(BM_HeapGrow);
BENCHMARK(BM_MallocGrow);

BENCHMARK_MAIN();
