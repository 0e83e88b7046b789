/*
 * Replaces the spline rows of a geometry section by elliptical-arc and line rows.
 * ConvertSplineRowsToArcs reads the curve and has ConvertCurveSpans cut it into spans;
 * FitConicSpan lays a conic or a line through each span, VerifyConicFit measures the error, and
 * AppendRowEx writes the piece. A span that does not fit is halved, and a whole attempt that fails
 * is removed and repeated with a looser tolerance. A conic is held as a rational quadratic with
 * end weights 1, its middle point p1w already multiplied by weight.
 */
#include "geometry/segments/conic_segment.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "geometry/shapes/geometry_rows.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"
#include "geometry/base/param_list.h"
#include "geometry/base/solvers.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 30100;
constexpr double kEps = 1e-9;
// With end weights of 1, a middle weight below 1 is an ellipse, 1 a parabola and more a hyperbola.
// Rows can hold just the first, and this bound keeps clear of the parabola.
constexpr double kMaxWeight = 0.999;
constexpr BYTE kUnitAngleDefault = 80;
constexpr WORD kMaxRowsPerAttempt = 255;
constexpr int kAttempts = 8;

// Clears the cell first, so nothing of an earlier formula stays in it.
void SetNumber(StandardFormula* f, double value) {
    *f = {};
    f->kind = kFormulaNumber;
    f->n = value;
}

}  // namespace

CConicSegment::CConicSegment(const CGeomPoint& a, const CGeomPoint& da, const CGeomPoint& c, const CGeomPoint& dc,
                             const CGeomPoint& m, ErrorCode* status)
    : p0(a), p1w(0, 0), p2(c) {
    *status = kErrGeomUnsupported;
    t0 = 0;
    t1 = 1;
    period = 0;
    CGeomPoint p1(0, 0);
    if (IntersectLines(a, da, c, dc, &p1)) return;
    CGeomPoint u = p0 - p1, v = p2 - p1, w = m - p1;
    double dt = Cross(u, v);
    if (std::fabs(dt) <= kEps) return;
    double alpha = Cross(w, v) / dt, beta = Cross(u, w) / dt;
    // m has to lie between the two tangents, and by the next test on p1's side of the chord;
    // otherwise no positive weight reaches it.
    if (alpha < kEps || beta < kEps) return;
    double s = alpha + beta;
    if (s > 0.999999999) return;
    double g = 2 * s * std::sqrt(alpha / beta);
    if (g < kEps) return;
    double wt = (1 - s) * (1 + alpha / beta) / g;
    if (wt < kEps) return;
    weight = wt;
    p1w = p1 * wt;
    *status = 0;
}

CSegment* CConicSegment::Clone() const { return new CConicSegment(*this); }

// Repeated linear interpolation of points and weights alike, divided once at the end. da and db
// are the weights that belong to a and b.
ErrorCode CConicSegment::PointAt(double t, CGeomPoint* p) const {
    CGeomPoint a = p0 + (p1w - p0) * t;
    double da = 1 + (weight - 1) * t;
    CGeomPoint b = p1w + (p2 - p1w) * t;
    double db = weight + (1 - weight) * t;
    *p = (a + (b - a) * t) / (da + (db - da) * t);
    return 0;
}

ErrorCode CConicSegment::PointAndTangent(double t, CGeomPoint* p, CGeomPoint* d) const {
    double s = 1 - t;
    CGeomPoint n = p0 * (s * s) + p1w * (2 * t * s) + p2 * (t * t);
    double den = s * s + 2 * t * s * weight + t * t;
    if (std::fabs(den) <= kEps) return ReportError(kErrGeomUnsupported, nullptr, kLine + 1);
    CGeomPoint point = n / den;
    // Derivatives of numerator and denominator for the quotient rule below. p and d may each be
    // null, and neither is written when the denominator vanishes.
    CGeomPoint dn = ((p1w - p0) * s + (p2 - p1w) * t) * 2;
    double dden = 2 * (weight - 1) * (1 - 2 * t);
    if (p) *p = point;
    if (d) *d = (dn - point * dden) / den;
    return 0;
}

// Lowers a weight that is too large for an ellipse, but just where p1 is within tolerance of the
// chord's middle, so the curve is nearly flat and hardly moves. The failure is not reported
// because FitConicSpan answers it with a line.
ErrorCode CConicSegment::LimitWeight(double tolerance) {
    if (weight <= kMaxWeight) return 0;
    CGeomPoint p1 = p1w / weight;
    CGeomPoint mid = (p0 + p2) / 2;
    if ((mid - p1).Length() >= tolerance) return kErrGeomUnsupported;  // too far from an ellipse: a shorter span
    // p1w contains the weight, so both shrink by the same factor; otherwise p1 itself would move.
    p1w *= kMaxWeight / weight;
    weight = kMaxWeight;
    return 0;
}

ErrorCode CConicSegment::AppendRowEx(const CTransform* m, double width, double height, SheetCursor* cursor, WORD* row,
                                     UndoLog* undoLog) const {
    if (weight > kMaxWeight) return ReportError(kErrGeomUnsupported, nullptr, kLine + 2);
    if (m) return ReportError(kErrGeomArgument, nullptr, kLine + 3);  // no caller maps a conic
    CGeomPoint mid(0, 0);
    PointAt(0.5, &mid);
    GeometryRowRecord record{};
    // A vanishing weight pulls the curve onto its chord.
    if (weight * weight <= kEps) {
        record.rowType = kRowLineTo;
        return p2.AppendScaledRow(nullptr, width, height, cursor, &record, row, undoLog);
    }
    CGeomPoint p1 = p1w / weight;
    CGeomPoint u = p0 - p1, v = p2 - p1;
    double uu = u.Dot(u), uv = u.Dot(v), vv = v.Dot(v);
    double det = uu * vv - uv * uv;
    double l = uu + vv - 2 * uv;
    double w2 = weight * weight;
    double r1 = 0, r2 = 0;
    // The roots are the inverse squares of the two semi-axes up to a common factor, hence the
    // ratio sqrt(r2 / r1) below. For the quarter circle u = (0, -1), v = (-1, 0) with weight
    // squared 0.5, the arguments are 1, -1 and 1.
    ErrorCode e = SolveQuadratic(det, -l / (4 * w2) - uv, 1 / w2 - 1, &r1, &r2);
    if (e) return ReportError(e, nullptr, kLine + 4);
    if (r1 < kEps) return ReportError(kErrGeomUnsupported, nullptr, kLine + 5);
    if (r2 < kEps) {
        record.rowType = kRowLineTo;
        return p2.AppendScaledRow(nullptr, width, height, cursor, &record, row, undoLog);
    }
    double ratio = std::sqrt(r2 / r1);
    double angle = 0;
    // In a circle any direction is an axis and the vector z below would vanish, so the angle stays
    // 0.
    if (std::fabs(ratio - 1) <= kEps) {
        ratio = 1;
    } else {
        double h = 1 / (2 * w2);
        double k1 = r1 * uv - h + 1, k2 = h - r1 * uu;
        // The direction of the axis that belongs to r1, as a combination of u and v; it must use
        // the same root that is the divisor in ratio.
        CGeomPoint z = u * k1 + v * k2;
        if (z.Length() > kEps) angle = std::atan2(z.y, z.x);
    }
    record.rowType = kRowEllipticalArcTo;
    BuildPointFormulas(&record, mid.x, mid.y, 2, width, height);
    StandardFormula* c = &record.cells[4];
    *c = {};
    c->kind = kFormulaNumberUnit;
    c->n = angle;
    c->unit = kUnitAngleDefault;
    SetNumber(&record.cells[5], ratio);
    e = p2.AppendScaledRow(nullptr, width, height, cursor, &record, row, undoLog);
    return e ? ReportError(e, nullptr, kLine + 6) : 0;
}

// Samples the curve at the nine inner tenths of a to b; the ends are shared by construction. The
// same fraction of the segment serves as the starting value of the projection, so both must run
// the same way.
ErrorCode VerifyConicFit(const CSegment& curve, double a, double b, const CSegment& segment, double squaredTolerance) {
    double h = (b - a) / 10;
    double t = a, start = 0;
    for (int k = 1; k <= 9; ++k) {
        t += h;
        start += 0.1;
        CGeomPoint q(0, 0), near(0, 0);
        ErrorCode e = curve.PointAt(t, &q);
        double at = 0, squared = 0;
        int clamped = 0;
        if (!e) e = segment.ProjectFrom(q, start, &near, &at, &squared, &clamped);
        if (e) return ReportError(e, nullptr, kLine + 7);
        if (squared > squaredTolerance) return ReportError(kErrNoMessage, nullptr, kLine + 8);
    }
    return 0;
}

// On success the caller owns *out; on failure it is null.
ErrorCode FitConicSpan(const CSegment& curve, double a, double b, double tolerance, CSegment** out) {
    *out = nullptr;
    CGeomPoint pa(0, 0), da(0, 0), pb(0, 0), db(0, 0), m(0, 0);
    ErrorCode e = curve.PointAndTangent(a, &pa, &da);
    if (!e) e = curve.PointAndTangent(b, &pb, &db);
    if (!e) e = curve.PointAt((a + b) / 2, &m);
    if (e) return ReportError(e, nullptr, kLine + 9);
    ErrorCode status = 0;
    std::unique_ptr<CSegment> segment;
    auto* conic = new CConicSegment(pa, da, pb, db, m, &status);
    if (!conic) return ReportError(kErrOutOfMemory, nullptr, kLine + 10);
    if (!status) status = conic->LimitWeight(tolerance);
    // No usable conic, for example because the tangents are parallel. The chord takes its place
    // and has to pass the same check, so straight parts succeed and bent ones make the caller
    // shorten the span.
    if (status) {
        delete conic;
        auto* line = new CLineSegment(pa, pb, &status);
        if (!line) return ReportError(kErrOutOfMemory, nullptr, kLine + 11);
        segment.reset(line);
    } else {
        segment.reset(conic);
    }
    e = VerifyConicFit(curve, a, b, *segment, tolerance * tolerance);
    if (e) return ReportError(e, nullptr, kLine + 12);
    *out = segment.release();
    return 0;
}

// On failure *row stays behind the rows written so far, which lets the caller count and delete
// them; on success it is stepped back to the last one.
ErrorCode ConvertCurveSpans(const CSegment& curve, double tolerance, SheetCursor* cursor, double width, double height,
                            WORD* row) {
    const WORD start = *row;
    CParamList* list = nullptr;
    ErrorCode e = curve.GetSpecialParams(2, &list);
    if (e) return ReportError(e, nullptr, kLine + 13);
    std::unique_ptr<CParamList> params(list);
    if (!params) {
        params.reset(new CParamList());
        if (!params) return ReportError(kErrOutOfMemory, nullptr, kLine + 14);
    }
    if (params->count == 0 && (e = params->InsertAt(curve.t0, 0)) != 0) return ReportError(e, nullptr, kLine + 15);
    INT at = 0;
    // The end is measured from the first listed parameter, so the range keeps its full length even
    // if the list does not begin at t0.
    e = params->SortedInsert((*params)[0] + (curve.t1 - curve.t0), 1e-6, &at);
    if (e) return ReportError(e, nullptr, kLine + 16);
    for (INT i = 1; i < params->count; ++i) {
        const double end = (*params)[i];
        double a = (*params)[i - 1];
        if (a == end) continue;
        double b = end;
        // The exact comparison ends because b is clipped to end and a then copies it.
        while (a != end) {
            CSegment* piece = nullptr;
            ErrorCode fit;
            while ((fit = FitConicSpan(curve, a, b, tolerance, &piece)) != 0) {
                b = (a + b) / 2;
                // A span this short will not improve by halving, so the whole attempt fails.
                if (std::fabs(b - a) <= kEps) return ReportError(fit, nullptr, kLine + 17);
            }
            std::unique_ptr<CSegment> owned(piece);
            if (b - a > kEps) {
                if (*row - start > kMaxRowsPerAttempt) return ReportError(kErrNoMessage, nullptr, kLine + 18);
                e = owned->AppendRowEx(nullptr, width, height, cursor, row, 0);
                if (e) return ReportError(e, nullptr, kLine + 19);
            }
            double step = b - a;
            a = b;
            // Tries eight times the length that just fitted, so the spans grow again after a tight
            // bend: a piece from 0 to 0.0625 is followed by one up to 0.5625, unless end comes
            // first.
            b = std::min(b + 8 * step, end);
        }
    }
    --*row;
    return 0;
}

ErrorCode ConvertSplineRowsToArcs(double tolerance, SheetCursor* cursor, double width, double height, BYTE flag,
                                  WORD* row) {
    (void)flag;  // the rows are read as they are stored, with inheritance
    const WORD start = *row;
    ErrorCode e = 0;
    std::unique_ptr<CParamCurve> curve(ReadSplineRows(cursor, cursor->section, start, &e));
    if (!curve) return ReportError(e ? e : kErrOutOfMemory, nullptr, kLine + 20);
    const WORD splineRows = static_cast<WORD>(curve->controlPoints->count - 1);  // SplineStart and its knots
    // The arcs are written behind the spline, whose rows stay untouched until an attempt has
    // succeeded.
    const WORD first = static_cast<WORD>(start + splineRows + 1);
    WORD last = first;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        last = first;
        e = ConvertCurveSpans(*curve, tolerance, cursor, width, height, &last);
        if (!e) break;
        if (last > first) {
            ErrorCode gone = DeleteGeometryRows(cursor, first, static_cast<WORD>(last - first));
            if (gone) return ReportError(gone, nullptr, kLine + 21);
        }
        // With eight attempts the last one works at ten million times the first tolerance: 0.001
        // grows to 10000.
        tolerance *= 10;
    }
    if (e) return ReportError(e, nullptr, kLine + 22);
    // The arcs are in: the spline's own rows go, and a closed spline's start
    // row moves to where the curve begins.
    e = DeleteGeometryRows(cursor, static_cast<WORD>(start + 1), splineRows);
    if (e) return ReportError(e, nullptr, kLine + 23);
    // The arcs moved up by the deleted rows. With start 1 and five control points, splineRows is 4
    // and first is 6; three arcs end at row 8 and afterwards at row 4.
    last = static_cast<WORD>(last - splineRows);
    if (curve->period != 0) {
        CGeomPoint p(0, 0);
        // A copy, because WriteRowCells takes a pointer to the row number.
        WORD r = start;
        e = curve->PointAt(curve->t0, &p);
        if (!e) e = p.WriteRowCells(nullptr, width, height, cursor, &r, nullptr);
        if (e) return ReportError(e, nullptr, kLine + 24);
    }
    e = SeekRow(cursor, last);
    if (e) return ReportError(e, nullptr, kLine + 25);
    *row = last;
    return 0;
}
