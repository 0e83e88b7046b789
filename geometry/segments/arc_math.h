// Plane geometry of the grab points of arc and elliptical-arc rows: circles
// through three points, bows, sweeps, ellipse matrices, control points that
// follow their chord, and the eccentricity handles of an elliptical arc.
// Pure functions: degenerate input gives fixed results, never a failure.
// Angles are radians, counter-clockwise with y up.
#pragma once

#include "geometry/base/geom_point.h"

struct RenderContext;

// One arc second: the relative bound of collinearity and zero turns.
constexpr double kArcSecond = 4.848136811095371e-06;

// Affine matrices are m0..m5: (m0 x + m1 y + m4, m2 x + m3 y + m5); a 2 x 2
// matrix is the first four.
CGeomPoint ApplyAffine(const double m[6], double x, double y);
CGeomPoint ApplyLinear2x2(const double m[4], double x, double y);
// The inverse of a matrix of determinant 1: (m3 x - m1 y, m0 y - m2 x).
CGeomPoint ApplyInverseUnitMatrix(const double m[4], double x, double y);
// out = A then B: linear part B.A, translation that of B. out may be A or B.
void ComposeLinear(const double a[6], const double b[6], double out[6]);
// b becomes A.B.A^-1 (2 x 2 parts): the map b for points already mapped by A.
// A singular A leaves b unchanged.
void ConjugateByMatrix(double b[4], const double a[4]);
// Page point or displacement to the shape's local frame through the inverse
// of the context's current matrix; a singular matrix gives (0, 0).
CGeomPoint PageToShapeLocal(const RenderContext* ctx, const CGeomPoint& page);
CGeomPoint PageDeltaToLocal(const RenderContext* ctx, double dx, double dy);

// The ratio of an ellipse's axes as rows hold it, clamped to [0.01, 100].
double ClampEllipseRatio(double r);
// E(theta, r): determinant 1, the unit circle onto the ellipse whose major
// axis has angle theta and whose axes have the (clamped) ratio r.
void EllipseMatrix(double out[4], double theta, double r);

// The turning angle at p1 (half the sweep from p0 to p2, positive turning
// left) and the centre; (0, 0) and 0 for collinear points.
double CircleThroughThreePoints(const CGeomPoint& p0, const CGeomPoint& p1, const CGeomPoint& p2,
                                CGeomPoint* centre);
// The bow of the arc from start through q to end: the signed distance from
// the chord's midpoint to the arc's middle, positive on the right of start
// to end.
double BowFromThreePoints(const CGeomPoint& start, const CGeomPoint& end, const CGeomPoint& q);
// The middle point of the arc from start to end with that bow.
CGeomPoint ArcPointFromBow(const CGeomPoint& start, const CGeomPoint& end, double bow);
// v scaled to length |len| with the sign of len; a vector shorter than
// 1e-9 * |len| becomes the zero vector.
CGeomPoint SetVectorLength(const CGeomPoint& v, double len);

// What moved when a segment's ends were dragged.
constexpr int kFollowStart = 1;
constexpr int kFollowEnd = 2;
constexpr int kFollowWhole = 4;
// Keeps *control at its place relative to the chord start-end, which moved
// by (dx, dy) at the ends the flags name; *angle (may be null) turns with
// the chord when exactly one end moved.
void FollowChordControlPoint(double dx, double dy, const CGeomPoint& start, const CGeomPoint& end,
                             CGeomPoint* control, double* angle, int flags);
// 1 when q lies strictly inside the sweep from p1 to p2 about the centre,
// counter-clockwise when ccw is set, else clockwise.
int IsAngleWithinSweep(const CGeomPoint& p1, const CGeomPoint& centre, const CGeomPoint& p2, const CGeomPoint& q,
                       int ccw);

// The eccentricity handles of an elliptical-arc row: control + v, control -
// v, and control - v again (the three points draw one line).
void EccentricityHandlePoints(const CGeomPoint& start, const CGeomPoint& end, const CGeomPoint& control,
                              double theta, double r, CGeomPoint out[3]);
// Which handle was dragged.
constexpr int kDragEccentricityFirst = 8;
constexpr int kDragEccentricitySecond = 16;
// The axis angle and ratio after a handle moved by (dx, dy); with neither
// flag nothing changes. The ratio comes out at least 1, along the handle.
void EccentricityFromHandle(double dx, double dy, const CGeomPoint& start, const CGeomPoint& end,
                            const CGeomPoint& control, const CGeomPoint handles[3], double* theta, double* r,
                            int flags);

class CPointSink;
// Appends to the figure the device polyline (m maps to device units) of the
// circular arc from p0 through p1 to p2, each chord's sagitta within about a
// pixel: the full circle through p0 and p1 when p2 returns to p0 on a line,
// only p2 when the points are otherwise collinear. Points are rounded to
// whole device units. 65535 on a floating-point fault (the points appended
// so far stay); the figure's errors are passed on.
ErrorCode AppendArcThroughPoints(CPointSink* figure, const double m[6], const CGeomPoint& p0, const CGeomPoint& p1,
                                 const CGeomPoint& p2);
