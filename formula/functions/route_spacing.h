// The clearance routed connectors keep between a leg and the shapes their
// ends are glued to: a sixteenth of the two glue boxes' widths and heights,
// rounded to a step that follows the drawing's scale and unit.
#pragma once

#include "core/store/block_ref.h"
#include "platform/types.h"

// value rounded to a multiple of step (half way and up rounds up); a value
// that would round to 0 gives one step. A step of 0 gives the value.
double RoundToMultiple(double value, double step);

// The rounding step of the document's store: a base step for the unit of
// the page's DrawingScale, times PageScale / DrawingScale, in internal
// units. 0 (no rounding) when the page's scale row cannot be read, and when
// the step would not be a positive finite number (a DrawingScale of 0).
double RouteSpacingStep(BlockRef* store);

// (a + b + c + d) / 16 rounded to the store's RouteSpacingStep.
double RouteSpacing(double a, double b, double c, double d, BlockRef* store);
