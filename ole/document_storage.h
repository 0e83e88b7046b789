// A document as a file image in global memory and back, and saved as an
// embedded drawing into an OLE storage (its class and the stream that
// holds the file image).
#pragma once

#include "core/base/errors.h"
#include "platform/com/storage_interfaces.h"

struct DocumentRecord;

// The document saved as a file image of the version in new global memory.
ErrorCode SaveToGlobal(DocumentRecord* document, HGLOBAL* out, DWORD version);
// A new transfer-copy document whose store is read from the image through
// the checked image reader (the image stays the caller's). The caller
// closes it (LastWindowClosed, Release).
ErrorCode LoadFromGlobal(HGLOBAL image, DocumentRecord** out);
// The class, then the document's file image of the version as the stream
// "PlexaDocument", committed.
HRESULT SaveDocumentIntoStorage(DocumentRecord* document, IStorage* storage, REFCLSID clsid, DWORD version);
// The same into a new storage on global memory.
HRESULT SaveDocumentToNewStorage(DocumentRecord* document, REFCLSID clsid, DWORD version, IStorage** out);
// Closes a document that no window shows and drops the reference.
void CloseTransferDocument(DocumentRecord** document);
