// The targets of file records: creating and opening plain files, streams of a
// caller's compound file and the "PlexaDocument" stream of a compound file of
// the record's own; closing, discarding and swapping them.
#pragma once

#include "document/file_record.h"

constexpr ErrorCode kErrCannotDelete = 115;  // "Fatal error - cannot delete file. ..."
constexpr ErrorCode kErrCannotRename = 116;  // "Fatal error - cannot rename temp file. ..."

// The stream that holds the file form inside a compound file.
extern const WCHAR kDocumentStreamName[];
// The class identifier written into new compound files.
extern const CLSID CLSID_PlexaDrawing;

// 2 when a storage is given; else 1 for version 0x20000 and 3 for the others.
int32_t TargetKindFor(IStorage* storage, DWORD version);
// Initialises the record for writing and creates the target of the kind;
// the record is left closed (kind 0) on failure.
ErrorCode CreateStoreTarget(IStorage* storage, int32_t kind, const char* name, WORD accessMode, WORD attributes,
                            StoreFileRecord* record);
// Initialises the record for reading and opens the target; its length is
// the target's size. A compound file without "PlexaDocument" gives 100.
ErrorCode OpenStoreSource(IStorage* storage, const char* name, WORD accessMode, StoreFileRecord* record);
// Flushes and closes the target and releases the shared buffers; hands back
// the stream's remaining reference count (0 for other kinds).
ErrorCode CloseFileRecord(StoreFileRecord* record, ULONG* remaining = nullptr);
ErrorCode CloseFileRecordAndStorage(StoreFileRecord* record, ULONG* remaining = nullptr);
// Removes a target that was written (115 when a file cannot be deleted).
ErrorCode DiscardStoreFile(StoreFileRecord* record, const char* name);
// Renames the temporary over the target (116 when a file cannot be renamed).
ErrorCode SwapTempIntoPlace(IStorage* storage, const char* tempName, const char* targetName);
// 0xFFFF for an empty name, 0 with a storage, else the file access check.
ErrorCode CheckStoreFileExists(IStorage* storage, const char* name, WORD accessMode);
