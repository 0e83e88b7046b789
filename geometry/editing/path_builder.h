// Builders that turn a list of points into the segments of a new path and
// then a shape: straight lines between the points (CPathBuilder), the
// control points of a piecewise Bezier curve (CBezierBuilder), or a fit
// within a tolerance that finds corners, straight runs and circular arcs
// and joins smooth curves elsewhere (CCurveFitter).
#pragma once

#include "geometry/segments/line_segment.h"
#include "geometry/base/param_list.h"
#include "geometry/base/point_array.h"

struct ActionContext;
struct IGeomPath;
class CParamCurve;

// Option bits of a point-list request.
constexpr WORD kBuildClosedRuns = 1;     // a run back at its first point may close
constexpr WORD kBuildLinesAndArcs = 2;   // straight lines and circular arcs before curves
constexpr WORD kBuildSplitCorners = 4;   // a new run at each corner
constexpr WORD kBuildOneD = 8;           // a one-dimensional shape

constexpr INT kMaxBezierPoints = 1640;

// A line from a to b that is kept even when a and b coincide: the range is
// [0, |b - a|], the direction of unit length or zero.
class CPolylineSegment : public CLineSegment {
public:
    CPolylineSegment(const CGeomPoint& a, const CGeomPoint& b);
};

class CPathBuilder : public CGeomObject {
public:
    CPathBuilder() = default;
    // *status 0xFFFF when the path cannot be made.
    CPathBuilder(ActionContext* owner, WORD flags, ErrorCode* status);
    ~CPathBuilder() override;
    CPathBuilder(const CPathBuilder&) = delete;
    CPathBuilder& operator=(const CPathBuilder&) = delete;

    virtual ErrorCode AddPoint(CGeomPoint p);
    // Closes the path when its ends meet and makes the shape: *shape its id
    // (0xFFFF when none was made).
    virtual ErrorCode Finish(WORD* shape);

    WORD flags = 0;
    WORD pointCount = 0xFFFF;
    CGeomPoint lastPoint{0, 0};
    ActionContext* owner = nullptr;
    IGeomPath* path = nullptr;
    CGeomPoint firstPoint{0, 0};
};

class CBezierBuilder : public CPathBuilder {
public:
    // *status 2624 unless 1 <= degree <= 9, count <= 1640 and count is
    // degree * pieces + 1 for at least one piece.
    CBezierBuilder(ActionContext* owner, INT degree, INT count, WORD flags, ErrorCode* status);
    ~CBezierBuilder() override;
    // Point i is control point i, with knot (i - 1) / degree (0 for the
    // first); 2624 past the count.
    ErrorCode AddPoint(CGeomPoint p) override;
    ErrorCode Finish(WORD* shape) override;

    INT degree = 0;
    INT pieces = 0;
    INT count = 0;
    CParamCurve* curve = nullptr;  // owned until the path takes it
};

class CCurveFitter : public CPathBuilder {
public:
    CCurveFitter() = default;
    CCurveFitter(ActionContext* owner, double tolerance, WORD flags, ErrorCode* status);
    ~CCurveFitter() override = default;

    // Points closer than 1e-6 to the last are ignored; a corner (with
    // kBuildSplitCorners) fits the run so far and starts the next at it.
    ErrorCode AddPoint(CGeomPoint p) override;
    ErrorCode Finish(WORD* shape) override;
    // Fits the current run and hands its pieces to EmitSegment.
    virtual ErrorCode FitRun();
    // Called with the curve of a run before it is emitted.
    virtual ErrorCode BeginCurve(INT closed, CParamCurve* curve);
    // Hands *segment on; the pointer is cleared when the receiver took it.
    virtual ErrorCode EmitSegment(CSegment** segment);
    void ClearRun();

    CPointArray points;
    CParamList lengths;
    CParamList breaks;
    double tolerance = 0;
    double cubicTolerance = 0;
    INT windowStart = -1;
    INT noCorner = 1;

protected:
    int IsCorner(const CGeomPoint& p, double d) const;
    ErrorCode UpdateBreaks();
    ErrorCode CloseBreaks();
    // Up to two pieces, both lines or both arcs of one circle; 14 when
    // the run is neither.
    ErrorCode FitLinesAndArcs(INT closed, CSegment* pieces[2], INT* count);
    // kind 1 a line, 2 an arc through points i and k fitted to i + 1 .. j.
    ErrorCode FitLineOrArc(INT i, INT j, INT k, CSegment** piece, INT* kind, CGeomPoint* centre);
};
