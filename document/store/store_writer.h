// Writing a whole file store to a target in the file form, children before
// parents: blocks not loaded since the file was read are copied raw from
// the store's file when the formats agree; the rest are written raw,
// compressed or in stream form. Fields that mean nothing outside memory
// (memory locations, slack, state bits, store word A, the document root's
// record handle) are written as 0, so that the same document saves to the
// same bytes; the header's root entry carries a save token in its memory
// location instead, the CRC-32 of the bytes after the header.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "document/file_record.h"

// Writes the store to the target, commits it and syncs it to disk, then
// closes it. On failure the target is removed and the store's live header
// is as it was. *token gets the save token and *length the file's length.
ErrorCode WriteStoreFile(BlockRef* store, IStorage* storage, const char* target, DWORD* token = nullptr,
                         DWORD* length = nullptr);
ErrorCode WriteBlockEntry(StoreFileRecord* output, BlockRef* parent, DirectoryEntry* entry);
ErrorCode WriteBlock(StoreFileRecord* output, BlockRef* ref, DirectoryEntry* entry);
bool IsStreamFormType(const StoreFileRecord* output, WORD type);
// Run when the store reopens its file after a save: the header read back
// must carry the save token and the total length written (else 113); the
// live header then takes the file's values and the resident containers
// take their children's new places in the file, keeping what lives only in
// memory.
ErrorCode VerifyRewrittenFile(BlockRef* store);

// What the last WriteStoreFile did: blocks copied raw from the old file and
// blocks written from memory.
struct StoreWriteStats {
    DWORD rawCopies;
    DWORD blocksWritten;
};
const StoreWriteStats& LastStoreWriteStats();

// The CRC-32 (reflected, polynomial 0xEDB88320) of bytes, continued from crc.
DWORD Crc32(DWORD crc, const void* data, DWORD count);
// Syncs a written file to disk (a step of the save-fault switch).
ErrorCode SyncFileToDisk(const char* path);
// Syncs the folder that holds the path, so that a rename in it is durable.
ErrorCode SyncFolderOf(const char* path);
