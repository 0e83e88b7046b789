// The store's memory layer: a block lives in a size-prefixed heap block, or in
// movable system global memory when its type says so. Directory entries keep
// the memory in a 32-bit field: the global memory handle itself, or a handle
// of the core's address table for heap blocks.
#include <cstring>

#include "core/base/heap.h"
#include "core/store/directory_entry.h"
#include "core/store/store_internal.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"

namespace {

constexpr SHORT kLine = 20000;

BYTE* GlobalAddress(HGLOBAL h) {
    // The store keeps a resident global block locked once; a lock and unlock
    // pair reads its address without changing that.
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    if (p) GlobalUnlock(h);
    return p;
}

}  // namespace

BYTE* AllocBlockBytes(WORD type, DWORD size, const void* hint) {
    if (TypeUsesGlobalMemory(type)) {
        // A movable block of size 0 would start discarded: keep at least one byte.
        HGLOBAL h = GlobalAlloc(GHND, size ? size : 1);
        if (!h) return nullptr;
        BYTE* p = static_cast<BYTE*>(GlobalLock(h));
        if (!p) GlobalFree(h);
        return p;
    }
    return static_cast<BYTE*>(MemAllocCounted(size, hint));
}

WORD FreeBlockBytes(WORD type, BYTE* bytes) {
    if (!bytes) return 0;
    if (TypeUsesGlobalMemory(type)) {
        HGLOBAL h = GlobalHandle(bytes);
        if (!h) return kErrGlobalFreeFailed;
        while (GlobalUnlock(h)) {
        }
        if (GlobalFree(h) != 0) return kErrGlobalFreeFailed;
        return 0;
    }
    MemFreeCounted(bytes);
    return 0;
}

BYTE* EntryAddress(const DirectoryEntry* entry) {
    if (!entry || !entry->address) return nullptr;
    if (TypeUsesGlobalMemory(entry->type)) return GlobalAddress(entry->address);
    return static_cast<BYTE*>(Handle32ToAddress(entry->address));
}

DWORD EntryBlockSize(const DirectoryEntry* entry) {
    if (!entry || !entry->address) return 0;
    if (TypeUsesGlobalMemory(entry->type)) {
        SIZE_T s = GlobalSize(entry->address);
        return s > entry->slack ? static_cast<DWORD>(s - entry->slack) : 0;
    }
    BYTE* p = static_cast<BYTE*>(Handle32ToAddress(entry->address));
    return p ? HeapBlockSize(p) : 0;
}

DWORD EntryBlockSizeAt(const DirectoryEntry* entry, const BYTE* address) {
    return TypeUsesGlobalMemory(entry->type) ? EntryBlockSize(entry) : HeapBlockSize(address);
}

BYTE* EntryAddressAndSize(const DirectoryEntry* entry, DWORD* size) {
    *size = 0;
    if (!entry || !entry->address) return nullptr;
    const WORD type = entry->type;
    const TypeDescriptor& d = DescriptorOf(type);
    if (type < kBlockTypeCount && (d.flags & kTypeGlobalMemory)) {
        BYTE* p = GlobalAddress(entry->address);
        if (p) *size = EntryBlockSize(entry);
        return p;
    }
    auto* p = static_cast<BYTE*>(Handle32ToAddress(entry->address));
    if (!p) return nullptr;
    // What a binding's user reads next (a container's header and directory,
    // a list's header, an array's elements) begins behind the fixed part,
    // mostly on another cache line than the size word: fetched alongside.
    __builtin_prefetch(p + d.fixedSize);
    *size = HeapBlockSize(p);
    return p;
}

void ClearEntryAddress(DirectoryEntry* entry) {
    if (!entry) return;
    if (entry->address && !TypeUsesGlobalMemory(entry->type)) ReleaseHandle32(entry->address);
    entry->address = 0;
    entry->slack = 0;
    entry->flags &= static_cast<BYTE>(~(kEntryResident | kEntryBound));
}

void SetEntryAddress(DirectoryEntry* entry, BYTE* bytes, DWORD size) {
    if (!entry) return;
    if (entry->address && !TypeUsesGlobalMemory(entry->type)) {
        // A heap block that moved keeps the entry's handle (one lookup fewer
        // than giving it up and taking another).
        if (bytes && MoveHandle32(entry->address, bytes)) {
            entry->slack = 0;
            entry->flags |= kEntryResident;
            return;
        }
        ReleaseHandle32(entry->address);
    }
    entry->address = 0;
    entry->slack = 0;
    if (!bytes) return;
    if (TypeUsesGlobalMemory(entry->type)) {
        HGLOBAL h = GlobalHandle(bytes);
        entry->address = h;
        SIZE_T s = GlobalSize(h);
        entry->slack = static_cast<BYTE>(s > size && s - size < 256 ? s - size : 0);
    } else {
        entry->address = AddressToHandle32(bytes);
    }
    entry->flags |= kEntryResident;
}

WORD FreeEntryMemory(DirectoryEntry* entry) {
    if (!entry) return 0;
    BYTE* p = EntryAddress(entry);
    WORD err = 0;
    if (p) {
        BYTE kind = KindOfType(entry->type);
        if (kind == kKindContainer || kind == kKindOrderedContainer) {
            DWORD size = EntryBlockSizeAt(entry, p);
            if (CheckContainerLayout(p, size, entry->type) == 0) {
                DWORD fixed = DescriptorOf(entry->type).fixedSize;
                ContainerHeader h;
                std::memcpy(&h, p + fixed, sizeof h);
                auto* dir = reinterpret_cast<DirectoryEntry*>(p + fixed + sizeof(ContainerHeader));
                for (WORD i = 0; i < h.slotCount; ++i) {
                    if (dir[i].type == 0) continue;
                    WORD e = FreeEntryMemory(&dir[i]);
                    if (!err) err = e;
                }
            }
        }
        WORD e = FreeBlockBytes(entry->type, p);
        if (!err) err = e;
    }
    ClearEntryAddress(entry);
    return err;
}

void ShiftRefsInRange(BYTE* oldAddress, DWORD size, std::ptrdiff_t delta, const BlockRef* except) {
    if (!oldAddress || delta == 0) return;
    auto lo = reinterpret_cast<uintptr_t>(oldAddress);
    uintptr_t hi = lo + size;
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) {
        if (r == except || r->mark) continue;
        auto a = reinterpret_cast<uintptr_t>(r->address);
        if (r->address && a >= lo && a < hi) r->address += delta;
        auto e = reinterpret_cast<uintptr_t>(r->entry);
        if (r->entry && e >= lo && e < hi)
            r->entry = reinterpret_cast<DirectoryEntry*>(reinterpret_cast<BYTE*>(r->entry) + delta);
    }
}

// Only references of ref's root can designate its block or lie inside it.
void FollowMovedBlock(BlockRef* ref, BYTE* oldAddress, DWORD oldSize) {
    bool privateCopy = (ref->access & kAccessPrivateCopy) != 0;
    // References to the same element: compare against the old address.
    BYTE* now = ref->address;
    DWORD nowSize = ref->size;
    if (now == oldAddress) {
        // In place: nothing moves, references to the same element take the size.
        if (privateCopy) return;
        for (BlockRef* r = FirstRootBlockRef(ref); r; r = r->rootNext)
            if (r != ref && r->address == now && DesignatesSame(r, ref)) r->size = nowSize;
        return;
    }
    if (!oldAddress) {
        // Fresh memory (most resizes that move): no old range holds anything
        // to move, so one walk gives the memory to the references that
        // designate the block (compared while ref shows no address, as they
        // do) and clears every mark, as the general walk below would.
        ref->address = nullptr;
        for (BlockRef* r = FirstRootBlockRef(ref); r; r = r->rootNext) {
            if (!privateCopy && r != ref && !r->address && DesignatesSame(r, ref)) {
                r->address = now;
                r->size = nowSize;
            }
            r->mark = 0;
        }
        ref->address = now;
        return;
    }
    if (!privateCopy) {
        // Marked: the references that designate the same block (compared
        // while ref still shows the old address).
        ref->address = oldAddress;
        for (BlockRef* r = FirstRootBlockRef(ref); r; r = r->rootNext)
            r->mark = r != ref && r->address == oldAddress && DesignatesSame(r, ref);
        ref->address = now;
    }
    // One walk: the marked references take the new address and size, the
    // others inside the old range move with it (see ShiftRefsInRange), and
    // every mark is cleared.
    const auto lo = reinterpret_cast<uintptr_t>(oldAddress);
    const uintptr_t hi = lo + oldSize;
    const std::ptrdiff_t delta = now - oldAddress;
    for (BlockRef* r = FirstRootBlockRef(ref); r; r = r->rootNext) {
        if (r == ref) {
            r->mark = 0;
            continue;
        }
        if (r->mark) {
            if (!privateCopy) {
                r->address = now;
                r->size = nowSize;
            }
            r->mark = 0;
            continue;
        }
        if (!oldAddress) continue;
        auto a = reinterpret_cast<uintptr_t>(r->address);
        if (r->address && a >= lo && a < hi) r->address += delta;
        auto e = reinterpret_cast<uintptr_t>(r->entry);
        if (r->entry && e >= lo && e < hi)
            r->entry = reinterpret_cast<DirectoryEntry*>(reinterpret_cast<BYTE*>(r->entry) + delta);
    }
}

namespace {

// ResizeBlockMemory's work; `follow` false skips the walk of the root's
// references after fresh memory (see ResizeNewChildMemory).
[[gnu::always_inline]] inline WORD ResizeMemory(BlockRef* ref, DWORD newSize, bool follow) {
    BYTE* old = ref->address;
    DWORD oldSize = ref->size;
    bool holds = old && (ref->access & kAccessHoldsMemory);
    bool privateCopy = (ref->access & kAccessPrivateCopy) != 0;
    BYTE* p = nullptr;
    if (holds) {
        if (TypeUsesGlobalMemory(ref->type)) {
            HGLOBAL h = GlobalHandle(old);
            if (!h) return STORE_FAIL(kErrOutOfMemory);
            GlobalUnlock(h);
            HGLOBAL nh = GlobalReAlloc(h, newSize ? newSize : 1, GMEM_MOVEABLE | GMEM_ZEROINIT);
            if (!nh) {
                GlobalLock(h);
                return STORE_FAIL(kErrOutOfMemory);
            }
            p = static_cast<BYTE*>(GlobalLock(nh));
            if (p && newSize > oldSize) std::memset(p + oldSize, 0, newSize - oldSize);
        } else {
            p = static_cast<BYTE*>(MemReallocCounted(old, newSize));  // zero-filled past the old size
        }
        if (!p) return STORE_FAIL(kErrOutOfMemory);
    } else {
        p = AllocBlockBytes(ref->type, newSize, ref->entry);
        if (!p) return STORE_FAIL(kErrOutOfMemory);
        old = nullptr;
        oldSize = 0;
    }
    ref->address = p;
    ref->size = newSize;
    ref->access |= kAccessHoldsMemory | kAccessChanged;
    if (ref->entry && !privateCopy && ref->parent) {
        // A heap block resized in place keeps its entry's handle.
        DirectoryEntry* e = ref->entry;
        bool kept = p == old && e->address && !TypeUsesGlobalMemory(e->type) && Handle32ToAddress(e->address) == p;
        if (!kept) SetEntryAddress(e, p, newSize);
        e->flags |= kEntryResident | kEntryBound;
    }
    if (follow || old) FollowMovedBlock(ref, old, oldSize);
    return 0;
}

}  // namespace

WORD ResizeBlockMemory(BlockRef* ref, DWORD newSize) { return ResizeMemory(ref, newSize, true); }

WORD ResizeNewChildMemory(BlockRef* ref, DWORD newSize) { return ResizeMemory(ref, newSize, false); }

WORD FreeRefMemory(BlockRef* ref) {
    if (!ref || !ref->address || !(ref->access & kAccessHoldsMemory)) return 0;
    WORD err = 0;
    bool privateCopy = (ref->access & kAccessPrivateCopy) != 0;
    if (!privateCopy && ref->entry && ref->parent) {
        err = FreeEntryMemory(ref->entry);
    } else if (!privateCopy && !ref->parent &&
               (KindOfRef(ref) == kKindContainer || KindOfRef(ref) == kKindOrderedContainer)) {
        // A container root: its resident children go first.
        if (CheckContainerLayout(ref->address, ref->size, ref->type) == 0) {
            DWORD fixed = DescriptorOf(ref->type).fixedSize;
            ContainerHeader h;
            std::memcpy(&h, ref->address + fixed, sizeof h);
            auto* dir = reinterpret_cast<DirectoryEntry*>(ref->address + fixed + sizeof(ContainerHeader));
            for (WORD i = 0; i < h.slotCount; ++i)
                if (dir[i].type) {
                    WORD e = FreeEntryMemory(&dir[i]);
                    if (!err) err = e;
                }
        }
        WORD e = FreeBlockBytes(ref->type, ref->address);
        if (!err) err = e;
    } else {
        err = FreeBlockBytes(ref->type, ref->address);
    }
    ref->address = nullptr;
    ref->size = 0;
    ref->access &= static_cast<BYTE>(~(kAccessHoldsMemory | kAccessChanged));
    if (err) STORE_FAIL(err);
    return err;
}
