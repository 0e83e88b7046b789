// Fills the save's table (DocumentSaveServices, with the dialogs' format
// question) and the documents' sheet
// table (DocumentSheetServices: the font ids and their renumbering) with the
// documents' save conversions (document/store/save_conversions), beside what
// the document commands and the shape model registered before.
#include "app/startup/documents/save_seams.h"

#include "dialogs/engine/program_layouts.h"
#include "ole/container/container_services.h"
#include "ole/objects/document_object.h"
#include "document/document_services.h"
#include "document/store/save_conversions.h"
#include "document/store/save_versions.h"
#include "core/store/object_store.h"
#include "document/open/search_paths.h"
#include "platform/kernel/paths.h"
#include "sheet/window_list.h"
#include "shell/windows/workspace_window_list.h"

namespace {

DocumentSaveServices g_save{};
DocumentSheetServices g_sheets{};

bool ShortPathOf(const std::string& path, std::string* out) {
    char buffer[MAX_PATH];
    const DWORD n = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    if (n == 0 || n >= sizeof buffer) return false;
    *out = buffer;
    return true;
}

bool MappedNameOf(const std::string& name, std::string* out) {
    char buffer[MAX_PATH];
    if (!MapFileName(name.c_str(), false, buffer, sizeof buffer)) return false;
    *out = buffer;
    return true;
}

// A previous-version copy keeps its window list in the form its format knows.
ErrorCode PortableWindowList(BlockRef* root, DWORD version) {
    if (!root || version >= kFormatCurrent) return 0;
    BlockRef* list = nullptr;
    ErrorCode e = OpenBlockById(root, &list, static_cast<WORD>(kRootWindowListChild), 0);
    if (e == kErrNoElement) return 0;
    if (!e && list->type == kWindowListType) e = MakeWindowListPortable(list, PortableNameServices{ShortPathOf, MappedNameOf});
    if (list) ReleaseBlock(&list, nullptr, 0);
    return e;
}

}  // namespace

void InstallSaveSeams() {
    if (const DocumentSaveServices* registered = DocumentSaveHooks(); registered && registered != &g_save)
        g_save = *registered;
    if (const DocumentSheetServices* registered = DocumentSheets(); registered && registered != &g_sheets)
        g_sheets = *registered;
    FillSaveConversions(&g_save, &g_sheets);
    g_save.ConvertWindowList = PortableWindowList;
    g_save.StoreWindowList = SaveWindowList;
    g_save.RunSaveOptionsDialog = RunSaveOptionsDialog;
    g_save.SaveOleObjects = SaveDocumentOleObjects;  // the objects inside shapes into their storages
    g_save.DocumentRenamed = DocumentObjectRenamed;  // the running name; no object links are kept yet
    RegisterDocumentSaveServices(&g_save);
    RegisterDocumentSheetServices(&g_sheets);
}
