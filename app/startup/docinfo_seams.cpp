#include "app/startup/docinfo_seams.h"

#include "core/docinfo/summary_info.h"
#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/owned_texts.h"
#include "document/store/file_store.h"
#include "formula/events/event_cells.h"
#include "platform/kernel/strings.h"
#include "render/pictures.h"
#include "sheet/model/structure/change_notices.h"
#include "sheet/sheet_cursor.h"
#include "shell/action_error.h"
#include "shell/application_state.h"

namespace {

// The storage is handed out referenced: the summary releases it.
IStorage* FileStorage(BlockRef* store, WORD which) {
    IStorage* storage = store ? GetFileStorage(store, which) : nullptr;
    if (storage) storage->AddRef();
    return storage;
}

ErrorCode ReadText(BlockRef* element, WORD field, char* buffer, int size) {
    return size > 0 ? ReadListString(element, field, buffer, static_cast<DWORD>(size)) : kErrBadArgument;
}

ErrorCode WriteText(BlockRef* element, WORD field, const char* text, WORD) {
    return WriteListString(element, field, text, nullptr);
}

// The document's texts that show its properties are run again.
void FireEvents(DocumentRecord* document, WORD event) {
    if (BlockRef* sheets = DocumentSheetStore(document)) FireSheetEvents(event, sheets, nullptr, 0, true, nullptr);
}

void Notify(DocumentRecord* document, WORD code) {
    if (document && document->root) NotifyChange(code, document->root, kDocumentRootType, 0, 0);
}

void FileName(DocumentRecord* document, char* buffer, int size) {
    const char* name = document && document->root ? StoreFileName(document->root) : nullptr;
    lstrcpynA(buffer, name ? name : "", size);
}

BYTE PreviewFlag(DocumentRecord* document) {
    const BlockRef* root = document ? document->root : nullptr;
    return root && root->address && root->size > kRootSavePreview ? root->address[kRootSavePreview] : 0;
}

void SetPreviewFlag(DocumentRecord* document, BYTE flag) {
    BlockRef* root = document ? document->root : nullptr;
    if (root && root->address && root->size > kRootSavePreview) root->address[kRootSavePreview] = flag ? 1 : 0;
}

bool StartedAsEmbedding() { return App().switches.embedding; }

// The first page drawn whole into a metafile picture against the screen.
ErrorCode PreviewPicture(DocumentRecord* document, HGLOBAL* picture) {
    *picture = 0;
    if (!document || !document->pageList) return kErrNullRef;
    BlockRef* page = nullptr;
    ErrorCode e = OpenBlockByIndex(document->pageList, &page, 0, 0);
    if (e) return e;
    e = MakeMetafilePicture(page, 0, true, 0, picture, nullptr);
    ReleaseBlock(&page, nullptr, 0);
    return e;
}

DocumentSummaryServices MakeServices() {
    DocumentSummaryServices s{};
    s.GetFileStorage = FileStorage;
    s.ReadListString = ReadText;
    s.WriteListString = WriteText;
    s.FireSheetEvents = FireEvents;
    s.NotifyChange = Notify;
    // Embedding and the drawing windows' shapes come with OLE and the windows.
    s.GetDocumentFileName = FileName;
    s.GetPreviewFlag = PreviewFlag;
    s.SetPreviewFlag = SetPreviewFlag;
    s.StartedAsEmbedding = StartedAsEmbedding;
    s.MakePreviewPicture = PreviewPicture;
    return s;
}
const DocumentSummaryServices kServices = MakeServices();

// The user names and the info block find a document's root through these.
BlockRef* DocumentRoot(DocumentRecord* document) { return document ? document->root : nullptr; }
void MessageArgument(ErrorCode code, const char* text) { SetActionErrorText(code, text ? text : ""); }
const NameDocumentServices kNames = {DocumentRoot, DocumentOfObject, MessageArgument};

}  // namespace

void InstallDocumentSummarySeams() {
    RegisterNameDocumentServices(&kNames);
    RegisterDocumentSummaryServices(&kServices);
}
