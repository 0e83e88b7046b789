// What the command layer asks of sheets and selections: a sheet cursor on
// an object (the roll-back of undo logs replays entries on it), the copy of
// a command's operand selection that a recorded action keeps, and the
// change notices still to be delivered. Filled in at start-up.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

// A selection with the same store and page and a copy of every item.
ErrorCode CopySelectionTree(BlockRef* source, BlockRef** out);
// The source's items and counters copied into the target selection, which
// keeps its owner (store and sheet); the target is taken as empty.
ErrorCode CopySelectionItems(BlockRef* source, BlockRef* target);
// The same for a selection known by its 32-bit handle: the copy gets one of
// its own, which DeleteSelectionCopy gives back with the copy.
ErrorCode CopySelectionHandle(DWORD selection, DWORD* copy);
void DeleteSelectionCopy(DWORD copy);
void InstallShellSheetServices();
