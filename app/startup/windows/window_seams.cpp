/*
 * Joins the program's windows to the documents they show by filling the tables for view windows,
 * window arranging, menu-less mode, print preview and the opening of documents. Most functions
 * start from a view's HWND, look up its DocWindowRecord and read the document or sheet from there;
 * a window without a record gives false or no result. FillWindowOpens writes into a table its
 * caller owns, while InstallWindowSeams registers tables that live as long as the program.
 */
#include "app/startup/windows/window_seams.h"

#include "app/startup/drawing/drawing_window_seams.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/settings/settings.h"
#include "document/document_services.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/open/open_services.h"
#include "document/store/file_store.h"
#include "drawwin/formgrid/formgrid_records.h"
#include "drawwin/formgrid/formgrid_window.h"
#include "model/structure/sheet_names.h"
#include "ole/document_adapters.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/strings.h"
#include "shell/commands/command_table.h"
#include "shell/windows/file_kinds.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/mdi_child_window.h"
#include "drawwin/rulers/print_preview.h"
#include "shell/actions/handler_chain.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/mdi_arrange.h"
#include "shell/menus/menuless_mode.h"
#include "shell/windows/program_windows.h"
#include "shell/windows/workspace_window_list.h"
#include "shell/shell_services.h"
#include "stencil/stencil_links.h"

namespace {

// The window object is handed around as an untyped pointer and must be a DocWindowRecord; the same
// holds for ShowsPage.
DocumentRecord* DocumentOfWindowObject(void* object) {
    return object ? static_cast<DocWindowRecord*>(object)->document : nullptr;
}

bool ShowsPage(void* object) {
    auto* record = static_cast<DocWindowRecord*>(object);
    return record && record->sheet && GetPageOrMasterKind(record->sheet, 0) == 0;
}

const ArrangeViewServices kArrangeViews = {&ShowsPage};

// False when the view has no record, document or named file, so an unsaved drawing leaves the
// buffer untouched.
bool ViewFileName(HWND view, char* buffer, int size) {
    const DocWindowRecord* record = GetDocWindowRecord(view);
    const char* name = record && record->document && record->document->root ? StoreFileName(record->document->root)
                                                                             : nullptr;
    if (!name || !*name || size <= 0) return false;
    // Cuts a long name to size - 1 characters and always terminates it.
    lstrcpynA(buffer, name, size);
    return true;
}

// The frame's place saved under the stencil's file in menu-less mode: left,
// top, width and height, as the frame position is kept.
bool ReadSavedWindowRect(const char* fileName, RECT* rect) {
    DWORD n[4];
    // A zero width or height counts as no saved place.
    if (!fileName || !rect || !ReadWindowPlacement(fileName, n) || !n[2] || !n[3]) return false;
    // The casts bring back negative positions, as on a monitor left of the main one: 0xFFFFFFF6
    // becomes -10. Saved values 100, 50, 640, 480 give the rectangle 100, 50, 740, 530.
    const LONG left = static_cast<LONG>(n[0]), top = static_cast<LONG>(n[1]);
    *rect = RECT{left, top, left + static_cast<LONG>(n[2]), top + static_cast<LONG>(n[3])};
    return true;
}

const MenulessServices kMenuless = {&UseMenulessMenus, &ViewFileName, &ReadSavedWindowRect, &StencilStandsAlone};

constexpr UINT kStrStencilTitle = 5013;
constexpr WORD kMasterListType = 29;

std::string ShellText(UINT id) {
    // Zero-filled, so a string that fails to load gives an empty text.
    char text[64] = {};
    LoadShellString(id, text, sizeof text);
    return text;
}

// The parts of a view's title from its window record and its document.
bool TitleParts(HWND view, WindowTitleParts* parts) {
    const DocWindowRecord* record = GetDocWindowRecord(view);
    DocumentRecord* document = record ? record->document : nullptr;
    // False only when the window or its document is missing; a name that cannot be read below just
    // leaves its part unset.
    if (!record || !record->window || !document) return false;
    const WORD sheetType = record->sheet ? record->sheet->type : 0;
    char text[300] = {};
    parts->embedded = document->embedded != 0;
    if (parts->embedded) {
        // An embedded document is titled by a default name instead of a file name; the string
        // after the drawing's serves a sheet of the master list type.
        parts->base = ShellText(sheetType == kMasterListType ? kStrDefaultNameDrawing + 1 : kStrDefaultNameDrawing);
    } else {
        const DocumentShellServices* shell = DocumentShell();
        // Without this service the text stays empty and the base is made from an empty name.
        if (shell && shell->GetDocumentTitle) shell->GetDocumentTitle(document, text, sizeof text);
        parts->base = ShortenTitleBase(ShownPath(text));  // the file's UTF-8 name in the title's code page
    }
    // A master's own window gets the stencil title, and so does a master list shown in a window
    // that is not of the stencil kind.
    if (sheetType == kMasterType || (sheetType == kMasterListType && GetWindowKind(view) != kWindowKindStencil))
        parts->type = ShellText(kStrStencilTitle);
    // The buffer is shared by the lookups, so it is emptied before a new one.
    text[0] = 0;
    if (sheetType == kMasterType && GetMasterDisplayName(record->sheet, text, 33) == 0) parts->object = text;
    if (sheetType == kPageType && GetObjectName(record->sheet, text, 33) == 0) parts->object = text;
    // A Formgrid window of a shape names the shape too.
    if (const FormgridWindowRecord* grid = GetFormgridWindow(view); grid && grid->sheetId != 0 && record->sheet) {
        text[0] = 0;
        if (GetSheetName(record->sheet, grid->sheetId, grid->sheetId, text, 33, false, kNameStyleByStore) == 0 && text[0])
            parts->sheet = text;
    }
    // Failed name lookups are no error for the title, so their trace is dropped.
    ClearErrorTrace();
    return true;
}

// Appends the numbers of the same document's other windows that CompareDocWindows matches with
// this view; the vector is not cleared first.
void SiblingNumbers(HWND view, std::vector<int>* numbers) {
    const DocWindowRecord* self = GetDocWindowRecord(view);
    if (!self) return;
    // Records without a window are passed over, and the view itself is left out so that its own
    // number does not count as taken.
    for (DocWindowRecord* r = FirstWindowOfDocument(self->document); r; r = NextWindowOfDocument(r))
        if (r != self && r->window && CompareDocWindows(r->window, view, 3)) numbers->push_back(r->number);
}

void SetNumber(HWND view, int number) {
    // The record keeps a WORD, so the number must lie within 0 to 65535.
    if (DocWindowRecord* r = GetDocWindowRecord(view)) r->number = static_cast<WORD>(number);
}

// A Formgrid window of a shape-level sheet shows that shape of the sheet
// above it.
bool ShownObjectOf(HWND view, ShownObject* out) {
    const DocWindowRecord* record = GetDocWindowRecord(view);
    if (!record || !out) return false;
    *out = ShownObject{};
    out->document = record->document;
    const BlockRef* sheet = record->sheet;
    // A window without a sheet still succeeds, with only the document filled in.
    if (!sheet) return true;
    // Types 70 to 78 are the shape-level sheets. One of type 72 with id 4 under a parent with id 2
    // gives sheetId 2 and shapeId 4; one without a parent is reported as a sheet itself, with
    // shapeId left at its default.
    if (sheet->type >= 70 && sheet->type <= 78 && sheet->parent) {
        out->sheetType = sheet->parent->type;
        out->sheetId = sheet->parent->id;
        out->shapeId = sheet->id;
    } else {
        out->sheetType = sheet->type;
        out->sheetId = sheet->id;
    }
    return true;
}


// The documents' open names the sheet by type and id and asks for the
// default show mode.
ErrorCode OpenView(DocumentRecord* document, WORD viewType, bool separate, WORD sheetType, WORD sheetId, WORD subId,
                   DWORD, WORD showMode, HWND* out) {
    // The unnamed DWORD is dropped and null passed in its place: the sheet is found by type and id
    // alone.
    return OpenViewWindow(document, viewType, separate, sheetType, sheetId, subId, nullptr, showMode, out);
}
void Activate(HWND window) { ActivateViewWindow(window); }
// Returns 0 for a null document or one without windows.
HWND FirstWindow(DocumentRecord* document) {
    DocWindowRecord* record = document ? FirstWindowOfDocument(document) : nullptr;
    return record ? record->window : 0;
}
ErrorCode RunOnWindow(HWND window, WORD command) { return RunCommand(window, command, nullptr); }

// A document that carries a window list gets its windows back.
ErrorCode ReadListedWindows(const char* path, BlockRef* root, int* reopened, int) {
    // The table's last argument has no use here; the result and the count in reopened come
    // straight from ReadWorkspaceInfo.
    return ReadWorkspaceInfo(path, root, reopened);
}

}  // namespace

// Sets only the window entries and leaves the rest of the table as it was, so s must be a valid
// table.
void FillWindowOpens(OpenDocumentServices* s) {
    s->ReadWorkspaceInfo = &ReadListedWindows;
    s->OpenViewWindow = &OpenView;
    s->ActivateViewWindow = &Activate;
    s->FirstWindowOfDocument = &FirstWindow;
    s->RunWindowCommand = &RunOnWindow;
    s->IsShownDrawingView = &IsShownDrawingView;
    s->IsEditingInPlace = &IsInPlaceMode;
    s->RememberActiveWindow = &RememberActiveWindow;
    s->IsSeparateFrameMode = &IsSeparateFrameMode;
}

void InstallWindowSeams() {
    // Static because the table is registered by address and must outlive this call; the order of
    // the entries must match the struct's fields.
    static const ViewWindowServices kViews = {&CreateDrawingViewWindow, &TitleParts, &SiblingNumbers, &SetNumber, &ShownObjectOf};
    RegisterViewWindowServices(&kViews);
    InstallProgramWindowServices(&DocumentOfWindowObject);
    RegisterArrangeViewServices(&kArrangeViews);
    RegisterMenulessServices(&kMenuless);
    // In place, the container previews (the drawing's container adapter).
    static const PreviewServices kPreview = {&NotifyChildPreview, &InPlaceContainerRefusesPreview,
                                             &InPlaceContainerPrintPreview};
    RegisterPreviewServices(&kPreview);
}
