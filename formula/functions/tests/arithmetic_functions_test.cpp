/*
 * Tests the arithmetic functions of formulas: rounding, remainders, powers and logarithms,
 * quotients, extremes, constants and the random number. Tables of cases go through Check, which
 * calls a function by its table id and compares the number with its unit tag, or the error kind.
 * Lengths are stored in inches whatever their tag, so unit rules appear as a choice of tag and,
 * for some quotients, as a rescaled number. Separate tests watch the count of live references and
 * replay the shared random generator from a known seed. The last one evaluates formula text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "formula/functions/tests/function_call_fixture.h"
#include "platform/kernel/crt.h"

using namespace formula_test;

namespace {

constexpr WORD kNyi = 16384, kAdd = 16385, kSub = 16386, kMul = 16387, kDiv = 16388, kUMinus = 16390,
               kPct = 16391, kSum = 16392, kMax = 16393, kMin = 16394, kAbs = 16399, kPow = 16400,
               kSqrt = 16401, kPi = 16403, kLn = 16426, kLog10 = 16427, kRand = 16428, kRef = 16433,
               kInt = 16445, kMod = 16446, kRound = 16447, kTrunc = 16448, kGuard = 16449, kNa = 16458,
               kSign = 16475, kIntUp = 16476, kFloor = 16478, kCeiling = 16479, kModulus = 16482;

constexpr BYTE kIn = 65, kCm = 69;
// One centimetre as stored: a value tagged kCm still holds inches, so 7 cm is 7 * kCmInInches =
// 2.7559.
constexpr double kCmInInches = 1 / 2.54;

// Expected outcome of a row. A nonzero error decides the kind of check, and value and tag are then
// ignored.
struct Want {
    double value;
    BYTE tag;    // for numbers
    BYTE error;  // 0 for a number
};
// Tag 32 is the plain number, so rows name a tag only where a unit is expected to survive.
Want N(double v, BYTE tag = 32) { return Want{v, tag, 0}; }
Want E(BYTE kind) { return Want{0, kTagError, kind}; }

struct Case {
    const char* what;
    WORD id;
    std::vector<ValueRecord> args;
    Want want;
};

// Failing the number check leaves the function at once, so the remaining rows of that table are
// not run.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        ValueRecord r = Invoke(c.id, c.args);
        if (c.want.error) {
            EXPECT_EQ(Show(r), "error " + std::to_string(c.want.error)) << c.what;
        } else {
            ASSERT_TRUE(IsNumberTag(r.tag)) << c.what << ": " << Show(r);
            EXPECT_EQ(r.tag, c.want.tag) << c.what;
            // The tolerance grows with the expected value: about 1e-12 near 0 and 1.2e-9 at 1200.
            EXPECT_NEAR(r.number, c.want.value, 1e-12 * (1 + std::fabs(c.want.value))) << c.what;
            // EXPECT_NEAR treats -0 and 0 as equal, so the sign bit is tested separately. Rows
            // such as MOD(6, -3) depend on it, since giving a zero remainder the divisor's sign
            // would produce -0.
            EXPECT_FALSE(std::signbit(r.number) && r.number == 0) << c.what << ": negative zero";
        }
        FreeValue(&r);
    }
}

class ArithmeticTest : public FunctionTest {};

// Both work on the magnitude: -2.5 goes to -2 with FLOOR and to -3 with CEILING, unlike INT and
// INTUP. Number and multiple must agree in sign: -7 and -2 give a quotient of 3.5, floored to 3,
// hence -6, while mixed signs are #NUM!. A number or multiple as small as 1e-10 counts as zero and
// gives 0, not an error.
TEST_F(ArithmeticTest, FloorAndCeilingRoundToMultiplesTowardAndAwayFromZero) {
    Check({
        {"FLOOR(-2.5)", kFloor, {Num(-2.5)}, N(-2)},
        {"CEILING(-2.5)", kCeiling, {Num(-2.5)}, N(-3)},
        {"CEILING(3)", kCeiling, {Num(3)}, N(3)},
        {"CEILING(2.1)", kCeiling, {Num(2.1)}, N(3)},
        {"FLOOR(7, 2)", kFloor, {Num(7), Num(2)}, N(6)},
        {"CEILING(7, 2)", kCeiling, {Num(7), Num(2)}, N(8)},
        {"FLOOR(-7, -2)", kFloor, {Num(-7), Num(-2)}, N(-6)},
        {"FLOOR(7, -2)", kFloor, {Num(7), Num(-2)}, E(kErrorNum)},
        {"CEILING(-7, 2)", kCeiling, {Num(-7), Num(2)}, E(kErrorNum)},
        {"FLOOR(0.0000000001)", kFloor, {Num(1e-10)}, N(0)},
        {"CEILING(5, 0.0000000001)", kCeiling, {Num(5), Num(1e-10)}, N(0)},
        {"CEILING(0.3, 0.1): a fraction within 1e-9 is none", kCeiling, {Num(0.3), Num(0.1)}, N(0.3)},
        // The result keeps x's unit: 7 cm to a multiple of 2 cm is 6 cm.
        {"FLOOR(7 cm, 2 cm)", kFloor, {Num(7 * kCmInInches, kCm), Num(2 * kCmInInches, kCm)}, N(6 * kCmInInches, kCm)},
        {"CEILING(2.5 in, 1 in)", kCeiling, {Num(2.5, kIn), Num(1, kIn)}, N(3, kIn)},
        {"FLOOR(0 in)", kFloor, {Num(0, kIn)}, N(0, kIn)},
        {"FLOOR of a text", kFloor, {Str("abc")}, E(kErrorValue)},
        {"FLOOR with a text multiple", kFloor, {Num(5), Str("abc")}, E(kErrorValue)},
        {"FLOOR of a text number", kFloor, {Str("7.5")}, N(7)},
    });
}

// Halves round away from zero, so -2.5 becomes -3. Negative digits work left of the decimal point:
// 1250 at -2 is 12.5 hundreds, rounded to 13, giving 1300. The digit count is itself truncated:
// 0.9 means 0 digits and 2.5 becomes 3, where one digit would have left 2.5.
TEST_F(ArithmeticTest, RoundAndTruncAtDigits) {
    Check({
        {"ROUND(2.5, 0)", kRound, {Num(2.5), Num(0)}, N(3)},
        {"ROUND(-2.5, 0)", kRound, {Num(-2.5), Num(0)}, N(-3)},
        {"ROUND(2.4999, 0)", kRound, {Num(2.4999), Num(0)}, N(2)},
        {"ROUND(1234, -2)", kRound, {Num(1234), Num(-2)}, N(1200)},
        {"ROUND(1250, -2)", kRound, {Num(1250), Num(-2)}, N(1300)},
        {"ROUND(3.14159, 2)", kRound, {Num(3.14159), Num(2)}, N(3.14)},
        {"ROUND(2.5, 0.9): digits truncate", kRound, {Num(2.5), Num(0.9)}, N(3)},
        {"TRUNC(-2.7, 0)", kTrunc, {Num(-2.7), Num(0)}, N(-2)},
        {"TRUNC(2.7, 0)", kTrunc, {Num(2.7), Num(0)}, N(2)},
        {"TRUNC(1.999, 2)", kTrunc, {Num(1.999), Num(2)}, N(1.99)},
        {"TRUNC(1299, -2)", kTrunc, {Num(1299), Num(-2)}, N(1200)},
    });
}

// MOD takes the remainder of the magnitudes and then the divisor's sign: -7 and 3 give 7 mod 3 =
// 1. MODULUS floors the quotient: -7/3 goes down to -3, and -7 + 9 = 2. The two agree when both
// signs are positive. In MOD the zero divisor is noticed before an unusable dividend, so text with
// 0 gives #DIV/0! and not #VALUE!. The dividend's unit is kept, and a plain divisor applies to the
// stored inches.
TEST_F(ArithmeticTest, ModTakesTheDivisorsSignOnTheMagnitudeAndModulusFloors) {
    Check({
        {"MOD(-7, 3)", kMod, {Num(-7), Num(3)}, N(1)},
        {"MOD(7, -3)", kMod, {Num(7), Num(-3)}, N(-1)},
        {"MOD(7, 3)", kMod, {Num(7), Num(3)}, N(1)},
        {"MOD(-7, -3)", kMod, {Num(-7), Num(-3)}, N(-1)},
        {"MOD(6, -3) is plain 0", kMod, {Num(6), Num(-3)}, N(0)},
        {"MOD(5.5, 2)", kMod, {Num(5.5), Num(2)}, N(1.5)},
        {"MOD(7 in, 3)", kMod, {Num(7, kIn), Num(3)}, N(1, kIn)},
        {"MOD(7, 0)", kMod, {Num(7), Num(0)}, E(kErrorDiv0)},
        {"MOD(text, 0)", kMod, {Str("abc"), Num(0)}, E(kErrorDiv0)},
        {"MOD(text, 2)", kMod, {Str("abc"), Num(2)}, E(kErrorValue)},
        {"MODULUS(-7, 3)", kModulus, {Num(-7), Num(3)}, N(2)},
        {"MODULUS(7, -3)", kModulus, {Num(7), Num(-3)}, N(-2)},
        {"MODULUS(7, 3)", kModulus, {Num(7), Num(3)}, N(1)},
        {"MODULUS(-6, 3) is plain 0", kModulus, {Num(-6), Num(3)}, N(0)},
        {"MODULUS(7 cm, 3)", kModulus, {Num(7, kCm), Num(3)}, N(1, kCm)},
        {"MODULUS(7, 0)", kModulus, {Num(7), Num(0)}, E(kErrorDiv0)},
    });
}

// A negative base needs a whole exponent: (-2)^3 is -8, (-8)^(1/3) is #NUM!. Underflow is an error
// just like overflow, so 10^-400 must not pass as the 0 that POW(0, 2) properly gives. Units are
// carried along and not raised to the power: 3 in squared is tagged inches, and so is the root of
// 9 in.
TEST_F(ArithmeticTest, PowSqrtAndLogarithmsGiveNumForWhatHasNoValue) {
    Check({
        {"POW(-8, 1/3)", kPow, {Num(-8), Num(1.0 / 3)}, E(kErrorNum)},
        {"POW(0, -1)", kPow, {Num(0), Num(-1)}, E(kErrorNum)},
        {"POW(0, 2)", kPow, {Num(0), Num(2)}, N(0)},
        {"POW(0, 0)", kPow, {Num(0), Num(0)}, N(1)},
        {"POW(-2, 3)", kPow, {Num(-2), Num(3)}, N(-8)},
        {"POW(2, 10)", kPow, {Num(2), Num(10)}, N(1024)},
        {"POW(10, 400) overflows", kPow, {Num(10), Num(400)}, E(kErrorNum)},
        {"POW(10, -400) underflows to 0", kPow, {Num(10), Num(-400)}, E(kErrorNum)},
        {"POW(3 in, 2)", kPow, {Num(3, kIn), Num(2)}, N(9, kIn)},
        {"SQRT(-1)", kSqrt, {Num(-1)}, E(kErrorNum)},
        {"SQRT(0)", kSqrt, {Num(0)}, N(0)},
        {"SQRT(9 in)", kSqrt, {Num(9, kIn)}, N(3, kIn)},
        {"LN(0)", kLn, {Num(0)}, E(kErrorNum)},
        {"LN(-1)", kLn, {Num(-1)}, E(kErrorNum)},
        {"LN(e)", kLn, {Num(std::exp(1.0))}, N(1)},
        {"LOG10(1000)", kLog10, {Num(1000)}, N(3)},
        {"LOG10(0)", kLog10, {Num(0)}, E(kErrorNum)},
        {"LOG10(text)", kLog10, {Str("abc")}, E(kErrorValue)},
    });
}

// INT goes down and INTUP goes up on the number line, so -2.5 gives -3 and -2.9 gives -2. SIGN
// treats values close to zero as 0: by default 5e-10 is within the margin and 2e-9 is outside. A
// given margin counts by magnitude, since 0.05 with -0.1 must still give 0. A percentage is stored
// as its fraction with tag 33.
TEST_F(ArithmeticTest, PlainNumericFunctions) {
    Check({
        {"1 + 2", kAdd, {Num(1), Num(2)}, N(3)},
        {"1 - 2", kSub, {Num(1), Num(2)}, N(-1)},
        {"3 * 4", kMul, {Num(3), Num(4)}, N(12)},
        {"-(3)", kUMinus, {Num(3)}, N(-3)},
        {"ABS(-3)", kAbs, {Num(-3)}, N(3)},
        {"INT(-2.5)", kInt, {Num(-2.5)}, N(-3)},
        {"INT(2.5)", kInt, {Num(2.5)}, N(2)},
        {"INTUP(2.1)", kIntUp, {Num(2.1)}, N(3)},
        {"INTUP(-2.9)", kIntUp, {Num(-2.9)}, N(-2)},
        {"SUM(1, 2, 3, 4)", kSum, {Num(1), Num(2), Num(3), Num(4)}, N(10)},
        {"SUM(1, text 2)", kSum, {Num(1), Str("2")}, N(3)},
        {"SIGN(0.0000000005)", kSign, {Num(5e-10)}, N(0)},
        {"SIGN(0.000000002)", kSign, {Num(2e-9)}, N(1)},
        {"SIGN(-2)", kSign, {Num(-2)}, N(-1)},
        {"SIGN(0.05, -0.1)", kSign, {Num(0.05), Num(-0.1)}, N(0)},
        {"SIGN(0.2, 0.1)", kSign, {Num(0.2), Num(0.1)}, N(1)},
        {"50%", kPct, {Num(50)}, N(0.5, 33)},
    });
}

// Two lengths cancel to a plain number: 6 in over 2 cm is 6 / 0.7874 = 7.62. With one length its
// unit stays, even when it is the divisor. In that case the division is done in the shown unit: 10
// / 2 cm is 5 cm, stored as 1.9685, whereas dividing by the stored 0.7874 would give 12.7.
TEST_F(ArithmeticTest, QuotientUnitsAndZeroDivisor) {
    Check({
        {"1 / 0", kDiv, {Num(1), Num(0)}, E(kErrorDiv0)},
        {"1 in / 0 cm", kDiv, {Num(1, kIn), Num(0, kCm)}, E(kErrorDiv0)},
        {"6 in / 2 in is plain", kDiv, {Num(6, kIn), Num(2, kIn)}, N(3)},
        {"6 in / 2 cm is plain", kDiv, {Num(6, kIn), Num(2 * kCmInInches, kCm)}, N(3 * 2.54)},
        {"6 cm / 2 keeps cm", kDiv, {Num(6 * kCmInInches, kCm), Num(2)}, N(3 * kCmInInches, kCm)},
        {"10 / 2 cm is 5 cm", kDiv, {Num(10), Num(2 * kCmInInches, kCm)}, N(5 * kCmInInches, kCm)},
        {"50% / 2 keeps percent", kDiv, {Num(0.5, 33), Num(2)}, N(0.25, 33)},
        {"6 / 4", kDiv, {Num(6), Num(4)}, N(1.5)},
        {"text / 2", kDiv, {Str("abc"), Num(2)}, E(kErrorValue)},
        {"2 / text", kDiv, {Num(2), Str("abc")}, E(kErrorValue)},
        {"text 6 / 3", kDiv, {Str("6"), Num(3)}, N(2)},
    });
}

// The winner keeps its own tag: 5 cm is 1.9685 inches, which beats 1 in but loses to 3 in. Order
// matters only for equals, where the leftmost wins. Unusable arguments drop out without an error,
// and 0 is only the answer when none is left: with -4 as the sole number, MAX is -4.
TEST_F(ArithmeticTest, MaxAndMinKeepTheChosenArgumentsUnit) {
    Check({
        // Lengths compare in inches; the missing argument is skipped.
        {"MAX(1 in, , 5 cm)", kMax, {Num(1, kIn), Omitted(), Num(5 * kCmInInches, kCm)}, N(5 * kCmInInches, kCm)},
        {"MAX(3 in, , 5 cm)", kMax, {Num(3, kIn), Omitted(), Num(5 * kCmInInches, kCm)}, N(3, kIn)},
        {"MIN(3 in, , 5 cm)", kMin, {Num(3, kIn), Omitted(), Num(5 * kCmInInches, kCm)}, N(5 * kCmInInches, kCm)},
        {"MAX of equals: the leftmost", kMax, {Num(1, kIn), Num(2.54 * kCmInInches, kCm)}, N(1, kIn)},
        {"MIN of equals: the leftmost", kMin, {Num(2.54 * kCmInInches, kCm), Num(1, kIn)}, N(1, kCm)},
        {"MAX skips what is no number", kMax, {Str("abc"), Num(-4), Pt(1, 2)}, N(-4)},
        {"MAX of a text number", kMax, {Num(1), Str("7")}, N(7)},
        {"MAX of nothing usable", kMax, {Omitted(), Str("abc")}, N(0)},
        {"MIN of nothing usable", kMin, {Omitted()}, N(0)},
        {"MAX of a boolean", kMax, {Num(0.5), [] { ValueRecord b; InitValue(&b); SetBooleanValue(&b, true); return b; }()}, N(1)},
    });
}

TEST_F(ArithmeticTest, MaxWithFourteenArgumentsFreesEveryOther) {
    // The baseline for the final comparison. This test frees nothing itself, so a text argument
    // that the call path fails to release shows up as a higher count.
    int before = LiveRefs();
    std::vector<ValueRecord> args;
    for (int i = 0; i < 13; ++i) args.push_back(Str(std::to_string(i).c_str()));
    // The number wins over the texts 0 to 12, so all thirteen texts are losing arguments that must
    // be released.
    args.push_back(Num(20, kIn));
    EXPECT_EQ(Call(kMax, args), "20 (65)");
    args.clear();
    // This time all fourteen are texts, so the chosen argument has to be released too, once its
    // number 0 has been read.
    for (int i = 0; i < 14; ++i) args.push_back(Str(std::to_string(i).c_str()));
    EXPECT_EQ(Call(kMin, args), "0 (32)");
    EXPECT_EQ(LiveRefs(), before);
}

TEST_F(ArithmeticTest, ConstantsAndErrorMakers) {
    // Compared by bit pattern, because the written constant differs from the nearest double to pi
    // by only about 7e-15, which the tolerance in Check would let through.
    ValueRecord pi = Invoke(kPi, {});
    uint64_t bits;
    std::memcpy(&bits, &pi.number, 8);
    EXPECT_EQ(bits, 0x400921FB54442D28ull);  // 3.1415926535898 as written, not the nearest double to pi
    EXPECT_EQ(Call(kNa, {}), "error 74");
    EXPECT_EQ(Call(kRef, {}), "error 55");
    // Gives the same error kind as NA, whatever argument is passed.
    EXPECT_EQ(Call(kNyi, {Num(1)}), "error 74");
    // The argument passes through unchanged, with its text or its unit.
    EXPECT_EQ(Call(kGuard, {Str("kept")}), "text kept");
    EXPECT_EQ(Call(kGuard, {Num(2, kCm)}), "2 (69)");
}

// The function must take exactly one number per call from the generator that CrtRand also uses; an
// extra draw would shift the later comparisons. The divisor is 32767, the generator's largest
// number, so the range includes 1.
TEST_F(ArithmeticTest, RandFollowsTheSharedGeneratorAndReachesOne) {
    CrtSrand(0);
    double expected[3];
    for (double& e : expected) e = CrtRand() / 32767.0;
    // Restarts the sequence, so the function sees the same three numbers that were just recorded.
    CrtSrand(0);
    for (double e : expected) {
        double r = Invoke(kRand, {}).number;
        EXPECT_EQ(r, e);
    }
    for (int i = 0; i < 40000; ++i) {
        double r = Invoke(kRand, {}).number;
        ASSERT_GE(r, 0.0);
        ASSERT_LE(r, 1.0);
    }
    // A seed whose first number is the generator's largest gives exactly 1.
    UINT seed = 0;
    // The search ends at the first seed whose opening number is the maximum; it has no other way
    // out, so it relies on such a seed existing.
    for (;; ++seed) {
        CrtSrand(seed);
        if (CrtRand() == CRT_RAND_MAX) break;
    }
    // The search has already drawn that number, so the seed is set again to put it next in line.
    CrtSrand(seed);
    double one = Invoke(kRand, {}).number;
    EXPECT_EQ(one, 1.0);
}

// Shows rules that depend on parsing: in 10/2 cm the unit belongs to the 2, and the missing
// argument of MAX is left empty in the text. SUM gives 1 + 0.7874 and here takes the first
// argument's inches. Numbers are compared as printed, with about twelve digits, so the rounding
// error in 2^0.5*2^0.5 does not show. ABS hands on the error of its argument.
TEST_F(ArithmeticTest, ThroughTheInterpreter) {
    struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"FLOOR(-2.5)", "-2 (32)"},
        {"CEILING(7 cm, 2 cm)", "3.14960629921 (69)"},  // 8 cm in inches
        {"ROUND(1234, -2)", "1200 (32)"},
        {"MOD(-7, 3)", "1 (32)"},
        {"MODULUS(-7, 3)", "2 (32)"},
        {"MAX(1 in, , 5 cm)", "1.96850393701 (69)"},
        {"10/2 cm", "1.96850393701 (69)"},
        {"POW(-8, 1/3)", "error 68"},
        {"2^0.5*2^0.5", "2 (32)"},
        {"SUM(1 in, 2 cm)", "1.7874015748 (65)"},
        {"ABS(NA())", "error 74"},
    };
    for (const auto& c : cases) EXPECT_EQ(Evaluated(c.text), c.want) << c.text;
}

}  // namespace
