/*
 * Adds a point hit's roles to the part selection, or takes them away, working on the tree of shape
 * item, section item and row item. Both operations look up the shape's item first and end in
 * Finish, which recounts the selection, redraws the handles and releases the item.
 * JoinPartHitSelection hands them to point selection through a service table.
 */
#include "drawwin/tools/geometry/part_hit_selection.h"

#include <cstring>

#include "core/store/object_store.h"
#include "drawwin/select/geometry_part_hit.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/geometry/part_selection.h"
#include "drawwin/view/view_record.h"
#include "model/shapes/selection_blocks.h"
#include "sheet/section_map.h"

namespace {

constexpr const char* kSource = "drawwin/tools/part_hit_selection";

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// The hit's shape item, null (and 1) when the shape is not selected.
ErrorCode ShapeItem(DrawingViewRecord* view, const PointHit& hit, BlockRef** item) {
    *item = nullptr;
    if (!view || !view->selectionRef) return Fail(kErrNoSelection, __LINE__);
    // A shape that is not selected is an ordinary answer, so the trace is cleared and 1 returned
    // unreported.
    if (GetSelectionItem(view->selectionRef, item, hit.shape) != 0 || !*item) {
        ClearErrorTrace();
        ReleaseSelectionItem(item);
        return 1;
    }
    return 0;
}

// The shape's handles shown again with its parts.
ErrorCode Finish(DrawingViewRecord* view, BlockRef** item, ErrorCode e) {
    // The recount precedes the drawing. Once it has succeeded the selection is settled, so a
    // failed refresh or redraw is dropped and not returned.
    if (!e) e = RecountSelection(view->selectionRef);
    if (!e) {
        EraseItemHandles(view, *item);
        if (RefreshOutlineEntry(view, *item) != 0) ClearErrorTrace();
        if (DrawItemHandles(view, *item) != 0) ClearErrorTrace();
    }
    ReleaseSelectionItem(item);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode ClearParts(DrawingViewRecord* view, WORD keepShape) {
    return ClearPartSelection(view, view->selectionRef, keepShape);
}

const PartSelectionServices kPartHits = {&ClearParts, &AddHitPartToSelection, &RemoveHitPartFromSelection};

}  // namespace

ErrorCode AddHitPartToSelection(DrawingViewRecord* view, const PointHit& hit) {
    BlockRef* item = nullptr;
    if (ErrorCode e = ShapeItem(view, hit, &item)) return e;
    // Starts as an alias of the shape's item; OpenSectionItem moves it only on success. It is
    // released only in that case, because otherwise Finish would release the same item a second
    // time.
    BlockRef* section = item;
    ErrorCode e = OpenSectionItem(&section, kGeometrySectionType, hit.section);
    if (!e) {
        BlockRef* row = section;
        e = OpenRowItem(&row, hit.rowType, hit.row, hit.part);
        if (!e) ReleaseBlock(&row, nullptr, 0);
        ReleaseBlock(&section, nullptr, 0);
    }
    return Finish(view, &item, e);
}

ErrorCode RemoveHitPartFromSelection(DrawingViewRecord* view, const PointHit& hit) {
    BlockRef* item = nullptr;
    // Nothing can be taken from an unselected shape, so the 1 becomes success here, while adding
    // passes it on.
    if (ErrorCode e = ShapeItem(view, hit, &item)) return e == 1 ? 0 : e;
    BlockRef* section = nullptr;
    if (FindSelectionItem(item, kGeometrySectionType, hit.section, &section) != 0 || !section) {
        ClearErrorTrace();
        ReleaseSelectionItem(&item);
        return 0;  // nothing of the section selected
    }
    ErrorCode e = 0;
    BlockRef* row = nullptr;
    for (ErrorCode s = OpenBlockStep(section, &row, 0, kStepFirst); s == 0; s = StepBlockRef(row, kStepNext)) {
        WORD key[3];
        if (row->type != kSubSelectionListType || row->size < sizeof key) continue;
        std::memcpy(key, row->address, sizeof key);
        // Rows are matched by number alone; the row type in key[0] is not compared.
        if (key[1] != hit.row) continue;
        // Roles 6 less a hit part of 2 leave 4, which is written back; roles 2 less 2 leave 0, and
        // the row item is deleted.
        const WORD roles = static_cast<WORD>(key[2] & ~hit.part);
        if (roles) {
            std::memcpy(row->address + 4, &roles, sizeof roles);
        } else {
            e = DeleteBlock(row);
        }
        // Leaving at once also keeps the loop from stepping on from a deleted row.
        break;
    }
    // Needed after a deletion too, and when the loop ran out without a match: the reference is
    // still held.
    if (row) ReleaseBlock(&row, nullptr, 0);
    ReleaseBlock(&section, nullptr, 0);
    return Finish(view, &item, e);
}

void JoinPartHitSelection() { RegisterPartSelectionServices(&kPartHits); }
