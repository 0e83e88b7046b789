// The window test shared by the freehand stroke and the vertex curve
// fitter: whether a stretch of points, parameterised by the length
// travelled, is close enough to one cubic to need no new knot.
#pragma once

#include "geometry/base/param_list.h"
#include "geometry/base/point_array.h"

// The fourth divided difference of five points at their parameters, scaled
// by (t4 - t0)^4: zero when all five lie on one cubic in t. The samples fit
// when both coordinates are below the tolerance.
int FitsOneCubic(const CGeomPoint p[5], const double t[5], double tolerance);
// Five samples of points p .. i (at p, a quarter, the middle, three
// quarters and i of a window that starts at most four points before i)
// tested with FitsOneCubic; windows ending before point 4 always fit, a
// tolerance of 0 or less never does.
int WindowFitsCubic(const CPointArray& points, const CParamList& lengths, INT p, INT i, double tolerance);
// The distance from a to b as strokes measure it: on a system set to U.S.
// measure the stored knot values are scaled by 2.54 (the curves are not).
double StrokeStepLength(const CGeomPoint& a, const CGeomPoint& b);
