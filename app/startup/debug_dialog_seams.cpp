// Fills the sheet debug dialog's table (SheetDebugDialogServices) with the
// documents' answers (document/debug_dialog_links).
#include "app/startup/debug_dialog_seams.h"

#include "document/debug_dialog_links.h"
#include "formula/debugdlg/sheet_debug_dialog.h"

void InstallDebugDialogSeams() { RegisterSheetDebugDialogServices(DocumentDebugDialogServices()); }
