// Newton search, the halved quadratic and a cos t + b sin t + c = 0; the
// device rounding, length conversions and local/parent maps; the clearing
// of a domain error.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>

#include "core/base/app_control_block.h"
#include "formula/values/float_state.h"
#include "geometry/base/render_context.h"
#include "geometry/tests/transform_row_fixture.h"
#include "geometry/base/solvers.h"

namespace {

// Numeric helpers are checked on inputs whose answers can be worked out by hand, through both the
// returned code and the output values. The Newton search gets its function from an override of
// ValueAndDerivative, here t * t - 2 with its root at sqrt(2). The remaining tests call free
// functions directly. The float state test works on errno and a global error word, so it sets both
// before use and clears the word at the end.
struct SquareMinusTwo : CIterativeSolver {
    ErrorCode ValueAndDerivative(double t, double* v, double* d) override {
        *v = t * t - 2;
        *d = 2 * t;
        return 0;
    }
};

TEST(Solvers, NewtonWithinAndAgainstItsBounds) {
    SquareMinusTwo f;
    f.a = 0;
    f.b = 2;
    double t;
    // From 1 the value is -1 and the slope 2, so Newton steps to 1.5 and then to about 1.4167, all
    // within 0 to 2.
    ASSERT_EQ(f.FindRoot(1, &t), 0);
    EXPECT_NEAR(t, std::sqrt(2.0), 1e-12);

    // The root lies past the upper bound: the search rests on 1 once and
    // stops on the second step past it.
    f.b = 1;
    EXPECT_EQ(f.FindRoot(1, &t), kErrNoMessage);

    // Bounds left at 0: every step is clamped back to 0.
    SquareMinusTwo g;
    EXPECT_EQ(g.FindRoot(1, &t), kErrNoMessage);
    // The output is written even though the search reports an error.
    EXPECT_EQ(t, 0);

    // The base evaluates nothing.
    CIterativeSolver none;
    EXPECT_EQ(none.FindRoot(1, &t), 0xFFFF);
}

TEST(Solvers, ClampParameterRestsOnceOnABound) {
    // The counters belong to the caller and carry over between calls: the first step past a bound
    // is clamped and counted, the second in a row returns 1.
    INT lo = 0, hi = 0;
    double t = -1;
    EXPECT_EQ(ClampParameter(&t, 0, &lo, 1, &hi), 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(lo, 1);
    t = -1;
    EXPECT_EQ(ClampParameter(&t, 0, &lo, 1, &hi), 1);
    t = 0.5;
    EXPECT_EQ(ClampParameter(&t, 0, &lo, 1, &hi), 0);
    // A value inside the range clears the count, so only successive steps past a bound end a
    // search.
    EXPECT_EQ(lo, 0);
    t = 1 + 0.5e-9;  // within the slack
    EXPECT_EQ(ClampParameter(&t, 0, &lo, 1, &hi), 0);
    EXPECT_EQ(hi, 0);
}

TEST(Solvers, Quadratic) {
    struct Case {
        double a, b, c;
        ErrorCode code;
        double r1, r2;
    };
    // The middle coefficient is halved: a t^2 + 2 b t + c = 0. So 1, -3, 8 means t^2 - 6 t + 8,
    // with roots 2 and 4. With a = 0 the equation is linear and its one root fills both outputs.
    // No real root, or a b of 1e-20 beside a = 0, gives 14.
    const Case cases[] = {
        {1, -3, 8, 0, 2, 4}, {1, 0, 1, 14, 0, 0}, {0, 1, -4, 0, 2, 2}, {0, 1, 0, 0, 0, 0}, {0, 1e-20, 1, 14, 0, 0},
    };
    for (const Case& k : cases) {
        // Neither value is an expected root, so an output left unwritten shows up.
        double r1 = -99, r2 = -99;
        EXPECT_EQ(SolveQuadratic(k.a, k.b, k.c, &r1, &r2), k.code) << k.a << " " << k.b << " " << k.c;
        if (k.code == 0) {
            EXPECT_DOUBLE_EQ(r1, k.r1);
            EXPECT_DOUBLE_EQ(r2, k.r2);
        }
    }
}

TEST(Solvers, CosSin) {
    INT n;
    double t1 = 0, t2 = 0;
    ASSERT_EQ(SolveCosSin(1, 0, 0, &n, &t1, &t2), 0);
    EXPECT_EQ(n, 2);
    EXPECT_DOUBLE_EQ(t1, -M_PI / 2);
    EXPECT_DOUBLE_EQ(t2, M_PI / 2);
    ASSERT_EQ(SolveCosSin(1, 0, -1, &n, &t1, &t2), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(t1, 0);
    ASSERT_EQ(SolveCosSin(1, 0, 1, &n, &t1, &t2), 0);
    EXPECT_EQ(n, 1);
    // The comparison is exact and the literal is not M_PI: they differ by about 7e-15.
    EXPECT_EQ(t1, 3.1415926535898);
    // cos t = 2 has no solution, which is reported as a count of 0 and not as an error.
    ASSERT_EQ(SolveCosSin(1, 0, -2, &n, &t1, &t2), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(SolveCosSin(1e-10, 0, 1, &n, &t1, &t2), 0xFFFF);
}

TEST(FloatState, ClearsADomainErrorOnly) {
    rsvd_appcb.FloatErrorWord = 0;
    errno = ERANGE;
    ResetFloatState();
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(rsvd_appcb.FloatErrorWord, 0);
    // Volatile keeps the compiler from working out acos(2) in advance, so the call really runs and
    // sets errno.
    volatile double x = 2;
    errno = 0;
    double r = std::acos(x);
    EXPECT_TRUE(std::isnan(r));
    EXPECT_EQ(errno, EDOM);
    ResetFloatState();
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(rsvd_appcb.FloatErrorWord, kFloatErrorNumber);
    rsvd_appcb.FloatErrorWord = 0;
}

TEST(RenderArithmetic, RoundToInt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Halves round upward, as floor(x + 0.5) does: 2.5 gives 3 but -2.5 gives -2. Results are held
    // to -32761 through 32760, and NaN gives the lower limit.
    const struct {
        double x;
        INT r;
    } cases[] = {{2.5, 3},       {-2.5, -2},     {-1.5, -1},       {-0.5, 0},      {-0.4, 0},
                 {-1.4, -1},     {2.499999, 2},  {1.4999999, 1},   {40000.0, 32760}, {-40000.0, -32761},
                 {32760.4, 32760}, {nan, -32761}, {1e300, 32760}};
    for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.x), c.r) << c.x;
}



TEST(RenderArithmetic, LocalAndParentCoordinates) {
    double p[2];
    // Local (2, 2) less the pin (1, 2) is (1, 0); a quarter turn makes it (0, 1), and adding (5,
    // 5) gives (5, 6). In the mirrored call below the offset ends as (0, -1), hence (5, 4).
    LocalToParent(MakeTransformRow(5, 5, 1, 2, M_PI / 2), 2, 2, p);
    EXPECT_NEAR(p[0], 5, 1e-12);
    EXPECT_NEAR(p[1], 6, 1e-12);
    LocalToParent(MakeTransformRow(5, 5, 1, 2, M_PI / 2, 1), 2, 2, p);
    EXPECT_NEAR(p[0], 5, 1e-12);
    EXPECT_NEAR(p[1], 4, 1e-12);

    // Below one second of arc the angle is no rotation at all.
    LocalToParent(MakeTransformRow(0, 0, 0, 0, 4e-6), 1, 0, p);
    EXPECT_EQ(p[1], 0);
    // One second of arc is about 4.848e-6 radians, so 4e-6 and 5e-6 fall on either side of the
    // limit.
    LocalToParent(MakeTransformRow(0, 0, 0, 0, 5e-6), 1, 0, p);
    EXPECT_GT(p[1], 0);

    const TransformRow r = MakeTransformRow(3, -2, 0.5, 1.5, 0.7, 1, 0);
    double q[2];
    LocalToParent(r, 0.25, 4, p);
    ParentToLocal(r, p[0], p[1], q);
    EXPECT_NEAR(q[0], 0.25, 1e-12);
    EXPECT_NEAR(q[1], 4, 1e-12);
    double a[2], b[2], v[2];
    ParentToLocal(r, 1, 1, a);
    ParentToLocal(r, 3, 0, b);
    // The vector (2, -1) is the step from (1, 1) to (3, 0). Offsets cancel in the difference of
    // the two mapped points, so a vector must take only the turn and the mirroring.
    ParentToLocalVector(r, 2, -1, v);
    EXPECT_NEAR(v[0], b[0] - a[0], 1e-12);
    EXPECT_NEAR(v[1], b[1] - a[1], 1e-12);
}

TEST(RenderArithmetic, Lengths) {
    RenderContext ctx{};
    ctx.mapping.xScale = 96;
    ctx.pageScale = 1;
    ctx.drawingScale = 12;
    double out;
    // 48 / 96 and, below, 6 / 12 are both exactly 0.5 in binary, so no margin is needed.
    DeviceLengthToPageX(&ctx, 48, &out);
    EXPECT_EQ(out, 0.5);
    DrawingToPaperLength(&ctx, 6, &out);
    EXPECT_EQ(out, 0.5);
}

}  // namespace
