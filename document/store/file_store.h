// File stores: object stores whose blocks live in a native document file.
// The root is a FileStoreRoot block (type 2) with one child, the document
// root, whose directory entry is kept in the store's live file header.
// Blocks are read from the file when a reference is first bound to them.
//
// Every operation returns a 16-bit error code (0 success) and reports its
// failures; a reference of a store that is not a file store gives 2101.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "core/store/object_store.h"
#include "document/file_header.h"
#include "document/file_record.h"

constexpr ErrorCode kErrNotFileStore = 2101;
constexpr ErrorCode kErrFileCorrupt = 113;    // "Close this file now because it may be corrupt. ..."
constexpr ErrorCode kErrFileInUse = 111;      // "PLEXA cannot open file. File is currently in use."
constexpr ErrorCode kErrWriteProtected = 119; // "File saved successfully.  PLEXA cannot open the file ..."

// Open flags of OpenFileAsStore.
constexpr WORD kOpenReadOnly = 0x0001;
constexpr WORD kOpenNoLoadAll = 0x8000;  // a removable drive's file stays open, blocks load on demand

// Close modes of CloseStoreFile.
constexpr WORD kCloseKeepFile = 0;
constexpr WORD kCloseDeleteUntitled = 1;  // the file of an untitled store is deleted
constexpr WORD kCloseDeleteFile = 3;

// The fixed part of the root block (255 bytes; the file name follows in the
// variable part). The two record fields hold, in their first word, the
// 32-bit handle of the store's file records in memory (the same handle in
// both); the rest of them is unused.
#pragma pack(push, 1)
struct FileStoreRoot {
    DWORD copyBuffer;      // HGLOBAL of the locked copy buffer, or 0
    DWORD copyBufferSize;
    DWORD filesHandle;     // the store's records (StoreFiles) in memory
    BYTE openRecordRest[56];
    DWORD keeperHandle;    // the same handle while a keeper record is held, else 0
    BYTE keeperRecordRest[56];
    FileHeader headerAsRead;
    FileHeader liveHeader;
    DWORD loadVersion;
    DWORD reloading;
    DWORD driveType;
    WORD untitledNumber;
    char fileName[1];
};
#pragma pack(pop)
static_assert(sizeof(FileStoreRoot) == 255);
static_assert(offsetof(FileStoreRoot, filesHandle) == kFileRootContextOffset);
static_assert(offsetof(FileStoreRoot, keeperHandle) == 68);
static_assert(offsetof(FileStoreRoot, headerAsRead) == 128);
static_assert(offsetof(FileStoreRoot, liveHeader) == 184);
static_assert(offsetof(FileStoreRoot, liveHeader) + offsetof(FileHeader, largeBlockCount) ==
              kFileRootBigBlockCountOffset);
static_assert(offsetof(FileStoreRoot, reloading) == kFileRootKeepDirectoriesOffset);
static_assert(offsetof(FileStoreRoot, driveType) == 248);
static_assert(offsetof(FileStoreRoot, untitledNumber) == kFileRootUntitledOffset);
static_assert(offsetof(FileStoreRoot, fileName) == kFileRootNameOffset);

// What a store keeps in memory beside its root block.
struct StoreFiles {
    StoreFileRecord open;    // the file the store reads its blocks from
    StoreFileRecord keeper;  // a second record on the same file, for writing
    bool readOnly;           // the store's reference is read only
    // The token the last save wrote into its header's root entry and the
    // file's total length, checked when the store reopens the file.
    bool tokenPending;
    DWORD saveToken;
    DWORD savedLength;
    // Stored bytes read since the file was opened or a save began. A file
    // whose directories name the same bytes more than once (a damaged or
    // made-up one) would otherwise unfold into an endless tree; a real file
    // reads each block's bytes once.
    uint64_t bytesLoaded;
};

// What a store may read of its file in one pass, for a file of that length.
inline uint64_t StoreLoadBudget(DWORD fileLength) { return 2ull * fileLength + 65536; }

// The root block and records of a store reference; null for other stores.
FileStoreRoot* FileStoreRootOf(BlockRef* ref);
StoreFiles* StoreFilesOf(BlockRef* ref);

ErrorCode CreateFileStore(IStorage* storage, const char* name, BlockRef** out);
ErrorCode OpenFileAsStore(IStorage* storage, const char* name, BlockRef** out, WORD openFlags);
ErrorCode OpenStoreFile(IStorage* storage, BlockRef* store, bool create, bool reread);
ErrorCode OpenAndCheckFileHeader(IStorage* storage, BlockRef* store);
ErrorCode SetStoreFileName(BlockRef* store, const char* name, bool asGiven);
ErrorCode CloseStoreFile(BlockRef* store, WORD mode);
// Loads every block of the store (a walk that goes down into blocks whose
// storage kind is below 7).
ErrorCode LoadAllStoreBlocks(BlockRef* store);

ErrorCode SetSaveVersion(BlockRef* store, DWORD version);
DWORD GetSaveVersion(BlockRef* store);
DWORD GetLoadVersion(BlockRef* store);
bool IsOldFileVersion(BlockRef* store);
// which 0 the open record's storage, 1 the keeper's, 2 the keeper's or else the open record's.
IStorage* GetFileStorage(BlockRef* store, int which);
int32_t GetKeeperKind(BlockRef* store);
bool IsStoreReadOnly(BlockRef* store);
void SetStoreReadOnly(BlockRef* store, bool readOnly);
// The store's open document root (its first bound child of the root's
// type), or null.
BlockRef* OpenDocumentRootChild(BlockRef* storeRoot);
// The store's file name ("" for an untitled store).
const char* StoreFileName(BlockRef* store);

ErrorCode CountLargeBlockAdded(BlockRef* ref);
ErrorCode CountLargeBlockRemoved(BlockRef* ref);

// The drive type recorded for paths: the file system's (a network mount is
// remote, removable media removable, else fixed). Tests may replace it.
using DriveTypeProbe = UINT (*)(const char* path);
UINT GetStoreDriveType(const char* path);
void SetDriveTypeProbe(DriveTypeProbe probe);

// The store root's storage-kind handlers (the file layer registers them).
WORD FileStoreStepChild(BlockRef* child, WORD mode);
WORD FileStoreResizeChild(BlockRef* child, DWORD size);
WORD FileStoreDeleteChild(BlockRef* child);
WORD FileStoreFreeRoot(BlockRef* root);
WORD FileStoreReadBlock(DWORD context, BlockRef* ref, DirectoryEntry* entry);
void FileStoreNoteOver64K(BlockRef* ref);
void FileStoreNoteUnder64K(BlockRef* ref);
