// What the rest of the program asks of the objects inside drawings, in the
// forms of its service tables: closing a sheet's or a shape tree's objects,
// saving them, whether any changed, their sizes pushed after a resize, and
// the open action of an object shape.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"

struct DocumentRecord;

// A sheet's objects closed; both ids 0xFFFF: every object, forced, as the
// document goes.
ErrorCode CloseSheetOleObjects(DocumentRecord* document, WORD sheetId, WORD sheetType);
bool HasEmbeddedChanges(DocumentRecord* document);
ErrorCode SaveDocumentOleObjects(DocumentRecord* document, bool commit);
// The shape's object saved into its storage (not one shown from a master).
ErrorCode SaveStoreShapeObject(BlockRef* store, WORD shape);
ErrorCode CloseStoreObjectsUnder(BlockRef* store, WORD shape);
void CloseObjectsBeforeDelete(BlockRef* store, WORD shape);
WORD UpdateOleObjects(DocumentRecord* document, BlockRef* store, const WORD* sheets, WORD count);
// Queues the object's primary verb, run when the current action is done.
WORD QueueOpenObject(BlockRef* store, WORD sheet);

// Registers the block types of the container (the object data pages and
// the two block types of Notes links, 61 and 62).
ErrorCode RegisterContainerBlockTypes();
