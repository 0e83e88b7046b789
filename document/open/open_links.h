// How the shell and the documents find each other's files, answered by the
// documents: a file's kind by its extension (1 drawing, 2 stencil, 3
// template, 4 workspace), the open document of a path, a file's root opened
// or loaded as a copy, a document record made on a root, the check of
// another copy holding the file, a program started with an argument vector;
// and, until the OLE server's document objects complete them, the list of
// open documents as plain records in the order they were made.
#pragma once

struct DocumentOleServices;
struct DocumentOpenServices;
struct OpenDocumentServices;

// Fill those slots of the shell's open table, of the documents' open table
// and of the documents' OLE table; the others are left as they are.
void FillShellOpens(DocumentOpenServices* services);
void FillDocumentOpens(OpenDocumentServices* services);
void FillDocumentList(DocumentOleServices* services);
