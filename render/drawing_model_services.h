// What drawing reads of the shape model through the geometry's table: a
// shape's layer state and whether it has a text. The rest of that table
// (shape creation for the geometry commands) is filled by those commands.
#pragma once

#include "geometry/shapes/geometry_services.h"

struct SheetCursor;

// 1 when the cursor's shape has a text of its own or its master's (looked
// up, never made); the cursor stays where it is.
int HasShapeText(SheetCursor* shape);
const GeometryModelServices* DrawingModelServices();
void InstallDrawingModelServices();
