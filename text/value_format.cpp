/*
 * Turns internal values into text, as plain decimals, fractions or scientific notation, with or
 * without unit names. FormatNumber gets 32 decimal digits from ToDecimal, rounds them with
 * RoundDigits as text and then chooses the notation from the rounded exponent.
 * FormatValueWithUnits splits a value by its unit and calls FormatNumber once for each part shown,
 * adding names between them. The writers return the end of their text, so each call continues
 * where the last one stopped.
 */
#include "text/value_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/locale.h"
#include "text/format_flags.h"
#include "text/number_settings.h"
#include "text/unit_table.h"
#include "text/units.h"

namespace {

constexpr int kDigits = 32;

// 32 significant decimal digits of |value| (rounded), the position of the
// decimal point and the sign.
struct DecimalDigits {
    // Read as 0.ddd times ten to the exponent: 123.45 holds 12345 followed by further digits and
    // exponent 3, while 0.05 has exponent -1, which means one zero after the separator.
    char d[kDigits + 1];
    int exponent;
    bool negative;
};

DecimalDigits ToDecimal(double value) {
    DecimalDigits r{};
    r.negative = std::signbit(value) && value != 0;
    double a = std::fabs(value);
    // Infinities and NaN are formatted as 0.
    if (!std::isfinite(a)) a = 0;
    if (a == 0) {
        std::memset(r.d, '0', kDigits);
        // Exponent 1 gives zero one whole digit, so it is written as "0" by the same path as other
        // numbers.
        r.exponent = 1;
        return r;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", kDigits - 1, a);
    // buf: d.ddd...e[+-]xx
    int n = 0;
    // Only digits are copied, so the decimal point character of the C locale does not matter.
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && n < kDigits) r.d[n++] = *p;
    while (n < kDigits) r.d[n++] = '0';
    r.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    return r;
}

// Rounds the digits at position keep (0 to 32): digits from keep on become 0;
// a carry out of the first digit gives "1000..." and a higher exponent.
// Returns true on that carry.
bool RoundDigits(DecimalDigits& x, int keep) {
    // Nothing to cut: the digits held were already rounded by snprintf.
    if (keep >= kDigits) return false;
    bool up = keep >= 0 && x.d[keep] >= '5';
    for (int i = std::max(keep, 0); i < kDigits; ++i) x.d[i] = '0';
    if (!up) return false;
    // The carry runs left through nines: 9996 cut at 3 becomes 1000 and the exponent grows by one,
    // so 9.996 reads 10.00. With keep 0 and a first digit of 5 or more, the loop is skipped and
    // the value becomes a single 1 one place higher.
    int i = keep - 1;
    while (i >= 0 && x.d[i] == '9') x.d[i--] = '0';
    if (i >= 0) {
        ++x.d[i];
        return false;
    }
    x.d[0] = '1';
    for (int j = 1; j < kDigits; ++j) x.d[j] = '0';
    ++x.exponent;
    return true;
}

char DigitAt(const DecimalDigits& x, int i) { return i >= 0 && i < kDigits ? x.d[i] : '0'; }

// True when the text holds only zeros, separators and blanks.
bool IsZeroNumberText(const char* text) {
    for (; *text; ++text)
        if (*text >= '1' && *text <= '9') return false;
    return true;
}

char* AppendNumber(char* p, int n) {
    char buf[16];
    int len = std::snprintf(buf, sizeof buf, "%d", n);
    std::memcpy(p, buf, static_cast<size_t>(len));
    return p + len;
}

// Removes the blank set before a unit name when that name turns out empty, and terminates the
// text.
char* TrimTrailingBlanks(char* start, char* end) {
    while (end > start && end[-1] == ' ') --end;
    *end = 0;
    return end;
}

}  // namespace

int MaxDenominator(WORD precision) { return precision <= 1 ? 9 : precision == 2 ? 99 : 125; }

// Takes the digits after the separator, with their leading zeros given as a count, and compares
// them as a seven-place integer. 0.375 gives 3750000; at denominator 8 the nearest numerator is 3
// with error 0, so the search ends with 3/8. On false the outputs are left untouched.
bool FindFraction(const char* digits, int zeros, int limit, int* numerator, int* denominator) {
    if (zeros >= 7) return false;
    long long f = 0;
    int used = 0;
    for (int i = 0; i < zeros; ++i, ++used) f *= 10;
    for (const char* p = digits; used < 7; ++used) {
        int d = (p && *p >= '0' && *p <= '9') ? *p++ - '0' : 0;
        f = f * 10 + d;
    }
    if (f == 0) return false;
    limit = std::min(limit, 125);
    long long bestN = 0, bestD = 0;
    double bestError = 0;
    for (long long d = 2; d <= limit; ++d) {
        long long n = (d * f + 5000000) / 10000000;
        double error = std::fabs(static_cast<double>(f) - static_cast<double>(n) * 10000000.0 / static_cast<double>(d));
        if (error == 0) {
            bestN = n;
            bestD = d;
            break;
        }
        // The strict comparison keeps the smaller denominator when errors are equal, so a third is
        // 1/3 and not 2/6.
        if (bestD == 0 || error < bestError) {
            bestN = n;
            bestD = d;
            bestError = error;
        }
    }
    // The nearest fraction is zero, as for 0.05 with a limit of 9; the caller then writes the
    // whole number alone.
    if (bestN == 0) return false;
    *numerator = static_cast<int>(bestN);
    *denominator = static_cast<int>(bestD);
    return true;
}

char* FormatNumber(double value, char* out, WORD precision, WORD flags) {
    const NumberTextSettings& st = GetNumberTextSettings();
    const char decimal = st.decimalSeparator;
    DecimalDigits x = ToDecimal(value);
    bool fractions = (flags & kFmtFractions) != 0;
    int limit = fractions ? MaxDenominator(precision) : 0;
    // Seven decimals match the seven places FindFraction compares.
    int decimals = fractions ? 7 : std::min<int>(precision, 14);

    char text[kValueTextMax];
    char* p = text + 1;  // one place in front for the sign
    char* start = p;

    // Counts significant digits: 123.456 with 2 decimals keeps 3 + 2 = 5. The limit of 14 on the
    // next line hides binary noise, so 0.1 does not show its distant digits.
    int keep = x.exponent + decimals;
    if (keep > 14 && x.exponent < 16) keep = 14;
    // True when rounding would leave nothing: 0.004 with 2 decimals gives keep 0 and a first digit
    // below 5. 0.006 is not tiny, as it rounds up to 0.01.
    bool tiny = keep < 0 || (keep == 0 && x.d[0] >= '1' && x.d[0] <= '4');
    bool keepFromExponent = true;
    if (tiny) {
        if (flags & kFmtZeroWhenTiny) {
            std::memset(x.d, '0', kDigits);
            x.exponent = 1;
            keep = 0;
            decimals = 0;
        } else {
            // Here the decimals count significant digits instead, so 0.004 keeps its 4 and the
            // test below selects scientific notation for it.
            keep = std::min(decimals, 14);
            keepFromExponent = false;
        }
    }
    if (RoundDigits(x, keep) && keepFromExponent) ++keep;

    bool scientific = false;
    // Uses the exponent after rounding. With no decimals, whole numbers are written out in full up
    // to the 32 digits held. Otherwise a number below 1 needs fewer leading zeros than decimals to
    // stay plain.
    if (decimals != 0) {
        if (x.exponent > 0)
            scientific = x.exponent > std::min(std::max<int>(decimals, st.maxDigitsLeftOfDecimal), 14);
        else
            scientific = !(std::min(decimals, 14) > -x.exponent);
    }
    if (x.exponent > kDigits) scientific = true;  // whole parts stay within the digits held

    if (scientific) {
        // One digit before the separator; the shown digits are rounded anew.
        int shown = std::min(decimals, 13);
        RoundDigits(x, shown + 1);
        *p++ = x.d[0];
        char* sep = p;
        *p++ = decimal;
        for (int i = 1; i <= shown; ++i) *p++ = x.d[i];
        // Trailing zeros go first, then the separator if no digit is left behind it.
        if (!((flags & kFmtKeepTrailingZeros) && decimals > 0)) {
            while (p > sep + 1 && p[-1] == '0') --p;
            if (p == sep + 1) --p;
        }
        *p++ = FormulaCharacter(kCharExponent);
        // The stored form has its point before the first digit, the written form after it, hence
        // one less. It is read after the rounding above, which may have raised it.
        int e = x.exponent - 1;
        if (e < 0) *p++ = '-';
        p = AppendNumber(p, std::abs(e));
    } else {
        int zeros = 0;
        int next;  // index of the first digit after the separator
        if (x.exponent < 1) {
            if (!(flags & kFmtNoLeadingZero)) *p++ = '0';
            zeros = -x.exponent;
            next = 0;
        } else {
            for (int i = 0; i < x.exponent; ++i) *p++ = DigitAt(x, i);
            next = x.exponent;
        }
        char* sep = p;
        if (fractions) {
            char rest[kDigits + 1];
            int n = 0;
            // Passes on only the digits behind the separator: for 2.375 that is 375 and zeros,
            // giving 2, the fraction separator and 3/8.
            for (int i = next; i < kDigits && n < kDigits; ++i) rest[n++] = x.d[i];
            rest[n] = 0;
            int num = 0, den = 0;
            bool small = x.exponent < 1;
            if (FindFraction(rest, zeros, limit, &num, &den)) {
                // Without a leading zero the fraction stands alone, with no separator before it.
                if ((flags & kFmtNoLeadingZero) && small) {
                    p = start;
                } else {
                    *p++ = FormulaCharacter(kCharFractionSeparator);
                }
                p = AppendNumber(p, num);
                *p++ = FormulaCharacter(kCharFractionBar);
                p = AppendNumber(p, den);
            } else if ((flags & kFmtNoLeadingZero) && small) {
                p = start;
                *p++ = '0';
            }
        } else {
            *p++ = decimal;
            int written = 0;
            for (int i = 0; i < zeros && written < decimals; ++i, ++written) *p++ = '0';
            // DigitAt supplies zeros once the held digits run out.
            for (int i = next; written < decimals; ++i, ++written) *p++ = DigitAt(x, i);
            if (!((flags & kFmtKeepTrailingZeros) && decimals > 0)) {
                while (p > sep + 1 && p[-1] == '0') --p;
                if (p == sep + 1) --p;
            }
        }
    }
    // Reached, for example, by 0.3 with no decimals and no leading zero, where nothing has been
    // written.
    if (p == start) *p++ = '0';
    *p = 0;

    char* first = start;
    // A negative value rounded to zero loses its minus and is then treated like a positive one.
    // The sign goes into the place reserved before the text.
    if (x.negative && !IsZeroNumberText(start)) {
        *--first = '-';
    } else if (flags & kFmtPlusSign) {
        *--first = '+';
    } else if (flags & kFmtBlankSign) {
        *--first = ' ';
    }
    size_t len = static_cast<size_t>(p - first);
    std::memcpy(out, first, len + 1);
    return out + len;
}

char* FormatValueWithUnits(double value, BYTE code, char* out, WORD precision, WORD flags) {
    if (!(flags & kFmtKeepPlaceholder)) code = ResolveUnitCode(code);
    BYTE units[3];
    // Always resolved, so that a placeholder kept for its name is still split into the parts of
    // its default unit.
    PartUnitsOf(ResolveUnitCode(code), &units[0], &units[1], &units[2]);
    if (units[1] == kUnitNoUnit) units[0] = code;  // a simple unit is named by its own code
    bool compound = units[1] != kUnitNoUnit;
    // The sign of a compound value is written once in front. Left to the parts, -6 inches in feet
    // and inches would lose it, since FormatNumber shows no minus on a zero.
    bool negative = compound && value < 0;
    if (negative) value = -value;
    BYTE resolved = ResolveUnitCode(code);
    UnitSplit s = SplitIntoUnitParts(value, code, precision, flags);
    int shown = s.count;
    // Drops zero parts from the end only: 30 degrees 0 minutes 5 seconds keeps its minutes. Picas
    // and ciceros keep a zero second part even without the flag.
    if (!(flags & kFmtKeepZeroParts)) {
        if (shown == 3 && s.parts[2] == 0) shown = 2;
        if (shown == 2 && s.parts[1] == 0 && (resolved == kUnitFeetInches || resolved == kUnitDMS)) shown = 1;
    }
    char* p = out;
    if (negative) {
        *p++ = '-';
        flags &= static_cast<WORD>(~(kFmtBlankSign | kFmtPlusSign));
    }
    const bool blanks = (flags & kFmtBlankBeforeName) != 0;
    const bool names = !(flags & kFmtNoUnitNames);
    WORD nameFlags = flags;

    // The main part of a compound unit is whole, so the precision applies only to the last part.
    p = FormatNumber(s.parts[0], p, s.count == 1 ? s.precision : 0, flags);
    if (names) {
        if (blanks) *p++ = ' ';
        p = WriteUnitName(p, units[0], nameFlags);
        p = TrimTrailingBlanks(out, p);
    }
    if (shown >= 2) {
        // Feet and inches are separated by a blank even when blanks are not asked for.
        if (blanks || resolved == kUnitFeetInches) *p++ = ' ';
        p = FormatNumber(s.parts[1], p, shown == 2 ? s.precision : 0, flags & static_cast<WORD>(~(kFmtBlankSign | kFmtPlusSign)));
        // The second part of picas or ciceros is a bare number unless its name is requested, while
        // the inch name appears unless it is suppressed.
        bool secondName = names &&
                          !((resolved == kUnitPicaPoints || resolved == kUnitCiceroDidots) && !(flags & kFmtSecondPartName)) &&
                          !(resolved == kUnitFeetInches && (flags & kFmtNoInchName));
        if (secondName) {
            if (blanks) *p++ = ' ';
            p = WriteUnitName(p, units[1], nameFlags);
        }
        p = TrimTrailingBlanks(out, p);
    }
    if (shown >= 3) {
        if (blanks) *p++ = ' ';
        p = FormatNumber(s.parts[2], p, s.precision, flags & static_cast<WORD>(~(kFmtBlankSign | kFmtPlusSign)));
        if (names) {
            if (blanks) *p++ = ' ';
            p = WriteUnitName(p, units[2], nameFlags);
        }
        p = TrimTrailingBlanks(out, p);
    }
    *p = 0;
    // Covers the whole text, so a letter used as the exponent character is lowered too.
    if (flags & kFmtLowerCase) CharLowerBuffA(out, static_cast<DWORD>(p - out));
    return p;
}
