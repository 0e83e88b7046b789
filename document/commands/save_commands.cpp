/*
 * Writes the current window layout to a workspace file, and supplies the shell with the question
 * and the error text that go with workspaces. The command entry point answers the describe and
 * enable phases itself and passes on to the writer in the do phase, once the path has been
 * checked. The writer builds a temporary document, fills and saves it, then takes it apart again
 * whether or not the save worked. Registration connects the command and the saving hooks.
 */
#include "document/commands/save_commands.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/text/resource_loaders.h"
#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "document/open/document_roots.h"
#include "document/open/open_commands.h"
#include "document/open/open_services.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "document/store/save_versions.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_file_request.h"

namespace {

constexpr SHORT kLine = 27900;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr int kWorkspaceKind = 4;
constexpr WORD kDatesAll = 14;
constexpr WORD kDatesSaved = 2;
constexpr UINT kErrorTextBase = 25000;
const WORD kLastWorkspaceOffset = APPCB_OFFSET(TextField64);  // control-block text 918

// The state word lies at byte 6 of the caller's record; it is copied bytewise, so the record needs
// no alignment.
void SetState(void* parameter, WORD state) {
    if (parameter) std::memcpy(static_cast<BYTE*>(parameter) + 6, &state, 2);
}

ErrorCode WriteWorkspace(const char* path) {
    const OpenDocumentServices* open = OpenServices();
    const DocumentSaveServices* hooks = DocumentSaveHooks();
    if (open && open->ShowWaitCursor) open->ShowWaitCursor();
    BlockRef* root = nullptr;
    ErrorCode err = NewEmptyDocumentOfKind(kWorkspaceKind, &root);
    if (err) return err;
    DocumentRecord* workspace = nullptr;
    err = CreateDocumentObject(&root, 0, 0, true, &workspace);
    if (err) {
        // The root was passed by address, so it is closed here only if the failed call left it
        // set.
        if (root) CloseFileRoot(&root);
        return err;
    }
    if (open && open->StampDocumentDates) open->StampDocumentDates(workspace->root, kDatesAll);
    // From here each step runs only while err is 0, and the first error is what the caller gets.
    // Without a StoreWindowList hook the step is skipped without an error and the file is still
    // written.
    if (hooks && hooks->StoreWindowList) err = hooks->StoreWindowList(workspace, 1, path);
    if (!err && open && open->StampDocumentDates) open->StampDocumentDates(workspace->root, kDatesSaved);
    if (!err) err = SetSaveVersion(workspace->root, kFormatCurrent);
    if (!err) err = WriteDocumentFile(nullptr, path, workspace->root->root, kSaveAs, false);
    if (!err) {
        SetAppString(kLastWorkspaceOffset, path);
        UpdateRecentFileList(path);
    }
    // The record lets its root go; the store under it, which now has the
    // file open, is closed here.
    BlockRef* store = workspace->root ? workspace->root->root : nullptr;
    // Also reached after a failed save. The store pointer is read above, because the record must
    // not be used after its Release.
    workspace->Opened(true);
    workspace->LastWindowClosed();
    workspace->Release();
    if (store) {
        CloseStoreFile(store, kCloseKeepFile);
        ReleaseBlock(&store, nullptr, 0);
    }
    return err;
}

const DocumentSaveServices* Hooks() {
    static const DocumentSaveServices hooks = [] {
        DocumentSaveServices h{};
        h.CopyDocumentStore = &CopyDocumentStore;
        h.UpdateRecentFileList = &UpdateRecentFileList;
        return h;
    }();
    return &hooks;
}

}  // namespace

WORD SaveWorkspaceCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    if (context->phase == kPhaseDescribe) {
        if (parameter) {
            auto* p = static_cast<CommandProperties*>(parameter);
            p->parameterSize = sizeof(FileCommandParams);
            p->flags |= kDescribeFlagSaveWorkspace;
        }
        return 0;
    }
    if (context->phase == kPhaseEnable) {
        // Only an embedded document disables the item; with no document at all it stays enabled.
        SetState(parameter, context->document && context->document->embedded ? 0 : kStateEnabled);
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    const auto* p = static_cast<const FileCommandParams*>(parameter);
    if (!p || p->size < sizeof(FileCommandParams)) return Fail(kErrNullPointer, __LINE__);
    char path[sizeof p->path + 1] = {};
    std::memcpy(path, p->path, sizeof p->path);  // within the record, terminated here
    if (!path[0]) return Fail(kErrNullPointer, __LINE__);
    return WriteWorkspace(path);
}

int AskSaveNamedOnly() {
    const DocumentShellServices* s = DocumentShell();
    return s && s->AskOkCancel ? s->AskOkCancel(kIdsSaveNamedOnly) : 1;
}

void FormatWorkspaceOpenError(ErrorCode code, const char* path, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    buffer[0] = 0;
    if (code == 0) return;
    // Two codes borrow another message: 1532 loads string 25111 and 1519 loads 25110, while other
    // codes load 25000 plus the code.
    ErrorCode shown = code == 1532 ? 111 : code == 1519 ? 110 : code;
    char format[300] = {}, message[300] = {};
    if (LoadResString(0, kIdsWorkspaceOpenError, format, sizeof format) <= 0) return;
    if (LoadResString(0, kErrorTextBase + shown, message, sizeof message) <= 0) return;
    std::string lower = path ? path : "";
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string text;
    int arg = 0;
    // Expanded by hand: the first %s becomes the lower-case path, the second the message. A
    // further %s, or a percent sign inside the path, is copied as plain text.
    for (const char* c = format; *c; ++c) {
        if (c[0] == '%' && c[1] == 's' && arg < 2) {
            text += arg++ == 0 ? lower : message;
            ++c;
        } else {
            text += *c;
        }
    }
    CopyStringBounded(buffer, size, text.c_str());
}

void RegisterSaveCommands() {
    static const CommandTableRecord kRecords[] = {{kCmdSaveWorkspace, &SaveWorkspaceCommand}};
    RegisterCommandTable(kRecords, 1);
    RegisterDocumentSaveServices(Hooks());
}
