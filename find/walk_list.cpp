/*
 * Keeps a doubly linked list of blocks behind a head node that stands for no block. Reset has to
 * succeed first, since both inserts fail without a head. Sorted inserts rely on the keys being in
 * order from the head on, so they belong before RotateToFront, which breaks that order.
 * AppendCopyOfFirst comes after the turn, as it copies whichever node is first at that moment.
 */
#include "find/walk_list.h"

#include "core/base/heap.h"
#include "find/search_class_table.h"

namespace {
constexpr WORD kHeadMark = 0xFFFF;
}  // namespace

WalkList::WalkList() = default;
WalkList::~WalkList() { FreeAll(); }

void WalkList::FreeAll() {
    WalkNode* n = head_;
    while (n) {
        WalkNode* next = n->next;
        MemFree(n, sizeof(WalkNode));
        n = next;
    }
    head_ = lastInserted_ = nullptr;
}

WalkNode* WalkList::NewNode(WORD id, WORD type, double x, double y) {
    auto* n = static_cast<WalkNode*>(MemAlloc(sizeof(WalkNode)));
    if (n) *n = WalkNode{nullptr, nullptr, x, y, id, type};
    return n;
}

ErrorCode WalkList::Reset() {
    FreeAll();
    head_ = NewNode(kHeadMark, kHeadMark, 0, 0);
    return head_ ? 0 : kErrOutOfMemory;
}

void WalkList::InsertAfter(WalkNode* place, WalkNode* node) {
    node->previous = place;
    node->next = place->next;
    if (place->next) place->next->previous = node;
    place->next = node;
    lastInserted_ = node;
}

// With (1,5), (4,5), (2,3) as (x,y) in the list, the key (4,5) passes (1,5) and stops there, so
// its node lands before the equal one.
WalkNode* WalkList::FindPlace(double x, double y) const {
    WalkNode* at = head_;
    while (at && at->next && at->next->y > y) at = at->next;
    while (at && at->next && at->next->y == y && at->next->x < x) at = at->next;
    return at;
}

ErrorCode WalkList::InsertByKey(WORD id, WORD type, double x, double y) {
    if (!head_) return kErrOutOfMemory;
    // A type left out also gives 0, so the result does not tell whether a node was added.
    if (!IsSearchIncluded(type)) return 0;
    WalkNode* n = NewNode(id, type, x, y);
    if (!n) return kErrOutOfMemory;
    InsertAfter(FindPlace(x, y), n);
    return 0;
}

ErrorCode WalkList::InsertInOrder(WORD id, WORD type) {
    if (!head_) return kErrOutOfMemory;
    if (!IsSearchIncluded(type)) return 0;
    WalkNode* n = NewNode(id, type, 0, 0);
    if (!n) return kErrOutOfMemory;
    // After Reset there is no last insertion, and the first container goes right behind the head.
    WalkNode* place = lastInserted_ ? lastInserted_ : head_;
    InsertAfter(place, n);
    return 0;
}

WalkNode* WalkList::FindLast(WORD id) const {
    WalkNode* found = nullptr;
    for (WalkNode* n = First(); n; n = n->next)
        if (n->id == id) found = n;
    return found;
}

void WalkList::RotateToFront(WalkNode* node) {
    // Turning at the first node would link the last node back to it and then clear the head's
    // next.
    if (!head_ || !node || node == head_ || node == head_->next) return;
    WalkNode* first = head_->next;
    WalkNode* beforeNode = node->previous;
    WalkNode* last = node;
    while (last->next) last = last->next;
    // head -> node ... last -> first ... beforeNode
    head_->next = node;
    node->previous = head_;
    last->next = first;
    first->previous = last;
    beforeNode->next = nullptr;
}

ErrorCode WalkList::AppendCopyOfFirst() {
    WalkNode* first = First();
    if (!first) return 0;
    WalkNode* copy = NewNode(first->id, first->type, first->x, first->y);
    if (!copy) return kErrOutOfMemory;
    WalkNode* last = first;
    while (last->next) last = last->next;
    last->next = copy;
    copy->previous = last;
    return 0;
}
