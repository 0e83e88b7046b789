// The comparison of an editing copy with its source master: each difference
// becomes a master change record in a sorted change list, which the replay
// then brings onto every instance of the master.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

// Master change kinds made by the comparison.
enum MasterChangeKind : WORD {
    kChangeNotSingle = 1,
    kChangeShapeGone = 2,
    kChangeShapeInGroup = 3,
    kChangeShapeAdded = 4,
    kChangeSectionGone = 5,
    kChangeSectionAdded = 6,
    kChangeMembers = 7,
    kChangeGeometry = 8,
    kChangeSectionRows = 9,
    kChangeText = 10,
    kChangeObject = 11,
    kChangeRowGone = 12,
    kChangeRowMoved = 13,
    kChangeRowMovedOnto = 14,
    kChangeRowMovedFrom = 15,
    kChangeRowAdded = 16,
    kChangeRowData = 17,
    kChangeStyles = 19,
    kChangeCell = 20,
    kChangeParent = 21,
    kChangeTopShapeSize = 22,
    kChangeTopShapes = 23,
    kChangeSingle = 24,
};

// Compares the copy with its source into the change list (records of the
// source's id). The stores are the master blocks whose children are the
// sheets.
ErrorCode DiffMasterCopy(BlockRef* source, BlockRef* copy, BlockRef* changes);
