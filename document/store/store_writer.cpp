/*
 * Writes a store into a new file and, once that file is open, brings the directories in memory in
 * line with it. WriteStoreFile leaves room for the header, has WriteEntryAt write the block tree
 * from the root entry down, and writes the header last, because only then are the checksum, total
 * length and root position known. A container in file form holds its children's file positions, so
 * children go out before it. Blocks that are not in memory are copied unchanged from the open file
 * when both files have the same form. VerifyRewrittenFile later checks the reopened file's header
 * and passes the new positions to the resident containers.
 */
#include "document/store/store_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/component/block_objects.h"
#include "core/component/hresult_map.h"
#include "core/docinfo/doc_info_stream.h"
#include "core/docinfo/summary_info.h"
#include "core/files/file_services.h"
#include "core/store/object_store.h"
#include "document/block_frames.h"
#include "document/block_io.h"
#include "document/container_image.h"
#include "document/file_header.h"
#include "document/store/file_store.h"
#include "document/store/save_faults.h"
#include "document/store_target.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"

namespace {

// Fail adds this base to __LINE__, so moving code changes the values it reports. The sum must fit
// a SHORT, which ends at 32767.
constexpr SHORT kLine = 11400;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

// WriteStoreFile zeroes these counts when it starts, so after a failed write they show how far it
// got. WriteBlockEntry adds to them without a reset.
StoreWriteStats g_stats;

bool IsContainerType(WORD type) {
    const TypeDescriptor* d = GetTypeDescriptor(type);
    return d && (d->storageKind == kKindContainer || d->storageKind == kKindOrderedContainer);
}

// The state bits a private binding leaves on an entry that holds no memory.
void ForgetPrivateLoad(DirectoryEntry* entry) {
    // An entry left marked resident would count as loaded in the next WriteEntryAt and lose its
    // raw copy. An entry with an address keeps both bits, since its memory is still there.
    if (!entry->address) entry->flags &= static_cast<BYTE>(~(kEntryResident | kEntryBound));
}

// Moves the stored bytes as they are, without decoding, so storedSize and the form marks stay
// valid and only the position changes. A block of 2500 stored bytes goes in pieces of 1024, 1024
// and 452.
ErrorCode CopyBlockFromOldFile(StoreFileRecord* output, StoreFileRecord* source, DirectoryEntry* entry) {
    ErrorCode err = TakeFileBuffer(output);
    if (!err) err = TakeFileBuffer(source);
    if (!err) err = SeekFileRecord(source, static_cast<LONG>(entry->filePosition), 0);
    if (err) return err;
    // The sum is taken in 64 bits because a damaged entry could wrap it in 32: 0xFFFFFFF0 + 0x20
    // would become 0x10 and pass the test.
    if (uint64_t(entry->filePosition) + entry->storedSize > source->length) return Fail(1, __LINE__);
    const DWORD start = LogicalEnd(output);
    BYTE piece[1024];
    for (DWORD left = entry->storedSize; left;) {
        DWORD n = left < sizeof piece ? left : sizeof piece;
        DWORD got = 0;
        // A file-form read stays raw: the current entry is not the decoder's.
        source->currentEntry = nullptr;
        err = ReadBuffered(source, piece, n, &got);
        // The reader's code 1 and a short read both mean that the source ended too early, and both
        // are reported as 1.
        if (err == 1 || (!err && got < n)) return Fail(1, __LINE__);
        if (err) return err;
        DWORD put = 0;
        err = WriteBuffered(output, piece, n, &put);
        if (err) return err;
        if (put < n) return Fail(kErrDiskFull, __LINE__);
        left -= n;
    }
    // Set only after the last piece: until then the entry still names the block's place in the
    // source file.
    entry->filePosition = start;
    return 0;
}

// Writes the bytes of a block as they go into a file: a copy with the
// fields that live only in memory cleared.
ErrorCode EncodeBlockBytes(StoreFileRecord* output, BlockRef* ref) {
    if (!ref->size) return 0;
    const TypeDescriptor* d = GetTypeDescriptor(ref->type);
    // Containers, and type 20 where it has a descriptor, go through a cleared copy, because the
    // block in memory still needs those fields. Other types are written straight from memory.
    if (!IsContainerType(ref->type) && !(d && ref->type == 20)) return EncodeBytes(output, ref->address, ref->size);
    std::vector<BYTE> copy(ref->address, ref->address + ref->size);
    ClearMemoryOnlyFields(copy.data(), ref->size, ref->type);
    return EncodeBytes(output, copy.data(), ref->size);
}

}  // namespace

// The usual reflected CRC-32. Pass 0 to start and the previous result to go on: the inversions at
// both ends cancel between calls, so two pieces give the same value as one run over both. The nine
// characters "123456789" give 0xCBF43926.
DWORD Crc32(DWORD crc, const void* data, DWORD count) {
    static DWORD table[256];
    static bool built = false;
    if (!built) {
        for (DWORD i = 0; i < 256; ++i) {
            DWORD c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        built = true;
    }
    const BYTE* p = static_cast<const BYTE*>(data);
    crc = ~crc;
    for (DWORD i = 0; i < count; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

const StoreWriteStats& LastStoreWriteStats() { return g_stats; }

bool IsStreamFormType(const StoreFileRecord* output, WORD type) {
    return IsStreamFormLayoutType(output->version, output->layoutKind, type);
}

// Appends one bound block at the output's logical end and records its position, stored size and
// form marks in the entry. The marks set here tell a later read how to decode the block, so they
// must match what is really written.
ErrorCode WriteBlock(StoreFileRecord* output, BlockRef* ref, DirectoryEntry* entry) {
    if (!output || !ref || !entry || !IsBoundRef(ref)) return Fail(kErrNullRef, __LINE__);
    const DWORD start = LogicalEnd(output);
    entry->filePosition = start;
    entry->storedSize = ref->size;
    const bool stream = IsStreamFormType(output, ref->type);
    // Up to kFileVersion2 a block carries neither mark. In later versions a stream-form block
    // carries both, and another block carries only kEntryFileMark, which stands for compression
    // and is dropped again below kMinCompressedBlock.
    if (output->version <= kFileVersion2) {
        entry->flags &= static_cast<BYTE>(~(kEntryStoredMark | kEntryFileMark));
    } else if (stream) {
        entry->flags |= kEntryStoredMark | kEntryFileMark;
    } else {
        entry->flags &= static_cast<BYTE>(~kEntryStoredMark);
        entry->flags |= kEntryFileMark;
        if (ref->size < kMinCompressedBlock) entry->flags &= static_cast<BYTE>(~kEntryFileMark);
    }
    // The marks are final before the entry is attached to the record, and both steps come before
    // the first EncodeBytes, whose arguments say nothing about compression.
    output->currentEntry = entry;
    ErrorCode err = TakeFileBuffer(output);
    if (err) return err;
    const bool compressed = (entry->flags & kEntryFileMark) != 0;
    if (compressed) InitEncoder(output);
    // storedSize will hold the compressed length, so the plain size goes in front as four encoded
    // bytes. ReadStoredContainer reads them back to size its buffer.
    if (output->version > kFileVersion2 && compressed && !stream) {
        DWORD size = ref->size;
        err = EncodeBytes(output, &size, 4);
        if (err) return err;
    }
    if (stream) {
        err = WriteFramedBlock(output, ref, ref->id, entry->flags);
    } else {
        err = EncodeBlockBytes(output, ref);
    }
    if (!err && compressed) err = FlushEncoder(output);
    if (err) return err;
    // Replaces the provisional size set above, and is right only after the encoder is flushed.
    // With start at 1000 and the position now at 1300, storedSize is 300, whatever the block's
    // size in memory.
    entry->storedSize = LogicalPosition(output) - start;
    return 0;
}

namespace {

// Writes one entry and, for a container in file form, everything below it. The entry passed in
// takes the new position, so the caller must write the block that holds this entry afterwards.
ErrorCode WriteEntryAt(StoreFileRecord* output, BlockRef* parent, DirectoryEntry* entry, WORD slot) {
    StoreFiles* files = StoreFilesOf(parent);
    if (!files) return Fail(kErrNotFileStore, __LINE__);
    const bool container = IsContainerType(entry->type);
    const StoreFileRecord& open = files->open;
    const bool loaded = (entry->flags & kEntryResident) != 0;
    // A raw copy needs an unloaded block and an open file of the same version, layout and
    // compression. A container must also be in stream form: one in file form lists its children's
    // old positions, which would be wrong in the new file.
    if (!loaded && IsFileRecordOpen(&open) && open.version == output->version &&
        open.layoutKind == output->layoutKind && open.compressed == output->compressed &&
        (!container || (entry->flags & kEntryStoredMark)))
    {
        ++g_stats.rawCopies;
        return CopyBlockFromOldFile(output, &files->open, entry);
    }
    const bool stream = IsStreamFormType(output, entry->type);
    BlockRef* ref = nullptr;
    // A file-form container is bound as a private copy even when loaded. Its children's new
    // positions go into that copy, and the resident directory keeps the old ones until
    // ReloadResidentDirectories replaces them.
    BYTE access = (!loaded || (container && !stream)) ? kAccessPrivateCopy : 0;
    ErrorCode err = NewBlockRef(parent, &ref, access);
    if (err) return err;
    ref->id = slot;
    err = BindBlockRef(ref, entry);
    if (!err && container && !stream) {
        // The children first, in slot order, then the container with their new places.
        ContainerImageView v;
        err = ViewContainerImage(ref->address, ref->size, ref->type, &v);
        if (!err) v.header->reserved = 0;
        for (WORD i = 0; !err && i < v.entryCount; ++i) {
            // Empty slots and transient entries have no block of their own to write.
            if (!v.entries[i].type || (v.entries[i].flags & kEntryTransient)) continue;
            err = WriteEntryAt(output, ref, &v.entries[i], i);
            // The child may have moved the container's references; find the entries again.
            if (!err) err = ViewContainerImage(ref->address, ref->size, ref->type, &v);
        }
    }
    if (!err) err = WriteBlock(output, ref, entry);
    if (!err) ++g_stats.blocksWritten;
    CloseBlockRef(ref);
    FreeBlockRef(ref, nullptr);
    if (access) ForgetPrivateLoad(entry);
    return err;
}

}  // namespace

// The entry must point into the parent's own directory, since the slot is worked out from its
// address: v.entries + 3 gives slot 3. Under the file root there is no directory to search, and
// the slot is 0.
ErrorCode WriteBlockEntry(StoreFileRecord* output, BlockRef* parent, DirectoryEntry* entry) {
    if (!output || !parent || !entry) return Fail(kErrNullRef, __LINE__);
    WORD slot = 0;
    if (parent->type != kFileRootType) {
        ContainerImageView v;
        ErrorCode err = ViewContainerImage(parent->address, parent->size, parent->type, &v);
        if (err) return err;
        if (entry < v.entries || entry >= v.entries + v.entryCount) return Fail(kErrNullRef, __LINE__);
        slot = static_cast<WORD>(entry - v.entries);
    }
    return WriteEntryAt(output, parent, entry, slot);
}

ErrorCode SyncFileToDisk(const char* path) {
    if (SaveStepFails()) return Fail(kErrDiskFull, __LINE__);
    HANDLE h = kNoFile;
    // Opened for writing although nothing is written, because FlushFileBuffers needs a handle with
    // write access.
    ErrorCode err = OpenExistingFile(&h, path, kFileReadWrite);
    if (err) return err;
    BOOL ok = FlushFileBuffers(h);
    CloseFile(&h);
    return ok ? 0 : Fail(kErrDiskFull, __LINE__);
}

// Syncing a file does not make its name durable. After a file is created or renamed, the folder
// has to be synced as well for the directory entry to survive a crash.
ErrorCode SyncFolderOf(const char* path) {
    std::string host;
    if (!path || WinPathToHost(path, &host) != 0) return Fail(kErrBadFileName, __LINE__);
    size_t cut = host.find_last_of('/');
    // "/a/b" gives "/a" and a bare "b" gives ".". For "/b" the cut is at 0, and taking one
    // character keeps the root folder "/" instead of an empty name.
    std::string folder = cut == std::string::npos ? "." : host.substr(0, cut ? cut : 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(kErrDiskFull, __LINE__);
    int rc = ::fsync(fd);
    ::close(fd);
    return rc == 0 ? 0 : Fail(kErrDiskFull, __LINE__);
}

namespace {

// The summary of the store's document and its "PlexaInformation" stream go
// into the compound file beside the store's stream. Neither fails the save.
void WriteDocumentStreams(BlockRef* store, IStorage* storage) {
    BlockRef* document = storage ? OpenDocumentRootChild(store->root) : nullptr;
    if (!document) return;
    if (!SaveRootSummaryToStorage(document, storage)) {
        // The summary lets go of the target: the store reopens its file itself.
        IVSummaryStorage* binding = nullptr;
        if (SUCCEEDED(GetBlockObject(document, IID_IVSummaryStorage, reinterpret_cast<void**>(&binding)))) {
            binding->HandsOffStorage();
            binding->Release();
        }
    }
    IVDocInfoAccess* access = nullptr;
    if (FAILED(GetBlockObject(document, IID_IVDocInfoAccess, reinterpret_cast<void**>(&access)))) return;
    CDocInfoStream* info = nullptr;
    HRESULT hr = access->GetDocInfoStream(&info);
    if (SUCCEEDED(hr)) hr = CopyDocInfoStream(info, storage);
    access->Release();
    // The failure is reported, but the result is dropped, so the store is still saved without this
    // stream.
    if (FAILED(hr)) Fail(HresultToError(hr), __LINE__);
}

}  // namespace

// On success the outputs get the body checksum and the total length, the two values
// VerifyRewrittenFile later expects in the header. On failure the target is discarded and the live
// header put back; both outputs stay untouched.
ErrorCode WriteStoreFile(BlockRef* store, IStorage* storage, const char* target, DWORD* token, DWORD* length) {
    FileStoreRoot* root = FileStoreRootOf(store);
    if (!root || !target) return Fail(kErrNotFileStore, __LINE__);
    g_stats = {};
    StoreFilesOf(store)->bytesLoaded = 0;
    // Writing changes the root entry and total length in the live header itself, so a failed write
    // needs this copy to return to the old file's positions.
    const FileHeader before = root->liveHeader;
    const FileHeader& live = root->liveHeader;
    StoreFileRecord out;
    ErrorCode err = CreateStoreTarget(storage, TargetKindFor(storage, live.version), target, kFileReadWriteAlt, 0, &out);
    if (err) return err;
    out.version = live.version;
    out.layoutKind = live.layoutKind;
    out.compressed = live.compressed;
    // The document's object is attached before the blocks are written: what
    // attaching adds to the document goes into this file, not after it.
    const bool documentStreams = out.targetKind == kTargetCallerStream || out.targetKind == kTargetOwnCompound;
    if (BlockRef* document = documentStreams ? OpenDocumentRootChild(store->root) : nullptr)
        EnsureDocumentObject(document);
    DWORD crc = 0;
    out.bodyChecksum = &crc;
    err = SeekFileRecord(&out, static_cast<LONG>(kFirstBlockOffset), 0);
    if (!err && root->liveHeader.rootEntry.type)
        err = WriteEntryAt(&out, store->root, &FileStoreRootOf(store)->liveHeader.rootEntry, 0);
    root = FileStoreRootOf(store);
    FileHeader header{};
    if (!err) {
        root->liveHeader.totalLength = LogicalEnd(&out);
        // The body is flushed while the checksum is still attached. It is detached before the
        // header goes out, because the header carries the result and cannot be part of it.
        err = FlushWriteBuffer(&out);
        out.bodyChecksum = nullptr;
        header = root->liveHeader;
        // In the file, the root entry's address field holds the checksum; in memory it is the
        // block's location. Only the local copy is changed, so the live entry keeps its address.
        header.rootEntry.address = crc;
        header.rootEntry.slack = 0;
        header.rootEntry.flags &= kEntryFlagsKeptOnRead;
        if (!err) err = SeekFileRecord(&out, 0, 0);
        DWORD n = 0;
        if (!err) err = WriteBuffered(&out, &header, FileHeaderBytes(header.version), &n);
    }
    // The bytes reach the disk before the target may take the place of a file.
    if (!err && out.targetKind == kTargetFile) err = FlushWriteBuffer(&out);
    if (!err && out.targetKind == kTargetFile && (SaveStepFails() || !FlushFileBuffers(out.handle)))
        err = Fail(kErrDiskFull, __LINE__);
    // The record is closed after an error too, and the earlier error wins over one from closing.
    ErrorCode closed = CloseFileRecord(&out);
    if (!err) err = closed;
    // Comes after the store's own stream is closed and before Commit, so that one commit covers
    // both. A caller's stream is not committed here.
    if (!err && documentStreams) WriteDocumentStreams(store, out.storage);
    if (!err && out.targetKind == kTargetOwnCompound) {
        HRESULT hr = SaveStepFails() ? STG_E_MEDIUMFULL : out.storage->Commit(STGC_DEFAULT);
        if (FAILED(hr)) err = Fail(kErrDiskFull, __LINE__);
    }
    if (!err && out.targetKind == kTargetOwnCompound) {
        // The storage is released before SyncFileToDisk opens the same file by its path, and the
        // pointer is cleared so that the final close finds nothing left to release.
        out.storage->Release();
        out.storage = nullptr;
        err = SyncFileToDisk(target);
    }
    if (err) {
        // An error during the body leaves this pointing at the local crc, so it is detached before
        // the record is used for the clean-up.
        out.bodyChecksum = nullptr;
        DiscardStoreFile(&out, target);
        CloseFileRecordAndStorage(&out);
        FileStoreRootOf(store)->liveHeader = before;
        return err;
    }
    CloseFileRecordAndStorage(&out);
    if (token) *token = crc;
    if (length) *length = FileStoreRootOf(store)->liveHeader.totalLength;
    return 0;
}

namespace {

// Reads the stored bytes of a container in file form from the record.
ErrorCode ReadStoredContainer(StoreFileRecord* record, DirectoryEntry entry, std::vector<BYTE>* bytes) {
    record->currentEntry = &entry;
    ErrorCode err = TakeFileBuffer(record);
    if (err) return err;
    if (uint64_t(entry.filePosition) + entry.storedSize > record->length) return Fail(kErrBadDisk, __LINE__);
    err = SeekFileRecord(record, static_cast<LONG>(entry.filePosition), 0);
    if (err) return err;
    const bool compressed = (entry.flags & kEntryFileMark) != 0;
    if (compressed) InitDecoder(record);
    DWORD size = entry.storedSize;
    DWORD n = 0;
    if (compressed && record->version > kFileVersion2) {
        err = DecodeBytes(record, &size, 4, &n);
        if (err) return err;
        // This size comes from the file, so it is checked against what the record can decode
        // before memory is taken for it.
        if (size > MaxDecodableBytes(record)) return Fail(kErrBadDisk, __LINE__);
    }
    bytes->assign(size, 0);
    if (size) err = DecodeBytes(record, bytes->data(), size, &n);
    record->currentEntry = nullptr;
    if (err) return err;
    return n < size ? Fail(kErrBadDisk, __LINE__) : 0;
}

// The resident container of the entry takes its children's places in the new
// file, keeping its memory locations, state bits and store word A; the
// same for its resident children. A directory that disagrees with memory
// is 106.
ErrorCode ReloadResidentDirectories(StoreFileRecord* record, BlockRef* parent, DirectoryEntry* entry, WORD slot,
                                    int depth) {
    if (entry->type >= kBlockTypeCount) return Fail(kErrBadDisk, __LINE__);
    // A container without memory has nothing to correct. One in stream form is passed over
    // together with its children.
    if (!entry->address || !IsContainerType(entry->type) || (entry->flags & kEntryStoredMark)) return 0;
    // The root is at depth 0. The limit stops a damaged or circular directory from recursing
    // without end.
    if (depth > 64) return Fail(kErrBadDisk, __LINE__);
    std::vector<BYTE> stored;
    ErrorCode err = ReadStoredContainer(record, *entry, &stored);
    if (err) return err;
    ContainerImageView file;
    err = ViewContainerImage(stored.data(), static_cast<DWORD>(stored.size()), entry->type, &file);
    if (err) return err;
    // A reference that never loads finds the resident memory.
    BlockRef* ref = nullptr;
    err = NewBlockRef(parent, &ref, kAccessNoLoad);
    if (err) return err;
    ref->id = slot;
    err = BindBlockRef(ref, entry);
    ContainerImageView mem{};
    if (!err && !ref->address) err = kErrPurged;
    if (!err) err = ViewContainerImage(ref->address, ref->size, ref->type, &mem);
    // Both directories are walked with one index below, so their counts must agree first.
    if (!err && mem.entryCount != file.entryCount) err = Fail(kErrBadDisk, __LINE__);
    for (WORD i = 0; !err && i < mem.entryCount; ++i) {
        DirectoryEntry& m = mem.entries[i];
        if (!m.type || (m.flags & kEntryTransient)) continue;
        const DirectoryEntry& f = file.entries[i];
        if (f.type != m.type) {
            err = Fail(kErrBadDisk, __LINE__);
            break;
        }
        // Only the position, stored size and two form marks come from the file. The address and
        // the other flags describe memory and stay.
        m.filePosition = f.filePosition;
        m.storedSize = f.storedSize;
        m.flags = static_cast<BYTE>((m.flags & ~(kEntryStoredMark | kEntryFileMark)) |
                                    (f.flags & (kEntryStoredMark | kEntryFileMark)));
    }
    // A second pass, because each child is read at its entry's filePosition, which must already be
    // the one in the new file.
    for (WORD i = 0; !err && i < mem.entryCount; ++i) {
        if (!mem.entries[i].type || (mem.entries[i].flags & kEntryTransient)) continue;
        err = ReloadResidentDirectories(record, ref, &mem.entries[i], i, depth + 1);
    }
    CloseBlockRef(ref);
    FreeBlockRef(ref, nullptr);
    // A container whose memory is gone has no directory to update, so this is no error.
    return err == kErrPurged ? 0 : err;
}

}  // namespace

// Needs the rewritten file already open in files->open, with saveToken, savedLength and
// tokenPending set for it. Header checksum, header length and real file length must all match; the
// body is not summed again.
ErrorCode VerifyRewrittenFile(BlockRef* store) {
    FileStoreRoot* root = FileStoreRootOf(store);
    StoreFiles* files = StoreFilesOf(store);
    if (!root || !files) return Fail(kErrNotFileStore, __LINE__);
    StoreFileRecord& open = files->open;
    FileHeader h{};
    DWORD n = 0;
    ErrorCode err = SeekRaw(&open, 0);
    if (!err) err = ReadRaw(&open, &h, FileHeaderBytes(root->liveHeader.version), &n);
    bool same = !err && n == FileHeaderBytes(root->liveHeader.version) && files->tokenPending &&
                h.rootEntry.address == files->saveToken && h.totalLength == files->savedLength &&
                open.length == files->savedLength;
    // Cleared whatever the outcome, so one save allows one check, and a second call without a new
    // save fails with kErrFileCorrupt.
    files->tokenPending = false;
    if (!same) return Fail(kErrFileCorrupt, __LINE__);
    root->headerAsRead = h;
    // The live header takes the file's values; the root entry keeps what
    // lives only in memory.
    DirectoryEntry liveEntry = root->liveHeader.rootEntry;
    root->liveHeader = h;
    DirectoryEntry& e = root->liveHeader.rootEntry;
    // The address just read is the checksum, not a location, so the live one must go back before
    // anything uses the entry.
    e.address = liveEntry.address;
    e.slack = liveEntry.slack;
    e.flags = static_cast<BYTE>((liveEntry.flags & ~kEntryFlagsKeptOnRead) | (h.rootEntry.flags & kEntryFlagsKeptOnRead));
    if (!e.address) return 0;
    root->reloading = 1;
    err = ReloadResidentDirectories(&open, store->root, &e, 0, 0);
    root = FileStoreRootOf(store);
    // Cleared before the error is looked at, so a failed reload does not leave the flag set.
    root->reloading = 0;
    return err ? Fail(kErrFileCorrupt, __LINE__) : 0;
}
