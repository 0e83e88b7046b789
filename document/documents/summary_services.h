// What the document summary (core/docinfo) asks of the documents: the
// compound file of a document's store, the info block's texts, the file
// name, the save-preview byte of the root and the shape refresh.
#pragma once

// Fills DocumentSummaryServices with the documents' parts (events, OLE
// containers and previews are left to the subsystems that have them).
void InstallDocumentSummaryServices();
