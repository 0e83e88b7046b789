// Feeds one input to the readers of memory images and of document files: as
// an image, as a file whose header's root entry names its stored block, and
// as a container image whose directory is cleaned. What was read is walked
// block by block (every child of a list grown and shrunk again, so that its
// list merges, moves and commits its runs), copied child by child, saved
// as an image, the image read back and walked, and everything released.
#include <cstring>
#include <vector>

#include "core/store/block_types.h"
#include "core/store/block_walk.h"
#include "core/store/list_layouts.h"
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

constexpr DWORD kMostBlocksWalked = 4096;

BYTE KindOf(WORD type) {
    const TypeDescriptor* d = GetTypeDescriptor(type);
    return d ? d->storageKind : kKindPlain;
}

// Reads every byte of the block and counts its children; a child of a list
// grows by 4 bytes and shrinks back.
void TouchBlock(BlockRef* ref) {
    volatile BYTE sum = 0;
    for (DWORD i = 0; ref->address && i < ref->size; ++i) sum = static_cast<BYTE>(sum + ref->address[i]);
    DWORD plain = 0, ordered = 0, total = 0;
    CountChildBlocks(ref, 0, &plain, &ordered, &total);
    CountBlockElements(ref);
    BYTE kind = KindOf(ref->type);
    if (kind == kKindOffsetList) CheckOffsetList(ref);
    BYTE parentKind = ref->parent ? KindOf(ref->parent->type) : kKindPlain;
    if (parentKind == kKindOffsetList || parentKind == kKindPackedList) {
        DWORD size = ref->size;
        if (ResizeBlock(ref, size + 4) == 0 && IsBoundRef(ref)) ResizeBlock(ref, size);
    }
}

// Opens every block under top in a depth-first walk and releases them all.
void WalkTree(BlockRef* top) {
    BlockRef* cursor = nullptr;
    WORD err = 0;
    for (DWORD seen = 0; seen < kMostBlocksWalked; ++seen) {
        err = WalkBlockTree(top, &cursor, kWalkFirstChild);
        if (err) break;
        TouchBlock(cursor);
    }
    if (err != 1) ReleaseToRef(top, &cursor);
}

// Walks the block, copies it child by child (the copy walked too), saves
// it as an image in both versions and reads the newer one back (walked
// too); then deletes and releases it.
void WalkSaveAndRelease(BlockRef* ref, BlockRef* root, bool readBack) {
    TouchBlock(ref);
    WalkTree(ref);
    static const TypeCallbackRecord kEveryType[] = {{0, 0xFFFE, nullptr, nullptr}, {0xFFFF, 0, nullptr, nullptr}};
    BlockRef* copy = nullptr;
    if (CopyBlock(root, &copy, ref, kNoId, kNoIndex, kEveryType) == 0) {
        WalkTree(copy);
        ReleaseChildRefs(copy);
        DeleteBlock(copy);
        ReleaseBlock(&copy, nullptr, 0);
    }
    HGLOBAL v2 = 0, v4 = 0;
    if (SaveBlockToMemory(ref, &v2, kFileVersion2) == 0) GlobalFree(v2);
    if (SaveBlockToMemory(ref, &v4, kFileVersion4) == 0) {
        BlockRef* again = nullptr;
        if (readBack && OpenMemoryAsStore(root, &again, v4, kNoId, kNoIndex) == 0) {
            WalkTree(again);
            DeleteBlock(again);
            ReleaseBlock(&again, nullptr, 0);
        }
        GlobalFree(v4);
    }
    ReleaseChildRefs(ref);
    DeleteBlock(ref);
    ReleaseBlock(&ref, nullptr, 0);
}

ErrorCode ReadAsImage(const uint8_t* data, size_t size, BlockRef* root) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!h) return kErrOutOfMemory;
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    BlockRef* ref = nullptr;
    ErrorCode err = OpenMemoryAsStore(root, &ref, h, kNoId, kNoIndex);
    if (err == 0) WalkSaveAndRelease(ref, root, true);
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
        if (!err) {
            WalkSaveAndRelease(ref, root, true);
        } else {
            DeleteBlock(ref);
            ReleaseBlock(&ref, nullptr, 0);
        }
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
