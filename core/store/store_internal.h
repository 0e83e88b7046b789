// What the object store's own files share: the kind operation table, the
// memory layer and the reference bookkeeping. Not for other folders.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "core/store/block_types.h"

struct TypeCallbackRecord;

// Reports a failure with a line distinct per reporting place (each file sets kLine).
#define STORE_FAIL(code) ReportError(static_cast<ErrorCode>(code), nullptr, static_cast<SHORT>(kLine + __LINE__))

// The sixteen kind operations, each an array of handlers indexed by storage kind.
struct KindOperationTable {
    DWORD (*countElements[kStorageKindCount])(BlockRef* block);
    WORD (*countChildren[kStorageKindCount])(BlockRef* block, WORD type, DWORD* plain, DWORD* ordered, DWORD* total);
    WORD (*resizeChild[kStorageKindCount])(BlockRef* child, DWORD size);
    WORD (*create[kStorageKindCount])(BlockRef* ref, WORD type, WORD id, WORD index);
    WORD (*newChildRef[kStorageKindCount])(BlockRef* parent, BlockRef** out, BYTE access);
    WORD (*step[kStorageKindCount])(BlockRef* child, WORD mode);
    WORD (*seekById[kStorageKindCount])(BlockRef* child, WORD id, WORD mode);
    WORD (*seekByIndex[kStorageKindCount])(BlockRef* child, WORD index, WORD mode);
    WORD (*seekByType[kStorageKindCount])(BlockRef* child, WORD type, WORD mode);
    WORD (*commit[kStorageKindCount])(BlockRef* block);
    void (*unbind[kStorageKindCount])(BlockRef* child);
    void (*reserved[kStorageKindCount])(BlockRef* block);
    WORD (*deleteChild[kStorageKindCount])(BlockRef* child);
    WORD (*freeBlock[kStorageKindCount])(BlockRef* block);
    WORD (*moveChild[kStorageKindCount])(BlockRef* child, WORD index);
    WORD (*copy[kStorageKindCount])(BlockRef* copy, BlockRef* source, const TypeCallbackRecord* record,
                                    const TypeCallbackRecord* table);
};

extern const KindOperationTable StoreKindOperations;

// Storage kind of a type (kKindPlain for unknown codes).
inline BYTE KindOfType(WORD type) {
    if (type >= kBlockTypeCount) return kKindPlain;
    BYTE kind = TypeDescriptorTable[type].storageKind;
    return kind < kStorageKindCount ? kind : kKindPlain;
}
inline BYTE KindOfRef(const BlockRef* ref) { return KindOfType(ref->type); }
inline const TypeDescriptor& DescriptorOf(WORD type) { return TypeDescriptorTable[type < kBlockTypeCount ? type : 0]; }
inline DWORD Round4(DWORD v) { return (v + 3u) & ~3u; }

// --- memory layer (block_memory.cpp) ---------------------------------------
inline bool TypeUsesGlobalMemory(WORD type) {
    return type < kBlockTypeCount && (TypeDescriptorTable[type].flags & kTypeGlobalMemory) != 0;
}
// Zero-filled memory for a block of the type (global memory is locked).
BYTE* AllocBlockBytes(WORD type, DWORD size, const void* hint);
// Frees memory that AllocBlockBytes gave; 2122 when global memory cannot be freed.
WORD FreeBlockBytes(WORD type, BYTE* bytes);
// The address of a resident entry's memory, null when none.
BYTE* EntryAddress(const DirectoryEntry* entry);
// The block size of a resident entry.
DWORD EntryBlockSize(const DirectoryEntry* entry);
// The same for an address EntryAddress gave (without resolving it again).
DWORD EntryBlockSizeAt(const DirectoryEntry* entry, const BYTE* address);
// EntryAddress and EntryBlockSizeAt in one: the address of a resident
// entry's memory (null when none, *size then 0) and its block size, with the
// type's descriptor read once.
BYTE* EntryAddressAndSize(const DirectoryEntry* entry, DWORD* size);
// Makes the memory the entry's (releasing the entry's previous address handle).
void SetEntryAddress(DirectoryEntry* entry, BYTE* bytes, DWORD size);
// Forgets the entry's address (releasing its handle) and its resident flag.
void ClearEntryAddress(DirectoryEntry* entry);
// Frees a resident entry's memory, children of containers first; the entry
// keeps its type and flags but loses address and residence.
WORD FreeEntryMemory(DirectoryEntry* entry);
// Allocates, grows or shrinks the memory the reference holds; other references
// follow (see FollowMovedBlock).
WORD ResizeBlockMemory(BlockRef* ref, DWORD newSize);
// The same for a child whose directory entry was made for it just now: when
// the memory is fresh, no other reference can designate the block (a free
// slot has no bound references) and none lies inside memory it never had, so
// the walk of the root's references is left out.
WORD ResizeNewChildMemory(BlockRef* ref, DWORD newSize);
// Frees the memory the reference holds (private copies: only the copy).
WORD FreeRefMemory(BlockRef* ref);
// After the memory of `ref` moved from old (oldSize bytes): references that
// designate the same block take its address and size; references and entry
// pointers inside the old range move by the same distance.
void FollowMovedBlock(BlockRef* ref, BYTE* oldAddress, DWORD oldSize);
// Moves the references (and entry pointers) of the subtree under `ref` that
// lie inside [old, old + size) by delta.
void ShiftRefsInRange(BYTE* oldAddress, DWORD size, std::ptrdiff_t delta, const BlockRef* except);

// --- references (object_store.cpp) -----------------------------------------
// True when both bound references designate the same element.
bool DesignatesSame(const BlockRef* a, const BlockRef* b);
// True when ref is a child of `parent` or of a reference that designates the same block.
inline bool IsChildOfBlock(const BlockRef* ref, const BlockRef* parent) {
    const BlockRef* p = ref->parent;
    return p && (p == parent || (p->entry == parent->entry && DesignatesSame(p, parent)));
}
// Binds a reference to a directory entry (open, seek and step use it).
WORD BindBlockRef(BlockRef* ref, DirectoryEntry* entry);
// Closes the current binding before a seek or step; keeps id and index.
WORD UnbindForSeek(BlockRef* ref);
// The same for a child of a container (kinds 3 and 4), whose parent kind's
// unbind handler is known without reading the parent's type again.
WORD UnbindContainerChildForSeek(BlockRef* ref);
// The same for a child of a list whose unbinding only forgets the address,
// before a seek that binds it again or resets it at once: that writes every
// field the unbinding would clear, so a plain bound child is only settled
// (its change committed).
WORD UnbindListChildForSeek(BlockRef* ref);
// Resets the reference and reports code (the handlers' common failure path).
WORD FailAndReset(BlockRef* ref, WORD code, SHORT line);
inline void MarkChanged(BlockRef* ref) {
    if (ref) ref->access |= kAccessChanged;
}
// The list layouts keep child references in step with their records:
// recomputes the address and size of every bound child of the list (through
// `locate`) and moves what lies inside each child along with it.
void RefreshListChildren(BlockRef* list, bool (*locate)(BlockRef* list, WORD index, BYTE** address, DWORD* size,
                                                        WORD* type));
// Moves the references inside a reference's old bytes (its child references,
// all the way down) by delta.
void ShiftSubtreeRefs(BlockRef* ref, BYTE* oldAddress, DWORD size, std::ptrdiff_t delta);
// Takes a child of a list to where its element now lies, as
// locate(index, &address, &size, &type) finds it (released, keeping its
// index, when it is gone), and clears its mark.
template <class Locate>
[[gnu::always_inline]] inline void RefreshListChild(BlockRef* r, const Locate& locate) {
    r->mark = 0;
    BYTE* a = nullptr;
    DWORD s = 0;
    WORD t = 0;
    if (!locate(r->index, &a, &s, &t)) {
        WORD keep = r->index;
        MarkBlockRefReleased(r);
        r->index = keep;
        return;
    }
    if (r->address && a && a != r->address) ShiftSubtreeRefs(r, r->address, r->size, a - r->address);
    r->address = a;
    r->size = s;
    r->type = t;
}
// A bound child of the list at index `from` or after that follows its element.
inline bool IsRefreshedChild(const BlockRef* r, const BlockRef* list, WORD from) {
    return IsChildOfBlock(r, list) && r != list && r->index >= from && IsBoundRef(r) &&
           !(r->access & kAccessPrivateCopy);
}
// RefreshListChildren for the children at index `from` and after (those
// before it kept their bytes), with a locator the caller can keep inline.
template <class Locate>
void RefreshListChildrenFrom(BlockRef* list, WORD from, const Locate& locate) {
    // The children are all found before any moves: moving one child's subtree
    // can change what the others designate. They are kept here in list order;
    // when there are more than fit, marks set on every live reference lead a
    // second walk.
    constexpr DWORD kKept = 8;
    BlockRef* kept[kKept];
    DWORD found = 0;
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) {
        if (!IsRefreshedChild(r, list, from)) continue;
        if (found < kKept) kept[found] = r;
        ++found;
    }
    if (found <= kKept) {
        for (DWORD i = 0; i < found; ++i) RefreshListChild(kept[i], locate);
        return;
    }
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) r->mark = IsRefreshedChild(r, list, from);
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext)
        if (r->mark) RefreshListChild(r, locate);
}
// Binds a child reference to element `index` of a list layout: the list's
// entry, no id, holding no memory of its own.
void BindListElement(BlockRef* child, const BlockRef* list, WORD index, BYTE* address, DWORD size, WORD type);
// The index a seek by index (or a step) lands on among n children, from the
// current index cur (-1 when none) and whether that child was released;
// out of [0, n) when there is none. Modes past kStepLast count as absolute.
long SeekTargetIndex(WORD mode, WORD key, long cur, long n, bool released);
// Searches indexes from `from` towards the end (forward) or the start for
// the first whose typeAt(i) is `type`: that index, -1 when none, or -2 as
// soon as typeAt gives a negative value (damage).
template <class TypeAt>
long FindIndexOfType(long from, bool forward, long n, WORD type, TypeAt typeAt) {
    for (long i = from; forward ? i < n : i >= 0; forward ? ++i : --i) {
        long t = typeAt(i);
        if (t < 0) return -2;
        if (t == type) return i;
    }
    return -1;
}
// Counts the children of a list layout (all ordered) among n: those whose
// typeAt(i) is `type`, or all when type is 0. False when typeAt gives a
// negative value (damage); the counts are then left alone.
template <class TypeAt>
bool CountListChildren(DWORD n, WORD type, TypeAt typeAt, DWORD* plain, DWORD* ordered, DWORD* total) {
    DWORD found = 0;
    for (DWORD i = 0; i < n; ++i) {
        if (!type) {
            ++found;
            continue;
        }
        long t = typeAt(i);
        if (t < 0) return false;
        if (t == type) ++found;
    }
    *plain = 0;
    *ordered = found;
    *total = found;
    return true;
}

// --- file layer hooks ------------------------------------------------------
struct FileLayerOperations;
const FileLayerOperations* CurrentFileLayer();
bool IsFileStoreRoot(const BlockRef* ref);

// --- handlers of the kinds (container.cpp, packed_list.cpp, offset_list.cpp, array_block.cpp) ---
DWORD ContainerCountElements(BlockRef* block);
WORD ContainerCountChildren(BlockRef* block, WORD type, DWORD* plain, DWORD* ordered, DWORD* total);
long ContainerStepPosition(BlockRef* block, WORD id, WORD leftOut);
WORD ContainerResizeChild(BlockRef* child, DWORD size);
WORD ContainerCreate(BlockRef* ref, WORD type, WORD id, WORD index);
WORD ContainerStep(BlockRef* child, WORD mode);
WORD ContainerSeekById(BlockRef* child, WORD id, WORD mode);
WORD ContainerSeekByIndex(BlockRef* child, WORD index, WORD mode);
WORD ContainerSeekByType(BlockRef* child, WORD type, WORD mode);
WORD ContainerCommit(BlockRef* block);
void ContainerUnbind(BlockRef* child);
WORD ContainerDeleteChild(BlockRef* child);
WORD ContainerFreeBlock(BlockRef* block);
WORD ContainerMoveChild(BlockRef* child, WORD index);
WORD ContainerCopy(BlockRef* copy, BlockRef* source, const TypeCallbackRecord* record, const TypeCallbackRecord* table);
// Checks a container's header against its size; 106 when damaged.
WORD CheckContainerLayout(const BYTE* block, DWORD size, WORD type);
// Reading a container back from a file: clears what only lived in memory.
WORD LoadContainerBlock(BlockRef* ref, const DirectoryEntry* ownEntry);
// Moves the entry of `source` into a new slot of the destination (same-store move).
WORD ContainerTakeEntry(BlockRef* destParent, BlockRef* newRef, DirectoryEntry* sourceEntry, WORD id, WORD index);

DWORD PackedCountElements(BlockRef* block);
WORD PackedCountChildren(BlockRef* block, WORD type, DWORD* plain, DWORD* ordered, DWORD* total);
WORD PackedResizeChild(BlockRef* child, DWORD size);
WORD PackedCreate(BlockRef* ref, WORD type, WORD id, WORD index);
WORD PackedStep(BlockRef* child, WORD mode);
WORD PackedSeekByIndex(BlockRef* child, WORD index, WORD mode);
WORD PackedSeekByType(BlockRef* child, WORD type, WORD mode);
WORD PackedCommit(BlockRef* block);
WORD PackedDeleteChild(BlockRef* child);
WORD PackedMoveChild(BlockRef* child, WORD index);
WORD ListCopy(BlockRef* copy, BlockRef* source, const TypeCallbackRecord* record, const TypeCallbackRecord* table);
WORD PackedChangeChildType(BlockRef* child, WORD newType);

DWORD OffsetCountElements(BlockRef* block);
WORD OffsetCountChildren(BlockRef* block, WORD type, DWORD* plain, DWORD* ordered, DWORD* total);
WORD OffsetResizeChild(BlockRef* child, DWORD size);
WORD OffsetCreate(BlockRef* ref, WORD type, WORD id, WORD index);
WORD OffsetStep(BlockRef* child, WORD mode);
WORD OffsetSeekByIndex(BlockRef* child, WORD index, WORD mode);
WORD OffsetSeekByType(BlockRef* child, WORD type, WORD mode);
WORD OffsetCommit(BlockRef* block);
WORD OffsetDeleteChild(BlockRef* child);

DWORD ArrayCountElements(BlockRef* block);
WORD ArrayCreate(BlockRef* ref, WORD type, WORD id, WORD index);
// ArrayCreate with the block made `room` elements long at once (zero-filled).
WORD ArrayCreateWithRoom(BlockRef* ref, WORD type, WORD id, WORD index, DWORD room);
WORD GlobalBlockCreate(BlockRef* ref, WORD type, WORD id, WORD index);
WORD PlainCopy(BlockRef* copy, BlockRef* source, const TypeCallbackRecord* record, const TypeCallbackRecord* table);

// Saves a run of bytes as MoveElements does: up to 32 bytes on the stack, more
// in a temporary byte-array block (type 7) released by EndSavedRun.
struct SavedRun {
    BYTE local[32];
    BlockRef* temp;
    BYTE* bytes;
    DWORD size;
};
WORD BeginSavedRun(SavedRun* run, const BYTE* bytes, DWORD size);
void EndSavedRun(SavedRun* run);
