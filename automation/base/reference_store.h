// The sheet store an object reference names (a page, a master, or the
// document's style sheet), as the objects that read its rows directly open
// it: referenced, the caller releases it.
#pragma once

#include "automation/base/model_objects.h"

struct BlockRef;

// 1201 when the document is not open or the reference names no such sheet.
WORD OpenReferenceStore(const ObjectReference& reference, BlockRef** store);
