// The view's render context: made ready for a loaded page at the screen's
// resolution with the page's render cache attached, and released with it.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DrawingViewRecord;

ErrorCode InitViewRender(DrawingViewRecord* view);
void ReleaseViewRender(DrawingViewRecord* view);
// The key of the cache of the view's own page: the first of its list (the
// list holds its own reference to each page it draws).
DWORD OwnCacheKey(const DrawingViewRecord* view);
// The 32-bit handle of the view's selection, held from its making to its
// release with the view's blocks (0 without a selection).
DWORD SelectionHandle(const DrawingViewRecord* view);
