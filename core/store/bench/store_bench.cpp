// Cost of the object store's common paths: block create/open/release,
// element insert, and opening strings of a pool by id.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"

namespace {

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    CreateErrorTrace();
    StartObjectStore();
    static const TypeDescriptor kTypes[] = {
        {21, 56, 4, 3, 0, nullptr, nullptr}, {44, 0, 0, 3, 1, nullptr, nullptr},
        {45, 0, 1, 9, 1, nullptr, nullptr},  {23, 4, 64, 7, 0, nullptr, nullptr},
        {277, 28, 1000, 2, 0, nullptr, nullptr}, {410, 8, 4, 8, 0, nullptr, nullptr},
    };
    RegisterBlockTypes(kTypes, 6);
}

// The store started (once) and a fresh container root.
BlockRef* NewRoot() {
    Setup();
    BlockRef* root = nullptr;
    CreateBlock(nullptr, &root, 21, kNoId, kNoIndex);
    return root;
}

void BM_CreateOpenRelease(benchmark::State& state) {
    BlockRef* root = NewRoot();
    for (auto _ : state) {
        BlockRef* c = nullptr;
        CreateBlock(root, &c, 410, kNoId, kNoIndex);
        WORD id = c->id;
        ReleaseBlock(&c, nullptr, 0);
        OpenBlockById(root, &c, id, 0);
        DeleteBlock(c);
        ReleaseBlock(&c, nullptr, 0);
    }
    ReleaseBlock(&root, nullptr, 0);
}
BENCHMARK(BM_CreateOpenRelease);

void BM_OpenReleaseAmong(benchmark::State& state) {
    BlockRef* root = NewRoot();
    const WORD n = static_cast<WORD>(state.range(0));
    for (WORD i = 0; i < n; ++i) CreateBlock(root, nullptr, 410, kNoId, kNoIndex);
    WORD id = 0;
    for (auto _ : state) {
        BlockRef* c = nullptr;
        OpenBlockById(root, &c, id, 0);
        ReleaseBlock(&c, nullptr, 0);
        id = static_cast<WORD>((id + 7) % n);
    }
    ReleaseBlock(&root, nullptr, 0);
}
BENCHMARK(BM_OpenReleaseAmong)->Arg(16)->Arg(1024);

void BM_ElementInsert(benchmark::State& state) {
    BlockRef* root = NewRoot();
    BlockRef* a = nullptr;
    CreateBlock(root, &a, 410, kNoId, kNoIndex);
    DWORD v = 1;
    for (auto _ : state) {
        if (GetElementCount(a) >= 8000) SetElementCount(a, 0);
        InsertElements(a, &v, 0, 1);
    }
    ReleaseBlock(&a, nullptr, 0);
    ReleaseBlock(&root, nullptr, 0);
}
BENCHMARK(BM_ElementInsert);

void BM_PackedListAppend(benchmark::State& state) {
    BlockRef* root = NewRoot();
    BlockRef* l = nullptr;
    CreateBlock(root, &l, 23, kNoId, kNoIndex);
    for (auto _ : state) {
        if (CountBlockElements(l) >= 1000) {
            DeleteBlock(l);
            ReleaseBlock(&l, nullptr, 0);
            CreateBlock(root, &l, 23, kNoId, kNoIndex);
        }
        CreateBlock(l, nullptr, 410, kNoId, kNoIndex);
    }
    ReleaseBlock(&l, nullptr, 0);
    ReleaseBlock(&root, nullptr, 0);
}
BENCHMARK(BM_PackedListAppend);

void BM_StringPoolOpen(benchmark::State& state) {
    BlockRef* root = NewRoot();
    const int n = static_cast<int>(state.range(0));
    std::vector<WORD> ids;
    for (int i = 0; i < n; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "name %d", i);
        BlockRef* s = nullptr;
        NewString(&s, root, text);
        ids.push_back(GetBlockId(s));
        CloseStringBlock(&s);
    }
    size_t k = 0;
    for (auto _ : state) {
        BlockRef* s = nullptr;
        benchmark::DoNotOptimize(OpenStringBlock(&s, root, ids[k]));
        CloseStringBlock(&s);
        k = (k + 13) % ids.size();
    }
    ReleaseBlock(&root, nullptr, 0);
}
BENCHMARK(BM_StringPoolOpen)->Arg(100)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
