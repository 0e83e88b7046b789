// Arrange Icons: the masters put into reading order of their grid positions
// and placed again, with the records that undo and redo it.
#pragma once

#include <cstddef>
#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "stencil/arrangement/grid_layout.h"

constexpr WORD kNoticeMastersReordered = 2121;
constexpr WORD kNoticeMastersArranged = 2127;

#pragma pack(push, 1)
struct ArrangeRecord {
    WORD newPosition;
    WORD oldPosition;
    WORD masterId;
    DWORD gridPosition;  // x in the low word, y in the high word
};
#pragma pack(pop)
static_assert(sizeof(ArrangeRecord) == 10);
static_assert(offsetof(ArrangeRecord, gridPosition) == 6);

// With undo data given, it receives one record per master; flush delivers
// the queued notices at once. Nothing happens without masters.
ErrorCode ArrangeMasters(BlockRef* masterList, const StencilGridWindow* window, std::vector<ArrangeRecord>* undo,
                         bool flush);
// Undo and redo alike: each master gets its old list position and grid
// position back, and the records are turned round for the next run.
ErrorCode UndoArrangeMasters(BlockRef* masterList, std::vector<ArrangeRecord>* undo);
