// Writing numbers and measurements as text.
//
// Output buffers are the caller's and must hold kValueTextMax bytes: the
// sign, three numbers and three unit names with blanks and brackets.
#pragma once

#include "platform/types.h"

constexpr size_t kValueTextMax = 160;

// The digits of the value with `precision` digits after the decimal
// separator (FormatFlags for sign, zeros, fractions, scientific form), with
// the locale's decimal separator. Returns the end of the text.
char* FormatNumber(double value, char* out, WORD precision, WORD flags);

// The value in the unit's display form: its parts, each with the unit name
// of the style the flags select. Returns the end of the text.
char* FormatValueWithUnits(double value, BYTE code, char* out, WORD precision, WORD flags);

// The largest denominator of the fraction form at a precision: 9, 99 or 125.
int MaxDenominator(WORD precision);
// The closest fraction to the decimal digits written after `zeros` zeros
// behind the separator, with denominators 2 to limit (at most 125). False
// when there is none (a numerator of 0, or 7 zeros or more).
bool FindFraction(const char* digits, int zeros, int limit, int* numerator, int* denominator);
