/*
 * Connects the workspace's window list and the stencil records to documents, files and message
 * boxes through two tables of functions. The central path is OpenEntryDocument, which turns a path
 * kept in a workspace into an open document, either a new one or one open already.
 * CloseUnwindowedDocument is its counterpart for a document that ended up with no window.
 */
#include "app/startup/windows/window_list_seams.h"

#include <cstdio>
#include <cstring>

#include "core/component/hresult_map.h"
#include "core/files/file_services.h"
#include "dialogs/engine/message_boxes.h"
#include "platform/kernel/paths.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "document/open/search_paths.h"
#include "document/store/file_store.h"
#include "sheet/stencil_records.h"
#include "shell/documents/document_open.h"
#include "shell/windows/mdi_child_window.h"
#include "shell/windows/workspace_window_list.h"
#include "stencil/docking/workspace_stencils.h"

namespace {

HWND WindowOfRecord(void* record) { return record ? static_cast<DocWindowRecord*>(record)->window : 0; }
void ShowFloating(HWND window, WORD flag) { SetFloatingShown(window, flag != 0); }

const StencilRecordServices kStencilRecords = {WindowOfRecord, ShowFloating, MapHresultToError};

BlockRef* RootOf(DocumentRecord* document) { return document ? document->root : nullptr; }
// False for a document without a root or a file name, with the buffer untouched; a name longer
// than the buffer is cut.
bool FileNameOf(DocumentRecord* document, char* buffer, int size) {
    const char* name = document && document->root ? StoreFileName(document->root) : nullptr;
    if (!name || !*name || size <= 0) return false;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", name);
    return true;
}
bool IsEmbedded(DocumentRecord* document) { return document && document->embedded; }
WORD ReadOnlyWord(DocumentRecord* document) {
    return document && document->root && IsStoreReadOnly(document->root) ? 1 : 0;
}
bool AskOkCancel(UINT stringId) { return MessageBoxByStringId(MB_OKCANCEL | MB_ICONQUESTION, stringId) == IDOK; }

DocumentRecord* DocumentOfRoot(BlockRef* root) { return root ? DocumentOfObject(root) : nullptr; }

// On return, path holds the resolved name, in full form if it fits. Success means *out is set.
ErrorCode OpenEntryDocument(const char* workspacePath, char* path, int size, WORD readOnly, DocumentRecord** out,
                            bool* alreadyOpen) {
    *out = nullptr;
    *alreadyOpen = false;
    ResolveWorkspaceDocPath(workspacePath, path, size);
    // The full form, as open documents are named, so that one open already is found.
    char full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
    // On success n is the length without the terminator, hence n + 1 bytes; if full is too small,
    // n is the size needed and the copy is skipped. With size 260, a path of 259 characters still
    // fits.
    if (n > 0 && n < sizeof full && n < static_cast<DWORD>(size)) std::memcpy(path, full, n + 1);
    // A file that cannot be written is opened read-only instead of failing.
    if (!readOnly && CheckFileWritable(path) != 0) readOnly = 1;
    ClearErrorTrace();
    const ErrorCode err = CheckFileOpenElsewhere(nullptr, path, readOnly, kOpenFile, out, alreadyOpen);
    if (err || !*out) {
        // The message id is 25000 plus the error code; no error but no document either is reported
        // as file not found.
        AskAboutFile(25000u + (err ? err : kErrFileNotFound), path, false);
        return err ? err : kErrFileNotFound;
    }
    // Only a document opened by this call is told so; one open already has been through this.
    if (!*alreadyOpen) (*out)->Opened(true);
    return 0;
}

const WindowListServices kWindowList = {RootOf,         FileNameOf,        IsEmbedded,
                                        ReadOnlyWord,   AskOkCancel,       WriteBorderStencilEntries,
                                        DocumentOfRoot, OpenEntryDocument, CloseUnwindowedDocument,
                                        RestoreStencilEntry};

}  // namespace

void CloseUnwindowedDocument(DocumentRecord* document) {
    if (!document || document->firstWindow) return;
    // The list's reference goes last, as the document may not outlive it.
    document->LastWindowClosed();
    document->DropListReference();
}

void InstallWindowListSeams() {
    RegisterStencilRecordServices(&kStencilRecords);
    RegisterWindowListServices(&kWindowList);
}
