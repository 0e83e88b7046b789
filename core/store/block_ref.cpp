#include "core/store/block_ref.h"

#include <algorithm>

#include "core/base/errors.h"
#include "core/base/heap.h"

namespace {

constexpr SHORT kLine = 22000;

// The free pool: a u16 count and up to 20 spare references, on the library heap.
struct BlockRefPool {
    WORD count;
    BlockRef* spare[kBlockRefPoolSize];
};

BlockRefPool* g_pool = nullptr;
BlockRef* g_live = nullptr;  // head of the list of live references

// Links the reference into the live list and its root's (its root set).
void LinkLive(BlockRef* r) {
    r->livePrev = nullptr;
    r->liveNext = g_live;
    if (g_live) g_live->livePrev = r;
    g_live = r;
    BlockRef* root = r->root;
    r->rootPrev = nullptr;
    r->rootNext = root->rootFirst;
    if (root->rootFirst) root->rootFirst->rootPrev = r;
    root->rootFirst = r;
}

// A root goes last: its descendants are released before it.
void UnlinkLive(BlockRef* r) {
    if (r->livePrev) r->livePrev->liveNext = r->liveNext;
    else if (g_live == r) g_live = r->liveNext;
    if (r->liveNext) r->liveNext->livePrev = r->livePrev;
    r->liveNext = r->livePrev = nullptr;
    if (r->rootPrev) r->rootPrev->rootNext = r->rootNext;
    else if (r->root && r->root->rootFirst == r) r->root->rootFirst = r->rootNext;
    if (r->rootNext) r->rootNext->rootPrev = r->rootPrev;
    r->rootNext = r->rootPrev = nullptr;
}

// Links child into the parent's ring of children.
void LinkChild(BlockRef* parent, BlockRef* child) {
    BlockRef* first = parent->firstChild;
    if (!first) {
        child->next = child;
        parent->firstChild = child;
    } else {
        child->next = first->next;
        first->next = child;
    }
}

void UnlinkChild(BlockRef* parent, BlockRef* child) {
    BlockRef* first = parent->firstChild;
    if (!first) return;
    if (child->next == child) {
        if (first == child) parent->firstChild = nullptr;
        child->next = nullptr;
        return;
    }
    BlockRef* prev = first;
    // Bounded walk around the ring to the predecessor.
    for (DWORD guard = 0; prev->next != child; ++guard) {
        prev = prev->next;
        if (prev == first || guard > 1000000) return;  // not in the ring
    }
    prev->next = child->next;
    if (first == child) parent->firstChild = child->next;
    child->next = nullptr;
}

}  // namespace

WORD CreateBlockRefPool() {
    if (g_pool) return 0;
    g_pool = static_cast<BlockRefPool*>(MemAlloc(sizeof(BlockRefPool)));
    if (!g_pool) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    g_pool->count = 0;
    return 0;
}

void FreeBlockRefPool() {
    if (!g_pool) return;
    for (WORD i = 0; i < g_pool->count; ++i) MemFree(g_pool->spare[i], sizeof(BlockRef));
    MemFree(g_pool, sizeof(BlockRefPool));
    g_pool = nullptr;
}

DWORD BlockRefPoolCount() { return g_pool ? g_pool->count : 0; }

BlockRef* FirstLiveBlockRef() { return g_live; }

void ResetBlockRef(BlockRef* ref) {
    if (!ref) return;
    ref->address = nullptr;
    ref->size = 0;
    ref->type = 0;
    ref->entry = nullptr;
    ref->id = kNoId;
    ref->index = kNoIndex;
    ref->state = kRefNotBound;
    ref->access &= static_cast<BYTE>(~(kAccessHoldsMemory | kAccessChanged));
}

void MarkBlockRefReleased(BlockRef* ref) {
    if (!ref) return;
    ref->address = nullptr;
    ref->size = 0;
    ref->type = 0;
    ref->entry = nullptr;
    ref->state = kRefNotBound | kRefReleased;
    ref->access &= static_cast<BYTE>(~(kAccessHoldsMemory | kAccessChanged));
}

WORD NewBlockRef(BlockRef* parent, BlockRef** out, BYTE access) {
    if (!out) return kErrNullRef;
    *out = nullptr;
    if (parent && !IsBoundRef(parent)) return ReportError(kErrParentNotBound, nullptr, kLine + __LINE__);
    BlockRef* r = nullptr;
    if (g_pool && g_pool->count > 0) {
        r = g_pool->spare[--g_pool->count];
    } else {
        r = static_cast<BlockRef*>(MemAllocNear(sizeof(BlockRef), g_pool));
        if (!r) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    }
    *r = BlockRef{};
    r->access = static_cast<BYTE>(access & ~(kAccessHoldsMemory | kAccessChanged));
    r->id = kNoId;
    r->index = kNoIndex;
    r->state = kRefNotBound;
    if (parent) {
        r->root = parent->root;
        r->parent = parent;
        LinkChild(parent, r);
    } else {
        r->root = r;
    }
    LinkLive(r);
    *out = r;
    return 0;
}

WORD FreeBlockRef(BlockRef* ref, BlockRef** outParent) {
    if (outParent) *outParent = nullptr;
    if (!ref) return kErrNullRef;
    BlockRef* parent = ref->parent;
    if (parent) UnlinkChild(parent, ref);
    UnlinkLive(ref);
    if (outParent) *outParent = parent;
    // A reference given back twice goes to the pool once, as the heap frees
    // a block once: the pool must never hand one reference to two takers.
    if (g_pool && std::find(g_pool->spare, g_pool->spare + g_pool->count, ref) != g_pool->spare + g_pool->count)
        return 0;
    if (g_pool && g_pool->count < kBlockRefPoolSize) {
        g_pool->spare[g_pool->count++] = ref;
    } else {
        MemFree(ref, sizeof(BlockRef));
    }
    return 0;
}
