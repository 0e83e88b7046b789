// VariantChangeType: conversions between the value types, in the United
// States locale.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/locale.h"
#include "platform/oleaut/dispatch.h"
#include "platform/oleaut/variant.h"
#include "platform/oleaut/variant_types.h"

namespace {

// The oldest and newest dates: 1 January 100 and the end of 31 December 9999.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDate = 2958466.0;  // exclusive

// A numeric source value.
struct Number {
    // form says which field holds the value: i for Int and Currency, d for Real. A Currency of 1.5
    // is held as i = 15000.
    enum Form { Int, Real, Currency } form = Int;
    int64_t i = 0;  // Int: the value; Currency: units of 1/10000
    double d = 0;   // Real
    // Kept because true and an ordinary -1 share the same i but convert differently to unsigned
    // types in ToInteger.
    bool boolean = false;
};

// ---- Text ----

std::string NarrowText(BSTR b, bool* ascii) {
    std::string s;
    *ascii = true;
    UINT n = SysStringLen(b);
    s.reserve(n);
    for (UINT i = 0; i < n; ++i) {
        // A null, 0x7F or anything higher makes the text unfit for parsing. The character is still
        // stored, cut to 7 bits, so callers have to look at ascii before trusting the string.
        if (b[i] == 0 || b[i] > 0x7E) *ascii = false;
        s.push_back(static_cast<char>(b[i] & 0x7F));
    }
    return s;
}

BSTR WideText(const std::string& s) {
    // With a null source the BSTR is allocated with its length and terminator set but its
    // characters unset; the loop fills them all.
    BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(s.size()));
    if (!b) return nullptr;
    for (size_t i = 0; i < s.size(); ++i) b[i] = static_cast<OLECHAR>(static_cast<unsigned char>(s[i]));
    return b;
}

std::string Trim(const std::string& s) {
    size_t a = 0, z = s.size();
    while (a < z && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (z > a && (s[z - 1] == ' ' || s[z - 1] == '\t')) --z;
    return s.substr(a, z - a);
}

bool EqualNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number in US form: sign, digits with ',' grouping, '.', exponent; or
// &H hex / &O octal.
HRESULT ParseNumber(const std::string& text, Number* out) {
    std::string s = Trim(text);
    // The size test demands at least one character after the prefix. A bare "&H" falls through to
    // the decimal path and fails there for want of digits.
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        uint64_t v = 0;
        auto r = std::from_chars(s.data() + 2, s.data() + s.size(), v, base);
        if (r.ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
        if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return DISP_E_TYPEMISMATCH;
        // Hex and octal are limited to 32 bits and read as unsigned: "&HFFFFFFFF" gives
        // 4294967295, which fits VT_UI4 but overflows VT_I4.
        if (v > 0xFFFFFFFFull) return DISP_E_OVERFLOW;
        out->form = Number::Int;
        out->i = static_cast<int64_t>(v);
        return S_OK;
    }
    // Collects the text in the form from_chars accepts, which allows neither a leading '+' nor
    // grouping commas: "+1,234.5D2" becomes "1234.5e2".
    std::string clean;
    size_t p = 0;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
        if (s[p] == '-') clean.push_back('-');
        ++p;
    }
    size_t digits = 0;
    bool real = false;
    // Commas are skipped anywhere after the first digit, without counting groups, so "1,2,3" reads
    // as 123 while ",5" is refused.
    while (p < s.size() && (IsDigit(s[p]) || (s[p] == ',' && digits > 0))) {
        if (s[p] != ',') {
            clean.push_back(s[p]);
            ++digits;
        }
        ++p;
    }
    if (p < s.size() && s[p] == '.') {
        real = true;
        clean.push_back('.');
        ++p;
        while (p < s.size() && IsDigit(s[p])) {
            clean.push_back(s[p++]);
            ++digits;
        }
    }
    // Digits on both sides of the point count, so ".5" and "5." are numbers but "." is not.
    if (digits == 0) return DISP_E_TYPEMISMATCH;
    if (p < s.size() && (s[p] == 'E' || s[p] == 'e' || s[p] == 'D' || s[p] == 'd')) {
        real = true;
        clean.push_back('e');
        ++p;
        if (p < s.size() && (s[p] == '+' || s[p] == '-')) clean.push_back(s[p++]);
        size_t expDigits = 0;
        while (p < s.size() && IsDigit(s[p])) {
            clean.push_back(s[p++]);
            ++expDigits;
        }
        if (expDigits == 0) return DISP_E_TYPEMISMATCH;
    }
    if (p != s.size()) return DISP_E_TYPEMISMATCH;
    const char* first = clean.data();
    const char* last = clean.data() + clean.size();
    // Eighteen digits always fit in 64 bits, the largest being 999999999999999999. Longer whole
    // numbers are read as Real and may lose their last digits.
    if (!real && digits <= 18) {
        out->form = Number::Int;
        auto r = std::from_chars(first, last, out->i);
        return r.ec == std::errc() ? S_OK : DISP_E_TYPEMISMATCH;
    }
    out->form = Number::Real;
    auto r = std::from_chars(first, last, out->d);
    // from_chars reports both ends of the range with one code, so the exponent's sign tells them
    // apart: "1e-400" reads as 0 and "1e400" overflows.
    if (r.ec == std::errc::result_out_of_range) {
        // Too small is zero; too large is an overflow.
        bool tiny = clean.find("e-") != std::string::npos;
        if (!tiny) return DISP_E_OVERFLOW;
        out->d = 0;
        return S_OK;
    }
    return r.ec == std::errc() ? S_OK : DISP_E_TYPEMISMATCH;
}

std::string FormatReal(double d, int digits) {
    // Also catches negative zero, which the format below would print as "-0".
    if (d == 0) return "0";
    char buf[40];
    std::snprintf(buf, sizeof(buf), "%.*G", digits, d);
    return buf;
}

std::string FormatCurrency(int64_t units) {
    bool negative = units < 0;
    // Negating in unsigned arithmetic stays defined for the lowest 64-bit value, whose positive
    // counterpart does not fit int64_t.
    uint64_t u = negative ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
    std::string s = std::to_string(u / 10000);
    unsigned frac = static_cast<unsigned>(u % 10000);
    // -12500 units give 1 and a fraction of 2500, so ".2500" is trimmed to ".25" and the result is
    // "-1.25". Because frac is not zero, the trimming stops at a digit before it reaches the
    // point.
    if (frac) {
        char f[8];
        std::snprintf(f, sizeof(f), ".%04u", frac);
        std::string fs = f;
        while (fs.back() == '0') fs.pop_back();
        s += fs;
    }
    return negative ? "-" + s : s;
}

// ---- Dates ----

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The count treats March as the first month, which puts the leap day at the end of the year;
    // January and February therefore belong to the year before. Day 0 is 1 January 1970.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Gives the day of the March-based year from 0, using the 153 days that every five months from
    // March span: 1 January has m = 1, so (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, working back through the same 400-year eras of 146097 days and
// March-based years.
void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
    z += 719468;
    // Division truncates towards zero, so negative counts are shifted first to make it round down;
    // doe then stays within 0 to 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

constexpr int64_t kOleEpochDays = 25569;  // 30 December 1899 is day -25569 of 1970

// m must be 1 to 12, since it indexes the table; ParseDate checks the month before calling. By the
// leap rule, February has 28 days in 1900 and 29 in 2000.
unsigned DaysInMonth(int64_t y, unsigned m) {
    static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Days and seconds of a date; negative dates count their time forwards
// from the start of their day as well (-1.25 is 29 December 1899, 6:00).
void SplitDate(double date, int64_t* days, long* seconds) {
    double whole = std::trunc(date);
    double frac = std::fabs(date - whole);
    long secs = std::lround(frac * 86400.0);
    int64_t d = static_cast<int64_t>(whole);
    // Rounding can reach a full day: 1.999999 gives 86400 seconds. Taking a day off keeps the
    // seconds below 86400, so that FormatDate's hour stays within 0 to 23.
    if (secs >= 86400) {
        secs -= 86400;
        d += date < 0 ? -1 : 1;
    }
    *days = d;
    *seconds = secs;
}

std::string FormatDate(double date) {
    int64_t days;
    long secs;
    SplitDate(date, &days, &secs);
    int64_t y;
    unsigned m, d;
    CivilFromDays(days - kOleEpochDays, &y, &m, &d);
    char datePart[32], timePart[32];
    std::snprintf(datePart, sizeof(datePart), "%u/%u/%lld", m, d, static_cast<long long>(y));
    long h = secs / 3600, mi = (secs / 60) % 60, s = secs % 60;
    std::snprintf(timePart, sizeof(timePart), "%ld:%02ld:%02ld %s", h % 12 == 0 ? 12 : h % 12, mi, s,
                  h < 12 ? "AM" : "PM");
    // Day 0 stands for no date, so 0.5 prints as "12:00:00 PM" alone. Midnight on other days drops
    // the time instead: 2.0 is "1/1/1900" and 2.25 is "1/1/1900 6:00:00 AM".
    if (days == 0) return timePart;
    if (secs == 0) return datePart;
    return std::string(datePart) + " " + timePart;
}

// A reading position shared by ParseDate and ParseTime, so the time is read from where the date
// stopped. It refers to the string without copying it, and the string must outlive it.
struct Cursor {
    const std::string& s;
    size_t p = 0;
    void Spaces() {
        while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
    }
    bool Number(long* v, size_t* len) {
        size_t start = p;
        long n = 0;
        while (p < s.size() && IsDigit(s[p]) && p - start < 6) n = n * 10 + (s[p++] - '0');
        // A run of more than six digits fails as a whole rather than being split in two, which
        // also keeps n small. p has already moved by then, so a caller that wants to try another
        // form must restore it.
        if (p == start || (p < s.size() && IsDigit(s[p]))) return false;
        *v = n;
        *len = p - start;
        return true;
    }
};

// Time of day: H[:MM[:SS]] [AM|PM]; a bare hour needs AM or PM.
bool ParseTime(Cursor& c, long* seconds) {
    long h, mi = 0, s = 0;
    size_t len;
    if (!c.Number(&h, &len)) return false;
    bool colon = false;
    if (c.p < c.s.size() && c.s[c.p] == ':') {
        colon = true;
        ++c.p;
        if (!c.Number(&mi, &len)) return false;
        if (c.p < c.s.size() && c.s[c.p] == ':') {
            ++c.p;
            if (!c.Number(&s, &len)) return false;
        }
    }
    c.Spaces();
    int half = 0;  // 1 AM, 2 PM
    if (c.p < c.s.size()) {
        // The marker has to be the entire rest of the text, so anything after "AM" or "PM" makes
        // the time unreadable.
        std::string rest = c.s.substr(c.p);
        if (EqualNoCase(rest, "AM") || EqualNoCase(rest, "A")) half = 1;
        else if (EqualNoCase(rest, "PM") || EqualNoCase(rest, "P")) half = 2;
        else return false;
        c.p = c.s.size();
    }
    // Without this, a lone "5" would read as a time; "5 PM" and "5:00" are accepted.
    if (!colon && !half) return false;
    if (mi > 59 || s > 59) return false;
    if (half) {
        if (h > 12) return false;
        // Twelve counts as hour 0 of its half: "12:30 AM" is 1800 seconds, and "12:30 PM" goes
        // from 12 to 0 and back to 12, giving 45000.
        if (h == 12) h = 0;
        if (half == 2) h += 12;
    } else if (h > 23) {
        return false;
    }
    *seconds = h * 3600 + mi * 60 + s;
    return true;
}

// "M/D/Y", "M-D-Y" or "Y-M-D", then an optional time; or a time alone.
HRESULT ParseDate(const std::string& text, double* out) {
    std::string s = Trim(text);
    Cursor c{s};
    long a, b, y;
    size_t la, lb, ly;
    size_t start = c.p;
    bool haveDate = false;
    int64_t days = 0;
    if (c.Number(&a, &la) && c.p < s.size() && (s[c.p] == '/' || s[c.p] == '-')) {
        char sep = s[c.p++];
        if (!c.Number(&b, &lb) || c.p >= s.size() || s[c.p] != sep) return DISP_E_TYPEMISMATCH;
        ++c.p;
        if (!c.Number(&y, &ly)) return DISP_E_TYPEMISMATCH;
        long month = a, day = b, year = y;
        // Three or more digits in front mark the year, as in "2024-3-5". ly takes over that length
        // so that the two-digit rule below looks at the year and not at the day.
        if (la >= 3) {  // year first
            year = a;
            month = b;
            day = y;
            ly = la;
        }
        // Two-digit years fall between 1930 and 2029: "1/5/29" is 2029 and "1/5/30" is 1930.
        if (ly <= 2) year += year < 30 ? 2000 : 1900;
        // The month is tested ahead of the day because DaysInMonth uses it as an index. The year
        // limits match kMinDate and kMaxDate.
        if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
            day > static_cast<long>(DaysInMonth(year, static_cast<unsigned>(month))))
            return DISP_E_TYPEMISMATCH;
        days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kOleEpochDays;
        haveDate = true;
        c.Spaces();
        if (c.p == s.size()) {
            *out = static_cast<double>(days);
            return S_OK;
        }
    } else {
        // No separator followed the first number, so it may be an hour; reading starts again from
        // the front as a time alone.
        c.p = start;
    }
    long secs = 0;
    if (!ParseTime(c, &secs) || c.p != s.size()) return DISP_E_TYPEMISMATCH;
    // The time is added away from zero, in line with SplitDate: "12/29/1899 6:00 AM" is day -1 and
    // fraction 0.25, giving -1.25.
    double frac = secs / 86400.0;
    *out = !haveDate ? frac : (days < 0 ? static_cast<double>(days) - frac : static_cast<double>(days) + frac);
    return S_OK;
}

// ---- Numbers ----

bool IsIntegerType(VARTYPE vt) {
    return vt == VT_I1 || vt == VT_UI1 || vt == VT_I2 || vt == VT_UI2 || vt == VT_I4 || vt == VT_UI4 ||
           vt == VT_INT || vt == VT_UINT;
}

void IntegerRange(VARTYPE vt, int64_t* lo, int64_t* hi) {
    switch (vt) {
    case VT_I1: *lo = -128; *hi = 127; break;
    case VT_UI1: *lo = 0; *hi = 255; break;
    case VT_I2: *lo = -32768; *hi = 32767; break;
    case VT_UI2: *lo = 0; *hi = 65535; break;
    case VT_UI4: case VT_UINT: *lo = 0; *hi = 0xFFFFFFFFll; break;
    // Serves VT_I4 and VT_INT. Other codes would get the same range, so callers pass integer types
    // only.
    default: *lo = INT32_MIN; *hi = INT32_MAX; break;
    }
}

// Round half to even, as the conversions do.
double RoundEven(double d) {
    double r = std::round(d);
    // std::round takes halves away from zero, so exact halves are redone on half the value: 2.5
    // gives 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
    if (std::fabs(d - std::trunc(d)) == 0.5) r = 2.0 * std::round(d / 2.0);
    return r;
}

int64_t CurrencyToInteger(int64_t units) {
    // The remainder has the sign of units, hence the two mirrored tests. Halves go to the even
    // neighbour: 25000 units give 2, 35000 give 4 and -35000 give -4.
    int64_t q = units / 10000, r = units % 10000;
    if (r > 5000 || (r == 5000 && (q & 1))) ++q;
    if (r < -5000 || (r == -5000 && (q & 1))) --q;
    return q;
}

// The integer cases set i alone and rely on form being Int already, so n must be freshly made. An
// empty variant counts as 0, whereas VT_NULL, objects and arrays are a type mismatch.
HRESULT NumberOf(const VARIANT& in, Number* n) {
    switch (in.vt) {
    case VT_EMPTY: n->i = 0; return S_OK;
    case VT_I1: n->i = in.cVal; return S_OK;
    case VT_UI1: n->i = in.bVal; return S_OK;
    case VT_I2: n->i = in.iVal; return S_OK;
    case VT_UI2: n->i = in.uiVal; return S_OK;
    case VT_I4: n->i = in.lVal; return S_OK;
    case VT_UI4: n->i = in.ulVal; return S_OK;
    case VT_INT: n->i = in.intVal; return S_OK;
    case VT_UINT: n->i = in.uintVal; return S_OK;
    case VT_BOOL:
        n->i = in.boolVal ? -1 : 0;
        n->boolean = true;
        return S_OK;
    case VT_R4: n->form = Number::Real; n->d = in.fltVal; return S_OK;
    case VT_R8: n->form = Number::Real; n->d = in.dblVal; return S_OK;
    case VT_DATE: n->form = Number::Real; n->d = in.date; return S_OK;
    case VT_CY: n->form = Number::Currency; n->i = in.cyVal.int64; return S_OK;
    case VT_BSTR: {
        bool ascii;
        std::string s = NarrowText(in.bstrVal, &ascii);
        if (!ascii) return DISP_E_TYPEMISMATCH;
        return ParseNumber(s, n);
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

double RealOf(const Number& n) {
    switch (n.form) {
    case Number::Int: return static_cast<double>(n.i);
    case Number::Currency: return static_cast<double>(n.i) / 10000.0;
    default: return n.d;
    }
}

HRESULT ToInteger(const Number& n, VARTYPE vt, int64_t* out) {
    int64_t v;
    if (n.form == Number::Int) {
        v = n.i;
    } else if (n.form == Number::Currency) {
        v = CurrencyToInteger(n.i);
    } else {
        // Converting a NaN, an infinity or a value beyond 64 bits to int64_t is undefined, so
        // these are turned away before the cast.
        if (!std::isfinite(n.d)) return DISP_E_OVERFLOW;
        double r = RoundEven(n.d);
        if (r < -9.2e18 || r > 9.2e18) return DISP_E_OVERFLOW;
        v = static_cast<int64_t>(r);
    }
    // A lower bound of 0 marks an unsigned type. True becomes 255 for VT_UI1, while a plain -1
    // from VT_I2 overflows there.
    int64_t lo, hi;
    IntegerRange(vt, &lo, &hi);
    // True (-1) sets every bit of an unsigned type.
    if (n.boolean && v == -1 && lo == 0) v = hi;
    if (v < lo || v > hi) return DISP_E_OVERFLOW;
    *out = v;
    return S_OK;
}

HRESULT ToCurrency(const Number& n, int64_t* out) {
    if (n.form == Number::Currency) {
        *out = n.i;
        return S_OK;
    }
    if (n.form == Number::Int) {
        // Checked before multiplying, as text of up to 18 digits can arrive here as an Int and
        // would overflow 64 bits.
        if (n.i > INT64_MAX / 10000 || n.i < INT64_MIN / 10000) return DISP_E_OVERFLOW;
        *out = n.i * 10000;
        return S_OK;
    }
    if (!std::isfinite(n.d)) return DISP_E_OVERFLOW;
    double scaled = RoundEven(n.d * 10000.0);
    // The upper test uses >= because 2^63 is exact as a double, while the largest int64_t is not
    // and would round up to it.
    if (scaled < -9223372036854775808.0 || scaled >= 9223372036854775808.0) return DISP_E_OVERFLOW;
    *out = static_cast<int64_t>(scaled);
    return S_OK;
}

// Narrows without checking, so v must already have passed ToInteger for the same vt.
void StoreInteger(VARIANT* out, VARTYPE vt, int64_t v) {
    out->vt = vt;
    switch (vt) {
    case VT_I1: out->cVal = static_cast<CHAR>(v); break;
    case VT_UI1: out->bVal = static_cast<BYTE>(v); break;
    case VT_I2: out->iVal = static_cast<SHORT>(v); break;
    case VT_UI2: out->uiVal = static_cast<USHORT>(v); break;
    case VT_I4: out->lVal = static_cast<LONG>(v); break;
    case VT_UI4: out->ulVal = static_cast<ULONG>(v); break;
    case VT_INT: out->intVal = static_cast<INT>(v); break;
    default: out->uintVal = static_cast<UINT>(v); break;
    }
}

HRESULT ToText(const VARIANT& in, USHORT flags, std::string* s) {
    switch (in.vt) {
    case VT_EMPTY: s->clear(); return S_OK;
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: {
        Number n;
        // The result can be ignored because NumberOf succeeds for every type listed in this case.
        NumberOf(in, &n);
        *s = std::to_string(n.i);
        return S_OK;
    }
    // Seven digits hide the noise of widening a float: 0.1f is about 0.100000001 as a double but
    // prints as "0.1".
    case VT_R4: *s = FormatReal(in.fltVal, 7); return S_OK;
    case VT_R8: *s = FormatReal(in.dblVal, 15); return S_OK;
    case VT_CY: *s = FormatCurrency(in.cyVal.int64); return S_OK;
    case VT_DATE:
        // Written as a negated range so that a NaN, which fails both comparisons, is refused as
        // well.
        if (!(in.date >= kMinDate && in.date < kMaxDate)) return DISP_E_OVERFLOW;
        *s = FormatDate(in.date);
        return S_OK;
    case VT_BOOL:
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
            *s = in.boolVal ? "True" : "False";
        else
            *s = in.boolVal ? "-1" : "0";
        return S_OK;
    default: return DISP_E_TYPEMISMATCH;
    }
}

// in holds a value (not by reference); out receives the converted value.
HRESULT Convert(const VARIANT& in, USHORT flags, VARTYPE vt, VARIANT* out) {
    // out starts as VT_EMPTY and owns nothing whenever an error is returned, so VariantChangeType
    // does not clear it on failure.
    VariantInit(out);
    if (in.vt == vt) return VariantCopy(out, &in);

    // Objects.
    if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
        if (in.vt != VT_UNKNOWN && in.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
        out->vt = vt;
        // A null object converts to a null object of the other kind, with no interface to ask.
        if (!in.punkVal) return S_OK;
        HRESULT hr = in.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                                reinterpret_cast<void**>(&out->punkVal));
        if (FAILED(hr)) VariantInit(out);
        return hr;
    }
    if (in.vt == VT_DISPATCH) {
        if ((flags & VARIANT_NOVALUEPROP) || !in.pdispVal) return DISP_E_TYPEMISMATCH;
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        VARIANT value;
        VariantInit(&value);
        HRESULT hr = in.pdispVal->Invoke(DISPID_VALUE, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                         &value, nullptr, nullptr);
        // Whatever the object's own error was, the caller sees a type mismatch.
        if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
        VARIANT direct;
        VariantInit(&direct);
        // The property may answer with a reference, so its target is copied while value is still
        // held, and value is cleared afterwards.
        hr = VariantCopyInd(&direct, &value);
        VariantClear(&value);
        if (FAILED(hr)) return hr;
        // The added flag ends the chain after one step: if the value property yields another
        // object, the result is a type mismatch instead of further calls.
        hr = Convert(direct, flags | VARIANT_NOVALUEPROP, vt, out);
        VariantClear(&direct);
        return hr;
    }
    if (in.vt == VT_UNKNOWN || in.vt == VT_ERROR) return DISP_E_TYPEMISMATCH;
    // VT_NULL converts to nothing but itself, which the equal-type copy at the top has dealt with.
    if (in.vt == VT_NULL) return DISP_E_TYPEMISMATCH;

    switch (vt) {
    case VT_EMPTY: return DISP_E_TYPEMISMATCH;
    case VT_NULL:
        if (in.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
        out->vt = VT_NULL;
        return S_OK;
    case VT_ERROR: return DISP_E_TYPEMISMATCH;
    case VT_BSTR: {
        std::string s;
        HRESULT hr = ToText(in, flags, &s);
        if (FAILED(hr)) return hr;
        BSTR b = WideText(s);
        if (!b) return E_OUTOFMEMORY;
        out->vt = VT_BSTR;
        out->bstrVal = b;
        return S_OK;
    }
    case VT_BOOL: {
        if (in.vt == VT_BSTR) {
            bool ascii;
            std::string s = Trim(NarrowText(in.bstrVal, &ascii));
            // The words are tried first, in any letter case; other text must read as a number, so
            // "0" is false, "2" is true and "yes" is a type mismatch.
            if (ascii && (EqualNoCase(s, "True") || EqualNoCase(s, "False"))) {
                out->vt = VT_BOOL;
                out->boolVal = EqualNoCase(s, "True") ? VARIANT_TRUE : VARIANT_FALSE;
                return S_OK;
            }
        }
        Number n;
        HRESULT hr = NumberOf(in, &n);
        if (FAILED(hr)) return hr;
        // Currency is tested in its raw units, so even 0.0001 is true without any rounding to
        // zero.
        bool nonzero = n.form == Number::Real ? n.d != 0 : n.i != 0;
        out->vt = VT_BOOL;
        out->boolVal = nonzero ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    case VT_DATE: {
        double d;
        if (in.vt == VT_BSTR) {
            bool ascii;
            std::string s = NarrowText(in.bstrVal, &ascii);
            if (!ascii) return DISP_E_TYPEMISMATCH;
            HRESULT hr = ParseDate(s, &d);
            if (FAILED(hr)) return hr;
        } else {
            Number n;
            HRESULT hr = NumberOf(in, &n);
            if (FAILED(hr)) return hr;
            d = RealOf(n);
        }
        // Covers plain numbers too, as these become dates by their value: 1.5 is noon on 31
        // December 1899. A NaN fails the test and is refused.
        if (!(d >= kMinDate && d < kMaxDate)) return DISP_E_OVERFLOW;
        out->vt = VT_DATE;
        out->date = d;
        return S_OK;
    }
    default: break;
    }

    Number n;
    HRESULT hr = NumberOf(in, &n);
    if (FAILED(hr)) return hr;
    if (IsIntegerType(vt)) {
        int64_t v;
        hr = ToInteger(n, vt, &v);
        if (FAILED(hr)) return hr;
        StoreInteger(out, vt, v);
        return S_OK;
    }
    switch (vt) {
    case VT_R4: {
        double d = RealOf(n);
        // Finite values too large for a float overflow, while infinities and NaN pass through as
        // they are.
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
        out->vt = VT_R4;
        out->fltVal = static_cast<FLOAT>(d);
        return S_OK;
    }
    case VT_R8:
        out->vt = VT_R8;
        out->dblVal = RealOf(n);
        return S_OK;
    case VT_CY: {
        int64_t units;
        hr = ToCurrency(n, &units);
        if (FAILED(hr)) return hr;
        out->vt = VT_CY;
        out->cyVal.int64 = units;
        return S_OK;
    }
    default: return DISP_E_BADVARTYPE;
    }
}

}  // namespace

// Converts a private copy of src with any reference resolved, and touches dest last. That is why
// dest may be src and keeps its value when the conversion fails.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
    if (!dest || !src) return E_INVALIDARG;
    if (!IsVariantValueType(vt)) return DISP_E_BADVARTYPE;
    VARIANT in;
    VariantInit(&in);
    HRESULT hr = VariantCopyInd(&in, src);
    if (FAILED(hr)) return hr;
    VARIANT out;
    hr = Convert(in, flags, vt, &out);
    VariantClear(&in);
    if (FAILED(hr)) return hr;
    // Hands out over to dest, or frees it if dest cannot be cleared, so it is not cleared here.
    return VariantReplace(dest, &out);
}
