/*
 * Hands out one shared options object by reference and can restore its defaults.
 */
#include "geometry/editing/fit_curve_options.h"

namespace {
FitCurveOptions g_options = {kFitCurveAllKinds, 0};
}  // namespace

FitCurveOptions& GetFitCurveOptions() { return g_options; }

void ResetFitCurveOptions() { g_options = {kFitCurveAllKinds, 0}; }
