// What shape editing asks of the drawing windows: a shape's kind code, the
// closing of the views that show a sheet which goes, the master selection of
// the stencils as the active copy announced it, and the connector master.
#pragma once

struct ShapeEditingServices;

// Fills the drawing windows' slots of the table the program registers.
void FillDrawingShapeEditing(ShapeEditingServices* s);
