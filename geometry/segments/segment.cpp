/*
 * Provides the default behaviour of a curve segment, a piece of curve over the parameter range t0
 * to t1 that may repeat with a period. PointAt, PointAndTangent and EvalDerivatives are the basis:
 * length, area, projection, flattening, splitting and the comparisons at a joint are computed from
 * them numerically, and a segment kind overrides what it can do better. Operations with no general
 * answer return kErrGeomUnsupported. Parameters from outside go through NormalizeParam, which
 * wraps them by the period and tests them against the range. The end of the code writes the base
 * record that all kinds share and creates a segment from a stored record.
 */
#include "geometry/segments/segment.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "geometry/base/geom_context.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"
#include "geometry/base/abort_pump.h"
#include "geometry/base/param_list.h"
#include "geometry/segments/segment_pair.h"
#include "geometry/base/transform.h"
#include "platform/kernel/crt.h"

namespace {

// Base for the third argument of ReportError. The offsets 1 to 33 are taken, not in order, so a
// new call needs a higher one.
constexpr SHORT kLine = 28700;
// One absolute tolerance for parameters, coordinates, cross products and powers of tangent lengths
// alike, so its strictness depends on the scale of the segment.
constexpr double kEps = 1e-9;
constexpr double kSplitTolerance = 1e-7;
// Applied to angles in radians in IsLeftOfAtJoint and to differences of cosines in
// IsStraighterAtJoint.
constexpr double kAngularTolerance = 1.0 / 3600;
constexpr double kPiCompare = 3.1415926535898;
constexpr double kPi = 3.141592653589793;
constexpr int kMaxWrapSteps = 2002;

// The 6-point Gauss-Legendre rule on [0, 1], by symmetric pairs.
constexpr double kGaussX[3] = {0.033765242898424, 0.169395306766868, 0.380690406958402};
// The three weights add up to 1/2, and each is used for two nodes, so the whole rule has weight 1.
constexpr double kGaussW[3] = {0.085662246189585, 0.18038078652407, 0.233956967286345};

// Asks Evaluate for the curvature alone. It fails where the tangent is nearly zero, so callers
// must check the result before using *k.
ErrorCode Curvature(const CSegment& s, double t, double* k) {
    return s.Evaluate(t, nullptr, nullptr, nullptr, nullptr, k);
}

}  // namespace

// --- the point sink ------------------------------------------------------------

ErrorCode CPointSink::AddPoints(const CGeomPoint* p, const double* t, INT n, INT* added) {
    *added = 0;
    // *added counts the points the sink accepted, also on failure: if the third point is refused
    // it is 2.
    for (INT i = 0; i < n; ++i, ++*added)
        if (ErrorCode e = AddPoint(p[i], t[i])) return e;
    return 0;
}

// The point goes to the sink in device coordinates, while t stays the segment's own parameter.
ErrorCode CPointSink::AddSegmentPoint(const CSegment& segment, double t, IGeomContext* context) {
    CGeomPoint p;
    ErrorCode e = segment.PointAt(t, &p);
    if (e) return ReportError(e, nullptr, kLine + 1);
    context->GetDeviceTransform()->Map(p, &p);
    if ((e = AddPoint(p, t)) != 0) return ReportError(e, nullptr, kLine + 2);
    return 0;
}

// --- quadrature and integrands ---------------------------------------------------

ErrorCode IntegrateGaussLegendre(CIterativeSolver& f, double a, double b, double* result) {
    // The nodes are taken in pairs at equal distance from a and b. For the constant 1 on [2, 4]
    // the weighted sum is 1 and h is 2, which gives 2. The rule is exact, up to rounding, for
    // polynomials up to degree 11. *result is also written after an error, from a partial sum, and
    // counts only when 0 is returned.
    double h = b - a, sum = 0;
    ErrorCode e = 0;
    for (int i = 0; i < 3 && !e; ++i) {
        double u = kGaussX[i] * h, v1, v2;
        if ((e = f.Value(a + u, &v1)) != 0) break;
        if ((e = f.Value(b - u, &v2)) != 0) break;
        sum += kGaussW[i] * (v1 + v2);
    }
    *result = sum * h;
    return e;
}

// The cross product of position and tangent has no factor 1/2, so the integrals round a closed
// outline add up to twice its signed area.
ErrorCode CAreaIntegrand::Value(double t, double* value) {
    CGeomPoint p, d;
    ErrorCode e = segment.PointAndTangent(t, &p, &d);
    if (e) return e;
    *value = Cross(p, d);
    return 0;
}

ErrorCode CSpeedIntegrand::Value(double t, double* value) {
    CGeomPoint p, d;
    ErrorCode e = segment.PointAndTangent(t, &p, &d);
    if (e) return e;
    *value = d.Length();
    return 0;
}

// --- virtual operations ----------------------------------------------------------

int CSegment::NormalizeParam(double* t) const {
    // Wraps, then snaps, then tests; *t changes only on success. With the range 0 to 1 and period
    // 1, 2.25 becomes 0.25, while 1 stays 1. A range shorter than the period leaves gaps: with 0.2
    // to 0.5 and period 1, 0.7 wraps to -0.3 and back to 0.7, and the result is 0.
    double v = *t, p = GetPeriod();
    if (p != 0) {
        if (std::fabs(v - t0) >= 1000 * p) return 0;
        // Within 1000 periods of t0 a sound range is reached in as many
        // steps; a range that is not (t1 below t0, or not finite, as damaged
        // data may hold) must not keep the loops turning.
        int steps = 0;
        while (v >= t1 + kEps)
            if (v -= p, ++steps > kMaxWrapSteps) return 0;
        while (v <= t0 - kEps)
            if (v += p, ++steps > kMaxWrapSteps) return 0;
    }
    // Values within 1e-9 of an end become that end exactly, so rounding cannot push them out of
    // the range test. A NaN fails all these comparisons and gives 0.
    if (std::fabs(v - t0) <= kEps)
        v = t0;
    else if (std::fabs(v - t1) <= kEps)
        v = t1;
    if (t0 <= v && v <= t1) {
        *t = v;
        return 1;
    }
    return 0;
}

// Any output pointer may be null. The highest derivative needed decides n, so a kind that supports
// few derivatives can still serve the simpler requests.
ErrorCode CSegment::Evaluate(double t, double* x, double* y, double* dx, double* dy, double* curvature) const {
    int n = 0;
    if (dx || dy) n = 1;
    if (curvature) n = 2;
    CGeomPoint e[3];
    ErrorCode err = EvalDerivatives(t, n, e);
    if (err) return err;
    if (x) *x = e[0].x;
    if (y) *y = e[0].y;
    if (dx) *dx = e[1].x;
    if (dy) *dy = e[1].y;
    if (curvature) {
        double len = e[1].Length();
        double s = len * len * len;
        // The test is on the cube of the tangent length, so lengths up to about 0.001 are refused.
        // Point and tangent outputs have been written by then.
        if (std::fabs(s) <= kEps) return ReportError(kErrNoMessage, nullptr, kLine + 3);
        *curvature = Cross(e[1], e[2]) / s;
    }
    return 0;
}

ErrorCode CSegment::EvalDerivatives(double, int, CGeomPoint*) const {
    return ReportError(kErrGeomUnsupported, nullptr, kLine + 4);
}

ErrorCode CSegment::PointAndTangent(double, CGeomPoint*, CGeomPoint*) const {
    return ReportError(kErrGeomUnsupported, nullptr, kLine + 5);
}

// Takes the bounds of a transformed copy rather than transforming the bounds, since a rotated box
// would generally be larger than the box of the rotated curve.
ErrorCode CSegment::AddTransformedBounds(const CTransform& m, int exact, CGeomRect* r) const {
    CSegment* copy = nullptr;
    ErrorCode e = TransformedCopy(m, &copy);
    if (e) return e;
    e = copy->AddBounds(exact, r);
    delete copy;
    return e;
}

ErrorCode CSegment::AddBounds(int, CGeomRect*) const { return ReportError(kErrGeomUnsupported, nullptr, kLine + 6); }

ErrorCode CSegment::MoveEndPoint(int, const CGeomPoint&) {
    return ReportError(kErrGeomUnsupported, nullptr, kLine + 7);
}

// *sum is a running total over several segments and stays untouched on failure.
ErrorCode CSegment::AddAreaIntegral(double* sum) const {
    CAreaIntegrand f(*this);
    double part;
    ErrorCode e = IntegrateGaussLegendre(f, t0, t1, &part);
    if (e) return e;
    *sum += part;
    return 0;
}

ErrorCode CSegment::ProjectFrom(CGeomPoint p, double start, CGeomPoint* out, double* tOut, double* squared,
                                int* clamped) const {
    // The search may run one period beyond each end, so it can cross the seam of a closed curve;
    // NormalizeParam brings the result back. With period 0 the limits are the range itself.
    double lo = t0 - period, hi = t1 + period, t = start, previous = DBL_MAX;
    INT low = 0, high = 0;
    CGeomPoint v(0, 0), d;
    bool converged = false;
    for (int i = 0; i < 20; ++i) {
        if (PointAndTangent(t, out, &d)) break;
        v = p - *out;
        // Tests the step of the previous pass, after the point has been evaluated again, so *out
        // and v belong to the final t. The start value DBL_MAX keeps the first pass from counting
        // as converged.
        if (std::fabs(previous) < kEps) {
            converged = true;
            break;
        }
        double dd = d.Dot(d);
        if (std::fabs(dd) <= kEps) break;
        // The step moves along the tangent to the foot of the perpendicular, ignoring curvature.
        // With tangent (2, 0) and v = (3, 1) it is 6 / 4 = 1.5, which on a straight line is the
        // answer at once; a curve needs more passes.
        double step = v.Dot(d) / dd;
        t += step;
        previous = step;
        if (ClampParameter(&t, lo, &low, hi, &high)) break;
    }
    // A failed evaluation, a vanishing tangent, a stop at the limits or 20 passes without
    // convergence all end here. *out may have been overwritten, the other outputs not.
    if (!converged || !NormalizeParam(&t)) return ReportError(kErrNoMessage, nullptr, kLine + 8);
    *tOut = t;
    *squared = v.Dot(v);
    *clamped = (low || high) ? 1 : 0;
    return 0;
}

// Tries the special parameters first, then projects p from each sample parameter and keeps the
// smallest squared distance. If nothing qualifies, *out and *t keep the caller's values and
// *distance is the root of DBL_MAX.
ErrorCode CSegment::NearestPoint(CGeomPoint p, CGeomPoint* out, double* t, double* distance) const {
    double best = DBL_MAX;
    CParamList* list = nullptr;
    ErrorCode e = GetSpecialParams(1, &list);
    if (e) return e;
    for (INT i = 0; i < list->count; ++i) {
        CGeomPoint q;
        double s = (*list)[i];
        if ((e = PointAt(s, &q)) != 0) break;
        CGeomPoint diff = q - p;
        double d2 = diff.Dot(diff);
        if (d2 < best) {
            best = d2;
            *out = q;
            *t = s;
        }
        // This is a squared distance: 1e-18 means within 1e-9 of the curve, and no further
        // candidate is worth trying.
        if (best < 1e-18) break;
    }
    if (!e) {
        list->RemoveAll();
        AddSampleParams(list);
        for (INT i = 0; i < list->count; ++i) {
            CGeomPoint q;
            double s, d2;
            int clamped;
            // A projection that fails is no error here, as another start may still converge. Its
            // results go to locals, so the best point so far is not disturbed.
            if (ProjectFrom(p, (*list)[i], &q, &s, &d2, &clamped) == 0 && d2 < best) {
                best = d2;
                *out = q;
                *t = s;
            }
            if (best < 1e-18) break;
        }
    }
    delete list;
    if (e == kErrNoMessage) e = 0;
    *distance = std::sqrt(best);
    return e;
}

ErrorCode CSegment::Flatten(IGeomContext* context, CPointSink* sink) const {
    const CTransform* device = context->GetDeviceTransform();
    // Sends 30 points at equal parameter steps, the first at t0 + h. The point at t0 is not sent;
    // a caller that needs it can add it with AddSegmentPoint.
    double h = (t1 - t0) / 30, t = t0;
    for (int i = 1; i <= 30; ++i) {
        t += h;
        CGeomPoint q;
        ErrorCode e = PointAt(t, &q);
        if (e) return ReportError(e, nullptr, kLine + 9);
        device->Map(q, &q);
        if ((e = sink->AddPoint(q, t)) != 0) return ReportError(e, nullptr, kLine + 10);
    }
    return 0;
}

// Narrows the segment's own range for the duration of the call, so that an overriding Flatten
// works on the part as well. The range is put back on failure too, but the segment must not be
// used elsewhere meanwhile.
ErrorCode CSegment::FlattenRange(double a, double b, IGeomContext* context, CPointSink* sink) {
    double s0 = t0, s1 = t1;
    t0 = a;
    t1 = b;
    ErrorCode e = Flatten(context, sink);
    t0 = s0;
    t1 = s1;
    return e;
}

// Compares the end points and does not look at the period. An end that cannot be evaluated counts
// as not closed.
int CSegment::IsClosed() const {
    CGeomPoint a, b;
    if (PointAt(t0, &a) || PointAt(t1, &b)) return 0;
    return std::fabs(a.x - b.x) <= kEps && std::fabs(a.y - b.y) <= kEps;
}

ErrorCode CSegment::AddSampleParams(CParamList* list) const {
    double w = t1 - t0;
    // Samples at about 1/6, 1/2 and 5/6 of the range: 1.0002, 3 and 4.9998 for 0 to 6. A failed
    // append is not reported, since a shorter list just means fewer starting points for a search.
    if (list->Append(t0 + 0.1667 * w) || list->Append((t0 + t1) / 2)) return 0;
    list->Append(t1 - 0.1667 * w);
    return 0;
}

ErrorCode CSegment::TurnDirection(const CSegment& other, double t, double tOther, int* direction) const {
    CGeomPoint p, tan, p2, tan2;
    ErrorCode e = PointAndTangent(t, &p, &tan);
    if (!e) e = other.PointAndTangent(tOther, &p2, &tan2);
    if (e) return ReportError(e, nullptr, kLine + 11);
    double c = Cross(tan, tan2);
    // The cross product is not divided by the tangent lengths, so the limit depends on them as
    // well as on the angle. Below it the tangents count as parallel and curvature decides.
    // *direction is never 0: a c of exactly 0 gives -1.
    if (std::fabs(c) <= kEps) {
        double k2;
        if ((e = Curvature(other, tOther, &k2)) != 0) return ReportError(e, nullptr, kLine + 12);
        if (tan.Dot(tan2) < 0) {
            double k;
            if ((e = Curvature(*this, t, &k)) != 0) return ReportError(e, nullptr, kLine + 13);
            c = k - k2;
        } else {
            c = k2;
        }
    }
    *direction = c > 0 ? 1 : -1;
    return 0;
}

ErrorCode CSegment::SideOfDirection(double t, CGeomPoint v, int* side) const {
    CGeomPoint p, tan;
    ErrorCode e = PointAndTangent(t, &p, &tan);
    if (e) return ReportError(e, nullptr, kLine + 14);
    double c = Cross(v, tan);
    // A direction along the tangent lies on neither side, so it is an error and *side is not
    // written.
    if (std::fabs(c) <= kEps) return ReportError(kErrGeomUnsupported, nullptr, kLine + 15);
    *side = c > 0 ? 1 : -1;
    return 0;
}

// Stores the range without any check, unlike SetStart and SetEnd; the caller answers for a <= b.
ErrorCode CSegment::SetRange(double a, double b) {
    t0 = a;
    t1 = b;
    return 0;
}

ErrorCode CSegment::SetStart(double t) {
    // Written as a negated comparison so that a NaN is refused too. A start equal to t1 is allowed
    // and leaves a range of no length.
    if (!(t1 >= t)) return ReportError(kErrGeomUnsupported, nullptr, kLine + 16);
    t0 = t;
    return 0;
}

ErrorCode CSegment::SetEnd(double t) {
    if (!(t0 <= t)) return ReportError(kErrGeomUnsupported, nullptr, kLine + 17);
    t1 = t;
    return 0;
}

// The default is an empty list, not an error. The caller owns it and may reuse it, as NearestPoint
// does for its samples, so an override must hand out a fresh list.
ErrorCode CSegment::GetSpecialParams(int, CParamList** out) const {
    *out = new CParamList();
    if (!*out) return ReportError(kErrOutOfMemory, nullptr, kLine + 18);
    return 0;
}

// The pieces are whole copies with a narrowed range; no geometry is recomputed.
ErrorCode CSegment::Split(double t, int side, CSegment** before, CSegment** after) const {
    if (!NormalizeParam(&t) || (side != -1 && side != 1 && side != 2))
        return ReportError(kErrGeomArgument, nullptr, kLine + 19);
    // At an end the one piece is a whole copy and the other none.
    bool atStart = t < t0 + kSplitTolerance && side != -1;
    // With side 2 at t0, *before is null and *after the whole copy. With side -1 at t0 this branch
    // is not taken, and the piece made below has next to no length.
    if (atStart || (t > t1 - kSplitTolerance && side != 1)) {
        CSegment* whole = Clone();
        *before = atStart ? nullptr : whole;
        *after = atStart ? whole : nullptr;
        return whole ? 0 : ReportError(kErrOutOfMemory, nullptr, kLine + 20);
    }
    // From here on just the requested outputs are written. A caller that looks at both must set
    // them beforehand.
    CSegment* b = side != 1 ? Clone() : nullptr;
    CSegment* a = side != -1 ? Clone() : nullptr;
    if ((side != 1 && !b) || (side != -1 && !a)) {
        // Both requested pieces or neither: a half-made split is no split.
        delete b;
        delete a;
        if (side != 1) *before = nullptr;
        if (side != -1) *after = nullptr;
        return ReportError(kErrOutOfMemory, nullptr, kLine + 21);
    }
    if (b) {
        // NormalizeParam has put t within t0 to t1, so the range check in SetEnd, and that in
        // SetStart below, holds.
        b->SetEnd(t);
        *before = b;
    }
    if (a) {
        a->SetStart(t);
        *after = a;
    }
    return 0;
}

ErrorCode CSegment::Transform(const CTransform&) { return ReportError(kErrGeomUnsupported, nullptr, kLine + 33); }

ErrorCode CSegment::TransformedCopy(const CTransform&, CSegment**) const {
    return ReportError(kErrGeomUnsupported, nullptr, kLine + 22);
}

ErrorCode CSegment::Reverse() { return ReportError(kErrGeomUnsupported, nullptr, kLine + 23); }

// Starts a search from each ordered pair of sample parameters, nine with the default samples. The
// pair object is freed on cancel and on failure as well.
ErrorCode CSegment::SelfIntersections(CParamList* list) const {
    CSegmentPair* pair;
    ErrorCode e = MakeSegmentPair(this, this, 1, &pair);
    if (e) return e;
    CParamList samples;
    e = AddSampleParams(&samples);
    for (INT i = 0; i < samples.count && !e; ++i) {
        if (PumpAbortMessages()) {
            e = kErrCancel;
            break;
        }
        for (INT j = 0; j < samples.count && !e; ++j) e = AddSelfCrossingNear(*pair, samples[i], samples[j], list);
    }
    delete pair;
    if (e) return ReportError(e, nullptr, kLine + 24);
    return 0;
}

ErrorCode CSegment::AppendRow(SheetCursor*, WORD*) const {
    return ReportError(kErrGeomUnsupported, nullptr, kLine + 25);
}

ErrorCode CSegment::AppendRowEx(const CTransform*, double, double, SheetCursor*, WORD*, UndoLog*) const {
    return ReportError(kErrGeomUnsupported, nullptr, kLine + 26);
}

ErrorCode CSegment::Write(BYTE**) const { return ReportError(kErrGeomUnsupported, nullptr, kLine + 27); }

ErrorCode CSegment::AppendStartRowEx(const CTransform* m, double width, double height, SheetCursor* cursor,
                                     WORD* row, UndoLog* undoLog) const {
    CGeomPoint p;
    ErrorCode e = PointAt(t0, &p);
    if (e) return e;
    // All fields start at zero and the row type is set here; the point's own append call receives
    // the record together with the cursor.
    GeometryRowRecord record{};
    record.rowType = kRowStart;
    return p.AppendScaledRow(m, width, height, cursor, &record, row, undoLog);
}

ErrorCode CSegment::AppendStartRow(SheetCursor* cursor, WORD* row) const {
    CGeomPoint p;
    ErrorCode e = PointAt(t0, &p);
    if (e) return e;
    GeometryRowRecord record{};
    record.rowType = kRowStart;
    return p.AppendRelativeRow(cursor, &record, row);
}

// --- non-virtual operations ----------------------------------------------------------

ErrorCode CSegment::ArcLength(double* length) const {
    // The speed contains a square root, so the result is generally an approximation; it is exact,
    // up to rounding, where the speed is constant, as on a straight line.
    CSpeedIntegrand f(*this);
    return IntegrateGaussLegendre(f, t0, t1, length);
}

INT CSegment::FindParamNearPoint(const CGeomPoint& p, const CParamList& list, double tolerance) const {
    // Returns the first entry within the tolerance, not the nearest. Entries that cannot be
    // evaluated are passed over.
    for (INT i = 0; i < list.count; ++i) {
        CGeomPoint q;
        if (PointAt(list[i], &q) == 0 && Distance(q, p) <= tolerance) return i;
    }
    return -1;
}

ErrorCode CSegment::RandomInteriorPoint(double* t, CGeomPoint* p, CGeomPoint* tangent) const {
    int r = CrtRand();
    // For a range of 0 to 10 the span is 8, so r = 0 gives 0.8 and r = 32767 gives 8.8. Both ends
    // of the range are kept out.
    double span = 0.8 * (t1 - t0);
    *t = t0 + (r / 32767.0 + 0.1) * span;
    if (std::fabs(span) <= kEps) return ReportError(kErrGeomUnsupported, nullptr, kLine + 28);
    return PointAndTangent(*t, p, tangent);
}

int CSegment::SnapParamIfClose(double s, double tolerance, double* t) const {
    CGeomPoint p, d;
    if (PointAndTangent(*t, &p, &d)) return 0;
    // Estimates the distance along the curve as speed times parameter difference, without
    // evaluating at s: a tangent length of 50 and a difference of 0.001 give 0.05. This is good
    // for small differences only.
    if (std::fabs(d.Length() * (*t - s)) > tolerance) return 0;
    *t = s;
    return 1;
}

ErrorCode CSegment::SnapToListedParam(const CParamList& sorted, double t, double tolerance, int* position,
                                      int* snappedIndex) const {
    *snappedIndex = -1;
    *position = 0;
    if (sorted.count == 0) return 0;
    // A k of -1 means that t lies before the whole list, and position 0 is then the place to
    // insert it. An empty list has returned already, so sorted[0] exists.
    INT k = t < sorted[0] ? -1 : sorted.FindInterval(t, 0, sorted.count);
    *position = k + 1;
    double s = t;
    if (k >= 0) {
        // On a snap both outputs name the existing entry. The caller's t is passed by value and
        // does not change; the snapped value is sorted[*snappedIndex].
        if (SnapParamIfClose(sorted[k], tolerance, &s)) *position = *snappedIndex = k;
    } else if (SnapParamIfClose(sorted[0], tolerance, &s)) {
        *snappedIndex = 0;
    }
    return 0;
}

namespace {

// The tangents at the joint: this segment's at its end, A's and B's at
// their starts.
ErrorCode JointTangents(const CSegment& in, const CSegment& a, const CSegment& b, CGeomPoint* tin, CGeomPoint* ta,
                        CGeomPoint* tb) {
    CGeomPoint p;
    ErrorCode e = in.PointAndTangent(in.t1, &p, tin);
    if (!e) e = a.PointAndTangent(a.t0, &p, ta);
    if (!e) e = b.PointAndTangent(b.t0, &p, tb);
    return e;
}

}  // namespace

// Measures the signed angle from the incoming tangent to each start tangent; b is to the left of a
// when its angle is larger. Angles that agree within the tolerance are decided by the curvature at
// the starts, the larger being further left.
ErrorCode CSegment::IsLeftOfAtJoint(const CSegment& a, const CSegment& b, int* result) const {
    CGeomPoint tin, ta, tb;
    ErrorCode e = JointTangents(*this, a, b, &tin, &ta, &tb);
    double alphaA, alphaB;
    if (!e) e = tin.AngleTo(ta, &alphaA);
    if (!e) e = tin.AngleTo(tb, &alphaB);
    if (e) return e;
    // Straight back can come out as -pi or +pi. Both are made +pi, or two nearly equal directions
    // would compare as a full turn apart.
    if (std::fabs(alphaA + kPiCompare) <= kAngularTolerance) alphaA = kPi;
    if (std::fabs(alphaB + kPiCompare) <= kAngularTolerance) alphaB = kPi;
    int r;
    double kb = 0;
    bool haveKb = false;
    if (std::fabs(alphaA - alphaB) > kAngularTolerance) {
        r = alphaB > alphaA;
    } else {
        double ka;
        if ((e = Curvature(a, a.t0, &ka)) != 0 || (e = Curvature(b, b.t0, &kb)) != 0) return e;
        haveKb = true;
        r = kb > ka;
    }
    // B going straight back: the incoming curvature decides.
    if (r && std::fabs(alphaB - kPiCompare) <= kAngularTolerance) {
        double kin;
        if (!haveKb && (e = Curvature(b, b.t0, &kb)) != 0) return e;
        if ((e = Curvature(*this, t1, &kin)) != 0) return e;
        // Run backwards, the incoming segment has the curvature -kin. When b leaves along it, b
        // stays on the left only if it bends less than that.
        r = kb < -kin;
    }
    *result = r;
    return 0;
}

ErrorCode CSegment::IsStraighterAtJoint(const CSegment& a, const CSegment& b, int* result) const {
    *result = 0;
    CGeomPoint tin, ta, tb;
    ErrorCode e = JointTangents(*this, a, b, &tin, &ta, &tb);
    double ca, cb;
    if (!e) e = tin.CosineTo(ta, &ca);
    if (!e) e = tin.CosineTo(tb, &cb);
    if (e) return e;
    // A larger cosine means a smaller turn, to either side. If a turns by 60 degrees (0.5) and b
    // by 30 (0.866), the result is 1.
    if (std::fabs(ca - cb) > kAngularTolerance) {
        *result = cb > ca;
        return 0;
    }
    double kin, ka, kb;
    // With equal turns the segment whose curvature is closer to the incoming one is the
    // straighter. A tie gives 0.
    if ((e = Curvature(*this, t1, &kin)) != 0 || (e = Curvature(a, a.t0, &ka)) != 0 ||
        (e = Curvature(b, b.t0, &kb)) != 0)
        return e;
    *result = std::fabs(ka - kin) > std::fabs(kb - kin);
    return 0;
}

// Kind at offset 0, then t0, t1 and period at 4, 12 and 20: 28 bytes, in the order
// CreateSegmentFromRecord reads them. The caller must have made room, as no size is passed.
ErrorCode CSegment::WriteBase(BYTE** cursor) const {
    DWORD kind = GetKind();
    std::memcpy(*cursor, &kind, 4);
    std::memcpy(*cursor + 4, &t0, 8);
    std::memcpy(*cursor + 12, &t1, 8);
    std::memcpy(*cursor + 20, &period, 8);
    *cursor += kSegmentBaseRecordSize;
    return 0;
}

ErrorCode CreateSegmentFromRecord(const BYTE** cursor, size_t available, CSegment** out) {
    *out = nullptr;
    if (available < kSegmentBaseRecordSize) return ReportError(kErrGeomUnsupported, nullptr, kLine + 29);
    const BYTE* p = *cursor;
    DWORD kind;
    double base[3];
    std::memcpy(&kind, p, 4);
    std::memcpy(base, p + 4, 24);
    // The cursor still stands at the base record here, because ReadCurveRecord reads that record
    // itself.
    if (kind == kSegmentBSpline) return ReadCurveRecord(cursor, available, out);
    // Every other kind but the line is unknown.
    if (kind != kSegmentLine) return ReportError(kErrGeomUnsupported, nullptr, kLine + 30);
    // Checked before origin and direction are read. The caller's cursor moves only once the line
    // is complete, so after a failure here it still points at the record.
    if (available < kLineRecordSize) return ReportError(kErrGeomUnsupported, nullptr, kLine + 31);
    CLineSegment* line = new CLineSegment();
    if (!line) return ReportError(kErrOutOfMemory, nullptr, kLine + 32);
    p += kSegmentBaseRecordSize;
    line->origin.Read(&p);
    line->direction.Read(&p);
    line->t0 = base[0];
    line->t1 = base[1];
    line->period = base[2];
    *cursor = p;
    *out = line;
    return 0;
}
