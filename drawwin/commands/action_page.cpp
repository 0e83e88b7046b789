/*
 * Finds the drawing view and page for an action, trying the action's window first and its
 * selection second.
 */
#include "drawwin/commands/action_page.h"

#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "shell/actions/action_context.h"

DrawingViewRecord* ActionDrawingView(const ActionContext* context) {
    return IsDrawingViewWindow(context->commandWindow) ? GetDrawingView(context->commandWindow) : nullptr;
}

// On a false return the outputs may have been written all the same: a selection without a store
// leaves *store null and *page set.
bool ActionPage(ActionContext* context, BlockRef** store, WORD* page) {
    if (DrawingViewRecord* v = ActionDrawingView(context); v && v->shownSheetRef) {
        *store = v->shownSheetRef;
        *page = v->shownSheetId;
        return true;
    }
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!h) return false;
    *store = SelectionStore(selection);
    *page = h->pageSheet;
    return *store != nullptr;
}
