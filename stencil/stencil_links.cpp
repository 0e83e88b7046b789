#include "stencil/stencil_links.h"

#include "document/merge/merge_services.h"
#include "stencil/grid_layout.h"
#include "stencil/master_stamps.h"

namespace {

// A master copied in by the merge goes after the masters already there.
ErrorCode PlaceMergedMaster(BlockRef* masters, WORD masterId) { return PlaceMasterInGrid(masters, masterId, nullptr); }

}  // namespace

void FillStencilMergeServices(MergeServices* s) {
    s->FindMatchingMaster = FindMatchingMaster;
    s->PlaceMasterInGrid = PlaceMergedMaster;
}
