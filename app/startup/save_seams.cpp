// Fills the save's table (DocumentSaveServices, with the dialogs' format
// question) and the documents' sheet
// table (DocumentSheetServices: the font ids and their renumbering) with the
// documents' save conversions (document/store/save_conversions), beside what
// the document commands and the shape model registered before.
#include "app/startup/save_seams.h"

#include "dialogs/program_layouts.h"
#include "document/document_services.h"
#include "document/store/save_conversions.h"
#include "document/store/save_versions.h"

namespace {

DocumentSaveServices g_save{};
DocumentSheetServices g_sheets{};

}  // namespace

void InstallSaveSeams() {
    if (const DocumentSaveServices* registered = DocumentSaveHooks(); registered && registered != &g_save)
        g_save = *registered;
    if (const DocumentSheetServices* registered = DocumentSheets(); registered && registered != &g_sheets)
        g_sheets = *registered;
    FillSaveConversions(&g_save, &g_sheets);
    g_save.RunSaveOptionsDialog = RunSaveOptionsDialog;
    RegisterDocumentSaveServices(&g_save);
    RegisterDocumentSheetServices(&g_sheets);
}
