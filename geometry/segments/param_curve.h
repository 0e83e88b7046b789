// B-spline curves of degree 1 to 9 as segments: open (clamped at both ends)
// or closed (periodic), with knots in a CKnotVector and control points in a
// CCyclicPointArray. C(t) = sum of N(i,p)(t) P(i mod n) over the extended
// knot sequence. Evaluation, flattening and bounds are exact for the
// polynomial pieces.
#pragma once

#include <cstddef>

#include "geometry/base/cyclic_point_array.h"
#include "geometry/segments/knot_vector.h"
#include "geometry/segments/segment.h"

class CMatrix;
struct GeometryRowImage;

// Reads row `row` of a Geometry section into a 54-byte image with its row
// type: 0, 1 when the section has no such row, else an error.
using SplineRowReader = ErrorCode (*)(void* context, WORD row, GeometryRowImage* image, WORD* rowType);

// The curve record: the base record, the knot record, the point array.
class CParamCurve : public CSegment {
public:
    CParamCurve() = default;
    // Each constructor that can fail sets *status (0 success) and reports
    // nothing; a failed curve holds neither member and is safe to delete.
    CParamCurve(const CParamCurve& source, ErrorCode* status);
    // The knot record and the control points from at most `available`
    // bytes (the base record was read by the caller), validated by
    // FinishCurve before anything is evaluated.
    CParamCurve(const BYTE** cursor, size_t available, ErrorCode* status);
    // Knots of that degree with room for `count`, and `count` unset
    // control points: the caller fills both.
    CParamCurve(INT degree, INT count, ErrorCode* status);
    // Through the points Q at the parameters u, of degree min(N - 1, 3);
    // periodic asks for a closed cubic (Q's last point repeats its first).
    CParamCurve(const CPointArray& q, const CParamList& u, INT periodic, ErrorCode* status);
    // A cubic least-squares fit of Q at the data parameters v over the
    // given knot parameters.
    CParamCurve(const CPointArray& q, const CParamList& v, const CParamList& knotParams, INT periodic,
                ErrorCode* status);
    // The curve of `source` at another degree: raising reproduces it,
    // lowering interpolates it at the new Greville points; 2624 below
    // degree 1, 0xFFFF when the knots cannot take the degree.
    CParamCurve(const CParamCurve& source, INT degree, ErrorCode* status);
    // The spline whose first control point is row r and whose SplineStart
    // row is r + 1, with a SplineKnot row for each further point: 611 for a
    // bad degree or knots, 609 past 1640 knots, 610 for a closed spline that
    // is not alone in its section (a start row, then its spline rows).
    CParamCurve(SplineRowReader read, void* context, WORD r, ErrorCode* status);
    CParamCurve(const CParamCurve&) = delete;
    CParamCurve& operator=(const CParamCurve&) = delete;
    ~CParamCurve() override;

    CSegment* Clone() const override;
    DWORD GetKind() const override { return kSegmentBSpline; }
    ErrorCode PointAt(double t, CGeomPoint* p) const override;
    ErrorCode PointAndTangent(double t, CGeomPoint* p, CGeomPoint* d) const override;
    // out[0..n]: the point and its derivatives; 0xFFFF for n > 2, before
    // anything is written.
    ErrorCode EvalDerivatives(double t, int n, CGeomPoint* out) const override;
    ErrorCode AddBounds(int exact, CGeomRect* r) const override;
    ErrorCode AddAreaIntegral(double* sum) const override;
    ErrorCode MoveEndPoint(int which, const CGeomPoint& p) override;
    ErrorCode Flatten(IGeomContext* context, CPointSink* sink) const override;
    ErrorCode AddSampleParams(CParamList* list) const override;
    ErrorCode GetSpecialParams(int flag, CParamList** out) const override;
    ErrorCode Transform(const CTransform& m) override;
    ErrorCode TransformedCopy(const CTransform& m, CSegment** out) const override;
    ErrorCode Write(BYTE** cursor) const override;
    DWORD WriteSize() const override;
    // side -1 before, 1 after, 2 both; a closed curve is opened at t and
    // handed out as the one piece (with side 2 in both outputs).
    ErrorCode Split(double t, int side, CSegment** before, CSegment** after) const override;
    ErrorCode Reverse() override;
    // Crossings of the curve with itself, searched from a grid of start
    // pairs in every two knot spans that may cross.
    ErrorCode SelfIntersections(CParamList* list) const override;
    // A SplineStart row (P1, knots 1, 0 and n, the degree) and a SplineKnot
    // row for each further control point, after *row; P0 is the row before.
    // A trimmed curve writes the rows of its trimmed piece.
    ErrorCode AppendRow(SheetCursor* cursor, WORD* row) const override;
    ErrorCode AppendRowEx(const CTransform* m, double width, double height, SheetCursor* cursor, WORD* row,
                          UndoLog* undoLog) const override;
    // A Start row at P0, or at C(t0) when the curve is trimmed at its start.
    ErrorCode AppendStartRow(SheetCursor* cursor, WORD* row) const override;
    ErrorCode AppendStartRowEx(const CTransform* m, double width, double height, SheetCursor* cursor, WORD* row,
                               UndoLog* undoLog) const override;

    // Makes *t a knot of multiplicity degree - s without changing the
    // curve; *inserted the knots added.
    ErrorCode InsertKnot(double* t, INT s, INT* index, INT* inserted);
    // Recomputes the control points first .. first + count - 1 so that the
    // curve passes through `source` at the Greville points of its knots.
    ErrorCode InterpolateFromCurve(const CSegment& source, INT first, INT count);
    // 1 when the knot spans i and j cannot cross.
    INT SpansApart(INT i, INT j) const;

    // 611 (reported) unless control points and knots are equally many and
    // the knots validate; then t0, t1 and period from the knot ends.
    ErrorCode FinishCurve();
    void FreeCurveData();
    void SwapCurveData(CParamCurve* other);
    // Flattening steps asked for by the control points i, i+1, i+2.
    INT SpanSteps(INT i, double tolerance) const;
    // Widens [*min, *max] to the curve's exact extent along axis 0 (x) or 1 (y).
    ErrorCode AxisExtent(int axis, double* min, double* max) const;
    // Grows the curve at its end by a control point at parameter t.
    ErrorCode AppendControlPoint(double t, const CGeomPoint& p);
    // Refits the end of a growing stroke curve through the m kept stroke
    // points Q at the parameters u: the last knots come from u and the last
    // m control points are solved for, P(n-m-1) held in place.
    ErrorCode RefitTail(const CParamList& u, const CPointArray& q);
    ErrorCode CloseIfNearlyClosed(double distance);

    // The de Boor evaluation in span k (no span search).
    void PointInSpan(INT k, double t, CGeomPoint* p) const;
    // The same at n <= degree + 1 parameters of one span, computed side by
    // side with the same arithmetic.
    void PointsInSpan(INT k, const double* t, INT n, CGeomPoint* out) const;
    ErrorCode InterpolateOpenCubic(const CParamList& u);
    ErrorCode InterpolatePeriodicCubic();

    // Replaces the curve by a uniform cubic of twice its control points first.
    INT MakeVertexNode(INT* newFigure, VertexNode** node) override;
    CVertexItem* MakeVertexItem(INT k, const VertexNode& node) const override;

    CKnotVector* knots = nullptr;
    CCyclicPointArray* controlPoints = nullptr;

private:
    ErrorCode FitLeastSquaresOpen(const CPointArray& q, const CParamList& v);
    ErrorCode FitLeastSquaresPeriodic(const CPointArray& q, const CParamList& v);
};

// The axis derivative of a curve and its slope, for the extreme search.
class CAxisSlopeFunction : public CIterativeSolver {
public:
    CAxisSlopeFunction(const CParamCurve& c, int a);
    ErrorCode ValueAndDerivative(double t, double* value, double* derivative) override;
    const CParamCurve& curve;
    int axis;
};

// The spline read from row r of the cursor's section (as stored, with
// inheritance); the cursor's position is kept. A new curve, or null and the
// error in *status.
CParamCurve* ReadSplineRows(SheetCursor* cursor, BYTE section, WORD r, ErrorCode* status);

// Reads a curve record whose base record (kind 3, t0, t1, period) starts
// at *cursor; the range must lie within the knot domain.
ErrorCode ReadCurveRecord(const BYTE** cursor, size_t available, CSegment** out);
