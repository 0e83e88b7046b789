/*
 * Compares values, combines truth values and bits, tests for errors and picks branches, and binds
 * these routines to their ids in the function table. Comparisons go through Compare, which turns
 * both operands into numbers and applies Exact or Tolerant. The logical and bitwise routines work
 * on integers and have nothing to free, while the error tests and branch choosers must free the
 * value records they do not hand back. XfTrigger also reads the topmost value context, so its
 * answer depends on the evaluation under way.
 */
#include "formula/functions/logic_functions.h"

#include <cmath>

#include "formula/eval/interpreter.h"
#include "formula/functions/arithmetic_functions.h"
#include "formula/values/value_coerce.h"
#include "formula/values/value_context.h"

namespace {

using namespace function_routines;

// The tolerance is 2^-30, about 9.3e-10; the build stops here if the shared constant is changed.
static_assert(kComparisonTolerance == 1.0 / 1073741824.0);

constexpr WORD kFnFlt = FunctionIdOfIndex(23);  // _FLT .. _FNE: 23 to 28
constexpr WORD kFnElt = FunctionIdOfIndex(67);  // _ELT .. _ENE: 67 to 72
constexpr WORD kFnNot = FunctionIdOfIndex(31);
constexpr WORD kFnBitAnd = FunctionIdOfIndex(32);
constexpr WORD kFnBitOr = FunctionIdOfIndex(33);
constexpr WORD kFnBitXor = FunctionIdOfIndex(34);
constexpr WORD kFnBitNot = FunctionIdOfIndex(35);
constexpr WORD kFnMarker = FunctionIdOfIndex(50);
constexpr WORD kFnUMarker = FunctionIdOfIndex(54);
constexpr WORD kFnIsError = FunctionIdOfIndex(83);
constexpr WORD kFnIsErr = FunctionIdOfIndex(84);
constexpr WORD kFnIsErrNa = FunctionIdOfIndex(85);
constexpr WORD kFnIsErrValue = FunctionIdOfIndex(86);
constexpr WORD kFnUserUI = FunctionIdOfIndex(100);
constexpr WORD kFnXfTrigger = FunctionIdOfIndex(115);
constexpr WORD kFnDependsOn = FunctionIdOfIndex(122);

enum Relation { kLess, kLessEqual, kEqual, kGreaterEqual, kGreater, kNotEqual };

bool Exact(Relation r, double a, double b) {
    switch (r) {
    case kLess: return a < b;
    case kLessEqual: return a <= b;
    case kEqual: return a == b;
    case kGreaterEqual: return a >= b;
    case kGreater: return a > b;
    case kNotEqual: return a != b;
    }
    return false;
}

bool Tolerant(Relation r, double a, double b) {
    // The distance is absolute, not relative to the operands. 1 and 1.0000000005 differ by 5e-10
    // and so count as equal: <=, = and >= hold, while <, > and <> do not.
    bool near = std::fabs(a - b) <= kComparisonTolerance;
    switch (r) {
    case kLess: return !near && a < b;
    case kLessEqual: return near || a < b;
    case kEqual: return near;
    case kGreaterEqual: return near || a > b;
    case kGreater: return !near && a > b;
    case kNotEqual: return !near;
    }
    return false;
}

// Both operands are read as numbers in the internal unit. An operand that
// gives no number (a string that does not evaluate to one, a point) makes
// the result that conversion's error rather than an undefined comparison.
FunctionResult Compare(const FunctionCall& call, Relation relation, bool tolerant) {
    ValueRecord* a = call.args[0].value;
    ValueRecord* b = call.args[1].value;
    CoercedValue ca{}, cb{};
    // The left operand is converted first and its error is the one reported; the right one is then
    // left unconverted.
    BYTE err = a ? CoerceValue(a, 'B', &ca) : kErrorValue;
    if (!err) err = b ? CoerceValue(b, 'B', &cb) : kErrorValue;
    // Both operands are released before the error return, so no path below has to think of them.
    FreeValue(a);
    FreeValue(b);
    if (err) return ErrorResult(call.result, err);
    bool truth = tolerant ? Tolerant(relation, ca.number, cb.number) : Exact(relation, ca.number, cb.number);
    if (call.result) SetBooleanValue(call.result, truth);
    return Value(call.result);
}

// Turns relation and tolerance into template arguments, since the table takes plain routines that
// receive only the call.
template <Relation R, bool Tol>
FunctionResult Comparison(const FunctionCall& call) {
    return Compare(call, R, Tol);
}

// Stops at the first zero. With no arguments the result is 1, whereas Or gives 0.
FunctionResult And(const FunctionCall& call) {
    int n = Places(call, kMaxFunctionArguments);
    for (int i = 0; i < n; ++i)
        if (call.args[i].integer == 0) return Integer(0);
    return Integer(1);
}

FunctionResult Or(const FunctionCall& call) {
    int n = Places(call, kMaxFunctionArguments);
    for (int i = 0; i < n; ++i)
        if (call.args[i].integer != 0) return Integer(1);
    return Integer(0);
}

FunctionResult Not(const FunctionCall& call) { return Integer(call.args[0].integer == 0 ? 1 : 0); }

FunctionResult BitAnd(const FunctionCall& call) {
    return Integer(static_cast<WORD>(call.args[0].integer & call.args[1].integer));
}
FunctionResult BitOr(const FunctionCall& call) {
    return Integer(static_cast<WORD>(call.args[0].integer | call.args[1].integer));
}
FunctionResult BitXor(const FunctionCall& call) {
    return Integer(static_cast<WORD>(call.args[0].integer ^ call.args[1].integer));
}
// The complement is computed as an int, and the cast brings it back to 16 bits: 1 gives 65534.
// Not, by contrast, gives only 0 or 1.
FunctionResult BitNot(const FunctionCall& call) { return Integer(static_cast<WORD>(~call.args[0].integer)); }

// IF of a branch left empty gives the truth value of the test.
FunctionResult If(const FunctionCall& call) {
    bool test = call.args[0].integer != 0;
    ValueRecord* given = test ? call.args[1].value : call.args[2].value;
    ValueRecord* other = test ? call.args[2].value : call.args[1].value;
    // The rejected branch is freed unless both places hold the same pointer, which would destroy
    // the result.
    if (other != given) FreeValue(other);
    // IF(2>1,,7) frees the 7 and turns the omitted record into TRUE, so no omitted value leaves
    // the function.
    if (given && given->tag == kTagOmitted) SetBooleanValue(given, test);
    return Value(given);
}

// The error kind an error test sees in its argument, 0 for none. A
// reference or a width or height factor stands for its cell's value; when
// that cannot be read, the failure is the error.
BYTE ErrorKindOf(ValueRecord* v) {
    // An absent argument counts as no error.
    if (!v) return 0;
    if (v->tag >= 112 && v->tag <= 121) {
        BYTE err = DereferenceValue(v, false);
        if (err) return err;
    }
    // The tag is read afresh because a reference has by now been replaced by the value it stood
    // for.
    return v->tag == kTagError ? v->byte : 0;
}

FunctionResult ErrorTest(const FunctionCall& call, int test) {
    ValueRecord* v = call.args[0].value;
    // The kind is taken before the record is freed; the tests below need nothing else from it.
    BYTE kind = ErrorKindOf(v);
    FreeValue(v);
    bool truth = false;
    // kErrorNA satisfies tests 0 and 2, kErrorValue tests 0, 1 and 3, and other error kinds only 0
    // and 1.
    switch (test) {
    case 0: truth = kind != 0; break;
    case 1: truth = kind != 0 && kind != kErrorNA; break;
    case 2: truth = kind == kErrorNA; break;
    case 3: truth = kind == kErrorValue; break;
    }
    return Integer(truth ? 1 : 0);
}

FunctionResult IsError(const FunctionCall& call) { return ErrorTest(call, 0); }
FunctionResult IsErr(const FunctionCall& call) { return ErrorTest(call, 1); }
FunctionResult IsErrNa(const FunctionCall& call) { return ErrorTest(call, 2); }
FunctionResult IsErrValue(const FunctionCall& call) { return ErrorTest(call, 3); }

// Its use is the dependencies the engine records for its arguments.
FunctionResult DependsOn(const FunctionCall& call) {
    int n = Places(call, kMaxFunctionArguments);
    for (int i = 0; i < n; ++i) FreeValue(call.args[i].value);
    return Integer(0);
}

FunctionResult UserUI(const FunctionCall& call) {
    // Only exactly 1 selects the third argument; any other number selects the second.
    bool user = call.args[0].integer == 1;
    ValueRecord* given = user ? call.args[2].value : call.args[1].value;
    ValueRecord* other = user ? call.args[1].value : call.args[2].value;
    if (other != given) FreeValue(other);
    // Here an omitted choice becomes an error, not a truth value as in If.
    if (given && given->tag == kTagOmitted) SetErrorValue(given, kErrorValue);
    return Value(given);
}

// 1 for a reference into the sheet being evaluated, 2 into another sheet, 0
// for no reference or no evaluation with a store.
FunctionResult XfTrigger(const FunctionCall& call) {
    ValueRecord* v = call.args[0].value;
    const ValueContext* top = TopValueContext();
    WORD result = 0;
    if (v && top && top->store) {
        // The first group of tags gives 1 without a lookup; the second names a sheet, which has to
        // be compared with the one in the context.
        switch (v->tag) {
        case 114:
        case 115:
        case 117:
        case kTagWidth:
        case kTagHeight: result = 1; break;
        case 112:
        case 113:
        case 116: result = ReferencedSheetOfValue(v) == top->sheet ? 1 : 2; break;
        default: break;
        }
    }
    // Freed only now, because the sheet lookup above still reads the record.
    FreeValue(v);
    return Integer(result);
}

FunctionResult Marker(const FunctionCall& call) { return Integer(call.args[0].integer); }
// Returns the second argument's record as it is and does not touch the first.
FunctionResult UMarker(const FunctionCall& call) { return Value(call.args[1].value); }

}  // namespace

void RegisterLogicFunctions() {
    static const FunctionRoutine kComparisons[2][6] = {
        {Comparison<kLess, true>, Comparison<kLessEqual, true>, Comparison<kEqual, true>,
         Comparison<kGreaterEqual, true>, Comparison<kGreater, true>, Comparison<kNotEqual, true>},
        {Comparison<kLess, false>, Comparison<kLessEqual, false>, Comparison<kEqual, false>,
         Comparison<kGreaterEqual, false>, Comparison<kGreater, false>, Comparison<kNotEqual, false>},
    };
    // Row 0 holds the tolerant comparisons and row 1 the exact ones. The column is the offset from
    // the family's first id, so column 3 of row 1 puts the exact >= at kFnElt + 3; reordering a
    // row would swap operators.
    for (int family = 0; family < 2; ++family) {
        WORD first = family == 0 ? kFnFlt : kFnElt;
        for (WORD i = 0; i < 6; ++i) {
            WORD id = static_cast<WORD>(first + i);
            SetFunctionRoutine(id, kComparisons[family][i]);
        }
    }
    static const struct {
        WORD id;
        FunctionRoutine routine;
    } kRoutines[] = {
        {kFnAnd, And},           {kFnOr, Or},           {kFnNot, Not},
        {kFnBitAnd, BitAnd},     {kFnBitOr, BitOr},     {kFnBitXor, BitXor},
        {kFnBitNot, BitNot},     {kFnIf, If},           {kFnIsError, IsError},
        {kFnIsErr, IsErr},       {kFnIsErrNa, IsErrNa}, {kFnIsErrValue, IsErrValue},
        {kFnDependsOn, DependsOn}, {kFnUserUI, UserUI}, {kFnXfTrigger, XfTrigger},
        {kFnMarker, Marker},     {kFnUMarker, UMarker},
    };
    for (const auto& r : kRoutines) SetFunctionRoutine(r.id, r.routine);
}
