#include "drawwin/select/action_selection.h"

#include "core/store/object_store.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/shapes/selection_blocks.h"
#include "model/commands/selection_commands.h"
#include "shell/actions/action_context.h"

namespace {

// Finds the index-th shape item below the level; counts down as it goes.
bool FindNth(BlockRef* level, INT* index, SelectionItem* out) {
    BlockRef* child = nullptr;
    ErrorCode e = OpenBlockStep(level, &child, 0, kStepFirst);
    bool found = false;
    while (e == 0 && !found) {
        if (const SelectionItem* i = SelectionItemOf(child)) {
            if ((*index)-- == 0) {
                *out = *i;
                found = true;
            } else {
                found = FindNth(child, index, out);
            }
        }
        if (!found) e = StepBlockRef(child, kStepNext);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    return found;
}

}  // namespace

BlockRef* CommandSelection(ActionContext* action) {
    if (!action) return nullptr;
    if (BlockRef* operand = ActionSelection(action)) return operand;
    HWND w = action->commandWindow;
    DrawingViewRecord* view = IsDrawingViewWindow(w) ? GetDrawingView(w) : nullptr;
    return view ? view->selectionRef : nullptr;
}

int ActionSelectionEntry(ActionContext* action, INT index, WORD* kind, WORD* entryFlags, WORD* sheet) {
    BlockRef* selection = CommandSelection(action);
    SelectionItem item{};
    if (!selection || index < 0 || !FindNth(selection, &index, &item)) return 0;
    *kind = item.sheetType;
    *entryFlags = 0;
    *sheet = item.sheet;
    return 1;
}
