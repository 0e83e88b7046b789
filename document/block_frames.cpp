#include "document/block_frames.h"

#include <cstring>
#include <vector>

#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "document/block_io.h"
#include "document/container_image.h"
#include "document/documents/document_block_types.h"
#include "document/documents/master_record.h"
#include "document/file_header.h"

namespace {

constexpr SHORT kLine = 10600;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

bool IsContainerType(WORD type) {
    const TypeDescriptor* d = GetTypeDescriptor(type);
    return d && (d->storageKind == kKindContainer || d->storageKind == kKindOrderedContainer);
}
bool IsOrderedType(WORD type) {
    const TypeDescriptor* d = GetTypeDescriptor(type);
    return d && d->storageKind == kKindOrderedContainer;
}

// The memory the object store keeps for a container with this many slots:
// kind 4 reserves an order-list word per slot.
uint64_t StoreLayoutSize(WORD type, DWORD slots) {
    const TypeDescriptor* d = GetTypeDescriptor(type);
    uint64_t fixed = d ? d->fixedSize : 0;
    return fixed + sizeof(ContainerHeader) + 16ull * slots + (IsOrderedType(type) ? 2ull * slots : 0);
}

struct FrameReader {
    StoreFileRecord* record;
    bool reloading;
    bool haveNext;
    BlockFrame next;
};

// Reads the frame after a block's data when stored bytes remain.
ErrorCode Advance(FrameReader* r) {
    r->haveNext = false;
    if (!StoredBytesRemain(r->record)) return 0;
    ErrorCode err = ReadBlockFrame(r->record, &r->next);
    if (err) return err;
    r->haveNext = true;
    return 0;
}

// Decodes exactly count bytes of block data; 2131 when the stream ends first.
ErrorCode ReadData(StoreFileRecord* record, BYTE* into, DWORD count) {
    if (!count) return 0;
    DWORD n = 0;
    ErrorCode err = DecodeBytes(record, into, count, &n);
    if (err == 1 || (!err && n < count)) return Fail(kErrFrameShort, __LINE__);
    return err;
}

ErrorCode ReadBody(FrameReader* r, BlockRef* ref, const BlockFrame& frame, DWORD depth);

// The order list names each child once and only children; the entries'
// ordered flags follow it (a slot listed twice, or flagged and not listed,
// would make steps go round for ever).
ErrorCode CheckOrderList(BlockRef* ref, DWORD fixed, DWORD entries) {
    ContainerHeader h;
    std::memcpy(&h, ref->address + fixed, sizeof h);
    auto* dir = reinterpret_cast<DirectoryEntry*>(ref->address + fixed + sizeof(ContainerHeader));
    const BYTE* list = ref->address + fixed + sizeof(ContainerHeader) + 16u * entries;
    std::vector<bool> listed(entries, false);
    for (DWORD i = 0; i < h.orderedCount; ++i) {
        WORD s;
        std::memcpy(&s, list + 2 * i, 2);
        if (listed[s] || dir[s].type == 0) return Fail(kErrBadDisk, __LINE__);
        listed[s] = true;
    }
    for (DWORD i = 0; i < entries; ++i)
        dir[i].flags = static_cast<BYTE>(listed[i] ? (dir[i].flags | kEntryOrdered) : (dir[i].flags & ~kEntryOrdered));
    return 0;
}

ErrorCode ReadContainer(FrameReader* r, BlockRef* ref, const BlockFrame& frame, DWORD depth) {
    const TypeDescriptor* d = GetTypeDescriptor(ref->type);
    const DWORD fixed = d->fixedSize;
    const DWORD entries = frame.entryCount;
    // A master stored with the 20-byte part of earlier builds is widened.
    const bool legacyMaster =
        ref->type == kMasterType && frame.dataLength == kLegacyMasterRecordBytes + sizeof(ContainerHeader);
    const DWORD dataLength = legacyMaster ? fixed + DWORD(sizeof(ContainerHeader)) : frame.dataLength;
    // The data is the fixed part, the directory header and the order list.
    if (dataLength < fixed + sizeof(ContainerHeader) || (dataLength - fixed - 12) % 2)
        return Fail(kErrBadDisk, __LINE__);
    const DWORD orderBytes = dataLength - fixed - 12;
    uint64_t size = uint64_t(dataLength) + 16ull * entries;
    uint64_t layout = StoreLayoutSize(ref->type, entries);
    if (layout > size) size = layout;
    if (size > 0xFFFFFFFFull) return Fail(kErrBadDisk, __LINE__);
    ErrorCode err = ResizeBlock(ref, static_cast<DWORD>(size));
    if (err) return err;
    std::memset(ref->address, 0, ref->size);
    // The order list is read straight to its place behind the directory: the
    // directory holds nothing but what this reader writes there, so a read
    // that fails part way leaves no stored bytes standing as entries (the
    // cleanup would free whatever such an entry names, its own block too).
    BYTE* listTo = ref->address + fixed + sizeof(ContainerHeader) + 16u * entries;
    err = ReadData(r->record, ref->address, frame.dataLength - orderBytes);
    if (!err) err = ReadData(r->record, listTo, orderBytes);
    if (!err && legacyMaster) {
        std::memmove(ref->address + fixed, ref->address + kLegacyMasterRecordBytes, sizeof(ContainerHeader));
        WidenLegacyMasterRecord(reinterpret_cast<MasterRecord*>(ref->address));
    }
    ContainerHeader h;
    std::memcpy(&h, ref->address + fixed, sizeof h);
    // Until it is checked, the block holds an empty header: a refused block's
    // cleanup must not walk slots the memory lacks or release a stored handle.
    std::memset(ref->address + fixed, 0, sizeof h);
    if (err) return err;
    // The decoded header must agree with its frame and its order list fit.
    if (h.slotCount != entries || 2u * h.orderedCount != orderBytes) return Fail(kErrBadDisk, __LINE__);
    if (IsOrderedType(ref->type) && h.orderedCount > entries) return Fail(kErrBadDisk, __LINE__);
    for (DWORD i = 0; i < h.orderedCount; ++i) {
        WORD s;
        std::memcpy(&s, listTo + 2 * i, 2);
        if (s >= entries) return Fail(kErrBadDisk, __LINE__);
    }
    if (!r->reloading) h.attachedObject = 0;
    std::memcpy(ref->address + fixed, &h, sizeof h);
    err = Advance(r);
    if (err) return err;
    while (r->haveNext) {
        const BlockFrame child = r->next;
        if (child.depth <= depth) break;  // ends this container
        if (child.depth > depth + 1) return Fail(kErrFrameDepth, __LINE__);
        if (CheckBlockType(child.type)) return Fail(kErrTypeNotRegistered, __LINE__);
        if (child.slot >= entries) return Fail(kErrFrameSlot, __LINE__);
        DirectoryEntry slotEntry;
        std::memcpy(&slotEntry, ref->address + fixed + sizeof(ContainerHeader) + 16u * child.slot, 16);
        if (slotEntry.type != 0) return Fail(kErrFrameSlotUsed, __LINE__);
        BlockRef* c = nullptr;
        err = CreateBlock(ref, &c, child.type, child.slot, kNoIndex);
        if (err) return err;
        if (c->entry) {
            const BYTE live = kEntryResident | kEntryBound;
            c->entry->flags = static_cast<BYTE>((child.flags & ~live) | (c->entry->flags & live));
        }
        err = ReadBody(r, c, child, depth + 1);
        ErrorCode rel = ReleaseBlock(&c, nullptr, 0);
        if (err) return err;
        if (rel) return rel;
    }
    return CheckOrderList(ref, fixed, entries);
}

ErrorCode ReadBody(FrameReader* r, BlockRef* ref, const BlockFrame& frame, DWORD depth) {
    // A frame never announces more data than the rest of the stream can give.
    DWORD most = MaxDecodableBytes(r->record);
    if (frame.dataLength > most) return Fail(kErrFrameShort, __LINE__);
    if (IsContainerType(ref->type)) return ReadContainer(r, ref, frame, depth);
    ErrorCode err = ResizeBlock(ref, frame.dataLength);
    if (err) return err;
    err = ReadData(r->record, ref->address, frame.dataLength);
    if (err) return err;
    // A leaf at the top is the whole stream: what follows it is not read.
    return depth ? Advance(r) : 0;
}

ErrorCode WriteBody(StoreFileRecord* record, BlockRef* ref, WORD slot, BYTE flags, DWORD depth) {
    if (depth > 0xFF) return Fail(kErrNullRef, __LINE__);
    BlockFrame f{};
    f.type = ref->type;
    f.slot = slot;
    f.depth = static_cast<BYTE>(depth);
    f.flags = flags & kEntryFlagsKeptOnRead;  // state bits mean nothing outside memory
    if (!IsContainerType(ref->type)) {
        f.dataLength = ref->size;
        ErrorCode err = EncodeBytes(record, &f, sizeof f);
        if (!err && ref->size) err = EncodeBytes(record, ref->address, ref->size);
        return err;
    }
    const TypeDescriptor* d = GetTypeDescriptor(ref->type);
    const DWORD fixed = d->fixedSize;
    if (!ref->address || ref->size < fixed + sizeof(ContainerHeader)) return Fail(kErrBadDisk, __LINE__);
    ContainerHeader h;
    std::memcpy(&h, ref->address + fixed, sizeof h);
    const DWORD entries = h.slotCount;
    const DWORD order = IsOrderedType(ref->type) ? h.orderedCount : 0;
    if (StoreLayoutSize(ref->type, entries) > ref->size || fixed + 12ull + 16ull * entries + 2ull * order > ref->size)
        return Fail(kErrBadDisk, __LINE__);
    h.attachedObject = 0;  // store word A is a memory handle
    h.reserved = 0;        // store word B is written as 0
    h.orderedCount = static_cast<WORD>(order);
    f.entryCount = static_cast<WORD>(entries);
    f.dataLength = fixed + 12 + 2 * order;
    ErrorCode err = EncodeBytes(record, &f, sizeof f);
    if (!err && fixed) {
        // The document root's record handle (offset 101) lives only in memory.
        constexpr DWORD kRecordHandle = 101;
        if (ref->type == 20 && fixed >= kRecordHandle + 4) {
            std::vector<BYTE> copy(ref->address, ref->address + fixed);
            std::memset(copy.data() + kRecordHandle, 0, 4);
            err = EncodeBytes(record, copy.data(), fixed);
        } else {
            err = EncodeBytes(record, ref->address, fixed);
        }
    }
    if (!err) err = EncodeBytes(record, &h, sizeof h);
    if (!err && order) err = EncodeBytes(record, ref->address + fixed + 12 + 16 * entries, 2 * order);
    for (DWORD i = 0; !err && i < entries; ++i) {
        DirectoryEntry e;
        std::memcpy(&e, ref->address + fixed + 12 + 16 * i, 16);
        if (e.type == 0 || (e.flags & kEntryTransient)) continue;
        BlockRef* c = nullptr;
        err = OpenBlockById(ref, &c, static_cast<WORD>(i), 0);
        if (err == 1) {
            err = 0;
            continue;
        }
        if (err) break;
        err = WriteBody(record, c, static_cast<WORD>(i), e.flags, depth + 1);
        ErrorCode rel = ReleaseBlock(&c, nullptr, 0);
        if (!err) err = rel;
    }
    return err;
}

}  // namespace

ErrorCode ReadBlockFrame(StoreFileRecord* record, BlockFrame* frame) {
    DWORD n = 0;
    ErrorCode err = DecodeBytes(record, frame, sizeof *frame, &n);
    if (err == 1 || (!err && n < sizeof *frame)) return Fail(kErrFrameShort, __LINE__);
    return err;
}

ErrorCode ReadFramedBlock(StoreFileRecord* record, BlockRef* ref, const BlockFrame& frame, bool reloading) {
    if (!ref) return Fail(kErrNullRef, __LINE__);
    FrameReader r{record, reloading, false, {}};
    return ReadBody(&r, ref, frame, 0);
}

ErrorCode WriteFramedBlock(StoreFileRecord* record, BlockRef* ref, WORD slot, BYTE flags) {
    if (!ref || !IsBoundRef(ref)) return Fail(kErrNullRef, __LINE__);
    return WriteBody(record, ref, slot, flags, 0);
}
