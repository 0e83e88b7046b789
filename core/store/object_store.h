// The object store: trees of typed blocks reached through block references.
//
// Every function returns a 16-bit error code (0 success, 1 no such element,
// 0xFFFF a null reference) unless said otherwise, and reports its failures.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "core/store/block_types.h"

struct TypeCallbackRecord;

// Step modes of OpenBlockStep and StepBlockRef.
constexpr WORD kStepNone = 0;
constexpr WORD kStepFirst = 4;
constexpr WORD kStepNext = 5;
constexpr WORD kStepPrevious = 6;
constexpr WORD kStepLast = 7;
// Seek modes (by logical index also 0 none, 2 relative, 3 from the end).
constexpr WORD kSeekNone = 0;
constexpr WORD kSeekAbsolute = 1;
constexpr WORD kSeekRelative = 2;
constexpr WORD kSeekFromEnd = 3;

// Release flags and SetBlockFlags / ClearBlockFlags requests.
constexpr WORD kFlagModified = 1;
constexpr WORD kFlagUnused = 2;
constexpr WORD kReleaseKeepChildren = 4;  // ReleaseBlock: return 2121 at once when children are open
constexpr WORD kFlagTransient = 8;

// Start-up and shut-down of the store's module: the pool and the store's types.
WORD StartObjectStore();
void StopObjectStore();

WORD CreateBlock(BlockRef* parent, BlockRef** out, WORD type, WORD id, WORD index);
// An array block (kinds 8 and 9) made at once with room for `room` elements,
// zero-filled: the block CreateBlock then SetElementCount(room) would leave,
// in one allocation. kErrNotAllowed for another kind, kErrArrayLimit past the
// array limit (nothing made).
WORD CreateArrayBlock(BlockRef* parent, BlockRef** out, WORD type, WORD id, WORD index, DWORD room);
WORD RecreateBlock(BlockRef* ref, WORD type, WORD id, WORD index);
WORD OpenBlockStep(BlockRef* parent, BlockRef** out, BYTE access, WORD step);
WORD OpenBlockById(BlockRef* parent, BlockRef** out, WORD id, BYTE access);
WORD OpenBlockByIndex(BlockRef* parent, BlockRef** out, WORD index, BYTE access);
WORD OpenBlockByType(BlockRef* parent, BlockRef** out, WORD type, BYTE access);
WORD StepBlockRef(BlockRef* ref, WORD step);
WORD SeekBlockById(BlockRef* ref, WORD id, WORD mode);
WORD SeekBlockByIndex(BlockRef* ref, WORD index, WORD mode);
WORD SeekBlockByType(BlockRef* ref, WORD type, WORD mode);
WORD CloseBlockRef(BlockRef* ref);
WORD ReleaseBlock(BlockRef** variable, BlockRef** outParent, WORD releaseFlags);
WORD ReleaseChildRefs(BlockRef* ref);
WORD DeleteBlock(BlockRef* ref);
// Per-type callbacks of delete walks (see block_walk.h) or null.
WORD DeleteChildBlocks(BlockRef* ref, const TypeCallbackRecord* table);
WORD SetBlockPosition(BlockRef* ref, WORD index);
WORD ResizeBlock(BlockRef* ref, DWORD newSize);
// The bytes and block type of child `index` of a resident packed list, read
// in place with the checks a bind makes; false for a damaged list or record.
bool PackedChildBytes(const BlockRef* list, DWORD index, const BYTE** address, DWORD* size, WORD* type);
DWORD CountBlockElements(BlockRef* ref);
WORD CountChildBlocks(BlockRef* ref, WORD type, DWORD* plain, DWORD* ordered, DWORD* total);
// The position a step from the first child reaches the child of that id at,
// the child of id leftOut not counted; -1 when no step reaches it. Read from
// a container's directory without binding a child; -2 where the parent's
// kind (or a damaged order list) leaves it to a walk.
long ChildStepPosition(BlockRef* ref, WORD id, WORD leftOut);
WORD FlushBlock(BlockRef* ref);
WORD GetBlockState(BlockRef* ref);
WORD SetBlockFlags(BlockRef* ref, WORD request);
WORD ClearBlockFlags(BlockRef* ref, WORD request);
DWORD CountRefsToBlock(BlockRef* ref);
WORD DuplicateBlockRef(BlockRef* ref, BlockRef** out);
bool SameBlock(const BlockRef* a, const BlockRef* b);
WORD WriteBlockHeader(BlockRef* ref, const void* buffer);
WORD ChangeBlockType(BlockRef* ref, WORD newType);
// Hands the block's memory (movable global memory, unlocked) to the caller.
WORD DetachBlockMemory(BlockRef* ref, HGLOBAL* out);
// Makes the locked movable global memory the block's own.
WORD AttachBlockMemory(BlockRef* ref, void* lockedMemory);
// Binds a reference to a directory entry (for the file layer's handlers).
WORD BindBlockRef(BlockRef* ref, DirectoryEntry* entry);

// What the object store needs of the file layer, filled in by the documents
// subsystem at its start-up. With nothing registered a file root has no
// children that can be stepped, resized or read, and kinds 10 and 11 are
// created as empty blocks of movable global memory.
struct FileLayerOperations {
    WORD (*StepRootChild)(BlockRef* child, WORD mode);     // kind 1, slot 5
    WORD (*ResizeRootChild)(BlockRef* child, DWORD size);  // kind 1, slot 2
    WORD (*DeleteRootChild)(BlockRef* child);              // kind 1, slot 12
    WORD (*FreeRoot)(BlockRef* root);                      // kind 1, slot 13
    // Reads a non-resident block's stored bytes into memory for the reference.
    WORD (*ReadStoredBlock)(DWORD fileContext, BlockRef* ref, DirectoryEntry* entry);
    WORD (*CreateFileLayerBlock)(BlockRef* ref, WORD type, WORD id, WORD index);  // kinds 10 and 11
    void (*NoteBlockOver64K)(BlockRef* ref);
    void (*NoteBlockUnder64K)(BlockRef* ref);
};
void SetFileLayerOperations(const FileLayerOperations* operations);
// The store's memory layer, for the file layer's resize handler: allocates,
// grows or shrinks the memory a reference holds (its directory entry and the
// other references follow).
WORD ResizeBlockMemory(BlockRef* ref, DWORD newSize);
// Frees the memory a reference holds, a container's resident children first
// (for the file layer's delete and free handlers).
WORD FreeBlockMemory(BlockRef* ref);

// Fields of the file store root (type 2) that the core reads.
constexpr DWORD kFileRootContextOffset = 8;
constexpr DWORD kFileRootBigBlockCountOffset = 236;
constexpr DWORD kFileRootKeepDirectoriesOffset = 244;
constexpr DWORD kFileRootUntitledOffset = 252;
constexpr DWORD kFileRootNameOffset = 254;
constexpr WORD kFileRootType = 2;
