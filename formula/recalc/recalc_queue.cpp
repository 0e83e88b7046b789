/*
 * Holds the cells waiting for evaluation in three linked lists threaded through one element array,
 * so that linking and unlinking move no memory. A hash index finds a cell's element, and
 * QueueCellForRecalc either requeues that element or takes a new one. TakeNextQueued unlinks an
 * element but leaves it in the array and the index, which is how a later requeue still finds its
 * count. All of this lives in the one block behind g_queue: CreateRecalcBlocks must come first,
 * and ResetRecalcQueue forgets all elements at once.
 */
#include "formula/recalc/recalc_queue.h"

#include <cstring>
#include <new>

#include "core/base/app_control_block.h"
#include "formula/recalc/recalc_loop.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 26300;
// The power of two lets a mask stand in for the remainder when a probe wraps. At most 16382
// elements are indexed in 32768 slots, so a probe meets a free slot and ends.
constexpr DWORD kIndexSlots = 1u << 15;  // twice the largest queue, a power of two

// The queue: the header words of the three lists and the elements, with a
// hash index over (store, cell) so that finding a cell's element does not
// scan the queue. The index's slots carry the generation of the run that
// wrote them; emptying the queue starts a new generation.
struct RecalcQueue {
    // First and last element index of each list, or kQueueListEnd in both when the list is empty.
    WORD head[3];
    WORD tail[3];
    // Set once the total passes kRecalcDrainCAbove, and keeps list C first until the total has
    // fallen to kRecalcDrainCDownTo or C is empty.
    DWORD keepDrainingC;
    DWORD reuseSlots;
    // Elements linked in a list now. The field count also includes those already taken, so it does
    // not fall when a cell is evaluated.
    WORD queued;
    WORD capacity;
    DWORD count;
    RecalcElement* elements;
    DWORD* slotGeneration;
    WORD* slotElement;
    DWORD generation;
    WORD* reusable;  // elements taken with a link of exactly 0x3FFF, most recent last
    DWORD reusableCount;
};

RecalcQueue* g_queue = nullptr;

// Sheet, row, section and cell go into separate bit ranges before mixing. The slot comes from the
// upper half of the product, where the multiplication has spread the low bits.
DWORD HashCell(const BlockRef* store, const CellRef& c) {
    uint64_t h = reinterpret_cast<uintptr_t>(store) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(c.sheet) << 32) | (uint64_t(c.row) << 16) | (uint64_t(c.section) << 8) | c.cell;
    h *= 0xC2B2AE3D27D4EB4Full;
    return static_cast<DWORD>(h >> 40) & (kIndexSlots - 1);
}

bool SameCell(const RecalcElement& e, const BlockRef* store, const CellRef& c) {
    return e.store == store && e.cell.sheet == c.sheet && e.cell.row == c.row && e.cell.section == c.section &&
           e.cell.cell == c.cell;
}

bool SlotUsed(const RecalcQueue* q, DWORD slot) { return q->slotGeneration[slot] == q->generation; }

// Linear probing from the home slot. On a miss *freeSlot is the slot where the cell can be
// indexed; on a hit it is left as it was.
int FindElement(const RecalcQueue* q, const BlockRef* store, const CellRef& c, DWORD* freeSlot) {
    DWORD s = HashCell(store, c);
    while (SlotUsed(q, s)) {
        WORD i = q->slotElement[s];
        if (SameCell(q->elements[i], store, c)) return i;
        s = (s + 1) & (kIndexSlots - 1);
    }
    if (freeSlot) *freeSlot = s;
    return -1;
}

void IndexElement(RecalcQueue* q, DWORD slot, WORD index) {
    q->slotGeneration[slot] = q->generation;
    q->slotElement[slot] = index;
}

// Removes an element's slot from the index, moving later slots of its probe
// run back so that every search still finds them.
void UnindexElement(RecalcQueue* q, WORD index) {
    const RecalcElement& e = q->elements[index];
    // The home slot is computed from the element's present store and cell, so this must run before
    // the element is overwritten for another cell.
    DWORD s = HashCell(e.store, e.cell);
    while (SlotUsed(q, s) && q->slotElement[s] != index) s = (s + 1) & (kIndexSlots - 1);
    if (!SlotUsed(q, s)) return;
    DWORD hole = s;
    DWORD j = hole;
    for (;;) {
        j = (j + 1) & (kIndexSlots - 1);
        if (!SlotUsed(q, j)) break;
        const RecalcElement& m = q->elements[q->slotElement[j]];
        // With the hole at 10 and j at 12, a home of 11 stays, while a home of 10 moves, as its
        // search would stop at the hole. Across the wrap, with the hole at 32766 and j at 1, homes
        // 32767, 0 and 1 stay.
        DWORD home = HashCell(m.store, m.cell);
        // The slot may move into the hole when its home does not lie in (hole, j].
        bool stays = hole < j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (stays) continue;
        q->slotElement[hole] = q->slotElement[j];
        hole = j;
    }
    // A slot whose generation differs from the current one reads as free.
    q->slotGeneration[hole] = q->generation - 1;
}

void Append(RecalcQueue* q, WORD index) {
    RecalcElement& e = q->elements[index];
    RecalcList list = RecalcListOfCell(e.cell);
    // The upper two bits of the link are flags and the lower 14 the next index, so both link
    // updates here mask to keep the flags.
    e.link = static_cast<WORD>((e.link & ~kQueueLinkMask) | kQueueListEnd);
    if (q->tail[list] == kQueueListEnd) {
        q->head[list] = index;
    } else {
        RecalcElement& t = q->elements[q->tail[list]];
        t.link = static_cast<WORD>((t.link & ~kQueueLinkMask) | index);
    }
    q->tail[list] = index;
    ++q->queued;
}

// Unlinks the first element of the list and returns its index, or -1 when the list is empty. The
// flags and the count stay for a later requeue.
int TakeHead(RecalcQueue* q, int list) {
    WORD index = q->head[list];
    if (index == kQueueListEnd) return -1;
    RecalcElement& e = q->elements[index];
    WORD next = e.link & kQueueLinkMask;
    q->head[list] = next;
    if (next == kQueueListEnd) q->tail[list] = kQueueListEnd;
    e.link = static_cast<WORD>((e.link & ~kQueueLinkMask) | kQueueNotQueued);
    --q->queued;
    // Equality means that neither flag is set: the cell was not requeued, so no count is lost if
    // another cell takes the element over.
    if (e.link == kQueueNotQueued) q->reusable[q->reusableCount++] = index;
    return index;
}

}  // namespace

// The list follows from the cell's address alone, so an element need not record which list it is
// in.
RecalcList RecalcListOfCell(const CellRef& c) {
    if (c.section == kSectionSingleRows && (c.row == 1 || c.row == 4 || c.row == 14 || c.row == 17))
        return kRecalcListA;
    if (IsGeometrySection(c.section) || c.section == kSectionConnections) return kRecalcListC;
    return kRecalcListB;
}

ErrorCode CreateRecalcBlocks() {
    if (g_queue) return 0;
    RecalcQueue* q = new (std::nothrow) RecalcQueue{};
    if (!q) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    q->capacity = kQueueCapacity;
    q->elements = new (std::nothrow) RecalcElement[kQueueCapacity];
    // Zeroed, while the generation starts at 1, so every slot begins free.
    q->slotGeneration = new (std::nothrow) DWORD[kIndexSlots]();
    q->slotElement = new (std::nothrow) WORD[kIndexSlots];
    q->reusable = new (std::nothrow) WORD[kQueueCapacity * 2];
    if (!q->elements || !q->slotGeneration || !q->slotElement || !q->reusable) {
        delete[] q->elements;
        delete[] q->slotGeneration;
        delete[] q->slotElement;
        delete[] q->reusable;
        delete q;
        return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    }
    q->generation = 1;
    g_queue = q;
    ResetRecalcQueue();
    return CreateRecalcFormulaBuffer();
}

void DeleteRecalcBlocks() {
    DeleteRecalcFormulaBuffer();
    if (!g_queue) return;
    delete[] g_queue->elements;
    delete[] g_queue->slotGeneration;
    delete[] g_queue->slotElement;
    delete[] g_queue->reusable;
    delete g_queue;
    g_queue = nullptr;
}

bool RecalcQueueExists() { return g_queue != nullptr; }

void SetRecalcQueueCapacity(WORD capacity) {
    // Zero or a value from 0x3FFE up gives the full capacity. Indices must stay below 0x3FFE,
    // because that value and 0x3FFF are markers in the link.
    if (g_queue) g_queue->capacity = capacity && capacity < kQueueCapacity ? capacity : kQueueCapacity;
}

void ResetRecalcQueue() {
    RecalcQueue* q = g_queue;
    if (!q) return;
    for (int i = 0; i < 3; ++i) q->head[i] = q->tail[i] = kQueueListEnd;
    q->keepDrainingC = 0;
    q->reuseSlots = 0;
    q->queued = 0;
    q->count = 0;
    q->reusableCount = 0;
    // Raising the generation frees all slots without touching them. When the counter wraps to 0,
    // old slots could match a new generation, so the table is cleared and counting restarts at 1.
    if (++q->generation == 0) {
        std::memset(q->slotGeneration, 0, kIndexSlots * sizeof(DWORD));
        q->generation = 1;
    }
}

WORD QueuedCellCount() { return g_queue ? g_queue->queued : 0; }
DWORD RecalcElementCount() { return g_queue ? g_queue->count : 0; }

const RecalcElement* RecalcQueueElement(int index) {
    if (!g_queue || index < 0 || DWORD(index) >= g_queue->count) return nullptr;
    return &g_queue->elements[index];
}

ErrorCode QueueCellForRecalc(BlockRef* store, const CellRef& cell, bool force) {
    RecalcQueue* q = g_queue;
    if (!q) return kErrNullRef;
    if (!force && ((cell.section == kSectionSingleRows && cell.row == 5) ||
                   (cell.section == kSectionActions && cell.cell == 3)))
        return 0;
    DWORD slot = 0;
    int found = -1;
    if (q->count)
        found = FindElement(q, store, cell, &slot);
    else
        slot = HashCell(store, cell);  // an empty queue has indexed nothing: the home slot is free
    if (found >= 0) {
        RecalcElement& e = q->elements[found];
        if ((e.link & kQueueLinkMask) != kQueueNotQueued) return 0;  // queued already
        // The first queueing is not counted: with a LoopLimit of 5 a cell can be queued 6 times in
        // all, and the next request marks it and is dropped without an error.
        if (e.count >= rsvd_appcb.LoopLimit) {
            e.link |= kQueueNoMore;
            return 0;
        }
        // The circularity check runs at the first requeue; the flag set below spares later ones
        // the walk. A result other than kErrCircularReference does not stop the cell from being
        // queued.
        if ((e.link & (kQueueRequeued | kQueueNoMore)) == 0) {
            if (CheckCircularReference(store, cell) == kErrCircularReference) {
                e.link |= kQueueNoMore;
                return 0;
            }
        }
        if (e.link & kQueueNoMore) return 0;
        e.link = kQueueRequeued | kQueueListEnd;
        ++e.count;
        Append(q, static_cast<WORD>(found));
        return 0;
    }
    WORD index;
    if (q->count < q->capacity) {
        index = static_cast<WORD>(q->count++);
    } else {
        q->reuseSlots = 1;
        int reuse = -1;
        while (q->reusableCount) {
            WORD candidate = q->reusable[--q->reusableCount];
            // An entry goes stale when its cell was queued again after being put here; its link
            // then differs and it is passed over.
            if (q->elements[candidate].link == kQueueNotQueued) {
                reuse = candidate;
                break;
            }
        }
        // Reached when every element is either still queued or carries a flag.
        if (reuse < 0) return ReportError(kErrMemoryLimit, nullptr, 669);
        index = static_cast<WORD>(reuse);
        UnindexElement(q, index);
        FindElement(q, store, cell, &slot);  // the index changed: find the free slot again
    }
    q->elements[index] = RecalcElement{store, cell, kQueueListEnd, 0};
    IndexElement(q, slot, index);
    Append(q, index);
    return 0;
}

ErrorCode QueueCursorCell(SheetCursor* cursor) {
    if (!cursor) return kErrNullRef;
    return QueueCellForRecalc(cursor->store, CursorCellRef(cursor), false);
}

int TakeNextQueued() {
    RecalcQueue* q = g_queue;
    if (!q || q->queued == 0) return -1;
    bool cWaiting = q->head[kRecalcListC] != kQueueListEnd;
    // The total over all three lists decides. At 2501 with C waiting, C is drained down to 1000
    // and then A, B and C are served in that order; a queue that grows to 2000 and no further
    // serves A first throughout.
    if (q->queued > kRecalcDrainCAbove && cWaiting) {
        q->keepDrainingC = 1;
        return TakeHead(q, kRecalcListC);
    }
    if (q->queued > kRecalcDrainCDownTo && cWaiting && q->keepDrainingC) return TakeHead(q, kRecalcListC);
    q->keepDrainingC = 0;
    for (int list = 0; list < 3; ++list) {
        int i = TakeHead(q, list);
        if (i >= 0) return i;
    }
    return -1;
}
