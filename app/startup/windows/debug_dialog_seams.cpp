// Fills the sheet debug dialog's table (SheetDebugDialogServices) with the
// documents' answers (document/debug_dialog_links) and the dialogs' runner
// of its markup.
#include "app/startup/windows/debug_dialog_seams.h"

#include "dialogs/engine/program_layouts.h"
#include "document/debug_dialog_links.h"
#include "formula/debugdlg/sheet_debug_dialog.h"

namespace {

SheetDebugDialogServices g_services{};

int RunMarkup(const char* markup, LRESULT (*procedure)(HWND, UINT, WPARAM, LPARAM), void* state) {
    // The stores of the run before: its cursor was released when it ended.
    ReleaseDebugDialogStores();
    return RunSheetDebugDialog(markup, procedure, state);
}

}  // namespace

void InstallDebugDialogSeams() {
    g_services = *DocumentDebugDialogServices();
    g_services.RunDialog = RunMarkup;
    g_services.DialogState = SheetDebugDialogState;
    RegisterSheetDebugDialogServices(&g_services);
}
