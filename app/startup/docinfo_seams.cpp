#include "app/startup/docinfo_seams.h"

#include "core/docinfo/summary_info.h"
#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/owned_texts.h"
#include "document/documents/summary_services.h"
#include "document/store/file_store.h"
#include "formula/events/event_cells.h"
#include "platform/kernel/strings.h"
#include "render/pictures.h"
#include "model/structure/change_notices.h"
#include "sheet/sheet_cursor.h"
#include "shell/action_error.h"
#include "shell/application_state.h"

namespace {

// The document's texts that show its properties are run again.
void FireEvents(DocumentRecord* document, WORD event) {
    if (BlockRef* sheets = DocumentSheetStore(document)) FireSheetEvents(event, sheets, nullptr, 0, true, nullptr);
}

void Notify(DocumentRecord* document, WORD code) {
    if (document && document->root) NotifyChange(code, document->root, kDocumentRootType, 0, 0);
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

// The documents' entries, with the events, notices and the preview picture.
DocumentSummaryServices MakeServices() {
    DocumentSummaryServices s = MakeDocumentSummaryServices();
    s.FireSheetEvents = FireEvents;
    s.NotifyChange = Notify;
    // The container's name comes with OLE.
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
