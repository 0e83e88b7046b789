/*
 * Tests the trigonometric, angle-conversion, text-turning, magnitude and ellipse functions,
 * together with the program-error helpers the ellipse solvers report through. Most tests hand a
 * table of cases to Check, which calls a function by its table id and compares number, tag or
 * error kind. The fault test and the error-helper test look at state that outlives a call: the
 * last program error, the error trace, the floating-point flags and errno. The last test goes
 * through formula text, so it also covers parsing and units.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "formula/functions/angle_functions.h"
#include "formula/functions/program_errors.h"
#include "formula/functions/tests/function_call_fixture.h"

using namespace formula_test;

namespace {

constexpr WORD kAtan2 = 16402, kRad = 16404, kDeg = 16405, kCos = 16420, kCosh = 16421, kSin = 16422,
               kTan = 16424, kTanh = 16425, kAcos = 16472, kAsin = 16473, kAtan = 16474, kAng360 = 16477,
               kGravity = 16480, kMagnitude = 16450, kTheta = 16436, kEcc = 16437;
// Tags carried in a value record beside the number. The number itself stays in radians for angle
// tags and in inches for length tags, so 4 cm is written Num(4 / 2.54, kCm).
constexpr BYTE kAngle = 80, kDegrees = 81, kRadians = 83, kIn = 65, kCm = 69;
constexpr double kDeg1 = M_PI / 180;

// One table row. The value is in stored units, radians or inches, and not in the unit the tag
// shows.
struct Case {
    const char* what;
    WORD id;
    std::vector<ValueRecord> args;
    double value;
    BYTE tag;  // kTagError: value is the error kind
};

// Runs the rows in order. A result that is no number where one is expected ends the whole call
// through ASSERT_TRUE, so later rows of that table go unchecked.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        ValueRecord r = Invoke(c.id, c.args);
        if (c.tag == kTagError) {
            // The kind travels in the double field of the row, hence the cast: without it
            // to_string would append decimals and the text would not match.
            EXPECT_EQ(Show(r), "error " + std::to_string(static_cast<int>(c.value))) << c.what;
        } else {
            ASSERT_TRUE(IsNumberTag(r.tag)) << c.what << ": " << Show(r);
            EXPECT_EQ(r.tag, c.tag) << c.what;
            EXPECT_NEAR(r.number, c.value, 1e-9) << c.what;
        }
        FreeValue(&r);
    }
}

class AngleTest : public FunctionTest {};

// Forward functions give a plain number (32), inverse ones an angle tag. The domain edge has no
// tolerance: ASIN(1) is valid and ASIN(1.0000001) is already a #NUM! error. ATAN2 takes y first,
// so (1, -1) lies in the second quadrant at 3/4 pi; swapped arguments would give -pi/4.
TEST_F(AngleTest, TrigonometricFunctionsAndTheirDomains) {
    Check({
        {"COS(0)", kCos, {Num(0)}, 1, 32},
        {"COSH(0)", kCosh, {Num(0)}, 1, 32},
        {"SIN(30 deg)", kSin, {Num(30 * kDeg1, kDegrees)}, 0.5, 32},
        {"TAN(45 deg)", kTan, {Num(45 * kDeg1, kDegrees)}, 1, 32},
        {"TANH(0)", kTanh, {Num(0)}, 0, 32},
        {"ACOS(-1)", kAcos, {Num(-1)}, M_PI, kAngle},
        {"ACOS(2)", kAcos, {Num(2)}, kErrorNum, kTagError},
        {"ASIN(1)", kAsin, {Num(1)}, M_PI / 2, kAngle},
        {"ASIN(1.0000001)", kAsin, {Num(1.0000001)}, kErrorNum, kTagError},
        {"ATAN(1)", kAtan, {Num(1)}, M_PI / 4, kAngle},
        {"ATAN2(0, 0)", kAtan2, {Num(0), Num(0)}, 0, kAngle},
        {"ATAN2(1, -1): y first", kAtan2, {Num(1), Num(-1)}, 3 * M_PI / 4, kAngle},
        {"COS of a text", kCos, {Str("abc")}, kErrorValue, kTagError},
    });
}

// RAD and DEG change the tag, and only a plain argument is open to interpretation: RAD scales 180
// as degrees to pi, while DEG takes 3.14159 as radians and leaves the number alone. ANG360 keeps
// the argument's angle unit and gives a plain number the general angle tag.
TEST_F(AngleTest, ConversionsChangeHowAnAngleIsShownAndNormalise) {
    Check({
        {"RAD(180): plain taken as degrees", kRad, {Num(180)}, 3.1415926535898, kRadians},
        {"RAD(90 deg) keeps the value", kRad, {Num(M_PI / 2, kDegrees)}, M_PI / 2, kRadians},
        {"DEG(3.14159): plain taken as radians", kDeg, {Num(3.14159)}, 3.14159, kDegrees},
        {"DEG(1 rad)", kDeg, {Num(1, kRadians)}, 1, kDegrees},
        {"ANG360(-90 deg)", kAng360, {Num(-M_PI / 2, kDegrees)}, 3 * M_PI / 2, kDegrees},
        {"ANG360(7)", kAng360, {Num(7)}, 7 - 6.2831853071796, kAngle},
        {"ANG360(400 deg)", kAng360, {Num(400 * kDeg1, kDegrees)}, 400 * kDeg1 - 6.2831853071796, kDegrees},
        {"ANG360 of a text", kAng360, {Str("x")}, kErrorValue, kTagError},
    });
    // A small negative angle wraps to just under a full turn.
    EXPECT_NEAR(NormalizeAngle2Pi(-1e-3), 6.2831853071796 - 1e-3, 1e-12);
    // Adding a full turn to -1e-20 rounds to the full turn itself, which would fall outside a
    // range that ends before it, so exactly 0 is expected.
    EXPECT_EQ(NormalizeAngle2Pi(-1e-20), 0.0);
}

// The answer is half a turn between the limits, 90 and 270 degrees by default, and 0 outside. One
// second of arc is 1/3600 = 0.000278 degrees, so 270.0002 still counts as inside and 270.0003 does
// not. Limits given as 300 and 60 act as 60 to 300: 200 turns over, 30 and 310 do not. A lone
// second argument is ignored, which is why 100 with 300 still turns over.
TEST_F(AngleTest, GravityTurnsTextOverBetweenItsLimitsWithinOneSecondOfArc) {
    auto deg = [](double d) { return Num(d * kDeg1, kDegrees); };
    Check({
        {"90 deg", kGravity, {deg(90)}, 0, kDegrees},
        {"90.001 deg", kGravity, {deg(90.001)}, 3.1415926535898, kDegrees},
        {"180 deg", kGravity, {deg(180)}, 3.1415926535898, kDegrees},
        {"270 deg", kGravity, {deg(270)}, 3.1415926535898, kDegrees},
        {"270.0002 deg: within 1 second", kGravity, {deg(270.0002)}, 3.1415926535898, kDegrees},
        {"270.0003 deg: beyond 1 second", kGravity, {deg(270.0003)}, 0, kDegrees},
        {"0 deg", kGravity, {deg(0)}, 0, kDegrees},
        {"-90 deg is 270", kGravity, {deg(-90)}, 3.1415926535898, kDegrees},
        {"plain 3 (radians)", kGravity, {Num(3)}, 3.1415926535898, kAngle},
        {"limits 300 and 60 deg swapped: 200", kGravity, {deg(200), deg(300), deg(60)}, 3.1415926535898,
         kDegrees},
        {"limits 300 and 60 deg swapped: 30", kGravity, {deg(30), deg(300), deg(60)}, 0, kDegrees},
        {"limits 300 and 60 deg swapped: 310", kGravity, {deg(310), deg(300), deg(60)}, 0, kDegrees},
        {"two arguments use the default limits", kGravity, {deg(100), deg(300)}, 3.1415926535898, kDegrees},
        {"text", kGravity, {Str("x")}, kErrorValue, kTagError},
    });
}

// The result is the root of (A*B)^2 + (C*D)^2: 1*6 and 2*4 give 10. In the second row 2*1.5 = 3 is
// used as it stands beside 4 cm held as 1.5748 inches, and the sum takes the only unit present. An
// unusable text gives #NUM! here, where the other functions in these tables give #VALUE!.
TEST_F(AngleTest, MagnitudeWeighsTwoLengths) {
    Check({
        {"1, 3 in, 1, 4 in", kMagnitude, {Num(1), Num(3, kIn), Num(1), Num(4, kIn)}, 5, kIn},
        {"plain A takes B's unit", kMagnitude, {Num(2), Num(1.5), Num(1), Num(4 / 2.54, kCm)},
         std::sqrt(9 + 16 / 2.54 / 2.54), kCm},
        {"both plain", kMagnitude, {Num(1), Num(6), Num(2), Num(4)}, 10, 32},
        {"a text that is no number", kMagnitude, {Num(1), Str("abc"), Num(1), Num(4)}, kErrorNum, kTagError},
    });
}

// Degenerate shapes must give the neutral answer, angle 0 or ratio 1, without raising an error.
// Mind the argument order: the formula passes the second angle last, while SolveEllipseRatio takes
// it before the second width and height.
TEST_F(AngleTest, EllipseSolversNeutralCasesAndScaling) {
    const double t1 = 0.3, r = 2;
    Check({
        {"THETA of a circle", kTheta, {Num(t1), Num(1), Num(1), Num(1), Num(2), Num(3)}, 0, kAngle},
        {"THETA with width2 = 0", kTheta, {Num(t1), Num(r), Num(1), Num(1), Num(0), Num(3)}, 0, kAngle},
        {"THETA with angle1 = 0", kTheta, {Num(0), Num(r), Num(1), Num(1), Num(2), Num(3)}, 0, kAngle},
        {"ECC with angle1 = 0 and width ratio 2", kEcc, {Num(0), Num(r), Num(1), Num(1), Num(2), Num(1), Num(0)},
         2, 32},
        {"ECC with height2 = 0", kEcc, {Num(t1), Num(r), Num(1), Num(1), Num(2), Num(0), Num(0)}, 1, 32},
    });
    // A uniform scaling keeps the axis line and the ratio (up to the choice
    // of axis): the new angle differs from t1 by a multiple of pi/2.
    double theta = 0, ratio = 0;
    EXPECT_EQ(SolveEllipseAngle(t1, r, 1, 1, 2, 2, &theta), 0);
    // Counts the quarter turns between the two angles; 0.3 + pi/2 would give 1. Any whole number
    // passes, because a quarter turn only swaps the two axes of the same ellipse.
    double turns = (theta - t1) / (M_PI / 2);
    EXPECT_NEAR(turns, std::round(turns), 1e-9) << theta;
    EXPECT_EQ(SolveEllipseRatio(t1, r, 1, 1, theta, 2, 2, &ratio), 0);
    // Which axis was picked also decides whether the ratio comes back as 2 or as 0.5.
    EXPECT_TRUE(std::fabs(ratio - r) < 1e-9 || std::fabs(ratio - 1 / r) < 1e-9) << ratio;
    // Covers the neutral rows above as well: none of them may have left a trace entry.
    EXPECT_EQ(ErrorTraceCount(), 0);
}

// A floating-point fault inside a solver must not reach the formula as an error value. The caller
// sees the neutral number, and the fault shows only in the trace and the last program error.
TEST_F(AngleTest, AFaultInASolverIsTracedOnceAndGivesTheNeutralValue) {
    struct FaultCase {
        const char* what;
        WORD id;
        std::vector<ValueRecord> args;
        double neutral;
        WORD code;
    };
    // The widths 1e300 and 1e-300 have a quotient of 1e600, far beyond a double. A nonzero number
    // over zero and 0/0 are separate faults with codes 5 and 3.
    std::vector<FaultCase> cases = {
        {"THETA overflow", kTheta, {Num(0.3), Num(2), Num(1e-300), Num(1), Num(1e300), Num(1)}, 0, 6},
        {"THETA zero width1", kTheta, {Num(0.3), Num(2), Num(0), Num(1), Num(2), Num(1)}, 0, 5},
        {"ECC overflow", kEcc, {Num(0), Num(2), Num(1e-300), Num(1), Num(1e300), Num(1), Num(0)}, 1, 6},
        {"ECC 0/0", kEcc, {Num(0.3), Num(2), Num(0), Num(0), Num(0), Num(0), Num(0)}, 1, 3},
    };
    for (FaultCase& c : cases) {
        // Both records are cleared per case so that the count of 1 and the code below belong to
        // this call alone.
        ClearErrorTrace();
        ClearLastProgramError();
        ValueRecord v = Invoke(c.id, c.args);
        EXPECT_TRUE(IsNumberTag(v.tag)) << c.what;
        double number = v.number;
        EXPECT_EQ(number, c.neutral) << c.what;
        // Has to stop the test on failure, since entry 0 is dereferenced next.
        ASSERT_EQ(ErrorTraceCount(), 1) << c.what;
        EXPECT_EQ(ErrorTraceEntryAt(0)->code, c.code) << c.what;
        EXPECT_EQ(GetLastProgramError(), c.code) << c.what;
        // The guard leaves no fault flags behind.
        EXPECT_EQ(fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID), 0) << c.what;
    }
    // A clean solve clears the last program error.
    double out = -1;
    EXPECT_EQ(SolveEllipseAngle(0, 2, 1, 1, 2, 2, &out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(GetLastProgramError(), 0);
}

TEST_F(AngleTest, RaisingProgramErrorsStoresTracesAndReturnsTheCode) {
    // Sets a flag first, so that the later check shows raising an error clears it.
    feraiseexcept(FE_OVERFLOW);
    EXPECT_EQ(RaiseProgramError(12), 12);
    EXPECT_EQ(GetLastProgramError(), 12);
    EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT), 0);
    // Takes no code: it raises the stored 12 again and adds a second trace entry.
    EXPECT_EQ(ReraiseProgramError(), 12);
    ASSERT_EQ(ErrorTraceCount(), 2);
    EXPECT_EQ(ErrorTraceEntryAt(1)->code, 12);

    // Only the two math errors, EDOM and ERANGE, are turned into code 6 and reset errno. EINVAL
    // may belong to someone else and has to survive.
    struct {
        int err;
        ErrorCode code;
        int after;
    } errnos[] = {{EDOM, 6, 0}, {ERANGE, 6, 0}, {EINVAL, 0, EINVAL}, {0, 0, 0}};
    for (const auto& e : errnos) {
        errno = e.err;
        EXPECT_EQ(RaiseIfMathErrno(), e.code) << e.err;
        EXPECT_EQ(errno, e.after) << e.err;
    }
    // Two entries from above plus one each for EDOM and ERANGE; the other two rows add none.
    EXPECT_EQ(ErrorTraceCount(), 4);
}

// Expected texts show the stored number followed by its tag, so -90 degrees normalised reads
// 4.71238898038 (81), in radians although the tag says degrees.
TEST_F(AngleTest, ThroughTheInterpreter) {
    struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"GRAVITY(270.0002 deg)", "3.14159265359 (81)"},
        {"GRAVITY(270.0003 deg)", "0 (81)"},
        {"ANG360(-90 deg)", "4.71238898038 (81)"},
        {"RAD(180)", "3.14159265359 (83)"},
        {"MAGNITUDE(1, 3 in, 1, 4 in)", "5 (65)"},
        {"ATAN2(0, 0)", "0 (80)"},
        {"ASIN(2)", "error 68"},
        {"_ELLIPSE_ECC(0, 2, 1 in, 1 in, 2 in, 1 in, 0)", "2 (32)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Evaluated(c.text), c.want) << c.text;
}

}  // namespace
