// Containers (storage kinds 3 and 4): a directory of separately allocated
// children behind the type's fixed part, and for kind 4 an order list that
// gives some of them a logical index.
#include <cstring>
#include <vector>

#include "core/store/object_store.h"
#include "core/store/store_internal.h"

namespace {

constexpr SHORT kLine = 4000;
constexpr WORD kDefaultGrowth = 4;  // growth of a directory whose type gives no step

// A checked snapshot of a container. The counts are copies of those in the header, so code that
// changes one has to update the other, and the pointers go stale when the block is resized.
struct View {
    BYTE* block;
    DWORD size;
    DWORD fixed;
    bool ordered;
    ContainerHeader* header;
    DirectoryEntry* dir;
    WORD* order;
    WORD slots;
    WORD orderedCount;
};

// The order list reserves one word for each slot, however many children are ordered. With 4 slots,
// a kind-4 container needs 64 bytes of directory and 8 bytes of order list behind its header.
DWORD LayoutSize(DWORD fixed, DWORD slots, bool ordered) {
    return fixed + sizeof(ContainerHeader) + slots * sizeof(DirectoryEntry) + (ordered ? slots * 2 : 0);
}

WORD CheckLayout(const BYTE* b, DWORD size, WORD type) {
    if (!b) return kErrEntryNotBindable;
    DWORD fixed = DescriptorOf(type).fixedSize;
    bool ordered = KindOfType(type) == kKindOrderedContainer;
    if (size < fixed + sizeof(ContainerHeader)) return kErrBadDisk;
    ContainerHeader h;
    std::memcpy(&h, b + fixed, sizeof h);
    // A block may be longer than its layout; the bytes beyond count as a tail. A shorter one would
    // let directory access run past its end.
    if (LayoutSize(fixed, h.slotCount, ordered) > size) return kErrBadDisk;
    if (ordered && h.orderedCount > h.slotCount) return kErrBadDisk;
    return 0;
}

// The same checks as CheckLayout, made while the view is filled in. On every
// seek, so kept inline.
[[gnu::always_inline]] inline WORD MakeView(BlockRef* c, View* v) {
    if (!c) return kErrEntryNotBindable;
    BYTE* const block = c->address;
    if (!block) return kErrEntryNotBindable;
    const WORD type = c->type;
    const DWORD fixed = DescriptorOf(type).fixedSize;
    const bool ordered = KindOfType(type) == kKindOrderedContainer;
    const DWORD size = c->size;
    if (size < fixed + sizeof(ContainerHeader)) return kErrBadDisk;
    auto* header = reinterpret_cast<ContainerHeader*>(block + fixed);
    const WORD slots = header->slotCount;
    const WORD orderedCount = header->orderedCount;
    if (LayoutSize(fixed, slots, ordered) > size) return kErrBadDisk;
    if (ordered && orderedCount > slots) return kErrBadDisk;
    v->block = block;
    v->size = size;
    v->fixed = fixed;
    v->ordered = ordered;
    v->header = header;
    v->slots = slots;
    // The count is forced to 0 for kind 3, so loops over the order list do nothing there and need
    // no test of the kind.
    v->orderedCount = ordered ? orderedCount : 0;
    v->dir = reinterpret_cast<DirectoryEntry*>(block + fixed + sizeof(ContainerHeader));
    v->order = reinterpret_cast<WORD*>(block + fixed + sizeof(ContainerHeader) + slots * sizeof(DirectoryEntry));
    return 0;
}

// The slot at order position i, or 0xFFFF when the order list is damaged there.
WORD OrderSlot(const View& v, DWORD i) {
    // A position past the end gives the same 0xFFFF as a damaged entry, so callers that must tell
    // the two apart check the range first.
    if (i >= v.orderedCount) return 0xFFFF;
    WORD s = v.order[i];
    if (s >= v.slots || v.dir[s].type == 0) return 0xFFFF;
    return s;
}

DWORD OrderPosition(const View& v, WORD slot) {
    for (DWORD i = 0; i < v.orderedCount; ++i)
        if (v.order[i] == slot) return i;
    return 0xFFFF;
}

// Children of the store's own types, 0 to 8, are passed over by steps, though an absolute seek by
// id or a seek by type can still reach them.
bool Steppable(const DirectoryEntry& e) { return e.type >= kFirstProgramBlockType; }

// Binds the child to a slot, taking its logical index from the order list.
WORD BindSlot(BlockRef* child, View& v, WORD slot, DWORD orderPos) {
    DirectoryEntry* e = &v.dir[slot];
    // Callers that came through the order list pass the position they found; the others pass
    // 0xFFFF and have it looked up here.
    if (orderPos == 0xFFFF && (e->flags & kEntryOrdered)) orderPos = OrderPosition(v, slot);
    WORD err = BindBlockRef(child, e);
    if (err) return err;
    child->id = slot;
    child->index = (e->flags & kEntryOrdered) && orderPos != 0xFFFF ? static_cast<WORD>(orderPos) : kNoIndex;
    return 0;
}

// A miss leaves the child reset and answers 1 without a report.
WORD NotFound(BlockRef* child) {
    ResetBlockRef(child);
    return 1;
}

void NoteOver64K(BlockRef* ref) {
    const FileLayerOperations* f = CurrentFileLayer();
    if (f && f->NoteBlockOver64K) f->NoteBlockOver64K(ref);
}
void NoteUnder64K(BlockRef* ref) {
    const FileLayerOperations* f = CurrentFileLayer();
    if (f && f->NoteBlockUnder64K) f->NoteBlockUnder64K(ref);
}

// Adds the index delta to child references of the parent whose index is at
// or after `from` (skipping `except` and marked references).
void ShiftOrderedIndexes(BlockRef* parent, const BlockRef* except, DWORD from, int delta) {
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) {
        // Marks are left over from earlier use, so callers set or clear them on the whole live
        // list first. The two special index values are skipped because they are not positions.
        if (r == except || r->mark || r->index == kNoIndex || r->index == kFollowIndex) continue;
        if (!IsChildOfBlock(r, parent)) continue;
        // For an insertion at 1, references at 1 and 2 move to 2 and 3 and the one at 0 stays.
        if (r->index >= from) r->index = static_cast<WORD>(r->index + delta);
    }
}

// Finds or makes the slot for a new child (its requested id and index) and
// sets up its entry; the child takes the slot, the entry and its index.
WORD AddChildEntry(BlockRef* parent, BlockRef* child) {
    View v;
    WORD err = MakeView(parent, &v);
    if (err) return err;
    const TypeDescriptor& pd = DescriptorOf(parent->type);
    // A type that gives no growth step would never get a free slot.
    DWORD growth = pd.elementSize ? pd.elementSize : kDefaultGrowth;
    DWORD slots = v.slots;
    DWORD newSlots = slots;
    DWORD slot;
    WORD id = child->id;
    // With no id requested the lowest free slot is reused, and the directory grows only when there
    // is none.
    if (id == kNoId) {
        slot = slots;
        for (DWORD i = 0; i < slots; ++i)
            if (v.dir[i].type == 0) {
                slot = i;
                break;
            }
        if (slot == slots) newSlots = slots + growth;
    } else if (id >= slots) {
        slot = id;
        // Grows by at least one step, or as far as the id needs. With 4 slots and a step of 4, id
        // 5 gives 8 slots and id 20 gives 21.
        newSlots = id + 1u > slots + growth ? id + 1u : slots + growth;
    } else {
        if (v.dir[id].type != 0) return kErrSlotInUse;
        slot = id;
    }
    // The slot count is a 16-bit word, and slot 0xFFFF must stay unused because it means none
    // throughout this code. The highest usable slot is 0xFFFE, and a directory already full at the
    // limit fails in the next test.
    if (newSlots > 0xFFFF) newSlots = 0xFFFF;
    if (slot >= newSlots) return kErrEntryOutOfRange;
    if (newSlots != slots) {
        DWORD oldSize = parent->size;
        DWORD tail = oldSize - LayoutSize(v.fixed, slots, v.ordered);
        DWORD newSize = LayoutSize(v.fixed, newSlots, v.ordered) + tail;
        err = ResizeBlock(parent, newSize);
        if (err) return err;
        // The resize may have moved the block, so the old pointers are dropped. The header still
        // holds the old slot count at this point, which is why the directory ends are worked out
        // by hand.
        err = MakeView(parent, &v);
        if (err) return err;
        BYTE* dirEnd = reinterpret_cast<BYTE*>(v.dir) + slots * sizeof(DirectoryEntry);
        BYTE* newDirEnd = reinterpret_cast<BYTE*>(v.dir) + newSlots * sizeof(DirectoryEntry);
        // The order list has to move up before the new slots are cleared, because they take over
        // the space it occupied. Going from 4 to 8 slots, it moves from byte 64 to byte 128 behind
        // the directory start.
        if (v.ordered) {
            std::memmove(newDirEnd, dirEnd, slots * 2);
            std::memset(newDirEnd + slots * 2, 0, (newSlots - slots) * 2);
        }
        std::memset(dirEnd, 0, (newSlots - slots) * sizeof(DirectoryEntry));
        v.header->slotCount = static_cast<WORD>(newSlots);
        if (oldSize < 0x10000 && newSize >= 0x10000) NoteOver64K(parent);
        // The view of the grown layout (what MakeView would read back now).
        v.slots = static_cast<WORD>(newSlots);
        v.order = reinterpret_cast<WORD*>(newDirEnd);
    }
    DirectoryEntry* e = &v.dir[slot];
    std::memset(e, 0, sizeof *e);
    e->type = child->type;
    if (DescriptorOf(child->type).flags & kTypeTransient) e->flags |= kEntryTransient;
    WORD index = kNoIndex;
    if (v.ordered && child->index != kNoIndex) {
        // A full order list beside a free slot lists some slot twice.
        if (v.orderedCount >= v.slots) {
            std::memset(e, 0, sizeof *e);
            return kErrBadDisk;
        }
        // An index past the end appends: with 3 ordered children, a request for 9 gives 3.
        DWORD k = child->index < v.orderedCount ? child->index : v.orderedCount;
        std::memmove(&v.order[k + 1], &v.order[k], (v.orderedCount - k) * 2);
        v.order[k] = static_cast<WORD>(slot);
        v.header->orderedCount = static_cast<WORD>(v.orderedCount + 1);
        e->flags |= kEntryOrdered;
        index = static_cast<WORD>(k);
        for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) r->mark = 0;
        // The new child is left out of the shift, as it receives its own index below.
        ShiftOrderedIndexes(parent, child, k, +1);
    }
    child->id = static_cast<WORD>(slot);
    child->index = index;
    child->entry = e;
    MarkChanged(parent);
    return 0;
}

// Removes a slot from the order list; references after it move down.
void RemoveFromOrder(BlockRef* parent, View& v, DWORD pos, const BlockRef* except) {
    // Removing position 1 from 4, 7, 2 leaves 4, 2, 0, and a reference that had index 2 now has 1.
    std::memmove(&v.order[pos], &v.order[pos + 1], (v.orderedCount - pos - 1) * 2);
    v.order[v.orderedCount - 1] = 0;
    v.header->orderedCount = static_cast<WORD>(v.orderedCount - 1);
    v.orderedCount--;
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) r->mark = 0;
    ShiftOrderedIndexes(parent, except, pos + 1, -1);
}

WORD FirstUnordered(const View& v, DWORD from) {
    for (DWORD i = from; i < v.slots; ++i)
        if (Steppable(v.dir[i]) && !(v.dir[i].flags & kEntryOrdered)) return static_cast<WORD>(i);
    return 0xFFFF;
}
WORD LastUnordered(const View& v, DWORD below) {
    // The bound is exclusive and is cut to the slot count. The test comes before the decrement, so
    // slot 0 is still visited and the unsigned counter does not wrap inside the loop.
    for (DWORD i = below < v.slots ? below : v.slots; i-- > 0;)
        if (Steppable(v.dir[i]) && !(v.dir[i].flags & kEntryOrdered)) return static_cast<WORD>(i);
    return 0xFFFF;
}

// Closes the child's binding before a seek and views its parent: 0, the
// unbind's code, or the view's failure (reported, the child reset).
WORD BeginSeek(BlockRef* child, View* v) {
    // On failure the caller returns the code as it is; the reference has already been dealt with.
    WORD err = UnbindContainerChildForSeek(child);
    if (err) return err;
    err = MakeView(child->parent, v);
    return err ? FailAndReset(child, err, kLine + __LINE__) : 0;
}

// A step among the slots the entry test accepts: the first after the child's
// id (kStepNext) or from the start (kStepFirst, or no id); the last before
// the id (kStepPrevious) or of all (kStepLast). 0xFFFF when there is none.
template <class Accept>
DWORD StepSlot(const View& v, WORD mode, WORD id, Accept accept) {
    if (mode == kStepFirst || mode == kStepNext) {
        // A reference that has no id yet starts at the first slot when stepping forward and,
        // further down, at the last when stepping back.
        DWORD from = (mode == kStepFirst || id == kNoId) ? 0 : id + 1u;
        for (DWORD i = from; i < v.slots; ++i)
            if (accept(v.dir[i])) return i;
        return 0xFFFF;
    }
    DWORD below = (mode == kStepLast || id == kNoId) ? v.slots : id;
    for (DWORD i = below < v.slots ? below : v.slots; i-- > 0;)
        if (accept(v.dir[i])) return i;
    return 0xFFFF;
}

}  // namespace

WORD CheckContainerLayout(const BYTE* block, DWORD size, WORD type) { return CheckLayout(block, size, type); }

DWORD ContainerCountElements(BlockRef* block) {
    View v;
    // An unreadable container counts as empty, so 0 is no proof that the block is sound.
    if (MakeView(block, &v)) return 0;
    DWORD n = 0;
    for (DWORD i = 0; i < v.slots; ++i)
        if (v.dir[i].type) ++n;
    return n;
}

// ContainerStep's order: the unordered steppable slots by slot, then the
// order list.
long ContainerStepPosition(BlockRef* block, WORD id, WORD leftOut) {
    View v;
    // A result of -2 means the container or its order list cannot be read, -1 that the steps do
    // not reach this slot.
    if (MakeView(block, &v)) return -2;
    if (id >= v.slots || v.dir[id].type == 0) return -1;
    const bool ordered = (v.dir[id].flags & kEntryOrdered) != 0;
    if (!ordered && !Steppable(v.dir[id])) return -1;
    // If slots 0 and 3 are unordered and the order list is 2, 1, the positions are 0 for slot 0, 1
    // for slot 3, 2 for slot 2 and 3 for slot 1.
    long n = 0;
    for (DWORD i = 0; i < v.slots; ++i) {
        if (!Steppable(v.dir[i]) || (v.dir[i].flags & kEntryOrdered)) continue;
        if (i == id) return n;
        // The slot leftOut takes up no position, so the result is the one the child would have if
        // that slot were gone.
        if (i != leftOut) ++n;
    }
    for (DWORD i = 0; i < v.orderedCount; ++i) {
        const WORD slot = OrderSlot(v, i);
        if (slot == 0xFFFF) return -2;
        if (slot == id) return n;
        if (slot != leftOut) ++n;
    }
    return -1;
}

WORD ContainerCountChildren(BlockRef* block, WORD type, DWORD* plain, DWORD* ordered, DWORD* total) {
    View v;
    WORD err = MakeView(block, &v);
    if (err) return STORE_FAIL(err);
    DWORD p = 0, o = 0;
    for (DWORD i = 0; i < v.slots; ++i) {
        const DirectoryEntry& e = v.dir[i];
        // Type 0 asks for children of all types. The three results are written only when the
        // container could be read.
        if (!e.type || (type && e.type != type)) continue;
        if (e.flags & kEntryOrdered) ++o;
        else ++p;
    }
    *plain = p;
    *ordered = o;
    *total = p + o;
    return 0;
}

WORD ContainerResizeChild(BlockRef* child, DWORD size) {
    bool added = false;
    // A new child gets its directory entry when it is first given a size, and not when its
    // reference is made.
    if (!child->entry) {
        WORD err = AddChildEntry(child->parent, child);
        if (err) return FailAndReset(child, err, kLine + __LINE__);
        added = true;
    }
    WORD err = added ? ResizeNewChildMemory(child, size) : ResizeBlockMemory(child, size);
    if (err) {
        if (added) {
            View v;
            // Undoes the addition. The order list entry goes first, because finding it depends on
            // the flag in the slot that is then cleared. A directory that grew for the child keeps
            // its new size.
            if (!MakeView(child->parent, &v) && child->id < v.slots) {
                DWORD pos = (v.dir[child->id].flags & kEntryOrdered) ? OrderPosition(v, child->id) : 0xFFFF;
                if (pos != 0xFFFF) RemoveFromOrder(child->parent, v, pos, child);
                std::memset(&v.dir[child->id], 0, sizeof(DirectoryEntry));
            }
        }
        return FailAndReset(child, err, kLine + __LINE__);
    }
    child->state = 0;
    return 0;
}

WORD ContainerCreate(BlockRef* ref, WORD type, WORD id, WORD index) {
    const TypeDescriptor& d = DescriptorOf(type);
    bool ordered = d.storageKind == kKindOrderedContainer;
    // The element size of a container type is both its initial number of slots and the step by
    // which its directory grows.
    DWORD slots = d.elementSize;
    // Type, id and index are set before the resize because adding a directory entry for a new
    // child reads them from the reference.
    ref->type = type;
    ref->id = id;
    ref->index = index;
    WORD err = ResizeBlock(ref, LayoutSize(d.fixedSize, slots, ordered));
    if (err) return err;
    auto* h = reinterpret_cast<ContainerHeader*>(ref->address + d.fixedSize);
    std::memset(h, 0, sizeof *h);
    h->slotCount = static_cast<WORD>(slots);
    if ((d.flags & kTypeTransient) && ref->entry && ref->parent) ref->entry->flags |= kEntryTransient;
    return 0;
}

WORD ContainerStep(BlockRef* child, WORD mode) {
    if (mode < kStepFirst || mode > kStepLast) return FailAndReset(child, kErrBadMode, kLine + __LINE__);
    View v;
    WORD err = MakeView(child->parent, &v);
    if (err) return FailAndReset(child, err, kLine + __LINE__);
    // The old position and state are saved before BeginSeek, since closing the binding may change
    // the reference.
    bool released = (child->state & kRefReleased) != 0;
    WORD id = child->id, index = child->index;
    bool fresh = id == kNoId && index == kNoIndex;
    err = BeginSeek(child, &v);
    if (err) return err;
    // A reference that was never placed treats next as first and previous as last.
    if (fresh && mode == kStepNext) mode = kStepFirst;
    if (fresh && mode == kStepPrevious) mode = kStepLast;
    WORD slot = 0xFFFF;
    DWORD pos = 0xFFFF;
    // Answers false only past the end of the order list. On a damaged entry it answers true with
    // slot 0xFFFF, so the check behind the switch can report damage instead of a plain end.
    auto orderedAt = [&](DWORD i) -> bool {
        if (i >= v.orderedCount) return false;
        slot = OrderSlot(v, i);
        pos = i;
        return true;
    };
    switch (mode) {
        case kStepFirst:
            slot = FirstUnordered(v, 0);
            if (slot == 0xFFFF && !orderedAt(0)) return NotFound(child);
            break;
        case kStepLast:
            // Ordered children come after the unordered ones, so the last child is sought in the
            // order list first.
            if (!(v.orderedCount && orderedAt(v.orderedCount - 1u))) {
                slot = LastUnordered(v, v.slots);
                if (slot == 0xFFFF) return NotFound(child);
            }
            break;
        case kStepNext:
            if (index != kNoIndex) {
                // After a delete the following child has moved into the released index, so the
                // step stays there. If index 1 of 0, 1, 2 was deleted, the old 2 is now at 1, and
                // going on to 2 would miss it.
                if (!orderedAt(released ? index : index + 1u)) return NotFound(child);
            } else {
                slot = FirstUnordered(v, id + 1u);
                if (slot == 0xFFFF && !orderedAt(0)) return NotFound(child);
            }
            break;
        case kStepPrevious:
            if (index != kNoIndex) {
                // Stepping back from the front of the order list crosses over to the last
                // unordered slot.
                if (index == 0 || !orderedAt(index - 1u)) {
                    slot = LastUnordered(v, v.slots);
                    if (slot == 0xFFFF) return NotFound(child);
                }
            } else {
                slot = LastUnordered(v, id);
                if (slot == 0xFFFF) return NotFound(child);
            }
            break;
    }
    if (slot == 0xFFFF) return FailAndReset(child, kErrBadDisk, kLine + __LINE__);  // damaged order list
    return BindSlot(child, v, slot, pos);
}

WORD ContainerSeekById(BlockRef* child, WORD key, WORD mode) {
    if (mode != kSeekAbsolute && (mode < kStepFirst || mode > kStepLast))
        return FailAndReset(child, kErrBadMode, kLine + __LINE__);
    // Read before BeginSeek, so that a relative step starts from the old slot whatever the unbind
    // leaves in the reference.
    WORD id = child->id;
    View v;
    WORD err = BeginSeek(child, &v);
    if (err) return err;
    DWORD slot;
    if (mode == kSeekAbsolute) {
        if (key >= v.slots || v.dir[key].type == 0) return NotFound(child);
        slot = key;
    } else {
        // These steps go strictly by slot number and take ordered and unordered children alike,
        // unlike ContainerStep.
        slot = StepSlot(v, mode, id, Steppable);
    }
    if (slot == 0xFFFF) return NotFound(child);
    return BindSlot(child, v, static_cast<WORD>(slot), 0xFFFF);
}

WORD ContainerSeekByIndex(BlockRef* child, WORD key, WORD mode) {
    if (mode > kStepLast) return FailAndReset(child, kErrBadMode, kLine + __LINE__);
    bool released = (child->state & kRefReleased) != 0;
    WORD cur = child->index;
    WORD err = UnbindContainerChildForSeek(child);
    if (err) return err;
    // This mode just closes the current binding and leaves the child unplaced.
    if (mode == kSeekNone) return 0;
    View v;
    err = MakeView(child->parent, &v);
    if (err) return FailAndReset(child, err, kLine + __LINE__);
    long n = v.orderedCount;
    // A child without an index enters the calculation as -1, in front of the first position.
    long i = SeekTargetIndex(mode, key, cur == kNoIndex ? -1 : long(cur), n, released);
    if (i < 0 || i >= n) return NotFound(child);
    WORD slot = OrderSlot(v, static_cast<DWORD>(i));
    if (slot == 0xFFFF) return FailAndReset(child, kErrIndexOutOfRange, kLine + __LINE__);
    return BindSlot(child, v, slot, static_cast<DWORD>(i));
}

WORD ContainerSeekByType(BlockRef* child, WORD type, WORD mode) {
    if (mode < kStepFirst || mode > kStepLast) return FailAndReset(child, kErrBadMode, kLine + __LINE__);
    WORD id = child->id;
    View v;
    WORD err = BeginSeek(child, &v);
    if (err) return err;
    DWORD slot = StepSlot(v, mode, id, [type](const DirectoryEntry& e) { return e.type == type; });
    // Type 0 marks free slots, so a search for it would match one; it is answered as not found.
    if (slot == 0xFFFF || type == 0) return NotFound(child);
    return BindSlot(child, v, static_cast<WORD>(slot), 0xFFFF);
}

WORD ContainerCommit(BlockRef* block) {
    View v;
    WORD err = MakeView(block, &v);
    if (err) return STORE_FAIL(err);
    // Only free slots at the end are cut off, because a slot number is a child's id and must not
    // change. With 8 slots and slot 4 the last one used, 5 remain and any gaps below stay.
    DWORD used = v.slots;
    while (used > 0 && v.dir[used - 1].type == 0) --used;
    if (used == v.slots) return 0;
    // Ordered children lie in the slots kept: a longer order list is damage.
    if (v.orderedCount > used) return STORE_FAIL(kErrBadDisk);
    DWORD oldSize = block->size;
    DWORD tail = oldSize - LayoutSize(v.fixed, v.slots, v.ordered);
    BYTE* newDirEnd = reinterpret_cast<BYTE*>(v.dir) + used * sizeof(DirectoryEntry);
    // The order list moves down before the tail does, because the tail's new place can overlap the
    // old order list. Both must be in place before the block shrinks, or their bytes would be cut
    // off.
    if (v.ordered) std::memmove(newDirEnd, v.order, used * 2);
    v.header->slotCount = static_cast<WORD>(used);
    DWORD newSize = LayoutSize(v.fixed, used, v.ordered) + tail;
    if (tail) std::memmove(block->address + newSize - tail, block->address + oldSize - tail, tail);
    err = ResizeBlock(block, newSize);
    if (err) return err;
    // The file layer hears of the size only when it crosses 64K, here downwards and in
    // AddChildEntry upwards.
    if (oldSize >= 0x10000 && newSize < 0x10000) NoteUnder64K(block);
    return 0;
}

void ContainerUnbind(BlockRef* child) {
    DirectoryEntry* e = child->entry;
    // A child without an entry has no directory slot that owns its memory, so the memory is freed
    // here if the reference holds it.
    if (!e) {
        if ((child->access & kAccessHoldsMemory) && child->address) FreeBlockBytes(child->type, child->address);
        return;
    }
    // Only references of the child's root can designate its block.
    for (BlockRef* r = FirstRootBlockRef(child); r; r = r->rootNext)
        if (r != child && r->entry == e && DesignatesSame(r, child)) return;
    // The bound mark is shared by the references to one block, so it is cleared just when the last
    // of them goes.
    e->flags &= static_cast<BYTE>(~kEntryBound);
}

WORD ContainerDeleteChild(BlockRef* child) {
    View v;
    WORD err = MakeView(child->parent, &v);
    if (err) return FailAndReset(child, err, kLine + __LINE__);
    WORD id = child->id;
    if (id >= v.slots) return FailAndReset(child, kErrEntryOutOfRange, kLine + __LINE__);
    DirectoryEntry* e = &v.dir[id];
    WORD index = child->index;
    if (e->flags & kEntryOrdered) {
        // The position is taken from the order list and not from the reference, and it becomes the
        // index the released reference keeps.
        DWORD pos = OrderPosition(v, id);
        if (pos == 0xFFFF) return FailAndReset(child, kErrIndexOutOfRange, kLine + __LINE__);
        RemoveFromOrder(child->parent, v, pos, child);
        index = static_cast<WORD>(pos);
    }
    // A private copy has memory of its own, apart from what the entry names, so both are freed.
    if ((child->access & kAccessPrivateCopy) && (child->access & kAccessHoldsMemory))
        FreeBlockBytes(child->type, child->address);
    // The entry holds the address, so its memory must be freed before the entry is cleared. The
    // slot is cleared even if freeing fails, and the error is returned at the end.
    err = FreeEntryMemory(e);
    std::memset(e, 0, sizeof *e);
    MarkBlockRefReleased(child);
    // The released reference gets its place back, so that a following ContainerStep can go on from
    // the gap.
    child->id = id;
    child->index = index;
    if (err) STORE_FAIL(err);
    return err;
}

WORD ContainerFreeBlock(BlockRef* block) { return FreeRefMemory(block); }

// Changes the logical index alone; the slot, the id and the child's memory stay. With kNoIndex the
// child leaves the order list and becomes unordered.
WORD ContainerMoveChild(BlockRef* child, WORD index) {
    View v;
    WORD err = MakeView(child->parent, &v);
    if (err) return STORE_FAIL(err);
    WORD id = child->id;
    if (!IsBoundRef(child) || id >= v.slots || v.dir[id].type == 0) return STORE_FAIL(kErrEntryOutOfRange);
    DirectoryEntry* e = &v.dir[id];
    // An unordered child beside a full order list: the list names some slot twice.
    if (index != kNoIndex && !(e->flags & kEntryOrdered) && v.orderedCount >= v.slots)
        return STORE_FAIL(kErrBadDisk);
    // References to this element move with it.
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) r->mark = (r == child || DesignatesSame(r, child));
    if (e->flags & kEntryOrdered) {
        DWORD pos = OrderPosition(v, id);
        if (pos == 0xFFFF) return STORE_FAIL(kErrIndexOutOfRange);
        std::memmove(&v.order[pos], &v.order[pos + 1], (v.orderedCount - pos - 1) * 2);
        v.header->orderedCount = static_cast<WORD>(--v.orderedCount);
        // Marked references are skipped here and in the second shift, since they designate the
        // moved child and get its final index at the end.
        ShiftOrderedIndexes(child->parent, nullptr, pos + 1, -1);
        e->flags &= static_cast<BYTE>(~kEntryOrdered);
    }
    WORD newIndex = kNoIndex;
    if (index != kNoIndex) {
        // The target counts in the list without the child. Moving slot 5 to index 2 in 5, 2, 7
        // first gives 2, 7 and then 2, 7, 5.
        DWORD m = index < v.orderedCount ? index : v.orderedCount;
        std::memmove(&v.order[m + 1], &v.order[m], (v.orderedCount - m) * 2);
        v.order[m] = id;
        v.header->orderedCount = static_cast<WORD>(++v.orderedCount);
        ShiftOrderedIndexes(child->parent, nullptr, m, +1);
        e->flags |= kEntryOrdered;
        newIndex = static_cast<WORD>(m);
    }
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) {
        // Sets the new index on the references to this child and clears the marks for the next
        // user.
        if (r->mark) r->index = newIndex;
        r->mark = 0;
    }
    MarkChanged(child->parent);
    return 0;
}

WORD LoadContainerBlock(BlockRef* ref, const DirectoryEntry* ownEntry) {
    // Containers outside a file store are accepted as they are.
    if (!ref->root || ref->root->type != kFileRootType) return 0;
    View v;
    WORD err = MakeView(ref, &v);
    if (err) return STORE_FAIL(kErrBadDisk);
    DWORD keep = 0;
    if (ref->root->address && ref->root->size >= kFileRootKeepDirectoriesOffset + 4)
        std::memcpy(&keep, ref->root->address + kFileRootKeepDirectoriesOffset, 4);
    // The directory is treated as fresh from the file only if its own entry has no stored mark and
    // the root's keep word is 0.
    bool clean = !(ownEntry && (ownEntry->flags & kEntryStoredMark)) && keep == 0;
    // These range checks run in both cases, because slot numbers index the directory and types
    // index the descriptor table.
    for (DWORD i = 0; i < v.orderedCount; ++i)
        if (v.order[i] >= v.slots) return STORE_FAIL(kErrBadDisk);
    for (DWORD i = 0; i < v.slots; ++i)
        if (v.dir[i].type >= kBlockTypeCount) return STORE_FAIL(kErrBadDisk);
    // A container read in stream form got its directory from the frame
    // reader, children made in memory; a reload keeps what memory holds.
    if (!clean) return 0;
    // The order list names each used slot once; the entries' ordered flags
    // follow it (a slot listed twice would make steps go round for ever).
    std::vector<bool> listed(v.slots, false);
    for (DWORD i = 0; i < v.orderedCount; ++i) {
        WORD slot = v.order[i];
        // Besides duplicates this rejects an order entry that names a free slot, so later steps
        // find a child at each listed position.
        if (listed[slot] || v.dir[slot].type == 0) return STORE_FAIL(kErrBadDisk);
        listed[slot] = true;
    }
    for (DWORD i = 0; i < v.slots; ++i)
        v.dir[i].flags = static_cast<BYTE>(listed[i] ? (v.dir[i].flags | kEntryOrdered) : (v.dir[i].flags & ~kEntryOrdered));
    // Like the addresses below, an attached object read from a file means nothing in this process.
    v.header->attachedObject = 0;
    v.header->reserved = 0;
    for (DWORD i = 0; i < v.slots; ++i) {
        DirectoryEntry& e = v.dir[i];
        if (!e.type) continue;
        // An address read from a file never designates memory of this process.
        e.address = 0;
        e.slack = 0;
        if ((e.flags & kEntryTransient) || (DescriptorOf(e.type).flags & kTypeTransient)) {
            std::memset(&e, 0, sizeof e);
            continue;
        }
        // The resident, bound and modified marks describe memory, and nothing is loaded yet; the
        // marks about storage and order stay.
        e.flags &= kEntryStoredMark | kEntryFileMark | kEntryOrdered;
    }
    return 0;
}

WORD ContainerTakeEntry(BlockRef* destParent, BlockRef* newRef, DirectoryEntry* sourceEntry, WORD id, WORD index) {
    (void)sourceEntry;
    newRef->id = id;
    newRef->index = index;
    // Makes just the slot and its order position. MoveBlock fills in the address and file fields
    // afterwards, once the directory has stopped growing and the source entry can be read at its
    // final place.
    WORD err = AddChildEntry(destParent, newRef);
    if (err) return FailAndReset(newRef, err, kLine + __LINE__);
    return 0;
}
