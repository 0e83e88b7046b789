// Fills the merge's table (MergeServices) with the extents of a selection
// (render/shape_extents) and the shape model's drops, snap moves and styles
// (document/merge/merge_shape_links), and the ruler and grid settings of a
// copied page (dialogs/view/ruler_grid_settings), the page and selection an
// action works on (the action's target and operand), and the commands a
// merge runs inside its own action, and the plain-text copy of a text being
// edited (addonhost/transfer). Stencils, OLE, data exchange and Automation
// come with their subsystems.
#include "app/startup/documents/merge_seams.h"
#include "app/startup/automation/event_seams.h"

#include <cstring>

#include "addonhost/transfer/plain_text.h"
#include "controlbars/bar_refresh.h"
#include "dialogs/view/ruler_grid_settings.h"
#include "core/store/object_store.h"
#include "document/merge/duplicate_command.h"
#include "document/merge/merge_services.h"
#include "document/merge/merge_shape_links.h"
#include "drawwin/view/view_record.h"
#include "geometry/editing/action_links.h"
#include "model/commands/selection_commands.h"
#include "ole/container/container_services.h"
#include "ole/own_clipboard.h"
#include "render/shape_extents.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/documents/transfer_formats.h"
#include "platform/user/windows/window.h"
#include "shell/windows/program_windows.h"
#include "stencil/stencil_links.h"

namespace {

ErrorCode SelectionExtents(BlockRef* page, BlockRef* selection, WORD, bool drawn, double out[4]) {
    return GetTopShapesExtents(page, selection, drawn, out);
}

ErrorCode ReadPageRulerGrid(BlockRef* page, BYTE settings[102]) {
    RulerGridParams r{};
    const ErrorCode e = ReadRulerGridSettings(page, &r);
    std::memcpy(settings, &r, sizeof r);
    return e;
}
// Every setting of the source page goes to the copy, whatever it has.
ErrorCode WritePageRulerGrid(BlockRef* page, const BYTE settings[102]) {
    RulerGridParams r;
    std::memcpy(&r, settings, sizeof r);
    MarkAllRulerGridFields(&r);
    return WriteRulerGridSettings(page, &r, nullptr);
}

// The page or master of the action, with a new reference, and its selection.
// The view word names no view: nothing of the merge reads it.
ErrorCode ActionTarget(ActionContext* context, BlockRef** object, BlockRef** selection, WORD* view) {
    *object = *selection = nullptr;
    *view = 0;
    BlockRef* store = context ? ActionTargetStore(context) : nullptr;
    if (!store) return ReportError(kErrNullRef, nullptr, __LINE__);
    *selection = ActionSelection(context);
    return DuplicateBlockRef(store, object);
}

// The transfer format set of the action: its target's block and its
// command window's kind (a text being edited counts as its view's, editing).
WORD TransferFormatSet(ActionContext* context) {
    BlockRef* store = context ? ActionTargetStore(context) : nullptr;
    if (!store) return kSetShapes;
    HWND window = context->commandWindow;
    WORD kind = GetWindowKind(window);
    bool editing = false;
    const HWND parent = window ? GetParent(window) : 0;
    if (const DrawingViewRecord* view = parent ? GetDrawingView(parent) : nullptr; view && view->textEditWindow == window) {
        kind = GetWindowKind(parent);
        editing = true;
    } else if (const DrawingViewRecord* own = window ? GetDrawingView(window) : nullptr; own && own->textEditWindow) {
        editing = true;  // a key command of the text being edited runs in its view
    }
    return GetFormatSetOfBlock(store->type, window != 0, context->source, kind, editing);
}

// A command run on the action's window within the action's undo unit, as a
// part of it (Deselect All before a Duplicate).
ErrorCode RunSubCommand(ActionContext* context, WORD command) {
    if (!context) return ReportError(kErrNullRef, nullptr, __LINE__);
    return RunCommandWithinUnit(command, kSourceSubAction, context->document, context->commandWindow,
                                context->undoUnit, nullptr);
}

// The bars show the merged masters, styles and pages.
void RefreshBarsAfterMerge() { ScheduleBarRefresh(0); }

const MergeServices kMerge = [] {
    MergeServices s{};
    s.ScheduleBarRefresh = RefreshBarsAfterMerge;
    s.GetSelectionExtents = SelectionExtents;
    s.ReadRulerGridSettings = ReadPageRulerGrid;
    s.WriteRulerGridSettings = WritePageRulerGrid;
    s.GetActionTarget = ActionTarget;
    s.RunSubCommand = RunSubCommand;
    s.PutOnOleClipboard = PutShapesOnOwnClipboard;
    s.SaveShapeOleObject = SaveStoreShapeObject;
    s.CloseOleObjectsUnder = CloseStoreObjectsUnder;
    s.WriteClipboardFormats = WriteClipboardFormats;  // the text being edited, as plain text
    s.GetTransferFormatSet = TransferFormatSet;
    FillMergeShapeServices(&s);
    FillStencilMergeServices(&s);
    FillMergeEventSlots(&s);
    return s;
}();

}  // namespace

const MergeServices* ProgramMergeServices() { return &kMerge; }
void InstallMergeSeams() { RegisterMergeServices(&kMerge); }
