/*
 * Makes a new master in a target document out of the shapes on a page. The master is created empty
 * and sized to the shapes' extents, and the page is then merged into it at its centre. Icon and
 * bounds follow once the shapes are in place. Up to that point any failure except that of the icon
 * deletes the new master.
 */
#include "stencil/masters/master_from_shapes.h"

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/merge/duplicate_command.h"
#include "document/merge/merge_fragment.h"
#include "document/merge/merge_policy.h"
#include "document/merge/merge_services.h"
#include "model/structure/change_notices.h"
#include "stencil/masters/master_blocks.h"
#include "stencil/icons/master_icons.h"

namespace {

constexpr SHORT kLine = 8600;
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

// The master's page sized to the page's shapes; *x, *y its centre.
ErrorCode FitToShapes(BlockRef* master, BlockRef* page, double* x, double* y) {
    const MergeServices* s = MergeSvc();
    // The extents come through a service table whose entry may be unset, so it is tested before
    // the call.
    if (!s->GetSelectionExtents) return Fail(kErrMergeServiceMissing, __LINE__);
    double r[4];
    if (ErrorCode e = s->GetSelectionExtents(page, nullptr, 0, rsvd_appcb.OLESizeIncludeBlackBits != 0, r))
        return Fail(e, __LINE__);
    // The extents are ordered low x, high x, low y, high y. With 2, 6, 1, 4 the page becomes 4 by
    // 3 and the centre 2, 1.5, measured on the new page and not on the source page.
    const double width = r[1] - r[0], height = r[3] - r[2];
    if (ErrorCode e = SetTransferPageSize(master, nullptr, 0, width, height, false)) return Fail(e, __LINE__);
    *x = width / 2;
    *y = height / 2;
    return 0;
}

}  // namespace

// The id is 0xFFFF until everything has succeeded, so a caller sees a valid one only with a result
// of 0.
ErrorCode MakeMasterFromPageShapes(DocumentRecord* target, DocumentRecord* source, BlockRef* page, UndoUnit* unit,
                                   WORD* masterId) {
    *masterId = 0xFFFF;
    if (!target || !target->masterList || !source || !page) return Fail(kErrNullRef, __LINE__);
    BlockRef* master = nullptr;
    if (ErrorCode e = CreateNewMaster(target->masterList, &master)) return Fail(e, __LINE__);
    double x = 0, y = 0;
    // Must precede the merge, which takes the centre found here as the place for the shapes.
    ErrorCode e = FitToShapes(master, page, &x, &y);
    if (!e) {
        MergeEndpoint from, to;
        from.document = source;
        from.objectKind = page->type;
        from.objectIndex = page->id;
        to.document = target;
        to.object = master;
        MergeResult result;
        // Merged as into any stencil: the shapes, their masters, styles and
        // fonts get ids of the target's beside its own.
        e = MergeFragment(from, to, kNoPolicyRow, unit, x, y, false, &result, nullptr, false, false, false);
    }
    if (!e) {
        // Pending changes are flushed before the icon and the bounds are made from the merged
        // shapes.
        FlushAllChanges();
        if (UpdateMasterIcon(master)) ClearErrorTrace();  // a master without its picture is still the shapes
        e = UpdateMasterBounds(master, false);
    }
    if (e) {
        // The block is deleted while the reference is still held, and only then is the reference
        // released.
        DeleteBlock(master);
        ReleaseBlock(&master, nullptr, 0);
        return Fail(e, __LINE__);
    }
    *masterId = master->id;
    ReleaseBlock(&master, nullptr, 0);
    return 0;
}
