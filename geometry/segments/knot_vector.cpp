/*
 * Evaluates and edits the knots of a B-spline held as one stored period of an endless sequence.
 * KnotAt turns an index into a stored value plus whole periods, and FindSpan answers in the same
 * extended numbering, so BasisFunctions and Multiplicity read past either end without special
 * cases. FindSpan keeps its last answer in spanHint, even on a const vector, and inserting,
 * removing or reversing knots puts the hint back on the last knot. ValidateKnots checks order, run
 * lengths and period, which the constructors taking bytes or a list do not.
 */
#include "geometry/segments/knot_vector.h"

#include <cmath>
#include <cstring>

namespace {

constexpr SHORT kLine = 29300;
constexpr int kMaxWrapPeriods = 9;

bool DegreeInRange(INT d) { return d >= 1 && d <= kMaxSplineDegree; }

// One derivative level of the basis: from the q values R(0..q-1) of the
// degree q-1 functions N(k-q+1..k) to the q+1 derivatives of N(k-q..k).
void DeriveRow(const CKnotVector& kv, INT k, INT q, const double* r, double* out) {
    for (INT j = 0; j <= q; ++j) {
        INT i = k - q + j;
        double v = 0;
        if (j > 0) {
            // A zero difference means repeated knots; its term counts as 0, the usual convention
            // for 0/0 in this recurrence.
            double d = kv.KnotAt(i + q) - kv.KnotAt(i);
            if (d != 0) v += r[j - 1] / d;
        }
        if (j < q) {
            double d = kv.KnotAt(i + q + 1) - kv.KnotAt(i + 1);
            if (d != 0) v -= r[j] / d;
        }
        out[j] = q * v;
    }
}

}  // namespace

CKnotVector::CKnotVector(const CKnotVector& source, ErrorCode* status) : CParamList() {
    *status = 0;
    if (source.count > 0) {
        if ((*status = InsertSpace(0, source.count)) != 0) return;
        std::memcpy(values, source.values, sizeof(double) * count);
    }
    degree = source.degree;
    spanHint = source.spanHint;
    period = source.period;
}

CKnotVector::CKnotVector(const BYTE** cursor, size_t available, ErrorCode* status) {
    *status = 0;
    growthStep = 10;
    if (available < kKnotRecordHeaderSize) {
        *status = kErrGeomUnsupported;
        return;
    }
    const BYTE* p = *cursor;
    DWORD n, d;
    std::memcpy(&n, p, 4);
    std::memcpy(&d, p + 4, 4);
    if (n > static_cast<DWORD>(kMaxKnots) || d < 1 || d > static_cast<DWORD>(kMaxSplineDegree)) {
        *status = kErrBadSpline;
        return;
    }
    // Dividing the bytes left, instead of multiplying n, cannot overflow, and the header test
    // above keeps the subtraction from wrapping. With 56 bytes, (56 - 16) / 8 allows 5 knots.
    if (n > (available - kKnotRecordHeaderSize) / 8) {
        *status = kErrGeomUnsupported;
        return;
    }
    if (n > 0 && (*status = InsertSpace(0, static_cast<INT>(n))) != 0) return;
    degree = static_cast<INT>(d);
    std::memcpy(&period, p + 8, 8);
    if (n > 0) std::memcpy(values, p + 16, 8 * n);
    spanHint = count - 1;
    *cursor = p + kKnotRecordHeaderSize + 8 * n;
}

CKnotVector::CKnotVector(const CParamList& list, INT d, ErrorCode* status) {
    *status = 0;
    if (list.count < 2 || list.count > kMaxKnots || !DegreeInRange(d)) {
        *status = kErrBadSpline;
        return;
    }
    if ((*status = InsertSpace(0, list.count - 1)) != 0) return;
    std::memcpy(values, list.values, sizeof(double) * count);
    degree = d;
    // The closing value survives only in the period: 0, 1, 3 is stored as 0, 1 with period 3, and
    // KnotAt(2) gives the 3 back.
    period = list[list.count - 1] - list[0];
    spanHint = count - 1;
}

CKnotVector::CKnotVector(INT c, INT d, ErrorCode* status) {
    *status = 0;
    if (c > kMaxKnots || !DegreeInRange(d)) {
        *status = kErrBadSpline;
        return;
    }
    degree = d;
    if (c > 0 && (*status = InsertSpace(0, c)) != 0) return;
    // InsertSpace served only to obtain the buffer; the vector itself starts empty.
    count = 0;
}

CKnotVector::CKnotVector(const CKnotVector& s, INT d, ErrorCode* status, KnotDegreeChange) {
    *status = 0;
    if (!DegreeInRange(d)) {
        *status = kErrBadSpline;
        return;
    }
    for (INT i = 0; i < s.count && *status == 0;) {
        INT m = 1;
        while (i + m < s.count && std::fabs(s[i + m] - s[i]) <= kKnotTolerance) ++m;
        // The run at index 0 is exempt because a clamped vector opens with degree + 1 equal knots.
        if (i > 0 && m > s.degree) {
            *status = kErrGeomUnsupported;
            break;
        }
        // Continuity at a knot is degree minus multiplicity, so both must rise together: from
        // degree 2 to 3 a single knot becomes double and stays C1. Lowering the degree can give 0
        // or less, and one copy is then kept.
        INT copies = m + d - s.degree;
        if (copies < 1) copies = 1;
        if (count + copies > kMaxKnots) {
            *status = kErrTooManyKnots;
            break;
        }
        for (INT c = 0; c < copies && *status == 0; ++c) *status = Append(s[i]);
        i += m;
    }
    if (*status) {
        RemoveAll();
        return;
    }
    period = s.period;
    degree = d;
    spanHint = count - 1;
}

INT CKnotVector::RemoveKnots(INT start, INT r) {
    if (count > 0 && r > 0) {
        WrapIndex(&start);
        if (r > count) r = count;
        // The removal may run over the end: of 10 knots, start 8 and r 5 take 2 here and then 3
        // from the front.
        INT here = r < count - start ? r : count - start;
        RemoveRange(start, here);
        if (r - here > 0) RemoveRange(0, r - here);
    }
    spanHint = count - 1;
    return count - r;
}

INT CKnotVector::WrapIndex(INT* i) const {
    if (count <= 0) return 0;
    // Division truncates towards zero, so negative indices need the correction below: with 5
    // knots, -2 gives w 0 and r -2, which become -1 and 3.
    INT w = *i / count;
    INT r = *i - w * count;
    if (r < 0) {
        r += count;
        --w;
    }
    *i = r;
    return w;
}

double CKnotVector::KnotAt(INT i) const {
    if (count <= 0) return 0;
    INT w = WrapIndex(&i);
    return values[i] + w * period;
}

ErrorCode CKnotVector::WrapParam(double* t, INT* offset) const {
    // A t equal to the period's end stays there and is not wrapped to the start.
    double v = *t, u0 = count > 0 ? values[0] : 0, end = u0 + period;
    int w = 0;
    // Stop as soon as the limit is passed: a tiny period and a far
    // parameter would otherwise turn for a very long time.
    while (v > end && w < kMaxWrapPeriods) v -= period, ++w;
    while (v < u0 && w > -kMaxWrapPeriods) v += period, --w;
    *t = v;
    *offset = count * w;
    if (w >= kMaxWrapPeriods || w <= -kMaxWrapPeriods) return ReportError(kErrGeomUnsupported, nullptr, kLine + 1);
    return 0;
}

// Repeated knots are stepped over before returning, because BasisFunctions needs a span with
// width. For a clamped 0, 0, 0, 1 of degree 2, t = 0 gives span 2, not 0.
ErrorCode CKnotVector::FindSpan(double t, INT* span) const {
    const INT n = count;
    if (n <= 0) {
        *span = 0;
        return ReportError(kErrBadSpline, nullptr, kLine + 2);
    }
    INT w = 0;
    ErrorCode e = 0;
    if (EffectivePeriod() != 0) e = WrapParam(&t, &w);
    if (spanHint < 0 || spanHint >= n) spanHint = n - 1;
    if (!e) {
        // Tries the remembered span, the one after it and the last before searching, which pays
        // when successive parameters lie close together.
        INT k = spanHint;
        const double* u = values;
        if (u[k] <= t) {
            if (k == n - 1 || u[k + 1] > t) {
            } else if (k + 1 == n - 1 || u[k + 2] > t) {
                spanHint = k + 1;
            } else if (u[n - 1] <= t) {
                spanHint = n - 1;
            } else {
                spanHint = FindInterval(t, k + 2, n - 1);
            }
        } else if (k >= 1) {
            spanHint = k - 1;
            if (k - 1 >= 1 && u[k - 1] > t) spanHint = FindInterval(t, 0, k - 1);
        }
    }
    while (spanHint < n - 1 && values[spanHint] >= values[spanHint + 1]) ++spanHint;
    *span = spanHint + w;
    if (e) return ReportError(e, nullptr, kLine + 3);
    return 0;
}

void CKnotVector::BasisFunctions(INT k, double t, double* outValues, double* first, double* second) const {
    const INT p = degree;
    double left[kMaxSplineDegree + 1], right[kMaxSplineDegree + 1];
    double n[kMaxSplineDegree + 1], m[kMaxSplineDegree + 1], l[kMaxSplineDegree + 1];
    n[0] = 1;
    if (p - 1 == 0) m[0] = 1;
    if (p - 2 == 0) l[0] = 1;
    for (INT j = 1; j <= p; ++j) {
        left[j] = t - KnotAt(k + 1 - j);
        right[j] = KnotAt(k + j) - t;
        double saved = 0;
        for (INT r = 0; r < j; ++r) {
            double temp = n[r] / (right[r + 1] + left[j - r]);
            n[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        n[j] = saved;
        // The rows of degree p - 1 and p - 2 are saved as they pass, since the derivatives are
        // built from them and n is overwritten. When such a row has degree 0, it was set before
        // the loop.
        if (j == p - 1) std::memcpy(m, n, sizeof(double) * j + sizeof(double));
        if (j == p - 2) std::memcpy(l, n, sizeof(double) * j + sizeof(double));
    }
    if (outValues) std::memcpy(outValues, n, sizeof(double) * (p + 1));
    if (first) DeriveRow(*this, k, p, m, first);
    if (second) {
        if (p < 2) {
            for (INT j = 0; j <= p; ++j) second[j] = 0;
        } else {
            // Derivatives obey the same recurrence as the functions, so two applications turn the
            // degree p - 2 values into second derivatives of degree p.
            double d1[kMaxSplineDegree + 1];
            DeriveRow(*this, k, p - 1, l, d1);
            DeriveRow(*this, k, p, d1, second);
        }
    }
}

ErrorCode CKnotVector::BasisAt(double t, double* out) const {
    INT k;
    ErrorCode e = FindSpan(t, &k);
    if (e) return e;
    // t can go in unwrapped, because k is numbered in t's own period.
    BasisFunctions(k, t, out, nullptr, nullptr);
    return 0;
}

ErrorCode CKnotVector::Multiplicity(double* t, INT* first, INT* last, INT* multiplicity) const {
    INT k;
    ErrorCode e = FindSpan(*t, &k);
    if (e) return e;
    double v = *t;
    bool onKnot = true;
    // Both ends of the span are compared, since rounding can leave t just below the knot that
    // closes it.
    if (std::fabs(v - KnotAt(k)) <= kKnotTolerance) {
        v = KnotAt(k);
    } else if (std::fabs(v - KnotAt(k + 1)) <= kKnotTolerance) {
        ++k;
        v = KnotAt(k);
    } else {
        onKnot = false;
    }
    if (onKnot) {
        INT f = k, l = k;
        // A knot run never spans more than a period's knots.
        while (k - f < count && std::fabs(KnotAt(f - 1) - v) <= kKnotTolerance) --f;
        while (l - f + 1 < count && std::fabs(KnotAt(l + 1) - v) <= kKnotTolerance) ++l;
        *first = f;
        *last = l;
        *multiplicity = l - f + 1;
    } else {
        *first = k;
        *last = k + 1;
        *multiplicity = 0;
    }
    *t = v;
    return 0;
}

ErrorCode CKnotVector::RefineToMultiplicity(double* t, INT s, INT* index, INT* inserted) {
    INT first, last, m;
    *inserted = 0;
    ErrorCode e = Multiplicity(t, &first, &last, &m);
    if (e) return e;
    // Degree 3 with s = 0 and one knot already present needs 3 - 0 - 1 = 2 more copies.
    INT r = degree - s - m;
    *index = last;
    if (r < 1) return 0;
    // Copies go into the stored period: an index past it has no place.
    if (last < 0 || last > count) return ReportError(kErrGeomUnsupported, nullptr, kLine + 4);
    if ((e = InsertKnotCopies(*t, last, r)) != 0) return e;
    *inserted = r;
    return 0;
}

// The caller must choose an index where the value keeps the list non-decreasing; index count
// appends. The period stays as it is.
ErrorCode CKnotVector::InsertKnotCopies(double value, INT index, INT r) {
    if (r < 0) return ReportError(kErrBadSpline, nullptr, kLine + 5);
    if (count + r > kMaxKnots) return ReportError(kErrTooManyKnots, nullptr, kLine + 6);
    if (index < 0 || index > count) return ReportError(kErrGeomUnsupported, nullptr, kLine + 7);
    ErrorCode e = InsertSpace(index, r);
    if (e) return e;
    for (INT i = 0; i < r; ++i) values[index + i] = value;
    spanHint = count - 1;
    return 0;
}

// Mirrors the period and moves its start to 0. The opening run stays in front, since index 0 holds
// the period's start: with period 4, 0, 0, 0, 1, 2 becomes 0, 0, 0, 2, 3.
void CKnotVector::ReverseKnots() {
    if (count <= 0) return;
    double first = values[0], end = first + period;
    INT i = 0;
    while (i < count && values[i] == first) values[i++] = 0;
    for (INT a = i, b = count - 1; a <= b; ++a, --b) {
        double front = values[a], back = values[b];
        values[a] = end - back;
        values[b] = end - front;
    }
    spanHint = count - 1;
}

ErrorCode CKnotVector::RebaseKnots(INT offset) {
    if (offset == 0 || count <= 0) return 0;
    ErrorCode e;
    // KnotAt reads the values being replaced, so the new ones are gathered apart first. Knots 0,
    // 1, 2 with period 4 and offset 1 become 1, 2, 4.
    CParamList fresh(count, &e);
    if (e) return 0;  // nothing changes when the buffer cannot be had
    for (INT i = 0; i < count; ++i) fresh[i] = KnotAt(i + offset);
    std::memcpy(values, fresh.values, sizeof(double) * count);
    spanHint = count - 1;
    return 0;
}

void CKnotVector::SetKnot(INT i, double value) {
    // Index count means the closing knot, which exists only as values[0] + period. Indices beyond
    // it, or negative, are ignored.
    if (i == count)
        period = value - (count > 0 ? values[0] : 0);
    else if (i >= 0 && i < count)
        values[i] = value;
}

ErrorCode CKnotVector::ScaleKnots(double s) {
    if (s < 1e-6) return ReportError(kErrGeomScale, nullptr, kLine + 8);
    // The first knot is the fixed point, and scaling the period too keeps the closing knot in
    // proportion.
    for (INT i = 1; i < count; ++i) values[i] = values[0] + (values[i] - values[0]) * s;
    period *= s;
    return 0;
}

ErrorCode CKnotVector::BreakParams(double a, double b, INT c, CParamList** out) const {
    *out = nullptr;
    CParamList* list = new CParamList();
    if (!list) return ReportError(kErrOutOfMemory, nullptr, kLine + 9);
    const INT p = degree;
    ErrorCode e = 0;
    if (a > KnotAt(p)) e = list->Append(a);
    double previous = 0;
    INT run = 0;
    for (INT i = 1; i <= count && !e; ++i) {
        double u = KnotAt(i);
        if (u < a) continue;
        if (run > 0 && u != previous) {
            // Continuity p - run falls below c just when run > p - c: for degree 3 and c = 2, a
            // double knot is listed and a single one is not.
            if (run > p - c) e = list->Append(previous);
            run = 0;
        }
        if (u > b || e) break;
        if (run == 0) previous = u;
        ++run;
    }
    if (!e && b < KnotAt(p) + period) e = list->Append(b);
    if (e) {
        delete list;
        return e;
    }
    *out = list;
    return 0;
}

ErrorCode CKnotVector::ValidateKnots() {
    const INT p = degree, n = count;
    bool ok = DegreeInRange(p) && period >= kKnotTolerance && std::isfinite(period) && n >= (p < 3 ? p : 3) &&
              n <= kMaxKnots && n > 0;
    for (INT i = 0; ok && i < n;) {
        if (!std::isfinite(values[i]) || (i > 0 && values[i] < values[i - 1])) {
            ok = false;
            break;
        }
        INT m = 1;
        while (i + m < n && values[i + m] >= values[i] && values[i + m] - values[i] <= kKnotTolerance) {
            // Snapping to the run's first value makes the knots exactly equal, which the == test
            // in EffectivePeriod relies on.
            values[i + m] = values[i];
            ++m;
        }
        if (m > (i == 0 ? p + 1 : p)) ok = false;
        i += m;
    }
    // The closing knot must lie beyond the last stored one, or the last span would have no width.
    if (ok && !(values[0] + period >= values[n - 1] + kKnotTolerance)) ok = false;
    if (!ok) return ReportError(kErrBadSpline, nullptr, kLine + 10);
    spanHint = n - 1;
    return 0;
}

void CKnotVector::GetDomain(double* start, double* end) const {
    *start = KnotAt(degree);
    *end = *start + period;
}

ErrorCode CKnotVector::AppendPeriodKnot(double t) {
    double u0 = count > 0 ? values[0] : 0;
    if (!(t - u0 >= period + kKnotTolerance)) return ReportError(kErrBadSpline, nullptr, kLine + 11);
    if (count >= kMaxKnots) return ReportError(kErrTooManyKnots, nullptr, kLine + 12);
    // The old closing knot becomes a stored one and t closes the period: from 0 with period 4, t =
    // 6 appends 4 and sets the period to 6.
    ErrorCode e = Append(u0 + period);
    if (e) return e;
    period = t - u0;
    spanHint = count - 1;
    return 0;
}

double CKnotVector::EffectivePeriod() const {
    // With so few knots there is no values[degree] to compare, so the vector counts as periodic.
    if (count <= degree) return period;
    return values[degree] == values[0] ? 0 : period;
}

void CKnotVector::GetKnotEnds(double* first, double* end, double* periodic) const {
    double u0 = count > 0 ? values[0] : 0;
    *first = u0;
    *end = u0 + period;
    *periodic = EffectivePeriod();
}

// The caller provides WriteSize() bytes at the cursor. The layout must match what the constructor
// taking a byte cursor reads.
ErrorCode CKnotVector::Write(BYTE** cursor) const {
    DWORD n = static_cast<DWORD>(count), d = static_cast<DWORD>(degree);
    BYTE* p = *cursor;
    std::memcpy(p, &n, 4);
    std::memcpy(p + 4, &d, 4);
    std::memcpy(p + 8, &period, 8);
    if (n) std::memcpy(p + 16, values, 8 * n);
    *cursor = p + WriteSize();
    return 0;
}
