// Where a shape lies as the drawing measures it: the rectangle of a shape,
// guide or group in the coordinates of an ancestor sheet (stop), filled in
// at start-up by the drawing code. Null when nothing is registered; each
// caller says what it does then.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DrawnExtentServices {
    ErrorCode (*GetShapeExtents)(BlockRef* store, WORD stop, WORD sheet, double* left, double* bottom, double* right,
                                 double* top);
};
void RegisterDrawnExtentServices(const DrawnExtentServices* services);
const DrawnExtentServices* DrawnExtents();
