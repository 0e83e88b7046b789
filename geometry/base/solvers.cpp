/*
 * Finds roots in one unknown by iteration or in closed form. The Newton search starts from the
 * caller's guess, asks the derived class for value and derivative, and steps until value, slope or
 * step is negligible, ClampParameter holding each step to the range. The last value computed then
 * decides between success and a reported failure.
 */
#include "geometry/base/solvers.h"

#include <cfloat>
#include <cmath>

#include "formula/values/float_state.h"

namespace {
// Each report adds its own number, 1 to 6, so the reported value tells which check failed.
constexpr SHORT kLine = 28400;
}  // namespace

ErrorCode CIterativeSolver::ValueAndDerivative(double, double*, double*) {
    return ReportError(0xFFFF, nullptr, kLine + 1);
}

ErrorCode CIterativeSolver::Value(double, double*) { return ReportError(0xFFFF, nullptr, kLine + 2); }

ErrorCode CIterativeSolver::FindRoot(double start, double* t) {
    *t = start;
    // With DBL_MAX here, an iteration limit of zero ends in the reported failure.
    double v = DBL_MAX, d = 1;
    INT low = 0, high = 0;
    for (INT i = 0; i < iterationLimit; ++i) {
        ErrorCode e = ValueAndDerivative(*t, &v, &d);
        if (e) return e;
        if (std::fabs(v) <= tolerance2 || std::fabs(d) <= 1e-9) break;
        double step = -v / d;
        if (std::fabs(step) <= tolerance2) break;
        *t += step;
        if (ClampParameter(t, a, &low, b, &high)) break;
    }
    if (std::fabs(v) > tolerance) return ReportError(kErrNoMessage, nullptr, kLine + 3);
    return 0;
}

// A step back inside a bound clears that bound's flag, so only two passes in a row over the same
// bound stop the search.
INT ClampParameter(double* t, double lo, INT* lowFlag, double hi, INT* highFlag) {
    if (*t < lo - 1e-9) {
        if (*lowFlag) return 1;
        *lowFlag = 1;
        *t = lo;
    } else {
        *lowFlag = 0;
    }
    if (*t > hi + 1e-9) {
        if (*highFlag) return 1;
        *highFlag = 1;
        *t = hi;
    } else {
        *highFlag = 0;
    }
    return 0;
}

ErrorCode SolveQuadratic(double a, double b, double c, double* r1, double* r2) {
    double d = b * b - a * c;
    if (d < 0) return ReportError(kErrNoMessage, nullptr, kLine + 4);
    double s = std::sqrt(d);
    // b and s are added with equal signs, which avoids cancellation. For x^2 - 3x + 2, b is -1.5,
    // s 0.5 and q 2, giving roots 1 and 2.
    double q = b <= 0 ? s - b : -(b + s);
    if (std::fabs(q) * 1e-15 <= std::fabs(a)) {
        *r1 = c / q;
        *r2 = q / a;
        return 0;
    }
    // a is negligible here, leaving 2 b x + c = 0, whose single root fills both outputs.
    if (std::fabs(b) < std::fabs(c) * 1e-15) return ReportError(kErrNoMessage, nullptr, kLine + 5);
    *r1 = *r2 = -c / (2 * b);
    return 0;
}

ErrorCode SolveCosSin(double a, double b, double c, INT* count, double* t1, double* t2) {
    *count = 0;
    double r = std::hypot(a, b);
    if (r <= 1e-9) return ReportError(0xFFFF, nullptr, kLine + 6);
    double base = std::atan2(b, a);
    ResetFloatState();
    double v = -c / r;
    if (std::fabs(v) > 1.000000001) return 0;
    *count = 1;
    *t1 = base;
    if (v > 0.999999999) return 0;
    if (v < -0.999999999) {
        *t1 = base + 3.1415926535898;
        return 0;
    }
    *count = 2;
    // The sum equals r cos(t - base) + c, so the roots lie evenly about base. For a = 1, b = 0, c
    // = -0.5 they are -pi/3 and pi/3, the smaller in t1.
    double d = std::acos(v);
    ResetFloatState();
    *t2 = base + d;
    *t1 = base - d;
    return 0;
}
