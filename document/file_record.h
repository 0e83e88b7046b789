// File records: one open target of a store (a plain file, a stream of a
// compound file, or a memory image), its raw and buffered access through the
// two buffers that the whole program shares, and the streaming compression
// of the block being transferred.
//
// Every operation returns a 16-bit error code (0 success) and reports a
// failure where it arises. A read that finds too few bytes returns 1.
#pragma once

#include "core/base/errors.h"
#include "core/store/directory_entry.h"
#include "document/lzss.h"
#include "platform/com/storage_interfaces.h"
#include "platform/types.h"

// Target kinds.
constexpr int32_t kTargetNone = 0;
constexpr int32_t kTargetFile = 1;           // plain file
constexpr int32_t kTargetCallerStream = 2;   // stream in a compound file the caller supplies
constexpr int32_t kTargetOwnCompound = 3;    // stream "PlexaDocument" in a compound file the record owns
constexpr int32_t kTargetMemory = 4;         // memory image in global memory

constexpr WORD kRecordReading = 0;
constexpr WORD kRecordWriting = 1;

constexpr WORD kReadBufferBytes = 1024;
constexpr WORD kWriteBufferBytes = 4096;

// Never stored or sent: the fields in the order the format describes, with
// native pointers.
struct StoreFileRecord {
    int32_t targetKind;
    IStorage* storage;   // kinds 2 and 3: the record holds one reference
    HANDLE handle;       // kind 1: the file; kNoFile when closed
    IStream* stream;     // kinds 2 and 3: the stream; null when closed
    BYTE* memoryBase;    // kind 4: the locked start of the image
    DWORD version;
    WORD layoutKind;
    WORD compressed;
    DWORD position;      // raw position in the target
    DWORD length;        // reading: the target's size; writing: the highest position written
    WORD mode;           // 0 reading, 1 writing
    BYTE* bufferBase;    // the shared buffer this record holds, or null
    BYTE* cursor;
    WORD bufferSize;
    DWORD countLeft;     // reading: unread bytes in the buffer; writing: free bytes
    LzssEncoderState* encoder;
    LzssDecoderState* decoder;
    DirectoryEntry* currentEntry;  // the block being transferred
    // While a save writes a file: the running CRC-32 of the bytes written at
    // offset 56 and beyond (the save token), else null.
    DWORD* bodyChecksum;
};

// --- records and buffers ---------------------------------------------------
void InitFileRecord(StoreFileRecord* record);
// Gives the record the read buffer (mode 0) or the write buffer (mode 1),
// allocating it on first use; the previous owner goes on unbuffered.
ErrorCode TakeFileBuffer(StoreFileRecord* record);
ErrorCode ReleaseFileBuffers(StoreFileRecord* record);
bool IsFileRecordOpen(const StoreFileRecord* record);

// The position as the block code sees it, and the end of a target being written.
DWORD LogicalPosition(const StoreFileRecord* record);
DWORD LogicalEnd(const StoreFileRecord* record);

// --- raw access --------------------------------------------------------------
ErrorCode ReadRaw(StoreFileRecord* record, void* buffer, DWORD count, DWORD* countRead);
ErrorCode WriteRaw(StoreFileRecord* record, const void* buffer, DWORD count, DWORD* countWritten);
ErrorCode SeekRaw(StoreFileRecord* record, DWORD offset);

// --- buffered access ---------------------------------------------------------
ErrorCode ReadBuffered(StoreFileRecord* record, void* buffer, DWORD count, DWORD* countRead);
ErrorCode WriteBuffered(StoreFileRecord* record, const void* buffer, DWORD count, DWORD* countWritten);
ErrorCode FlushWriteBuffer(StoreFileRecord* record);
// origin 0 from the start, 1 from the logical position, 2 from the logical end.
ErrorCode SeekFileRecord(StoreFileRecord* record, LONG offset, WORD origin);
ErrorCode RefillReadBuffer(StoreFileRecord* record, BYTE* first);
