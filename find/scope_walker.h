// The walk of a find or spelling scope: the blocks of a container in
// reading order (walk_list.h), depth first into the pages and masters it
// holds, handing out a text object for each shape that has a text. A
// walker owns the walker of the level below it.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "find/walk_list.h"
#include "platform/com/unknown.h"

constexpr WORD kNoStartShape = 0xFFFF;

class ScopeWalker {
public:
    // ownsContainer: the walker releases the container's reference. A
    // selection is walked in its store: the shapes it names and their
    // members.
    ScopeWalker(BlockRef* container, bool ownsContainer);
    virtual ~ScopeWalker();
    ScopeWalker(const ScopeWalker&) = delete;
    ScopeWalker& operator=(const ScopeWalker&) = delete;

    // Builds the list of the container; 2 out of memory (the nodes made so
    // far stay).
    ErrorCode BuildWalkList();
    // Turns a page's or master's list to the start shape, which is visited
    // again at the end; a start shape without text starts at the first
    // shape behind the place of its centre.
    ErrorCode RotateWalkToStart(WORD startShape);
    // 0 and the next text object (IUnknown, the caller's reference), or 1
    // when the walk is exhausted.
    ErrorCode Next(IUnknown** out);
    // Back to the start of the list.
    void Reset();

    const WalkList& List() const { return list_; }
    // The page, master or other block whose children are walked.
    BlockRef* Container() const { return container_; }

private:
    ErrorCode AddShapeToWalk(WORD id, WORD type);
    ErrorCode AddSelectionToWalk();
    BlockRef* held_;  // the reference given
    BlockRef* selection_ = nullptr;
    BlockRef* container_;
    bool ownsContainer_;
    WalkList list_;
    WalkNode* current_ = nullptr;
    ScopeWalker* child_ = nullptr;
};

// The key of a shape: the centre of its extents in the container, (0, 0)
// without geometry.
void ShapeWalkKey(BlockRef* container, WORD shape, double* x, double* y);
