/*
 * Presents a store block as an OLESTREAM with a moving position, so that OLE 1 conversion code can
 * read and write it in sequence. CreateOle1Stream checks the block's type and makes the record;
 * Get and Put then recover that record from the stream pointer. The block is borrowed, so it must
 * outlive the stream.
 */
#include "ole/container/ole1_stream_adapter.h"

#include <cstring>

#include "core/store/block_types.h"
#include "core/store/object_store.h"

namespace {

constexpr SHORT kTypeLine = 188;
constexpr SHORT kMakeLine = 221;
constexpr BYTE kStreamSourceFlags = 0x0A;  // ordered data or global memory

struct BlockStream {
    OLESTREAM stream;  // first, so that the caller's pointer is the record's
    BlockRef* source;
    DWORD position;
};

BlockStream* Of(OLESTREAM* s) { return reinterpret_cast<BlockStream*>(s); }

// position + count within the source, computed without wrapping.
bool Within(const BlockStream* b, DWORD count, DWORD size) {
    // With size 100 and position 90, a count of 20 fails because only 10 bytes remain.
    return b->position <= size && count <= size - b->position;
}

// A read is all or nothing: a request past the end returns 0 and leaves the position alone.
DWORD Get(OLESTREAM* s, void* buffer, DWORD count) {
    BlockStream* b = Of(s);
    if (!buffer || !IsBoundRef(b->source) || !Within(b, count, b->source->size)) return 0;
    std::memcpy(buffer, b->source->address + b->position, count);
    b->position += count;
    return count;
}

DWORD Put(OLESTREAM* s, const void* buffer, DWORD count) {
    BlockStream* b = Of(s);
    if (!buffer || !IsBoundRef(b->source)) return 0;
    // Refuses an end beyond 32 bits: position 0xFFFFFFF0 with count 0x20 would wrap.
    if (b->position > 0xFFFFFFFFu - count) return 0;
    const DWORD end = b->position + count;
    if (end > b->source->size && ResizeBlock(b->source, end) != 0) return 0;
    // The address is read after the resize, which may move the block's bytes.
    std::memcpy(b->source->address + b->position, buffer, count);
    SetBlockFlags(b->source, kFlagModified);
    b->position = end;
    return count;
}

const OLESTREAMVTBL kMethods = {Get, Put};

}  // namespace

ErrorCode CreateOle1Stream(BlockRef* source, OLESTREAM** out) {
    if (!out) return ReportError(kErrNullPointer, nullptr, kMakeLine);
    *out = nullptr;
    const TypeDescriptor* d = IsBoundRef(source) ? GetTypeDescriptor(source->type) : nullptr;
    if (!d || (d->flags & kStreamSourceFlags) == 0) return ReportError(kErrNotStreamSource, nullptr, kTypeLine);
    auto* b = new BlockStream{{&kMethods}, source, 0};
    *out = &b->stream;
    return 0;
}

// Deletes only the record; null is harmless.
void FreeOle1Stream(OLESTREAM* stream) { delete Of(stream); }
