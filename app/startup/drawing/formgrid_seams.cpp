/*
 * Connects the Formgrid window to the shell at start-up: its module creator, its dialogs' sheet
 * lookup, and its entries in the control bars' and formula actions' tables. Those two tables are
 * shared, so each is copied, changed and registered again; a later registration that does not copy
 * first would drop these entries.
 */
#include "app/startup/drawing/formgrid_seams.h"

#include "controlbars/bar_services.h"
#include "dialogs/sheet/formgrid_dialogs.h"
#include "drawwin/formgrid/formgrid_records.h"
#include "drawwin/formgrid/formgrid_editing.h"
#include "drawwin/formgrid/formgrid_module.h"
#include "drawwin/formgrid/formgrid_window.h"
#include "drawwin/formgrid/target_shape.h"
#include "shell/actions/formula_actions.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_cursor.h"
#include "shell/application_state.h"
#include "shell/module_table.h"

namespace {

BarViewServices g_barViews{};
FormulaActionServices g_formulaActions{};

HandlerNode* CreateModule(DWORD flags) { return CreateFormgridModule(flags); }

// The Formgrid dialogs' sheet: the one the Formgrid window shows.
bool OpenShownSheet(HWND window, SheetCursor* out) {
    FormgridWindowRecord* w = GetFormgridWindow(window);
    // Nothing has been initialised yet, so this exit leaves no cursor to release.
    if (!w || !w->state || !w->state->store) return false;
    InitSheetCursor(out, w->state->store, 0);
    if (SeekSheet(out, w->sheetId) == 0) return true;
    // A failed seek releases the cursor here; after success it stays open and the caller must
    // release it.
    ReleaseSheetCursor(out);
    return false;
}
const FormgridDialogServices kFormgridDialogs = {OpenShownSheet};

}  // namespace

// Returns 0 with a null window when there is no frame, so callers must test out as well as the
// error code.
ErrorCode CreateFormgridView(DocumentRecord* document, bool placedElsewhere, WORD sheetType, WORD sheetId, WORD subId,
                             HWND* out) {
    *out = 0;
    // Without the frame the document opens without the window, as with no creator.
    if (!App().frameWindow || !IsWindow(App().frameWindow)) return 0;
    return CreateFormgridViewWindow(document, placedElsewhere, sheetType, sheetId, subId, out);
}

void InstallFormgridSeams() {
    RegisterModuleCreator(kModuleFormgrid, &CreateModule);
    RegisterFormgridDialogServices(&kFormgridDialogs);
    // Copying first keeps the slots other windows filled; with no table registered, the slots not
    // set below stay null.
    if (const BarViewServices* bars = BarViews()) g_barViews = *bars;
    g_barViews.ShowsFormulaLine = &FormgridHasCurrentCell;
    g_barViews.UpdateFormulaLine = &UpdateFormulaBar;
    RegisterBarViewServices(&g_barViews);
    // OPENSHEETWIN and OPENGROUPWIN run their command on the target's shape.
    if (const FormulaActionServices* actions = FormulaActions()) g_formulaActions = *actions;
    g_formulaActions.SelectTargetShape = &SelectTargetShape;
    g_formulaActions.ReleaseTargetShape = &ReleaseTargetShape;
    RegisterFormulaActionServices(&g_formulaActions);
}
