/*
 * Keeps the chosen parts of shapes as items nested in the selection: a section item under the
 * shape's item, and row items under that, each with its roles as bits in the third word.
 * SelectHitPart is the path from a click: it clears old parts, selects the shape, opens the
 * section and row items, merges the roles, then recounts and redraws. Each opened item is a
 * reference that must be released, and the header counts are right again only after
 * RecountSelection.
 */
#include "drawwin/tools/geometry/part_selection.h"

#include <cstring>

#include "core/store/object_store.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/view/view_record.h"
#include "model/shapes/selection_blocks.h"
#include "ui/focus_and_keys.h"

namespace {

constexpr const char* kSource = "drawwin/tools/part_selection";
// The two roles that exclude each other within one row.
constexpr WORD kEccentricityRoles = kPartEccentricityFirst | kPartEccentricitySecond;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// The roles lie at byte 4, after the row type and the row number; memcpy avoids relying on
// alignment.
void SetRoles(BlockRef* rowItem, WORD roles) { std::memcpy(rowItem->address + 4, &roles, sizeof roles); }

// Redraws the shape's handles after its parts changed: the entry is
// refreshed so that its vertex records show the new roles.
void RedrawPartHandles(DrawingViewRecord* view, BlockRef* item) {
    EraseItemHandles(view, item);
    if (RefreshOutlineEntry(view, item) != 0) ClearErrorTrace();
    if (DrawItemHandles(view, item) != 0) ClearErrorTrace();
}

// Deletes the level's first child of the type; 1 when it has none.
ErrorCode DeleteFirstOfType(BlockRef* level, WORD type) {
    BlockRef* child = nullptr;
    ErrorCode s = OpenBlockStep(level, &child, 0, kStepFirst);
    while (s == 0 && child->type != type) s = StepBlockRef(child, kStepNext);
    // Running out of children comes back as kErrNoElement, which ClearLevel takes as the end of
    // its deletions and not as a failure.
    ErrorCode e = s == 0 ? DeleteBlock(child) : (s == kErrNoElement ? kErrNoElement : s);
    if (child) ReleaseBlock(&child, nullptr, 0);
    return e;
}

// Removes the section items under the level and its items, depth first.
// *lost: whether the level itself lost any.
ErrorCode ClearLevel(DrawingViewRecord* view, BlockRef* level, WORD keep, int depth, bool* lost) {
    // Bounds the recursion, so a tree nested too deeply gives an error instead of exhausting the
    // stack.
    if (depth > kMaxPathDepth) return kErrPathTooDeep;
    // Each deletion searches again from the first child, so no step is taken from a block that is
    // gone.
    ErrorCode e = 0;
    while ((e = DeleteFirstOfType(level, kSubSelectionType)) == 0) *lost = true;
    if (e != kErrNoElement) return e;
    e = 0;
    BlockRef* child = nullptr;
    ErrorCode s = OpenBlockStep(level, &child, 0, kStepFirst);
    while (s == 0 && !e) {
        if (child->type == kSelectionItemType) {
            bool childLost = false;
            e = ClearLevel(view, child, keep, depth + 1, &childLost);
            const SelectionItem* item = SelectionItemOf(child);
            // The shape named by keep loses its parts like the others; only its redraw is left
            // out, because the caller draws it later. A null view redraws nothing.
            if (!e && childLost && view && item && item->sheet != keep) RedrawPartHandles(view, child);
        }
        if (!e) s = StepBlockRef(child, kStepNext);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    if (e) return e;
    return s == kErrNoElement ? 0 : s;
}

}  // namespace

// The type and the size of 6 bytes are checked first, since the roles are read from bytes 4 and 5.
WORD RowItemRoles(const BlockRef* rowItem) {
    if (!rowItem || rowItem->type != kSubSelectionListType || rowItem->size < 6) return 0;
    WORD roles = 0;
    std::memcpy(&roles, rowItem->address + 4, sizeof roles);
    return roles;
}

// The recount follows the removal, so the header no longer counts rows that are gone. An empty
// selection succeeds; a null one is an error.
ErrorCode ClearPartSelection(DrawingViewRecord* view, BlockRef* selection, WORD keepShape) {
    if (!selection) return Fail(kErrNullRef, __LINE__);
    bool lost = false;
    ErrorCode e = ClearLevel(view, selection, keepShape, 0, &lost);
    if (!e) e = RecountSelection(selection);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode ClearPartItems(BlockRef* selection) { return ClearPartSelection(nullptr, selection, kNoShape); }

ErrorCode OpenSectionItem(BlockRef** ref, WORD rowClass, WORD section) {
    if (!ref || !*ref) return Fail(kErrNullRef, __LINE__);
    const WORD key[2] = {rowClass, section};
    BlockRef* item = nullptr;
    ErrorCode e = AddSelectionItem(*ref, kSubSelectionType, key, sizeof key, &item);
    // An item that already exists is the wanted result: AddSelectionItem reports it as an error
    // but still supplies the reference.
    if (e == kErrAlreadySelected) e = 0, ClearErrorTrace();
    if (e) {
        if (item) ReleaseBlock(&item, nullptr, 0);
        return Fail(e, __LINE__);
    }
    *ref = item;
    return 0;
}

// On failure *ref stays on the section item, so the caller still holds what it has to release.
ErrorCode OpenRowItem(BlockRef** ref, WORD rowType, WORD row, WORD roles) {
    if (!ref || !*ref) return Fail(kErrNullRef, __LINE__);
    const WORD key[3] = {rowType, row, roles};
    BlockRef* item = nullptr;
    ErrorCode e = AddSelectionItem(*ref, kSubSelectionListType, key, sizeof key, &item);
    if (e == kErrAlreadySelected) {
        ClearErrorTrace();
        e = 0;
        // An existing row keeps its roles and gains the new ones: 2 with 4 becomes 6.
        if (item) SetRoles(item, static_cast<WORD>(RowItemRoles(item) | roles));
    }
    if (e) {
        if (item) ReleaseBlock(&item, nullptr, 0);
        return Fail(e, __LINE__);
    }
    *ref = item;
    return 0;
}

ErrorCode SelectHitPart(DrawingViewRecord* view, bool toggle) {
    if (!view || !view->selectionRef) return Fail(kErrNoSelection, __LINE__);
    const WORD shape = view->hitShape, part = view->hitPart;
    if (!IsShiftDown()) {
        // True when the toggled part is already selected. The clear then redraws every shape that
        // lost parts and the work ends there. Otherwise the hit shape is spared that redraw, as it
        // is redrawn below with its new part.
        const bool keep = toggle && (view->hitFlags & part);
        if (ErrorCode e = ClearPartSelection(view, view->selectionRef, keep ? kNoShape : shape)) return e;
        if (keep) return 0;
    }
    ErrorCode e = SelectShapeInView(view, shape, false);
    if (e == kErrAlreadySelected) e = 0, ClearErrorTrace();
    if (e) return Fail(e, __LINE__);
    BlockRef* item = nullptr;
    if ((e = GetSelectionItem(view->selectionRef, &item, shape)) != 0) {
        ReleaseSelectionItem(&item);
        return Fail(e, __LINE__);
    }
    // An alias of the shape's item until OpenSectionItem moves it, which is why the failure path
    // releases only item.
    BlockRef* section = item;
    if ((e = OpenSectionItem(&section, view->hitRowClass, view->hitSection)) != 0) {
        ReleaseSelectionItem(&item);
        return e;
    }
    // For a geometry hit the row number comes from hitConnection.
    const WORD key[3] = {view->hitRowType, view->hitConnection, part};
    BlockRef* row = nullptr;
    e = AddSelectionItem(section, kSubSelectionListType, key, sizeof key, &row);
    if (e == kErrAlreadySelected) {
        ClearErrorTrace();
        e = 0;
        const WORD roles = RowItemRoles(row);
        // With roles 6 and part 2, a toggle gives 4 and a plain selection leaves 6. A toggle of 2
        // on roles 2 gives 0, and a row without roles is not kept.
        const WORD changed = static_cast<WORD>(toggle ? roles ^ part : roles | part);
        if (changed == 0) {
            e = DeleteBlock(row);
            ReleaseBlock(&row, nullptr, 0);
        } else {
            SetRoles(row, changed);
        }
    }
    // Runs for a new row as well as an existing one. Selecting 16 on a row with role 8 first gives
    // 24; both bits are then cleared and only 16 is put back.
    if (!e && row && (part & kEccentricityRoles))
        SetRoles(row, static_cast<WORD>((RowItemRoles(row) & ~kEccentricityRoles) | part));
    if (row) ReleaseBlock(&row, nullptr, 0);
    ReleaseBlock(&section, nullptr, 0);
    // Recount and redraw wait until the row and section references are released and the roles are
    // final.
    if (!e) e = RecountSelection(view->selectionRef);
    if (!e) RedrawPartHandles(view, item);
    ReleaseSelectionItem(&item);
    return e ? Fail(e, __LINE__) : 0;
}
