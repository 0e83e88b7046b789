// The documents' part of the tables through which the sheets and the
// formula engine reach documents: a document's style store for the sheet
// cursors, and the event cells' walks of a document's sheet stores with the
// propagation of recorded style and master changes. Filled at the documents
// module's start-up and emptied at its shut-down.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;

void InstallDocumentLinks();
void RemoveDocumentLinks();

// The handle that stands for the document in object references: the one its
// root keeps for its record (0 none).
DWORD DocumentHandleOf(DocumentRecord* document);
