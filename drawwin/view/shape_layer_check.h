// Whether a shape's layers hold it back from extents: it is on a locked
// layer, or its layers are all hidden (which reads as locked too).
#pragma once

struct SheetCursor;

// The cursor stands on the shape's sheet.
bool LayersHoldShapeBack(SheetCursor* cursor);
