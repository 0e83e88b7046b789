#include "ui/tracked_blocks.h"

#include "core/base/heap.h"

namespace {

DWORD g_live = 0;

}  // namespace

void* AllocTracked(size_t size) {
    void* block = MemAllocCounted(size, nullptr);
    if (block) ++g_live;
    return block;
}

void* FreeTracked(void* block) {
    if (!block) return nullptr;
    MemFreeCounted(block);
    --g_live;
    return nullptr;
}

DWORD TrackedBlockSize(const void* block) { return block ? HeapBlockSize(block) : 0; }

DWORD GetLiveBlockCount() { return g_live; }
