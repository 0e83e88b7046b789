// Fractions of 32-bit integers for the fraction layout of format pictures:
// the numerator carries the sign, the denominator is always positive.
#pragma once

#include "platform/types.h"

// Stein's binary method on magnitudes; GreatestCommonDivisor(0, b) is |b|.
DWORD GreatestCommonDivisor(LONG a, LONG b);

class Rational {
public:
    Rational() = default;
    Rational(LONG numerator, LONG denominator) { Set(numerator, denominator); }

    // A zero numerator makes the denominator 1; a zero denominator makes the
    // value 0/1; a negative denominator negates both.
    void Set(LONG numerator, LONG denominator);
    LONG Numerator() const { return numerator_; }
    LONG Denominator() const { return denominator_; }

    // Truncated toward zero (0 when the magnitude is below one).
    LONG Whole() const { return numerator_ / denominator_; }
    void Reduce();
    Rational operator+(const Rational& b) const;
    Rational operator+(LONG n) const;
    Rational operator-(LONG n) const;
    Rational operator*(const Rational& b) const;
    Rational operator/(const Rational& b) const;
    bool operator<(const Rational& b) const;
    bool operator>(const Rational& b) const { return b < *this; }
    bool operator==(const Rational& b) const;
    bool operator!=(const Rational& b) const { return !(*this == b); }
    bool operator>=(const Rational& b) const { return !(*this < b); }

private:
    LONG numerator_ = 0;
    LONG denominator_ = 1;
};

// The closest fraction to a value of magnitude below one with denominators
// up to 9 (precision 0 or 1), 99 (2) or 125 (3 and above).
Rational RationalFromDouble(double value, int precision);
// x with its fraction rounded to a multiple of step (halves away from zero).
double RoundRationalTo(double x, double step);
