// Showing and hiding the handles of selected items. Handles are drawn from
// the view's outline cache at paint; these ask for the item's handles to be
// drawn or erased now, by repainting the area they cover.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct BlockRef;
struct DrawingViewRecord;

void DrawItemHandles(DrawingViewRecord* view, BlockRef* item);
void EraseItemHandles(DrawingViewRecord* view, BlockRef* item);
// Invalidates the handles of every selected shape.
void EraseSelectionHandles(DrawingViewRecord* view);
