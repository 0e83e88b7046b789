// Block frames: a block and its subtree as one stream, each block behind a
// 12-byte frame, in pre-order. Memory images and blocks kept in stream form
// use it.
#pragma once

#include <cstddef>

#include "core/store/block_ref.h"
#include "document/file_record.h"

#pragma pack(push, 1)
struct BlockFrame {
    WORD type;
    WORD slot;        // the block's slot in its parent's directory (0xFFFF for a root)
    BYTE depth;       // 0 for the top block of the stream
    BYTE flags;       // the flags of the block's directory entry
    WORD entryCount;  // a container's directory size; 0 for other blocks
    DWORD dataLength; // data bytes after the frame
};
#pragma pack(pop)
static_assert(sizeof(BlockFrame) == 12);
static_assert(offsetof(BlockFrame, slot) == 2);
static_assert(offsetof(BlockFrame, depth) == 4);
static_assert(offsetof(BlockFrame, flags) == 5);
static_assert(offsetof(BlockFrame, entryCount) == 6);
static_assert(offsetof(BlockFrame, dataLength) == 8);

// Decodes the next frame; 2131 when the stream cannot give all 12 bytes.
ErrorCode ReadBlockFrame(StoreFileRecord* record, BlockFrame* frame);

// Reads the block that the frame heads, and for a container its subtree, into
// the bound reference (which has the frame's type). The reference's memory is
// sized from the frame; a container's children are created resident in the
// slots their frames name. The end of the stored data ends the reading.
// reloading keeps store word A as read.
ErrorCode ReadFramedBlock(StoreFileRecord* record, BlockRef* ref, const BlockFrame& frame, bool reloading);

// Writes the block the reference designates with depth 0 and, for a
// container, its subtree (children in slot order, free slots and slots with
// flag 0x20 skipped) through EncodeBytes.
ErrorCode WriteFramedBlock(StoreFileRecord* record, BlockRef* ref, WORD slot, BYTE flags);
