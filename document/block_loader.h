// Reading one block's stored data in the file form into memory: raw,
// compressed behind its size prefix, or in stream form with its subtree.
#pragma once

#include "core/store/block_ref.h"
#include "document/file_record.h"

// Takes the read buffer, seeks to the entry's data and reads it into the
// reference (bound to the entry, not resident). 106 when the entry's data
// lies outside the target or its size prefix or first frame disagrees with
// what is stored; 1 when raw or compressed data ends early; 2131 and the
// frame errors for stream form.
ErrorCode LoadBlockFromFile(StoreFileRecord* record, BlockRef* ref, DirectoryEntry* entry, bool reloading);
// The same once the record stands at the entry's offset (its buffer taken).
ErrorCode ReadStoredBlockAt(StoreFileRecord* record, BlockRef* ref, DirectoryEntry* entry, bool reloading);
