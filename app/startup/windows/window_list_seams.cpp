#include "app/startup/windows/window_list_seams.h"

#include <cstdio>

#include "core/component/hresult_map.h"
#include "dialogs/engine/message_boxes.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "document/store/file_store.h"
#include "sheet/stencil_records.h"
#include "shell/windows/mdi_child_window.h"
#include "shell/windows/workspace_window_list.h"

namespace {

HWND WindowOfRecord(void* record) { return record ? static_cast<DocWindowRecord*>(record)->window : 0; }
void ShowFloating(HWND window, WORD flag) { SetFloatingShown(window, flag != 0); }

const StencilRecordServices kStencilRecords = {WindowOfRecord, ShowFloating, MapHresultToError};

BlockRef* RootOf(DocumentRecord* document) { return document ? document->root : nullptr; }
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

// The border stencils of drawing windows wait on the stencil windows.
const WindowListServices kWindowList = {RootOf, FileNameOf, IsEmbedded, ReadOnlyWord, AskOkCancel, nullptr};

}  // namespace

void InstallWindowListSeams() {
    RegisterStencilRecordServices(&kStencilRecords);
    RegisterWindowListServices(&kWindowList);
}
