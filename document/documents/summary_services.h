// What the document summary (core/docinfo) asks of the documents: the
// compound file of a document's store, the info block's texts, the file
// name, the save-preview byte of the root and the shape refresh.
#pragma once

#include "core/docinfo/summary_info.h"

// The table with the documents' entries; events, notices, OLE containers
// and previews are left empty for the subsystems that have them.
DocumentSummaryServices MakeDocumentSummaryServices();
// The program's additions: the events of the texts that show the
// properties, the root's notices and whether the program started embedded.
void FillDocumentSummaryEvents(DocumentSummaryServices* services);
// Runs the event cells of the code in every sheet store of the document (a
// change of its properties or its pages: the texts that show them).
void FireDocumentSheetEvents(DocumentRecord* document, WORD event);
// What the user names and the info block ask of the documents: a document's
// root, the document of a block, the argument of a message.
struct NameDocumentServices;
const NameDocumentServices* DocumentNameServices();
