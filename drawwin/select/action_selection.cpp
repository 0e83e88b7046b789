/*
 * Looks for the selection in two places, the operand first, and reads single entries from
 * whichever was found.
 */
#include "drawwin/select/action_selection.h"

#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/shapes/selection_blocks.h"
#include "model/commands/selection_commands.h"
#include "shell/actions/action_context.h"

BlockRef* CommandSelection(ActionContext* action) {
    if (!action) return nullptr;
    if (BlockRef* operand = ActionSelection(action)) return operand;
    HWND w = action->commandWindow;
    // The window is checked before its view is fetched; with neither source the result is null,
    // which ActionSelectionEntry hands on to SelectionEntryOf.
    DrawingViewRecord* view = IsDrawingViewWindow(w) ? GetDrawingView(w) : nullptr;
    return view ? view->selectionRef : nullptr;
}

int ActionSelectionEntry(ActionContext* action, INT index, WORD* kind, WORD* entryFlags, WORD* sheet) {
    return SelectionEntryOf(CommandSelection(action), index, kind, entryFlags, sheet);
}
