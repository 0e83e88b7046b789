// What printing reads of documents, given by the documents themselves:
// their print setup and stored printer, file names, pages and the print
// date.
#pragma once

// Fills printing's table of document services; run when rendering starts.
void InstallPrintDocumentServices();
