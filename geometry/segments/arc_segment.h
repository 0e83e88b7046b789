// Elliptical and circular arcs as segments: P(t) = centre + U cos t +
// V sin t over conjugate semi-axes U and V, with period 2 pi. A circular arc
// keeps U = (r, 0) and V = (0, r) (V = (0, -r) when mirrored), so the angle
// of a point is its parameter.
#pragma once

#include "geometry/segments/segment.h"

constexpr double kArcTwoPi = 6.2831853071796;
constexpr double kArcPi = 3.1415926535898;

class CEllipticalArc : public CSegment {
public:
    // The caller sets centre and axes: range [0, 0], period 2 pi.
    CEllipticalArc();
    // A full ellipse with radii rx, ry whose first axis has the angle theta.
    CEllipticalArc(const CGeomPoint& c, double rx, double ry, double theta, ErrorCode* status);
    // The arc from p1 through p2 to p3 on an ellipse of first-axis angle
    // theta and first-to-second radius ratio (an elliptical-arc row);
    // *status 0xFFFF when the points are (nearly) collinear or coincide.
    CEllipticalArc(const CGeomPoint& p1, const CGeomPoint& p2, const CGeomPoint& p3, double theta, double ratio,
                   ErrorCode* status);
    CEllipticalArc(const CEllipticalArc&) = default;
    ~CEllipticalArc() override = default;

    CSegment* Clone() const override;
    DWORD GetKind() const override { return kSegmentEllipticalArc; }
    ErrorCode PointAt(double t, CGeomPoint* p) const override;
    ErrorCode PointAndTangent(double t, CGeomPoint* p, CGeomPoint* d) const override;
    ErrorCode EvalDerivatives(double t, int n, CGeomPoint* out) const override;
    ErrorCode AddBounds(int exact, CGeomRect* r) const override;
    ErrorCode AddAreaIntegral(double* sum) const override;
    int IsClosed() const override;
    ErrorCode Flatten(IGeomContext* context, CPointSink* sink) const override;
    ErrorCode TransformedCopy(const CTransform& m, CSegment** out) const override;
    ErrorCode Reverse() override;
    ErrorCode SelfIntersections(CParamList* list) const override { return 0; }
    ErrorCode AppendRow(SheetCursor* cursor, WORD* row) const override;
    ErrorCode AppendRowEx(const CTransform* m, double width, double height, SheetCursor* cursor, WORD* row,
                          UndoLog* undoLog) const override;
    virtual double MaxRadius() const;

    // |t| <= 1000: t = fmod(t, 2 pi); beyond, t = 0 and 0xFFFF (not reported).
    static ErrorCode ReduceAngle(double* t);
    // t0 = -t0, t1 = -t1, V = -V: the same points, a range that ascends.
    void MirrorParameter();
    // The centre of the circle through three points; 0xFFFF when collinear.
    ErrorCode SetCircleThroughPoints(const CGeomPoint& a, const CGeomPoint& b, const CGeomPoint& c);
    // The range from a through m to b about the centre.
    ErrorCode SetRangeThroughPoints(const CGeomPoint& a, const CGeomPoint& m, const CGeomPoint& b);
    // What an elliptical-arc row holds: control point (the middle of the
    // range), end point, axis angle and ratio; row type 139 when V vanishes.
    ErrorCode GetRowData(CGeomPoint* control, CGeomPoint* end, double* angle, double* ratio, WORD* rowType) const;

    INT MakeVertexNode(INT* newFigure, VertexNode** node) override;
    CVertexItem* MakeVertexItem(INT k, const VertexNode& node) const override;

    CGeomPoint centre;
    CGeomPoint axisU;
    CGeomPoint axisV;
};

class CCircularArc : public CEllipticalArc {
public:
    CCircularArc() = default;
    // A full circle; *status 0xFFFF when |r| <= 1e-6.
    CCircularArc(const CGeomPoint& c, double r, ErrorCode* status);
    // The arc of an arc row from a to b with the bow (positive: the arc lies
    // to the right of a to b, travelled counter-clockwise).
    CCircularArc(const CGeomPoint& a, double bow, const CGeomPoint& b, ErrorCode* status);
    // The arc of radius r that leaves a along the tangent and ends at b.
    CCircularArc(const CGeomPoint& a, const CGeomPoint& tangent, const CGeomPoint& b, double r, ErrorCode* status);
    CCircularArc(const CCircularArc&) = default;
    ~CCircularArc() override = default;

    CSegment* Clone() const override;
    DWORD GetKind() const override { return kSegmentCircularArc; }
    double MaxRadius() const override { return radius; }

    INT MakeVertexNode(INT* newFigure, VertexNode** node) override;
    CVertexItem* MakeVertexItem(INT k, const VertexNode& node) const override;

    double radius = 0;
};

// The segment row of a one-dimensional shape drawn from begin to end (page
// points): rowType 139 a line, 140 an arc with the bow cells[0], 144 an
// elliptical arc through the control point (cells[0], cells[1]) with axis
// angle cells[2] and ratio cells[3]. The shape's frame has its x axis along
// the chord from begin, y across it: out[] the row's A to D in that frame
// (the control point measured from the frame's bottom), *height the extent
// of the segment across the chord (0 for a line) and *baseline where the
// chord lies in it (0 bottom, 1 top; 0.5 for a line). 0xFFFF for ends that
// coincide, an arc that does not bend or another row type.
ErrorCode ArcRowFromBulge(const double begin[2], const double end[2], WORD rowType, const double cells[4],
                          double out[4], double* height, double* baseline);
