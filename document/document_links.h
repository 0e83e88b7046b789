// The documents' part of the tables through which the sheets, the formula
// engine and the shape model reach documents: a document's style store for
// the sheet cursors, the event cells' walks of a document's sheet stores
// with the propagation of recorded style and master changes, the shape
// model's open documents, change lists, parts and windows, the masters'
// walks of a document's stores, and the style commands' defaults and
// protection. Filled at the documents module's start-up and emptied at its
// shut-down.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct StyleCommandServices;

void InstallDocumentLinks();
// The page of that name (without case) in the store's document, background
// pages included: 0 and its id, or 1 when none.
WORD FindPageByName(BlockRef* store, const char* name, WORD* pageId);
void RemoveDocumentLinks();
// The style commands' table as the documents fill it (defaults and
// protection from the document root); start-up adds the style events.
const StyleCommandServices& DocumentStyleCommandServices();

// What the shape model asks of the documents (its masters' and notices'
// tables): the stores of a document by pass (pages, masters, the document's
// own style store), the open documents, a document's change list (made on
// first use), a part of a document opened and released.
using DocumentStoreWalk = ErrorCode (*)(BlockRef* store, WORD pass, void* context);
ErrorCode WalkDocumentStores(DocumentRecord* document, WORD passMask, DocumentStoreWalk callback, void* context);
DocumentRecord* NextOpenDocumentOf(DocumentRecord* previous);
BlockRef* ChangeListOfDocument(DocumentRecord* document);
WORD OpenPartOfDocument(DocumentRecord* document, WORD type, WORD id, BlockRef** out);
void ReleasePartOfDocument(BlockRef* part);

// The handle that stands for the document in object references: the one its
// root keeps for its record (0 none).
DWORD DocumentHandleOf(DocumentRecord* document);
// The open document whose handle it is, or null.
DocumentRecord* DocumentOfHandle(DWORD handle);
