/*
 * Evaluates, bounds, flattens, stores and fits spline curves made of a knot vector and a cyclic
 * array of control points, both owned by the curve. Constructors that build from data end up in
 * FinishCurve, which validates the knots and takes t0, t1 and the period from them; this has to
 * precede evaluation. Evaluation finds the knot span of a parameter, then blends the degree + 1
 * control points that act there. Fitting fills a matrix with basis values and solves for the
 * control points. A constructor that fails frees both arrays, which is why methods test the
 * pointers first.
 */
#include "geometry/segments/param_curve.h"

#include <cmath>
#include <cstring>

#include "geometry/base/fit_matrix.h"
#include "geometry/base/geom_context.h"
#include "geometry/base/param_list.h"
#include "geometry/base/transform.h"

namespace {

// Base of the numbers passed to ReportError; call sites add distinct offsets, so a reported number
// identifies its place.
constexpr SHORT kLine = 29600;
// Absolute tolerance, used for parameter comparisons and, in SpanSteps, for a distance.
constexpr double kEps = 1e-9;
constexpr INT kMaxSpanSteps = 32767;

}  // namespace

// --- construction ------------------------------------------------------------------

CParamCurve::CParamCurve(const CParamCurve& source, ErrorCode* status) : CSegment(source) {
    *status = 0;
    // A source lacking either array gives a curve without data, and that counts as success.
    if (!source.knots || !source.controlPoints) return;
    // Two codes, so that a good copy of the points cannot hide a failed copy of the knots.
    ErrorCode e1 = 0, e2 = 0;
    knots = new CKnotVector(*source.knots, &e1);
    controlPoints = new CCyclicPointArray(*source.controlPoints, &e2);
    if (!knots || !controlPoints || e1 || e2) {
        FreeCurveData();
        *status = kErrOutOfMemory;
    }
}

CParamCurve::CParamCurve(const BYTE** cursor, size_t available, ErrorCode* status) {
    // Reading advances a local pointer; the caller's cursor moves only once the whole curve has
    // been accepted.
    const BYTE* p = *cursor;
    knots = new CKnotVector(&p, available, status);
    if (!knots) *status = kErrOutOfMemory;
    if (*status == 0) {
        // The points may use just what the knots left over: with 200 bytes available and 80
        // consumed, 120 remain.
        controlPoints = new CCyclicPointArray(&p, available - static_cast<size_t>(p - *cursor), status);
        if (!controlPoints) *status = kErrOutOfMemory;
    }
    // Knot differences divide in every evaluation: nothing is evaluated
    // before the curve has been validated.
    if (*status == 0) *status = FinishCurve();
    if (*status) {
        FreeCurveData();
        return;
    }
    *cursor = p;
}

// Allocates storage only: the knots are not validated here, and t0, t1 and the period are not
// taken from them.
CParamCurve::CParamCurve(INT degree, INT count, ErrorCode* status) {
    knots = new CKnotVector(count, degree, status);
    if (!knots) *status = kErrOutOfMemory;
    if (*status == 0) {
        controlPoints = new CCyclicPointArray(count, status);
        if (!controlPoints) *status = kErrOutOfMemory;
    }
    if (*status) FreeCurveData();
}

CParamCurve::CParamCurve(const CPointArray& q, const CParamList& u, INT periodic, ErrorCode* status) {
    *status = 0;
    const INT n = q.count;
    if (n < 2 || u.count != n) {
        *status = kErrGeomUnsupported;
        return;
    }
    // Two points give a line, three a parabola, four or more a cubic. A periodic curve therefore
    // needs at least four points, the last of them standing for the closing one.
    const INT d = n - 1 < 3 ? n - 1 : 3;
    if (periodic && d < 3) {
        *status = kErrGeomArgument;
        return;
    }
    knots = new CKnotVector(u, d, status);
    if (!knots) *status = kErrOutOfMemory;
    if (*status == 0) {
        controlPoints = new CCyclicPointArray(n, status);
        if (!controlPoints) *status = kErrOutOfMemory;
    }
    if (*status == 0) {
        for (INT i = 0; i < n; ++i) (*controlPoints)[i] = q[i];
        // Degree extra copies of the first knot clamp the open curve, so that it starts at its
        // first control point. The copies also raise the knot count above the point count, which
        // the removals below bring back.
        if (!periodic) *status = knots->InsertKnotCopies(u[0], 0, d);
    }
    if (*status == 0) {
        if (d == 2) {
            // Solves q1 = (1-s)^2 q0 + 2s(1-s) P1 + s^2 q2 for the middle control point. With
            // parameters 0, 1, 2 and points (0,0), (1,1), (2,0), s is 0.5 and P1 is (1,2).
            double s = (u[1] - u[0]) / (u[2] - u[0]);
            (*controlPoints)[1] = (q[1] - q[2] * (s * s) - q[0] * ((1 - s) * (1 - s))) / (2 * s * (1 - s));
            // Index 3 holds u[1], after three copies of u[0]. Without it a single polynomial span
            // is left, as the formula above assumes.
            knots->RemoveRange(3, 1);
        } else if (d == 3 && periodic) {
            // The last point closes the period and has no knot of its own, so it is dropped to
            // keep one point per knot.
            controlPoints->RemoveAt(n - 1, 1);
        } else if (d == 3) {
            // Removes u[n-2] and then u[1], so that the two spans at either end share one
            // polynomial; this supplies the two conditions an open cubic lacks. The higher index
            // goes first because removing index 4 would shift it.
            knots->RemoveRange(n + 1, 1);
            knots->RemoveRange(4, 1);
        }
        knots->spanHint = knots->count - 1;
        // The parameters come from callers: the basis needs sound knots.
        *status = FinishCurve();
    }
    // Lower degrees are finished by now. For a cubic the control points still hold the points to
    // interpolate, which the solver replaces in place.
    if (*status == 0 && d == 3) *status = periodic ? InterpolatePeriodicCubic() : InterpolateOpenCubic(u);
    if (*status) FreeCurveData();
}

CParamCurve::CParamCurve(const CPointArray& q, const CParamList& v, const CParamList& knotParams, INT periodic,
                         ErrorCode* status) {
    *status = 0;
    if (q.count < 2 || v.count != q.count) {
        *status = kErrGeomUnsupported;
        return;
    }
    knots = new CKnotVector(knotParams, 3, status);
    if (!knots) *status = kErrOutOfMemory;
    if (*status == 0) {
        // Starts empty: the fit appends as many points as the final knot vector counts, and that
        // number is known only after the fit has adjusted the knots.
        controlPoints = new CCyclicPointArray();
        if (!controlPoints) *status = kErrOutOfMemory;
    }
    if (*status == 0) *status = periodic ? FitLeastSquaresPeriodic(q, v) : FitLeastSquaresOpen(q, v);
    if (*status == 0) *status = FinishCurve();
    if (*status) FreeCurveData();
}

CParamCurve::~CParamCurve() { FreeCurveData(); }

// The pointers are cleared because a constructor that reports failure through its status still
// leaves an object whose destructor runs this again.
void CParamCurve::FreeCurveData() {
    delete knots;
    delete controlPoints;
    knots = nullptr;
    controlPoints = nullptr;
}

// Exchanges the arrays alone; t0, t1 and period stay with their curves and must be brought in line
// separately.
void CParamCurve::SwapCurveData(CParamCurve* other) {
    CKnotVector* k = knots;
    CCyclicPointArray* c = controlPoints;
    knots = other->knots;
    controlPoints = other->controlPoints;
    other->knots = k;
    other->controlPoints = c;
}

ErrorCode CParamCurve::FinishCurve() {
    // The two arrays run in parallel, one counted knot per control point. Knots beyond the count,
    // such as the end knots, are reached through KnotAt.
    if (!knots || !controlPoints || controlPoints->count != knots->count)
        return ReportError(kErrBadSpline, nullptr, kLine + 1);
    ErrorCode e = knots->ValidateKnots();
    if (e) return e;
    // Resets the range to the full knot domain, so a narrower range has to be set after this call.
    knots->GetKnotEnds(&t0, &t1, &period);
    return 0;
}

CSegment* CParamCurve::Clone() const {
    ErrorCode e;
    CParamCurve* copy = new CParamCurve(*this, &e);
    if (copy && e) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// --- evaluation --------------------------------------------------------------------

void CParamCurve::PointInSpan(INT k, double t, CGeomPoint* out) const { PointsInSpan(k, &t, 1, out); }

// Evaluates n parameters of one span by repeated linear interpolation of its control points (de
// Boor). The work arrays have kMaxSplineDegree + 1 rows, so n must not exceed that, and span k
// must not be empty.
void CParamCurve::PointsInSpan(INT k, const double* t, INT n, CGeomPoint* out) const {
    // Plain coordinates: point objects would be built and destroyed by the
    // hundred on every call.
    const INT p = knots->degree;
    double x[kMaxSplineDegree + 1][kMaxSplineDegree + 1], y[kMaxSplineDegree + 1][kMaxSplineDegree + 1];
    double u[2 * kMaxSplineDegree + 2];
    const INT first = k - p;
    // Tells whether points and knots can be read directly or need wrapping. For a cubic with 10 of
    // both, span 3 uses knots 0 to 7 and reads directly, while span 8 reaches knot 12 and wraps.
    const bool inside = first >= 0 && k < controlPoints->count && k + p + 1 < knots->count;
    for (INT j = 0; j <= p; ++j) {
        const CGeomPoint& c = inside ? controlPoints->points[first + j] : *controlPoints->AtWrapped(first + j);
        for (INT i = 0; i < n; ++i) {
            x[i][j] = c.x;
            y[i][j] = c.y;
        }
    }
    for (INT i = 0; i <= 2 * p + 1; ++i) u[i] = inside ? knots->values[first + i] : knots->KnotAt(first + i);
    // At each level lo is at or before knot k and the upper knot at or after knot k + 1, so the
    // divisor covers the whole of span k. Rising j matters: entry j - 1 is overwritten from an
    // entry j that still belongs to the previous level. Degree 1 with coordinates 0 and 8, a
    // quarter into the span, gives 2.
    for (INT r = p; r >= 1; --r)
        for (INT j = 1; j <= r; ++j) {
            const double lo = u[j - r + p], span = u[p + j] - lo;
            for (INT i = 0; i < n; ++i) {
                const double a = (t[i] - lo) / span;
                x[i][j - 1] += (x[i][j] - x[i][j - 1]) * a;
                y[i][j - 1] += (y[i][j] - y[i][j - 1]) * a;
            }
        }
    for (INT i = 0; i < n; ++i) {
        out[i].x = x[i][0];
        out[i].y = y[i][0];
    }
}

ErrorCode CParamCurve::PointAt(double t, CGeomPoint* p) const {
    if (!knots || !controlPoints || controlPoints->count == 0)
        return ReportError(kErrGeomUnsupported, nullptr, kLine + 2);
    INT k;
    ErrorCode e = knots->FindSpan(t, &k);
    if (e) return ReportError(e, nullptr, kLine + 3);
    PointInSpan(k, t, p);
    return 0;
}

ErrorCode CParamCurve::EvalDerivatives(double t, int n, CGeomPoint* out) const {
    if (n > 2 || n < 0) return ReportError(kErrGeomUnsupported, nullptr, kLine + 4);
    if (!knots || !controlPoints || controlPoints->count == 0)
        return ReportError(kErrGeomUnsupported, nullptr, kLine + 5);
    INT k;
    ErrorCode e = knots->FindSpan(t, &k);
    if (e) return ReportError(e, nullptr, kLine + 6);
    const INT p = knots->degree;
    double b[3][kMaxSplineDegree + 1];
    // A null row stands for a derivative that was not asked for; n stops at 2 because three rows
    // exist.
    knots->BasisFunctions(k, t, b[0], n >= 1 ? b[1] : nullptr, n >= 2 ? b[2] : nullptr);
    for (int level = 0; level <= n; ++level) {
        CGeomPoint s(0, 0);
        for (INT j = 0; j <= p; ++j) s += *controlPoints->AtWrapped(k - p + j) * b[level][j];
        out[level] = s;
    }
    return 0;
}

ErrorCode CParamCurve::PointAndTangent(double t, CGeomPoint* p, CGeomPoint* d) const {
    CGeomPoint e[2];
    ErrorCode err = EvalDerivatives(t, 1, e);
    if (err) return err;
    *p = e[0];
    *d = e[1];
    return 0;
}

// --- bounds ------------------------------------------------------------------------

CAxisSlopeFunction::CAxisSlopeFunction(const CParamCurve& c, int a) : curve(c), axis(a) {
    // Widened by three periods on both sides so that a root search begun at a wrapped knot can
    // stay inside; AxisExtent folds the result back with NormalizeParam. An open curve has period
    // 0 and keeps its own range. The qualifier is needed because the constructor's parameter hides
    // the member.
    this->a = c.t0 - 3 * c.period;
    b = c.t1 + 3 * c.period;
    tolerance2 = 1e-12;
}

// The value is the curve's first derivative along the axis and the derivative its second, so a
// root marks a candidate extreme. A parameter without a span yields zeros and success.
ErrorCode CAxisSlopeFunction::ValueAndDerivative(double t, double* value, double* derivative) {
    *value = *derivative = 0;
    INT k;
    if (curve.knots->FindSpan(t, &k)) return 0;
    const INT p = curve.knots->degree;
    double d1[kMaxSplineDegree + 1], d2[kMaxSplineDegree + 1];
    curve.knots->BasisFunctions(k, t, nullptr, d1, d2);
    for (INT j = 0; j <= p; ++j) {
        double c = curve.controlPoints->AtWrapped(k - p + j)->Coordinate(axis);
        *value += d1[j] * c;
        *derivative += d2[j] * c;
    }
    return 0;
}

// Widens min and max by two kinds of candidates: knots repeated at least degree times, where a
// corner or an end can be extreme without a zero slope, and points where the slope along the axis
// vanishes.
ErrorCode CParamCurve::AxisExtent(int axis, double* min, double* max) const {
    if (!knots || !controlPoints || controlPoints->count == 0)
        return ReportError(kErrGeomUnsupported, nullptr, kLine + 7);
    const INT p = knots->degree, n = controlPoints->count;
    ErrorCode e = 0;
    // Knot points where the curve passes through a control point; those
    // before the range's start lie on no part of the curve.
    INT run = 0;
    for (INT i = 0;; ++i) {
        double u = knots->KnotAt(i);
        if (u > t1 + kEps) break;
        ++run;
        if (knots->KnotAt(i + 1) != u) {
            // A clamped cubic begins with four equal knots, so run reaches 4 and the start point
            // is taken in.
            if (run >= p && u >= t0 - kEps) {
                CGeomPoint q;
                if ((e = PointAt(u, &q)) != 0) return ReportError(e, nullptr, kLine + 8);
                q.ExtendRange(axis, min, max);
            }
            run = 0;
        }
    }
    INT s = 0, c = n;
    // A periodic curve also needs the turns across its seam, so the walk begins one point early
    // and ends one late.
    if (period != 0) s = -1, c = n + 1;
    double delta = controlPoints->AtWrapped(s + 1)->Coordinate(axis) - controlPoints->AtWrapped(s)->Coordinate(axis);
    for (INT i = s + 2; i <= c - 1; ++i) {
        double next =
            controlPoints->AtWrapped(i)->Coordinate(axis) - controlPoints->AtWrapped(i - 1)->Coordinate(axis);
        // The slope can change sign only where neighbouring legs of the control polygon do.
        // Coordinates 0, 3, 1 give legs 3 and -2, product -6, and are searched; 0, 3, 5 give 6 and
        // are not. The small positive limit lets flat legs through.
        if (delta * next <= 1e-6) {
            CAxisSlopeFunction f(*this, axis);
            // The knots where this turn acts serve as starting values, since one start may miss a
            // root that another finds. A start without a root, or a root that NormalizeParam
            // rejects, is passed over.
            for (INT j = i; j <= i + p - 1; ++j) {
                double t;
                e = f.FindRoot(knots->KnotAt(j), &t);
                if (e == kErrNoMessage) continue;
                if (e) return ReportError(e, nullptr, kLine + 9);
                if (!NormalizeParam(&t)) continue;
                CGeomPoint q;
                if ((e = PointAt(t, &q)) != 0) return ReportError(e, nullptr, kLine + 10);
                q.ExtendRange(axis, min, max);
            }
        }
        delta = next;
    }
    return 0;
}

ErrorCode CParamCurve::AddAreaIntegral(double* sum) const {
    if (!knots || !controlPoints) return ReportError(kErrGeomUnsupported, nullptr, kLine + 60);
    // Span by span: the quadrature is exact on each polynomial piece, not
    // across the knots where the pieces meet.
    INT k;
    ErrorCode e = knots->FindSpan(t0, &k);
    if (e) return e;
    CAreaIntegrand f(*this);
    double total = 0;
    const INT limit = k + 2 * knots->count + 2;  // past every span of the range
    for (double a = t0; a < t1; ++k) {
        // At the limit b is forced to t1, which ends the loop even if the knots never reach t1.
        // Empty spans leave a unchanged and just advance k.
        double b = k + 1 >= limit ? t1 : std::fmin(knots->KnotAt(k + 1), t1);
        if (b > a) {
            double part;
            if ((e = IntegrateGaussLegendre(f, a, b, &part)) != 0) return e;
            total += part;
            a = b;
        }
    }
    *sum += total;
    return 0;
}

ErrorCode CParamCurve::AddBounds(int exact, CGeomRect* r) const {
    if (!controlPoints) return ReportError(kErrGeomUnsupported, nullptr, kLine + 11);
    // If either axis fails, the control points are used instead. Their box contains the curve, so
    // whatever the exact attempt already added does no harm.
    if (exact && AxisExtent(0, &r->xmin, &r->xmax) == 0 && AxisExtent(1, &r->ymin, &r->ymax) == 0) return 0;
    for (INT i = 0; i < controlPoints->count; ++i) r->Include((*controlPoints)[i]);
    return 0;
}

// Moves a control point; the curve's own end lands on p only where the knots are clamped and the
// range reaches that end.
ErrorCode CParamCurve::MoveEndPoint(int which, const CGeomPoint& p) {
    if (!controlPoints || controlPoints->count == 0) return ReportError(kErrGeomUnsupported, nullptr, kLine + 12);
    (*controlPoints)[which == -1 ? 0 : controlPoints->count - 1] = p;
    return 0;
}

// --- flattening --------------------------------------------------------------------

INT CParamCurve::SpanSteps(INT i, double tolerance) const {
    const CGeomPoint& a = *controlPoints->AtWrapped(i);
    const CGeomPoint& b = *controlPoints->AtWrapped(i + 1);
    const CGeomPoint& c = *controlPoints->AtWrapped(i + 2);
    // Distance of b from the midpoint of its neighbours, a measure of bending. For (0,0), (2,4),
    // (4,0) it is 4; with tolerance 1 and degree 3 that makes 2 + 3 = 5 steps.
    double d = ((a + c) / 2 - b).Length();
    if (std::fabs(d) <= kEps) return 1;
    // In double: a tiny tolerance must not overflow the step count.
    double steps = std::floor(std::sqrt(d / tolerance)) + knots->degree;
    // Written as a negated comparison so that a NaN, as from a negative tolerance, also ends at
    // the cap and is not converted to an integer.
    if (!(steps < kMaxSpanSteps)) return kMaxSpanSteps;
    return static_cast<INT>(steps);
}

ErrorCode CParamCurve::Flatten(IGeomContext* context, CPointSink* sink) const {
    if (!knots || !controlPoints || controlPoints->count == 0)
        return ReportError(kErrGeomUnsupported, nullptr, kLine + 13);
    const double tol = context->GetTolerance();
    const CTransform* device = context->GetDeviceTransform();
    const INT p = knots->degree;
    INT k;
    ErrorCode e = knots->FindSpan(t0, &k);
    if (e) return ReportError(e, nullptr, kLine + 14);
    bool sent = false;
    INT window[kMaxSplineDegree + 1];
    // A span of degree p has p - 1 triples of neighbouring control points. All but the last are
    // loaded here; the loop adds one triple per span and shifts the rest down.
    for (INT j = 1; j <= p - 2; ++j) window[j] = SpanSteps(k - p + j - 1, tol);
    CGeomPoint q[kMaxSplineDegree + 1];
    for (double t = t0; t < t1; ++k) {
        double b = knots->KnotAt(k + 1);
        if (b > t1) b = t1;
        INT m = 1;
        if (p >= 2) {
            window[p - 1] = SpanSteps(k - 2, tol);
            m = 0;
            // The most bent triple decides the step count for the whole span.
            for (INT j = 1; j <= p - 1; ++j)
                if (window[j] > m) m = window[j];
            // Has to happen for empty spans as well, because k moves on regardless and the window
            // must stay aligned with it.
            for (INT j = 1; j <= p - 2; ++j) window[j] = window[j + 1];
        }
        if (p < 2 || (m != 0 && knots->KnotAt(k) != knots->KnotAt(k + 1))) {
            // Steps start at t, not at the knot, since t0 may lie inside the first span.
            double h = (b - t) / m, u = t;
            // The first p steps are evaluated directly. Together with the start point they are the
            // p + 1 values that fix a polynomial of degree p; the start is computed for this and
            // not sent.
            const INT direct = m < p ? m : p;
            double at[kMaxSplineDegree + 1];
            at[0] = t;
            for (INT j = 1; j <= direct; ++j) at[j] = (u += h);
            PointsInSpan(k, at, direct + 1, q);
            // Mapping comes before the differences, so the points added up later are already in
            // device space. This relies on an affine map, which keeps the coordinates polynomials
            // of the same degree.
            for (INT j = 0; j <= direct; ++j) device->Map(q[j], &q[j]);
            for (INT j = 1; j <= direct; ++j) {
                if ((e = sink->AddPoint(q[j], at[j])) != 0) return ReportError(e, nullptr, kLine + 15);
                sent = true;
            }
            if (m > p) {
                // Leaves the last value in q[p], its first difference in q[p-1] and so on down to
                // the constant p-th difference in q[0]. The squares 0, 1, 4 become 2, 3, 4.
                for (INT level = 1; level <= p; ++level)
                    for (INT i = 0; i <= p - level; ++i) q[i] = q[i + 1] - q[i];
                for (INT j = p + 1; j <= m; ++j) {
                    // Rising order is essential, as each difference takes in the one just updated.
                    // From 2, 3, 4 this gives 2, 5, 9, and 9 is the next square.
                    for (INT i = 1; i <= p; ++i) q[i] += q[i - 1];
                    u += h;
                    if ((e = sink->AddPoint(q[p], u)) != 0) return ReportError(e, nullptr, kLine + 16);
                }
            }
        }
        t = b;
    }
    // An empty range sends nothing above, yet the sink still gets the end point.
    if (!sent) {
        CGeomPoint end;
        if ((e = PointAt(t1, &end)) != 0) return ReportError(e, nullptr, kLine + 17);
        device->Map(end, &end);
        if ((e = sink->AddPoint(end, t1)) != 0) return ReportError(e, nullptr, kLine + 18);
    }
    return 0;
}

ErrorCode CParamCurve::AddSampleParams(CParamList* list) const {
    if (!knots) return ReportError(kErrGeomUnsupported, nullptr, kLine + 19);
    const INT p = knots->degree;
    bool any = false;
    double a = t0;
    for (INT i = 0; a < t1; ++i) {
        double b = knots->KnotAt(i);
        if (b > t1) b = t1;
        if (a < b) {
            // Places p parameters strictly inside the span, apart from its ends: a cubic over
            // [0,1] gives 0.25, 0.5 and 0.75. Knots at or before a are skipped.
            double h = (b - a) / (p + 1), s = a;
            for (INT j = 0; j < p; ++j) {
                s += h;
                ErrorCode e = list->Append(s);
                if (e) return e;
                any = true;
            }
            a = b;
        }
    }
    if (!any) return ReportError(kErrGeomUnsupported, nullptr, kLine + 20);
    return 0;
}

ErrorCode CParamCurve::GetSpecialParams(int flag, CParamList** out) const {
    if (!knots) return ReportError(kErrGeomUnsupported, nullptr, kLine + 21);
    return knots->BreakParams(t0, t1, flag, out);
}

ErrorCode CParamCurve::Transform(const CTransform& m) {
    if (!controlPoints) return ReportError(kErrGeomUnsupported, nullptr, kLine + 22);
    // Mapping the control points maps the curve, so knots and range stay as they are.
    return m.MapPointsInPlace(controlPoints);
}

ErrorCode CParamCurve::TransformedCopy(const CTransform& m, CSegment** out) const {
    *out = Clone();
    if (!*out) return ReportError(kErrOutOfMemory, nullptr, kLine + 23);
    return (*out)->Transform(m);
}

// --- records -----------------------------------------------------------------------

DWORD CParamCurve::WriteSize() const {
    // Must count the same three parts that Write emits; a curve without data has size 0, and Write
    // refuses it.
    if (!knots || !controlPoints) return 0;
    return BaseWriteSize() + knots->WriteSize() + controlPoints->StreamSize();
}

ErrorCode CParamCurve::Write(BYTE** cursor) const {
    if (!knots || !controlPoints) return ReportError(kErrGeomUnsupported, nullptr, kLine + 24);
    WriteBase(cursor);
    knots->Write(cursor);
    return controlPoints->Write(cursor);
}

ErrorCode ReadCurveRecord(const BYTE** cursor, size_t available, CSegment** out) {
    *out = nullptr;
    if (available < kSegmentBaseRecordSize) return ReportError(kErrGeomUnsupported, nullptr, kLine + 25);
    double base[3];
    // Range start, range end and period follow the first four bytes. They are copied out because
    // that offset need not suit the alignment of a double.
    std::memcpy(base, *cursor + 4, 24);
    const BYTE* p = *cursor + kSegmentBaseRecordSize;
    ErrorCode e;
    // The constructor sets the range from the knots. The stored range is checked against it and
    // then replaces it, so knots over [0,1] may carry a curve trimmed to [0.25, 0.75]. The negated
    // test also rejects NaN.
    CParamCurve* curve = new CParamCurve(&p, available - kSegmentBaseRecordSize, &e);
    if (!curve) return ReportError(kErrOutOfMemory, nullptr, kLine + 26);
    // The stored range must lie within the knot domain, in order, with the
    // knots' own period.
    if (e == 0 && !(base[0] >= curve->t0 - kEps && base[1] <= curve->t1 + kEps && base[0] <= base[1] &&
                    base[2] == curve->period))
        e = kErrBadSpline;
    if (e) {
        delete curve;
        return ReportError(e, nullptr, kLine + 27);
    }
    curve->t0 = base[0];
    curve->t1 = base[1];
    *cursor = p;
    *out = curve;
    return 0;
}

// --- fitting -----------------------------------------------------------------------

namespace {

// Adds the basis of span k at t to row `row`, columns k-3.. (minus `first`).
void AddBasisRow(CMatrix& m, const CKnotVector& knots, INT row, INT k, double t, INT first) {
    double b[kMaxSplineDegree + 1];
    knots.BasisFunctions(k, t, b, nullptr, nullptr);
    // Adds to the element, so the matrix must start at zero. The row meets the degree + 1 control
    // points ending at k.
    for (INT j = 0; j <= knots.degree; ++j) *m.Element(row, k - knots.degree + j - first) += b[j];
}

}  // namespace

ErrorCode CParamCurve::InterpolateOpenCubic(const CParamList& u) {
    const INT n = controlPoints->count;
    ErrorCode e;
    // Two diagonals on either side are needed by rows 1 and n - 2 alone, whose parameters are not
    // knots; the rows between touch just the direct neighbours.
    CBandMatrix m(n, 2, &e);
    if (e) return ReportError(e, nullptr, kLine + 30);
    *m.Element(0, 0) = 1;
    *m.Element(n - 1, n - 1) = 1;
    AddBasisRow(m, *knots, 1, 3, u[1], 0);
    // With three points row n - 2 is row 1 again, and adding it twice would double it.
    if (n - 2 > 1) AddBasisRow(m, *knots, n - 2, n - 1, u[n - 2], 0);
    // After the removals in the constructor, knot r + 2 is u[r], the right end of span r + 1. The
    // first basis function is zero there, which leaves columns r - 1 to r + 1.
    for (INT r = 2; r <= n - 3; ++r) AddBasisRow(m, *knots, r, r + 1, knots->KnotAt(r + 2), 0);
    if ((e = m.Factor()) != 0 || (e = m.SolvePoints(controlPoints)) != 0) return ReportError(e, nullptr, kLine + 31);
    return 0;
}

ErrorCode CParamCurve::InterpolatePeriodicCubic() {
    const INT n = controlPoints->count;
    ErrorCode e;
    CBandMatrix band(n - 1, 1, &e);
    if (e) return ReportError(e, nullptr, kLine + 32);
    // The last row and column form a border that takes the entries wrapping round the period, so
    // the rest stays tridiagonal.
    CBorderedBandMatrix m(&band, 1, &e);
    if (e) return ReportError(e, nullptr, kLine + 33);
    // Row i states the curve's value at knot i + 2, so the right side must hold the point of that
    // knot in place i.
    if ((e = controlPoints->RotatePoints(2)) != 0) return e;
    for (INT i = 0; i < n; ++i) {
        double b[kMaxSplineDegree + 1];
        knots->BasisFunctions(i + 2, knots->KnotAt(i + 2), b, nullptr, nullptr);
        // At the left end of a span the fourth basis function is zero. Row 0 asks for column -1
        // and the last row for column n, the neighbours across the seam.
        for (INT j = 0; j < 3; ++j) *m.Element(i, i - 1 + j) += b[j];
    }
    if ((e = m.Factor()) != 0 || (e = m.SolvePoints(controlPoints)) != 0) return ReportError(e, nullptr, kLine + 34);
    return 0;
}

ErrorCode CParamCurve::FitLeastSquaresOpen(const CPointArray& q, const CParamList& v) {
    const INT n = q.count;
    ErrorCode e = knots->InsertKnotCopies((*knots)[0], 0, 3);
    if (e) return e;
    if ((e = knots->ValidateKnots()) != 0) return e;
    // The first and last control points are held at the first and last data points and are not
    // solved for.
    const INT unknowns = knots->count - 2;
    if (unknowns < 1) return ReportError(kErrBadSpline, nullptr, kLine + 35);
    // Basis functions that share a span lie at most three columns apart, so the band has seven
    // diagonals; below seven unknowns a dense matrix does as well.
    CMatrix* m = unknowns < 7 ? static_cast<CMatrix*>(new CDenseMatrix(unknowns, &e))
                              : static_cast<CMatrix*>(new CBandMatrix(unknowns, 3, &e));
    if (!m) return ReportError(kErrOutOfMemory, nullptr, kLine + 36);
    CCyclicPointArray rhs(unknowns, &e);
    for (INT i = 0; i < rhs.count; ++i) rhs[i] = CGeomPoint(0, 0);
    // Accumulates the normal equations over the inner points, as the two ends are met exactly.
    // Column k + a - 4 is control point k - 3 + a less the held first one; terms of held points
    // move to the right side with their known values.
    for (INT i = 1; i <= n - 2 && !e; ++i) {
        INT k;
        if ((e = knots->FindSpan(v[i], &k)) != 0) break;
        double b[4];
        knots->BasisFunctions(k, v[i], b, nullptr, nullptr);
        for (INT a = 0; a < 4; ++a) {
            INT ca = k + a - 4;
            if (ca < 0 || ca >= unknowns) continue;
            rhs[ca] += q[i] * b[a];
            for (INT c = 0; c < 4; ++c) {
                INT cb = k + c - 4;
                if (cb < 0)
                    rhs[ca] -= q[0] * (b[a] * b[c]);
                else if (cb >= unknowns)
                    rhs[ca] -= q[n - 1] * (b[a] * b[c]);
                else
                    *m->Element(ca, cb) += b[a] * b[c];
            }
        }
    }
    if (!e && (e = m->Factor()) == 0) e = m->SolvePoints(&rhs);
    delete m;
    if (e) return ReportError(e, nullptr, kLine + 37);
    // Held ends plus unknowns add up to the knot count, which FinishCurve checks next.
    controlPoints->RemoveAll();
    if ((e = controlPoints->Add(q[0])) != 0 || (e = controlPoints->Append(rhs, 0, rhs.count)) != 0 ||
        (e = controlPoints->Add(q[n - 1])) != 0)
        return e;
    return 0;
}

ErrorCode CParamCurve::FitLeastSquaresPeriodic(const CPointArray& q, const CParamList& v) {
    const INT n = q.count;
    ErrorCode e = 0;
    if (knots->count == 1 || knots->count == 2) {
        // With one or two knots in the period, knots are refined at data parameters about a
        // quarter, half and three quarters through. For 8 points these are entries 2, 4 and 6.
        double at[3] = {v[n / 4], v[n / 2], v[3 * n / 4]};
        INT pick[2] = {0, 1};
        INT picks = 3;
        if (knots->count == 2) {
            picks = 2;
            double u1 = (*knots)[1];
            // With two knots, two of the three places are chosen away from the existing knot: the
            // first two if it lies at or past the third, the last two if at or before the first,
            // otherwise the outer ones.
            if (u1 >= at[2]) pick[0] = 0, pick[1] = 1;
            else if (u1 <= at[0]) pick[0] = 1, pick[1] = 2;
            else pick[0] = 0, pick[1] = 2;
        }
        for (INT i = 0; i < picks && !e; ++i) {
            double t = picks == 3 ? at[i] : at[pick[i]];
            INT index, r;
            e = knots->RefineToMultiplicity(&t, 2, &index, &r);
        }
        if (e) return e;
    }
    if ((e = knots->ValidateKnots()) != 0) return e;
    const INT unknowns = knots->count;
    CBandMatrix* band = nullptr;
    CMatrix* m = nullptr;
    if (unknowns < 7) {
        m = new CDenseMatrix(unknowns, &e);
    } else {
        // Three border rows and columns hold the products that wrap round the period. The bordered
        // matrix does not own the band, so both are deleted here, the matrix first.
        band = new CBandMatrix(unknowns - 3, 3, &e);
        if (band && !e) m = new CBorderedBandMatrix(band, 3, &e);
    }
    if (!m || e) {
        delete m;
        delete band;
        return ReportError(e ? e : kErrOutOfMemory, nullptr, kLine + 38);
    }
    ErrorCode e2;
    CCyclicPointArray rhs(unknowns, &e2);
    if (e2) e = e2;
    for (INT i = 0; i < rhs.count; ++i) rhs[i] = CGeomPoint(0, 0);
    for (INT i = 0; i < n && !e; ++i) {
        INT k;
        if ((e = knots->FindSpan(v[i], &k)) != 0) break;
        double b[4];
        knots->BasisFunctions(k, v[i], b, nullptr, nullptr);
        for (INT a = 0; a < 4; ++a) {
            // Columns wrap: with 7 unknowns, span 1 uses columns 5, 6, 0 and 1. All data points
            // take part, for no control point is held.
            INT ca = rhs.Wrapped(k + a - 3);
            rhs[ca] += q[i] * b[a];
            for (INT c = 0; c < 4; ++c) *m->Element(ca, rhs.Wrapped(k + c - 3)) += b[a] * b[c];
        }
    }
    if (!e && (e = m->Factor()) == 0) e = m->SolvePoints(&rhs);
    delete m;
    delete band;
    if (e) return ReportError(e, nullptr, kLine + 39);
    controlPoints->RemoveAll();
    return controlPoints->Append(rhs, 0, rhs.count);
}

ErrorCode CParamCurve::AppendControlPoint(double t, const CGeomPoint& p) {
    if (!knots || !controlPoints) return ReportError(kErrGeomUnsupported, nullptr, kLine + 40);
    // Tested before anything changes; below, one knot and one point are added so that the counts
    // stay equal.
    if (controlPoints->count >= kMaxKnots) return ReportError(kErrTooManyKnots, nullptr, kLine + 41);
    ErrorCode e = knots->AppendPeriodKnot(t);
    if (e) return e;
    if ((e = SetEnd(t)) != 0) return ReportError(e, nullptr, kLine + 42);
    if ((e = controlPoints->Add(p)) != 0) return ReportError(e, nullptr, kLine + 43);
    return 0;
}

ErrorCode CParamCurve::CloseIfNearlyClosed(double distance) {
    if (!controlPoints || controlPoints->count == 0 || GetPeriod() != 0) return 0;
    CGeomPoint& last = (*controlPoints)[controlPoints->count - 1];
    // Copies the first point exactly, so later comparisons of the ends need no tolerance. A
    // periodic curve was left out above.
    if ((last - (*controlPoints)[0]).Length() <= distance) last = (*controlPoints)[0];
    return 0;
}

ErrorCode CParamCurve::RefitTail(const CParamList& u, const CPointArray& q) {
    if (!knots || !controlPoints) return ReportError(kErrGeomUnsupported, nullptr, kLine + 44);
    const INT n = controlPoints->count, m = q.count, kept = n - m;
    if (m < 2 || u.count != m || kept < 0 || knots->count != n || knots->degree != 3)
        return ReportError(kErrGeomArgument, nullptr, kLine + 45);
    knots->SetKnot(n, u[m - 1]);
    ErrorCode e = SetEnd(u[m - 1]);
    if (e) return ReportError(e, nullptr, kLine + 46);
    // Skips u[m-2], as the constructor does, so the last two intervals share one polynomial, and
    // leaves the first four knots alone. With n = 10 and m = 5, knot 10 becomes u[4] and knots 9,
    // 8, 7 become u[2], u[1], u[0].
    for (INT j = 0; m - 3 - j >= 0 && n - 1 - j >= 4; ++j) knots->SetKnot(n - 1 - j, u[m - 3 - j]);
    knots->spanHint = n - 1;
    if ((e = knots->ValidateKnots()) != 0) return e;
    if (kept == 0) {
        for (INT i = 0; i < m; ++i) (*controlPoints)[i] = q[i];
        return InterpolateOpenCubic(u);
    }
    // Unknowns P(kept-1) .. P(n-1): the first held, the last at Q(m-1), the
    // others through Q(r-1) at u(r-1). Points outside the window stay and
    // go to the right side.
    const INT size = m + 1, first = kept - 1;
    CDenseMatrix a(size, &e);
    if (e) return ReportError(e, nullptr, kLine + 47);
    CPointArray rhs(size, &e);
    if (e) return ReportError(e, nullptr, kLine + 48);
    rhs[0] = (*controlPoints)[first];
    for (INT i = 0; i < m; ++i) rhs[i + 1] = q[i];
    *a.Element(0, 0) = 1;
    *a.Element(size - 1, size - 1) = 1;
    for (INT r = 1; r < size - 1; ++r) {
        INT k;
        if ((e = knots->FindSpan(u[r - 1], &k)) != 0) return ReportError(e, nullptr, kLine + 49);
        double b[4];
        knots->BasisFunctions(k, u[r - 1], b, nullptr, nullptr);
        for (INT j = 0; j < 4; ++j) {
            INT column = k - 3 + j - first;
            if (column >= 0 && column < size)
                *a.Element(r, column) += b[j];
            else
                rhs[r] -= *controlPoints->AtWrapped(k - 3 + j) * b[j];
        }
    }
    if ((e = a.Factor()) != 0 || (e = a.SolvePoints(&rhs)) != 0) return ReportError(e, nullptr, kLine + 50);
    // Written back only after solving, since the rows above read the old control points. Entry 0
    // is the held point and is skipped.
    for (INT i = 1; i < size; ++i) (*controlPoints)[first + i] = rhs[i];
    return 0;
}
