#include "formula/functions/program_errors.h"

#include <cerrno>
#include <cmath>

#include "platform/kernel/crt.h"

namespace {

constexpr SHORT kLine = 27500;  // trace lines of this file: kLine + line

// The decimal constant of the program, not the double nearest to pi.
constexpr double kPi = 3.1415926535898;

WORD g_lastProgramError = 0;

// The guard around a solver: the computation runs with the faults recorded
// rather than trapped; a fault, or a result that is not finite, raises its
// program error and leaves the neutral value.
template <typename Fn>
ErrorCode Guarded(double neutral, double* out, Fn fn) {
    g_lastProgramError = 0;
    double result = neutral;
    UINT faults = FpGuard([&] { result = fn(); });
    ErrorCode code = ProgramErrorOfFaults(faults, result);
    if (code) {
        if (out) *out = neutral;
        return RaiseProgramError(code);
    }
    if (out) *out = result;
    return 0;
}

// The quadratic form of the ellipse after the scaling by sx and sy.
struct Conic {
    double a, b, c;
};
Conic ScaledConic(double t1, double r, double sx, double sy) {
    double p = r * r + 1, m = 1 - r * r;
    double c = std::cos(2 * t1), s = std::sin(2 * t1);
    return Conic{(p + c * m) / (2 * sx * sx), (p - c * m) / (2 * sy * sy), s * m / (2 * sy * sx)};
}

}  // namespace

WORD GetLastProgramError() { return g_lastProgramError; }
void ClearLastProgramError() { g_lastProgramError = 0; }

namespace {
void (*g_faultObserver)(WORD code) = nullptr;
}

void SetProgramErrorObserver(void (*observer)(WORD code)) { g_faultObserver = observer; }

ErrorCode RaiseProgramError(WORD code) {
    CrtFpReset();
    g_lastProgramError = code;
    if (g_faultObserver && code >= kErrFpInvalid && code <= kErrFpExplicit) g_faultObserver(code);
    return ReportError(code, nullptr, kLine + __LINE__);
}

ErrorCode RaiseIfMathErrno() {
    if (errno != EDOM && errno != ERANGE) return 0;
    errno = 0;
    return RaiseProgramError(kErrFpOverflow);
}

ErrorCode ReraiseProgramError() { return RaiseProgramError(g_lastProgramError); }

ErrorCode ProgramErrorOfFaults(UINT faults, double result) {
    faults |= FpFaultsOfResult(result);
    if (faults & FP_FAULT_INVALID) return kErrFpInvalid;
    if (faults & FP_FAULT_DIVIDE_BY_ZERO) return kErrFpZeroDivide;
    if (faults & FP_FAULT_OVERFLOW) return kErrFpOverflow;
    return 0;
}

ErrorCode SolveEllipseAngle(double t1, double r, double w1, double h1, double w2, double h2, double* out) {
    return Guarded(0.0, out, [=] {
        double sx = w2 / w1, sy = h2 / h1;
        if (r == 1 || t1 == 0 || sx == 0 || sy == 0) return 0.0;
        Conic q = ScaledConic(t1, r, sx, sy);
        if (q.b == q.a && q.c == 0) return 0.0;
        return (std::atan2(q.c, (q.a - q.b) * 0.5) - kPi) * 0.5;
    });
}

ErrorCode SolveEllipseRatio(double t1, double r, double w1, double h1, double t2, double w2, double h2,
                            double* out) {
    return Guarded(1.0, out, [=] {
        double sx = w2 / w1, sy = h2 / h1;
        if (t1 == 0 && sy != 0) return std::fabs(sx / sy);
        if (sx == 0 || sy == 0) return 1.0;
        Conic q = ScaledConic(t1, r, sx, sy);
        if (q.b == q.a && q.c == 0) return 1.0;
        double c2 = std::cos(2 * t2), s2 = std::sin(2 * t2);
        double d = q.a * (1 + c2) + q.b * (1 - c2) + 2 * s2 * q.c;
        if (d == 0) return 1.0;
        return std::sqrt((q.a * (1 - c2) + q.b * (1 + c2) - 2 * s2 * q.c) / d);
    });
}
