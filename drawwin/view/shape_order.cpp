#include "drawwin/view/shape_order.h"

#include <cstring>

#include "core/store/object_store.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_record.h"
#include "model/shapes/selection_blocks.h"

namespace {

constexpr ErrorCode kErrNoSelection = 8307;

// Calls the visitor for each top-level item of the selection that is not a
// member of another selected item, in the selection's order.
template <typename Visit>
ErrorCode ForEachDirectItem(BlockRef* selection, Visit visit) {
    BlockRef* child = nullptr;
    ErrorCode result = 0;
    for (WORD e = OpenBlockStep(selection, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext)) {
        const SelectionItem* item = SelectionItemOf(child);
        if (!item || child->type != kSelectionItemType || (item->flags & kItemOpenedGroup)) continue;
        if ((result = visit(*item)) != 0) break;
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    return result;
}

}  // namespace

ErrorCode GetSelectionPageRect(DrawingViewRecord* view, PageRect* out) {
    *out = kInvertedPageRect;
    if (!view->selectionRef) return ReportError(kErrNoSelection, nullptr, __LINE__);
    PageRect area;
    GetDrawingArea(view, nullptr, nullptr, &area);
    bool any = false;
    ForEachDirectItem(view->selectionRef, [&](const SelectionItem& item) -> ErrorCode {
        PageRect r;
        if (GetCachedShapeRect(view, item.sheet, item.sheetType == 0xFFFF ? 0 : item.sheetType, &r) != 0) return 0;
        if (IsUnboundedCoord(r.left)) r.left = area.left;
        if (IsUnboundedCoord(r.right)) r.right = area.right;
        if (IsUnboundedCoord(r.top)) r.top = area.top;
        if (IsUnboundedCoord(r.bottom)) r.bottom = area.bottom;
        UnionPageRect(&r, out);
        any = true;
        return 0;
    });
    if (!any) return ReportError(kErrNoSelection, nullptr, __LINE__);
    return 0;
}
