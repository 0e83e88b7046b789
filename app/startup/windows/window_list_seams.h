// The window list joined to the windows and documents: a stencil record's
// window, the floating stencils of its frame and the errors of HRESULTs;
// the documents' roots, names, embedding and read-only state and the
// question asked before unnamed documents are left out.
#pragma once

struct DocumentRecord;

void InstallWindowListSeams();
// A document open without a window closed again: its parts released and
// the document list's reference dropped. Nothing for one with a window.
void CloseUnwindowedDocument(DocumentRecord* document);
