#include "document/merge/merge_policy.h"

namespace {

const MergePolicyRow kRows[kPolicyRowCount] = {
    {0, 0, 0x017F, 2, 2, 2, 2, 2, 0, 0},  // shapes pasted or dropped on a page
    {2, 0, 0x0187, 2, 2, 10, 2, 2, 0, 0}, // masters dropped on a page: instances
    {2, 2, 0x0007, 2, 2, 1, 2, 2, 0, 0},  // masters into a masters collection
    {2, 2, 0x0007, 2, 2, 2, 2, 2, 0, 0},
    {2, 2, 0x0007, 2, 2, 1, 2, 2, 0, 1},
    {1, 0, 0x0003, 2, 2, 2, 2, 2, 0, 0},  // styles
    {1, 1, 0x0003, 2, 2, 2, 2, 2, 0, 0},
    {0, 0, 0x0008, 2, 2, 2, 2, 2, 1, 0},  // duplicating shapes within a document
    {2, 2, 0x0004, 2, 2, 1, 2, 2, 1, 0},  // duplicating masters within a document
};

WORD NormalSet(WORD set) { return set == 5 ? 0 : set; }

}  // namespace

const MergePolicyRow* MergePolicyRows() { return kRows; }

MergePolicy LookupMergePolicy(WORD sourceSet, WORD targetSet, WORD rowIndex) {
    const MergePolicyRow* row = &kRows[0];
    if (rowIndex < kPolicyRowCount) {
        row = &kRows[rowIndex];
    } else {
        for (const MergePolicyRow& r : kRows)
            if (r.sourceSet == NormalSet(sourceSet) && r.targetSet == NormalSet(targetSet)) {
                row = &r;
                break;
            }
    }
    return MergePolicy{row->flags, row->styleOptions, row->masterOptions, row->keepUnlisted, row->keepPositions};
}
