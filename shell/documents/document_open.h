// Opening documents by path: asking the running copies first, then loading
// the file or a copy of it, and the document record made for it. The file
// store and the document's paths belong to the documents subsystem, which
// fills the table; with nothing registered no document is open here and
// none can be loaded.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct BlockRef;
struct DocumentRecord;
struct ActionContext;

struct DocumentOpenServices {
    // An open document whose full path equals path (without case), or null;
    // *readOnly: whether it is open read-only.
    DocumentRecord* (*FindOpenDocumentByPath)(const char* path, bool* readOnly);
    ErrorCode (*OpenFileRoot)(const char* path, bool readOnly, BlockRef** root);
    // A new untitled store filled from the file (a copy, or a new document from a template).
    ErrorCode (*LoadDocumentFile)(const char* path, BlockRef** root);
    // The record of an opened root; a failure closes the root.
    ErrorCode (*MakeDocumentRecord)(BlockRef* root, bool newDocument, DocumentRecord** out);
    void (*PrepareStencilViews)(DocumentRecord* document);
    // The document-added event: 2 the file itself, 1 a new document.
    void (*FireDocumentAdded)(DocumentRecord* document, WORD code);
    // File kind by name: 1 drawing, 2 stencil, 3 template, 4 workspace; 0 none.
    WORD (*FileKindOfName)(const char* name);
};
void RegisterDocumentOpenServices(const DocumentOpenServices* services);
const DocumentOpenServices* GetDocumentOpenServices();

constexpr ErrorCode kErrOpenElsewhere = 500;        // open for modification in another copy
constexpr ErrorCode kErrOpenReadOnlyHere = 501;     // open read-only, asked for modification
constexpr ErrorCode kErrNoDocumentStore = 2200;     // nothing here can load a file

// Open modes: 0 a copy, 1 the file itself, 2 a copy for a template, else the file.
constexpr WORD kOpenCopy = 0;
constexpr WORD kOpenFile = 1;
constexpr WORD kOpenByKind = 2;

DocumentRecord* FindOpenDocumentByPath(const char* path, bool* readOnly);
WORD FileKindOfName(const char* name);

ErrorCode LoadOrFindDocument(ActionContext* context, const char* path, DWORD requested, WORD mode,
                             DocumentRecord** document, BlockRef** root);
ErrorCode CheckFileOpenElsewhere(ActionContext* context, const char* path, DWORD requested, WORD mode,
                                 DocumentRecord** document, bool* alreadyOpen);
