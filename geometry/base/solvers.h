// Root finders of one unknown: Newton's method over a function that a
// derived class evaluates, a quadratic written with a halved middle
// coefficient, and a cos t + b sin t + c = 0.
#pragma once

#include "core/base/errors.h"
#include "geometry/base/geom_object.h"

class CIterativeSolver : public CGeomObject {
public:
    CIterativeSolver() = default;
    ~CIterativeSolver() override = default;

    // The value and derivative at t; the base reports and returns 0xFFFF.
    virtual ErrorCode ValueAndDerivative(double t, double* value, double* derivative);
    // The value at t; the base reports and returns 0xFFFF.
    virtual ErrorCode Value(double t, double* value);

    // Newton search from start within [a, b]: 0 when the last |value| is
    // within the tolerance, 14 (reported) when not; an evaluation failure is
    // returned at once.
    ErrorCode FindRoot(double start, double* t);

    double a = 0;               // the range of the unknown
    double b = 0;
    double tolerance = 1e-9;    // the largest |value| accepted at the end
    double tolerance2 = 1e-15;  // a value or step no larger ends the search
    INT iterationLimit = 20;
};

// Keeps t within [lo - 1e-9, hi + 1e-9], setting it on the bound it passed
// and marking that bound; 1 when t passes a bound marked in the step before.
INT ClampParameter(double* t, double lo, INT* lowFlag, double hi, INT* highFlag);

// The roots of a x^2 + 2 b x + c = 0 in the stable form; 14 (reported) when
// there is none.
ErrorCode SolveQuadratic(double a, double b, double c, double* r1, double* r2);

// The t with a cos t + b sin t + c = 0: *count 0, 1 or 2 roots; 0xFFFF
// (reported) when a and b are both (nearly) zero.
ErrorCode SolveCosSin(double a, double b, double c, INT* count, double* t1, double* t2);
