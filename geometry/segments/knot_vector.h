// The knots of a B-spline: a non-decreasing list with a degree and a
// period. The stored knots are one period of an infinite sequence, which
// KnotAt extends, so knot indices outside 0..count-1 are legal. The vector
// counts as clamped (an open curve) when its first degree + 1 knots
// coincide, else as periodic (a closed curve).
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "geometry/base/geom_point.h"
#include "geometry/base/param_list.h"

constexpr ErrorCode kErrTooManyKnots = 609;     // "Too many spline knots."
constexpr ErrorCode kErrPeriodicNotAlone = 610; // "A periodic spline must be alone in its section."
constexpr ErrorCode kErrBadSpline = 611;        // "Bad spline."

constexpr INT kMaxKnots = 1640;
constexpr INT kMaxSplineDegree = 9;
constexpr double kKnotTolerance = 1e-9;
// The knot record: u32 count, u32 degree, f64 period, then count f64.
constexpr DWORD kKnotRecordHeaderSize = 16;

// Tag of the degree-changed copy constructor.
struct KnotDegreeChange {};

class CKnotVector : public CParamList {
public:
    // Each constructor sets *status (0 success) and reports nothing; a
    // failed vector is empty and safe to destroy.
    CKnotVector(const CKnotVector& source, ErrorCode* status);
    // The knot record from at most `available` bytes at *cursor: 611 when
    // the degree or the count is outside the limits, 0xFFFF when the knots
    // do not fit in the bytes (nothing read past them); on success the
    // cursor moves past the record.
    CKnotVector(const BYTE** cursor, size_t available, ErrorCode* status);
    // The listed values, the last closing the period (it is not stored):
    // 611 unless 2 <= count <= 1640 and 1 <= degree <= 9.
    CKnotVector(const CParamList& list, INT degree, ErrorCode* status);
    // Empty, room for `capacity` knots: 611 unless capacity <= 1640 and
    // 1 <= degree <= 9.
    CKnotVector(INT capacity, INT degree, ErrorCode* status);
    // The knots of `source` for a new degree: each run of equal knots
    // repeated max(1, m + degree - old degree) times; 0xFFFF for an interior
    // run longer than the old degree, 609 past 1640 knots, 611 for a degree
    // outside 1..9.
    CKnotVector(const CKnotVector& source, INT degree, ErrorCode* status, KnotDegreeChange);
    CKnotVector(const CKnotVector&) = delete;
    CKnotVector& operator=(const CKnotVector&) = delete;
    ~CKnotVector() override = default;

    // Removes min(r, count - start) knots at start (wrapped) and the rest
    // from index 0; returns the new count minus r.
    virtual INT RemoveKnots(INT start, INT r);

    // The extended knot sequence: u(i mod n) + w * period.
    double KnotAt(INT i) const;
    // Reduces *i into 0..count-1 and returns the whole periods removed; an
    // empty vector leaves *i and returns 0.
    INT WrapIndex(INT* i) const;
    // Reduces *t into [u0, u0 + period]; *offset = count * periods removed.
    // 0xFFFF (reported) once 9 periods are passed.
    ErrorCode WrapParam(double* t, INT* offset) const;
    // The span k of the extended numbering with KnotAt(k) <= t < KnotAt(k+1).
    ErrorCode FindSpan(double t, INT* span) const;
    // The p + 1 non-zero basis functions N(k-p..k) at t and their first and
    // second derivatives; any output may be null.
    void BasisFunctions(INT span, double t, double* values, double* first, double* second) const;
    ErrorCode BasisAt(double t, double* values) const;
    // Snaps *t to a knot within 1e-9; a knot run's first and last index and
    // its length, or the span's ends and 0 when t is no knot.
    ErrorCode Multiplicity(double* t, INT* first, INT* last, INT* multiplicity) const;
    // Makes *t a knot of multiplicity degree - s; *inserted the copies added
    // (0 when none were needed), *index where they went.
    ErrorCode RefineToMultiplicity(double* t, INT s, INT* index, INT* inserted);
    ErrorCode InsertKnotCopies(double value, INT index, INT r);
    void ReverseKnots();
    ErrorCode RebaseKnots(INT offset);
    void SetKnot(INT i, double value);
    ErrorCode ScaleKnots(double s);
    // The parameters in [a, b] where the continuity falls below order c,
    // with a and b themselves when they lie inside the domain.
    ErrorCode BreakParams(double a, double b, INT c, CParamList** out) const;
    // 611 (reported) unless the knots make a sound spline; runs within 1e-9
    // are made exactly equal.
    ErrorCode ValidateKnots();
    void GetDomain(double* start, double* end) const;
    ErrorCode AppendPeriodKnot(double t);
    void GetKnotEnds(double* first, double* end, double* periodic) const;
    double EffectivePeriod() const;

    ErrorCode Write(BYTE** cursor) const;
    DWORD WriteSize() const { return kKnotRecordHeaderSize + 8 * static_cast<DWORD>(count); }

    INT degree = 0;
    mutable INT spanHint = 0;  // the span found last; searches start there
    double period = 0;
};
