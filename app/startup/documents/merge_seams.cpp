// Fills the merge's table (MergeServices) with the extents of a selection
// (render/shape_extents) and the shape model's drops, snap moves and styles
// (document/merge/merge_shape_links). Stencils, OLE, data exchange,
// Automation and the drawing windows' action targets come with their
// subsystems.
#include "app/startup/documents/merge_seams.h"

#include "document/merge/merge_services.h"
#include "document/merge/merge_shape_links.h"
#include "render/shape_extents.h"
#include "stencil/stencil_links.h"

namespace {

ErrorCode SelectionExtents(BlockRef* page, BlockRef* selection, WORD, bool drawn, double out[4]) {
    return GetTopShapesExtents(page, selection, drawn, out);
}

const MergeServices kMerge = [] {
    MergeServices s{};
    s.GetSelectionExtents = SelectionExtents;
    FillMergeShapeServices(&s);
    FillStencilMergeServices(&s);
    return s;
}();

}  // namespace

const MergeServices* ProgramMergeServices() { return &kMerge; }
void InstallMergeSeams() { RegisterMergeServices(&kMerge); }
