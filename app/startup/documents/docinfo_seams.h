// What the document information and summary ask of the documents, the
// sheets and the rendering: the file's storage, the info block's texts, the
// announcements of a change and the preview picture.
#pragma once

// Fills the summary's table and the user names' way to a document's root (at
// the documents' start-up).
void InstallDocumentSummarySeams();
