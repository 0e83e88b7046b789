/*
 * Formats a value by a picture: the section for the value's sign is chosen, split into elements,
 * and sent by FormatSection to the date, fraction, scientific or decimal layout. The scientific
 * and fraction layouts cut their section into smaller pictures and pass each back through
 * FormatNested, so that the decimal layout writes the digits. Results gather in the caller's
 * PictureFormatter, which each formatting call clears first. RoundToPicture formats a value and
 * reads the text back; FormatUnitsByPicture uses it to settle the last unit part before the parts
 * are written in turn.
 */
#include "text/picture_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/date_picture.h"
#include "text/number_settings.h"
#include "text/rational.h"
#include "text/unit_table.h"

namespace {

constexpr const char* kDateLetters = "hHmMsSdDyYtTgGnNeEwW";
constexpr const char* kDigitPositions = "#0";
constexpr const char* kFixedDigits = "123456789";
constexpr const char* kDigits = "0123456789";

// The magnitude's digits at `decimals` places, rounded half away from zero
// on the exact binary value (printf's own rounding sends halves to even).
std::string FixedDigits(double magnitude, int decimals) {
    // Printing 24 places more than wanted lets the digit at the cut decide: 0.125 at two places
    // prints as 0.12500... and becomes 0.13. The buffer has room for the 309 whole digits of the
    // largest double, the point and 14 + 24 places, the most the caller asks for.
    char buffer[400];
    int extra = 24;
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals + extra, magnitude);
    std::string s = buffer;
    size_t cut = s.size() - static_cast<size_t>(extra);
    bool up = s[cut] >= '5';
    s.resize(decimals ? cut : cut - 1);  // without the point when there are no decimals
    if (up) {
        size_t i = s.size();
        // Carries from right to left across the point. If the first digit is a 9 as well, a 1 goes
        // in front: 9.5 at no decimals gives 10.
        while (i-- > 0) {
            if (s[i] == '.') continue;
            if (s[i] != '9') {
                ++s[i];
                break;
            }
            s[i] = '0';
            if (i == 0) s.insert(0, 1, '1');
        }
    }
    return s;
}

// Collects the first failure of a run of appends.
struct Writer {
    TextString& out;
    ErrorCode error = 0;

    void Add(const char* text, size_t length) {
        if (!error) error = out.AppendBytes(text, length);
    }
    void Add(const char* text) { Add(text, std::strlen(text)); }
    void Add(char c) { Add(&c, 1); }
    void Add(const TextString& t) { Add(t.Text(), t.ByteLength()); }
};

// strchr also finds the NUL that ends the set, so a zero byte is turned away first.
bool IsIn(char c, const char* set) { return c && std::strchr(set, c); }

// A quoted run with its closing quote, or a backslash and its character.
bool IsLiteralElement(const TokenString& t, int i) {
    char c = t.ElementByte(i);
    return (c == '"' || c == '\'' || c == '\\') && t.ElementLength(i) >= 2;
}

// The literal of such an element: the text between the quotes as it stands,
// or the character after the backslash.
void AddLiteral(Writer* w, const TokenString& t, int i) {
    // Only for elements that IsLiteralElement accepts: their length of two or more keeps length -
    // 2 from falling below zero.
    const char* at = t.ElementAddress(i);
    int length = t.ElementLength(i);
    if (*at == '\\') w->Add(at + 1, static_cast<size_t>(length - 1));
    else w->Add(at + 1, static_cast<size_t>(length - 2));
}

void CopyElements(const TokenString& from, int i, int count, TokenString* to, ErrorCode* error) {
    ErrorCode e = from.Mid(i, count, to);
    if (e && !*error) *error = e;
}

int CountInSet(const TokenString& t, int from, int to, const char* set) {
    int n = 0;
    for (int i = from; i < to; ++i) n += IsIn(t.ElementByte(i), set);
    return n;
}

// Section k of an element list: from the element after the k-th ";" to the
// next ";" or the end.
ErrorCode SectionOf(const TokenString& whole, int k, TextString* out) {
    int count = whole.ElementCount();
    // For k = 1 in "0;#" the loop steps over elements 0 and 1 and leaves start at 2. A k beyond
    // the last section gives an empty text.
    int start = 0;
    for (int seen = 0; seen < k; ++start) {
        if (start >= count) return out->SetBytes("", 0);
        if (whole.ElementByte(start) == ';') ++seen;
    }
    int end = start;
    while (end < count && whole.ElementByte(end) != ';') ++end;
    return whole.Mid(start, end - start, out);
}

void ClearFormatter(PictureFormatter* f) {
    f->section.Clear();
    f->output.Clear();
    f->tokens.Clear();
}

// Picks the section for the value's sign and drops the sign when the picture
// has sections (the section writes any minus text itself).
ErrorCode SelectPictureSection(PictureFormatter* f, const char* picture, double* value) {
    ClearFormatter(f);
    TokenString whole(picture ? picture : "");
    int separators = whole.CountOf(';');
    ErrorCode e = 0;
    if (separators == 0) {
        e = f->section.Assign(whole);
    } else {
        // Zero has a section of its own only when there are at least three; otherwise it takes the
        // first. By "0;'neg '0" the value -5 takes section 1 as 5 and comes out as neg 5. An empty
        // or absent section falls back to the first.
        int k = 0;
        if (*value < 0) k = 1;
        else if (*value == 0 && separators >= 2) k = 2;
        e = SectionOf(whole, k, &f->section);
        if (!e && f->section.IsEmpty() && k) e = SectionOf(whole, 0, &f->section);
        *value = std::fabs(*value);
    }
    if (!e) e = f->tokens.Assign(f->section.Text());
    return e;
}

bool IsDateSection(const TokenString& t) {
    // Digit positions are looked for first because E is a date letter too: "0E+0" is a number,
    // "d/m/y" a date.
    return t.FindInSet(kDigitPositions) < 0 && t.FindInSet(kDateLetters) >= 0;
}

// Walks elements as a text section: blanks and literals are written, @
// writes the text, everything else nothing.
void WalkText(Writer* w, const TokenString& t, int from, int to, const char* text) {
    for (int i = from; i < to; ++i) {
        char c = t.ElementByte(i);
        if (IsLiteralElement(t, i)) AddLiteral(w, t, i);
        else if (c == ' ') w->Add(' ');
        else if (c == '@' && text) w->Add(text);
    }
}

ErrorCode FormatSection(PictureFormatter* f, double value);

ErrorCode FormatNested(double value, const TextString& picture, TextString* out) {
    // Needs a formatter of its own, since FormatNumberByPicture clears the one it gets and out
    // already holds the start of the outer result.
    PictureFormatter nested;
    ErrorCode e = FormatNumberByPicture(&nested, value, picture.Text());
    if (!e) e = out->Append(nested.output);
    return e;
}

// --- Decimal layout ----------------------------------------------------------

ErrorCode FormatDecimalPicture(PictureFormatter* f, double value) {
    const TokenString& t = f->tokens;
    // Step 1: the digit skeleton of the section.
    TextString plain, skeleton;
    ErrorCode e = t.WithoutLiterals(&plain);
    if (!e) e = plain.KeepOnly("#0.,", &skeleton);
    if (e) return e;
    std::string s(skeleton.Text(), skeleton.ByteLength());
    size_t point = s.find('.');
    size_t wholeEnd = point == std::string::npos ? s.size() : point;
    // A comma asks for grouping only with digit positions on both sides of it, left of the point:
    // "#,##0" groups, "0," does not. Its exact place has no effect, as separators are counted in
    // threes from the right.
    bool grouping = false;
    for (size_t i = 1; i < wholeEnd && !grouping; ++i) {
        if (s[i] != ',') continue;
        bool before = s.find_first_of(kDigitPositions) < i;
        size_t after = s.find_first_of(kDigitPositions, i + 1);
        grouping = before && after < wholeEnd;
    }
    std::string positions;
    for (char c : s)
        if (c != ',') positions += c;
    point = positions.find('.');
    size_t W = point == std::string::npos ? positions.size() : point;
    size_t firstZero = positions.find('0');
    // Every position from the first 0 up to the point must show a digit: "#,##0" has the positions
    // ###0, so one digit is mandatory, while "0##" asks for three. Right of the point it is the
    // last 0 that counts.
    size_t mandatoryWhole = firstZero < W ? W - firstZero : 0;
    size_t D = point == std::string::npos ? 0 : positions.size() - point - 1;
    size_t mandatoryDecimals = 0;
    for (size_t i = 0; i < D; ++i)
        if (positions[point + 1 + i] == '0') mandatoryDecimals = i + 1;

    // Step 3: the digits, fixed-point at the section's decimals.
    int decimals = static_cast<int>(D < 14 ? D : 14);
    std::string whole = FixedDigits(std::fabs(value), decimals), fraction;
    size_t dot = whole.find('.');
    if (dot != std::string::npos) {
        fraction = whole.substr(dot + 1);
        whole.resize(dot);
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // A value that rounds to zero gets no minus: -0.001 by "0.00" is 0.00.
    bool allZero = whole.find_first_not_of('0') == std::string::npos && fraction.empty();
    const char* sign = value < 0 && !allZero ? "-" : "";
    // Leading zeros are dropped and only mandatory ones put back, so 0.5 is 0.5 by "0.0" but .5 by
    // "#.0".
    size_t lead = whole.find_first_not_of('0');
    whole = lead == std::string::npos ? std::string() : whole.substr(lead);
    if (whole.size() < mandatoryWhole) whole.insert(0, mandatoryWhole - whole.size(), '0');
    if (fraction.size() < mandatoryDecimals) fraction.append(mandatoryDecimals - fraction.size(), '0');

    // Step 4: the walk. Whole digits are placed right-aligned on the whole
    // positions; the first position takes any the picture has no room for.
    int wholePositions = 0;
    for (int i = 0, n = t.ElementCount(); i < n && t.ElementByte(i) != '.'; ++i)
        wholePositions += IsIn(t.ElementByte(i), kDigitPositions) && !IsLiteralElement(t, i);
    const long L = static_cast<long>(whole.size());
    // Digits in excess of the positions, or, below zero, the number of leading positions that stay
    // empty. 1234567 by "#,##0" has seven digits for four positions, so extra is 3: the first
    // position writes 1,234, and the others add 5, 6 and 7. For 12 extra is -2 and only the last
    // two positions write.
    const long extra = L - wholePositions;
    Writer w{f->output};
    char thousands = GetThousandsSeparator();
    bool signDone = false, pointSeen = false;
    long written = 0;  // whole digits written
    size_t nextDecimal = 0;
    int wholeSeen = 0;
    auto writeWholeDigit = [&](long index) {
        w.Add(whole[static_cast<size_t>(index)]);
        ++written;
        long remaining = L - index - 1;
        if (grouping && remaining > 0 && remaining % 3 == 0) w.Add(thousands);
    };
    // The sign waits for the first digit position or the point, so it follows any text before
    // that: -5 by "$0" gives $-5 where the currency symbol is $.
    auto writeSign = [&]() {
        if (!signDone) w.Add(sign);
        signDone = true;
    };
    for (int i = 0, n = t.ElementCount(); i < n; ++i) {
        char c = t.ElementByte(i);
        if (IsLiteralElement(t, i)) {
            AddLiteral(&w, t, i);
        } else if (c == ' ') {
            w.Add(' ');
        } else if (c == '$') {
            w.Add(GetCurrencySymbol());
        } else if (c == '#' || c == '0') {
            writeSign();
            if (!pointSeen) {
                int j = wholeSeen++;
                if (j == 0 && extra >= 0) {
                    for (long k = 0; k <= extra; ++k) writeWholeDigit(k);
                } else if (j + extra >= 0 && j + extra < L) {
                    writeWholeDigit(j + extra);
                }
            } else if (nextDecimal < fraction.size()) {
                w.Add(fraction[nextDecimal++]);
            }
        } else if (c == '.') {
            // Whole digits not yet written go out before the point, so a picture without whole
            // positions keeps them: 12.5 by ".00" is 12.50. With an empty fraction the separator
            // is left out, and 3 by "0.#" is 3.
            if (!pointSeen) {
                pointSeen = true;
                writeSign();
                while (written < L) writeWholeDigit(written);
                if (!fraction.empty()) w.Add(GetDecimalSeparator());
            }
        }
    }
    return w.error;
}

// --- Scientific layout --------------------------------------------------------

ErrorCode FormatScientificPicture(PictureFormatter* f, double value) {
    const TokenString& t = f->tokens;
    int n = t.ElementCount();
    int exponentAt = -1;
    for (int i = 0; i < n && exponentAt < 0; ++i)
        if (IsIn(t.ElementByte(i), "Ee") && !IsLiteralElement(t, i)) exponentAt = i;
    if (exponentAt < 0) return FormatDecimalPicture(f, value);
    // The element after the letter rules the exponent's sign: + always shows one, - shows it for
    // negative exponents only.
    char signChar = t.ElementByte(exponentAt + 1);
    if (signChar != '+' && signChar != '-') return kErrPictureExponentSign;
    int pointAt = t.Find('.');
    if (pointAt > exponentAt) return kErrPictureExponentFirst;

    ErrorCode e = 0;
    TokenString m1, m2, x;
    CopyElements(t, 0, pointAt >= 0 ? pointAt + 1 : exponentAt, &m1, &e);
    if (pointAt >= 0) CopyElements(t, pointAt + 1, exponentAt - pointAt - 1, &m2, &e);
    CopyElements(t, exponentAt + 2, n, &x, &e);
    if (e) return e;
    // Zero should show a digit in front of the exponent letter, so the last # there turns into a
    // 0. The exponent's picture gets a 0 below for the same reason, whatever the value.
    if (value == 0) {
        int last = m1.FindLast('#');
        if (last >= 0) {
            TextString a, b;
            m1.Left(last, &a);
            m1.From(last + 1, &b);
            e = m1.Assign((a + '0' + b).Text());
        }
    }
    if (!e && x.Find('0') < 0) {
        int last = x.FindLast('#');
        TextString a, b;
        if (last >= 0) {
            x.Left(last, &a);
            x.From(last + 1, &b);
            e = x.Assign((a + '0' + b).Text());
        } else {
            e = x.Assign(('0' + TextString(x.Text())).Text());
        }
    }
    if (e) return e;

    // w decides where the mantissa's point falls, and all positions together how many digits are
    // kept: "0.00E+00" has w = 1 and three significant digits. Seventeen digits are enough to tell
    // any two doubles apart.
    const int w = CountInSet(m1, 0, m1.ElementCount(), kDigitPositions);
    int significant = w + CountInSet(m2, 0, m2.ElementCount(), kDigitPositions);
    if (significant < 1) significant = 1;
    if (significant > 17) significant = 17;
    double mantissa = 0;
    long exponent = 0;
    if (value != 0) {
        // The significant digits, rounded half away from zero on the exact value.
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1 + 24, std::fabs(value));
        std::string digits;
        const char* p = buffer;
        for (; *p && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9') digits += *p;
        long e10 = *p == 'e' ? std::strtol(p + 1, nullptr, 10) : 0;
        // The 24 digits printed beyond the significant ones make sure that this index exists.
        bool up = digits[static_cast<size_t>(significant)] >= '5';
        digits.resize(static_cast<size_t>(significant));
        for (size_t i = digits.size(); up && i-- > 0;) {
            if (digits[i] == '9') {
                digits[i] = '0';
                // All nines: 9.996 at three digits goes from 999 to 1000, is cut back to 100, and
                // the power of ten rises by one.
                if (i == 0) {
                    digits.insert(0, 1, '1');
                    digits.pop_back();
                    ++e10;
                }
            } else {
                ++digits[i];
                up = false;
            }
        }
        long pointPosition = e10 + 1;  // digits before the decimal point
        long before;
        if (pointPosition >= 1) {
            // 12345 by "0.00E+00" keeps the digits 123 with pointPosition 5, so before is 1 and
            // exponent 4: 1.23E+04.
            before = pointPosition > w ? w : pointPosition;
            exponent = pointPosition > w ? pointPosition - w : 0;
        } else if (w > 0) {
            while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
            // Below one, no more whole positions are filled than there are digits left without
            // trailing zeros. 0.00012 by "##0.0E+0" leaves 12 with pointPosition -3, so before is
            // 2 and exponent -5: 12.0E-5.
            before = std::min<long>(w, static_cast<long>(digits.size()));
            exponent = pointPosition - before;
        } else {
            before = pointPosition;  // no whole positions: the value as it is
            exponent = 0;
        }
        // The mantissa: the digits with the point after `before` of them.
        mantissa = std::strtod(digits.c_str(), nullptr) * std::pow(10.0, static_cast<double>(before) - digits.size());
        if (value < 0) mantissa = -mantissa;
    }
    TextString mantissaPicture = TextString(m1.Text()) + TextString(m2.Text());
    Writer out{f->output};
    if ((e = FormatNested(mantissa, mantissaPicture, &f->output))) return e;
    // The letter is copied from the picture, which keeps its case. The exponent's sign is written
    // here, so only its magnitude is formatted afterwards.
    out.Add(t.ElementAddress(exponentAt), 1);
    if (exponent < 0) out.Add('-');
    else if (signChar == '+') out.Add('+');
    if (out.error) return out.error;
    return FormatNested(static_cast<double>(std::labs(exponent)), TextString(x.Text()), &f->output);
}

// --- Fraction layout -----------------------------------------------------------

ErrorCode FormatFractionPicture(PictureFormatter* f, double value) {
    const TokenString& t = f->tokens;
    int bars = t.CountOf('/');
    if (bars > 1) return kErrPictureTwoBars;
    if (bars == 0) return FormatDecimalPicture(f, value);
    int bar = t.Find('/');
    ErrorCode e = 0;
    TokenString L, R;
    CopyElements(t, 0, bar, &L, &e);
    CopyElements(t, bar + 1, t.ElementCount(), &R, &e);
    if (e) return e;
    const int nl = L.ElementCount(), nr = R.ElementCount();

    // A whole group: another digit position after the first run of them.
    int runStart = L.FindInSet(kDigitPositions);
    int runEnd = runStart;
    while (runEnd >= 0 && runEnd < nl && IsIn(L.ElementByte(runEnd), kDigitPositions)) ++runEnd;
    // With a whole group 2.5 by "0 0/0" is 2 1/2; without one, by "0/0", it is 5/2.
    bool wholeGroup = runStart >= 0 && CountInSet(L, runEnd, nl, kDigitPositions) > 0;

    double wholeValue = std::trunc(value);
    double fractionValue = value - wholeValue;
    // Checked before the cast, because the whole part has to fit a 32-bit LONG.
    if (std::fabs(wholeValue) > 2147483647.0) return kErrPictureNumber;
    LONG I = static_cast<LONG>(wholeValue);

    Rational r;
    int fixedAt = R.FindInSet(kFixedDigits);
    if (fixedAt >= 0) {
        LONG N = 0;
        // The run starts with a digit from 1 to 9, so N is at least 1 and can be divided by. It
        // stops growing once it reaches 100000, which leaves six digits at most.
        for (int i = fixedAt; i < nr && IsIn(R.ElementByte(i), kDigits) && N < 100000; ++i)
            N = N * 10 + (R.ElementByte(i) - '0');
        double rounded = RoundRationalTo(fractionValue, 1.0 / N);
        r = Rational(static_cast<LONG>(std::llround(rounded * N)), N);
        // A fixed denominator is kept as given, such as 4/16, unless a digit position stands
        // before its digits.
        if (CountInSet(R, 0, fixedAt, kDigitPositions) > 0) r.Reduce();
    } else {
        int positions = CountInSet(R, 0, nr, kDigitPositions);
        r = RationalFromDouble(fractionValue, positions ? positions : 3);
    }
    LONG num = r.Numerator(), den = r.Denominator();
    if (std::labs(num) == den) {
        // The fraction rounded up to one: the whole part carries, and past
        // the largest whole part the number is as refused as one above it.
        if (value > 0 && I == 2147483647) return kErrPictureNumber;
        // 2.99 in halves rounds to 2/2 and becomes 3 with a numerator of 0. -2.99 becomes -3; on
        // that side LONG has room for one step below -2147483647.
        num = 0;
        den = 1;
        I += value < 0 ? -1 : 1;
    }
    double numeratorValue;
    if (wholeGroup) numeratorValue = I == 0 ? num : std::labs(num);
    else numeratorValue = static_cast<double>(den) * I + num;

    // The denominator's picture: its first run of positions or digits as one #.
    TextString denominatorPicture;
    // One # is enough for a denominator of any length, since the first position takes all digits
    // in excess. Later positions are removed from the rest of the picture.
    int first = R.FindInSet("#0123456789");
    if (first >= 0) {
        int last = first;
        while (last < nr && IsIn(R.ElementByte(last), "#0123456789")) ++last;
        TokenString rest;
        TextString kept;
        CopyElements(R, last, nr, &rest, &e);
        if (!e) e = rest.RemoveSet("#0.,", &kept);
        if (!e) e = denominatorPicture.Assign(("#" + kept).Text());
    } else {
        e = denominatorPicture.Assign(R);
    }
    // The numerator's picture, and the whole group's before it.
    TextString numeratorPicture, wholePicture;
    if (wholeGroup) {
        // Steps back over whatever follows the numerator's positions, over the positions, then
        // over what precedes them. For "0 #" at goes from 3 to 2 to 1, giving "0" and " #": the
        // blank belongs to the numerator and disappears with it.
        int at = nl;
        while (at > 0 && !IsIn(L.ElementByte(at - 1), kDigitPositions)) --at;
        while (at > 0 && IsIn(L.ElementByte(at - 1), kDigitPositions)) --at;
        while (at > 0 && !IsIn(L.ElementByte(at - 1), kDigitPositions)) --at;
        if (!e) e = L.Left(at, &wholePicture);
        if (!e) e = L.From(at, &numeratorPicture);
    } else if (!e) {
        e = numeratorPicture.Assign(L);
    }
    if (e) return e;

    if (wholeGroup && (e = FormatNested(I, wholePicture, &f->output))) return e;
    // A whole number shows no fraction: 2 by "0 #/#" is just 2. The bar goes too, and the
    // denominator is formatted as 0, which a # leaves blank while literals after it are still
    // written.
    if (!(wholeGroup && numeratorValue == 0 && numeratorPicture.Find('0') < 0))
        if ((e = FormatNested(numeratorValue, numeratorPicture, &f->output))) return e;
    if (numeratorValue != 0 && (e = f->output.AppendChar('/'))) return e;
    return FormatNested(numeratorValue != 0 ? den : 0, denominatorPicture, &f->output);
}

ErrorCode FormatSection(PictureFormatter* f, double value) {
    const TokenString& t = f->tokens;
    if (IsDateSection(t)) {
        char out[kDatePictureOutput];
        ErrorCode e = FormatDateWithPicture(value, f->section.Text(), out, sizeof out);
        return e ? e : f->output.Append(out);
    }
    bool bar = t.Find('/') >= 0;
    bool point = t.Find('.') >= 0;
    bool exponent = false;
    for (int i = 0, n = t.ElementCount(); i < n; ++i) exponent |= IsIn(t.ElementByte(i), "Ee");
    if (bar && (point || exponent)) return kErrPictureFractionMix;
    if (bar) return FormatFractionPicture(f, value);
    if (exponent) return FormatScientificPicture(f, value);
    return FormatDecimalPicture(f, value);
}

// A number as the picture layouts write it: sign, digits with the decimal
// separator, an exponent, or a whole number and a fraction.
double ReadPictureNumber(const char* p) {
    char point = GetDecimalSeparator();
    while (*p == ' ') ++p;
    double sign = 1;
    if (*p == '-' || *p == '+') sign = *p++ == '-' ? -1 : 1;
    double v = 0;
    while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
    if (*p == '/') {  // a fraction alone
        double d = std::strtod(p + 1, nullptr);
        return d ? sign * v / d : sign * v;
    }
    if (*p == point) {
        double scale = 0.1;
        for (++p; *p >= '0' && *p <= '9'; ++p, scale /= 10) v += (*p - '0') * scale;
    }
    if (*p == 'E' || *p == 'e') {
        long x = std::strtol(p + 1, const_cast<char**>(&p), 10);
        v *= std::pow(10.0, static_cast<double>(x));
    }
    while (*p == ' ') ++p;
    // The sign applies to the sum, so -1 3/4 reads as -1.75.
    if (*p >= '0' && *p <= '9') {  // a whole number and a fraction
        char* end = nullptr;
        double n = std::strtod(p, &end);
        if (end && *end == '/') {
            double d = std::strtod(end + 1, nullptr);
            if (d) v += n / d;
        }
    }
    return sign * v;
}

}  // namespace

ErrorCode FormatNumberByPicture(PictureFormatter* f, double value, const char* picture) {
    if (!std::isfinite(value)) {
        // Cleared here too, so that no output of an earlier call stays behind with the error.
        ClearFormatter(f);
        return kErrPictureNumber;
    }
    ErrorCode e = SelectPictureSection(f, picture, &value);
    return e ? e : FormatSection(f, value);
}

bool HasTextSection(const char* picture) {
    TokenString whole(picture ? picture : "");
    int seen = 0, n = whole.ElementCount();
    for (int i = 0; i < n; ++i) {
        if (whole.ElementByte(i) != ';') continue;
        // A fourth section counts only if it has an element: "0;0;0;" has no text section.
        if (++seen == 3) return i + 1 < n && whole.ElementByte(i + 1) != ';';
    }
    return false;
}

ErrorCode PictureSection(const char* picture, int index, TextString* out) {
    TokenString whole(picture ? picture : "");
    return SectionOf(whole, index, out);
}

ErrorCode TextSection(const char* picture, TextString* out) {
    // Without a text section the first one serves, where digit positions write nothing for a text.
    return PictureSection(picture, HasTextSection(picture) ? 3 : 0, out);
}

bool IsDatePicture(const char* section) { return IsDateSection(TokenString(section ? section : "")); }

ErrorCode FormatTextByPicture(PictureFormatter* f, const char* text, const char* picture) {
    ClearFormatter(f);
    ErrorCode e = TextSection(picture, &f->section);
    if (!e) e = f->tokens.Assign(f->section.Text());
    if (e) return e;
    Writer w{f->output};
    WalkText(&w, f->tokens, 0, f->tokens.ElementCount(), text);
    return w.error;
}

// The result is the number the picture would show: 2.46 by "0.0" gives 2.5. out is set to the
// value at the start, so after a failure it holds the value unrounded.
ErrorCode RoundToPicture(double value, const char* picture, double* out) {
    *out = value;
    TokenString whole(picture ? picture : "");
    TextString rounding;
    ErrorCode e;
    if (whole.Find('/') >= 0) {
        // The fraction's whole part gets a group of its own unless it has one.
        int bar = whole.Find('/');
        int run = whole.FindInSet(kDigitPositions);
        while (run >= 0 && run < bar && IsIn(whole.ElementByte(run), kDigitPositions)) ++run;
        bool wholeGroup = run >= 0 && CountInSet(whole, run, bar, kDigitPositions) > 0;
        e = rounding.Assign(wholeGroup ? whole.Text() : ("0 " + TextString(whole.Text())).Text());
    } else {
        TextString plain;
        e = whole.WithoutLiterals(&plain);
        // Literals and commas are left out because ReadPictureNumber stops at a thousands
        // separator or any other text.
        if (!e) e = plain.KeepOnly("#0/.eE+-123456789", &rounding);
    }
    PictureFormatter f;
    if (!e) e = FormatNumberByPicture(&f, value, rounding.Text());
    if (!e) *out = ReadPictureNumber(f.output.Text());
    return e;
}

ErrorCode FormatUnitsByPicture(PictureFormatter* f, const UnitParts& given, const char* picture) {
    UnitParts parts = given;
    if (parts.count < 1) parts.count = 1;
    if (parts.count > 3) parts.count = 3;
    double main = parts.parts[0].value;
    if (!std::isfinite(main)) {
        ClearFormatter(f);
        return kErrPictureNumber;
    }
    bool hadSign = main < 0;
    // The first part alone picks the section for the whole quantity.
    ErrorCode e = SelectPictureSection(f, picture, &main);
    if (e) return e;
    // Sections write their own minus text: the parts lose the sign too.
    if (hadSign && main >= 0) parts.parts[0].value = main;
    const TokenString& t = f->tokens;
    if (IsDateSection(t)) return FormatSection(f, main);
    const int n = t.ElementCount();

    // The number core: first to last digit position (or fixed digit).
    int coreStart = t.FindInSet(kDigitPositions);
    int coreEnd = -1;  // last element of the core
    for (int i = 0; i < n; ++i)
        if (IsIn(t.ElementByte(i), "#0123456789") && !IsLiteralElement(t, i)) coreEnd = i;
    TextString core;
    // Without a digit position the first element serves as the core.
    if (coreStart < 0) {
        coreStart = 0;
        coreEnd = n ? 0 : -1;
    }
    if (coreEnd < coreStart) coreEnd = coreStart;
    if ((e = t.Mid(coreStart, coreEnd - coreStart + 1, &core))) return e;

    if (parts.count > 1) {
        UnitPart& last = parts.parts[parts.count - 1];
        double rounded = last.value;
        // Rounding comes before any part is written because it can reach the parts in front: 11.96
        // inches by "0.0" becomes 12.0, which CarryUnitParts must deal with first. If the whole
        // digits stay the same, the value is left alone and rounded when it is formatted.
        if ((e = RoundToPicture(last.value, core.Text(), &rounded))) return e;
        if (std::trunc(rounded) != std::trunc(last.value)) {
            last.value = rounded;
            CarryUnitParts(&parts);
        }
    }
    bool dropped = false;
    // A core that starts with 0 keeps all parts. Otherwise, if TrimUnitParts shortens the list,
    // the core is cut to its first position and the loop below passes over parts of zero.
    if (core.ElementByte(0) != '0') {
        DWORD before = parts.count;
        TrimUnitParts(&parts);
        dropped = parts.count < before;
        if (dropped && (e = core.Left(1, &core))) return e;
    }
    // Parts before the last are written with this one position, so decimals appear in the last
    // part only.
    TextString firstOfCore;
    if ((e = core.Left(1, &firstOfCore))) return e;

    // Unit names: the first run of u or U, and the blanks right before it.
    int style = 4;
    bool lower = false;
    int uStart = t.FindInSet("uU"), uEnd = uStart;
    TextString gap;
    if (uStart >= 0) {
        while (uEnd < n && IsIn(t.ElementByte(uEnd), "uU")) ++uEnd;
        int length = uEnd - uStart;
        style = length == 1 ? 1 : length == 2 ? 0 : 3;
        lower = t.ElementByte(uStart) == 'u';
        int g = uStart;
        while (g > 0 && t.ElementByte(g - 1) == ' ') --g;
        if ((e = t.Mid(g, uStart - g, &gap))) return e;
    }
    BYTE code = ResolveUnitCode(parts.code);
    // Such a pair is joined without a separator, and the second of two parts goes unnamed.
    bool pointsPair = (code == kUnitPicaPoints || code == kUnitCiceroDidots) && style == 1;
    const char* separator = pointsPair ? "" : gap.IsEmpty() ? " " : gap.Text();

    // w and FormatNested append to the same output but report failures separately, so both w.error
    // and e are checked along the way.
    Writer w{f->output};
    const int firstDigit = t.FindInSet(kDigitPositions);
    // Text before the first digit position goes out once, ahead of all parts; the core does not
    // contain it.
    WalkText(&w, t, 0, firstDigit < 0 ? 0 : firstDigit, nullptr);
    char name[kUnitNameTextMax + 1];
    for (DWORD i = 0; i + 1 < parts.count && !w.error; ++i) {
        if (dropped && parts.parts[i].value == 0) continue;
        if ((e = FormatNested(parts.parts[i].value, firstOfCore, &f->output))) return e;
        w.Add(gap);
        UnitPartName(parts, name, i, style, lower);
        w.Add(name);
        w.Add(separator);
    }
    if (w.error) return w.error;
    if ((e = FormatNested(parts.parts[parts.count - 1].value, core, &f->output))) return e;
    if (!(pointsPair && parts.count == 2) && style != 4) {
        w.Add(gap);
        UnitPartName(parts, name, parts.count - 1, style, lower);
        w.Add(name);
    }
    // The rest after the last digit position or the unit letters.
    WalkText(&w, t, uStart >= 0 && uEnd > coreEnd ? uEnd : coreEnd + 1, n, nullptr);
    return w.error;
}
