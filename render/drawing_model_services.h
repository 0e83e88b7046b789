// What drawing reads of the shape model through the geometry's table: a
// shape's layer state and whether it has a text; and the whole table with
// the shape model's creation and editing for the geometry commands.
#pragma once

#include "geometry/shapes/geometry_services.h"

struct SheetCursor;

// 1 when the cursor's shape has a text of its own or its master's (looked
// up, never made); the cursor stays where it is.
int HasShapeText(SheetCursor* shape);
const GeometryModelServices* DrawingModelServices();
// The whole table as the program fills it: the drawing's entries, the shell's
// actions of the geometry commands (geometry/editing/action_links) and the
// shape model's creation, ends, cells and formats.
const GeometryModelServices* ShapeModelGeometryServices();
void InstallDrawingModelServices();
