// Clearing a domain error that a library function of mathematics left behind.
#pragma once

#include "platform/types.h"

// The code that the floating-point error word takes for a cleared domain
// error ("Number overflow.").
constexpr WORD kFloatErrorNumber = 6;

// When errno holds EDOM: clears it, sets the control block's floating-point
// error word to 6 and resets the floating-point state. Otherwise nothing.
// Called after atan2, asin, acos and ceil; nothing is raised.
void ResetFloatState();
