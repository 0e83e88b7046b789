// Memory images: a block and its subtree as one framed stream in movable
// global memory (the clipboard, drag and drop, embedding and the built-in
// documents), and the exchange of a single block's bytes with a global
// memory handle (storage kinds 10 and 11).
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

// Writes the block and its subtree as a memory image of the version and hands
// back its movable, shareable global handle (exactly the image's total
// length). 2101 for a block of storage kind 0 or 1.
ErrorCode SaveBlockToMemory(BlockRef* ref, HGLOBAL* out, DWORD version);
// Locks the image (global memory, else a loaded resource) and checks its
// header: 2115, 100, 114, 2131, 2136. On success *base and *size give the
// locked image and the bytes that may be read; *global tells whether the
// memory must be unlocked again.
ErrorCode CheckMemoryImage(HGLOBAL memory, const BYTE** base, DWORD* size, bool* global);
// Reads an image into a new block under the parent at the entry id and
// logical index; hands back a reference to it when out is not null. The
// image stays the caller's.
ErrorCode OpenMemoryAsStore(BlockRef* parent, BlockRef** out, HGLOBAL memory, WORD id, WORD index);

// take 0: the block's own global handle (the block keeps it). take non-zero:
// a private binding hands its memory over; otherwise a new movable block
// (shareable for kind 11) gets a copy and is handed back locked once.
// 0xFFFF null reference, 1 a block of size 0, 112 no memory, 2115 memory
// that is not global.
ErrorCode BlockToGlobal(BlockRef* ref, HGLOBAL* out, int take);
// A new movable, unlocked global block with a copy of the block's bytes.
ErrorCode CopyBlockToGlobal(BlockRef* ref, HGLOBAL* out);
// takeOver: the handle becomes the block's memory (kind 11 copies a handle
// that is not shareable, and frees it); else the bytes are copied in and the
// handle stays the caller's. 2115 when the handle cannot be locked.
ErrorCode AttachGlobalToBlock(BlockRef* ref, HGLOBAL memory, int takeOver);
// Compares two byte runs; 0 when equal.
using BlockBytesCompare = int (*)(const BYTE* handleBytes, DWORD handleSize, const BYTE* blockBytes,
                                  DWORD blockSize);
// Replaces the block's bytes by the handle's when they differ (or empties the
// block for a null handle); consumes the handle in every case.
ErrorCode ReplaceBlockFromGlobal(BlockRef* ref, HGLOBAL memory, int* changed, BlockBytesCompare compare);
// Resizes a block of storage kind 10 or 11 (2113 for other kinds).
ErrorCode ResizeGlobalBlock(BlockRef* ref, DWORD size);
// The create handler of kinds 10 and 11: the type, id and index, sized to the
// type's fixed size.
ErrorCode CreateGlobalMemoryBlock(BlockRef* ref, WORD type, WORD id, WORD index);
