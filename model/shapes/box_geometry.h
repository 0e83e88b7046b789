// The outline the rectangle and ellipse tools give a new shape: one filled
// geometry section whose points are formulas of the shape's own Width and
// Height, so that the outline follows the shape when it is resized. The
// rectangle runs round its four corners and closes on its first point; the
// ellipse is two elliptical arcs through the middles of its left and right
// sides. Other closed outlines are polygons of the same kind.
#pragma once

#include "core/base/errors.h"

struct SheetCursor;
struct UndoLog;

enum BoxOutline { kBoxRectangle, kBoxEllipse };

// Appends the section to the cursor's shape; the cursor then stands on the shape.
ErrorCode AddBoxGeometry(SheetCursor* cursor, BoxOutline outline, UndoLog* undoLog);

// A point of an outline as fractions of the shape's Width and Height.
struct OutlinePoint {
    double ofWidth, ofHeight;
};
// The same for a closed polygon through the points (3 to 16 of them, else
// 2), in the order given, closing on the first; the rectangle is the
// polygon of the corners (0, 0), (1, 0), (1, 1), (0, 1).
ErrorCode AddPolygonGeometry(SheetCursor* cursor, const OutlinePoint* points, WORD count, UndoLog* undoLog);
