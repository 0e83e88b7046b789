// The segment interface: every piece of a shape's geometry (line, arc,
// curve) derives from CSegment, which supplies numeric defaults (Newton
// projection, quadrature, splitting, sampling) that a derived class keeps
// unless it can do better in closed form. The point sink receives the
// device points of a flattened segment.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "geometry/base/geom_object.h"
#include "geometry/base/geom_point.h"
#include "geometry/base/geom_rect.h"
#include "geometry/base/solvers.h"

class CParamList;
class CTransform;
class CSegment;
class CVertexItem;
struct VertexNode;
struct IGeomContext;
struct SheetCursor;
struct UndoLog;

// What a segment is (GetKind).
enum SegmentKind : DWORD {
    kSegmentLine = 0,
    kSegmentCircularArc = 1,
    kSegmentEllipticalArc = 2,
    kSegmentBSpline = 3,
    kSegmentOther = 4,
};

// Where flattened points go: device coordinates as doubles, with the
// parameter they came from.
class CPointSink : public CGeomObject {
public:
    ~CPointSink() override = default;
    virtual ErrorCode AddPoint(CGeomPoint p, double t) = 0;
    // Points p[i] with parameters t[i], in order, as AddPoint takes them one
    // by one (what this does), stopping at the first that fails; *added is
    // how many were taken.
    virtual ErrorCode AddPoints(const CGeomPoint* p, const double* t, INT n, INT* added);
    // The segment's point at t, mapped by the context's device transform.
    virtual ErrorCode AddSegmentPoint(const CSegment& segment, double t, IGeomContext* context);
    virtual ErrorCode BeginFigure() { return 0; }
    virtual ErrorCode EndFigure() { return 0; }
    virtual ErrorCode CancelFigure() { return 0; }
};

// The base record of every segment: u32 kind, f64 t0, t1, period.
constexpr DWORD kSegmentBaseRecordSize = 28;

class CSegment : public CGeomObject {
public:
    CSegment() = default;
    CSegment(const CSegment&) = default;
    CSegment& operator=(const CSegment&) = default;
    ~CSegment() override = default;

    // A new copy; null when memory is short.
    virtual CSegment* Clone() const = 0;
    virtual DWORD GetKind() const { return kSegmentOther; }
    virtual double GetPeriod() const { return period; }
    // 1 when t lies in the range after wrapping by the period and snapping
    // to an end within 1e-9 (t is then updated); else 0, t unchanged.
    virtual int NormalizeParam(double* t) const;
    // Any of the outputs may be null; 14 when the curvature is wanted where
    // the first derivative vanishes.
    virtual ErrorCode Evaluate(double t, double* x, double* y, double* dx, double* dy, double* curvature) const;
    // out[0] the point, out[k] the k-th derivative, k up to n.
    virtual ErrorCode EvalDerivatives(double t, int n, CGeomPoint* out) const;
    virtual ErrorCode PointAndTangent(double t, CGeomPoint* p, CGeomPoint* d) const;
    virtual ErrorCode PointAt(double t, CGeomPoint* p) const = 0;
    virtual ErrorCode AddTransformedBounds(const CTransform& m, int exact, CGeomRect* r) const;
    // exact 1 asks for a tight box, 0 lets an enclosing one do.
    virtual ErrorCode AddBounds(int exact, CGeomRect* r) const;
    // which -1 the start, any other value the end.
    virtual ErrorCode MoveEndPoint(int which, const CGeomPoint& p);
    // sum += the integral of cross(C, C') over the range.
    virtual ErrorCode AddAreaIntegral(double* sum) const;
    virtual ErrorCode NearestPoint(CGeomPoint p, CGeomPoint* out, double* t, double* distance) const;
    virtual ErrorCode ProjectFrom(CGeomPoint p, double start, CGeomPoint* out, double* t, double* squared,
                                  int* clamped) const;
    // Sends the points after the start to the sink, in device coordinates.
    virtual ErrorCode Flatten(IGeomContext* context, CPointSink* sink) const;
    virtual ErrorCode FlattenRange(double a, double b, IGeomContext* context, CPointSink* sink);
    virtual int IsClosed() const;
    virtual ErrorCode AddSampleParams(CParamList* list) const;
    virtual ErrorCode TurnDirection(const CSegment& other, double t, double tOther, int* direction) const;
    virtual ErrorCode SideOfDirection(double t, CGeomPoint v, int* side) const;
    virtual ErrorCode SetRange(double a, double b);
    virtual ErrorCode SetStart(double t);
    virtual ErrorCode SetEnd(double t);
    // A new empty list the caller deletes; 2 when it cannot be had.
    virtual ErrorCode GetSpecialParams(int flag, CParamList** out) const;
    // side -1 the piece before t, 1 the piece after, 2 both.
    virtual ErrorCode Split(double t, int side, CSegment** before, CSegment** after) const;
    virtual ErrorCode Transform(const CTransform& m);
    virtual ErrorCode TransformedCopy(const CTransform& m, CSegment** out) const;
    virtual ErrorCode Reverse();
    virtual ErrorCode SelfIntersections(CParamList* list) const;
    // Appends the segment's Geometry row after *row of the cursor's section.
    virtual ErrorCode AppendRow(SheetCursor* cursor, WORD* row) const;
    virtual ErrorCode AppendRowEx(const CTransform* m, double width, double height, SheetCursor* cursor, WORD* row,
                                  UndoLog* undoLog) const;
    virtual ErrorCode Write(BYTE** cursor) const;
    virtual DWORD WriteSize() const { return 0; }
    // A Start row at the segment's start point.
    virtual ErrorCode AppendStartRowEx(const CTransform* m, double width, double height, SheetCursor* cursor,
                                       WORD* row, UndoLog* undoLog) const;
    virtual ErrorCode AppendStartRow(SheetCursor* cursor, WORD* row) const;
    // The vertex-list plan: returns the item count m and a new node the
    // caller deletes (null when memory is short); a set *newFigure makes the
    // first item a figure start and is cleared.
    virtual INT MakeVertexNode(INT* newFigure, VertexNode** node);
    // Item k of the plan (1 .. m), or for m + 1 the end vertex; null for none.
    virtual CVertexItem* MakeVertexItem(INT k, const VertexNode& node) const;

    ErrorCode ArcLength(double* length) const;
    INT FindParamNearPoint(const CGeomPoint& p, const CParamList& list, double tolerance) const;
    ErrorCode RandomInteriorPoint(double* t, CGeomPoint* p, CGeomPoint* tangent) const;
    int SnapParamIfClose(double s, double tolerance, double* t) const;
    ErrorCode SnapToListedParam(const CParamList& sorted, double t, double tolerance, int* position,
                                int* snappedIndex) const;
    ErrorCode IsLeftOfAtJoint(const CSegment& a, const CSegment& b, int* result) const;
    ErrorCode IsStraighterAtJoint(const CSegment& a, const CSegment& b, int* result) const;
    ErrorCode WriteBase(BYTE** cursor) const;
    static constexpr DWORD BaseWriteSize() { return kSegmentBaseRecordSize; }

    double t0 = 0;
    double t1 = 0;      // t0 <= t1, kept by SetStart and SetEnd
    double period = 0;  // of a periodic curve, else 0
};

// 6-point Gauss-Legendre quadrature of the solver's value over [a, b].
ErrorCode IntegrateGaussLegendre(CIterativeSolver& f, double a, double b, double* result);

// Integrands of a segment: cross(C, C') and |C'|.
class CAreaIntegrand : public CIterativeSolver {
public:
    explicit CAreaIntegrand(const CSegment& s) : segment(s) {
        a = s.t0;
        b = s.t1;
    }
    ErrorCode Value(double t, double* value) override;
    const CSegment& segment;
};

class CSpeedIntegrand : public CIterativeSolver {
public:
    explicit CSpeedIntegrand(const CSegment& s) : segment(s) {
        a = s.t0;
        b = s.t1;
    }
    ErrorCode Value(double t, double* value) override;
    const CSegment& segment;
};

// Reads a segment record from at most `available` bytes at *cursor. Kind 0
// is a line; a kind without a reader, or a record that does not fit, fails
// with 0xFFFF without reading past the bytes; 2 when memory is short. On
// success the cursor moves past the record.
ErrorCode CreateSegmentFromRecord(const BYTE** cursor, size_t available, CSegment** out);
