// Straight lines as segments: C(t) = origin + t * direction, the direction
// of unit length as constructed, so that a parameter difference is a length.
#pragma once

#include "geometry/segments/segment.h"

// The line record: the base record, then origin and direction.
constexpr DWORD kLineRecordSize = 60;

class CLineSegment : public CSegment {
public:
    CLineSegment() : origin(0, 0), direction(0, 0) {}
    // From A to B: range [0, |B - A|]; *status 0xFFFF (the direction left
    // unnormalised) when the points lie closer than 1e-6.
    CLineSegment(const CGeomPoint& a, const CGeomPoint& b, ErrorCode* status);
    // Through p along v over [a, b]: *status 0xFFFF when |v| <= 1e-6 (the
    // line stays the default one) or when b < a + 1e-6.
    CLineSegment(const CGeomPoint& p, const CGeomPoint& v, double a, double b, ErrorCode* status);
    CLineSegment(const CLineSegment&) = default;
    ~CLineSegment() override = default;

    CSegment* Clone() const override;
    DWORD GetKind() const override { return kSegmentLine; }
    ErrorCode PointAt(double t, CGeomPoint* p) const override;
    ErrorCode EvalDerivatives(double t, int n, CGeomPoint* out) const override;
    ErrorCode Evaluate(double t, double* x, double* y, double* dx, double* dy, double* curvature) const override;
    ErrorCode PointAndTangent(double t, CGeomPoint* p, CGeomPoint* d) const override;
    ErrorCode AddBounds(int exact, CGeomRect* r) const override;
    ErrorCode AddTransformedBounds(const CTransform& m, int exact, CGeomRect* r) const override;
    ErrorCode MoveEndPoint(int which, const CGeomPoint& p) override;
    ErrorCode AddAreaIntegral(double* sum) const override;
    ErrorCode Flatten(IGeomContext* context, CPointSink* sink) const override;
    ErrorCode AddSampleParams(CParamList* list) const override;
    ErrorCode Transform(const CTransform& m) override;
    ErrorCode TransformedCopy(const CTransform& m, CSegment** out) const override;
    ErrorCode Reverse() override;
    ErrorCode SelfIntersections(CParamList* list) const override { return 0; }
    ErrorCode AppendRow(SheetCursor* cursor, WORD* row) const override;
    ErrorCode AppendRowEx(const CTransform* m, double width, double height, SheetCursor* cursor, WORD* row,
                          UndoLog* undoLog) const override;
    ErrorCode Write(BYTE** cursor) const override;
    DWORD WriteSize() const override { return kLineRecordSize; }

    INT MakeVertexNode(INT* newFigure, VertexNode** node) override;
    CVertexItem* MakeVertexItem(INT k, const VertexNode& node) const override;

    CGeomPoint origin;
    CGeomPoint direction;
};

// Points of straight segments as a figure is flattened, each the line's
// point at a parameter mapped by the context's device transform (as Flatten
// and CPointSink::AddSegmentPoint map it), gathered and handed to the sink
// in one call (AddPoints) when a segment of another kind comes, the room is
// full or the figure ends.
class CLinePointRun {
public:
    CLinePointRun(IGeomContext* context, CPointSink* sink);
    // The line's point at t into the room, which must not be full.
    void Add(const CLineSegment& line, double t);
    bool Full() const { return count_ == kRoom; }
    // The points gathered to the sink, the room then empty; a failure is
    // reported, and *added is how many the sink took.
    ErrorCode Flush(INT* added);

private:
    static constexpr INT kRoom = 16;
    const CTransform* device_;
    CPointSink* sink_;
    CGeomPoint points_[kRoom];
    double params_[kRoom];
    INT count_ = 0;
};

// t1 - t0; for a line, its length.
inline double RangeWidth(const CSegment& s) { return s.t1 - s.t0; }
// The crossing of two lines; 14 (reported) when they are parallel.
ErrorCode IntersectLines(const CGeomPoint& p1, const CGeomPoint& d1, const CGeomPoint& p2, const CGeomPoint& d2,
                         CGeomPoint* x);
