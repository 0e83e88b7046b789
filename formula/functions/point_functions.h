// The point and glue functions: points built and taken apart, moved between
// the coordinate systems of two shapes (LOC, PAR), the place of a glued end
// in the coordinates of the shape it is glued to (_GLUELOC, _GLUEPAR), and
// the side of a rectangle a direction meets (RECTSECT).
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

// What the point functions need of the geometry of shapes: a point in the
// local coordinates of one sheet mapped into those of another through both
// local-to-page transforms; 0 on success. Filled in when the geometry starts;
// with nothing registered only a point that stays in its own sheet maps
// (unchanged), and every other mapping fails.
struct PointMappingServices {
    ErrorCode (*MapPointBetweenShapes)(double* xOut, double* yOut, double x, double y, WORD fromSheet,
                                       WORD toSheet, BlockRef* store);
};
void RegisterPointMappingServices(const PointMappingServices* services);

// The call through the table; a mapping within one sheet is the identity.
ErrorCode MapPointBetweenShapes(double* xOut, double* yOut, double x, double y, WORD fromSheet, WORD toSheet,
                                BlockRef* store);

// The region of the direction from the centre of a w x h rectangle toward
// (x, y), y up, by its diagonals (0 above both, 1 right, 3 left, 4 below, 2,
// 5, 6, 7 on a diagonal, 8 the centre), and the side RECTSECT gives for it
// with an option (0 the centre, 1 right, 2 top, 3 left, 4 bottom).
int RectangleRegion(double w, double h, double x, double y);
WORD RectangleSide(int region, WORD option);

// Installs the point and glue routines into the function table.
void RegisterPointFunctions();
