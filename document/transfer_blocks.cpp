/*
 * Stores the transfer header and stamp as raw struct bytes in child blocks of the root, found by
 * type. Reads go through a local buffer; a missing or short block reaches the format's parser as
 * null with size 0.
 */
#include "document/transfer_blocks.h"

#include <cstring>

#include "core/store/object_store.h"

namespace {

ErrorCode WriteBlock(BlockRef* root, WORD type, const void* bytes, DWORD size) {
    BlockRef* b = nullptr;
    ErrorCode e = OpenBlockByType(root, &b, type, 0);
    // Any failed open counts as no block yet; an existing one is reused, so a second write
    // replaces instead of adding.
    if (e) e = CreateBlock(root, &b, type, kNoId, kNoIndex);
    if (!e && b->size != size) e = ResizeBlock(b, size);
    if (!e) {
        std::memcpy(b->address, bytes, size);
        b->access |= kAccessChanged;
    }
    // Also reached when the resize failed, so the opened reference is still given back.
    if (b) ReleaseBlock(&b, nullptr, 0);
    return e;
}

// The block's bytes when the root has one of the type and it is resident.
bool ReadBlock(BlockRef* root, WORD type, void* out, DWORD size) {
    BlockRef* b = nullptr;
    if (!root || OpenBlockByType(root, &b, type, 0)) return false;
    // A longer block passes too; only its first size bytes are copied.
    const bool whole = b->address && b->size >= size;
    if (whole) std::memcpy(out, b->address, size);
    ReleaseBlock(&b, nullptr, 0);
    return whole;
}

}  // namespace

ErrorCode WriteTransferBlocks(BlockRef* root, const TransferHeader& header, const TransferStamp* stamp) {
    if (!root) return ReportError(kErrNullRef, nullptr, __LINE__);
    ErrorCode e = WriteBlock(root, kBlockTransferHeader, &header, sizeof header);
    // A null stamp leaves an earlier one in place: rewriting just the header keeps the old cut and
    // tick.
    if (!e && stamp) e = WriteBlock(root, kBlockTransferStamp, stamp, sizeof *stamp);
    return e;
}

TransferHeader ReadDocumentTransferHeader(BlockRef* root, WORD formatIndex, WORD firstPage, WORD styleList) {
    BYTE bytes[sizeof(TransferHeader)];
    const bool read = ReadBlock(root, kBlockTransferHeader, bytes, sizeof bytes);
    return ReadTransferHeader(read ? bytes : nullptr, read ? sizeof bytes : 0, formatIndex, firstPage, styleList);
}

bool ReadDocumentTransferStamp(BlockRef* root, TransferStamp* out) {
    BYTE bytes[sizeof(TransferStamp)];
    const bool read = ReadBlock(root, kBlockTransferStamp, bytes, sizeof bytes);
    return ReadTransferStamp(read ? bytes : nullptr, read ? sizeof bytes : 0, out);
}
