// Packed lists (storage kind 7): children back to back in index order behind
// the fixed part, a record table and trailer at the end of the block.
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/store/list_layouts.h"
#include "core/store/object_store.h"
#include "core/store/store_internal.h"

namespace {

constexpr SHORT kLine = 8000;

struct PL {
    BYTE* b = nullptr;
    DWORD size = 0;
    DWORD fixed = 0;
    DWORD count = 0;
    DWORD usedEnd = 0;
};

DWORD RecordOffset(const PL& p, DWORD i) { return p.size - 8 - 4 * i; }
WORD RecType(const PL& p, DWORD i) {
    WORD t;
    std::memcpy(&t, p.b + RecordOffset(p, i), 2);
    return t;
}
DWORD RecStart(const PL& p, DWORD i) {
    WORD s;
    std::memcpy(&s, p.b + RecordOffset(p, i) + 2, 2);
    return s;
}
void SetRecType(PL& p, DWORD i, WORD t) { std::memcpy(p.b + RecordOffset(p, i), &t, 2); }
void SetRecStart(PL& p, DWORD i, DWORD s) {
    WORD w = static_cast<WORD>(s);
    std::memcpy(p.b + RecordOffset(p, i) + 2, &w, 2);
}
void WriteTrailer(PL& p) {
    PackedListTrailer t{static_cast<WORD>(p.count), static_cast<WORD>(p.usedEnd)};
    std::memcpy(p.b + p.size - 4, &t, 4);
}
DWORD ChildEnd(const PL& p, DWORD i) { return i + 1 < p.count ? RecStart(p, i + 1) : p.usedEnd; }

// Reads the list's header, checking every offset against the block's size.
WORD Load(const BlockRef* list, PL* p) {
    if (!list || !list->address) return kErrEntryNotBindable;
    p->b = list->address;
    p->size = list->size;
    p->fixed = DescriptorOf(list->type).fixedSize;
    if (p->size < p->fixed + 4 || (p->size & 3)) return kErrBadDisk;
    PackedListTrailer t;
    std::memcpy(&t, p->b + p->size - 4, 4);
    p->count = t.count;
    p->usedEnd = t.usedEnd;
    if (p->fixed + 4 * (p->count + 1) > p->size) return kErrBadDisk;
    if (p->usedEnd < p->fixed || Round4(p->usedEnd) > p->size - 4 * (p->count + 1)) return kErrBadDisk;
    return 0;
}

// Checks one child's record against its neighbours.
bool ChildOk(const PL& p, DWORD i) {
    DWORD s = RecStart(p, i);
    DWORD e = ChildEnd(p, i);
    return s >= p.fixed && Round4(s) <= e && e <= p.usedEnd;
}

[[gnu::always_inline]] inline bool LocateIn(const PL& p, DWORD index, BYTE** address, DWORD* size, WORD* type) {
    if (index >= p.count) return false;
    // ChildOk's checks, on the record read once.
    DWORD start = RecStart(p, index);
    DWORD s = Round4(start);
    DWORD e = ChildEnd(p, index);
    if (start < p.fixed || s > e || e > p.usedEnd) return false;
    *address = p.b + s;
    *size = e - s;
    *type = RecType(p, index);
    return true;
}

bool Locate(BlockRef* list, WORD index, BYTE** address, DWORD* size, WORD* type) {
    PL p;
    return !Load(list, &p) && LocateIn(p, index, address, size, type);
}

DWORD Gap(const PL& p) { return p.size - 4 * (p.count + 1) - Round4(p.usedEnd); }

// Makes room for `need` more bytes, growing the block geometrically; p is the
// list's loaded header, read again when the block moved.
WORD EnsureGap(BlockRef* list, PL& p, DWORD need) {
    DWORD gap = Gap(p);
    if (need <= gap) return 0;
    DWORD required = p.size + need - gap;
    if (required > kPackedListLimit) return kErrPackedListLimit;
    DWORD newSize = required;
    if (p.size + p.size / 2 > newSize) newSize = p.size + p.size / 2;
    DWORD es = DescriptorOf(list->type).elementSize;
    if (es > newSize) newSize = es;
    if (newSize > kPackedListLimit) newSize = kPackedListLimit;
    newSize = Round4(newSize);
    DWORD tailLen = 4 * (p.count + 1);
    DWORD oldTail = p.size - tailLen;
    WORD err = ResizeBlock(list, newSize);
    if (err) return err;
    BYTE* b = list->address;
    std::memmove(b + newSize - tailLen, b + oldTail, tailLen);
    // The resize zero-filled what it added: what is left to clear is the
    // table's old place, as far as the table did not move onto it.
    DWORD clearEnd = newSize - tailLen < p.size ? newSize - tailLen : p.size;
    std::memset(b + oldTail, 0, clearEnd - oldTail);
    Load(list, &p);
    return 0;
}

// Inserts a record of the type at k (the gap must hold it).
void InsertRecord(PL& p, DWORD k, WORD type) {
    if (k < p.count) {
        DWORD low = RecordOffset(p, p.count - 1);
        std::memmove(p.b + low - 4, p.b + low, 4 * (p.count - k));
        DWORD oldStart = RecStart(p, k);
        SetRecType(p, k, type);
        // The child that was at k is now k + 1 and begins at its rounded start.
        DWORD at = RecordOffset(p, k + 1) + 2;
        WORD w = static_cast<WORD>(Round4(oldStart));
        std::memcpy(p.b + at, &w, 2);
    } else {
        DWORD low = RecordOffset(p, p.count);
        WORD t = type, s = static_cast<WORD>(p.usedEnd);
        std::memcpy(p.b + low, &t, 2);
        std::memcpy(p.b + low + 2, &s, 2);
        p.usedEnd = Round4(p.usedEnd);
    }
    p.count++;
    WriteTrailer(p);
}

// Removes record k of an empty child.
void RemoveRecord(PL& p, DWORD k) {
    if (k + 1 < p.count) {
        SetRecStart(p, k + 1, RecStart(p, k));
        DWORD low = RecordOffset(p, p.count - 1);
        std::memmove(p.b + low + 4, p.b + low, 4 * (p.count - 1 - k));
    } else {
        p.usedEnd = RecStart(p, k);
    }
    std::memset(p.b + RecordOffset(p, p.count - 1), 0, 4);
    p.count--;
    WriteTrailer(p);
}

// Adds add to the Words-wide run of 32-bit words at r and steps r past it.
template <typename Words>
[[gnu::always_inline]] inline void AddToWords(BYTE*& r, uint32_t add) {
    Words w;
    std::memcpy(&w, r, sizeof w);
    w += add;
    std::memcpy(r, &w, sizeof w);
    r += sizeof w;
}

// Adds d to the starts of records `from` to count - 1. The records lie back
// to back below the trailer, last child first; as a little-endian 32-bit word
// a record is type | start << 16, so one addition per word moves its start
// (modulo 2^16, as the start's own word would) and leaves its type. A wide
// list walks hundreds of records per resize: eight words go in one vector
// step (on x86-64 in one instruction where the processor has the wider
// vectors), what is left over four, two and one at a time.
#if defined(__x86_64__) && !defined(PLEXA_ONE_CODE_VERSION)
__attribute__((target_clones("avx2", "default")))
#endif
void ShiftRecordStarts(PL& p, DWORD from, long d) {
    static_assert(std::endian::native == std::endian::little);
    if (from >= p.count) return;
    using Words8 = uint32_t __attribute__((vector_size(32)));
    using Words4 = uint32_t __attribute__((vector_size(16)));
    using Words2 = uint32_t __attribute__((vector_size(8)));
    BYTE* r = p.b + RecordOffset(p, p.count - 1);
    size_t n = p.count - from;
    const uint32_t add = static_cast<uint32_t>(d) << 16;
    for (; n >= 8; n -= 8) AddToWords<Words8>(r, add);
    if (n & 4) AddToWords<Words4>(r, add);
    if (n & 2) AddToWords<Words2>(r, add);
    if (n & 1) AddToWords<uint32_t>(r, add);
}

// Sets child k's size to n, moving the children behind it (the gap must hold the growth).
[[gnu::always_inline]] inline void SetChildSize(PL& p, DWORD k, DWORD n) {
    DWORD start = Round4(RecStart(p, k));
    DWORD oldEnd = ChildEnd(p, k);
    DWORD newEnd = start + n;
    if (k + 1 == p.count) {
        if (newEnd > oldEnd) std::memset(p.b + oldEnd, 0, newEnd - oldEnd);
        else std::memset(p.b + newEnd, 0, Round4(oldEnd) - newEnd);
        p.usedEnd = newEnd;
    } else {
        DWORD oldNext = RecStart(p, k + 1);
        SetRecStart(p, k + 1, newEnd);
        long d = long(Round4(newEnd)) - long(Round4(oldNext));
        // A change inside the child's padding leaves the children behind it in place.
        if (d) {
            ShiftRecordStarts(p, k + 2, d);
            DWORD src = Round4(oldNext);
            DWORD oldUsed = p.usedEnd;
            if (oldUsed > src) std::memmove(p.b + src + d, p.b + src, oldUsed - src);
            p.usedEnd = oldUsed + d;
        }
        if (newEnd > oldEnd) std::memset(p.b + oldEnd, 0, Round4(newEnd) - oldEnd);
        else std::memset(p.b + newEnd, 0, Round4(newEnd) - newEnd);
        if (d < 0) std::memset(p.b + p.usedEnd, 0, -d);
    }
    WriteTrailer(p);
}

// Adds delta to the indexes of the list's child references at or after `from`.
void ShiftIndexes(BlockRef* list, const BlockRef* except, DWORD from, DWORD below, int delta) {
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) {
        if (r == except || r->index == kNoIndex || r->index == kFollowIndex) continue;
        if (!IsChildOfBlock(r, list)) continue;
        if (r->index >= from && r->index < below) r->index = static_cast<WORD>(r->index + delta);
    }
}

// Binds the child to record k of the loaded list, one that ChildOk accepts.
void BindRecord(BlockRef* child, BlockRef* list, const PL& p, DWORD k) {
    DWORD s = Round4(RecStart(p, k));
    BindListElement(child, list, static_cast<WORD>(k), p.b + s, ChildEnd(p, k) - s, RecType(p, k));
}

void BindChild(BlockRef* child, BlockRef* list, const PL& p, DWORD k) {
    BYTE* a = nullptr;
    DWORD s = 0;
    WORD t = 0;
    LocateIn(p, k, &a, &s, &t);
    BindListElement(child, list, static_cast<WORD>(k), a, s, t);
}

}  // namespace

bool PackedChildBytes(const BlockRef* list, DWORD index, const BYTE** address, DWORD* size, WORD* type) {
    PL p;
    BYTE* a;
    if (Load(list, &p) || !LocateIn(p, index, &a, size, type)) return false;
    *address = a;
    return true;
}

DWORD PackedCountElements(BlockRef* block) {
    PL p;
    return Load(block, &p) ? 0 : p.count;
}

WORD PackedCountChildren(BlockRef* block, WORD type, DWORD* plain, DWORD* ordered, DWORD* total) {
    PL p;
    WORD err = Load(block, &p);
    if (err) return STORE_FAIL(err);
    CountListChildren(p.count, type, [&](DWORD i) -> long { return RecType(p, i); }, plain, ordered, total);
    return 0;
}

WORD PackedResizeChild(BlockRef* child, DWORD n) {
    BlockRef* list = child->parent;
    PL p;
    WORD err = Load(list, &p);
    if (err) return FailAndReset(child, err, kLine + __LINE__);
    bool isNew = !IsBoundRef(child) || !child->address || child->index >= p.count;
    DWORD k = isNew ? (child->index < p.count ? child->index : p.count) : child->index;
    if (!isNew && !ChildOk(p, k)) return FailAndReset(child, kErrBadDisk, kLine + __LINE__);
    if (n > kPackedListLimit) return FailAndReset(child, kErrPackedListLimit, kLine + __LINE__);
    DWORD oldSize = isNew ? 0 : ChildEnd(p, k) - Round4(RecStart(p, k));
    DWORD need = isNew ? Round4(n) + 4 : (Round4(n) > Round4(oldSize) ? Round4(n) - Round4(oldSize) : 0);
    if (need > Gap(p)) {
        err = EnsureGap(list, p, need);
        if (err) return FailAndReset(child, err, kLine + __LINE__);
    }
    if (isNew) {
        DWORD oldCount = p.count;
        InsertRecord(p, k, child->type);
        ShiftIndexes(list, child, k, oldCount, +1);
        for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext)
            if (r != child && r->index == kFollowIndex && IsChildOfBlock(r, list)) r->index = static_cast<WORD>(k);
        BindChild(child, list, p, k);
    }
    SetChildSize(p, k, n);
    MarkChanged(list);
    // The children before k kept their bytes (a move of the whole block took
    // every reference along already).
    RefreshListChildrenFrom(list, static_cast<WORD>(k), [&](WORD i, BYTE** address, DWORD* size, WORD* type) {
        return LocateIn(p, i, address, size, type);
    });
    return 0;
}

WORD PackedCreate(BlockRef* ref, WORD type, WORD id, WORD index) {
    const TypeDescriptor& d = DescriptorOf(type);
    DWORD size = Round4(DWORD(d.fixedSize) + d.elementSize + 4);
    if (Round4(ref->size) > size) size = Round4(ref->size);
    if (size > kPackedListLimit) return FailAndReset(ref, kErrPackedListLimit, kLine + __LINE__);
    ref->type = type;
    ref->id = id;
    ref->index = index;
    ref->size = 0;
    WORD err = ResizeBlock(ref, size);
    if (err) return err;
    PackedListTrailer t{0, d.fixedSize};
    std::memcpy(ref->address + ref->size - 4, &t, 4);
    if (d.elementSize) MarkChanged(ref);
    return 0;
}

WORD PackedSeekByIndex(BlockRef* child, WORD key, WORD mode) {
    if (mode == kSeekNone) return UnbindForSeek(child);
    BlockRef* list = child->parent;
    // A fresh reference, or a plain one with nothing to commit, has nothing
    // to unbind: the binding below (or the reset of a failure) replaces it all.
    bool plain = !IsBoundRef(child) ||
                 (!child->firstChild && !(child->access & (kAccessPrivateCopy | kAccessChanged)));
    WORD err = plain ? 0 : UnbindListChildForSeek(child);
    if (err) return err;
    PL p;
    err = Load(list, &p);
    if (err) return FailAndReset(child, err, kLine + __LINE__);
    long n = p.count;
    // The unbinding keeps the index and the released mark a step goes by.
    long i = key;
    if (mode != kSeekAbsolute) {
        long cur = child->index == kNoIndex ? -1 : child->index;
        i = SeekTargetIndex(mode, key, cur, n, (child->state & kRefReleased) != 0);
    }
    if (i < 0 || i >= n) {
        ResetBlockRef(child);
        return 1;
    }
    BYTE* a;
    DWORD s;
    WORD t;
    if (!LocateIn(p, static_cast<DWORD>(i), &a, &s, &t)) return FailAndReset(child, kErrBadDisk, kLine + __LINE__);
    BindListElement(child, list, static_cast<WORD>(i), a, s, t);
    return 0;
}

WORD PackedStep(BlockRef* child, WORD mode) {
    if (mode < kStepFirst || mode > kStepLast) return FailAndReset(child, kErrBadMode, kLine + __LINE__);
    return PackedSeekByIndex(child, 0, mode);
}

WORD PackedSeekByType(BlockRef* child, WORD type, WORD mode) {
    BlockRef* list = child->parent;
    long cur = child->index == kNoIndex ? -1 : child->index;
    if (mode < kStepFirst || mode > kStepLast) return FailAndReset(child, kErrBadMode, kLine + __LINE__);
    WORD err = UnbindListChildForSeek(child);
    if (err) return err;
    PL p;
    err = Load(list, &p);
    if (err) return FailAndReset(child, err, kLine + __LINE__);
    long n = p.count;
    if ((mode == kStepNext || mode == kStepPrevious) && (cur < 0 || cur >= n))
        return FailAndReset(child, kErrEntryOutOfRange, kLine + __LINE__);
    bool forward = mode == kStepFirst || mode == kStepNext;
    long from = forward ? (mode == kStepFirst ? 0 : cur + 1) : (mode == kStepLast ? n - 1 : cur - 1);
    auto typeAt = [&](long i) -> long { return RecType(p, static_cast<DWORD>(i)); };
    long found = FindIndexOfType(from, forward, n, type, typeAt);
    if (found < 0) {
        ResetBlockRef(child);
        return 1;
    }
    if (!ChildOk(p, static_cast<DWORD>(found))) return FailAndReset(child, kErrBadDisk, kLine + __LINE__);
    BindRecord(child, list, p, static_cast<DWORD>(found));
    return 0;
}

WORD PackedCommit(BlockRef* block) {
    PL p;
    WORD err = Load(block, &p);
    if (err) return STORE_FAIL(err);
    DWORD tailLen = 4 * (p.count + 1);
    DWORD newSize = Round4(p.usedEnd) + tailLen;
    if (newSize >= p.size) return 0;
    DWORD oldSize = p.size;
    std::memmove(p.b + newSize - tailLen, p.b + oldSize - tailLen, tailLen);
    err = ResizeBlock(block, newSize);
    if (err) {
        std::memmove(block->address + oldSize - tailLen, block->address + newSize - tailLen, tailLen);
        return err;
    }
    return 0;
}

WORD PackedDeleteChild(BlockRef* child) {
    BlockRef* list = child->parent;
    PL p;
    WORD err = Load(list, &p);
    if (err) return FailAndReset(child, err, kLine + __LINE__);
    DWORD k = child->index;
    // Refused before anything changes, so that a failed delete loses no bytes.
    if (k >= p.count) return FailAndReset(child, kErrIndexOutOfRange, kLine + __LINE__);
    if (!ChildOk(p, k)) return FailAndReset(child, kErrBadDisk, kLine + __LINE__);
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext)
        if (r != child && DesignatesSame(r, child)) return STORE_FAIL(kErrElementDesignated);
    SetChildSize(p, k, 0);
    RemoveRecord(p, k);
    MarkBlockRefReleased(child);
    child->index = static_cast<WORD>(k);
    ShiftIndexes(list, child, k + 1, 0xFFFF, -1);
    MarkChanged(list);
    RefreshListChildren(list, Locate);
    return 0;
}

WORD PackedMoveChild(BlockRef* child, WORD m) {
    BlockRef* list = child->parent;
    PL p;
    WORD err = Load(list, &p);
    if (err) return STORE_FAIL(err);
    DWORD k = child->index;
    if (!IsBoundRef(child) || k >= p.count) return STORE_FAIL(kErrIndexOutOfRange);
    if (!ChildOk(p, k)) return STORE_FAIL(kErrBadDisk);
    DWORD target = m >= p.count ? p.count - 1 : m;
    if (target == k) return 0;
    DWORD start = Round4(RecStart(p, k));
    DWORD n = ChildEnd(p, k) - start;
    WORD type = RecType(p, k);
    SavedRun run;
    err = BeginSavedRun(&run, p.b + start, n);
    if (err) return err;
    // References to the child follow it (index 0xFFFE while it is out of the list).
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext)
        if (r == child || (IsChildOfBlock(r, list) && DesignatesSame(r, child))) r->index = kFollowIndex;
    SetChildSize(p, k, 0);
    RemoveRecord(p, k);
    ShiftIndexes(list, nullptr, k + 1, 0xFFFF, -1);
    err = EnsureGap(list, p, Round4(n) + 4);
    if (err) {
        // Put it back where it was (the space it gave up is still there).
        target = k;
    }
    Load(list, &p);
    ShiftIndexes(list, nullptr, target, 0xFFFF, +1);
    InsertRecord(p, target, type);
    SetChildSize(p, target, n);
    std::memcpy(p.b + Round4(RecStart(p, target)), run.bytes, n);
    EndSavedRun(&run);
    BYTE* a = nullptr;
    DWORD s = 0;
    WORD t = 0;
    Locate(list, static_cast<WORD>(target), &a, &s, &t);
    // What lies inside the child moves with it, once for all its references.
    BYTE* old = nullptr;
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) {
        r->mark = r->index == kFollowIndex && IsChildOfBlock(r, list);
        if (r->mark && r->address) old = r->address;
    }
    if (old && a && old != a) ShiftRefsInRange(old, n, a - old, nullptr);
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) {
        if (r->mark) {
            r->index = static_cast<WORD>(target);
            r->address = a;
            r->size = s;
        }
        r->mark = 0;
    }
    MarkChanged(list);
    RefreshListChildren(list, Locate);
    return err;
}

WORD PackedChangeChildType(BlockRef* child, WORD newType) {
    PL p;
    WORD err = Load(child->parent, &p);
    if (err) return STORE_FAIL(err);
    if (child->index >= p.count || RecType(p, child->index) != child->type) return STORE_FAIL(kErrPackedTypeMismatch);
    SetRecType(p, child->index, newType);
    return 0;
}
