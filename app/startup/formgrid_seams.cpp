/*
 * Joins the formgrid windows to the shell: a module creator, a function that opens a view for a
 * document, and one entry in the control bars' table of view questions.
 */
#include "app/startup/formgrid_seams.h"

#include "controlbars/bar_services.h"
#include "drawwin/formgrid/formgrid_module.h"
#include "drawwin/formgrid/formgrid_window.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/module_table.h"

namespace {

BarViewServices g_barViews{};

HandlerNode* CreateModule(DWORD flags) { return CreateFormgridModule(flags); }

}  // namespace

ErrorCode CreateFormgridView(DocumentRecord* document, bool placedElsewhere, WORD sheetType, WORD sheetId, WORD subId,
                             HWND* out) {
    *out = 0;
    // Without the frame the document opens without the window, as with no creator.
    if (!App().frameWindow || !IsWindow(App().frameWindow)) return 0;
    return CreateFormgridViewWindow(document, placedElsewhere, sheetType, sheetId, subId, out);
}

void InstallFormgridSeams() {
    RegisterModuleCreator(kModuleFormgrid, &CreateModule);
    // The entries already registered are copied first, since this table is registered in their
    // place; only ShowsFormulaLine changes. With none registered the others stay null.
    if (const BarViewServices* bars = BarViews()) g_barViews = *bars;
    g_barViews.ShowsFormulaLine = &FormgridHasCurrentCell;
    RegisterBarViewServices(&g_barViews);
}
