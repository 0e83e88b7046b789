/*
 * Supplies the callback tables through which the document summary and the user names reach a
 * document's store, root block and texts. MakeDocumentSummaryServices returns a zeroed table with
 * the document entries set, and FillDocumentSummaryEvents later adds event entries to a table it
 * is given. The adapters that go through document->root take a null document or root as an empty
 * result or nothing to do.
 */
#include "document/documents/summary_services.h"

#include "core/docinfo/summary_info.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/owned_texts.h"
#include "document/store/file_store.h"
#include "core/names/user_names.h"
#include "formula/events/event_cells.h"
#include "model/structure/change_notices.h"
#include "platform/kernel/strings.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_error.h"
#include "shell/application_state.h"

namespace {

// The storage comes back with a reference added for the caller, who must release it. A block
// without a file store root gives null.
IStorage* StoreStorage(BlockRef* ref, WORD which) {
    if (!FileStoreRootOf(ref)) return nullptr;
    IStorage* storage = GetFileStorage(ref, which);
    if (storage) storage->AddRef();
    return storage;
}

// A size of zero or less succeeds and leaves the buffer untouched; the test also keeps a negative
// size from becoming a huge DWORD.
ErrorCode ReadText(BlockRef* element, WORD field, char* buffer, int size) {
    return size > 0 ? ReadListString(element, field, buffer, static_cast<DWORD>(size)) : 0;
}

ErrorCode WriteText(BlockRef* element, WORD field, const char* text, WORD) {
    return WriteListString(element, field, text, nullptr);
}

void Refresh(DocumentRecord* document) { RefreshDocumentShapes(document); }

// With any room at all the buffer ends up terminated: empty without a root, else cut to size - 1
// characters by lstrcpynA.
void FileNameOf(DocumentRecord* document, char* buffer, int size) {
    if (size <= 0) return;
    buffer[0] = 0;
    if (document && document->root) lstrcpynA(buffer, StoreFileName(document->root), size);
}

// A root block too short to hold the byte reads as 0, the same as a cleared flag.
BYTE PreviewFlag(DocumentRecord* document) {
    BlockRef* root = document ? document->root : nullptr;
    return root && root->address && root->size > kRootSavePreview ? root->address[kRootSavePreview] : 0;
}

void SetPreview(DocumentRecord* document, BYTE flag) {
    BlockRef* root = document ? document->root : nullptr;
    // Writing the value already there stops here, so it does not mark the document dirty.
    if (!root || !root->address || root->size <= kRootSavePreview || root->address[kRootSavePreview] == flag) return;
    root->address[kRootSavePreview] = flag;
    MarkDocumentDirty(document);
}


void Notify(DocumentRecord* document, WORD code) {
    if (document && document->root) NotifyChange(code, document->root, kDocumentRootType, 0, 0);
}

bool StartedAsEmbedding() { return App().switches.embedding; }

// The user names and the info block find a document's root through these.
BlockRef* DocumentRoot(DocumentRecord* document) { return document ? document->root : nullptr; }
void MessageArgument(ErrorCode code, const char* text) { SetActionErrorText(code, text ? text : ""); }
const NameDocumentServices kNames = {DocumentRoot, DocumentOfObject, MessageArgument};

}  // namespace

void FireDocumentSheetEvents(DocumentRecord* document, WORD event) {
    if (BlockRef* sheets = DocumentSheetStore(document)) FireSheetEvents(event, sheets, nullptr, 0, true, nullptr);
}

// Changes three entries in place and keeps the others, so it must run after the table has been
// made.
void FillDocumentSummaryEvents(DocumentSummaryServices* s) {
    s->FireSheetEvents = FireDocumentSheetEvents;
    s->NotifyChange = Notify;
    s->StartedAsEmbedding = StartedAsEmbedding;
}

const NameDocumentServices* DocumentNameServices() { return &kNames; }

DocumentSummaryServices MakeDocumentSummaryServices() {
    DocumentSummaryServices s{};
    s.GetFileStorage = StoreStorage;
    s.ReadListString = ReadText;
    s.WriteListString = WriteText;
    s.RefreshDocumentShapes = Refresh;
    s.GetDocumentFileName = FileNameOf;
    s.GetPreviewFlag = PreviewFlag;
    s.SetPreviewFlag = SetPreview;
    return s;
}

