// Fills the document summary's table (DocumentSummaryServices: the
// documents' entries and events, the preview picture of render/pictures)
// and the user names' table (NameDocumentServices). The container's name
// comes with the embedded server object.
#include "app/startup/documents/docinfo_seams.h"

#include "core/docinfo/summary_info.h"
#include "core/names/user_names.h"
#include "document/documents/summary_services.h"
#include "ole/document_server.h"
#include "render/pictures.h"

namespace {

DocumentSummaryServices MakeServices() {
    DocumentSummaryServices s = MakeDocumentSummaryServices();
    FillDocumentSummaryEvents(&s);
    s.MakePreviewPicture = MakeDocumentPreviewPicture;
    s.GetContainerDocName = GetContainerDocName;  // an embedded drawing's container document
    return s;
}
const DocumentSummaryServices kServices = MakeServices();

}  // namespace

void InstallDocumentSummarySeams() {
    RegisterNameDocumentServices(DocumentNameServices());
    RegisterDocumentSummaryServices(&kServices);
}
