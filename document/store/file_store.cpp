/*
 * Keeps a file store: the root block with its header and name, and beside it, reached through a
 * handle, the records of the open file. Creating or opening a store builds that root, names it and
 * calls OpenStoreFile, which also sets up a keeper record that shares the open file unless the
 * store is read-only or on a removable drive. CloseStoreFile undoes both records and must run
 * before the store is opened again. The handlers at the end serve the block layer: the root has a
 * single child, whose directory entry lies in the live header, and blocks are read on demand while
 * the file is open. Resizing the root can move it, so pointers into it are fetched again after
 * such calls.
 */
#include "document/store/file_store.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/component/block_objects.h"
#include "core/component/class_catalogue.h"
#include "core/files/file_services.h"
#include "core/store/block_walk.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/strings.h"
#include "document/block_loader.h"
#include "document/store/store_writer.h"
#include "document/store_target.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/paths.h"

namespace {

constexpr SHORT kLine = 11000;
// A root block smaller than this is not accepted as a file store.
constexpr DWORD kRootFixed = sizeof(FileStoreRoot);
constexpr WORD kDocumentRootType = 20;
constexpr BYTE kFirstFileBoundKind = 7;  // blocks of kinds below this are walked into

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

// When set, this replaces the file system's answer about drive types; null brings that answer
// back.
DriveTypeProbe g_driveProbe = nullptr;

FileStoreRoot* RootBlock(BlockRef* root) {
    if (!root || root->type != kFileRootType || !root->address || root->size < kRootFixed) return nullptr;
    return reinterpret_cast<FileStoreRoot*>(root->address);
}

// A network file system, by its statfs magic number.
bool IsRemoteFileSystem(long magic) {
    // On systems where the type field is a signed 32-bit number, 0xFF534D42 arrives sign-extended,
    // so the comparison uses the low 32 bits.
    switch (static_cast<unsigned long>(magic) & 0xFFFFFFFFul) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x5346414F:  // AFS
        case 0x73757245:  // Coda
        case 0x564C:      // NCP
        case 0x01021997:  // 9P
        case 0x00C36400:  // Ceph
        case 0x47504653:  // GPFS
        case 0x0BD00BD0:  // Lustre
            return true;
        default: return false;
    }
}

// True when the block device behind st_dev (or the disk it is a partition of)
// says it is removable. A device keeps its answer while the program runs, so
// it is asked once: every file opened from a folder asks again.
bool IsRemovableDevice(dev_t dev) {
    static std::mutex lock;
    static std::unordered_map<dev_t, bool> known;
    // Held while the device is asked too, so two threads do not fill the table at once.
    std::lock_guard<std::mutex> hold(lock);
    const auto it = known.find(dev);
    if (it != known.end()) return it->second;
    bool removable = false;
    char path[96];
    // A whole disk has its own "removable" entry. A partition has none, but its folder lies inside
    // the disk's, so "../removable" reaches the disk's answer.
    for (const char* rel : {"removable", "../removable"}) {
        std::snprintf(path, sizeof path, "/sys/dev/block/%u:%u/%s", major(dev), minor(dev), rel);
        FILE* f = std::fopen(path, "r");
        if (!f) continue;
        int c = std::fgetc(f);
        std::fclose(f);
        // The first entry that opens decides. If neither does, the device counts as fixed, and
        // that answer is remembered too.
        removable = c == '1';
        break;
    }
    known.emplace(dev, removable);
    return removable;
}

UINT FileSystemDriveType(const char* path) {
    std::string host;
    // A path that cannot be turned into a host path counts as fixed.
    if (!path || WinPathToHost(path, &host) != 0 || host.empty()) return DRIVE_FIXED;
    // The nearest existing folder of the path decides.
    struct statfs fs;
    struct stat st;
    // The file may not exist yet, so the last part is cut off until something answers: for
    // /mnt/a/new.dat with just /mnt present, /mnt/a is tried and then /mnt.
    while (statfs(host.c_str(), &fs) != 0 || stat(host.c_str(), &st) != 0) {
        size_t cut = host.find_last_of('/');
        if (cut == std::string::npos || host == "/") return DRIVE_FIXED;
        // With the slash at position 0, one character is kept, so "/a" becomes "/" and not an
        // empty path.
        host.resize(cut ? cut : 1);
    }
    if (IsRemoteFileSystem(fs.f_type)) return DRIVE_REMOTE;
    if (IsRemovableDevice(st.st_dev)) return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

// A copy of the open record that writes to the same file, with its own
// references to the storage and the stream.
void MakeKeeper(const StoreFileRecord& open, StoreFileRecord* keeper) {
    InitFileRecord(keeper);
    keeper->targetKind = open.targetKind;
    keeper->storage = open.storage;
    // The handle is shared, not duplicated: CloseStoreFile has to take it out of one record so
    // that it is closed once. Storage and stream are counted instead, and each record releases its
    // own reference.
    keeper->handle = open.handle;
    keeper->stream = open.stream;
    keeper->version = open.version;
    keeper->layoutKind = open.layoutKind;
    keeper->compressed = open.compressed;
    keeper->length = open.length;
    keeper->mode = kRecordWriting;
    if (keeper->storage) keeper->storage->AddRef();
    if (keeper->stream) keeper->stream->AddRef();
}

// A new root block with its records; the caller sets the name.
ErrorCode NewStoreRoot(BlockRef** out, WORD openFlags) {
    *out = nullptr;
    BlockRef* r = nullptr;
    ErrorCode err = CreateBlock(nullptr, &r, kFileRootType, kNoId, kNoIndex);
    if (err) return err;
    // A new block may be smaller than the fixed part, which is written in full below.
    if (r->size < kRootFixed) err = ResizeBlock(r, kRootFixed);
    auto* files = new (std::nothrow) StoreFiles{};
    // The root holds a 32-bit value, so the records on the heap are reached through a handle and
    // not by a stored pointer.
    DWORD handle = files ? AddressToHandle32(files) : 0;
    if (err || !handle) {
        delete files;
        ReleaseBlock(&r, nullptr, 0);
        return err ? err : Fail(kErrOutOfMemory, __LINE__);
    }
    InitFileRecord(&files->open);
    InitFileRecord(&files->keeper);
    files->readOnly = (openFlags & kOpenReadOnly) != 0;
    FileStoreRoot* root = RootBlock(r);
    std::memset(root, 0, kRootFixed);
    root->filesHandle = handle;
    // The signature is copied without the NUL that ends the string constant.
    std::memcpy(root->liveHeader.signature, kFileSignature, sizeof kFileSignature - 1);
    // A store without blocks is as long as its header.
    root->liveHeader.totalLength = kFileHeaderBytes;
    *out = r;
    return 0;
}

void ReleaseNewStore(BlockRef** r) {
    if (*r) ReleaseBlock(r, nullptr, 0);
}

}  // namespace

// Finds the document root among children that are already bound and loads nothing; null when there
// is none. The caller gets the existing reference, not a new one.
BlockRef* OpenDocumentRootChild(BlockRef* root) {
    BlockRef* c = root ? root->firstChild : nullptr;
    if (!c) return nullptr;
    BlockRef* first = c;
    do {
        if (IsBoundRef(c) && c->type == kDocumentRootType) return c;
        // The siblings may form a ring, so the walk ends on null or on its first member.
        c = c->next;
    } while (c && c != first);
    return nullptr;
}

// Accepts a reference from anywhere in the store's tree, since it goes through ref->root.
FileStoreRoot* FileStoreRootOf(BlockRef* ref) { return ref ? RootBlock(ref->root) : nullptr; }

StoreFiles* StoreFilesOf(BlockRef* ref) {
    FileStoreRoot* root = FileStoreRootOf(ref);
    return root ? static_cast<StoreFiles*>(Handle32ToAddress(root->filesHandle)) : nullptr;
}

UINT GetStoreDriveType(const char* path) { return g_driveProbe ? g_driveProbe(path) : FileSystemDriveType(path); }
void SetDriveTypeProbe(DriveTypeProbe probe) { g_driveProbe = probe; }

// Points into the root block, so the text does not outlast a call of SetStoreFileName. A reference
// outside a file store gives an empty string, not null.
const char* StoreFileName(BlockRef* store) {
    FileStoreRoot* root = FileStoreRootOf(store);
    if (!root || store->root->size <= kFileRootNameOffset) return "";
    return root->fileName;
}

// Renames the store in memory; no file is touched. asGiven is for stream names, which must not be
// expanded to a full path. An empty name is stored as it is.
ErrorCode SetStoreFileName(BlockRef* store, const char* name, bool asGiven) {
    if (!FileStoreRootOf(store)) return Fail(kErrNotFileStore, __LINE__);
    if (!name) return Fail(kErrNullPointer, __LINE__);
    BlockRef* r = store->root;
    // The name may be the store's own: work on a copy.
    char given[kPathBufferBytes + 1];
    lstrcpynA(given, name, sizeof given);
    char full[MAX_PATH] = {};
    const char* text = given;
    if (!asGiven && *given) {
        if (GetFullPath(full, given, MAX_PATH)) return Fail(kErrBadFileName, __LINE__);
        text = full;
    }
    DWORD n = static_cast<DWORD>(std::strlen(text));
    // The block is sized to the text: a name of 8 characters takes 9 bytes from the name's offset
    // on.
    ErrorCode err = ResizeBlock(r, kFileRootNameOffset + n + 1);
    if (err) return err;
    // Fetched after the resize, which can move the block.
    FileStoreRoot* root = RootBlock(r);
    std::memcpy(root->fileName, text, n + 1);
    // A named store is no longer untitled, so kCloseDeleteUntitled will not delete its file.
    root->untitledNumber = 0;
    return 0;
}

// Makes a store with a new file, or an untitled one when name is null or empty. On failure the new
// root is released and out is left null.
ErrorCode CreateFileStore(IStorage* storage, const char* name, BlockRef** out) {
    if (!out) return Fail(kErrNullPointer, __LINE__);
    BlockRef* r = nullptr;
    ErrorCode err = NewStoreRoot(&r, 0);
    if (err) return err;
    if (name && *name) {
        err = SetStoreFileName(r, name, storage != nullptr);
        if (!err) err = OpenStoreFile(storage, r, true, true);
    } else {
        // The library's untitled counter numbers the store.
        RootBlock(r)->untitledNumber = 1;
        err = RenumberUntitledStore(r);
    }
    if (err) {
        ReleaseNewStore(&r);
        return err;
    }
    *out = r;
    return 0;
}

ErrorCode OpenFileAsStore(IStorage* storage, const char* name, BlockRef** out, WORD openFlags) {
    if (!out) return Fail(kErrNullPointer, __LINE__);
    *out = nullptr;
    const bool readOnly = (openFlags & kOpenReadOnly) != 0;
    // A store opened read-only asks for less access, so a file that cannot be written still opens
    // that way.
    ErrorCode err = CheckStoreFileExists(storage, name, readOnly ? 4 : 6);
    // Returned without a report, so the caller can treat an absent file as an ordinary answer.
    if (err == kErrFileNotFound) return err;
    if (err) return err == kErrReadOnly ? Fail(kErrReadOnly, __LINE__) : err;
    BlockRef* r = nullptr;
    err = NewStoreRoot(&r, openFlags);
    if (!err) err = SetStoreFileName(r, name, storage != nullptr);
    if (!err) err = OpenStoreFile(storage, r, false, true);
    if (!err) {
        FileStoreRoot* root = RootBlock(r);
        // The entry must start as not loaded: a nonzero address is taken by OpenStoreFile and
        // FileStoreFreeRoot as a document root in memory, and an address stored in a file means
        // nothing in this run.
        root->headerAsRead.rootEntry.address = 0;
        root->headerAsRead.rootEntry.flags &= 0xA3;
        root->headerAsRead.rootEntry.slack = 0;
        root->liveHeader = root->headerAsRead;
        if (root->driveType == DRIVE_REMOVABLE && !(openFlags & kOpenNoLoadAll)) {
            // The blocks are read now and the file is closed, so the store goes on working when
            // the medium is taken out. With kOpenNoLoadAll the file stays open instead.
            err = LoadAllStoreBlocks(r);
            if (!err) err = CloseStoreFile(r, kCloseKeepFile);
        }
    }
    if (err) {
        ReleaseNewStore(&r);
        return err;
    }
    *out = r;
    return 0;
}

// Opens the file under the store's name, creating it or checking its header, and sets up the
// keeper. The records are overwritten here and not closed, so an open store must go through
// CloseStoreFile first. An untitled store is refused.
ErrorCode OpenStoreFile(IStorage* storage, BlockRef* store, bool create, bool reread) {
    FileStoreRoot* root = FileStoreRootOf(store);
    StoreFiles* files = StoreFilesOf(store);
    if (!root || !files || (create && files->readOnly)) return Fail(kErrNotFileStore, __LINE__);
    if (!root->fileName[0] || store->root->size <= kRootFixed) return Fail(kErrUntitled, __LINE__);
    std::string name = root->fileName;
    ErrorCode err = create ? CreateStoreTarget(storage, TargetKindFor(storage, root->liveHeader.version), name.c_str(),
                                               kFileReadWriteAlt, 0, &files->open)
                           : OpenAndCheckFileHeader(storage, store);
    if (err) return err;
    root = FileStoreRootOf(store);
    // The allowance that FileStoreReadBlock charges starts again with every opening.
    files->bytesLoaded = 0;
    if (!storage) root->driveType = GetStoreDriveType(name.c_str());
    InitFileRecord(&files->keeper);
    root->keeperHandle = 0;
    const StoreFileRecord& open = files->open;
    bool holds = open.targetKind == kTargetFile ? open.handle != kNoFile : open.stream != nullptr;
    if (!files->readOnly && root->driveType != DRIVE_REMOVABLE && holds) {
        MakeKeeper(open, &files->keeper);
        // Nonzero while a keeper exists; CloseStoreFile sets it back to 0.
        root->keeperHandle = root->filesHandle;
    }
    // There is something to verify just after a save, which left its token, or when the document
    // root is already in memory and must match the file.
    if (!create && reread && (files->tokenPending || root->liveHeader.rootEntry.address)) {
        err = VerifyRewrittenFile(store);
        if (err) {
            // The file opened but is not the expected one, so the store is left closed.
            CloseStoreFile(store, kCloseKeepFile);
            return err;
        }
    }
    return 0;
}

// Opens the file and takes over its header. On failure the record is closed again and the root's
// header stays as it was.
ErrorCode OpenAndCheckFileHeader(IStorage* storage, BlockRef* store) {
    FileStoreRoot* root = FileStoreRootOf(store);
    StoreFiles* files = StoreFilesOf(store);
    if (!root || !files) return Fail(kErrNotFileStore, __LINE__);
    StoreFileRecord& open = files->open;
    ErrorCode err =
        OpenStoreSource(storage, root->fileName, files->readOnly ? kFileRead : kFileReadWriteAlt, &open);
    if (err) return err;
    FileHeader h{};
    DWORD n = 0;
    err = SeekRaw(&open, 0);
    // Old versions have the short header, so that much is read first and the version in it decides
    // whether to read the longer one from the start.
    if (!err) err = ReadRaw(&open, &h, kShortFileHeaderBytes, &n);
    if (!err && n == kShortFileHeaderBytes && h.version > kFileVersion3) {
        err = SeekRaw(&open, 0);
        if (!err) err = ReadRaw(&open, &h, kFileHeaderBytes, &n);
    }
    // A result of 1 means that fewer bytes came than were asked for. It is cleared so that
    // CheckFileHeader, which gets the count n, gives the proper error.
    if (err == 1) err = 0;  // a short header is the check's to refuse
    if (!err) err = CheckFileHeader(&h, n, open.length);
    if (err) {
        CloseFileRecordAndStorage(&open);
        return err;
    }
    if (h.version <= kFileVersion3) h.largeBlockCount = 0;
    open.compressed = h.compressed;
    open.layoutKind = h.layoutKind;
    // The one place that keeps the file's real version. The header and the open record are set to
    // kFileVersion4 below, while compression and layout stay as the file has them so that its
    // blocks can be read.
    root->loadVersion = h.version;
    root->headerAsRead = h;
    root->headerAsRead.version = kFileVersion4;
    open.version = kFileVersion4;
    return 0;
}

// Lets go of the file in a fixed order: document object, keeper, deletion if asked for, open
// record. A failed step does not stop the later ones, and the first error is returned. The blocks
// in memory remain.
ErrorCode CloseStoreFile(BlockRef* store, WORD mode) {
    FileStoreRoot* root = FileStoreRootOf(store);
    StoreFiles* files = StoreFilesOf(store);
    if (!root || !files) return Fail(kErrNotFileStore, __LINE__);
    // The document lets go of what it holds open in the file.
    if (BlockRef* doc = OpenDocumentRootChild(store->root)) {
        if (IUnknown* object = PeekBlockObject(doc)) {
            IVDMAssociation* a = nullptr;
            if (SUCCEEDED(object->QueryInterface(IID_IVDMAssociation, reinterpret_cast<void**>(&a)))) {
                a->HandsOff();
                a->Release();
            }
        }
    }
    StoreFileRecord& open = files->open;
    StoreFileRecord& keeper = files->keeper;
    if (keeper.targetKind == kTargetFile && open.targetKind == kTargetFile && keeper.handle == open.handle) {
        // Both records carry the same handle. It is dropped here so that closing the keeper closes
        // it once, and not a second time with the open record.
        open.handle = kNoFile;
        ReleaseFileBuffers(&open);
    }
    ErrorCode first = CloseFileRecordAndStorage(&keeper);
    InitFileRecord(&keeper);
    root->keeperHandle = 0;
    std::string name = root->fileName;
    // kCloseDeleteUntitled removes the file just for a store that still has an untitled number.
    // The open record is closed after this, because its storage is needed to find and delete the
    // element.
    if (!name.empty() && (mode == kCloseDeleteFile || (mode == kCloseDeleteUntitled && root->untitledNumber)) &&
        CheckStoreFileExists(open.storage, name.c_str(), 0) == 0) {
        ErrorCode err = DiscardStoreFile(&open, name.c_str());
        if (!first) first = err;
    }
    ErrorCode err = CloseFileRecordAndStorage(&open);
    if (!first) first = err;
    InitFileRecord(&open);
    return first;
}

namespace {

// Whether a block above the reference on its chain holds the same memory.
bool IsOwnAncestor(const BlockRef* ref) {
    // A block that is not in memory has no address and must not match another one like it.
    if (!ref->address) return false;
    for (const BlockRef* p = ref->parent; p; p = p->parent)
        if (p->address == ref->address) return true;
    return false;
}

}  // namespace

// Brings the store's blocks into memory by walking the tree. Callers use it before they close the
// file for good, since a block cannot be read afterwards.
ErrorCode LoadAllStoreBlocks(BlockRef* store) {
    if (!FileStoreRootOf(store)) return Fail(kErrNotFileStore, __LINE__);
    BlockRef* start = store->root;
    BlockRef* cursor = nullptr;
    for (;;) {
        BlockRef* at = cursor ? cursor : start;
        const TypeDescriptor* d = GetTypeDescriptor(at->type);
        // The start counts as the file root whatever its descriptor says, and a type without a
        // descriptor counts as plain.
        BYTE kind = at == start ? kKindFileRoot : d ? d->storageKind : kKindPlain;
        // Kinds from kFirstFileBoundKind up are stepped over without going into their children.
        ErrorCode err = WalkBlockTree(start, &cursor, kind < kFirstFileBoundKind ? kWalkFirstChild : kWalkNext);
        // 1 is the walk's normal end, not an error.
        if (err == 1) return 0;
        // A damaged directory can name the memory of a block above it: the
        // walk would descend for ever.
        if (!err && cursor && IsOwnAncestor(cursor)) err = Fail(kErrBadDisk, __LINE__);
        if (err) {
            // The cursor still holds its place in the tree after an error and has to be released.
            WalkBlockTree(start, &cursor, kWalkRelease);
            return err;
        }
    }
}

// Sets the version that the next save writes; the file itself is not touched. An unknown version
// is refused before the header changes.
ErrorCode SetSaveVersion(BlockRef* store, DWORD version) {
    FileStoreRoot* root = FileStoreRootOf(store);
    if (!root) return Fail(kErrNotFileStore, __LINE__);
    if (!IsKnownFileVersion(version)) return Fail(kErrNewerVersion, __LINE__);
    FileHeader& h = root->liveHeader;
    h.version = version;
    // Compression and layout follow from the version: kFileVersion2 gives 0 and kLayoutOld, while
    // kFileVersion3 gives 1 and kLayoutCurrent.
    h.compressed = version > kFileVersion2 ? 1 : 0;
    h.layoutKind = version > kFileVersion2 ? kLayoutCurrent : kLayoutOld;
    return 0;
}

DWORD GetSaveVersion(BlockRef* store) {
    FileStoreRoot* root = FileStoreRootOf(store);
    if (!root) {
        Fail(kErrNotFileStore, __LINE__);
        return 0;
    }
    return root->liveHeader.version;
}

// The version the file had when it was opened, not the one it will be saved in. It is 0 for a
// store that was not read from a file, because a new root is zeroed.
DWORD GetLoadVersion(BlockRef* store) {
    FileStoreRoot* root = FileStoreRootOf(store);
    return root ? root->loadVersion : 0;
}

bool IsOldFileVersion(BlockRef* store) {
    DWORD v = GetLoadVersion(store);
    // A load version of 0 is a new store, not an old file.
    return v && v < kFileVersion4;
}

// Picks the open record's storage (0), the keeper's (1) or the keeper's with the open one as
// fallback (2). No reference is added, so the caller must not release it, and it may go when the
// store is closed.
IStorage* GetFileStorage(BlockRef* store, int which) {
    StoreFiles* files = StoreFilesOf(store);
    if (!files) {
        Fail(kErrNotFileStore, __LINE__);
        return nullptr;
    }
    switch (which) {
        case 0: return files->open.storage;
        case 1: return files->keeper.storage;
        case 2: return files->keeper.storage ? files->keeper.storage : files->open.storage;
        default: return nullptr;
    }
}

int32_t GetKeeperKind(BlockRef* store) {
    StoreFiles* files = StoreFilesOf(store);
    return files ? files->keeper.targetKind : 0;
}

bool IsStoreReadOnly(BlockRef* store) {
    StoreFiles* files = StoreFilesOf(store);
    return files && files->readOnly;
}

// Changes the flag alone. A file already open keeps its access until the next OpenStoreFile, which
// is why WriteDocumentFile calls this between closing and reopening.
void SetStoreReadOnly(BlockRef* store, bool readOnly) {
    if (StoreFiles* files = StoreFilesOf(store)) files->readOnly = readOnly;
}

namespace {

ErrorCode ChangeLargeBlockCount(BlockRef* ref, int delta) {
    if (!ref || !ref->root) return Fail(kErrNotFileStore, __LINE__);
    FileStoreRoot* root = RootBlock(ref->root);
    // A tree whose root is not a file store keeps no count, and that is no error.
    if (!root) return 0;
    // The cast of -1 gives 0xFFFFFFFF and the sum wraps, so a count of 5 becomes 4.
    root->liveHeader.largeBlockCount += static_cast<DWORD>(delta);
    return 0;
}

}  // namespace

ErrorCode CountLargeBlockAdded(BlockRef* ref) { return ChangeLargeBlockCount(ref, 1); }
ErrorCode CountLargeBlockRemoved(BlockRef* ref) { return ChangeLargeBlockCount(ref, -1); }

// --- the root's storage-kind handlers ------------------------------------------

WORD FileStoreStepChild(BlockRef* child, WORD mode) {
    FileStoreRoot* root = FileStoreRootOf(child);
    if (IsBoundRef(child) && !child->firstChild) CloseBlockRef(child);
    // The root has one child, so just the first and last steps can find it. A step to a neighbour,
    // or an entry without a block type, ends the walk with 1.
    if (!root || (mode != kStepFirst && mode != kStepLast) || root->liveHeader.rootEntry.type < kFirstProgramBlockType + 0) {
        ResetBlockRef(child);
        return 1;
    }
    WORD err = BindBlockRef(child, &root->liveHeader.rootEntry);
    if (err) return err;
    child->id = 0;
    child->index = kNoIndex;
    return EnsureDocumentObject(child);
}

WORD FileStoreResizeChild(BlockRef* child, DWORD size) {
    FileStoreRoot* root = FileStoreRootOf(child);
    if (!root) return Fail(kErrNotFileStore, __LINE__);
    DirectoryEntry* e = &root->liveHeader.rootEntry;
    if (!child->entry) {
        // The single place is taken: a second child of the root is refused.
        if (e->type) return Fail(kErrNotFileStore, __LINE__);
        child->entry = e;
        e->type = child->type;
        child->id = 0;
    }
    // Lets FileStoreFreeRoot find the child's memory even while the entry has no address.
    e->flags |= kEntryResident;
    return ResizeBlockMemory(child, size);
}

WORD FileStoreDeleteChild(BlockRef* child) {
    FileStoreRoot* root = FileStoreRootOf(child);
    if (!root) return Fail(kErrNotFileStore, __LINE__);
    WORD err = FreeBlockMemory(child);
    MarkBlockRefReleased(child);
    // Cleared even when freeing failed. The zero type lets FileStoreResizeChild give the place to
    // a new child.
    std::memset(&FileStoreRootOf(child)->liveHeader.rootEntry, 0, sizeof(DirectoryEntry));
    return err;
}

// Frees the store from the inside out: the document root's memory, the file, the file records, the
// copy buffer, then the root itself. The file must be closed before the records are deleted,
// because CloseStoreFile works on them.
WORD FileStoreFreeRoot(BlockRef* r) {
    FileStoreRoot* root = RootBlock(r);
    WORD first = 0;
    if (root) {
        DirectoryEntry* e = &root->liveHeader.rootEntry;
        if (e->type && (e->address || (e->flags & kEntryResident))) {
            BlockRef* t = nullptr;
            // A temporary reference that loads nothing: a block must not be read from the file
            // just to be freed.
            if (NewBlockRef(r, &t, kAccessNoLoad) == 0) {
                WORD err = BindBlockRef(t, e);
                // The document's attached object goes with its root.
                if (!err && t->type == kDocumentRootType) ReleaseBlockObject(t);
                if (!err) err = FreeBlockMemory(t);
                // A purged block had no memory left to free, so that result does not count as a
                // failure.
                if (err != kErrPurged) first = err;
                MarkBlockRefReleased(t);
                FreeBlockRef(t, nullptr);
            }
        }
        WORD err = CloseStoreFile(r, kCloseDeleteUntitled);
        if (!first) first = err;
        root = RootBlock(r);
        if (StoreFiles* files = static_cast<StoreFiles*>(Handle32ToAddress(root->filesHandle))) {
            // The handle goes before the records, so it cannot lead to deleted memory.
            ReleaseHandle32(root->filesHandle);
            delete files;
        }
        if (root->copyBuffer) {
            GlobalUnlock(root->copyBuffer);
            GlobalFree(root->copyBuffer);
        }
    }
    WORD err = FreeBlockMemory(r);
    return first ? first : err;
}

// Reads one block on demand. context is the root's handle to the file records, and with the file
// closed the block counts as purged.
WORD FileStoreReadBlock(DWORD context, BlockRef* ref, DirectoryEntry* entry) {
    auto* files = static_cast<StoreFiles*>(Handle32ToAddress(context));
    FileStoreRoot* root = FileStoreRootOf(ref);
    if (!files || !root || !IsFileRecordOpen(&files->open)) return Fail(kErrPurged, __LINE__);
    // A block is charged at least 16 bytes, so one of 3 bytes costs 16 and one of 100 costs 100.
    // Even empty entries use up the allowance.
    files->bytesLoaded += entry->storedSize > 16 ? entry->storedSize : 16;
    // The allowance follows from the file's length. A damaged directory that names the same bytes
    // over and over ends here as kErrBadDisk and does not fill the memory.
    if (files->bytesLoaded > StoreLoadBudget(files->open.length)) return Fail(kErrBadDisk, __LINE__);
    return LoadBlockFromFile(&files->open, ref, entry, root->reloading != 0);
}

void FileStoreNoteOver64K(BlockRef* ref) { CountLargeBlockAdded(ref); }
void FileStoreNoteUnder64K(BlockRef* ref) { CountLargeBlockRemoved(ref); }
