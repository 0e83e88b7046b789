/*
 * Runs the operations on blocks and on the references that designate them, leaving whatever
 * depends on the storage kind to handlers in StoreKindOperations. Work inside a parent, such as
 * stepping, seeking, moving, resizing and unbinding a child, is looked up by the parent's kind;
 * creating, committing, counting and freeing by the block's own kind. A child reference is bound
 * by a create, step or seek, and a close first settles its private copy or change and then unbinds
 * it. Deleting, detaching and retyping also search the list of live references, because others may
 * designate the same block. Results are codes: 0 is success, and 1 is a quiet "nothing there" that
 * FailAndReset does not report.
 */
#include "core/store/object_store.h"

#include <cstring>

#include "core/store/array_block.h"
#include "core/store/block_walk.h"
#include "core/store/store_internal.h"
#include "platform/kernel/memory.h"

namespace {

constexpr SHORT kLine = 2000;

// Null until SetFileLayerOperations is called; until then BindBlockRef can bind only entries whose
// block is in memory, or references opened with kAccessNoLoad.
const FileLayerOperations* g_fileLayer = nullptr;

const KindOperationTable& Ops() { return StoreKindOperations; }
BYTE ParentKind(const BlockRef* ref) { return KindOfRef(ref->parent); }

// True when the entry pointer belongs to this block (a directory child), not
// to the list it lives in.
bool OwnsEntry(const BlockRef* ref) {
    if (!ref->parent || !ref->entry) return false;
    BYTE k = ParentKind(ref);
    // A list's element carries the entry of the list itself (see BindListElement), so a type or an
    // unused or transient flag written through it would land on the whole list.
    return k == kKindContainer || k == kKindOrderedContainer || k == kKindFileRoot;
}

// Adds delta to the address and entry pointers below ref that lie in the moved bytes, from
// oldAddress up to but not including oldAddress + size; ref's own pointers are the caller's to
// set. With oldAddress 0x1000, size 0x100 and delta 0x40, a child at 0x1080 goes to 0x10C0 and one
// at 0x1100 stays. The recursion goes on below children that did not move themselves.
void ShiftSubtree(BlockRef* ref, BYTE* oldAddress, DWORD size, std::ptrdiff_t delta, int depth) {
    BlockRef* first = ref->firstChild;
    if (!first || depth > 64) return;
    auto lo = reinterpret_cast<uintptr_t>(oldAddress);
    uintptr_t hi = lo + size;
    BlockRef* c = first;
    // Siblings form a ring, so the walk ends on meeting the first child again rather than on a
    // null pointer.
    do {
        auto a = reinterpret_cast<uintptr_t>(c->address);
        if (c->address && a >= lo && a < hi) c->address += delta;
        auto e = reinterpret_cast<uintptr_t>(c->entry);
        if (c->entry && e >= lo && e < hi)
            c->entry = reinterpret_cast<DirectoryEntry*>(reinterpret_cast<BYTE*>(c->entry) + delta);
        ShiftSubtree(c, oldAddress, size, delta, depth + 1);
        c = c->next;
    } while (c && c != first);
}

// The part of a close that settles the block's bytes: a private copy is
// freed, a change made through the reference committed.
WORD SettleRef(BlockRef* ref) {
    WORD err = 0;
    if ((ref->access & kAccessPrivateCopy) && (ref->access & kAccessHoldsMemory)) {
        // The copy is the reference's own: free only its bytes, never what
        // the stored block shares with it.
        err = FreeBlockBytes(ref->type, ref->address);
        ref->address = nullptr;
        // Clearing the change flag here too means that edits made in a private copy are dropped
        // with it and never reach the commit handler.
        ref->access &= static_cast<BYTE>(~(kAccessHoldsMemory | kAccessChanged));
    } else if (ref->access & kAccessChanged) {
        // The flag is cleared and the entry marked modified whatever commit returns; its code goes
        // back to the caller.
        err = Ops().commit[KindOfRef(ref)](ref);
        ref->access &= static_cast<BYTE>(~kAccessChanged);
        if (ref->entry) ref->entry->flags |= kEntryModified;
    }
    return err;
}

// The parent kind's unbind handler of a child reference.
void UnbindThroughParent(BlockRef* ref) { Ops().unbind[ParentKind(ref)](ref); }

// The part of a close that forgets the binding of a child reference; unbind
// is its parent kind's handler.
template <class Unbind>
void ForgetBinding(BlockRef* ref, Unbind unbind) {
    // The handler has to run first, while address, type and entry still tell it what is being
    // unbound. index and id keep their values afterwards.
    unbind(ref);
    ref->address = nullptr;
    ref->size = 0;
    ref->type = 0;
    ref->entry = nullptr;
    ref->access &= static_cast<BYTE>(~(kAccessHoldsMemory | kAccessChanged));
    ref->state |= kRefNotBound;
}

// CloseBlockRef of a reference that is there, unbinding a child through
// unbind (its parent kind's handler).
template <class Unbind>
WORD CloseRef(BlockRef* ref, Unbind unbind) {
    // Child references may point into this block's bytes or entries, so the close is refused until
    // they are released.
    if (ref->firstChild) return STORE_FAIL(kErrOpenChildRefs);
    if (!IsBoundRef(ref)) {
        ref->state |= kRefNotBound;
        return 0;
    }
    // Only a private copy or a change has anything to settle.
    WORD err = ref->access & (kAccessPrivateCopy | kAccessChanged) ? SettleRef(ref) : 0;
    if (!ref->parent) return err ? STORE_FAIL(err) : 0;  // a root keeps its memory until released
    // The binding is forgotten even when settling failed; the error is reported only after that,
    // so the reference is unbound either way.
    ForgetBinding(ref, unbind);
    if (err) STORE_FAIL(err);
    return err;
}
WORD CloseRef(BlockRef* ref) { return CloseRef(ref, UnbindThroughParent); }

// UnbindForSeek with the parent kind's unbind handler given.
template <class Unbind>
WORD UnbindForSeekWith(BlockRef* ref, Unbind unbind) {
    // An unbound reference has nothing to settle and no binding for a handler to undo; only
    // leftover fields are cleared.
    if (!IsBoundRef(ref)) {
        ref->address = nullptr;
        ref->size = 0;
        ref->entry = nullptr;
        ref->type = 0;
        ref->state |= kRefNotBound;
        return 0;
    }
    return CloseRef(ref, unbind);
}

}  // namespace

// --- shared bookkeeping -----------------------------------------------------

const FileLayerOperations* CurrentFileLayer() { return g_fileLayer; }
void SetFileLayerOperations(const FileLayerOperations* operations) { g_fileLayer = operations; }
WORD FreeBlockMemory(BlockRef* ref) { return FreeRefMemory(ref); }

bool IsFileStoreRoot(const BlockRef* ref) {
    return ref && ref->root && ref->root->type == kFileRootType && KindOfType(kFileRootType) == kKindFileRoot;
}

// Besides being the very same reference, two match only if their own fields agree and their
// parents match in turn, up to a shared parent. The entry alone cannot decide, since all elements
// of a list share the list's entry; address and index tell them apart. A private copy matches only
// itself, and so does a root, which has no parent.
bool DesignatesSame(const BlockRef* a, const BlockRef* b) {
    if (a == b) return true;
    // The fields that tell most references apart come first.
    if (!a || !b || a->entry != b->entry || a->address != b->address || a->index != b->index) return false;
    if (!IsBoundRef(a) || !IsBoundRef(b)) return false;
    if ((a->access | b->access) & kAccessPrivateCopy) return false;
    if (a->root != b->root || !a->parent || !b->parent) return false;
    if (a->id != b->id || a->type != b->type) return false;
    return a->parent == b->parent || DesignatesSame(a->parent, b->parent);
}

// Lets a failing path reset the reference and return the code in one statement. Codes 0 and 1 pass
// through without a report.
WORD FailAndReset(BlockRef* ref, WORD code, SHORT line) {
    if (ref) ResetBlockRef(ref);
    if (code != 1 && code != 0) ReportError(code, nullptr, line);
    return code;
}

void ShiftSubtreeRefs(BlockRef* ref, BYTE* oldAddress, DWORD size, std::ptrdiff_t delta) {
    ShiftSubtree(ref, oldAddress, size, delta, 0);
}

void RefreshListChildren(BlockRef* list,
                         bool (*locate)(BlockRef* list, WORD index, BYTE** address, DWORD* size, WORD* type)) {
    RefreshListChildrenFrom(list, 0, [&](WORD index, BYTE** address, DWORD* size, WORD* type) {
        return locate(list, index, address, size, type);
    });
}

// Points child at bytes that lie inside the list's own memory. kAccessHoldsMemory is cleared for
// that reason: closing the child must not free them. The entry is the list's, so a change to the
// child marks the list modified.
void BindListElement(BlockRef* child, const BlockRef* list, WORD index, BYTE* address, DWORD size, WORD type) {
    child->address = address;
    child->size = size;
    child->type = type;
    child->index = index;
    child->id = kNoId;
    child->entry = list->entry;
    child->state = 0;
    child->access &= static_cast<BYTE>(~(kAccessHoldsMemory | kAccessChanged));
}

// Turns a seek mode and key into an index without limiting it to 0 to n - 1, so the caller has to
// check the range. cur below 0 means no current position. The key is signed in the relative modes:
// 0xFFFF is -1, giving 4 from cur 5 under kSeekRelative, and 9 of n 10 under kSeekFromEnd.
long SeekTargetIndex(WORD mode, WORD key, long cur, long n, bool released) {
    switch (mode) {
        case kSeekRelative: return cur + static_cast<SHORT>(key);
        case kSeekFromEnd: return n + static_cast<SHORT>(key);
        case kStepFirst: return 0;
        // Once the current element is gone, its successor has moved into index cur, so the next
        // step stays there; adding 1 would skip an element.
        case kStepNext: return cur < 0 ? 0 : (released ? cur : cur + 1);
        // Without a position, stepping back starts at the last element; in an empty list that
        // gives -1.
        case kStepPrevious: return cur < 0 ? n - 1 : cur - 1;
        case kStepLast: return n - 1;
        default: return key;
    }
}

// Binds ref to a directory entry in one of three ways: to the block in memory, or a copy of it;
// without bytes, under kAccessNoLoad; or by having the file layer read the block. The failures
// past the null check reset the reference.
WORD BindBlockRef(BlockRef* ref, DirectoryEntry* entry) {
    if (!ref) return kErrNullRef;
    if (!entry) return FailAndReset(ref, kErrEntryNotBindable, kLine + __LINE__);
    ref->type = entry->type;
    ref->entry = entry;
    // An address in the entry counts as proof that the block is in memory, so a missing resident
    // flag is set before it is tested.
    if (entry->address && !(entry->flags & kEntryResident)) entry->flags |= kEntryResident;
    DWORD size = 0;
    BYTE* p = (entry->flags & kEntryResident) ? EntryAddressAndSize(entry, &size) : nullptr;
    if (p) {
        entry->flags |= kEntryBound;
        // The copy is made before ref->address is set, so that the reference never points at the
        // shared bytes and SettleRef can free what it holds.
        if (ref->access & kAccessPrivateCopy) {
            BYTE* copy = AllocBlockBytes(ref->type, size, p);
            if (!copy) return FailAndReset(ref, kErrOutOfMemory, kLine + __LINE__);
            std::memcpy(copy, p, size);
            p = copy;
        }
        ref->address = p;
        ref->size = size;
        ref->access |= kAccessHoldsMemory;
        ref->state = 0;
    } else if (ref->access & kAccessNoLoad) {
        // The binding is valid, with type and entry set, but has no bytes: users of such a
        // reference must expect a null address and size 0.
        ref->address = nullptr;
        ref->size = 0;
        ref->state = 0;
    } else if (IsFileStoreRoot(ref) && g_fileLayer && g_fileLayer->ReadStoredBlock && ref->root->address &&
               ref->root->size >= kFileRootContextOffset + 4) {
        DWORD context;
        // The context handed to the reader lies in the file root's own block; the condition above
        // has made sure that its 4 bytes are inside it.
        std::memcpy(&context, ref->root->address + kFileRootContextOffset, 4);
        ref->state = 0;
        WORD err = g_fileLayer->ReadStoredBlock(context, ref, entry);
        // A reader that reports success yet leaves no address, no size and no address in the entry
        // has loaded nothing, so it is turned into a failure.
        if (!err && !ref->address && ref->size == 0 && !EntryAddress(entry)) err = kErrEntryNotBindable;
        if (err) return FailAndReset(ref, err, kLine + __LINE__);
        entry->flags |= kEntryResident | kEntryBound;
        // A container read from a file needs a further step before use, which LoadContainerBlock
        // does; the kind is taken from the entry after the read.
        BYTE k = KindOfType(entry->type);
        if (k == kKindContainer || k == kKindOrderedContainer) {
            err = LoadContainerBlock(ref, entry);
            if (err) return FailAndReset(ref, err, kLine + __LINE__);
        }
    } else {
        return FailAndReset(ref, kErrEntryNotBindable, kLine + __LINE__);
    }
    // Binding a block puts it back in use, which withdraws an earlier unused mark.
    entry->flags &= static_cast<BYTE>(~kEntryUnused);
    return 0;
}

WORD UnbindForSeek(BlockRef* ref) { return UnbindForSeekWith(ref, UnbindThroughParent); }

// Same as UnbindForSeek for a caller that knows the parent is a container: the handler is named
// directly instead of being looked up by kind.
WORD UnbindContainerChildForSeek(BlockRef* ref) { return UnbindForSeekWith(ref, ContainerUnbind); }

// For an ordinary bound element only a pending change is settled; the binding is left in place for
// the seek to replace, without the unbind handler. Unbound references, private copies, roots and
// references with open children take the full route. A failed commit drops the binding after all.
WORD UnbindListChildForSeek(BlockRef* ref) {
    if (!IsBoundRef(ref) || ref->firstChild || !ref->parent || (ref->access & kAccessPrivateCopy))
        return UnbindForSeek(ref);
    WORD err = SettleRef(ref);
    if (!err) return 0;
    ForgetBinding(ref, UnbindThroughParent);
    return STORE_FAIL(err);
}

// --- start-up ----------------------------------------------------------------

WORD StartObjectStore() {
    // Block types are registered even if the pool could not be made; the pool's error takes
    // precedence in the result.
    WORD err = CreateBlockRefPool();
    WORD e2 = RegisterStoreBlockTypes();
    return err ? err : e2;
}

void StopObjectStore() { FreeBlockRefPool(); }

// --- creating and opening ------------------------------------------------------

namespace {

// CreateBlock's work, with the block's creation given by `make` (the kind's
// create, or an array made with its room).
template <class Make>
WORD CreateWith(BlockRef* parent, BlockRef** out, Make make) {
    // Makes a reference, under the parent or as a root, and lets make build the block in it.
    // Nothing is stored in out unless both succeed.
    BlockRef* r = nullptr;
    WORD err;
    if (parent) {
        if (!IsBoundRef(parent)) return STORE_FAIL(kErrParentNotBound);
        err = Ops().newChildRef[KindOfRef(parent)](parent, &r, 0);
    } else {
        err = NewBlockRef(nullptr, &r, 0);
    }
    if (err) return err;
    err = make(r);
    if (err) {
        // Only a root's memory is freed here, and before its reference, which is what leads to it.
        if (!r->parent) FreeRefMemory(r);
        FreeBlockRef(r, nullptr);
        return err;
    }
    r->state = 0;
    if (out) {
        *out = r;
        return 0;
    }
    // A caller that wants no reference still gets a child block: it stays in the parent and only
    // the reference goes. For a block without a parent, this release frees the block as well.
    return ReleaseBlock(&r, nullptr, 0);
}

// The storage kind of a type a block can be made of, else the error.
WORD CreatableKind(WORD type, BYTE* kind) {
    if (type >= kBlockTypeCount || !IsRegisteredBlockType(type)) return STORE_FAIL(kErrTypeNotRegistered);
    *kind = DescriptorOf(type).storageKind;
    return *kind < kStorageKindCount ? 0 : STORE_FAIL(kErrNotAllowed);
}

}  // namespace

WORD CreateBlock(BlockRef* parent, BlockRef** out, WORD type, WORD id, WORD index) {
    if (out) *out = nullptr;
    BYTE kind;
    if (WORD err = CreatableKind(type, &kind)) return err;
    return CreateWith(parent, out, [&](BlockRef* r) { return Ops().create[kind](r, type, id, index); });
}

// room counts elements, not bytes, and only the two array kinds accept it.
WORD CreateArrayBlock(BlockRef* parent, BlockRef** out, WORD type, WORD id, WORD index, DWORD room) {
    if (out) *out = nullptr;
    BYTE kind;
    if (WORD err = CreatableKind(type, &kind)) return err;
    if (kind != kKindArray && kind != kKindArray9) return STORE_FAIL(kErrNotAllowed);
    const TypeDescriptor& d = DescriptorOf(type);
    // The sum is formed in 64 bits so that a huge room cannot wrap to a small size. With a fixed
    // part of 10, elements of 4 and room 0x40000000, a 32-bit product would be 0 and the total 10;
    // here it is 4294967306.
    if (uint64_t(d.fixedSize) + uint64_t(room) * d.elementSize >= kArrayBlockLimit) return STORE_FAIL(kErrArrayLimit);
    return CreateWith(parent, out, [&](BlockRef* r) { return ArrayCreateWithRoom(r, type, id, index, room); });
}

// Replaces the block of a child reference with a new one under the same parent, keeping the
// reference itself. The type is checked before the delete, so an unregistered type leaves the old
// block alone; if the creation fails later, the old block is already gone and the reference is
// reset.
WORD RecreateBlock(BlockRef* ref, WORD type, WORD id, WORD index) {
    if (!ref) return kErrNullRef;
    if (!ref->parent || !IsBoundRef(ref->parent)) return 1;
    if (type >= kBlockTypeCount || !IsRegisteredBlockType(type)) return STORE_FAIL(kErrTypeNotRegistered);
    DWORD oldSize = ref->size;
    if (IsBoundRef(ref)) {
        WORD err = DeleteBlock(ref);
        if (err) return err;
    }
    ref->state = kRefNotBound;
    ref->id = id;
    ref->index = index;
    ref->size = oldSize;  // a packed list made again in place keeps at least this size
    ref->address = nullptr;
    WORD err = Ops().create[DescriptorOf(type).storageKind](ref, type, id, index);
    if (err) {
        ResetBlockRef(ref);
        return err;
    }
    ref->state = 0;
    return 0;
}

namespace {

// Opens a child reference of the parent and positions it with seek(child,
// kind): the parent's storage kind, read once for the new reference and for
// the seek (a child's parent is that parent), the seek called directly.
template <class Seek>
WORD OpenWith(BlockRef* parent, BlockRef** out, BYTE access, Seek seek) {
    // The caller's pointer is nulled before anything else can fail and set only after the seek
    // succeeded, so an error never leaves a stale reference in it.
    if (!out) return kErrNullRef;
    *out = nullptr;
    if (!parent) return kErrNullRef;
    if (!IsBoundRef(parent)) return STORE_FAIL(kErrParentNotBound);
    const BYTE kind = KindOfRef(parent);
    BlockRef* r = nullptr;
    WORD err = Ops().newChildRef[kind](parent, &r, access);
    if (err) return err;
    err = seek(r, kind);
    if (err) {
        FreeBlockRef(r, nullptr);
        return err;
    }
    *out = r;
    return 0;
}

}  // namespace

// Step 0 skips the seek and yields a child reference that is not positioned yet, for a later step
// or seek.
WORD OpenBlockStep(BlockRef* parent, BlockRef** out, BYTE access, WORD step) {
    return OpenWith(parent, out, access,
                    [step](BlockRef* r, BYTE kind) { return step ? Ops().step[kind](r, step) : WORD(0); });
}
WORD OpenBlockById(BlockRef* parent, BlockRef** out, WORD id, BYTE access) {
    return OpenWith(parent, out, access,
                    [id](BlockRef* r, BYTE kind) { return Ops().seekById[kind](r, id, kSeekAbsolute); });
}
WORD OpenBlockByIndex(BlockRef* parent, BlockRef** out, WORD index, BYTE access) {
    return OpenWith(parent, out, access,
                    [index](BlockRef* r, BYTE kind) { return Ops().seekByIndex[kind](r, index, kSeekAbsolute); });
}
// kStepFirst as the mode makes this the first child of the type, not the next one after some
// position.
WORD OpenBlockByType(BlockRef* parent, BlockRef** out, WORD type, BYTE access) {
    return OpenWith(parent, out, access,
                    [type](BlockRef* r, BYTE kind) { return Ops().seekByType[kind](r, type, kStepFirst); });
}

WORD StepBlockRef(BlockRef* ref, WORD step) {
    if (!ref) return kErrNullRef;
    if (!ref->parent) return STORE_FAIL(kErrNoSuchOperation);
    return Ops().step[ParentKind(ref)](ref, step);
}
WORD SeekBlockById(BlockRef* ref, WORD id, WORD mode) {
    if (!ref) return kErrNullRef;
    if (!ref->parent) return STORE_FAIL(kErrNoSeekById);
    return Ops().seekById[ParentKind(ref)](ref, id, mode);
}
WORD SeekBlockByIndex(BlockRef* ref, WORD index, WORD mode) {
    if (!ref) return kErrNullRef;
    if (!ref->parent) return STORE_FAIL(kErrNoSeekByIndex);
    return Ops().seekByIndex[ParentKind(ref)](ref, index, mode);
}
WORD SeekBlockByType(BlockRef* ref, WORD type, WORD mode) {
    if (!ref) return kErrNullRef;
    if (!ref->parent) return STORE_FAIL(kErrNoSeekByType);
    return Ops().seekByType[ParentKind(ref)](ref, type, mode);
}

// --- closing and releasing -----------------------------------------------------

WORD CloseBlockRef(BlockRef* ref) { return ref ? CloseRef(ref) : kErrNullRef; }

// Settles and frees a reference; for a root the block's memory goes too. Open child references are
// released first, and although the release then goes through, the result is kErrOpenChildRefs.
// With kReleaseKeepChildren they stop it instead, and nothing is changed. The reference is freed
// even if closing it fails.
WORD ReleaseBlock(BlockRef** variable, BlockRef** outParent, WORD releaseFlags) {
    if (!variable || !*variable) return STORE_FAIL(kErrNullRef);
    BlockRef* r = *variable;
    WORD childErr = 0;
    if (r->firstChild) {
        if (releaseFlags & kReleaseKeepChildren) return kErrOpenChildRefs;
        while (r->firstChild) {
            // The loop relies on each release unlinking the first child; the local pointer is
            // there for ReleaseBlock to null.
            BlockRef* c = r->firstChild;
            ReleaseBlock(&c, nullptr, releaseFlags);
        }
        childErr = kErrOpenChildRefs;
    }
    WORD err = 0;
    if (r->parent) {
        WORD flags = releaseFlags & (kFlagModified | kFlagUnused | kFlagTransient);
        // Flags go in before the close, because the close clears ref->entry, through which they
        // are written.
        if (flags && IsBoundRef(r)) SetBlockFlags(r, flags);
        err = CloseBlockRef(r);
    } else {
        err = Ops().freeBlock[KindOfRef(r)](r);
    }
    BlockRef* parent = nullptr;
    FreeBlockRef(r, &parent);
    if (outParent) *outParent = parent;
    // Both arguments may be the same variable: ReleaseBlock(&r, &r, 0) leaves the parent in r, so
    // a caller can climb the tree with one pointer.
    if (variable != outParent) *variable = nullptr;
    if (childErr) return STORE_FAIL(childErr);
    return err;
}

// Goes to the deepest references first, so each ReleaseBlock finds no open children and does not
// report kErrOpenChildRefs. All are released even after a failure, and the first error is
// returned.
WORD ReleaseChildRefs(BlockRef* ref) {
    if (!ref) return kErrNullRef;
    WORD first = 0;
    while (ref->firstChild) {
        BlockRef* c = ref->firstChild;
        WORD err = ReleaseChildRefs(c);
        if (!first) first = err;
        err = ReleaseBlock(&c, nullptr, 0);
        if (!first) first = err;
    }
    return first;
}

// --- deleting -------------------------------------------------------------------

WORD DeleteBlock(BlockRef* ref) {
    // Deletes the block itself, not just the reference, which the caller still has to release. A
    // root's memory is freed at once; a child is taken out by its parent's kind, and the parent
    // counts as changed because its contents did.
    if (!ref) return kErrNullRef;
    if (ref->firstChild) return STORE_FAIL(kErrOpenChildRefs);
    if (!ref->parent) {
        WORD err = Ops().freeBlock[KindOfRef(ref)](ref);
        MarkBlockRefReleased(ref);
        return err;
    }
    if (!IsBoundRef(ref)) return STORE_FAIL(kErrEntryNotBindable);
    // A block that another live reference designates is not deleted, as that reference would be
    // left pointing at nothing. The other one is marked with kRefDeleteTried.
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) {
        if (r != ref && DesignatesSame(r, ref)) {
            r->state |= kRefDeleteTried;
            return STORE_FAIL(kErrElementDesignated);
        }
    }
    BlockRef* parent = ref->parent;
    WORD err = Ops().deleteChild[KindOfRef(parent)](ref);
    if (err) return err;
    MarkChanged(parent);
    return 0;
}

// Deletes the children from the last to the first until the step returns 1, meaning none is left.
// With a table, the callbacks run on each child's tree beforehand, and an error from them stops
// the work; children deleted up to then stay deleted.
WORD DeleteChildBlocks(BlockRef* ref, const TypeCallbackRecord* table) {
    if (!ref) return kErrNullRef;
    if (ref->firstChild) return STORE_FAIL(kErrOpenChildRefs);
    for (;;) {
        BlockRef* c = nullptr;
        WORD err = OpenBlockStep(ref, &c, 0, kStepLast);
        if (err == 1) return 0;
        if (err) return err;
        if (table) {
            err = CallTypeCallbacksInTree(c, table);
            if (err) {
                ReleaseBlock(&c, nullptr, 0);
                return err;
            }
        }
        err = DeleteBlock(c);
        ReleaseBlock(&c, nullptr, 0);
        // Without this exit, a child that cannot be deleted would be opened again as the last one
        // without end.
        if (err) return err;
    }
}

WORD SetBlockPosition(BlockRef* ref, WORD index) {
    if (!ref) return kErrNullRef;
    if (!ref->parent) return STORE_FAIL(kErrNoSuchOperation);
    return Ops().moveChild[ParentKind(ref)](ref, index);
}

// A root or a private copy has memory of its own and is resized directly. Other children go
// through the parent's kind, since an element may lie inside the parent's bytes and its neighbours
// have to make way.
WORD ResizeBlock(BlockRef* ref, DWORD newSize) {
    if (!ref) return kErrNullRef;
    if (!ref->parent || ((ref->access & kAccessPrivateCopy) && (ref->access & kAccessHoldsMemory))) {
        WORD err = ResizeBlockMemory(ref, newSize);
        if (!err) ref->state &= static_cast<BYTE>(~(kRefNotBound | kRefReleased));
        return err;
    }
    return Ops().resizeChild[ParentKind(ref)](ref, newSize);
}

// --- counting and state -----------------------------------------------------------

DWORD CountBlockElements(BlockRef* ref) {
    if (!ref) {
        STORE_FAIL(kErrNullRef);
        return 0;
    }
    if (!IsBoundRef(ref)) return 0;
    return Ops().countElements[KindOfRef(ref)](ref);
}

// Gives -2 whenever there is no position to speak of: a null or unbound reference, or a block that
// is not a container.
long ChildStepPosition(BlockRef* ref, WORD id, WORD leftOut) {
    if (!ref || !IsBoundRef(ref)) return -2;
    const BYTE kind = KindOfRef(ref);
    return kind == kKindContainer || kind == kKindOrderedContainer ? ContainerStepPosition(ref, id, leftOut) : -2;
}

// The handler fills local counts, so any of the three outputs may be null; those given are 0 even
// when the reference is null.
WORD CountChildBlocks(BlockRef* ref, WORD type, DWORD* plain, DWORD* ordered, DWORD* total) {
    DWORD p = 0, o = 0, t = 0;
    if (plain) *plain = 0;
    if (ordered) *ordered = 0;
    if (total) *total = 0;
    if (!ref) return kErrNullRef;
    WORD err = Ops().countChildren[KindOfRef(ref)](ref, type, &p, &o, &t);
    if (plain) *plain = p;
    if (ordered) *ordered = o;
    if (total) *total = t;
    return err;
}

// Commits a change without closing the reference. While child references are open it does nothing
// and returns 0, and the change flag stays set for a later flush or close.
WORD FlushBlock(BlockRef* ref) {
    if (!ref) return kErrNullRef;
    if (!(ref->access & kAccessChanged) || ref->firstChild) return 0;
    WORD err = Ops().commit[KindOfRef(ref)](ref);
    ref->access &= static_cast<BYTE>(~kAccessChanged);
    return err;
}

// Sums 8 for transient, 2 for unused and 1 for modified: entry flags 0x24 (transient and modified)
// give 9. References that do not hold memory, such as those set by BindListElement, give 0.
WORD GetBlockState(BlockRef* ref) {
    if (!ref || !ref->entry || !(ref->access & kAccessHoldsMemory)) return 0;
    BYTE f = ref->entry->flags;
    return static_cast<WORD>(((f & kEntryTransient) ? 8 : 0) + ((f & kEntryUnused) ? 2 : 0) +
                             ((f & kEntryModified) ? 1 : 0));
}

WORD SetBlockFlags(BlockRef* ref, WORD request) {
    if (!ref) return kErrNullRef;
    if (!ref->entry) return 0;
    // The modified flag may pass through a list element to the list's entry, since a changed
    // element does change the list; the other two flags may not.
    if (request & kFlagModified) ref->entry->flags |= kEntryModified;
    if (OwnsEntry(ref)) {
        // A block is marked unused only if this is the last reference to it; with others still
        // designating it the request is ignored without an error.
        if ((request & kFlagUnused) && CountRefsToBlock(ref) == 1) ref->entry->flags |= kEntryUnused;
        if (request & kFlagTransient) ref->entry->flags |= kEntryTransient;
    }
    return 0;
}

WORD ClearBlockFlags(BlockRef* ref, WORD request) {
    if (!ref) return kErrNullRef;
    if (!ref->entry) return 0;
    if (request & kFlagModified) ref->entry->flags &= static_cast<BYTE>(~kEntryModified);
    if (OwnsEntry(ref)) {
        if (request & kFlagUnused) ref->entry->flags &= static_cast<BYTE>(~kEntryUnused);
        if (request & kFlagTransient) ref->entry->flags &= static_cast<BYTE>(~kEntryTransient);
    }
    return 0;
}

// Counts ref itself, so the result is at least 1 for any reference, and 1 means that nobody else
// designates the block. Each call walks all live references.
DWORD CountRefsToBlock(BlockRef* ref) {
    if (!ref) return 0;
    DWORD n = 1;
    if (!IsBoundRef(ref)) return n;
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext)
        if (r != ref && DesignatesSame(r, ref)) ++n;
    return n;
}

WORD DuplicateBlockRef(BlockRef* ref, BlockRef** out) {
    if (!out) return kErrNullRef;
    *out = nullptr;
    if (!ref) return kErrNullRef;
    if (!ref->parent) return STORE_FAIL(kErrNotAllowed);
    BlockRef* d = nullptr;
    WORD err = NewBlockRef(ref->parent, &d, ref->access);
    if (err) return err;
    d->address = ref->address;
    d->size = ref->size;
    d->type = ref->type;
    d->index = ref->index;
    d->id = ref->id;
    d->entry = ref->entry;
    d->state = ref->state;
    // The duplicate starts without the change flag: the pending change stays with the original,
    // which commits it once.
    d->access = static_cast<BYTE>(ref->access & ~kAccessChanged);
    if ((ref->access & kAccessPrivateCopy) && (ref->access & kAccessHoldsMemory) && ref->address) {
        // A private copy is freed when its reference closes, so the duplicate needs bytes of its
        // own; sharing them would free the same memory twice.
        BYTE* copy = AllocBlockBytes(ref->type, ref->size, ref->address);
        if (!copy) {
            FreeBlockRef(d, nullptr);
            return STORE_FAIL(kErrOutOfMemory);
        }
        std::memcpy(copy, ref->address, ref->size);
        d->address = copy;
    }
    *out = d;
    return 0;
}

// A looser test than DesignatesSame: with an address on either side, address and index decide,
// whatever the parents are. Without one, parent, type, id and index must agree.
bool SameBlock(const BlockRef* a, const BlockRef* b) {
    if (!a || !b) return false;
    if (a == b) return true;
    if (a->address || b->address) return a->address == b->address && a->index == b->index;
    return a->parent == b->parent && a->type == b->type && a->id == b->id && a->index == b->index;
}

// Overwrites just the type's fixed part and keeps the bytes after it. buffer must hold at least
// fixedSize bytes, as its length is not passed.
WORD WriteBlockHeader(BlockRef* ref, const void* buffer) {
    if (!ref) return kErrNullRef;
    if (!buffer) return STORE_FAIL(kErrNullPointer);
    DWORD fixed = DescriptorOf(ref->type).fixedSize;
    if (!ref->address || ref->size < fixed) return STORE_FAIL(kErrBadArgument);
    std::memcpy(ref->address, buffer, fixed);
    MarkChanged(ref);
    return 0;
}

// Gives a block another type in place, fitting the fixed part to the new type and keeping the data
// behind it.
WORD ChangeBlockType(BlockRef* ref, WORD newType) {
    if (!ref) return kErrNullRef;
    if (newType >= kBlockTypeCount || !IsRegisteredBlockType(newType)) return STORE_FAIL(kErrTypeNotRegistered);
    if (!IsBoundRef(ref)) return STORE_FAIL(kErrEntryNotBindable);
    // The memory stays where it was allocated, so both types must use the same sort of memory, or
    // it would later be freed the wrong way.
    if (TypeUsesGlobalMemory(newType) != TypeUsesGlobalMemory(ref->type)) return STORE_FAIL(kErrNotAllowed);
    BYTE parentKind = ref->parent ? ParentKind(ref) : kKindPlain;
    if (parentKind == kKindPackedList) {
        WORD err = PackedChangeChildType(ref, newType);
        if (err) return err;
    }
    DWORD oldFixed = DescriptorOf(ref->type).fixedSize;
    DWORD newFixed = DescriptorOf(newType).fixedSize;
    DWORD size = ref->size;
    if (newFixed > oldFixed) {
        DWORD d = newFixed - oldFixed;
        // Growing makes room first, then moves the tail up and zeroes the gap. With a fixed part
        // going from 8 to 12 and size 20, the block becomes 24, the 12 bytes at 8 move to 12, and
        // bytes 8 to 11 are cleared. The address is read again after the resize, which may have
        // moved the block.
        WORD err = ResizeBlock(ref, size + d);
        if (err) return err;
        if (size > oldFixed) std::memmove(ref->address + newFixed, ref->address + oldFixed, size - oldFixed);
        std::memset(ref->address + oldFixed, 0, d);
    } else if (newFixed < oldFixed) {
        DWORD d = oldFixed - newFixed;
        // Shrinking goes the other way round, since cutting first would lose the end of the data.
        // With a fixed part going from 12 to 8 and size 20, bytes 12 to 19 move to 8, then the
        // size becomes 16.
        if (size >= oldFixed) std::memmove(ref->address + newFixed, ref->address + oldFixed, size - oldFixed);
        WORD err = ResizeBlock(ref, size >= d ? size - d : 0);
        if (err) return err;
    }
    WORD oldType = ref->type;
    // The other references must be changed before ref->type is, because DesignatesSame compares
    // types and would find none of them afterwards.
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext)
        if (r != ref && DesignatesSame(r, ref)) r->type = newType;
    ref->type = newType;
    if (OwnsEntry(ref)) ref->entry->type = newType;
    if (parentKind == kKindOffsetList && ref->address) {
        WORD tag = newType;
        // The 4-byte OffsetRunHeader lies directly before the element's data with the tag as its
        // first field; the size field after it is not touched here.
        std::memcpy(ref->address - 4, &tag, 2);  // the element's run header
    }
    (void)oldType;
    MarkChanged(ref);
    return 0;
}

// Takes the memory away from the block and hands it out as a global handle, with the block's lock
// given back. The reference stays but has no bytes. It is refused while another reference
// designates the block, which would keep the old address.
WORD DetachBlockMemory(BlockRef* ref, HGLOBAL* out) {
    if (out) *out = 0;
    if (!ref) return kErrNullRef;
    if (!ref->address || !(ref->access & kAccessHoldsMemory) || (ref->access & kAccessPrivateCopy))
        return STORE_FAIL(kErrHandleReleased);
    if (CountRefsToBlock(ref) > 1) return STORE_FAIL(kErrElementDesignated);
    HGLOBAL h = 0;
    if (TypeUsesGlobalMemory(ref->type)) {
        h = GlobalHandle(ref->address);
        if (!h) return STORE_FAIL(kErrHandleReleased);
        GlobalUnlock(h);
    } else {
        // Types outside global memory are copied into a new block. Size 0 still allocates 1 byte,
        // because a movable block of no bytes could not be locked.
        h = GlobalAlloc(GHND, ref->size ? ref->size : 1);
        BYTE* p = h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr;
        if (!p) {
            if (h) GlobalFree(h);
            return STORE_FAIL(kErrOutOfMemory);
        }
        std::memcpy(p, ref->address, ref->size);
        GlobalUnlock(h);
        FreeBlockBytes(ref->type, ref->address);
    }
    // Only a directory child's entry is cleared; a list element's entry holds the address of the
    // whole list.
    if (OwnsEntry(ref)) ClearEntryAddress(ref->entry);
    ref->address = nullptr;
    ref->size = 0;
    ref->access &= static_cast<BYTE>(~kAccessHoldsMemory);
    if (out) *out = h;
    return 0;
}

// Makes the given memory the block's contents and takes ownership of it. For a type in global
// memory the pointer itself is used and stays locked; otherwise the bytes are copied and the
// caller's memory is freed, so its pointer is dead after success. List elements are refused,
// having no entry of their own to record an address in.
WORD AttachBlockMemory(BlockRef* ref, void* lockedMemory) {
    if (!ref) return kErrNullRef;
    if (!lockedMemory) return STORE_FAIL(kErrNullPointer);
    if (ref->parent && !OwnsEntry(ref)) return STORE_FAIL(kErrNoEntryForMemory);
    HGLOBAL h = GlobalHandle(lockedMemory);
    if (!h) return STORE_FAIL(kErrNullPointer);
    // This is the allocation's size, which can be larger than what was asked for when it was made.
    DWORD size = static_cast<DWORD>(GlobalSize(h));
    BYTE* mine = static_cast<BYTE*>(lockedMemory);
    if (!TypeUsesGlobalMemory(ref->type)) {
        mine = AllocBlockBytes(ref->type, size, ref->entry);
        if (!mine) return STORE_FAIL(kErrOutOfMemory);
        std::memcpy(mine, lockedMemory, size);
        // GlobalUnlock returns nonzero as long as locks remain, so the loop takes back every lock
        // before the memory is freed.
        while (GlobalUnlock(h)) {
        }
        GlobalFree(h);
    }
    BYTE* old = ref->address;
    DWORD oldSize = ref->size;
    // The old bytes are freed only now that the new ones are ready, so a failed allocation above
    // leaves the block as it was.
    if (old && (ref->access & kAccessHoldsMemory)) FreeBlockBytes(ref->type, old);
    ref->address = mine;
    ref->size = size;
    ref->access |= kAccessHoldsMemory | kAccessChanged;
    ref->state = 0;
    if (ref->entry && ref->parent) {
        SetEntryAddress(ref->entry, mine, size);
        ref->entry->flags |= kEntryResident | kEntryBound | kEntryModified;
    }
    FollowMovedBlock(ref, old, 0);  // the old bytes are gone: only references to the block follow
    (void)oldSize;
    return 0;
}
