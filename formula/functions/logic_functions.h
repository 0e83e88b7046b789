// The routines behind the comparison operators (a tolerant and an exact
// family), the logical and bit functions, IF, the error tests, and the
// functions that matter for what their arguments do to the formula
// (DEPENDSON, USERUI, _XFTRIGGER, _MARKER, _UMARKER).
#pragma once

#include "platform/types.h"

// Two numbers are equal for the ordinary comparison operators when they
// differ by at most 2^-30 in the internal unit.
constexpr double kComparisonTolerance = 9.313225746154785e-10;

// Installs the comparison, logical and information routines into the
// function table. The comparisons give a whole value (result letter V), so
// that an operand without a number can make the result #VALUE!.
void RegisterLogicFunctions();
