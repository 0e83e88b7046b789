// The Ruler & Grid cells of a page or master (section 1, row 18), with the
// older single-density cells of the page properties row (row 10) in their
// place for documents saved before the row existed.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

// Densities 0, 2, 4, 8 (others read as 4). Any output may be null.
ErrorCode ReadRulerGridGridCells(BlockRef* sheet, BYTE* densityX, BYTE* densityY, double* spacingX,
                                 double* spacingY, double* originX, double* originY);
// Densities 8, 16, 32 (others read as 16). Any output may be null.
ErrorCode ReadRulerGridRulerCells(BlockRef* sheet, BYTE* densityX, BYTE* densityY, double* spacingX,
                                  double* spacingY, double* originX, double* originY);
