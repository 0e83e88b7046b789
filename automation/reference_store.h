// The cell store of the page or master that an object reference names, as
// the objects that read a page's rows directly open it: referenced, the
// caller releases it.
#pragma once

#include "automation/model_objects.h"

struct BlockRef;

// 1201 when the document is not open or the reference names no page or master.
WORD OpenReferenceStore(const ObjectReference& reference, BlockRef** store);
