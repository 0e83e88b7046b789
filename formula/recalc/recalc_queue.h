// The recalculation queue: one process-wide queue of cells whose formulas
// must be evaluated again, in three first-in first-out lists (A: transform
// and related rows, B: every other cell, C: geometry and connections).
// A cell keeps one element for the whole run, queued or not, so that the
// number of times it was queued again can be counted against LoopLimit.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;

constexpr WORD kQueueListEnd = 0x3FFE;
constexpr WORD kQueueNotQueued = 0x3FFF;
constexpr WORD kQueueLinkMask = 0x3FFF;
constexpr WORD kQueueRequeued = 0x4000;  // queued again in this run
constexpr WORD kQueueNoMore = 0x8000;    // must not be queued again in this run
constexpr WORD kQueueCapacity = 0x3FFE;  // element indices 0 to 0x3FFD
constexpr WORD kRecalcDrainCAbove = 2500;
constexpr WORD kRecalcDrainCDownTo = 1000;
constexpr ErrorCode kErrCircularReference = 310;
constexpr ErrorCode kErrMemoryLimit = 104;

struct RecalcElement {
    BlockRef* store;  // the sheet store of the cell
    CellRef cell;
    WORD link;
    WORD count;  // times queued again in this run
};

enum RecalcList : BYTE { kRecalcListA = 0, kRecalcListB = 1, kRecalcListC = 2 };

// Creates and deletes the queue (the engine's start-up and shut-down).
ErrorCode CreateRecalcBlocks();
void DeleteRecalcBlocks();
bool RecalcQueueExists();

// Queues the cell. Without force the event cells (section 1 row 5) and the
// Action cell of an Actions row are never queued.
ErrorCode QueueCellForRecalc(BlockRef* store, const CellRef& cell, bool force = false);
ErrorCode QueueCursorCell(SheetCursor* cursor);
// The next element to evaluate, or -1 when nothing is queued.
int TakeNextQueued();
const RecalcElement* RecalcQueueElement(int index);
// Empties the queue: every element goes.
void ResetRecalcQueue();
WORD QueuedCellCount();
DWORD RecalcElementCount();
RecalcList RecalcListOfCell(const CellRef& cell);

// Limits a test may lower: how many elements the queue may hold.
void SetRecalcQueueCapacity(WORD capacity);
