/*
 * Brings the stored bytes of one directory entry into a block's memory. LoadBlockFromFile takes
 * the buffer and seeks, then hands over to ReadStoredBlockAt, which picks the form from the
 * entry's flags: a framed stream goes to the frame reader, other data is sized and decoded here.
 * Both leave the entry as the record's current one.
 */
#include "document/block_loader.h"

#include <cstring>

#include "core/store/object_store.h"
#include "document/block_frames.h"
#include "document/block_io.h"
#include "document/file_header.h"

namespace {

constexpr SHORT kLine = 10800;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

}  // namespace

ErrorCode LoadBlockFromFile(StoreFileRecord* record, BlockRef* ref, DirectoryEntry* entry, bool reloading) {
    if (!record || !ref || !entry) return Fail(kErrNullRef, __LINE__);
    record->currentEntry = entry;
    ErrorCode err = TakeFileBuffer(record);
    if (err) return err;
    // The sum is made in 64 bits: position 0xFFFFFFF0 plus 0x20 bytes would wrap to 0x10 in 32
    // bits and pass.
    if (uint64_t(entry->filePosition) + entry->storedSize > record->length) return Fail(kErrBadDisk, __LINE__);
    err = SeekFileRecord(record, static_cast<LONG>(entry->filePosition), 0);
    if (err) return err;
    return ReadStoredBlockAt(record, ref, entry, reloading);
}

ErrorCode ReadStoredBlockAt(StoreFileRecord* record, BlockRef* ref, DirectoryEntry* entry, bool reloading) {
    if (!record || !ref || !entry) return Fail(kErrNullRef, __LINE__);
    // DecodeBytes takes the compression flag and the end of the stored data from currentEntry, so
    // it is set before any read.
    record->currentEntry = entry;
    // The stored data must lie inside the target.
    if (uint64_t(entry->filePosition) + entry->storedSize > record->length) return Fail(kErrBadDisk, __LINE__);
    const bool compressed = (entry->flags & kEntryFileMark) != 0;
    // The decoder carries an unfinished match from call to call; without the reset, the previous
    // block's bytes could run into this one.
    if (compressed) InitDecoder(record);
    if (entry->flags & kEntryStoredMark) {
        BlockFrame frame{};
        ErrorCode err = ReadBlockFrame(record, &frame);
        if (err) return err;
        // The stream holds the block the entry names.
        if (frame.type != entry->type || frame.type != ref->type) return Fail(kErrBadDisk, __LINE__);
        return ReadFramedBlock(record, ref, frame, reloading);
    }
    DWORD size = entry->storedSize;
    // Only here does a decoded 4-byte size come first; in the other cases storedSize itself is the
    // block's size.
    if (compressed && record->version > kFileVersion2) {
        DWORD n = 0;
        ErrorCode err = DecodeBytes(record, &size, 4, &n);
        if (err) return err;
        // The size prefix cannot promise more than the stored bytes decode to.
        if (size > MaxDecodableBytes(record)) return Fail(kErrBadDisk, __LINE__);
    }
    ErrorCode err = ResizeBlock(ref, size);
    if (err) return err;
    if (!size) return 0;
    DWORD n = 0;
    err = DecodeBytes(record, ref->address, size, &n);
    if (err) return err;
    return n < size ? 1 : 0;
}
