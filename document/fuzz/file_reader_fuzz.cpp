// Feeds one input to the readers of memory images and of document files: as
// an image, as a file whose header's root entry names its stored block, and
// as a container image whose directory is cleaned.
#include <cstring>
#include <vector>

#include "core/store/block_types.h"
#include "document/block_frames.h"
#include "document/block_io.h"
#include "document/block_loader.h"
#include "document/container_image.h"
#include "document/file_header.h"
#include "document/fuzz/fuzz_store.h"
#include "document/memory_image.h"
#include "document/store_target.h"
#include "platform/kernel/memory.h"

namespace {

ErrorCode ReadAsImage(const uint8_t* data, size_t size, BlockRef* root) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!h) return kErrOutOfMemory;
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    BlockRef* ref = nullptr;
    ErrorCode err = OpenMemoryAsStore(root, &ref, h, kNoId, kNoIndex);
    if (err == 0) {
        // Read back what was read: the writer must take whatever the reader made.
        HGLOBAL again = 0;
        if (SaveBlockToMemory(ref, &again, kFileVersion4) == 0) GlobalFree(again);
        DeleteBlock(ref);
        ReleaseBlock(&ref, nullptr, 0);
    }
    GlobalFree(h);
    return err;
}

bool IsContainerKind(BYTE k) { return k == kKindContainer || k == kKindOrderedContainer; }

// The first failure of reading the header's root block, or 0.
ErrorCode ReadAsFile(const uint8_t* data, size_t size, BlockRef* root) {
    if (size < kShortFileHeaderBytes || size > 0xFFFFFFFFu) return kErrBadFileLength;
    FileHeader h{};
    std::memcpy(&h, data, size < sizeof h ? size : sizeof h);
    CheckFileHeader(&h, static_cast<DWORD>(size < sizeof h ? size : sizeof h), static_cast<DWORD>(size));
    DirectoryEntry entry = h.rootEntry;
    const TypeDescriptor* d = GetTypeDescriptor(entry.type);
    if (CheckBlockType(entry.type) || !d || d->storageKind <= kKindFileRoot) return kErrTypeNotRegistered;
    std::vector<BYTE> bytes(data, data + size);
    StoreFileRecord rec;
    InitFileRecord(&rec);
    rec.targetKind = kTargetMemory;
    rec.memoryBase = bytes.data();
    rec.length = static_cast<DWORD>(size);
    rec.version = IsKnownFileVersion(h.version) ? h.version : kFileVersion4;
    rec.mode = kRecordReading;
    ErrorCode err = TakeFileBuffer(&rec);
    if (err) return err;
    rec.position = entry.filePosition < rec.length ? entry.filePosition : rec.length;
    BlockRef* ref = nullptr;
    if (CreateBlock(root, &ref, entry.type, kNoId, kNoIndex) == 0) {
        err = ReadStoredBlockAt(&rec, ref, &entry, false);
        // A container read in file form carries a directory that only
        // cleaning makes safe; a damaged one is dropped.
        if (!(entry.flags & kEntryStoredMark) && IsContainerKind(d->storageKind) && ref->address) {
            if (!err) err = CleanContainerDirectory(ref->address, ref->size, ref->type, false);
            if (err) std::memset(ref->address, 0, ref->size);
        }
        DeleteBlock(ref);
        ReleaseBlock(&ref, nullptr, 0);
    }
    CloseFileRecord(&rec);
    return err;
}

void CleanAsContainer(const uint8_t* data, size_t size) {
    if (size < 2 || size > 0xFFFFFFFFu) return;
    static const WORD kTypes[] = {20, 21, 29, 70};
    std::vector<BYTE> bytes(data + 1, data + size);
    CleanContainerDirectory(bytes.data(), static_cast<DWORD>(bytes.size()), kTypes[data[0] & 3], data[0] & 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BlockRef* root = FuzzStoreRoot();
    ClearErrorTrace();
    ReadAsImage(data, size, root);
    ReadAsFile(data, size, root);
    CleanAsContainer(data, size);
    return 0;
}
