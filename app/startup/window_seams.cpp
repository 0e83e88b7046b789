/*
 * Connects the shell's window code to the document windows. Small adapters turn untyped window
 * objects and window handles into document window records, and drop or supply arguments where the
 * two sides' signatures differ. One entry point registers constant tables with the shell, the
 * other fills a table the caller owns.
 */
#include "app/startup/window_seams.h"

#include <cstring>

#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "document/open/open_services.h"
#include "document/store/file_store.h"
#include "platform/kernel/strings.h"
#include "shell/command_table.h"
#include "shell/document_windows.h"
#include "shell/mdi_arrange.h"
#include "shell/menuless_mode.h"
#include "shell/program_windows.h"

namespace {

// The object must be a DocWindowRecord, since the cast is unchecked; null gives null.
DocumentRecord* DocumentOfWindowObject(void* object) {
    return object ? static_cast<DocWindowRecord*>(object)->document : nullptr;
}

// A window without a sheet counts as showing no page, as does any sheet whose kind is not 0.
bool ShowsPage(void* object) {
    auto* record = static_cast<DocWindowRecord*>(object);
    return record && record->sheet && GetPageOrMasterKind(record->sheet, 0) == 0;
}

const ArrangeViewServices kArrangeViews = {&ShowsPage};

bool ViewFileName(HWND view, char* buffer, int size) {
    const DocWindowRecord* record = GetDocWindowRecord(view);
    const char* name = record && record->document && record->document->root ? StoreFileName(record->document->root)
                                                                             : nullptr;
    // On false the buffer is left untouched, so the caller must test the result before reading it.
    if (!name || !*name || size <= 0) return false;
    // Copies at most size - 1 characters and the terminator: with size 5, "plan.pxd" becomes
    // "plan" and the result is still true.
    lstrcpynA(buffer, name, size);
    return true;
}

const MenulessServices kMenuless = {&UseMenulessMenus, &ViewFileName, nullptr, nullptr};

// The documents' open names the sheet by type and id and asks for the
// default show mode.
ErrorCode OpenView(DocumentRecord* document, WORD viewType, bool separate, WORD sheetType, WORD sheetId, WORD subId,
                   DWORD, WORD showMode, HWND* out) {
    // The unnamed DWORD is dropped and null goes in its place.
    return OpenViewWindow(document, viewType, separate, sheetType, sheetId, subId, nullptr, showMode, out);
}
void Activate(HWND window) { ActivateViewWindow(window); }
HWND FirstWindow(DocumentRecord* document) {
    DocWindowRecord* record = document ? FirstWindowOfDocument(document) : nullptr;
    return record ? record->window : 0;
}
ErrorCode RunOnWindow(HWND window, WORD command) { return RunCommand(window, command, nullptr); }

}  // namespace

// Sets only these slots; the others keep what the caller put there.
void FillWindowOpens(OpenDocumentServices* s) {
    s->OpenViewWindow = &OpenView;
    s->ActivateViewWindow = &Activate;
    s->FirstWindowOfDocument = &FirstWindow;
    s->RunWindowCommand = &RunOnWindow;
    s->IsShownDrawingView = &IsShownDrawingView;
    s->IsEditingInPlace = &IsInPlaceMode;
}

void InstallWindowSeams() {
    InstallProgramWindowServices(&DocumentOfWindowObject);
    RegisterArrangeViewServices(&kArrangeViews);
    RegisterMenulessServices(&kMenuless);
}
