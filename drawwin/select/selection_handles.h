// What shows the selection of a drawing view over the painted page: a
// dotted outline around each selected shape, its handle glyphs, control
// handles and selected connection points, the lines of selected guides;
// erased again by invalidating the areas they cover. Also the view's XOR
// glue highlight. Everything is read from the view's outline cache.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct BlockRef;
struct DrawingViewRecord;

// The marks of every selected shape (after painting, after area selection,
// when the tool changes); the painting DC when the view holds one.
ErrorCode DrawSelectionHandles(DrawingViewRecord* view);
// 8306 when the shape has no entry and none can be made, 8305 without a DC.
ErrorCode DrawItemHandles(DrawingViewRecord* view, BlockRef* item);
void EraseItemHandles(DrawingViewRecord* view, BlockRef* item);
void EraseSelectionHandles(DrawingViewRecord* view);

// One XOR rectangle (3 pixels, not-XOR): drawn twice, the picture is back.
void DrawTrackRect(HDC dc, const RECT& rect);
// The glue highlight in the view's device coordinates: showing the same
// rectangle again changes nothing; another replaces it, with scroll after
// the view scrolls so that its centre is visible.
void ShowGlueHighlight(DrawingViewRecord* view, const RECT& rect, bool scroll = false);
void HideGlueHighlight(DrawingViewRecord* view);
// The cell marker on the point of a row of the shape's Geometry,
// Connections or Controls section (the Formgrid window's current row);
// nothing in print preview or for another section. With scroll the view
// scrolls to the point when it lies outside the drawing area.
void ShowCellMarker(DrawingViewRecord* view, WORD shape, BYTE section, WORD row, bool scroll = false);
void HideCellMarker(DrawingViewRecord* view);
// Puts the shown marks back after painting.
void RedrawTrackMarks(DrawingViewRecord* view, HDC dc);
