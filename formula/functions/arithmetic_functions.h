// The routines behind the arithmetic operators and the numeric functions:
// sums and extremes, absolute value and sign, the integer, rounding and
// modulus functions, powers, roots and logarithms, PI and RAND, and the
// functions that make error values. They are reached only through the
// built-in function table.
#pragma once

#include "formula/values/function_table.h"

// Installs the arithmetic routines into the function table.
void RegisterArithmeticFunctions();

// Installs every routine of the arithmetic, comparison, logical and
// information families (the engine's start-up calls this once).
void RegisterArithmeticAndLogicFunctions();

// Small helpers of the routines of the function families.
namespace function_routines {

// A value "has a unit" when it is a measure or a percentage.
inline bool HasUnit(BYTE tag) { return (tag >= 48 && tag <= 85) || tag == 33; }

// How many argument places a routine reads: its count, at most its places.
inline int Places(const FunctionCall& call, int places) {
    int n = call.count;
    return n < places ? n : places;
}
inline FunctionResult Number(double d) {
    FunctionResult r;
    r.number = d;
    return r;
}
inline FunctionResult Integer(WORD w) {
    FunctionResult r;
    r.integer = w;
    return r;
}
inline FunctionResult Value(ValueRecord* v) {
    FunctionResult r;
    r.value = v;
    return r;
}
// The result record made an error value (for routines that fill a result).
inline FunctionResult ErrorResult(ValueRecord* result, BYTE kind) {
    if (result) SetErrorValue(result, kind);
    return Value(result);
}

}  // namespace function_routines
