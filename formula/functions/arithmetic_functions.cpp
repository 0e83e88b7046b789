/*
 * Computes the numeric operators and functions and binds each routine to its id in the function
 * table. The simplest routines read plain numbers and return one, so they have no record to look
 * after. Others take value records: they rewrite an argument's record and hand it back, or free
 * their arguments and fill call.result. An argument record must therefore end up either returned
 * or freed, once, on the error paths as well.
 */
#include "formula/functions/arithmetic_functions.h"

#include <cmath>

#include "formula/functions/logic_functions.h"
#include "formula/values/value_coerce.h"
#include "platform/kernel/crt.h"
#include "text/units.h"

namespace {

using namespace function_routines;

// Below this magnitude a number counts as 0 for SIGN, FLOOR and CEILING.
constexpr double kTolerance = 1e-9;

// The index selects the table slot a routine is installed in, so changing a number here binds the
// routine to a different function.
constexpr WORD kFnAdd = FunctionIdOfIndex(1);
constexpr WORD kFnSub = FunctionIdOfIndex(2);
constexpr WORD kFnMul = FunctionIdOfIndex(3);
constexpr WORD kFnDiv = FunctionIdOfIndex(4);
constexpr WORD kFnUPlus = FunctionIdOfIndex(5);
constexpr WORD kFnUMinus = FunctionIdOfIndex(6);
constexpr WORD kFnPct = FunctionIdOfIndex(7);
constexpr WORD kFnSum = FunctionIdOfIndex(8);
constexpr WORD kFnMax = FunctionIdOfIndex(9);
constexpr WORD kFnMin = FunctionIdOfIndex(10);
constexpr WORD kFnAbs = FunctionIdOfIndex(15);
constexpr WORD kFnPow = FunctionIdOfIndex(16);
constexpr WORD kFnSqrt = FunctionIdOfIndex(17);
constexpr WORD kFnPi = FunctionIdOfIndex(19);
constexpr WORD kFnLn = FunctionIdOfIndex(42);
constexpr WORD kFnLog10 = FunctionIdOfIndex(43);
constexpr WORD kFnRand = FunctionIdOfIndex(44);
constexpr WORD kFnRef = FunctionIdOfIndex(49);
constexpr WORD kFnInt = FunctionIdOfIndex(61);
constexpr WORD kFnMod = FunctionIdOfIndex(62);
constexpr WORD kFnRound = FunctionIdOfIndex(63);
constexpr WORD kFnTrunc = FunctionIdOfIndex(64);
constexpr WORD kFnGuard = FunctionIdOfIndex(65);
constexpr WORD kFnNa = FunctionIdOfIndex(74);
constexpr WORD kFnSign = FunctionIdOfIndex(91);
constexpr WORD kFnIntUp = FunctionIdOfIndex(92);
constexpr WORD kFnFloor = FunctionIdOfIndex(94);
constexpr WORD kFnCeiling = FunctionIdOfIndex(95);
constexpr WORD kFnModulus = FunctionIdOfIndex(98);

// -0 would show as "-0"; results that are zero are plain zero.
double NoNegativeZero(double x) { return x == 0 ? 0.0 : x; }

FunctionResult Nyi(const FunctionCall& call) {
    int n = Places(call, 1);
    for (int i = 0; i < n; ++i) FreeValue(call.args[i].value);
    return ErrorResult(call.result, kErrorNA);
}

// These read the number field directly and so rely on arguments that were converted before the
// call; no unit is chosen here.
FunctionResult Add(const FunctionCall& call) { return Number(call.args[0].number + call.args[1].number); }
FunctionResult Sub(const FunctionCall& call) { return Number(call.args[0].number - call.args[1].number); }
FunctionResult Mul(const FunctionCall& call) { return Number(call.args[0].number * call.args[1].number); }
FunctionResult UPlus(const FunctionCall& call) { return Number(call.args[0].number); }
FunctionResult UMinus(const FunctionCall& call) { return Number(-call.args[0].number); }

FunctionResult Div(const FunctionCall& call) {
    ValueRecord* a = call.args[0].value;
    ValueRecord* b = call.args[1].value;
    // The tags are saved now because both records are freed before the unit of the result is
    // decided.
    BYTE ta = a ? a->tag : kTagEmpty;
    BYTE tb = b ? b->tag : kTagEmpty;
    CoercedValue ca{}, cb{};
    // The left operand's error wins: when it fails, the right one is not converted at all.
    BYTE err = a ? CoerceValue(a, 'B', &ca) : kErrorValue;
    if (!err) err = b ? CoerceValue(b, 'B', &cb) : kErrorValue;
    FreeValue(a);
    FreeValue(b);
    if (err) return ErrorResult(call.result, err);
    if (cb.number == 0) return ErrorResult(call.result, kErrorDiv0);
    double x = ca.number, y = cb.number;
    ValueRecord* r = call.result;
    if (!r) return Value(nullptr);
    // Two operands with units cancel to a plain ratio, so 10 cm / 2 cm is 5. A percentage counts
    // as a unit here too.
    if (HasUnit(ta) && HasUnit(tb)) {
        SetNumberValue(r, x / y, kUnitNone);
    } else if (HasUnit(ta)) {
        SetNumberValue(r, x / y, ta);
    } else if (HasUnit(tb)) {
        // A plain number over a measure is that many of the measure's unit:
        // 10 / 2 cm is 5 cm.
        SetNumberValue(r, ConvertToBaseUnits(ConvertToBaseUnits(x, tb) / y, tb), tb);
    } else {
        SetNumberValue(r, x / y, kUnitNone);
    }
    return Value(r);
}

FunctionResult Pct(const FunctionCall& call) {
    if (!call.result) return Value(nullptr);
    // The stored number is the fraction and the tag marks it as a percentage: 25 becomes 0.25.
    SetNumberValue(call.result, call.args[0].number / 100.0, kUnitPercent);
    return Value(call.result);
}

FunctionResult Sum(const FunctionCall& call) {
    double s = 0;
    int n = Places(call, kMaxFunctionArguments);
    for (int i = 0; i < n; ++i) s += call.args[i].number;
    return Number(s);
}

// MAX and MIN: the leftmost usable value that no later one beats strictly;
// omitted and unconvertible arguments are skipped.
FunctionResult Extreme(const FunctionCall& call, bool greatest) {
    int n = Places(call, kMaxFunctionArguments);
    // Stays -1 until an argument converts, which lets the first usable value win whatever its
    // sign, although best starts at 0.
    int chosen = -1;
    double best = 0;
    BYTE bestTag = kUnitNone;
    for (int i = 0; i < n; ++i) {
        ValueRecord* v = call.args[i].value;
        if (!v || v->tag == kTagOmitted) continue;
        CoercedValue c{};
        if (CoerceValue(v, 'B', &c)) continue;
        // The strict comparison keeps the earlier of two equal values, and with it that argument's
        // unit.
        if (chosen < 0 || (greatest ? c.number > best : c.number < best)) {
            chosen = i;
            best = c.number;
            bestTag = IsNumberTag(v->tag) ? v->tag : kUnitNone;
        }
    }
    // The winner's own record is reused for the result. With no usable argument the first record
    // is taken and becomes a plain 0; with no arguments at all call.result is.
    ValueRecord* result = chosen >= 0 ? call.args[chosen].value : (n > 0 ? call.args[0].value : call.result);
    // The record to be returned must survive this loop, so it is recognised by its pointer.
    for (int i = 0; i < n; ++i)
        if (call.args[i].value != result) FreeValue(call.args[i].value);
    if (!result) return Value(nullptr);
    SetNumberValue(result, best, bestTag);
    return Value(result);
}

FunctionResult Max(const FunctionCall& call) { return Extreme(call, true); }
FunctionResult Min(const FunctionCall& call) { return Extreme(call, false); }

FunctionResult Abs(const FunctionCall& call) {
    double x = call.args[0].number;
    return Number(x >= 0 ? x : -x);
}

FunctionResult Sign(const FunctionCall& call) {
    int n = Places(call, 2);
    double x = n >= 1 ? call.args[0].number : 0;
    // A given second argument replaces the default tolerance and only its magnitude counts:
    // SIGN(-0.5, -1) is 0, because 0.5 lies within 1.
    double fuzz = n >= 2 ? std::fabs(call.args[1].number) : kTolerance;
    if (std::fabs(x) <= fuzz) return Number(0);
    return Number(x > 0 ? 1 : -1);
}

// Int goes toward minus infinity and IntUp toward plus infinity, so -7.2 gives -8 and -7
// respectively.
FunctionResult Int(const FunctionCall& call) { return Number(std::floor(call.args[0].number)); }
FunctionResult IntUp(const FunctionCall& call) { return Number(std::ceil(call.args[0].number)); }

// FLOOR rounds toward zero and CEILING away from zero, to a multiple of m
// (1 with x's sign when not given).
FunctionResult ToMultiple(const FunctionCall& call, bool up) {
    int n = Places(call, 2);
    ValueRecord* x = n >= 1 ? call.args[0].value : nullptr;
    ValueRecord* m = n >= 2 ? call.args[1].value : nullptr;
    // Without x there is no record to carry the result, so m is released and the error goes into
    // call.result.
    if (!x) {
        FreeValue(m);
        return ErrorResult(call.result, kErrorValue);
    }
    if (!ValueToNumber(x, false)) {
        FreeValue(m);
        return Value(x);
    }
    double xv = x->number;
    double mv;
    if (m) {
        // When m does not convert, its record is the one returned, so here x is freed instead.
        if (!ValueToNumber(m, false)) {
            FreeValue(x);
            return Value(m);
        }
        mv = m->number;
        FreeValue(m);
    } else {
        // Taking x's sign keeps the default multiple clear of the sign check below.
        mv = xv < 0 ? -1.0 : 1.0;
    }
    // Besides giving 0 for a tiny x, this keeps a zero multiple out of the division below.
    if (std::fabs(xv) <= kTolerance || std::fabs(mv) <= kTolerance) {
        x->number = 0;
        return Value(x);
    }
    // A multiple of the opposite sign is an error: FLOOR(7, -3) does not round.
    if ((xv < 0) != (mv < 0)) {
        SetErrorValue(x, kErrorNum);
        return Value(x);
    }
    double whole;
    // The signs agree by now, so the quotient is positive and adding 1 moves away from zero. For 7
    // and 3 it is 2.33: FLOOR gives 3 * 2 = 6 and CEILING 3 * 3 = 9; for -7 and -3 they give -6
    // and -9.
    double fraction = std::modf(xv / mv, &whole);
    // A rest within the tolerance is taken for rounding noise, so an x that is already a multiple
    // is not pushed to the next one.
    if (up && std::fabs(fraction) > kTolerance) whole += 1;
    x->number = mv * whole;
    return Value(x);
}

FunctionResult Floor(const FunctionCall& call) { return ToMultiple(call, false); }
FunctionResult Ceiling(const FunctionCall& call) { return ToMultiple(call, true); }

// Rounds halves away from zero (ROUND) or truncates toward zero (TRUNC) at
// n digits; a negative n rounds to tens, hundreds ...
double RoundDigits(double x, SHORT digits, bool round) {
    // The sign is set aside so that floor works on a magnitude; otherwise TRUNC of -2.7 at 0
    // digits would give -3 instead of -2.
    bool negative = x < 0;
    x = std::fabs(x);
    double p = std::pow(10.0, digits);
    x *= p;
    if (round) x += 0.5;
    // For -1234.5 at -2 digits p is 0.01: 12.345 + 0.5 is floored to 12, and 12 / 0.01 with the
    // sign put back is -1200.
    x = std::floor(x) / p;
    return negative ? -x : x;
}

FunctionResult Round(const FunctionCall& call) {
    // The cast to a signed 16-bit count turns a pattern such as 0xFFFE into -2, which negative
    // digit counts need.
    return Number(RoundDigits(call.args[0].number, static_cast<SHORT>(call.args[1].integer), true));
}
FunctionResult Trunc(const FunctionCall& call) {
    return Number(RoundDigits(call.args[0].number, static_cast<SHORT>(call.args[1].integer), false));
}

// The magnitude of |x| mod |d| with the sign of d.
FunctionResult Mod(const FunctionCall& call) {
    ValueRecord* x = call.args[0].value;
    double d = call.args[1].number;
    if (!x) return ErrorResult(call.result, kErrorValue);
    // The zero divisor is tested before x is converted, so it decides the error even when x is not
    // a number.
    if (d == 0) {
        SetErrorValue(x, kErrorDiv0);
        return Value(x);
    }
    if (!ValueToNumber(x, false)) return Value(x);
    double ax = std::fabs(x->number), ad = std::fabs(d);
    // x's own sign has no influence: for x = -7 and d = 3 this is 7 - 3 * 2 = 1, and d = -3 turns
    // it into -1.
    double r = ax - ad * std::trunc(ax / ad);
    if (d < 0) r = -r;
    // An exact multiple with a negative d, such as 6 and -3, arrives here as -0.
    x->number = NoNegativeZero(r);
    return Value(x);
}

// x - d * floor(x / d): the sign of d.
FunctionResult Modulus(const FunctionCall& call) {
    ValueRecord* x = call.args[0].value;
    double d = call.args[1].number;
    if (!x) return ErrorResult(call.result, kErrorValue);
    if (d == 0) {
        SetErrorValue(x, kErrorDiv0);
        return Value(x);
    }
    if (!ValueToNumber(x, false)) return Value(x);
    double v = x->number;
    // Unlike Mod, x's sign counts: -7 and 3 give -7 - 3 * -3 = 2, where Mod gives 1.
    x->number = NoNegativeZero(v - d * std::floor(v / d));
    return Value(x);
}

FunctionResult Pow(const FunctionCall& call) {
    ValueRecord* x = call.args[0].value;
    if (!x) return ErrorResult(call.result, kErrorValue);
    if (!ValueToNumber(x, false)) return Value(x);
    double b = x->number, y = call.args[1].number, r = 0;
    FpGuard([&] { r = std::pow(b, y); });
    // A zero from a nonzero base is underflow and is refused like an overflow: 10^-400 and 10^400
    // both give the error, as does (-8)^0.5, which is not a number. 0^2 is a genuine 0 and passes.
    bool bad = (r == 0 && b != 0) || (r == 0 && b == 0 && y == 0) || std::isnan(r) || std::isinf(r);
    if (bad)
        SetErrorValue(x, kErrorNum);
    else
        x->number = r;
    return Value(x);
}

FunctionResult Sqrt(const FunctionCall& call) {
    ValueRecord* x = call.args[0].value;
    if (!x) return ErrorResult(call.result, kErrorValue);
    if (!ValueToNumber(x, false)) return Value(x);
    // The root of 0 is allowed; only values below it become the error.
    if (x->number < 0)
        SetErrorValue(x, kErrorNum);
    else
        x->number = std::sqrt(x->number);
    return Value(x);
}

FunctionResult Logarithm(const FunctionCall& call, bool decimal) {
    ValueRecord* x = call.args[0].value;
    if (!x) return ErrorResult(call.result, kErrorValue);
    if (!ValueToNumber(x, false)) return Value(x);
    double v = x->number;
    // Written as a negation so that 0, negative values and NaN all take the error branch.
    if (!(v > 0))
        SetErrorValue(x, kErrorNum);
    else
        x->number = decimal ? std::log10(v) : std::log(v);
    return Value(x);
}

FunctionResult Ln(const FunctionCall& call) { return Logarithm(call, false); }
FunctionResult Log10(const FunctionCall& call) { return Logarithm(call, true); }

FunctionResult Pi(const FunctionCall&) { return Number(kUnitPi); }
FunctionResult Rand(const FunctionCall&) { return Number(CrtRand() / 32767.0); }
// Hands its argument's record straight back, unit and all, so nothing is freed or converted.
FunctionResult Guard(const FunctionCall& call) { return Value(call.args[0].value); }
// Na and Ref succeed by returning an error value; they read no arguments.
FunctionResult Na(const FunctionCall& call) { return ErrorResult(call.result, kErrorNA); }
FunctionResult Ref(const FunctionCall& call) { return ErrorResult(call.result, kErrorRef); }

}  // namespace

void RegisterArithmeticFunctions() {
    static const struct {
        WORD id;
        FunctionRoutine routine;
    } kRoutines[] = {
        {kFnNyi, Nyi},         {kFnAdd, Add},       {kFnSub, Sub},       {kFnMul, Mul},
        {kFnDiv, Div},         {kFnUPlus, UPlus},   {kFnUMinus, UMinus}, {kFnPct, Pct},
        {kFnSum, Sum},         {kFnMax, Max},       {kFnMin, Min},       {kFnAbs, Abs},
        {kFnSign, Sign},       {kFnInt, Int},       {kFnIntUp, IntUp},   {kFnFloor, Floor},
        {kFnCeiling, Ceiling}, {kFnRound, Round},   {kFnTrunc, Trunc},   {kFnMod, Mod},
        {kFnModulus, Modulus}, {kFnPow, Pow},       {kFnSqrt, Sqrt},     {kFnLn, Ln},
        {kFnLog10, Log10},     {kFnPi, Pi},         {kFnRand, Rand},     {kFnGuard, Guard},
        {kFnNa, Na},           {kFnRef, Ref},
    };
    // Installing is the whole link between a routine and its function: a routine left out of the
    // list above is not installed here.
    for (const auto& r : kRoutines) SetFunctionRoutine(r.id, r.routine);
}

void RegisterArithmeticAndLogicFunctions() {
    RegisterArithmeticFunctions();
    RegisterLogicFunctions();
}
