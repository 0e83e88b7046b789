/*
 * Handles cut, copy, paste, clear and select all in each phase of an action. The work itself is
 * done by a table of service functions that another module registers; the handlers here choose
 * which one applies, going by the phase, the command id, the edited text and the counts of what is
 * selected. Several handlers pass their call on to another command through CallCommandHandler, as
 * Cut does with Clear. Without a service, an operation that needs it reports kErrNoSuchOperation,
 * while queries fall back to a default.
 */
#include "shell/commands/edit_commands.h"

#include <cstdio>

#include "core/base/errors.h"
#include "core/base/service_tables.h"
#include "platform/user/menus/menus.h"
#include "shell/menus/menu_services.h"
#include "shell/shell_services.h"

namespace {

const EditBodyServices* g_bodies = nullptr;
const EditBodyServices kNone{};

}  // namespace

PLEXA_SERVICE_TABLE(EditBodyServices, g_bodies);

namespace {

// Never null: before registration it gives the empty table, so callers need to test just the
// function they want to call.
const EditBodyServices& Bodies() { return g_bodies ? *g_bodies : kNone; }

// Overwrites the whole state word, so flags set earlier are lost. A null record is ignored.
void SetEnabled(void* parameter, bool on) {
    if (parameter) static_cast<PhaseStateRecord*>(parameter)->state = on ? kStateEnabled : 0;
}

// The parameter size is replaced but the flags are added to those already in the record, and the
// level is left alone. A handler that needs another level must set it itself.
void Describe(void* parameter, WORD size, DWORD set) {
    if (!parameter) return;
    auto* p = static_cast<CommandProperties*>(parameter);
    p->parameterSize = size;
    p->flags |= set;
}

bool Counts(ActionContext* context, SelectionCounts* counts) {
    *counts = {};
    // The counts were cleared first, so without the service they read as nothing selected and the
    // result is false.
    return Bodies().GetSelectionCounts && Bodies().GetSelectionCounts(context, counts);
}

bool TextEdited(ActionContext* context) { return Bodies().IsTextEdited && Bodies().IsTextEdited(context); }

// Copy's menu item: "Copy Drawing" with nothing selected on a page in the
// shape format set, else "Copy", enabled when the selection can be copied.
void CopyItemState(ActionContext* context, PhaseStateRecord* state) {
    if (!state) return;
    const EditBodyServices& b = Bodies();
    SelectionCounts n;
    // Looks at topItems only; a selection holding just other kinds of items counts here as none.
    const bool selected = Counts(context, &n) && n.topItems > 0;
    const WORD set = b.GetTransferFormatSet ? b.GetTransferFormatSet(context) : kFormatSetShapes;
    const bool drawing = !selected && set == kFormatSetShapes && b.IsPageTarget && b.IsPageTarget(context);
    // With text as the format, Copy is on whatever is selected. With shapes it needs either a page
    // with nothing selected or a selection that is not refused; without the refusal service every
    // selection passes.
    bool on = drawing || set == kFormatSetText ||
              (selected && !(b.IsSelectionUncopyable && b.IsSelectionUncopyable(context)));
    // A query that comes without a menu wants only the state, so no item text is loaded or
    // changed.
    if (!state->menu) {
        SetEnabled(state, on);
        return;
    }
    char text[128];
    LoadShellString(drawing ? kStrCopyDrawing : kStrCopy, text, sizeof text);
    // The item keeps the command it runs (Edit > Copy runs 1021, which
    // chose this window's copy).
    ModifyMenuItem(state->menu, state->position, MF_BYPOSITION | MF_STRING | (on ? 0u : MF_GRAYED),
                   GetMenuItemID(state->menu, static_cast<int>(state->position)), text);
    // kStateMenuSet is added just on this path, where the item's text and greying have already
    // been written.
    state->state = static_cast<WORD>((on ? kStateEnabled : 0) | kStateMenuSet);
}

// The command id goes along so that the service can tell the view's copy or cut from the
// stencil's.
WORD PutOnClipboard(ActionContext* context, void* parameter, WORD command) {
    if (!Bodies().CopySelection) return ReportError(kErrNoSuchOperation, nullptr, __LINE__);
    return Bodies().CopySelection(context, parameter, command);
}

// A refusal outranks CanPaste. With no CanPaste service Paste stays disabled.
bool PasteEnabled(ActionContext* context) {
    const EditBodyServices& b = Bodies();
    if (b.IsPasteRefused && b.IsPasteRefused(context)) return false;
    return b.CanPaste && b.CanPaste(context);
}

// These four kinds are the ones that ClearCommandHandler leaves to kCmdDeleteObject.
bool HasDeletableItems(const SelectionCounts& n) { return n.topShapes || n.topGuides || n.topObjects || n.topGroups; }

// Clear acts on a selection; the counts say which clear it takes.
bool ClearApplies(ActionContext* context, const SelectionCounts& n) {
    // Has to name the same cases that ClearCommandHandler branches on; a kind added in one place
    // but not the other would be enabled without effect, or clearable but greyed.
    return TextEdited(context) || HasDeletableItems(n) || n.textItems || n.kind14Items || n.items153;
}

}  // namespace

// Keeps the pointer, so the table must outlive its use. Null takes the services away again.
void RegisterEditBodyServices(const EditBodyServices* services) { g_bodies = services; }
const EditBodyServices* EditBodies() { return g_bodies; }

// Copy does work only in the do phase. It is described as keeping no undo, and its undo and redo
// phases return 0 without touching the clipboard.
WORD CopyCommandHandler(ActionContext* context, void* parameter) {
    switch (context->phase) {
    case kPhaseDo: return PutOnClipboard(context, parameter, NormalizeCommandId(context->commandId));
    case kPhaseEnable: CopyItemState(context, static_cast<PhaseStateRecord*>(parameter)); return 0;
    case kPhaseDescribe:
        if (parameter) static_cast<CommandProperties*>(parameter)->flags |= kPropWaitCursor | kPropNoUndo;
        return 0;
    default: return 0;
    }
}

// One handler serves both cuts, and the normalised id picks the clear that belongs to the view or
// to the stencil.
WORD CutCommandHandler(ActionContext* context, void* parameter) {
    const WORD id = NormalizeCommandId(context->commandId);
    const WORD clear = id == kCmdStencilCut ? kCmdStencilClear : kCmdViewClear;
    if (context->phase == kPhaseDo) {
        // The copy comes first and a failure stops here, so nothing is cleared that did not reach
        // the clipboard. Redo skips this step and leaves the clipboard as it is.
        if (WORD e = PutOnClipboard(context, parameter, id)) return e;
    }
    // Undone, redone, enabled and described as the Clear it ends with.
    return CallCommandHandler(context, clear, 0, parameter);
}

// Also serves Paste Link and the body of Paste Special. The service gets the context, whose
// command id tells them apart, and the phase, which tells a first paste from a redo.
WORD PasteCommandHandler(ActionContext* context, void* parameter) {
    const EditBodyServices& b = Bodies();
    switch (context->phase) {
    case kPhaseDo:
        if (!b.Paste) return ReportError(kErrNoSuchOperation, nullptr, __LINE__);
        return b.Paste(context, parameter, kPhaseDo);
    case kPhaseUndo:
        // Without the service undo does nothing and reports no error, unlike do and redo.
        return b.RollBack ? b.RollBack(context, parameter) : 0;
    case kPhaseRedo:
        if (!b.Paste) return ReportError(kErrNoSuchOperation, nullptr, __LINE__);
        // Has to run before the paste it prepares; the service is optional.
        if (b.PrepareRepaste) b.PrepareRepaste(context);
        return b.Paste(context, parameter, kPhaseRedo);
    case kPhaseEnable: SetEnabled(parameter, PasteEnabled(context)); return 0;
    case kPhaseDescribe: Describe(parameter, kPasteRecordSize, 0); return 0;
    default: return 0;
    }
}

WORD PasteSpecialCommandHandler(ActionContext* context, void* parameter) {
    // The dialog is shown for a first do and for editing the parameters alone. A repeat runs with
    // the parameters it is given, and undo, redo, enable and describe go to the body command as
    // well.
    const bool dialog = (context->phase == kPhaseDo && context->source != kSourceRepeat) ||
                        context->phase == kPhaseEditOnly;
    if (!dialog) return CallCommandHandler(context, kCmdPasteSpecialBody, 0, parameter);
    const EditBodyServices& b = Bodies();
    if (!b.RunPasteSpecialDialog || !b.RunPasteSpecialDialog(context, parameter)) {
        // Cancelled (or no dialog to show): nothing was done, nothing is said.
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    // Only the parameters were wanted, so the call ends once the dialog has been accepted, with
    // nothing pasted.
    if (context->phase == kPhaseEditOnly) return 0;
    return CallCommandHandler(context, kCmdPasteSpecialBody, kPhaseDo, parameter);
}

// Tries one kind of clear after another and runs the first that applies: edited text, text items,
// marked items, then whole objects. The services receive the context with its phase unchanged, so
// undo and redo take the same route through the branches as do.
WORD ClearCommandHandler(ActionContext* context, void* parameter) {
    const EditBodyServices& b = Bodies();
    if (context->phase == kPhaseDescribe) {
        // While text is being edited the description comes from the text's own clear, which may
        // have properties different from those of deleting shapes.
        if (TextEdited(context) && b.ClearEditedText) return b.ClearEditedText(context, parameter);
        Describe(parameter, 0, 0);
        return 0;
    }
    SelectionCounts n;
    const bool selection = Counts(context, &n);
    if (context->phase == kPhaseEnable) {
        SetEnabled(parameter, selection && ClearApplies(context, n));
        return 0;
    }
    if (!selection && !TextEdited(context)) return 0;
    // Comes before the object kinds, so while text is edited Clear acts on the text and not on the
    // selected shape.
    if (TextEdited(context) || n.kind14Items) {
        if (!b.ClearEditedText) return ReportError(kErrNoSuchOperation, nullptr, __LINE__);
        return b.ClearEditedText(context, parameter);
    }
    // Only one kind is cleared per call: with two text items and one shape selected, the text
    // items go and the shape stays.
    if (n.textItems) {
        if (!b.ClearTextItems) return ReportError(kErrNoSuchOperation, nullptr, __LINE__);
        return b.ClearTextItems(context, parameter);
    }
    if (n.items153) {
        if (!b.ClearMarkedItems) return ReportError(kErrNoSuchOperation, nullptr, __LINE__);
        return b.ClearMarkedItems(context, parameter);
    }
    // A selection of none of the known kinds is left alone without an error.
    if (!HasDeletableItems(n)) return 0;
    // Phase 0 keeps the current phase, so the delete command also gets the undo and redo of this
    // Clear.
    return CallCommandHandler(context, kCmdDeleteObject, 0, parameter);
}

// Serves both Select All and Select Special, told apart by the normalised id. Edited text is
// checked first, since selecting then means characters and not shapes.
WORD SelectAllCommandHandler(ActionContext* context, void* parameter) {
    const EditBodyServices& b = Bodies();
    const bool special = NormalizeCommandId(context->commandId) == kCmdSelectSpecial;
    if (TextEdited(context)) {
        // The edited text's branch: all of it is selected.
        switch (context->phase) {
        case kPhaseDo:
        case kPhaseRedo: {
            // The caret command's key record, no key held.
            BYTE key[18] = {18, 0};
            // Redo is sent as a plain do as well: selecting the whole text again needs no earlier
            // state.
            return CallCommandHandler(context, kCmdSelectAllEditedText, kPhaseDo, key);
        }
        // Select Special filters shapes, so it is disabled while text is edited.
        case kPhaseEnable: SetEnabled(parameter, !special); return 0;
        case kPhaseDescribe: Describe(parameter, 0, 0); return 0;
        default: return 0;
        }
    }
    switch (context->phase) {
    case kPhaseDo:
        if (!b.SelectShapes) return ReportError(kErrNoSuchOperation, nullptr, __LINE__);
        // Select All passes null and so no filter, even if the caller brought a parameter.
        return b.SelectShapes(context, special ? parameter : nullptr);
    case kPhaseOperand:
        // Only Select Special has a record to fill; otherwise the query ends without an error.
        if (!special || !parameter) return 0;
        if (!b.FillSelectFilter) return ReportError(kErrNoSuchOperation, nullptr, __LINE__);
        return b.FillSelectFilter(context, parameter);
    // Without the service the view counts as not busy, so the command stays enabled.
    case kPhaseEnable: SetEnabled(parameter, !(b.IsViewBusy && b.IsViewBusy(context))); return 0;
    case kPhaseDescribe:
        // Set here because Describe changes only the size and the flags.
        if (parameter) static_cast<CommandProperties*>(parameter)->level = kLevelTarget;
        Describe(parameter, special ? kSelectFilterRecordSize : 0, kPropNoUndo | kPropWaitCursor | kPropResultRecord);
        return 0;
    default: return 0;
    }
}

// View and stencil ids share a handler, which is why the handlers look at the command id. Clear
// and Select All are missing here; EditViewCommands hands those rows out and registers nothing
// itself.
void RegisterClipboardCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdViewCut, &CutCommandHandler},          {kCmdStencilCut, &CutCommandHandler},
        {kCmdViewCopy, &CopyCommandHandler},        {kCmdStencilCopy, &CopyCommandHandler},
        {kCmdViewPaste, &PasteCommandHandler},      {kCmdStencilPaste, &PasteCommandHandler},
        {kCmdPasteSpecialBody, &PasteCommandHandler}, {kCmdPasteLink, &PasteCommandHandler},
        {kCmdPasteSpecial, &PasteSpecialCommandHandler},
    };
    RegisterCommandTable(kRecords, static_cast<int>(sizeof(kRecords) / sizeof(kRecords[0])));
}

const CommandTableRecord* EditViewCommands(int* count) {
    static const CommandTableRecord kRecords[] = {
        {kCmdViewClear, &ClearCommandHandler},
        {kCmdViewSelectAll, &SelectAllCommandHandler},
        {kCmdSelectSpecial, &SelectAllCommandHandler},
    };
    *count = static_cast<int>(sizeof(kRecords) / sizeof(kRecords[0]));
    // The rows are static, so the pointer stays valid after the call. The caller must pass a
    // count, which is written without a null check.
    return kRecords;
}
