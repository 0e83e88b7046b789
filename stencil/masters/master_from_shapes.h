// A master made of every shape of a page: what the clipboard's masters
// formats give for copied shapes.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct UndoUnit;

// A new master at the end of the target's stencil holding copies of all
// shapes of the source's page, centred on the master's page, which takes
// their size; its icon drawn from them and its bounds computed. *masterId
// is its id. A master that cannot be completed is deleted again.
ErrorCode MakeMasterFromPageShapes(DocumentRecord* target, DocumentRecord* source, BlockRef* page, UndoUnit* unit,
                                   WORD* masterId);
