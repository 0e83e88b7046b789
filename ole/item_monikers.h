// The item monikers of a document's parts (item_names.h gives their
// names), and the table the data objects build their links through.
#pragma once

#include "platform/com/moniker.h"
#include "platform/types.h"

struct BlockRef;
struct DocumentRecord;

// A new item moniker ("\" and the part's item name), or null when the
// name cannot be built. A selection of one item names that item, of more
// "SELECTION"; without one, shape names a shape (0xFFFF the part itself).
IMoniker* BuildItemMoniker(DocumentRecord* document, WORD code, WORD index, WORD group, BlockRef* selection,
                           WORD shape);
// The document's moniker (made when assign asks) composed with the part's
// item moniker; *out stays null when either is missing.
void BuildPartMoniker(DocumentRecord* document, WORD code, WORD index, WORD group, BlockRef* selection, WORD shape,
                      DWORD assign, IMoniker** out);
// Fills the item names' model and ItemMonikerServices (start-up).
void InstallItemMonikers();
