/*
 * Does the work that spans a whole subtree of blocks: walking it with one cursor reference,
 * finding a block along a path of steps, and copying or moving a block with its children. The
 * walks open children downwards and release the cursor upwards when a level runs out, so the open
 * references form one chain from the start block. CopyBlock picks a copy routine by storage kind
 * from StoreKindOperations, and the container and list copies go back to that table for their
 * children, so copying recurses with the depth of the tree. Through most of this code 0 means
 * done, 1 means there is nothing there or nothing more, and other codes are errors.
 */
#include "core/store/block_walk.h"

#include <cstring>
#include "core/base/service_tables.h"
#include "core/store/list_layouts.h"
#include "core/store/object_store.h"
#include "core/store/store_internal.h"

namespace {

constexpr SHORT kLine = 12000;

WORD g_untitledCounter = 0;
const BlockWalkServices* g_services = nullptr;

// The no-copy marker is not a callable address, so a callback has to pass this test before it is
// called.
bool Usable(TypeCallback cb) { return cb && cb != NoCopyCallback(); }

// Without flag 0x01 a type gets no record even if a range in the table covers it, so the no-copy
// marker has no effect on such a type.
const TypeCallbackRecord* RecordFor(const TypeCallbackRecord* table, WORD type) {
    if (!table || !(DescriptorOf(type).flags & kTypeHasCallbacks)) return nullptr;
    return FindTypeCallbackRecord(table, type);
}

bool Forbidden(const TypeCallbackRecord* rec) { return rec && rec->enter == NoCopyCallback(); }

WORD Enter(BlockRef* ref, const TypeCallbackRecord* table) {
    const TypeCallbackRecord* rec = RecordFor(table, ref->type);
    return rec && Usable(rec->enter) ? rec->enter(ref, table) : 0;
}
WORD Leave(BlockRef* ref, const TypeCallbackRecord* table) {
    const TypeCallbackRecord* rec = RecordFor(table, ref->type);
    return rec && Usable(rec->leave) ? rec->leave(ref, table) : 0;
}

// Releases the cursor; its parent becomes the cursor.
void ReleaseUp(BlockRef** cursor) {
    BlockRef* c = *cursor;
    BlockRef* parent = nullptr;
    ReleaseBlock(&c, &parent, 0);
    *cursor = parent;
}

// Raw pointers into a container's memory. They go stale as soon as the block is resized or moved,
// so a view is taken again after such work.
struct CView {
    DWORD fixed;
    ContainerHeader* header;
    DirectoryEntry* dir;
    WORD* order;
    bool ordered;
};

bool ContainerViewOf(BlockRef* c, CView* v) {
    if (CheckContainerLayout(c->address, c->size, c->type)) return false;
    v->fixed = DescriptorOf(c->type).fixedSize;
    v->ordered = KindOfRef(c) == kKindOrderedContainer;
    v->header = reinterpret_cast<ContainerHeader*>(c->address + v->fixed);
    v->dir = reinterpret_cast<DirectoryEntry*>(c->address + v->fixed + sizeof(ContainerHeader));
    // The order list starts right behind the directory at 16 bytes a slot, so 64 bytes after the
    // directory start for 4 slots. The pointer is computed for kind 3 too, but means something
    // only when ordered is set.
    v->order = reinterpret_cast<WORD*>(reinterpret_cast<BYTE*>(v->dir) + v->header->slotCount * 16u);
    return true;
}

// Drops order-list entries of slots that are free. Only kind 4 has an order
// list: the count word of a kind-3 container means nothing.
void CompactOrder(CView& v) {
    if (!v.ordered) return;
    DWORD n = 0;
    for (DWORD i = 0; i < v.header->orderedCount; ++i) {
        WORD s = v.order[i];
        // Compacting in place works because n never passes i. With slot 1 free, the list 3, 1, 2
        // becomes 3, 2, 0 with a count of 2.
        if (s < v.header->slotCount && v.dir[s].type) v.order[n++] = s;
    }
    for (DWORD i = n; i < v.header->orderedCount; ++i) v.order[i] = 0;
    v.header->orderedCount = static_cast<WORD>(n);
}

DWORD OrderPos(const CView& v, WORD slot) {
    if (!v.ordered) return kNoIndex;
    for (DWORD i = 0; i < v.header->orderedCount; ++i)
        if (v.order[i] == slot) return i;
    return kNoIndex;
}

WORD CopyBytes(BlockRef* copy, BlockRef* source) {
    WORD err = ResizeBlock(copy, source->size);
    if (err) return err;
    if (source->size && source->address) std::memcpy(copy->address, source->address, source->size);
    // Clears the not-bound and released bits with the rest, so the copy counts as bound from here
    // on.
    copy->state = 0;
    return 0;
}

}  // namespace

// The first matching record wins, so a record for type 20 alone must stand before one for 9 to
// 400. The scan has no length to go by and relies on the 0xFFFF record to stop.
const TypeCallbackRecord* FindTypeCallbackRecord(const TypeCallbackRecord* table, WORD type) {
    if (!table) return nullptr;
    for (const TypeCallbackRecord* r = table; r->firstType != 0xFFFF; ++r)
        if (type >= r->firstType && type <= r->lastType) return r;
    return nullptr;
}

// --- walks -----------------------------------------------------------------------

WORD ReleaseToRef(BlockRef* ref, BlockRef** cursor) {
    if (!cursor) return kErrNullRef;
    WORD first = 0;
    for (DWORD guard = 0; *cursor && *cursor != ref && guard < 100000; ++guard) {
        BlockRef* c = *cursor;
        BlockRef* parent = nullptr;
        WORD err = ReleaseBlock(&c, &parent, 0);
        *cursor = parent;
        // A block that still has open child references does not stop the climb; other errors do,
        // with the cursor already on the parent.
        if (err && err != kErrOpenChildRefs) {
            first = err;
            break;
        }
    }
    // If the climb ran off the top without meeting ref, or the cursor was null to begin with, the
    // caller still gets a usable cursor.
    if (!*cursor) *cursor = ref;
    if (first) STORE_FAIL(first);
    return first;
}

WORD ReleaseRefsToAncestor(BlockRef* ancestor, BlockRef** cursor) {
    if (!cursor) return kErrNullRef;
    while (*cursor && *cursor != ancestor) {
        BlockRef* c = *cursor;
        BlockRef* parent = nullptr;
        WORD err = ReleaseBlock(&c, &parent, kReleaseKeepChildren);
        // Refusal because of open children has two meanings. If the cursor is found on the
        // ancestor's own parent chain, the climb has already passed the ancestor and this counts
        // as success; otherwise some other reference below the cursor is in the way.
        if (err == kErrOpenChildRefs) {
            for (BlockRef* a = ancestor; a; a = a->parent)
                if (a == *cursor) return 0;  // the ancestor lies under it
            return STORE_FAIL(kErrOpenChildRefs);
        }
        *cursor = parent;
        if (err) return err;
    }
    return 0;
}

// Walks in preorder and reports arrivals at blocks, not the climbs between them. For a start S
// with children A and B, and a1 under A, repeated kWalkFirstChild calls give A, a1, B and then 1
// with the cursor back on S.
WORD WalkBlockTree(BlockRef* start, BlockRef** cursor, WORD mode) {
    if (!start || !cursor) return kErrNullRef;
    if (!IsBoundRef(start)) return 1;
    if (mode == kWalkRelease || mode == kWalkEnd) {
        WORD err = ReleaseToRef(start, cursor);
        if (err) return err;
        return mode == kWalkEnd ? 1 : 0;
    }
    BlockRef* cur = *cursor ? *cursor : start;
    if (mode == kWalkFirstChild || mode == kWalkLastChild) {
        BlockRef* c = nullptr;
        WORD err = OpenBlockStep(cur, &c, 0, mode);
        if (err == 0) {
            *cursor = c;
            return 0;
        }
        if (err != 1) return err;
        if (cur == start) {
            *cursor = start;
            return 1;
        }
        // A block without children turns the step into one to its sibling, in the same direction
        // as the descent asked for.
        mode = mode == kWalkFirstChild ? kWalkNext : kWalkPrevious;
    } else if (mode == kWalkNext || mode == kWalkPrevious) {
        if (cur == start) return STORE_FAIL(kErrBadMode);
    } else {
        return STORE_FAIL(kErrBadMode);
    }
    for (;;) {
        WORD err = StepBlockRef(cur, mode);
        if (err == 0) {
            *cursor = cur;
            return 0;
        }
        // The cursor is stored on errors as well, because earlier turns of the loop may have
        // released the reference the caller passed in.
        if (err != 1) {
            *cursor = cur;
            return err;
        }
        ReleaseUp(&cur);
        if (!cur || cur == start) {
            *cursor = start;
            return 1;
        }
    }
}

// Takes one step at a time and, unlike WalkBlockTree, shows the climbs. When siblings run out it
// answers 1 with the cursor on the parent; when a block has no children it answers 1 with the
// cursor unmoved. Either way the cursor then names a block whose children are finished, which is
// what CallTypeCallbacksInTree builds on.
WORD StepBlockTree(BlockRef* start, BlockRef** cursor, WORD mode) {
    if (!start || !cursor) return kErrNullRef;
    BlockRef* cur = *cursor ? *cursor : start;
    switch (mode) {
        case kWalkRelease:
        case kWalkEnd: {
            WORD err = ReleaseToRef(start, cursor);
            if (err) return err;
            return mode == kWalkEnd ? 1 : 0;
        }
        case kWalkFirstChild:
        case kWalkLastChild: {
            BlockRef* c = nullptr;
            WORD err = OpenBlockStep(cur, &c, 0, mode);
            if (err == 0) *cursor = c;
            return err;
        }
        case kWalkNext:
        case kWalkPrevious: {
            if (cur == start) return STORE_FAIL(kErrBadMode);
            WORD err = StepBlockRef(cur, mode);
            if (err != 1) return err;
            ReleaseUp(&cur);
            *cursor = cur;
            return 1;
        }
        case kWalkUp:
            if (cur == start) return STORE_FAIL(kErrBadMode);
            ReleaseUp(&cur);
            *cursor = cur;
            return 1;
        default:
            return STORE_FAIL(kErrBadMode);
    }
}

// Enter runs before a block's children and leave after them. For S with children A and B the order
// is enter S, enter A, leave A, enter B, leave B, leave S.
WORD CallTypeCallbacksInTree(BlockRef* start, const TypeCallbackRecord* table) {
    if (!start) return kErrNullRef;
    WORD err = Enter(start, table);
    if (err) return STORE_FAIL(err);
    BlockRef* cursor = start;
    WORD mode = kWalkFirstChild;
    for (;;) {
        err = StepBlockTree(start, &cursor, mode);
        if (err == 0) {
            err = Enter(cursor, table);
            mode = kWalkFirstChild;
        } else if (err == 1) {
            BlockRef* node = cursor ? cursor : start;
            err = Leave(node, table);
            if (node == start) return err ? STORE_FAIL(err) : 0;
            mode = kWalkNext;
        }
        // Catches step errors and callback codes alike. A callback that answers 1 ends the walk
        // here too, and is not taken for the end of a level.
        if (err) {
            ReleaseToRef(start, &cursor);
            return STORE_FAIL(err);
        }
    }
}

// Follows a zero-ended list of steps and replaces the caller's reference only on success. The path
// 0x8002, 0x4014, 0 opens the child with index 2 and then its first child of type 20. Since 0 ends
// the path, entry id 0 cannot be named by an id step.
WORD OpenBlockByPath(BlockRef** variable, const WORD* path) {
    if (!variable || !*variable) return kErrNullRef;
    if (!path) return STORE_FAIL(kErrNullPointer);
    BlockRef* base = *variable;
    BlockRef* cur = base;
    for (DWORD i = 0; path[i]; ++i) {
        WORD step = path[i];
        WORD op = step & 0x3FFF;
        WORD err = 0;
        BlockRef* c = nullptr;
        switch (step & 0xC000) {
            case kPathUp:
                if (i != 0 || cur != base) {
                    err = kErrNoSuchOperation;
                    break;
                }
                if (step == 0xFFFF) {
                    cur = cur->root;
                } else {
                    for (WORD n = 0; n < op && cur->parent; ++n) cur = cur->parent;
                }
                // The base moves up with the cursor, so that a later failure releases just the
                // references this path opened and none of the ancestors.
                base = cur;
                continue;
            case kPathById: err = OpenBlockById(cur, &c, op, 0); break;
            case kPathByType:
                // Under the file root a type step takes the first child whatever type it asks for.
                err = cur->type == kFileRootType ? OpenBlockStep(cur, &c, 0, kStepFirst)
                                                 : OpenBlockByType(cur, &c, op, 0);
                break;
            default: err = OpenBlockByIndex(cur, &c, op, 0); break;
        }
        if (err) {
            ReleaseToRef(base, &cur);
            // A missing block is an ordinary answer and goes back as 1 without a report.
            if (err != 1) STORE_FAIL(err);
            return err;
        }
        cur = c;
    }
    *variable = cur;
    return 0;
}

// --- copying ---------------------------------------------------------------------

WORD PlainCopy(BlockRef* copy, BlockRef* source, const TypeCallbackRecord* record, const TypeCallbackRecord* table) {
    WORD err = CopyBytes(copy, source);
    if (err) return err;
    if (record && Usable(record->enter)) return record->enter(copy, table);
    return 0;
}

// Copies the whole block bytewise first and then resolves it slot by slot, so children keep the
// ids they have in the source and free slots stay free.
WORD ContainerCopy(BlockRef* copy, BlockRef* source, const TypeCallbackRecord* record,
                   const TypeCallbackRecord* table) {
    CView sv{};
    if (!source->address || !ContainerViewOf(source, &sv)) return STORE_FAIL(kErrBadDisk);
    WORD err = CopyBytes(copy, source);
    if (err) return err;
    CView v{};
    if (!ContainerViewOf(copy, &v)) return STORE_FAIL(kErrBadDisk);
    v.header->attachedObject = 0;
    // The copied entries still carry the source's memory handles: forget them
    // all first, so that a failure can never free what the source owns.
    WORD slots = v.header->slotCount;
    for (WORD i = 0; i < slots; ++i) {
        v.dir[i].address = 0;
        v.dir[i].slack = 0;
        v.dir[i].flags &= static_cast<BYTE>(~(kEntryResident | kEntryBound));
    }
    if (record && Usable(record->enter)) {
        err = record->enter(copy, table);
        if (err) {
            // An emptied directory leaves nothing for the caller's clean-up to follow into
            // children.
            std::memset(v.dir, 0, slots * sizeof(DirectoryEntry));
            v.header->orderedCount = 0;
            return err;
        }
        // The enter callback may itself have released the copy; then there is nothing left to
        // fill, and that is no error.
        if (!IsBoundRef(copy)) return 0;
    }
    WORD i = 0;
    for (; i < slots && !err; ++i) {
        // Work on the previous child may have moved either block, so both views are taken afresh
        // for each slot. The source entry is copied by value below for the same reason.
        if (!ContainerViewOf(source, &sv) || !ContainerViewOf(copy, &v)) {
            err = STORE_FAIL(kErrBadDisk);
            break;
        }
        DirectoryEntry se = sv.dir[i];
        if (!se.type) continue;
        const TypeCallbackRecord* childRec = RecordFor(table, se.type);
        // Transient and forbidden children leave a free slot behind. The order list is closed up
        // at once, so children handled later get their index from the shortened list: with order
        // 5, 2, 7 and slot 2 left out, slot 7 gets index 1.
        if ((se.flags & kEntryTransient) || (DescriptorOf(se.type).flags & kTypeTransient) || Forbidden(childRec)) {
            std::memset(&v.dir[i], 0, sizeof(DirectoryEntry));
            CompactOrder(v);
            MarkChanged(copy);
            continue;
        }
        BlockRef* nc = nullptr;
        err = NewBlockRef(copy, &nc, 0);
        if (err) break;
        nc->type = se.type;
        nc->id = i;
        nc->index = static_cast<WORD>(OrderPos(v, i));
        // With its entry already set, the child fills the existing slot; without one, sizing it
        // would add a second entry to the directory.
        nc->entry = &v.dir[i];
        bool resident = (se.flags & kEntryResident) || se.address;
        // A child in memory, or one with no stored mark, is opened and copied by kind. A child
        // that exists just in the store file is read straight into the copy, without loading it
        // into the source first.
        if (resident || !(se.flags & kEntryStoredMark)) {
            BlockRef* sc = nullptr;
            err = OpenBlockById(source, &sc, i, kAccessPrivateCopy);
            if (!err) {
                err = StoreKindOperations.copy[KindOfRef(sc)](nc, sc, childRec, table);
                ReleaseBlock(&sc, nullptr, 0);
            }
        } else {
            const FileLayerOperations* f = CurrentFileLayer();
            DWORD context = 0;
            BlockRef* root = source->root;
            if (root && root->address && root->size >= kFileRootContextOffset + 4)
                std::memcpy(&context, root->address + kFileRootContextOffset, 4);
            err = (f && f->ReadStoredBlock && IsFileStoreRoot(source)) ? f->ReadStoredBlock(context, nc, &se)
                                                                        : STORE_FAIL(kErrEntryNotBindable);
            if (!err) nc->state = 0;
        }
        // File position and size describe the source's stored block, so the copy's entry drops
        // them and is marked modified.
        if (!err && IsBoundRef(nc) && nc->entry) {
            DirectoryEntry* ce = nc->entry;
            ce->filePosition = 0;
            ce->storedSize = 0;
            ce->flags = static_cast<BYTE>((ce->flags & (kEntryStoredMark | kEntryFileMark | kEntryOrdered)) |
                                          kEntryModified);
        }
        WORD e2 = nc ? ReleaseBlock(&nc, nullptr, 0) : 0;
        if (!err) err = e2;
    }
    if (err) {
        // Clear the slots not yet resolved.
        if (!ContainerViewOf(copy, &v)) return err;
        for (WORD j = i; j < slots; ++j) std::memset(&v.dir[j], 0, sizeof(DirectoryEntry));
        CompactOrder(v);
        return err;
    }
    // A document root copy gets its attached object.
    if (copy->type == 20 && g_services && g_services->EnsureDocumentObject) {
        err = g_services->EnsureDocumentObject(copy);
        if (err) return err;
    }
    if (record && Usable(record->leave)) return record->leave(copy, table);
    return 0;
}

// Keeps the pointer and not the contents, so the table must outlive its registration.
void RegisterBlockWalkServices(const BlockWalkServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(BlockWalkServices, g_services);

// Without a callback table the list is copied as one run of bytes. With one it is rebuilt element
// by element, so that forbidden elements can be left out and callbacks run on the others.
WORD ListCopy(BlockRef* copy, BlockRef* source, const TypeCallbackRecord* record, const TypeCallbackRecord* table) {
    if (!table) return PlainCopy(copy, source, record, table);
    BYTE kind = KindOfRef(source);
    copy->size = kind == kKindPackedList ? source->size : 0;
    copy->address = nullptr;
    WORD err = StoreKindOperations.create[kind](copy, source->type, copy->id, copy->index);
    if (err) return err;
    copy->state = 0;
    DWORD fixed = DescriptorOf(source->type).fixedSize;
    if (source->address && source->size >= fixed && copy->size >= fixed)
        std::memcpy(copy->address, source->address, fixed);
    if (record && Usable(record->enter)) {
        err = record->enter(copy, table);
        if (err) return err;
        if (!IsBoundRef(copy)) return 0;
    }
    WORD next = 0;
    for (WORD i = 0;; ++i) {
        BlockRef* sc = nullptr;
        err = OpenBlockByIndex(source, &sc, i, 0);
        if (err == 1) {
            err = 0;
            break;
        }
        if (err) return err;
        const TypeCallbackRecord* childRec = RecordFor(table, sc->type);
        if (Forbidden(childRec)) {
            ReleaseBlock(&sc, nullptr, 0);
            continue;
        }
        BlockRef* nc = nullptr;
        err = NewBlockRef(copy, &nc, 0);
        if (!err) {
            nc->type = sc->type;
            // Counts the elements kept, which leaves no gaps: if element 1 of 0, 1, 2 is
            // forbidden, the copy has indexes 0 and 1.
            nc->index = next++;
            err = StoreKindOperations.copy[KindOfRef(sc)](nc, sc, childRec, table);
            ReleaseBlock(&nc, nullptr, 0);
        }
        ReleaseBlock(&sc, nullptr, 0);
        if (err) return err;
    }
    err = StoreKindOperations.commit[kind](copy);
    if (err) return err;
    if (record && Usable(record->leave)) return record->leave(copy, table);
    return 0;
}

// Answers 1, without a report, when the table forbids copying the type. The new reference goes to
// out, or is released at once if out is null.
WORD CopyBlock(BlockRef* destination, BlockRef** out, BlockRef* source, WORD id, WORD index,
               const TypeCallbackRecord* table) {
    if (out) *out = nullptr;
    if (!destination || !source) return kErrNullRef;
    const TypeCallbackRecord* rec = RecordFor(table, source->type);
    if (Forbidden(rec)) return 1;
    BYTE kind = KindOfRef(source);
    if (kind == kKindFileRoot) return STORE_FAIL(kErrNoSuchOperation);
    if (!IsBoundRef(destination)) return STORE_FAIL(kErrParentNotBound);
    BlockRef* n = nullptr;
    // The destination's kind decides how the reference is made, the source's kind how the content
    // is copied.
    WORD err = StoreKindOperations.newChildRef[KindOfRef(destination)](destination, &n, 0);
    if (err) return err;
    n->type = source->type;
    n->id = id;
    n->index = index;
    err = StoreKindOperations.copy[kind](n, source, rec, table);
    if (err) {
        // If the copy got as far as being bound, a block exists and must be deleted, its child
        // references first. Otherwise just the reference has to go.
        if (IsBoundRef(n)) {
            ReleaseChildRefs(n);
            DeleteBlock(n);
        }
        FreeBlockRef(n, nullptr);
        return err;
    }
    n->state &= static_cast<BYTE>(~(kRefNotBound | kRefReleased));
    if (out) {
        *out = n;
        return 0;
    }
    return ReleaseBlock(&n, nullptr, 0);
}

WORD MoveBlock(BlockRef* destination, BlockRef** out, BlockRef* source, WORD id, WORD index,
               const TypeCallbackRecord* table) {
    if (out) *out = nullptr;
    if (!destination || !source) return kErrNullRef;
    // Moving would leave other references pointing at a cleared entry, so the source must have no
    // open children and no second reference.
    if (source->firstChild || CountRefsToBlock(source) > 1) return STORE_FAIL(kErrElementDesignated);
    BlockRef* n = nullptr;
    WORD err;
    // Between two kind-3 containers of one root the entry changes place and the block's memory
    // stays where it is. Other pairs go through a full copy followed by a delete.
    if (source->root == destination->root && source->parent && source->entry &&
        KindOfRef(source->parent) == kKindContainer && KindOfRef(destination) == kKindContainer) {
        err = NewBlockRef(destination, &n, 0);
        if (err) return err;
        n->type = source->type;
        err = ContainerTakeEntry(destination, n, source->entry, id, index);
        if (err) {
            FreeBlockRef(n, nullptr);
            return err;
        }
        DirectoryEntry* se = source->entry;  // followed the destination's growth
        DirectoryEntry* ne = n->entry;
        ne->address = se->address;
        ne->slack = se->slack;
        ne->filePosition = se->filePosition;
        ne->storedSize = se->storedSize;
        ne->type = se->type;
        ne->flags = static_cast<BYTE>((se->flags & ~(kEntryModified | kEntryUnused)) | kEntryBound | kEntryResident);
        // A block not loaded has no address, and its entry must not claim to be resident or bound.
        if (!ne->address) ne->flags &= static_cast<BYTE>(~(kEntryBound | kEntryResident));
        n->address = source->address;
        n->size = source->size;
        n->access |= source->access & kAccessHoldsMemory;
        n->state = 0;
        // The source entry is wiped before its reference is released, since the memory it named
        // now belongs to the new entry.
        std::memset(se, 0, sizeof *se);
        MarkChanged(source->parent);
        MarkChanged(destination);
        WORD keepId = source->id, keepIndex = source->index;
        MarkBlockRefReleased(source);
        source->id = keepId;
        source->index = keepIndex;
        // A callback failure does not undo the move: the block stays in the destination and the
        // error is returned.
        if (table) err = CallTypeCallbacksInTree(n, table);
    } else {
        err = CopyBlock(destination, &n, source, id, index, table);
        // The source is deleted only after a complete copy; if the table forbids the copy, the 1
        // is returned and the source stays.
        if (!err) err = DeleteBlock(source);
    }
    if (err) {
        if (n) ReleaseBlock(&n, nullptr, 0);
        return err;
    }
    if (out) {
        *out = n;
        return 0;
    }
    return ReleaseBlock(&n, nullptr, 0);
}

WORD RenumberUntitledStore(BlockRef* ref) {
    if (!ref) return kErrNullRef;
    BlockRef* root = ref->root;
    if (!root || root->type != kFileRootType || !root->address || root->size < kFileRootUntitledOffset + 2) return 0;
    WORD n;
    std::memcpy(&n, root->address + kFileRootUntitledOffset, 2);
    // A stored number of 0 is left alone and uses up no new number; other values are replaced by
    // the next count, starting from 1.
    if (n == 0) return 0;
    n = ++g_untitledCounter;
    std::memcpy(root->address + kFileRootUntitledOffset, &n, 2);
    MarkChanged(root);
    return 0;
}
