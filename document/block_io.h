// Streaming compression of the block a file record is transferring: the
// encoder writes its code groups through the record's write buffer, the
// decoder takes its input from the record's read buffer.
#pragma once

#include "document/file_record.h"

void InitEncoder(StoreFileRecord* record);
// Compresses the bytes when the current entry has flag 0x02, else writes them.
ErrorCode EncodeBytes(StoreFileRecord* record, const void* buffer, DWORD count);
ErrorCode FlushEncoder(StoreFileRecord* record);
void InitDecoder(StoreFileRecord* record);
// Decompresses count bytes when the current entry has flag 0x02, else reads
// them; 1 when the data ends first. A compressed stream never reads past the
// current entry's offset + stored length.
ErrorCode DecodeBytes(StoreFileRecord* record, void* buffer, DWORD count, DWORD* countRead = nullptr);
// True while the current entry's stored data has bytes left to deliver.
bool StoredBytesRemain(const StoreFileRecord* record);
// The most bytes the rest of the current entry's stored data can decode to.
DWORD MaxDecodableBytes(const StoreFileRecord* record);
