// Asking for parts of a drawing view to be repainted: shapes by their cached
// rectangles, with a burst of invalidations folded into one union.
#pragma once

#include "core/base/errors.h"
#include "drawwin/view/view_coordinates.h"
#include "platform/types.h"

struct DrawingViewRecord;
struct SheetCursor;

ErrorCode InvalidateShape(DrawingViewRecord* view, WORD shape, WORD rowType, INT margin, bool repaintTextEditor,
                          bool cache);
void InvalidateAccumulated(DrawingViewRecord* view, const RECT* rect);
void InvalidateTextEditArea(DrawingViewRecord* view);
ErrorCode GetShapeWindowRect(DrawingViewRecord* view, WORD shape, WORD rowType, RECT* out, bool cache);
ErrorCode GetCachedShapeRect(DrawingViewRecord* view, WORD shape, WORD rowType, PageRect* out);
ErrorCode GetShapeCellRect(SheetCursor* cursor, PageRect* out);
// True when both cached page rectangles exist and overlap, touching edges included.
bool ExtentsOverlap(DrawingViewRecord* view, WORD shapeA, WORD rowTypeA, WORD shapeB, WORD rowTypeB);
