// The reading order of a container's blocks for a find or spelling run: a
// list behind a head node, sorted by the centre of each shape on the page,
// from the top down and, at one height, from left to right (a key equal to
// one already there goes before it); containers keep their store order.
// The list is then turned to start at the shape the user works on.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct WalkNode {
    WalkNode* previous;
    WalkNode* next;
    double x, y;  // the sort key
    WORD id;      // element id of the block in its container
    WORD type;    // block type
};

class WalkList {
public:
    WalkList();
    ~WalkList();
    WalkList(const WalkList&) = delete;
    WalkList& operator=(const WalkList&) = delete;

    // Frees every node and makes a new head (0xFFFF, 0xFFFF, key 0). 2 when
    // it cannot be had.
    ErrorCode Reset();
    // A node in reading order, its place searched from the head; a type
    // the search does not include is left out. 2 out of memory.
    ErrorCode InsertByKey(WORD id, WORD type, double x, double y);
    // A container in store order: behind the node inserted last.
    ErrorCode InsertInOrder(WORD id, WORD type);
    // The node behind which a key would go.
    WalkNode* FindPlace(double x, double y) const;
    // The last node with the id, or null.
    WalkNode* FindLast(WORD id) const;
    // Turns the list so that the node comes first after the head; the nodes
    // before it move, in order, behind the last.
    void RotateToFront(WalkNode* node);
    // Appends a copy of the first node after the head (the start shape is
    // visited again at the end). 2 out of memory.
    ErrorCode AppendCopyOfFirst();

    WalkNode* Head() const { return head_; }
    WalkNode* First() const { return head_ ? head_->next : nullptr; }

private:
    WalkNode* NewNode(WORD id, WORD type, double x, double y);
    void InsertAfter(WalkNode* place, WalkNode* node);
    void FreeAll();
    WalkNode* head_ = nullptr;
    WalkNode* lastInserted_ = nullptr;
};
