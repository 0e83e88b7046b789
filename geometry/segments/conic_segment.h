// Conic arcs as rational quadratic Bezier curves, and the conversion of a
// spline's rows into elliptical-arc and line rows that stay within a
// tolerance of it, for the file format that has no spline rows.
#pragma once

#include "geometry/segments/segment.h"

class CParamCurve;

class CConicSegment : public CSegment {
public:
    // The conic from p0 (tangent t0) to p2 (tangent t2) through m: *status 0,
    // or 0xFFFF when the tangents are parallel, the points degenerate or the
    // conic would not be an arc between them.
    CConicSegment(const CGeomPoint& p0, const CGeomPoint& d0, const CGeomPoint& p2, const CGeomPoint& d2,
                  const CGeomPoint& m, ErrorCode* status);
    CConicSegment(const CConicSegment&) = default;
    ~CConicSegment() override = default;

    CSegment* Clone() const override;
    ErrorCode PointAt(double t, CGeomPoint* p) const override;
    ErrorCode PointAndTangent(double t, CGeomPoint* p, CGeomPoint* d) const override;
    // One EllipticalArcTo row (a LineTo row for a flat conic) after *row.
    ErrorCode AppendRowEx(const CTransform* m, double width, double height, SheetCursor* cursor, WORD* row,
                          UndoLog* undoLog) const override;
    // Makes a near-parabola elliptic: the weight becomes 0.999 when the
    // control point lies within the tolerance of the chord's midpoint;
    // otherwise the arc cannot be written and 0xFFFF asks for a shorter span.
    ErrorCode LimitWeight(double tolerance);

    CGeomPoint p0;
    CGeomPoint p1w;  // the control point times the weight
    CGeomPoint p2;
    double weight = 0;
};

// 14 when a point of the curve on [a, b] lies farther from the segment than
// the tolerance (squared).
ErrorCode VerifyConicFit(const CSegment& curve, double a, double b, const CSegment& segment, double squaredTolerance);
// A conic (or a line) fitted to the curve on [a, b] within the tolerance.
ErrorCode FitConicSpan(const CSegment& curve, double a, double b, double tolerance, CSegment** out);
// Writes rows approximating the curve after *row; on success *row is the
// last row written, on failure the next row that would have been.
ErrorCode ConvertCurveSpans(const CSegment& curve, double tolerance, SheetCursor* cursor, double width, double height,
                            WORD* row);
// Replaces the spline whose first control point is row *row of the cursor's
// section by arc and line rows (up to eight attempts, the tolerance ten
// times larger each time). The spline's rows go only after the new rows are
// written, so a failed conversion leaves the spline as it was. On success
// *row is the last row written and the cursor stands on it.
ErrorCode ConvertSplineRowsToArcs(double tolerance, SheetCursor* cursor, double width, double height, BYTE flag,
                                  WORD* row);
