/*
 * Moves blocks into global memory handles and back, in two forms. A memory image is a file header
 * followed by the framed block, written and read through a file record whose target is memory;
 * versions above kFileVersion2 also pass through the encoder or decoder. The other functions
 * handle one block's bare bytes, either copying them or passing the memory itself between block
 * and caller. Throughout, the lock count and the owner of each handle decide what has to be
 * unlocked or freed on each way out.
 */
#include "document/memory_image.h"

#include <cstring>

#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "document/block_frames.h"
#include "document/block_io.h"
#include "document/file_header.h"
#include "document/store_target.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"

namespace {

constexpr SHORT kLine = 10700;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

// An unregistered type counts as plain, so callers that test for a particular kind turn it down
// without a separate check.
BYTE StorageKindOf(WORD type) {
    const TypeDescriptor* d = GetTypeDescriptor(type);
    return d ? d->storageKind : kKindPlain;
}

// The checks that every global-memory operation makes of its block first.
ErrorCode CheckBlockMemory(BlockRef* ref, int line) {
    if (!ref) return Fail(kErrNullRef, line);
    if (!ref->address) return Fail(kErrHandleReleased, line);
    // An empty block is not reported as an error; the callers pass this 1 on, with their *out
    // already 0.
    if (ref->size == 0) return 1;
    return 0;
}

// A new global block holding a copy of the bytes, locked once; 0 when it
// cannot be had.
HGLOBAL LockedGlobalCopy(UINT flags, const BYTE* bytes, DWORD size) {
    // The size must not be 0: a movable block of no bytes cannot be locked, and the copy would
    // fail as if memory had run out. CheckBlockMemory rules that out for both callers.
    HGLOBAL h = GlobalAlloc(flags, size);
    BYTE* p = h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr;
    if (!p) {
        if (h) GlobalFree(h);
        return 0;
    }
    std::memcpy(p, bytes, size);
    return h;
}

}  // namespace

// --- memory images -------------------------------------------------------------

ErrorCode SaveBlockToMemory(BlockRef* ref, HGLOBAL* out, DWORD version) {
    if (out) *out = 0;
    if (!ref || !out || !IsBoundRef(ref)) return Fail(kErrNullRef, __LINE__);
    BYTE kind = StorageKindOf(ref->type);
    if (!GetTypeDescriptor(ref->type) || kind == kKindPlain || kind == kKindFileRoot)
        return Fail(kErrBadArgument, __LINE__);
    if (!IsKnownFileVersion(version)) return Fail(kErrNullRef, __LINE__);

    // The image starts with room for the header only, and record.length and record.position below
    // both begin right after it, so the framed block is appended there.
    HGLOBAL image = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, kImageHeaderBytes);
    BYTE* base = image ? static_cast<BYTE*>(GlobalLock(image)) : nullptr;
    if (!base) {
        if (image) GlobalFree(image);
        return Fail(kErrOutOfMemory, __LINE__);
    }
    FileHeader header;
    InitFileHeader(&header, version, true);
    std::memcpy(base, &header, kImageHeaderBytes);

    const bool compressed = version > kFileVersion2;
    DirectoryEntry entry{};
    entry.flags = kEntryStoredMark | (compressed ? kEntryFileMark : 0);
    StoreFileRecord record;
    InitFileRecord(&record);
    record.targetKind = kTargetMemory;
    record.memoryBase = base;
    record.version = version;
    record.layoutKind = header.layoutKind;
    record.compressed = header.compressed;
    record.length = kImageHeaderBytes;
    record.position = kImageHeaderBytes;
    record.mode = kRecordWriting;
    record.currentEntry = &entry;
    ErrorCode err = TakeFileBuffer(&record);
    if (!err && compressed) InitEncoder(&record);

    if (!err) {
        // Entry flags are carried over only for a block that has both an entry and a parent;
        // otherwise the frame gets 0.
        const BYTE flags = ref->entry && ref->parent ? ref->entry->flags : 0;
        err = WriteFramedBlock(&record, ref, ref->id, flags);
    }
    // Flushing has to come before the record is closed, and is skipped after an error because the
    // image is thrown away then.
    if (!err && compressed) err = FlushEncoder(&record);
    // The record is closed even after a failure, but the earlier error is the one returned.
    ErrorCode closeErr = CloseFileRecord(&record);
    if (!err) err = closeErr;
    // The handle is looked up from the record's current base because writing may have grown and
    // moved the memory since it was allocated.
    HGLOBAL h = record.memoryBase ? GlobalHandle(record.memoryBase) : 0;
    if (!err && !h) err = Fail(kErrMemoryLock, __LINE__);
    if (h) {
        GlobalUnlock(h);
    } else if (record.memoryBase == nullptr) {
        h = image;  // a failed growth left the image unlocked
    }
    // On failure the image is freed here and *out keeps the 0 set at the start; on success the
    // caller receives an unlocked handle and owns it.
    if (err) {
        if (h) GlobalFree(h);
        return err;
    }
    *out = h;
    return 0;
}

// Accepts either a global handle or a loaded resource. On success the memory stays locked and
// *global tells the caller whether a GlobalUnlock is due; on failure nothing stays locked and the
// outputs are back to null, 0 and false.
ErrorCode CheckMemoryImage(HGLOBAL memory, const BYTE** base, DWORD* size, bool* global) {
    *base = nullptr;
    *size = 0;
    *global = false;
    const BYTE* p = memory ? static_cast<const BYTE*>(GlobalLock(memory)) : nullptr;
    DWORD available = 0;
    if (p) {
        *global = true;
        SIZE_T s = GlobalSize(memory);
        // Sizes are kept in a DWORD, so a larger block is capped at 0xFFFFFFFF instead of wrapping
        // to a small number.
        available = s > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(s);
    } else if (memory && (p = static_cast<const BYTE*>(LockResource(memory))) != nullptr) {
        available = SizeofResource(0, memory);
    } else {
        return Fail(kErrMemoryLock, __LINE__);
    }
    ErrorCode err = CheckImageHeader(p, available);
    if (err) {
        if (*global) GlobalUnlock(memory);
        *global = false;
        return err;
    }
    *base = p;
    *size = available;
    return 0;
}

ErrorCode OpenMemoryAsStore(BlockRef* parent, BlockRef** out, HGLOBAL memory, WORD id, WORD index) {
    if (out) *out = nullptr;
    const BYTE* base = nullptr;
    DWORD available = 0;
    bool global = false;
    ErrorCode err = CheckMemoryImage(memory, &base, &available, &global);
    if (err) return err;
    FileHeader header;
    // The header is copied out, so its fields are read without relying on the alignment of the
    // image.
    std::memcpy(&header, base, kImageHeaderBytes);

    const bool compressed = header.version > kFileVersion2;
    DirectoryEntry entry{};
    entry.flags = kEntryStoredMark | (compressed ? kEntryFileMark : 0);
    entry.filePosition = 0;
    entry.storedSize = header.totalLength;
    StoreFileRecord record;
    InitFileRecord(&record);
    record.targetKind = kTargetMemory;
    record.memoryBase = const_cast<BYTE*>(base);  // read only: a reading record never writes
    record.version = header.version;
    record.layoutKind = header.layoutKind;
    record.compressed = header.compressed;
    record.length = header.totalLength;
    record.position = kImageHeaderBytes;
    record.mode = kRecordReading;
    record.currentEntry = &entry;
    err = TakeFileBuffer(&record);
    if (!err && compressed) InitDecoder(&record);

    BlockFrame frame{};
    // The frame comes first because its type decides which block to create; the contents are read
    // into that block afterwards.
    if (!err) err = ReadBlockFrame(&record, &frame);
    if (!err && CheckBlockType(frame.type)) err = Fail(kErrTypeNotRegistered, __LINE__);
    BlockRef* ref = nullptr;
    if (!err) err = CreateBlock(parent, &ref, frame.type, id, index);
    if (!err) err = ReadFramedBlock(&record, ref, frame, false);
    // The attached object of a document root is made when the framework
    // offers it; nothing else is needed to read the tree.
    CloseFileRecord(&record);
    // The record points straight into the locked memory, so the unlock must wait until the record
    // is closed.
    if (global) GlobalUnlock(memory);
    if (err) {
        // Undoes a partly read tree: the child references go first, then the block, then the
        // reference to it.
        if (ref) {
            ReleaseChildRefs(ref);
            DeleteBlock(ref);
            ReleaseBlock(&ref, nullptr, 0);
        }
        return err;
    }
    if (out) {
        *out = ref;
        return 0;
    }
    // Without out nobody could release the new reference, so it is given up here and the result of
    // that release is returned.
    return ReleaseBlock(&ref, nullptr, 0);
}

// --- global-memory blocks ---------------------------------------------------------

ErrorCode BlockToGlobal(BlockRef* ref, HGLOBAL* out, int take) {
    if (out) *out = 0;
    if (!out) return Fail(kErrNullRef, __LINE__);
    ErrorCode err = CheckBlockMemory(ref, __LINE__);
    if (err) return err;
    HGLOBAL own = GlobalHandle(ref->address);
    // Without take the caller only borrows the handle: the block goes on using the memory, so it
    // must not be freed.
    if (!take) {
        if (!own) return Fail(kErrMemoryLock, __LINE__);
        *out = own;
        return 0;
    }
    if ((ref->access & kAccessPrivateCopy) && own) {
        // The reference's own memory goes to the caller.
        GlobalUnlock(own);
        // Clearing the address, the size and the access bits makes the reference forget the memory
        // the caller now owns; a later call on it ends in kErrHandleReleased.
        ref->address = nullptr;
        ref->size = 0;
        ref->access &= static_cast<BYTE>(~kAccessHoldsMemory);
        *out = own;
        return 0;
    }
    // Kind 11 gets shareable memory, which AttachGlobalToBlock can later take over directly
    // instead of copying.
    UINT flags = GMEM_MOVEABLE | GMEM_ZEROINIT | (StorageKindOf(ref->type) == kKindGlobal11 ? GMEM_DDESHARE : 0);
    HGLOBAL h = LockedGlobalCopy(flags, ref->address, ref->size);
    if (!h) return Fail(kErrOutOfMemory, __LINE__);
    *out = h;  // locked once
    return 0;
}

ErrorCode CopyBlockToGlobal(BlockRef* ref, HGLOBAL* out) {
    if (out) *out = 0;
    if (!out) return Fail(kErrNullRef, __LINE__);
    ErrorCode err = CheckBlockMemory(ref, __LINE__);
    if (err) return err;
    // Only blocks whose bytes lie in global memory are accepted, even though the result is a
    // separate copy, handed over unlocked.
    if (!GlobalHandle(ref->address)) return Fail(kErrMemoryLock, __LINE__);
    HGLOBAL h = LockedGlobalCopy(GMEM_MOVEABLE, ref->address, ref->size);
    if (!h) return Fail(kErrOutOfMemory, __LINE__);
    GlobalUnlock(h);
    *out = h;
    return 0;
}

ErrorCode AttachGlobalToBlock(BlockRef* ref, HGLOBAL memory, int takeOver) {
    if (!ref) return Fail(kErrNullRef, __LINE__);
    BYTE* p = memory ? static_cast<BYTE*>(GlobalLock(memory)) : nullptr;
    if (!p) return Fail(kErrMemoryLock, __LINE__);
    const bool unshared = StorageKindOf(ref->type) == kKindGlobal11 && !(GlobalFlags(memory) & GMEM_SHARE);
    // Direct takeover: the lock taken above stays in place for the block, which uses p as its
    // address. If attaching fails, that lock is undone and the memory remains the caller's.
    if (takeOver && !unshared) {
        GlobalReAlloc(memory, 0, GMEM_MODIFY | GMEM_MOVEABLE);
        ErrorCode err = AttachBlockMemory(ref, p);
        if (err) GlobalUnlock(memory);
        return err;
    }
    DWORD size = static_cast<DWORD>(GlobalSize(memory));
    ErrorCode err = ResizeBlock(ref, size);
    if (!err && size) std::memcpy(ref->address, p, size);
    GlobalUnlock(memory);
    // On the copying path the source is freed even when the resize failed, so with takeOver the
    // caller must not touch it again.
    if (takeOver) GlobalFree(memory);  // a kind-11 block keeps only shareable memory
    return err;
}

// Takes charge of memory whatever the outcome: it is freed on bad arguments, on a failed lock or
// when the bytes are equal, and otherwise goes to the block.
ErrorCode ReplaceBlockFromGlobal(BlockRef* ref, HGLOBAL memory, int* changed, BlockBytesCompare compare) {
    if (changed) *changed = 0;
    if (!ref || !changed) {
        if (memory) GlobalFree(memory);
        return Fail(kErrNullRef, __LINE__);
    }
    const bool hasBytes = ref->address && ref->size;
    if (!hasBytes && !memory) return 0;
    // If just one side has bytes, no comparison is made and the block counts as changed.
    int differs = 1;
    if (hasBytes && memory) {
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(memory));
        if (!p) {
            GlobalFree(memory);
            return Fail(kErrMemoryLock, __LINE__);
        }
        DWORD size = static_cast<DWORD>(GlobalSize(memory));
        // A custom compare gets the new bytes first and answers non-zero for a difference. The
        // default checks sizes first, so 16 against 32 bytes differ without memcmp reading past
        // the shorter one.
        differs = compare ? compare(p, size, ref->address, ref->size)
                          : (size != ref->size || std::memcmp(p, ref->address, size) != 0);
        GlobalUnlock(memory);
    }
    *changed = differs ? 1 : 0;
    // Equal contents leave the block's own memory and address untouched.
    if (!differs) {
        GlobalFree(memory);
        return 0;
    }
    // No new memory means the block is emptied; for kinds other than 10 and 11 this returns
    // kErrNotAllowed, with *changed already 1.
    if (!memory) return ResizeGlobalBlock(ref, 0);
    ErrorCode err = AttachGlobalToBlock(ref, memory, 1);
    if (err && GlobalFlags(memory) != GMEM_INVALID_HANDLE && GlobalHandle(ref->address) != memory) {
        // GlobalUnlock answers non-zero while locks remain, so the loop runs the count down to 0
        // before the free.
        while (GlobalUnlock(memory)) {
        }
        GlobalFree(memory);
    }
    return err;
}

ErrorCode ResizeGlobalBlock(BlockRef* ref, DWORD size) {
    if (!ref) return Fail(kErrNullRef, __LINE__);
    BYTE kind = StorageKindOf(ref->type);
    if (kind != kKindGlobal10 && kind != kKindGlobal11) return Fail(kErrNotAllowed, __LINE__);
    return ResizeBlock(ref, size);
}

ErrorCode CreateGlobalMemoryBlock(BlockRef* ref, WORD type, WORD id, WORD index) {
    const TypeDescriptor* d = GetTypeDescriptor(type);
    if (!ref || !d) return Fail(kErrNullRef, __LINE__);
    ref->type = type;
    ref->id = id;
    ref->index = index;
    // The block starts at its type's fixedSize. If the resize fails, the type, id and index set
    // above stay in the reference.
    return ResizeBlock(ref, d->fixedSize);
}
