/*
 * Implements a straight segment as an origin, a direction and a range t0 to t1, plus a small
 * buffer that batches such points for a sink. Evaluation, bounds, flattening and row output go
 * through PointAt, so they hold whatever length the direction has. The constructors normalise the
 * direction, but Transform does not, so a parameter difference is a length only until a scaling.
 * In CLinePointRun, Add maps and stores points, and Flush hands them over and empties the buffer.
 */
#include "geometry/segments/line_segment.h"

#include <cmath>

#include "geometry/base/geom_context.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/base/param_list.h"
#include "geometry/base/transform.h"

namespace {
constexpr SHORT kLine = 28800;
constexpr double kDegenerate = 1e-6;
}  // namespace

CLineSegment::CLineSegment(const CGeomPoint& a, const CGeomPoint& b, ErrorCode* status) : origin(a), direction(b - a) {
    t0 = 0;
    t1 = direction.Length();
    if (t1 >= kDegenerate) {
        direction /= t1;
        *status = 0;
    } else {
        *status = kErrGeomUnsupported;
    }
}

CLineSegment::CLineSegment(const CGeomPoint& p, const CGeomPoint& v, double a, double b, ErrorCode* status)
    : CLineSegment() {
    *status = kErrGeomUnsupported;
    double len = v.Length();
    if (len <= kDegenerate) return;
    direction = v / len;
    origin = p;
    t0 = a;
    t1 = b;
    // Origin, direction and range are already set when the range turns out too short: a = b = 2
    // keeps the error status on an otherwise filled line.
    if (a + kDegenerate <= b) *status = 0;
}

CSegment* CLineSegment::Clone() const {
    // Copied field by field, so a member added to the class needs its own line here to survive
    // cloning.
    CLineSegment* copy = new CLineSegment();
    if (copy) {
        copy->t0 = t0;
        copy->t1 = t1;
        copy->period = period;
        copy->origin = origin;
        copy->direction = direction;
    }
    return copy;
}

ErrorCode CLineSegment::PointAt(double t, CGeomPoint* p) const {
    p->x = origin.x + t * direction.x;
    p->y = origin.y + t * direction.y;
    return 0;
}

ErrorCode CLineSegment::EvalDerivatives(double t, int n, CGeomPoint* out) const {
    // The caller's array needs n + 1 entries, because entry k receives the k-th derivative.
    PointAt(t, &out[0]);
    if (n > 0) out[1] = direction;
    for (int k = 2; k <= n; ++k) out[k] = CGeomPoint(0, 0);
    return 0;
}

ErrorCode CLineSegment::Evaluate(double t, double* x, double* y, double* dx, double* dy, double* curvature) const {
    CGeomPoint p;
    PointAt(t, &p);
    if (x) *x = p.x;
    if (y) *y = p.y;
    if (dx) *dx = direction.x;
    if (dy) *dy = direction.y;
    if (curvature) *curvature = 0;
    return 0;
}

ErrorCode CLineSegment::PointAndTangent(double t, CGeomPoint* p, CGeomPoint* d) const {
    PointAt(t, p);
    *d = direction;
    return 0;
}

ErrorCode CLineSegment::AddBounds(int, CGeomRect* r) const {
    // CGeomRect::Include of both ends, without branches: a NaN keeps the
    // side as a comparison that fails does.
    for (const double t : {t0, t1}) {
        CGeomPoint p;
        CLineSegment::PointAt(t, &p);
        r->xmin = p.x < r->xmin ? p.x : r->xmin;
        r->xmax = p.x > r->xmax ? p.x : r->xmax;
        r->ymin = p.y < r->ymin ? p.y : r->ymin;
        r->ymax = p.y > r->ymax ? p.y : r->ymax;
    }
    return 0;
}

ErrorCode CLineSegment::AddTransformedBounds(const CTransform& m, int exact, CGeomRect* r) const {
    // The base's transformed copy, made on the stack rather than the heap.
    CLineSegment copy(*this);
    copy.Transform(m);
    return copy.AddBounds(exact, r);
}

ErrorCode CLineSegment::MoveEndPoint(int which, const CGeomPoint& p) {
    CGeomPoint end;
    if (which == -1) {
        // The far end has to be computed before origin is overwritten, since PointAt reads origin.
        PointAt(t1, &end);
        origin = p;
    } else {
        end = p;
    }
    direction = end - origin;
    t1 = direction.Length();
    if (std::fabs(t1) > kDegenerate) direction /= t1;
    return 0;
}

// Along a line the cross product of point and tangent is constant, so the integral is a product.
// From (1,0) in direction (0,1) over [0,2] it adds 2 in magnitude, twice the area of the triangle
// made with (0,0).
ErrorCode CLineSegment::AddAreaIntegral(double* sum) const {
    *sum += Cross(origin, direction) * (t1 - t0);
    return 0;
}

ErrorCode CLineSegment::Flatten(IGeomContext* context, CPointSink* sink) const {
    CGeomPoint p;
    PointAt(t1, &p);
    context->GetDeviceTransform()->Map(p, &p);
    ErrorCode e = sink->AddPoint(p, t1);
    return e ? ReportError(e, nullptr, kLine + 1) : 0;
}

CLinePointRun::CLinePointRun(IGeomContext* context, CPointSink* sink)
    : device_(context->GetDeviceTransform()), sink_(sink) {}

void CLinePointRun::Add(const CLineSegment& line, double t) {
    CGeomPoint p;
    line.PointAt(t, &p);
    device_->Map(p, &p);
    points_[count_] = p;
    params_[count_++] = t;
}

ErrorCode CLinePointRun::Flush(INT* added) {
    *added = 0;
    ErrorCode e = count_ ? sink_->AddPoints(points_, params_, count_, added) : 0;
    // Emptied on failure too, so a refused batch is dropped and not sent again by the next Flush.
    count_ = 0;
    return e ? ReportError(e, nullptr, kLine + 4) : 0;
}

ErrorCode CLineSegment::AddSampleParams(CParamList* list) const {
    list->Append(t0);
    return 0;
}

ErrorCode CLineSegment::Transform(const CTransform& m) {
    m.Map(origin, &origin);
    // Neither renormalised nor matched by a new range: after a scaling by 2 the direction has
    // length 2, and t1 still gives the image of the old end.
    m.MapVector(direction, &direction);
    return 0;
}

ErrorCode CLineSegment::TransformedCopy(const CTransform& m, CSegment** out) const {
    CSegment* copy = Clone();
    if (!copy) {
        *out = nullptr;
        return ReportError(kErrOutOfMemory, nullptr, kLine + 2);
    }
    copy->Transform(m);
    *out = copy;
    return 0;
}

ErrorCode CLineSegment::Reverse() {
    // PointAt may write into origin while reading it because x and y are computed independently.
    // With range [2,5] the new origin is the old point at 5 and the range becomes [0,3], whose end
    // is the old point at 2.
    PointAt(t1, &origin);
    direction = -direction;
    t1 = t1 - t0;
    t0 = 0;
    return 0;
}

ErrorCode CLineSegment::AppendRow(SheetCursor* cursor, WORD* row) const {
    CGeomPoint p;
    PointAt(t1, &p);
    GeometryRowRecord record{};
    record.rowType = kRowLineTo;
    return p.AppendRelativeRow(cursor, &record, row);
}

ErrorCode CLineSegment::AppendRowEx(const CTransform* m, double width, double height, SheetCursor* cursor, WORD* row,
                                    UndoLog* undoLog) const {
    CGeomPoint p;
    PointAt(t1, &p);
    GeometryRowRecord record{};
    record.rowType = kRowLineTo;
    return p.AppendScaledRow(m, width, height, cursor, &record, row, undoLog);
}

ErrorCode CLineSegment::Write(BYTE** cursor) const {
    WriteBase(cursor);
    origin.Write(cursor);
    direction.Write(cursor);
    return 0;
}

ErrorCode IntersectLines(const CGeomPoint& p1, const CGeomPoint& d1, const CGeomPoint& p2, const CGeomPoint& d2,
                         CGeomPoint* x) {
    // Crossing p1 + s * d1 = p2 + r * d2 with d2 removes r. For p1 (0,0), d1 (1,0), p2 (3,-1), d2
    // (0,1), c is 1 and s is 3, giving (3,0). The tolerance is absolute, so it depends on the
    // lengths of d1 and d2; x is left unset when it is not met.
    double c = Cross(d1, d2);
    if (std::fabs(c) <= 1e-9) return ReportError(kErrNoMessage, nullptr, kLine + 3);
    double s = Cross(p2 - p1, d2) / c;
    *x = p1 + d1 * s;
    return 0;
}
