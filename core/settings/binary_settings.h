// The binary settings file PLEXA.BIN beside PLEXA.INI: a compound file whose
// streams "PLXPCTAG %d" each hold the records of one tag (a small number a
// user of the file owns). A tag's records are kept in a TaggedRecordBlock of
// the settings store and written back by FlushTaggedRecords.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/com/storage_interfaces.h"

constexpr WORD kSettingsRootType = 393;  // BinarySettingsRoot: a packed list, fixed part 12
constexpr WORD kTagBlockType = 394;      // TaggedRecordBlock: bytes behind a 5-byte fixed part

constexpr ErrorCode kErrTagTooLarge = 3310;    // a record or block would reach 64 KB
constexpr ErrorCode kErrNoCurrentRecord = 3311;
constexpr ErrorCode kErrTagShortWrite = 3314;  // a stream was written short
constexpr ErrorCode kErrTagRecordSize = 3315;  // a record size of 0 or above 65531
constexpr ErrorCode kErrNoSuchTag = 3316;      // tag 0, or a tag neither loaded nor stored and not made
constexpr ErrorCode kErrTagDamaged = 3317;     // a damaged record or block, or one that could not be made

constexpr WORD kLargestTagRecord = 65531;

#pragma pack(push, 1)
// The fixed part of a TaggedRecordBlock.
struct TagBlockHeader {
    WORD tag;
    BYTE dirty;
    WORD current;  // offset of the current record in the stream image; 0 none
};
// The first six bytes of the stream image.
struct TagStreamHeader {
    WORD version;  // 1
    WORD count;
    WORD nextId;   // 0: unknown
};
// Each record: size (header included), id, then size - 4 bytes of data.
struct TagRecordHeader {
    WORD size;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(TagBlockHeader) == 5);
static_assert(sizeof(TagStreamHeader) == 6);
static_assert(sizeof(TagRecordHeader) == 4);

// Registers types 393 and 394 and makes the settings store root (3309 when
// 393 is registered otherwise).
ErrorCode CreateSettingsStore();
// Opens PLEXA.BIN in the folder of PLEXA.INI with the mode (made when
// missing and create is set); an open storage of another mode is closed and
// opened again. 3312 when it cannot be opened or made.
ErrorCode OpenSettingsStorage(DWORD mode, bool create);
void CloseSettingsStorage();
// Hands an open storage to the settings store in place of the file (for a
// caller that has the file open already); the store holds a reference.
void AttachSettingsStorage(IStorage* storage, DWORD mode);
// Users of the open storage: while any holds it, it stays open.
ErrorCode AddRefSettingsFile(DWORD mode, bool create);
void ReleaseSettingsFile();

ErrorCode LoadTag(WORD tag, bool create);
// The current record's data, its data size and id; null and size 0 when none.
BYTE* FirstTaggedRecord(WORD tag, WORD* size, WORD* id);
BYTE* NextTaggedRecord(WORD tag, WORD* size, WORD* id);
BYTE* FindTaggedRecord(WORD tag, WORD id, WORD* size);
BYTE* CurrentTaggedRecord(WORD tag, WORD* size, WORD* id);
// A new record of the data size after the current one, made current.
ErrorCode AddTaggedRecord(WORD tag, WORD dataSize, BYTE** data, WORD* id);
// Resizes the current record's data (0 deletes the record).
ErrorCode ResizeGlobalRecord(WORD tag, WORD newSize, BYTE** data);
ErrorCode MarkTagDirty(WORD tag);
// Writes every dirty tag: each stream is written apart and put in place of
// the old one only when it was written whole, so a failed write keeps the
// old stream (and the block stays dirty). A tag without records loses its
// stream. Damaged blocks are dropped. The first failure is returned.
ErrorCode FlushTaggedRecords();
// At shut-down: flushes, then drops the blocks, the storage and the root.
void CloseTaggedRecords();

// The checks of a block's image: records laid end to end fill it exactly and
// their number is the count.
bool IsValidTagImage(const BYTE* image, DWORD length);
