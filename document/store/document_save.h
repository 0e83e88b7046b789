// Saving a document's file store: in place, under a new name the store
// adopts, or as a copy the store ignores. Every mode writes a temporary
// created exclusively beside the target, commits and syncs it, and renames
// it over the target only when it is complete; nothing is deleted first, so
// a failed save leaves the old file whole and the store on it. A file save
// writes the file a link names (see save_place.h), refuses a file the user
// may not write (110), first removes what cut-short saves of the same file
// left beside it (see save_temporaries.h), and gives a full disk as 101
// at whichever step finds it.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/com/storage_interfaces.h"

constexpr WORD kSaveInPlace = 1;
constexpr WORD kSaveAs = 2;
constexpr WORD kSaveCopy = 3;  // any other value

constexpr DWORD kCopyBufferBytes = 32768;

// The temporary stream of a save inside a caller's compound file.
extern const char kTempDocumentStreamName[];

// store must be the store's root reference (2101 otherwise).
ErrorCode WriteDocumentFile(IStorage* storage, const char* path, BlockRef* store, WORD mode, bool readOnly);
// Writes a second, prepared store in place of (mode 1) or beside the
// document's store; pathBuffer holds MAX_PATH bytes.
ErrorCode SaveStoreAs(void* unused, char* pathBuffer, BlockRef* second, BlockRef* documentStore, WORD mode,
                      bool readOnly);
ErrorCode CopyFileBytes(BlockRef* store, const char* source, const char* destination);
ErrorCode SetCopyBuffer(BlockRef* store, DWORD size);
