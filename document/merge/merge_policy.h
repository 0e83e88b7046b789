// The merge policy: for each pair of transfer format sets (0 shapes of a page
// or master, 1 styles, 2 masters; 5 counts as 0) which kinds of objects a
// merge takes along and how.
#pragma once

#include "platform/types.h"

constexpr WORD kPolicyRowCount = 9;
constexpr WORD kNoPolicyRow = 0xFFFF;
constexpr WORD kPolicyDuplicateShapes = 7;
constexpr WORD kPolicyDuplicateMasters = 8;

// Master options.
constexpr BYTE kReuseMatchingMaster = 2;
constexpr BYTE kMatchMasterByName = 8;
// Style options.
constexpr BYTE kAlwaysCopyStyle = 1;

#pragma pack(push, 1)
struct MergePolicyRow {
    BYTE sourceSet;
    BYTE targetSet;
    WORD flags;
    BYTE unused4;
    BYTE styleOptions;
    BYTE masterOptions;
    BYTE unused7;
    BYTE unused8;
    BYTE keepUnlisted;
    BYTE keepPositions;
};
#pragma pack(pop)
static_assert(sizeof(MergePolicyRow) == 11);

struct MergePolicy {
    WORD flags;
    BYTE styleOptions;
    BYTE masterOptions;
    BYTE keepUnlisted;
    BYTE keepPositions;
};

const MergePolicyRow* MergePolicyRows();  // kPolicyRowCount rows
// A row index below 9 picks that row; otherwise the first row of the sets
// (set 5 taken as 0), else row 0.
MergePolicy LookupMergePolicy(WORD sourceSet, WORD targetSet, WORD rowIndex);
