// The options with which the Custom Fit dialog runs Fit Curve: held once for
// the whole program (not per document, not saved in the settings) and reset
// when the commands are registered at start-up.
#pragma once

#include "platform/types.h"

struct FitCurveOptions {
    WORD flags;        // the curve fitter's flags: 1 periodic, 2 circular arcs, 4 cusps and bumps
    double tolerance;  // the fitter's error tolerance, a length
};
constexpr WORD kFitCurveAllKinds = 7;

FitCurveOptions& GetFitCurveOptions();
// All three kinds recognised, tolerance 0.
void ResetFitCurveOptions();
