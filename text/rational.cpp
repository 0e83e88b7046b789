/*
 * Fraction arithmetic on a signed numerator over a positive denominator. Set keeps that form for
 * the constructor and the operators, which form sums and products in 64 bits and pass them through
 * Narrow to fit 32 again. Addition of two fractions reduces its result, while adding or
 * subtracting an integer keeps the denominator, so a value need not be in lowest terms.
 * RationalFromDouble finds a fraction for a double by trying denominators in turn, and
 * RoundRationalTo works on doubles alone.
 */
#include "text/rational.h"

#include <cmath>
#include <cstdint>

namespace {

// Products and sums in 64 bits, cut back to 32 (the layout only ever works
// on small denominators).
LONG Narrow(int64_t v) {
    // The range is symmetric, without INT32_MIN, so any narrowed value can be negated without
    // overflow.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < -INT32_MAX) return -INT32_MAX;
    return static_cast<LONG>(v);
}

}  // namespace

DWORD GreatestCommonDivisor(LONG a, LONG b) {
    // The magnitude is taken in unsigned arithmetic, where INT32_MIN becomes 2147483648 instead of
    // overflowing.
    uint32_t u = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
    uint32_t v = b < 0 ? 0u - static_cast<uint32_t>(b) : static_cast<uint32_t>(b);
    if (u == 0) return v;
    if (v == 0) return u;
    int shift = 0;
    // Twos shared by both values belong to the divisor and are put back at the end: 12 and 18
    // become 6 and 9 with shift 1, the odd parts meet at 3, and 3 << 1 gives 6.
    while (((u | v) & 1) == 0) {
        u >>= 1;
        v >>= 1;
        ++shift;
    }
    while ((u & 1) == 0) u >>= 1;
    do {
        while ((v & 1) == 0) v >>= 1;
        if (u > v) {
            uint32_t t = u;
            u = v;
            v = t;
        }
        // Both are odd here, so the difference is even and the next round halves it at least once,
        // or it is zero and u is the odd part of the divisor.
        v -= u;
    } while (v != 0);
    return u << shift;
}

void Rational::Set(LONG numerator, LONG denominator) {
    if (numerator == 0 || denominator == 0) {
        numerator_ = 0;
        denominator_ = 1;
        return;
    }
    if (denominator < 0) {
        numerator = Narrow(-static_cast<int64_t>(numerator));
        denominator = Narrow(-static_cast<int64_t>(denominator));
    }
    numerator_ = numerator;
    denominator_ = denominator;
}

void Rational::Reduce() {
    DWORD g = GreatestCommonDivisor(numerator_, denominator_);
    if (g > 1) {
        // The divisor must be signed: dividing by a DWORD would turn a negative numerator into a
        // large unsigned number.
        numerator_ /= static_cast<LONG>(g);
        denominator_ /= static_cast<LONG>(g);
    }
}

Rational Rational::operator+(const Rational& b) const {
    int64_t n = static_cast<int64_t>(numerator_) * b.denominator_ + static_cast<int64_t>(b.numerator_) * denominator_;
    int64_t d = static_cast<int64_t>(denominator_) * b.denominator_;
    Rational r(Narrow(n), Narrow(d));
    r.Reduce();
    return r;
}

Rational Rational::operator+(LONG n) const {
    return Rational(Narrow(numerator_ + static_cast<int64_t>(n) * denominator_), denominator_);
}
Rational Rational::operator-(LONG n) const {
    return Rational(Narrow(numerator_ - static_cast<int64_t>(n) * denominator_), denominator_);
}

Rational Rational::operator*(const Rational& b) const {
    // Cross-reduce first so that the products stay small.
    LONG g1 = static_cast<LONG>(GreatestCommonDivisor(numerator_, b.denominator_));
    // For 4/9 * 3/8, g1 is 4 and g2 is 3, which leaves 1*1 over 3*2, so 1/6.
    LONG g2 = static_cast<LONG>(GreatestCommonDivisor(b.numerator_, denominator_));
    if (g1 == 0) g1 = 1;
    if (g2 == 0) g2 = 1;
    int64_t n = static_cast<int64_t>(numerator_ / g1) * (b.numerator_ / g2);
    int64_t d = static_cast<int64_t>(denominator_ / g2) * (b.denominator_ / g1);
    return Rational(Narrow(n), Narrow(d));
}

// Dividing by zero gives 0/1, because Set turns the reciprocal's zero denominator into that value.
Rational Rational::operator/(const Rational& b) const {
    // Multiplied by the reciprocal; the sign moves to the numerator.
    return *this * Rational(b.denominator_, b.numerator_);
}

bool Rational::operator<(const Rational& b) const {
    // Both sides are scaled to the common denominator: 1/6 < 1/4 has g = 2 and compares 2 with 3.
    LONG g = static_cast<LONG>(GreatestCommonDivisor(denominator_, b.denominator_));
    int64_t l = static_cast<int64_t>(numerator_) * (b.denominator_ / g);
    int64_t r = static_cast<int64_t>(b.numerator_) * (denominator_ / g);
    return l < r;
}

// Cross-multiplied, so an unreduced 2/4 equals 1/2.
bool Rational::operator==(const Rational& b) const {
    return static_cast<int64_t>(numerator_) * b.denominator_ == static_cast<int64_t>(b.numerator_) * denominator_;
}

Rational RationalFromDouble(double value, int precision) {
    if (precision > 3) precision = 3;
    if (precision < 0) precision = 0;
    double magnitude = std::fabs(value);
    // The negated comparison also sends NaN to 0/1.
    if (value == 0 || !(magnitude < 1)) return Rational(0, 1);
    const int64_t f = static_cast<int64_t>(magnitude * 10000000.0);
    int limit = precision <= 1 ? 9 : precision == 2 ? 99 : 125;
    int64_t bestN = 0, bestD = 1;
    double bestError = -1;
    for (int64_t d = 2; d <= limit; ++d) {
        int64_t n = (d * f + 5000000) / 10000000;
        double error = std::fabs(static_cast<double>(f) - static_cast<double>(n) * 10000000.0 / static_cast<double>(d));
        // Only a strictly smaller error replaces the best, so 1/3 is kept when 2/6 comes up
        // equally close.
        if (bestError < 0 || error < bestError) {
            bestError = error;
            bestN = n;
            bestD = d;
        }
        if (error == 0) break;
    }
    LONG sign = value < 0 ? -1 : 1;
    // A value near one can round to n = d, as 0.99 does with 2/2 when the limit is 9; it is
    // returned as 1/1 or -1/1.
    if (bestN == bestD) return Rational(sign, 1);
    return Rational(sign * static_cast<LONG>(bestN), static_cast<LONG>(bestD));
}

// For 2.7 and step 0.25 the fraction is 2.8 steps, which rounds to 3 and gives 2.75; -2.7 gives
// -2.75.
double RoundRationalTo(double x, double step) {
    double whole = std::trunc(x);
    double r = (x - whole) / step;
    double sign = r < 0 ? -1 : 1;
    double k = std::trunc(std::fabs(r));
    if (std::fabs(r) - k >= 0.5) k += 1;
    return whole + sign * k * step;
}
