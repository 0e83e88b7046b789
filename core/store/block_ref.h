// Block references: the records through which all code reaches a block of an
// object store, and their free pool.
#pragma once

#include "core/store/directory_entry.h"
#include "platform/types.h"

// Access flags.
constexpr BYTE kAccessPrivateCopy = 0x02;  // the reference works on its own copy of the bytes
constexpr BYTE kAccessNoLoad = 0x04;       // a block that is not resident is bound with a null address
constexpr BYTE kAccessChanged = 0x20;      // changed through this reference; committed on close
constexpr BYTE kAccessHoldsMemory = 0x40;  // this reference holds the block's memory

// Binding state.
constexpr BYTE kRefNotBound = 0x01;
constexpr BYTE kRefReleased = 0x02;  // released, or its element was deleted (keeps its position)
constexpr BYTE kRefDeleteTried = 0x04;

constexpr WORD kNoId = 0xFFFF;
constexpr WORD kNoIndex = 0xFFFF;
constexpr WORD kFollowIndex = 0xFFFE;  // a packed child being moved; the reference follows it

struct BlockRef {
    BYTE* address;  // the block's bytes while bound, else null
    DWORD size;
    WORD type;      // 0 when not bound
    WORD index;     // logical index or 0xFFFF
    WORD id;        // entry id or 0xFFFF
    BYTE access;
    BYTE state;
    BlockRef* root;        // a root points to itself
    BlockRef* parent;      // null for a root
    BlockRef* next;        // ring of the parent's child references
    BlockRef* firstChild;  // one open child reference, or null
    DirectoryEntry* entry; // the block's entry in its parent's directory (list children: the parent's own)
    // Every live reference is on one library-wide list, so that the store can
    // find all references that designate a block whose memory moved.
    BlockRef* liveNext;
    BlockRef* livePrev;
    // The same references by root, so that a scan for those that can share a
    // block with a given one (only references of one root can) passes no
    // others. rootFirst heads a root's list (the root's own field only).
    BlockRef* rootNext;
    BlockRef* rootPrev;
    BlockRef* rootFirst;
    BYTE mark;  // scratch mark of the store's scans
};

constexpr DWORD kBlockRefPoolSize = 20;

// Makes and frees the pool (start-up and shut-down of the store's module).
WORD CreateBlockRefPool();
void FreeBlockRefPool();
DWORD BlockRefPoolCount();  // spare references in the pool

// Takes a reference (unbound, id and index 0xFFFF) and links it under the parent.
WORD NewBlockRef(BlockRef* parent, BlockRef** out, BYTE access);
// Unlinks the reference and returns it to the pool.
WORD FreeBlockRef(BlockRef* ref, BlockRef** outParent);

void ResetBlockRef(BlockRef* ref);
void MarkBlockRefReleased(BlockRef* ref);

inline bool IsBoundRef(const BlockRef* ref) { return ref && (ref->state & (kRefNotBound | kRefReleased)) == 0; }

// The first live reference and the next one (for the store's own scans).
BlockRef* FirstLiveBlockRef();
// The first live reference of the reference's root (the next is rootNext):
// every reference that can designate the same block, or a block inside it.
inline BlockRef* FirstRootBlockRef(const BlockRef* ref) { return ref->root ? ref->root->rootFirst : nullptr; }
