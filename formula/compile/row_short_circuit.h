// The short-circuit rewriting applied to the stored formulas of a whole row
// (the sheet debug dialog switches a row between the two forms).
#pragma once

#include "core/base/errors.h"

struct SheetCursor;

// Rewrites (toShortCircuit set) or restores every formula of the cursor's
// current row and stores the result directly as the cell's formula part,
// without recalculation; formulas with nothing to rewrite stay as they are.
// The cursor is left on the cell it stood on. 2301 without a row; 106 for a
// stored formula that runs past its part; the rewriting's errors.
ErrorCode RewriteRowFormulas(SheetCursor* cursor, bool toShortCircuit);
