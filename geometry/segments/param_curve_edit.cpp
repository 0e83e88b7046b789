// Structural edits of spline curves: knot insertion, splitting, reversal
// and the degree change, all resting on InterpolateFromCurve.
#include <cmath>

#include "geometry/base/fit_matrix.h"
#include "geometry/segments/param_curve.h"
#include "geometry/base/abort_pump.h"
#include "geometry/base/param_list.h"
#include "geometry/segments/segment_pair.h"

namespace {

// Base for the third argument of ReportError. Each call in these functions adds its own offset, 1
// to 14 so far, so a new call should take an unused one.
constexpr SHORT kLine = 29700;
// A distance in parameter units, not in drawing units: a split this close to an end of the knot
// domain makes no second piece.
constexpr double kSplitTolerance = 1e-7;

}  // namespace

// Sets up one equation for each unknown control point: the curve at a Greville point must equal
// the source there. The control points are written after the solve has succeeded, so a failure
// leaves them as they were.
ErrorCode CParamCurve::InterpolateFromCurve(const CSegment& source, INT first, INT count) {
    if (!knots || !controlPoints || controlPoints->count == 0)
        return ReportError(kErrGeomUnsupported, nullptr, kLine + 1);
    const INT p = knots->degree, n = controlPoints->count;
    INT c = count < n ? count : n;
    if (c < 1) return 0;
    // On a periodic curve the basis functions of the last rows wrap round to the first columns.
    // Those entries lie outside the band, so a border of p rows and columns takes them.
    const INT w = knots->EffectivePeriod() != 0 ? p : 0;
    ErrorCode e = 0;
    CMatrix* m = nullptr;
    CBandMatrix* band = nullptr;
    // A band of half-width p has 2p + 1 diagonals, so a smaller system is stored dense. For a
    // cubic that means fewer than 7 unknowns.
    if (2 * p + 1 > c || c - w < 1) {
        m = new CDenseMatrix(c, &e);
    } else {
        band = new CBandMatrix(c - w, p, &e);
        if (band && !e) m = w > 0 ? static_cast<CMatrix*>(new CBorderedBandMatrix(band, w, &e)) : band;
    }
    ErrorCode e2;
    CPointArray rhs(c, &e2);
    if (!m || e || e2) {
        if (!e) e = e2;
        if (m != band) delete m;
        delete band;
        return ReportError(e ? e : kErrOutOfMemory, nullptr, kLine + 2);
    }
    double sum = 0;
    // The Greville point of control point i is the mean of the p knots after knot i. The sum
    // slides along: with p = 3 and knots 0, 0, 0, 0, 1 the first point is 0 and the second (0 + 0
    // + 1) / 3.
    for (INT j = 1; j <= p; ++j) sum += knots->KnotAt(first + j);
    for (INT i = 0; i < c && !e; ++i) {
        double g = sum / p;
        sum += knots->KnotAt(first + i + p + 1) - knots->KnotAt(first + i + 1);
        if ((e = source.PointAt(g, &rhs[i])) != 0) break;
        INT k;
        if ((e = knots->FindSpan(g, &k)) != 0) break;
        double b[kMaxSplineDegree + 1];
        knots->BasisFunctions(k, g, b, nullptr, nullptr);
        for (INT j = 0; j <= p; ++j) {
            // Columns count from `first`. A control point outside the run keeps its value, so its
            // share moves to the right-hand side. The entries are added up because on a short
            // closed curve two basis functions can fall on the same control point.
            INT column = controlPoints->Wrapped(k - p + j - first);
            if (column < c)
                *m->Element(i, column) += b[j];
            else
                rhs[i] -= *controlPoints->AtWrapped(k - p + j) * b[j];
        }
    }
    if (!e && (e = m->Factor()) == 0) e = m->SolvePoints(&rhs);
    if (!e)
        for (INT i = 0; i < c; ++i) *controlPoints->AtWrapped(first + i) = rhs[i];
    // Without a border m and band are the same object, and with one they are two. The test makes
    // sure that each is deleted once.
    if (m != band) delete m;
    delete band;
    if (e) return ReportError(e, nullptr, kLine + 3);
    return 0;
}

// Works on a copy and swaps at the end, because the unchanged curve must serve as the source of
// the interpolation and must survive a failure.
ErrorCode CParamCurve::InsertKnot(double* t, INT s, INT* index, INT* inserted) {
    *inserted = 0;
    ErrorCode e;
    CParamCurve copy(*this, &e);
    if (e || !copy.knots) return ReportError(e ? e : kErrGeomUnsupported, nullptr, kLine + 4);
    if ((e = copy.knots->RefineToMultiplicity(t, s, index, inserted)) != 0) return e;
    if (*inserted == 0) return 0;
    const INT p = knots->degree;
    // One new knot changes p control points and each further one adds another. A cubic that gains
    // 2 knots therefore has 4 points recomputed, starting p before the new knot. The space must be
    // opened first, so that points and knots are equally many again when the equations are built.
    if ((e = copy.controlPoints->InsertSpaceWrapped(*index - 1, *inserted)) != 0 ||
        (e = copy.InterpolateFromCurve(*this, *index - p, *inserted + p - 1)) != 0) {
        *inserted = 0;
        return ReportError(e, nullptr, kLine + 5);
    }
    // The old knots and points go to the copy and are freed with it.
    SwapCurveData(&copy);
    return 0;
}

ErrorCode CParamCurve::Split(double t, int side, CSegment** before, CSegment** after) const {
    *before = *after = nullptr;
    if (!knots || !controlPoints) return ReportError(kErrGeomUnsupported, nullptr, kLine + 6);
    double start, end;
    knots->GetDomain(&start, &end);
    if (!NormalizeParam(&t) || (side != -1 && side != 1 && side != 2))
        return ReportError(kErrGeomUnsupported, nullptr, kLine + 7);
    ErrorCode e;
    CParamCurve* c = new CParamCurve(*this, &e);
    if (!c) return ReportError(kErrOutOfMemory, nullptr, kLine + 8);
    INT index, inserted, f, l, m;
    // Asking for s = 0 raises t to multiplicity p, where the curve passes through a control point.
    // The cuts below rely on this: f is the first index of the run of t, and P(f - 1) lies on the
    // curve at t.
    if (e || (e = c->InsertKnot(&t, 0, &index, &inserted)) != 0 ||
        (e = c->knots->Multiplicity(&t, &f, &l, &m)) != 0) {
        delete c;
        return ReportError(e, nullptr, kLine + 9);
    }
    const INT p = knots->degree;
    if (GetPeriod() != 0) {
        // Opened at t: the run of t first, then clamped by one more copy and
        // the control point on the curve there, repeated in front.
        CKnotVector* k = c->knots;
        CCyclicPointArray* pts = c->controlPoints;
        if ((e = k->RebaseKnots(f)) == 0 && (e = pts->RotatePoints(f)) == 0) {
            CGeomPoint last = pts->points[pts->count - 1];  // the insertion moves it
            if ((e = k->InsertKnotCopies(k->KnotAt(0), 0, 1)) == 0 && (e = pts->InsertAt(last, 0)) == 0)
                e = c->FinishCurve();
        }
        if (e) {
            delete c;
            return ReportError(e, nullptr, kLine + 10);
        }
        // With side 2 both outputs point to the same object, so the caller may delete it just
        // once.
        if (side != 1) *before = c;
        if (side != -1) *after = c;
        return 0;
    }
    // At the start of the domain there is no piece before t. A caller that asked for that piece
    // alone gets success with both outputs null.
    if (t < start + kSplitTolerance) {
        if (side != -1) *after = c; else delete c;
        return 0;
    }
    if (t > end - kSplitTolerance) {
        if (side != 1) *before = c; else delete c;
        return 0;
    }
    CParamCurve* b = nullptr;
    if (side != 1) {
        // The copy for side 2 has to be taken before c is cut down to the later piece.
        b = c;
        if (side == 2) {
            b = new CParamCurve(*c, &e);
            if (!b || e) {
                delete b;
                delete c;
                return ReportError(e ? e : kErrOutOfMemory, nullptr, kLine + 11);
            }
        }
        INT n = b->knots->count;
        // Example: a cubic with 4 points on [0, 1], split at 0.5, has 7 knots and 7 points after
        // the insertion, and f = 4. This piece keeps knots 0 to 3 and points P0 to P3.
        b->knots->RemoveKnots(f, n - f);
        b->controlPoints->RemoveAtWrapped(f, n - f);
        // The knot period ends the knots at t, the clamped end.
        b->knots->period = t - (*b->knots)[0];
        b->t1 = t;
        b->period = 0;
    }
    if (side != -1) {
        // The later piece also keeps P(f - 1), the point shared at t. In the same example 3 knots
        // and 3 points go, P3 to P6 stay, and the knot left in front, still 0, becomes 0.5 to
        // complete the p + 1 copies of a clamped start.
        c->knots->RemoveRange(0, f - 1);
        c->controlPoints->RemoveAt(0, f - 1);
        c->knots->SetKnot(0, t);
        c->knots->period = end - t;
        // The knots have become fewer, so the hint is set to the last one that still exists.
        c->knots->spanHint = c->knots->count - 1;
        c->t0 = t;
        c->period = 0;
        *after = c;
    }
    if (b) {
        b->knots->spanHint = b->knots->count - 1;
        *before = b;
    }
    return 0;
}

ErrorCode CParamCurve::Reverse() {
    if (!knots || !controlPoints) return ReportError(kErrGeomUnsupported, nullptr, kLine + 12);
    // The reversal maps t to u0 + P - t: the range goes with it.
    double mirror = (*knots)[0] + knots->period, a = t0, b = t1;
    knots->ReverseKnots();
    controlPoints->ReversePoints();
    // Called for the period; the two range ends it writes are replaced next. With a first knot of
    // 0, a knot period of 10 and a range of 2 to 5, the reversed range is 5 to 8.
    knots->GetKnotEnds(&t0, &t1, &period);
    t0 = mirror - b;
    t1 = mirror - a;
    return 0;
}

// The range comes from the base copy and the knots from the degree change. Any failure after the
// knots are made ends in FreeCurveData, so a failed curve holds neither member.
CParamCurve::CParamCurve(const CParamCurve& s, INT degree, ErrorCode* status) : CSegment(s) {
    *status = kErrGeomUnsupported;
    if (degree < 1) {
        *status = kErrGeomArgument;
        return;
    }
    if (!s.knots || !s.controlPoints) return;
    knots = new CKnotVector(*s.knots, degree, status, KnotDegreeChange{});
    if (!knots) *status = kErrOutOfMemory;
    if (*status == 0) {
        // The knots are validated before the interpolation, which evaluates basis functions on
        // them. At an unchanged degree nothing needs solving and the control points are copied.
        if (s.knots->degree != degree) {
            controlPoints = new CCyclicPointArray(knots->count, status);
            if (!controlPoints) *status = kErrOutOfMemory;
            if (*status == 0) *status = knots->ValidateKnots();
            if (*status == 0) *status = InterpolateFromCurve(s, 0, knots->count);
        } else {
            controlPoints = new CCyclicPointArray(*s.controlPoints, status);
            if (!controlPoints) *status = kErrOutOfMemory;
            if (*status == 0) *status = FinishCurve();
        }
    }
    if (*status) FreeCurveData();
}

INT CParamCurve::SpansApart(INT i, INT j) const {
    const INT p = knots->degree;
    // Spans at most p apart share a control point, so the box test could not separate them. For a
    // cubic, span 5 uses P2 to P5 and span 8 uses P5 to P8. Such pairs are reported as apart
    // without a test.
    if (std::abs(i - j) <= p) return 1;
    CGeomRect a, b;
    for (INT k = 0; k <= p; ++k) {
        a.Include(*controlPoints->AtWrapped(i - p + k));
        b.Include(*controlPoints->AtWrapped(j - p + k));
    }
    // A span lies in the convex hull of its p + 1 control points, so disjoint boxes prove that
    // there is no crossing. Overlapping boxes prove nothing and the pair is searched.
    return a.Overlaps(b) ? 0 : 1;
}

ErrorCode CParamCurve::SelfIntersections(CParamList* list) const {
    if (!knots || !controlPoints) return ReportError(kErrGeomUnsupported, nullptr, kLine + 13);
    CSegmentPair* pair;
    ErrorCode e = MakeSegmentPair(this, this, 1, &pair);
    if (e) return e;
    const INT g = knots->degree + 1, n = knots->count;
    double a = t0;
    for (INT i = 0; a < t1 && i < n && !e; ++i) {
        double b = knots->KnotAt(i + 1) < t1 ? knots->KnotAt(i + 1) : t1;
        // A repeated knot gives a span of no length, which is passed over here and in the inner
        // loop.
        if (a < b) {
            if (PumpAbortMessages()) {
                e = kErrCancel;
                break;
            }
            double c = t0;
            for (INT j = 0; c < t1 && j < n && !e; ++j) {
                double d = knots->KnotAt(j + 1) < t1 ? knots->KnotAt(j + 1) : t1;
                if (c < d && !SpansApart(i, j)) {
                    // The full grid of start pairs inside the two spans.
                    double h = (b - a) / g, h2 = (d - c) / g;
                    // The span ends are left out. A cubic has g = 4, so the starts lie at 1/4, 1/2
                    // and 3/4 of each span, 9 pairs in all.
                    for (INT k = 1; k < g && !e; ++k)
                        for (INT l = 1; l < g && !e; ++l) e = AddSelfCrossingNear(*pair, a + k * h, c + l * h2, list);
                }
                c = d;
            }
        }
        a = b;
    }
    delete pair;
    if (e) return ReportError(e, nullptr, kLine + 14);
    return 0;
}
