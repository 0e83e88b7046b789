/*
 * Checks the random number sequence and the floating-point guard of the C runtime layer. Both rest
 * on state that outlives a test: the generator's position, and the exception flags and rounding
 * mode of the thread. The first test therefore depends on running before anything draws a number,
 * and the guard tests clear the flags before they start. FpGuard runs a callable, returns the
 * faults that callable raised and gives the caller back its own flags and rounding.
 */
#include "platform/kernel/crt.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>

namespace {

// Runs first in this program, before anything else draws a number.
TEST(CrtRand, DefaultSeedIsOne) {
    // No seed is set here on purpose. The first three values are those the next test expects after
    // seeding with 1.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int v : expected) EXPECT_EQ(CrtRand(), v);
}

TEST(CrtRand, SeedRestartsTheSequence) {
    struct Case {
        UINT seed;
        int first[3];
    };
    const Case cases[] = {{1, {41, 18467, 6334}}, {2, {45, 29216, 24198}}};
    for (const Case& c : cases) {
        // Seeding in each round makes the result independent of how many numbers were drawn
        // before, so seed 1 gives 41 again although the generator has already moved on.
        CrtSrand(c.seed);
        for (int v : c.first) EXPECT_EQ(CrtRand(), v) << "seed " << c.seed;
    }
}

TEST(CrtRand, StaysInRangeAndCoversIt) {
    static_assert(CRT_RAND_MAX == 32767);
    CrtSrand(12345);
    int lo = CRT_RAND_MAX, hi = 0;
    double sum = 0;
    // The seed is fixed, so the outcome repeats. With 200000 even draws about 61 fall below 10,
    // and the mean strays from 16383.5 by roughly 21, so a tolerance of 200 leaves wide room and
    // still catches a skewed generator.
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        int v = CrtRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, CRT_RAND_MAX);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        sum += v;
    }
    EXPECT_LT(lo, 10);
    EXPECT_GT(hi, CRT_RAND_MAX - 10);
    EXPECT_NEAR(sum / n, CRT_RAND_MAX / 2.0, 200.0);
}

TEST(FpGuard, ReportsFaultsWithoutTrapping) {
    // Volatile keeps the compiler from working out the results while compiling, which would raise
    // no flags at run time.
    volatile double zero = 0.0, one = 1.0, big = DBL_MAX, minusOne = -1.0, inf = INFINITY;
    struct Case {
        const char* what;
        double (*fn)(double, double, double, double, double);
        UINT faults;
    };
    const Case cases[] = {
        {"1/0", [](double z, double o, double, double, double) { return o / z; }, FP_FAULT_DIVIDE_BY_ZERO},
        {"log(0)", [](double z, double, double, double, double) { return std::log(z); }, FP_FAULT_DIVIDE_BY_ZERO},
        {"max*10", [](double, double, double b, double, double) { return b * 10.0; }, FP_FAULT_OVERFLOW},
        {"exp(1000)", [](double, double o, double, double, double) { return std::exp(o * 1000.0); }, FP_FAULT_OVERFLOW},
        {"0/0", [](double z, double, double, double, double) { return z / z; }, FP_FAULT_INVALID},
        {"sqrt(-1)", [](double, double, double, double m, double) { return std::sqrt(m); }, FP_FAULT_INVALID},
        {"inf-inf", [](double, double, double, double, double i) { return i - i; }, FP_FAULT_INVALID},
        {"1+1", [](double, double o, double, double, double) { return o + o; }, FP_FAULT_NONE},
        {"1/3", [](double, double o, double, double, double) { return o / 3.0; }, FP_FAULT_NONE},  // inexact is no fault
    };
    for (const Case& c : cases) {
        feclearexcept(FE_ALL_EXCEPT);
        volatile double result = 0;
        // The result goes to a volatile so the operation inside the guard cannot be dropped as
        // unused.
        UINT faults = FpGuard([&] { result = c.fn(zero, one, big, minusOne, inf); });
        EXPECT_EQ(faults, c.faults) << c.what;
        // The guard leaves the caller's flags as they were.
        EXPECT_EQ(fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID), 0) << c.what;
        (void)result;
    }
}

TEST(FpGuard, KeepsTheCallersFlagsAndReportsOnlyItsOwn) {
    feclearexcept(FE_ALL_EXCEPT);
    // Overflow is already pending when the guarded division by zero runs. The guard must leave it
    // out of its result, keep it set afterwards, and not let the call's own divide flag leak out
    // to the caller.
    feraiseexcept(FE_OVERFLOW);
    volatile double zero = 0.0;
    volatile double r = 0;
    UINT faults = FpGuard([&] { r = 1.0 / zero; });
    EXPECT_EQ(faults, FP_FAULT_DIVIDE_BY_ZERO);
    EXPECT_NE(fetestexcept(FE_OVERFLOW), 0);
    EXPECT_EQ(fetestexcept(FE_DIVBYZERO), 0);
    CrtFpReset();
    EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT), 0);
}

// Every mix of the caller's flags (reported faults or not) with what the call
// raises: the call's reported faults come back, and the caller's flags are
// exactly as they were, whether the call raised the same flags or others.
TEST(FpGuard, CallersFlagsSurviveEveryMixOfCallFlags) {
    volatile double zero = 0.0, one = 1.0, tiny = 1e-300;
    struct Call {
        const char* what;
        void (*fn)(volatile double&, double, double, double);
        UINT faults;
    };
    // The second and third calls raise flags that are not reported as faults: 1/3 is inexact, and
    // 1e-300 squared is far below the smallest double, so it underflows to zero.
    const Call calls[] = {
        {"nothing", [](volatile double&, double, double, double) {}, FP_FAULT_NONE},
        {"1/3", [](volatile double& r, double, double o, double) { r = o / 3.0; }, FP_FAULT_NONE},
        {"tiny*tiny", [](volatile double& r, double, double, double t) { r = t * t; }, FP_FAULT_NONE},
        {"1/0", [](volatile double& r, double z, double o, double) { r = o / z; }, FP_FAULT_DIVIDE_BY_ZERO},
        {"0/0", [](volatile double& r, double z, double, double) { r = z / z; }, FP_FAULT_INVALID},
    };
    const int callerFlags[] = {0, FE_INEXACT, FE_INEXACT | FE_UNDERFLOW, FE_OVERFLOW, FE_DIVBYZERO | FE_INEXACT};
    for (int flags : callerFlags) {
        for (const Call& c : calls) {
            CrtFpReset();
            if (flags) feraiseexcept(flags);
            volatile double r = 0;
            UINT faults = FpGuard([&] { c.fn(r, zero, one, tiny); });
            EXPECT_EQ(faults, c.faults) << c.what << " flags " << flags;
            // Compares the whole flag set, so both a lost flag and an added one fail. In the mix
            // of a pending FE_DIVBYZERO with 1/0, the fault must be reported although its flag was
            // already up, and the flag must still be up afterwards.
            EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT), flags) << c.what << " flags " << flags;
        }
    }
    CrtFpReset();
}

TEST(FpGuard, RestoresTheRoundingTheCallSet) {
    CrtFpReset();
    volatile double zero = 0.0;
    // The callable changes the rounding mode and raises a fault in one go, so restoring the mode
    // must not cost the report.
    UINT faults = FpGuard([&] {
        fesetround(FE_UPWARD);
        volatile double r = 1.0 / zero;
        (void)r;
    });
    EXPECT_EQ(faults, FP_FAULT_DIVIDE_BY_ZERO);
    EXPECT_EQ(fegetround(), FE_TONEAREST);
    EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT), 0);
    // Inside a caller's own rounding the guard keeps it.
    fesetround(FE_DOWNWARD);
    faults = FpGuard([&] { fesetround(FE_TONEAREST); });
    EXPECT_EQ(faults, FP_FAULT_NONE);
    EXPECT_EQ(fegetround(), FE_DOWNWARD);
    // The reset also returns rounding to nearest. Without it the downward mode would carry over
    // into later tests on this thread.
    CrtFpReset();
    EXPECT_EQ(fegetround(), FE_TONEAREST);
}

TEST(FpGuard, ResultChecksAndErrnoMapping) {
    struct ResultCase {
        double value;
        UINT faults;
    };
    // An infinity counts as overflow whatever its sign, and the largest finite double is still a
    // valid result.
    const ResultCase results[] = {
        {1.5, FP_FAULT_NONE}, {0.0, FP_FAULT_NONE}, {NAN, FP_FAULT_INVALID}, {INFINITY, FP_FAULT_OVERFLOW},
        {-INFINITY, FP_FAULT_OVERFLOW}, {DBL_MAX, FP_FAULT_NONE},
    };
    for (const ResultCase& c : results) EXPECT_EQ(FpFaultsOfResult(c.value), c.faults) << c.value;

    struct ErrnoCase {
        UINT faults;
        int err;
    };
    // When several faults come together, the invalid one decides: the last case holds both and
    // maps to EDOM, not ERANGE.
    const ErrnoCase errs[] = {
        {FP_FAULT_NONE, 0},
        {FP_FAULT_INVALID, EDOM},
        {FP_FAULT_OVERFLOW, ERANGE},
        {FP_FAULT_DIVIDE_BY_ZERO, ERANGE},
        {FP_FAULT_INVALID | FP_FAULT_OVERFLOW, EDOM},
    };
    for (const ErrnoCase& c : errs) EXPECT_EQ(FpFaultsToErrno(c.faults), c.err) << c.faults;
}

}  // namespace
