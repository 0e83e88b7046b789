/*
 * Runs the system file dialog for picking a picture and passes the chosen path and graphic filter
 * on to the Import command. InsertPictureCommand prepares a record on its stack, shows the dialog,
 * turns the selected type into a filter index, fills an ExportRequest and frees the record. While
 * the dialog is up, the hooks find that record through g_picture, which InitPictureFileDialog sets
 * and FreePictureFileDialog clears, so init must come before the dialog and free after the last
 * use of the record.
 */
#include "dialogs/files/picture_dialog.h"

#include <strings.h>

#include <cstring>

#include "core/base/app_control_block.h"
#include "dialogs/engine/common_dialog_bridge.h"
#include "dialogs/engine/message_boxes.h"
#include "document/documents/document_record.h"
#include "document/store/file_store.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "sheet/status_bar.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/commands/picture_commands.h"

namespace {

constexpr UINT kStrPictureTitle = 5081, kStrExportTitle = 5082, kStrDialogHelpLine = 4072;
constexpr UINT kMsgSameImport = 25922, kMsgSameExport = 25921;

// Points at a record owned by the caller, so that record must outlive the dialog. The hooks treat
// null as nothing to do.
PictureDialogRecord* g_picture = nullptr;

// True means the file was turned down and the user told why; the hooks then keep the dialog open
// with the name selected for retyping.
bool Refused(PictureDialogRecord* r, HWND system) {
    if (!IsDocumentsOwnFile(r->file.document, r->file.open.lpstrFile)) return false;
    AlertBoxByStringId(r->import ? kMsgSameImport : kMsgSameExport);
    FocusFileName(system);
    return true;
}

}  // namespace

std::string PictureFilterText(bool exportFilters) {
    std::vector<FileType> types;
    AddGraphicTypes(exportFilters, &types);
    if (types.empty()) return {};
    std::string all;
    // Patterns are joined with semicolons: "*.aaa" and "*.bbb" become "*.aaa;*.bbb", which the
    // system dialog reads as one type matching either.
    for (const FileType& t : types) all += (all.empty() ? "" : ";") + t.patterns;
    std::vector<FileType> listed{{all, all}};
    listed.insert(listed.end(), types.begin(), types.end());
    return FilterText(listed, 5120);
}

bool IsDocumentsOwnFile(DocumentRecord* document, const char* path) {
    BlockRef* root = document ? document->root : nullptr;
    // A document without a root or parent block has the empty name, which matches no path.
    const char* own = root && root->parent ? StoreFileName(root->parent) : "";
    return own && *own && path && strcasecmp(own, path) == 0;
}

int InitPictureFileDialog(ActionContext* context, bool import, PictureDialogRecord* r) {
    *r = PictureDialogRecord{};
    r->import = import;
    FileDialogRecord& f = r->file;
    f.document = context ? context->document : nullptr;
    std::string filter = PictureFilterText(!import);
    // Leaves before g_picture is set. The record is already reset, so the caller can still pass it
    // to FreePictureFileDialog.
    if (filter.empty()) return 0;
    StartFileDialogRecord(&f, import ? kStrPictureTitle : kStrExportTitle, std::move(filter),
                          import ? OFN_SHOWHELP | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST
                                 : OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_PATHMUSTEXIST |
                                       OFN_NOREADONLYRETURN);
    OPENFILENAMEA& o = f.open;
    if (rsvd_appcb.CustomCommonDialog) {
        UseFileDialogLayout(&f, import ? kLayoutPictureImport : kLayoutPictureExport,
                            import ? kLayoutPictureImportExplorer : kLayoutPictureExportExplorer, PictureDialogHook,
                            ExplorerPictureHook);
        // Without a layout the dialog needs no hook at all.
        if (f.layout.cacheIndex < 0) o.Flags &= ~OFN_ENABLEHOOK, o.lpfnHook = nullptr;
    }
    if (App().frameWindow) SetStatusMode(kStrDialogHelpLine, 3);
    g_picture = r;
    SetActiveFileDialog(&f);
    return 1;
}

// nFilterIndex counts from 1 and the first type is the combined one, so an index of 3 gives type 2
// and filter 1, the second graphic filter. Index 0 is handled like the combined type.
ErrorCode GetChosenPictureFilter(const PictureDialogRecord* r, int* filter) {
    const int type = r->file.open.nFilterIndex >= 1 ? static_cast<int>(r->file.open.nFilterIndex) - 1 : 0;
    if (type > 0) {
        *filter = type - 1;
        return 0;
    }
    // Built with the same flag as the dialog's filter text, so both ways of choosing number the
    // filters alike. When several filters match the path, the first wins.
    std::vector<FileType> types;
    AddGraphicTypes(!r->import, &types);
    for (size_t i = 0; i < types.size(); ++i)
        if (PathMatchesType(r->file.open.lpstrFile, types[i])) {
            *filter = static_cast<int>(i);
            return 0;
        }
    return kErrNoFilterForFile;
}

void FreePictureFileDialog(PictureDialogRecord* r) {
    FreeFileDialog(&r->file);
    if (App().frameWindow) SetStatusMode(0, 3);
    // A record whose init failed was never made current, so freeing it must not clear another
    // record's pointer.
    if (g_picture == r) g_picture = nullptr;
}

UINT_PTR PictureDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    PictureDialogRecord* r = g_picture;
    if (!r) return 0;
    if (message == WM_INITDIALOG) {
        InitFormatterDialog(dialog, &r->file.run);
        // The folder passes through the file name box, so the focus and selection are set after
        // it.
        TakeNetworkFolder(&r->file, dialog);
        FocusFileName(dialog);
        // FALSE keeps the system from moving the focus away from the file name box.
        return FALSE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kFileHelpButton) {
        if (App().frameWindow)
            PostMessageA(App().frameWindow, RegisterWindowMessageA(HELPMSGSTRINGA), 0, static_cast<LPARAM>(dialog));
        return 1;
    }
    // This message number is held in the record, not a constant, hence the comparison outside any
    // switch. A result of 1 keeps the dialog open.
    if (message == r->file.fileNameOk) return Refused(r, dialog) ? 1 : 0;
    return 0;
}

UINT_PTR ExplorerPictureHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    PictureDialogRecord* r = g_picture;
    // The shared hook runs first, even without a picture record, and its result stands unless a
    // file is refused below.
    const UINT_PTR shared = ExplorerChildHook(child, message, wParam, lParam);
    if (!r) return shared;
    // The hook receives the child dialog; the file name box belongs to its parent.
    HWND parent = GetParent(child);
    if (message == WM_INITDIALOG) {
        TakeNetworkFolder(&r->file, parent);
        FocusFileName(parent);
    }
    if (message == WM_NOTIFY && reinterpret_cast<const OFNOTIFYA*>(lParam)->hdr.code == CDN_FILEOK && Refused(r, parent)) {
        // An Explorer-style dialog stays open on CDN_FILEOK when the message result is nonzero and
        // the hook returns nonzero, so both are set.
        SetWindowLongPtrA(child, DWLP_MSGRESULT, 1);
        return 1;
    }
    return shared;
}

WORD InsertPictureCommand(ActionContext* c, void* parameter) {
    if (!c) return 0;
    if ((c->phase == kPhaseDo && c->source == kSourceRepeat) || (c->phase != kPhaseDo && c->phase != kPhaseEditOnly))
        return CallCommandHandler(c, kCmdImport, c->phase, parameter);
    PictureDialogRecord r;
    if (!InitPictureFileDialog(c, true, &r)) {
        FreePictureFileDialog(&r);
        return ReportError(kErrNoImportFilters, nullptr, 1);
    }
    WORD err = 0;
    DWORD outcome = 0;
    if (RunCommonDialog(kCommonOpen, &outcome, &r.file.open, true)) {
        RememberOpenFolder(r.file.open.lpstrFile, r.file.open.nFileOffset);
        ExportRequest local{};
        // A sound request from the caller is filled in place, so the caller sees the chosen path
        // and filter; otherwise a local one serves for this call.
        auto* request = IsExportRequestSound(parameter, sizeof(ExportRequest)) ? static_cast<ExportRequest*>(parameter)
                                                                                 : &local;
        int filter = 0;
        err = GetChosenPictureFilter(&r, &filter);
        const PictureExchangeServices* x = PictureExchange();
        if (!err) err = x && x->GetImportFilterEntry ? x->GetImportFilterEntry(filter, request->filter) : kErrNoSuchOperation;
        if (!err) {
            request->size = sizeof *request;
            CopyText(request->path, sizeof request->path, r.file.open.lpstrFile);
            request->findFilter = 0;
            // In the edit-only phase the command stops with the request filled and nothing
            // imported.
            if (c->phase == kPhaseDo) err = CallCommandHandler(c, kCmdImport, kPhaseDo, request);
        } else {
            err = ReportError(err, nullptr, 2);
        }
    } else if (outcome) {
        ReportError(GetCommonDialogError(outcome), nullptr, 3);  // traced; the command ends without an error
    } else {
        // No outcome code means the user cancelled, which is not an error.
        c->resultFlags |= kResultNothingDone;
    }
    FreePictureFileDialog(&r);
    return err;
}
