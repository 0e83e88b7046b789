/*
 * Treats the data of a store block as a fixed part followed by equal elements, with both sizes
 * taken from the descriptor of the block's type. No element count is stored: it follows from the
 * block size, so adding or removing elements means resizing the block. The operations build on
 * each other: an insert opens slots and then writes them, a sort searches and then moves, and a
 * move parks its run in a SavedRun. Where a status is returned, 0 is success and 1 means a range
 * outside the array or a key not found.
 */
#include "core/store/array_block.h"

#include <cstring>

#include "core/store/object_store.h"
#include "core/store/store_internal.h"

namespace {

constexpr SHORT kLine = 6000;
// BeginSavedRun relies on one-byte elements and no fixed part for this type: it uses the byte size
// as element count and copies to the start of the block.
constexpr WORD kByteArrayType = 7;

// Counts the temporary blocks ever created for saved runs; EndSavedRun does not lower it.
DWORD g_tempBlocks = 0;

bool IsArrayKind(BYTE k) { return k == kKindArray || k == kKindArray9; }
bool IsArrayOrRoot(BYTE k) { return IsArrayKind(k) || k == kKindFileRoot; }

struct Arr {
    DWORD fixed;
    DWORD es;
    DWORD n;
};

Arr ArrayOf(const BlockRef* ref) {
    const TypeDescriptor& d = DescriptorOf(ref->type);
    Arr a{d.fixedSize, d.elementSize, 0};
    // Division drops an incomplete element at the end: size 46 with a fixed part of 8 and elements
    // of 12 gives 38 / 12 = 3. The tests before it keep a zero element size from dividing and a
    // short block from wrapping below zero.
    if (a.es && ref->size > a.fixed) a.n = (ref->size - a.fixed) / a.es;
    return a;
}

// Does no range check, and the pointer holds only until the block is resized.
BYTE* Elem(const BlockRef* ref, const Arr& a, DWORD i) { return ref->address + a.fixed + i * a.es; }

}  // namespace

DWORD SavedRunTempBlockCount() { return g_tempBlocks; }

// Keeps a copy of the bytes in the run's local buffer if they fit, otherwise in a temporary block.
// After success the caller has to call EndSavedRun, which releases that block.
WORD BeginSavedRun(SavedRun* run, const BYTE* bytes, DWORD size) {
    run->temp = nullptr;
    run->size = size;
    run->bytes = run->local;
    if (size <= sizeof run->local) {
        if (size) std::memcpy(run->local, bytes, size);
        return 0;
    }
    WORD err = CreateBlock(nullptr, &run->temp, kByteArrayType, kNoId, kNoIndex);
    if (err) return err;
    ++g_tempBlocks;
    err = SetElementCount(run->temp, size);
    if (err) {
        ReleaseBlock(&run->temp, nullptr, 0);
        return err;
    }
    run->bytes = run->temp->address;
    std::memcpy(run->bytes, bytes, size);
    return 0;
}

void EndSavedRun(SavedRun* run) {
    if (run->temp) ReleaseBlock(&run->temp, nullptr, 0);
    run->bytes = nullptr;
}

DWORD ArrayCountElements(BlockRef* block) { return ArrayOf(block).n; }

WORD ArrayCreate(BlockRef* ref, WORD type, WORD id, WORD index) { return ArrayCreateWithRoom(ref, type, id, index, 0); }

WORD ArrayCreateWithRoom(BlockRef* ref, WORD type, WORD id, WORD index, DWORD room) {
    const TypeDescriptor& d = DescriptorOf(type);
    ref->type = type;
    ref->id = id;
    ref->index = index;
    // The size SetElementCount(room) would give the empty block, in its one allocation.
    return ResizeBlock(ref, d.fixedSize + room * d.elementSize);
}

// Accepts a null or unbound reference and answers 0, where ArrayCountElements needs a valid block.
DWORD GetElementCount(BlockRef* ref) {
    if (!ref || !IsBoundRef(ref)) return 0;
    return ArrayOf(ref).n;
}

WORD ReadElements(BlockRef* ref, void* buffer, WORD first, WORD count) {
    if (!ref) return STORE_FAIL(kErrNullRef);
    if (!IsArrayKind(KindOfRef(ref)) || !buffer) return STORE_FAIL(kErrBadArgument);
    Arr a = ArrayOf(ref);
    // Reading past the end returns a plain 1 without STORE_FAIL, unlike the same case in
    // WriteElements.
    if (DWORD(first) + count > a.n) return 1;
    if (count) std::memcpy(buffer, Elem(ref, a, first), DWORD(count) * a.es);
    return 0;
}

WORD WriteElements(BlockRef* ref, const void* buffer, WORD first, WORD count) {
    if (!ref) return STORE_FAIL(kErrNullRef);
    if (!IsArrayOrRoot(KindOfRef(ref)) || !buffer) return STORE_FAIL(kErrBadArgument);
    Arr a = ArrayOf(ref);
    DWORD start = first == kAtEnd ? a.n : first;
    // Writing may extend the array but not leave a gap: with 5 elements, 3 written at 5 make 8,
    // while a start of 6 is refused.
    if (start > a.n) return STORE_FAIL(1);
    if (start + count > a.n) {
        WORD err = SetElementCount(ref, start + count);
        if (err) return err;
        a = ArrayOf(ref);
    }
    if (count) std::memcpy(Elem(ref, a, start), buffer, DWORD(count) * a.es);
    MarkChanged(ref);
    return 0;
}

WORD InsertElementSlots(BlockRef* ref, WORD position, WORD count) {
    if (!ref) return STORE_FAIL(kErrNullRef);
    // One descriptor read serves the kind check and the geometry; the
    // position is checked in bytes, so only "at the end" needs a division.
    const TypeDescriptor* d = ref->type < kBlockTypeCount ? &TypeDescriptorTable[ref->type] : nullptr;
    if (!d || !IsArrayOrRoot(d->storageKind)) return STORE_FAIL(kErrBadArgument);
    const DWORD es = d->elementSize;
    if (!es) return STORE_FAIL(kErrBadArgument);
    const DWORD fixed = d->fixedSize;
    const DWORD oldSize = ref->size;
    const DWORD used = oldSize > fixed ? oldSize - fixed : 0;
    DWORD at;  // bytes of elements before the insert
    if (position == kAtEnd) {
        // Rounds down to whole elements: 38 bytes used with elements of 12 give 36.
        at = used / es * es;
    } else {
        at = DWORD(position) * es;
        if (at > used) return STORE_FAIL(1);
    }
    const DWORD run = DWORD(count) * es;
    DWORD newSize = oldSize + run;
    if (newSize >= kArrayBlockLimit) return STORE_FAIL(kErrArrayLimit);
    // Comes after the checks, so a bad position is reported even when nothing is to be inserted.
    if (!count) return 0;
    WORD err = ResizeBlock(ref, newSize);
    if (err) return err;
    // With a fixed part of 8 and five elements of 4, inserting 2 at position 1 gives at = 4, run =
    // 8 and tail = 16: the last four elements move up 8 bytes and the gap is cleared.
    DWORD tail = used - at;
    // Every kind's resize zero-fills what it adds: slots at the end are clear already.
    if (tail) {
        BYTE* p = ref->address + fixed + at;
        std::memmove(p + run, p, tail);
        std::memset(p, 0, run);
    }
    MarkChanged(ref);
    return 0;
}

WORD InsertElements(BlockRef* ref, const void* buffer, WORD position, WORD count) {
    if (!ref) return STORE_FAIL(kErrNullRef);
    // Taken before the slots are opened, because afterwards the end of the array lies behind the
    // new slots. The buffer must not point into this block, as the shift could change what it
    // holds.
    DWORD pos = position == kAtEnd ? ArrayOf(ref).n : position;
    WORD err = InsertElementSlots(ref, position, count);
    if (err) return err;
    err = WriteElements(ref, buffer, static_cast<WORD>(pos), count);
    // Takes the empty slots out again if they could not be filled, for instance when the buffer is
    // null.
    if (err) DeleteElements(ref, static_cast<WORD>(pos), count);
    return err;
}

WORD DeleteElements(BlockRef* ref, WORD first, WORD count) {
    if (!ref) return STORE_FAIL(kErrNullRef);
    if (!IsArrayOrRoot(KindOfRef(ref))) return STORE_FAIL(kErrBadArgument);
    Arr a = ArrayOf(ref);
    if (DWORD(first) + count > a.n) return STORE_FAIL(1);
    if (!count) return 0;
    BYTE* at = Elem(ref, a, first);
    DWORD run = DWORD(count) * a.es;
    // Measured to the end of the block, so bytes after the last whole element move down too. The
    // move has to precede the resize, which cuts off the end.
    DWORD tail = ref->size - (a.fixed + (DWORD(first) + count) * a.es);
    std::memmove(at, at + run, tail);
    return ResizeBlock(ref, ref->size - run);
}

WORD MoveElements(BlockRef* ref, WORD from, WORD count, WORD to) {
    if (!ref) return STORE_FAIL(kErrNullRef);
    Arr a = ArrayOf(ref);
    if (DWORD(from) + count > a.n) return STORE_FAIL(1);
    // The target is the index of the run after the move, held to the last place where it fits.
    // Moving 2 elements from 1 to 9 in a b c d e gives target 3 and the result a d e b c.
    DWORD target = to;
    if (target > a.n - count) target = a.n - count;
    if (target == from || count == 0) return 0;
    SavedRun run;
    WORD err = BeginSavedRun(&run, Elem(ref, a, from), DWORD(count) * a.es);
    if (err) return err;
    a = ArrayOf(ref);
    if (target < from)
        std::memmove(Elem(ref, a, target + count), Elem(ref, a, target), (from - target) * a.es);
    else
        std::memmove(Elem(ref, a, from), Elem(ref, a, from + count), (target - from) * a.es);
    std::memcpy(Elem(ref, a, target), run.bytes, run.size);
    EndSavedRun(&run);
    MarkChanged(ref);
    return 0;
}

WORD SetElementCount(BlockRef* ref, DWORD count) {
    if (!ref) return STORE_FAIL(kErrNullRef);
    if (!IsArrayOrRoot(KindOfRef(ref))) return STORE_FAIL(kErrNotAllowed);
    Arr a = ArrayOf(ref);
    DWORD size = a.fixed + count * a.es;
    if (size >= kArrayBlockLimit) return STORE_FAIL(kErrArrayLimit);
    if (size == ref->size) return 0;
    return ResizeBlock(ref, size);
}

WORD SearchSortedElements(BlockRef* ref, WORD first, WORD count, const void* key, ElementCompare compare,
                          void* context, WORD* outIndex) {
    if (!ref) return STORE_FAIL(kErrNullRef);
    if (!IsArrayKind(KindOfRef(ref)) || !compare) return STORE_FAIL(kErrBadArgument);
    Arr a = ArrayOf(ref);
    // Preset for an empty or invalid range, both of which return 1 just like a key that is not
    // found.
    if (outIndex) *outIndex = first;
    if (count == 0) return 1;
    if (DWORD(first) + count > a.n) return 1;
    long low = first, high = long(first) + count - 1, mid = first;
    int c = 0;
    while (low <= high) {
        mid = low + (high - low) / 2;
        c = compare(context, key, Elem(ref, a, static_cast<DWORD>(mid)));
        // Among equal elements this is whichever the halving meets first, not necessarily the
        // lowest.
        if (c == 0) {
            if (outIndex) *outIndex = static_cast<WORD>(mid);
            return 0;
        }
        if (c < 0) {
            if (mid == 0) break;
            high = mid - 1;
        } else {
            low = mid + 1;
        }
    }
    // The last probe decides the insertion point: for key 25 in 10, 20, 30 it is 30 at index 2,
    // which is greater, so 2 is returned. Key 35 would belong at 3, the end of the array, and
    // gives kAtEnd.
    long at = mid + (c > 0 ? 1 : 0);
    if (outIndex) *outIndex = at >= long(a.n) ? kAtEnd : static_cast<WORD>(at);
    return 1;
}

WORD SortElements(BlockRef* ref, WORD first, WORD count, ElementCompare compare, void* context) {
    if (!ref) return STORE_FAIL(kErrNullRef);
    if (!IsArrayKind(KindOfRef(ref)) || !compare) return STORE_FAIL(kErrBadArgument);
    Arr a = ArrayOf(ref);
    if (DWORD(first) + count > a.n) return STORE_FAIL(1);
    // Insertion sort: the elements from first up to i are already in order, and element i moves to
    // the place the binary search finds. Equal elements may change their order, since a match
    // gives the index of the equal element and the new one goes before it.
    for (DWORD i = first + 1u; i < DWORD(first) + count; ++i) {
        WORD at = 0;
        SearchSortedElements(ref, first, static_cast<WORD>(i - first), Elem(ref, a, i), compare, context, &at);
        DWORD to = at == kAtEnd ? i : at;
        if (to != i) {
            WORD err = MoveElements(ref, static_cast<WORD>(i), 1, static_cast<WORD>(to));
            if (err) return err;
        }
    }
    return 0;
}

WORD PlainCopy(BlockRef* copy, BlockRef* source, const TypeCallbackRecord* record, const TypeCallbackRecord* table);
