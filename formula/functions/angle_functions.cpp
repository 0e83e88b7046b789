#include "formula/functions/angle_functions.h"

#include <cmath>

#include "formula/functions/arithmetic_functions.h"
#include "formula/functions/program_errors.h"
#include "formula/values/value_coerce.h"
#include "text/units.h"

namespace {

using namespace function_routines;

// The program's decimal constants, not the doubles nearest to the exact ones.
constexpr double kPi = kUnitPi;
constexpr double kTwoPi = 6.2831853071796;
constexpr double kHalfPi = 1.5707963267949;
constexpr double kThreeHalfPi = 4.7123889803847;
constexpr double kArcSecond = 4.848136811095371e-06;

constexpr WORD kFnAtan2 = FunctionIdOfIndex(18);
constexpr WORD kFnRad = FunctionIdOfIndex(20);
constexpr WORD kFnDeg = FunctionIdOfIndex(21);
constexpr WORD kFnCos = FunctionIdOfIndex(36);  // COS, COSH, SIN, SINH, TAN, TANH: 36 to 41
constexpr WORD kFnEllipseTheta = FunctionIdOfIndex(52);
constexpr WORD kFnEllipseEcc = FunctionIdOfIndex(53);
constexpr WORD kFnMagnitude = FunctionIdOfIndex(66);
constexpr WORD kFnAcos = FunctionIdOfIndex(88);
constexpr WORD kFnAsin = FunctionIdOfIndex(89);
constexpr WORD kFnAtan = FunctionIdOfIndex(90);
constexpr WORD kFnAng360 = FunctionIdOfIndex(93);
constexpr WORD kFnGravity = FunctionIdOfIndex(96);

FunctionResult NumberResult(const FunctionCall& call, double value, BYTE tag) {
    if (!call.result) return Value(nullptr);
    SetNumberValue(call.result, value, tag);
    return Value(call.result);
}

template <double (*F)(double)>
FunctionResult Plain(const FunctionCall& call) {
    return NumberResult(call, F(call.args[0].number), kUnitNone);
}
double Cos(double x) { return std::cos(x); }
double Cosh(double x) { return std::cosh(x); }
double Sin(double x) { return std::sin(x); }
double Sinh(double x) { return std::sinh(x); }
double Tan(double x) { return std::tan(x); }
double Tanh(double x) { return std::tanh(x); }

FunctionResult InverseSine(const FunctionCall& call, bool cosine) {
    double x = call.args[0].number;
    if (!(x >= -1 && x <= 1)) return ErrorResult(call.result, kErrorNum);
    return NumberResult(call, cosine ? std::acos(x) : std::asin(x), kUnitDefaultAngle);
}
FunctionResult Acos(const FunctionCall& call) { return InverseSine(call, true); }
FunctionResult Asin(const FunctionCall& call) { return InverseSine(call, false); }
FunctionResult Atan(const FunctionCall& call) {
    return NumberResult(call, std::atan(call.args[0].number), kUnitDefaultAngle);
}
FunctionResult Atan2(const FunctionCall& call) {
    double y = call.args[0].number, x = call.args[1].number;
    return NumberResult(call, y == 0 && x == 0 ? 0.0 : std::atan2(y, x), kUnitDefaultAngle);
}

// RAD and DEG: a plain number is taken in the other unit; an angle keeps its
// value and changes only how it is shown.
FunctionResult ShowAngleAs(const FunctionCall& call, bool plainIsRadians, BYTE tag) {
    ValueRecord* a = call.args[0].value;
    if (!a) return ErrorResult(call.result, kErrorValue);
    if (ValueToAngle(a, plainIsRadians)) a->tag = tag;
    return Value(a);
}
FunctionResult Rad(const FunctionCall& call) { return ShowAngleAs(call, false, kUnitRadians); }
FunctionResult Deg(const FunctionCall& call) { return ShowAngleAs(call, true, kUnitDegrees); }

// The argument made an angle (a plain number taken as radians) in [0, 2pi);
// false with the record holding the error.
bool ToAngle360(ValueRecord* a) {
    if (!ValueToAngle(a, true)) return false;
    a->number = NormalizeAngle2Pi(a->number);
    return true;
}

FunctionResult Ang360(const FunctionCall& call) {
    ValueRecord* a = call.args[0].value;
    if (!a) return ErrorResult(call.result, kErrorValue);
    ToAngle360(a);
    return Value(a);
}

// Pi between the limits (90 and 270 degrees unless given), with one second
// of arc of slack; text rotated by the result stays readable.
FunctionResult Gravity(const FunctionCall& call) {
    int n = Places(call, 3);
    ValueRecord* a = call.args[0].value;
    if (!a) return ErrorResult(call.result, kErrorValue);
    if (!ToAngle360(a)) return Value(a);
    double lo = kHalfPi, hi = kThreeHalfPi;
    if (n >= 3) {
        lo = NormalizeAngle2Pi(call.args[1].number);
        hi = NormalizeAngle2Pi(call.args[2].number);
        if (hi <= lo) {
            double t = lo;
            lo = hi;
            hi = t;
        }
    }
    double v = a->number;
    a->number = lo + kArcSecond < v && v <= hi + kArcSecond ? kPi : 0.0;
    return Value(a);
}

// sqrt((cA A)^2 + (cB B)^2), shown in A's unit when it has one, else B's.
FunctionResult Magnitude(const FunctionCall& call) {
    double ca = call.args[0].number, cb = call.args[2].number;
    ValueRecord* a = call.args[1].value;
    ValueRecord* b = call.args[3].value;
    bool ok = a && b && ValueToNumber(a, false) && ValueToNumber(b, false);
    double x = ok ? ca * a->number : 0, y = ok ? cb * b->number : 0;
    BYTE tag = ok ? (HasUnit(a->tag) ? a->tag : b->tag) : kUnitNone;
    FreeValue(a);
    FreeValue(b);
    if (!ok) return ErrorResult(call.result, kErrorNum);
    return NumberResult(call, std::sqrt(x * x + y * y), tag);
}

// The solvers' codes are traced by the solvers; the functions give the
// number, neutral after a fault.
FunctionResult EllipseTheta(const FunctionCall& call) {
    const FunctionArgument* g = call.args;
    double out = 0;
    SolveEllipseAngle(g[0].number, g[1].number, g[2].number, g[3].number, g[4].number, g[5].number, &out);
    return NumberResult(call, out, kUnitDefaultAngle);
}
FunctionResult EllipseEcc(const FunctionCall& call) {
    const FunctionArgument* g = call.args;
    double out = 1;
    SolveEllipseRatio(g[0].number, g[1].number, g[2].number, g[3].number, g[6].number, g[4].number, g[5].number,
                      &out);
    return NumberResult(call, out, kUnitNone);
}

}  // namespace

double NormalizeAngle2Pi(double a) {
    double whole;
    double r = std::modf(a / kTwoPi, &whole) * kTwoPi;
    if (r < 0) r += kTwoPi;
    return r < kTwoPi ? r : 0.0;  // a tiny negative rest rounds up to 2pi
}

void RegisterAngleFunctions() {
    static const struct {
        WORD id;
        FunctionRoutine routine;
    } kRoutines[] = {
        {kFnCos, Plain<Cos>},
        {static_cast<WORD>(kFnCos + 1), Plain<Cosh>},
        {static_cast<WORD>(kFnCos + 2), Plain<Sin>},
        {static_cast<WORD>(kFnCos + 3), Plain<Sinh>},
        {static_cast<WORD>(kFnCos + 4), Plain<Tan>},
        {static_cast<WORD>(kFnCos + 5), Plain<Tanh>},
        {kFnAcos, Acos},
        {kFnAsin, Asin},
        {kFnAtan, Atan},
        {kFnAtan2, Atan2},
        {kFnRad, Rad},
        {kFnDeg, Deg},
        {kFnAng360, Ang360},
        {kFnGravity, Gravity},
        {kFnMagnitude, Magnitude},
        {kFnEllipseTheta, EllipseTheta},
        {kFnEllipseEcc, EllipseEcc},
    };
    for (const auto& r : kRoutines) SetFunctionRoutine(r.id, r.routine);
}
