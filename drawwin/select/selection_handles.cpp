#include "drawwin/select/selection_handles.h"

#include "core/store/object_store.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_record.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/windows/painting.h"

namespace {

// Handles reach 5 pixels beyond the shape's box.
constexpr INT kHandleMargin = 5;

void Repaint(DrawingViewRecord* view, BlockRef* item) {
    const SelectionItem* i = SelectionItemOf(item);
    if (!view || !view->viewWindow || !i) return;
    if (InvalidateShape(view, i->sheet, i->sheetType, kHandleMargin, false, true) != 0) {
        InvalidateRect(view->viewWindow, nullptr, TRUE);
        ClearErrorTrace();
    }
}

}  // namespace

void DrawItemHandles(DrawingViewRecord* view, BlockRef* item) { Repaint(view, item); }

void EraseItemHandles(DrawingViewRecord* view, BlockRef* item) { Repaint(view, item); }

void EraseSelectionHandles(DrawingViewRecord* view) {
    if (!view || !view->selectionRef) return;
    BlockRef* child = nullptr;
    ErrorCode e = OpenBlockStep(view->selectionRef, &child, 0, kStepFirst);
    while (e == 0) {
        if (child->type == kSelectionItemType) Repaint(view, child);
        e = StepBlockRef(child, kStepNext);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
}
