#include "platform/kernel/locale.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/profile.h"

#include "platform/kernel/codepage.h"

namespace {

// ---------------------------------------------------------------------------
// Active code page. Double-byte handling follows the code page layer; without
// a double-byte page every byte is one character and the 1252 tables apply.

bool IsLead(BYTE b) { return b >= 0x80 && IsDBCSLeadByte(b); }

// The 1252 tables hold only while 1252 is the active page; under another page
// only ASCII has case.
bool AnsiIs1252() { return GetACP() == 1252; }

// ---------------------------------------------------------------------------
// Case mapping of code page 1252. Letters with a counterpart: A-Z, the
// Latin-1 range C0-DE (but not the multiplication sign D7) against E0-FE (but
// not the division sign F7), and Š/š (8A/9A), Œ/œ (8C/9C), Ž/ž (8E/9E),
// Ÿ/ÿ (9F/FF). ß, µ, ƒ, ª and º are lower-case letters with no upper case.

struct CaseTables {
    BYTE upper[256];
    BYTE lower[256];
    bool isLower[256];
    bool isUpper[256];
};

const CaseTables& Cases() {
    static const CaseTables t = [] {
        CaseTables c{};
        for (int i = 0; i < 256; ++i) c.upper[i] = c.lower[i] = static_cast<BYTE>(i);
        auto pair = [&c](int up, int low) {
            c.upper[low] = static_cast<BYTE>(up);
            c.lower[up] = static_cast<BYTE>(low);
            c.isUpper[up] = true;
            c.isLower[low] = true;
        };
        for (int i = 'A'; i <= 'Z'; ++i) pair(i, i + 32);
        for (int i = 0xC0; i <= 0xDE; ++i) {
            if (i != 0xD7) pair(i, i + 32);
        }
        pair(0x8A, 0x9A);
        pair(0x8C, 0x9C);
        pair(0x8E, 0x9E);
        pair(0x9F, 0xFF);
        for (int i : {0xDF, 0xB5, 0x83, 0xAA, 0xBA}) c.isLower[i] = true;
        return c;
    }();
    return t;
}

BYTE MapCase(BYTE b, bool upper, bool full1252) {
    if (!full1252 && b >= 0x80) return b;
    return upper ? Cases().upper[b] : Cases().lower[b];
}

DWORD MapBuffer(LPSTR text, DWORD length, bool upper) {
    if (!text) return 0;
    const bool full = AnsiIs1252();
    BYTE* p = reinterpret_cast<BYTE*>(text);
    for (DWORD i = 0; i < length; ++i) {
        if (IsLead(p[i]) && i + 1 < length) {
            ++i;  // a double-byte character has no case
            continue;
        }
        p[i] = MapCase(p[i], upper, full);
    }
    return length;
}

LPSTR MapString(LPSTR textOrChar, bool upper) {
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(textOrChar);
    if (v < 0x10000) {
        BYTE mapped = MapCase(static_cast<BYTE>(v & 0xFF), upper, AnsiIs1252());
        return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(mapped));
    }
    MapBuffer(textOrChar, static_cast<DWORD>(strlen(textOrChar)), upper);
    return textOrChar;
}

// ---------------------------------------------------------------------------
// Word-sort weights over code page 1252.
//
// Each byte gets a kind and, for symbols, digits and letters, a primary weight:
//   ignored   NUL, control characters, the unassigned codes and the soft hyphen
//             (0xAD): no weight at all;
//   punctuation  the hyphen and the apostrophe: in word sort they are left out
//             of the comparison and only break ties; with SORT_STRINGSORT they
//             are ordinary symbols;
//   symbols   first the blanks (tab, line ends, space, no-break space), then
//             every other symbol in code order;
//   digits    0-9 after all symbols; superscripts ¹²³ share the digit's weight;
//   letters   a-z after the digits, each accented form sharing its base
//             letter's weight (à á â ã ä å ª with a, ç with c, ð with d, ƒ
//             with f, ñ with n, ø º with o, š with s, ÿ ý with y, ž with z),
//             þ after z and µ after þ; æ, œ and ß expand to ae, oe and ss.
// Ties on the primary weights are broken by the accent (none, acute, grave,
// circumflex, diaeresis, tilde, ring, cedilla, caron, stroke, hook, ordinal,
// ligature, superscript, in that order), then by case (lower before upper),
// then, in word sort, by the left-out punctuation (fewer first, then by
// position, then by character). Under a double-byte code page the other
// non-ASCII characters follow all letters in code order.

enum class Kind : uint8_t { Ignore, Punct, Symbol, Digit, Letter };

enum Accent : uint8_t {
    kNone = 0, kAcute, kGrave, kCircumflex, kDiaeresis, kTilde, kRing, kCedilla,
    kCaron, kStroke, kHook, kOrdinal, kLigature, kSuperscript
};

constexpr uint32_t kSymbolBase = 0x100;
constexpr uint32_t kDigitBase = 0x200;
constexpr uint32_t kLetterBase = 0x300;
constexpr uint32_t kOtherBase = 0x400;
constexpr uint32_t kThorn = 26;
constexpr uint32_t kMu = 27;

struct Weight {
    Kind kind;
    uint8_t accent;
    uint8_t upper;
    uint8_t expansion;  // primary of the second letter of an expansion, or 0
    uint16_t primary;
};

const std::array<Weight, 256>& Weights() {
    static const std::array<Weight, 256> table = [] {
        std::array<Weight, 256> w{};
        for (auto& e : w) e = Weight{Kind::Symbol, kNone, 0, 0, 0};
        for (int b = 0; b < 0x20; ++b) w[b].kind = Kind::Ignore;
        for (int b : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0xAD}) w[b].kind = Kind::Ignore;

        auto letter = [&w](int b, char base, uint8_t accent, bool upper, char second = 0) {
            uint32_t idx = static_cast<uint32_t>(base - 'a');
            w[b] = Weight{Kind::Letter, accent, static_cast<uint8_t>(upper ? 1 : 0),
                          static_cast<uint8_t>(second ? second - 'a' + 1 : 0),
                          static_cast<uint16_t>(kLetterBase + idx)};
        };
        for (int c = 'a'; c <= 'z'; ++c) {
            letter(c, static_cast<char>(c), kNone, false);
            letter(c - 32, static_cast<char>(c), kNone, true);
        }
        // Latin-1 letters: the upper-case row C0-DE; the lower row is +0x20.
        struct Latin { int code; char base; uint8_t accent; char second; };
        static const Latin latin[] = {
            {0xC0, 'a', kGrave, 0},     {0xC1, 'a', kAcute, 0},     {0xC2, 'a', kCircumflex, 0},
            {0xC3, 'a', kTilde, 0},     {0xC4, 'a', kDiaeresis, 0}, {0xC5, 'a', kRing, 0},
            {0xC6, 'a', kLigature, 'e'}, {0xC7, 'c', kCedilla, 0},  {0xC8, 'e', kGrave, 0},
            {0xC9, 'e', kAcute, 0},     {0xCA, 'e', kCircumflex, 0}, {0xCB, 'e', kDiaeresis, 0},
            {0xCC, 'i', kGrave, 0},     {0xCD, 'i', kAcute, 0},     {0xCE, 'i', kCircumflex, 0},
            {0xCF, 'i', kDiaeresis, 0}, {0xD0, 'd', kStroke, 0},    {0xD1, 'n', kTilde, 0},
            {0xD2, 'o', kGrave, 0},     {0xD3, 'o', kAcute, 0},     {0xD4, 'o', kCircumflex, 0},
            {0xD5, 'o', kTilde, 0},     {0xD6, 'o', kDiaeresis, 0}, {0xD8, 'o', kStroke, 0},
            {0xD9, 'u', kGrave, 0},     {0xDA, 'u', kAcute, 0},     {0xDB, 'u', kCircumflex, 0},
            {0xDC, 'u', kDiaeresis, 0}, {0xDD, 'y', kAcute, 0},
        };
        for (const Latin& l : latin) {
            letter(l.code, l.base, l.accent, true, l.second);
            letter(l.code + 0x20, l.base, l.accent, false, l.second);
        }
        w[0xDE] = Weight{Kind::Letter, kNone, 1, 0, static_cast<uint16_t>(kLetterBase + kThorn)};
        w[0xFE] = Weight{Kind::Letter, kNone, 0, 0, static_cast<uint16_t>(kLetterBase + kThorn)};
        w[0xB5] = Weight{Kind::Letter, kNone, 0, 0, static_cast<uint16_t>(kLetterBase + kMu)};
        letter(0xDF, 's', kLigature, false, 's');
        letter(0x83, 'f', kHook, false);
        letter(0x8A, 's', kCaron, true);
        letter(0x9A, 's', kCaron, false);
        letter(0x8C, 'o', kLigature, true, 'e');
        letter(0x9C, 'o', kLigature, false, 'e');
        letter(0x8E, 'z', kCaron, true);
        letter(0x9E, 'z', kCaron, false);
        letter(0x9F, 'y', kDiaeresis, true);
        letter(0xFF, 'y', kDiaeresis, false);
        letter(0xAA, 'a', kOrdinal, false);
        letter(0xBA, 'o', kOrdinal, false);

        for (int d = 0; d < 10; ++d) w['0' + d] = Weight{Kind::Digit, kNone, 0, 0, static_cast<uint16_t>(kDigitBase + d)};
        w[0xB9] = Weight{Kind::Digit, kSuperscript, 0, 0, static_cast<uint16_t>(kDigitBase + 1)};
        w[0xB2] = Weight{Kind::Digit, kSuperscript, 0, 0, static_cast<uint16_t>(kDigitBase + 2)};
        w[0xB3] = Weight{Kind::Digit, kSuperscript, 0, 0, static_cast<uint16_t>(kDigitBase + 3)};

        // Symbols: blanks first, then code order. Hyphen and apostrophe take a
        // symbol weight too (used by string sort) but are punctuation.
        uint16_t rank = 0;
        for (int b : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xA0}) {
            w[b] = Weight{Kind::Symbol, kNone, 0, 0, static_cast<uint16_t>(kSymbolBase + rank++)};
        }
        for (int b = 0x21; b < 256; ++b) {
            if (w[b].kind == Kind::Symbol && b != 0xA0) w[b].primary = static_cast<uint16_t>(kSymbolBase + rank++);
        }
        w['-'].kind = Kind::Punct;
        w['\''].kind = Kind::Punct;
        return w;
    }();
    return table;
}

struct Unit {
    uint32_t primary;
    uint8_t accent;
    uint8_t upper;
};

struct Special {
    uint32_t position;
    uint32_t weight;
};

struct SortKey {
    std::vector<Unit> units;
    std::vector<Special> specials;
};

void BuildSortKey(const BYTE* s, size_t n, DWORD flags, SortKey& key) {
    const auto& w = Weights();
    const bool full = AnsiIs1252();
    key.units.clear();
    key.specials.clear();
    key.units.reserve(n + 4);
    for (size_t i = 0; i < n; ++i) {
        BYTE b = s[i];
        if (IsLead(b) && i + 1 < n) {
            key.units.push_back(Unit{kOtherBase + 0x100u + ((uint32_t{b} << 8) | s[i + 1]), kNone, 0});
            ++i;
            continue;
        }
        if (!full && b >= 0x80) {
            key.units.push_back(Unit{kOtherBase + b, kNone, 0});
            continue;
        }
        const Weight& e = w[b];
        switch (e.kind) {
        case Kind::Ignore:
            break;
        case Kind::Punct:
            if (flags & NORM_IGNORESYMBOLS) break;
            if (flags & SORT_STRINGSORT) {
                key.units.push_back(Unit{e.primary, kNone, 0});
            } else {
                key.specials.push_back(Special{static_cast<uint32_t>(key.units.size()), e.primary});
            }
            break;
        case Kind::Symbol:
            if (!(flags & NORM_IGNORESYMBOLS)) key.units.push_back(Unit{e.primary, kNone, 0});
            break;
        case Kind::Digit:
        case Kind::Letter:
            key.units.push_back(Unit{e.primary, e.accent, e.upper});
            if (e.expansion) {
                key.units.push_back(Unit{kLetterBase + e.expansion - 1u, e.accent, e.upper});
            }
            break;
        }
    }
}

template <typename T, typename F>
int CompareLevel(const std::vector<T>& a, const std::vector<T>& b, F field) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        auto x = field(a[i]);
        auto y = field(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return 0;
}

int CompareKeys(const SortKey& a, const SortKey& b, DWORD flags) {
    int r = CompareLevel(a.units, b.units, [](const Unit& u) { return u.primary; });
    if (r) return r;
    if (!(flags & NORM_IGNORENONSPACE)) {
        r = CompareLevel(a.units, b.units, [](const Unit& u) { return u.accent; });
        if (r) return r;
    }
    if (!(flags & NORM_IGNORECASE)) {
        r = CompareLevel(a.units, b.units, [](const Unit& u) { return u.upper; });
        if (r) return r;
    }
    if (a.specials.size() != b.specials.size()) return a.specials.size() < b.specials.size() ? -1 : 1;
    r = CompareLevel(a.specials, b.specials, [](const Special& s) { return s.position; });
    if (r) return r;
    return CompareLevel(a.specials, b.specials, [](const Special& s) { return s.weight; });
}

constexpr DWORD kCompareFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS |
                                SORT_STRINGSORT | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH;

int CompareBytes(DWORD flags, const BYTE* a, size_t na, const BYTE* b, size_t nb) {
    thread_local SortKey ka, kb;
    BuildSortKey(a, na, flags, ka);
    BuildSortKey(b, nb, flags, kb);
    return CompareKeys(ka, kb, flags);
}

int LstrCompare(LPCSTR a, LPCSTR b, DWORD flags) {
    if (!a || !b) {
        if (a == b) return 0;
        return a ? 1 : -1;
    }
    int r = CompareBytes(flags, reinterpret_cast<const BYTE*>(a), strlen(a),
                         reinterpret_cast<const BYTE*>(b), strlen(b));
    return r;
}

// ---------------------------------------------------------------------------
// Locale information of the user default locale (United States). Items with
// an [intl] key in WIN.INI take that key's value when it is present.

struct LocaleItem {
    LCTYPE type;
    const char* value;
    const char* intlKey;
};

const LocaleItem kLocaleItems[] = {
    {LOCALE_ILANGUAGE, "0409", nullptr},
    {LOCALE_SLANGUAGE, "English (United States)", nullptr},
    {LOCALE_SENGLANGUAGE, "English", nullptr},
    {LOCALE_SABBREVLANGNAME, "ENU", "sLanguage"},
    {LOCALE_SNATIVELANGNAME, "English", nullptr},
    {LOCALE_ICOUNTRY, "1", "iCountry"},
    {LOCALE_SCOUNTRY, "United States", "sCountry"},
    {LOCALE_SENGCOUNTRY, "United States", nullptr},
    {LOCALE_SABBREVCTRYNAME, "USA", nullptr},
    {LOCALE_SNATIVECTRYNAME, "United States", nullptr},
    {LOCALE_IDEFAULTLANGUAGE, "0409", nullptr},
    {LOCALE_IDEFAULTCOUNTRY, "1", nullptr},
    {LOCALE_IDEFAULTCODEPAGE, "437", nullptr},
    {LOCALE_IDEFAULTANSICODEPAGE, "1252", nullptr},
    {LOCALE_SLIST, ",", "sList"},
    {LOCALE_IMEASURE, "1", "iMeasure"},
    {LOCALE_SDECIMAL, ".", "sDecimal"},
    {LOCALE_STHOUSAND, ",", "sThousand"},
    {LOCALE_SGROUPING, "3;0", nullptr},
    {LOCALE_IDIGITS, "2", "iDigits"},
    {LOCALE_ILZERO, "1", "iLZero"},
    {LOCALE_SNATIVEDIGITS, "0123456789", nullptr},
    {LOCALE_SCURRENCY, "$", "sCurrency"},
    {LOCALE_SINTLSYMBOL, "USD", nullptr},
    {LOCALE_SMONDECIMALSEP, ".", nullptr},
    {LOCALE_SMONTHOUSANDSEP, ",", nullptr},
    {LOCALE_SMONGROUPING, "3;0", nullptr},
    {LOCALE_ICURRDIGITS, "2", "iCurrDigits"},
    {LOCALE_IINTLCURRDIGITS, "2", nullptr},
    {LOCALE_ICURRENCY, "0", "iCurrency"},
    {LOCALE_INEGCURR, "0", "iNegCurr"},
    {LOCALE_SDATE, "/", "sDate"},
    {LOCALE_STIME, ":", "sTime"},
    {LOCALE_SSHORTDATE, "M/d/yy", "sShortDate"},
    {LOCALE_SLONGDATE, "dddd, MMMM dd, yyyy", "sLongDate"},
    {LOCALE_STIMEFORMAT, "h:mm:ss tt", nullptr},
    {LOCALE_IDATE, "0", "iDate"},
    {LOCALE_ILDATE, "0", nullptr},
    {LOCALE_ITIME, "0", "iTime"},
    {LOCALE_ITIMEMARKPOSN, "0", nullptr},
    {LOCALE_ICENTURY, "0", nullptr},
    {LOCALE_ITLZERO, "0", "iTLZero"},
    {LOCALE_IDAYLZERO, "0", nullptr},
    {LOCALE_IMONLZERO, "0", nullptr},
    {LOCALE_S1159, "AM", "s1159"},
    {LOCALE_S2359, "PM", "s2359"},
    {LOCALE_IFIRSTDAYOFWEEK, "6", nullptr},
    {LOCALE_IFIRSTWEEKOFYEAR, "0", nullptr},
    {LOCALE_SPOSITIVESIGN, "", nullptr},
    {LOCALE_SNEGATIVESIGN, "-", nullptr},
};

const char* const kDayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char* const kDayAbbrev[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthAbbrev[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsKnownLocale(LCID lcid) {
    return lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == LOCALE_NEUTRAL ||
           lcid == 0x0409;
}

// The built-in value of the item and its [intl] key; false when unknown.
bool FindLocaleItem(LCTYPE type, const char*& value, const char*& intlKey) {
    intlKey = nullptr;
    if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7) {
        value = kDayNames[type - LOCALE_SDAYNAME1];
        return true;
    }
    if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7) {
        value = kDayAbbrev[type - LOCALE_SABBREVDAYNAME1];
        return true;
    }
    if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME12) {
        value = kMonthNames[type - LOCALE_SMONTHNAME1];
        return true;
    }
    if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12) {
        value = kMonthAbbrev[type - LOCALE_SABBREVMONTHNAME1];
        return true;
    }
    for (const LocaleItem& item : kLocaleItems) {
        if (item.type == type) {
            value = item.value;
            intlKey = item.intlKey;
            return true;
        }
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------

LPSTR CharNextA(LPCSTR position) {
    if (!position) return nullptr;
    const BYTE* p = reinterpret_cast<const BYTE*>(position);
    if (*p == 0) return const_cast<LPSTR>(position);
    if (IsLead(*p) && p[1] != 0) return const_cast<LPSTR>(position + 2);
    return const_cast<LPSTR>(position + 1);
}

LPSTR CharPrevA(LPCSTR start, LPCSTR position) {
    if (!start || !position || position <= start) return const_cast<LPSTR>(start);
    // Walk forward from the start: only that tells a trail byte from a lead.
    LPCSTR p = start;
    for (;;) {
        LPCSTR next = CharNextA(p);
        if (next >= position || next == p) return const_cast<LPSTR>(p);
        p = next;
    }
}

LPSTR CharUpperA(LPSTR textOrChar) { return MapString(textOrChar, true); }
LPSTR CharLowerA(LPSTR textOrChar) { return MapString(textOrChar, false); }
DWORD CharUpperBuffA(LPSTR text, DWORD length) { return MapBuffer(text, length, true); }
DWORD CharLowerBuffA(LPSTR text, DWORD length) { return MapBuffer(text, length, false); }

BYTE UpperCase1252(BYTE ch) { return Cases().upper[ch]; }
BYTE LowerCase1252(BYTE ch) { return Cases().lower[ch]; }

BOOL IsCharUpperA(CHAR ch) {
    BYTE b = static_cast<BYTE>(ch);
    if (b >= 0x80 && !AnsiIs1252()) return FALSE;
    return Cases().isUpper[b] ? TRUE : FALSE;
}

BOOL IsCharLowerA(CHAR ch) {
    BYTE b = static_cast<BYTE>(ch);
    if (b >= 0x80 && !AnsiIs1252()) return FALSE;
    return Cases().isLower[b] ? TRUE : FALSE;
}

BOOL IsCharAlphaA(CHAR ch) { return (IsCharUpperA(ch) || IsCharLowerA(ch)) ? TRUE : FALSE; }

BOOL IsCharAlphaNumericA(CHAR ch) {
    return (IsCharAlphaA(ch) || (ch >= '0' && ch <= '9')) ? TRUE : FALSE;
}

int lstrcmpA(LPCSTR a, LPCSTR b) { return LstrCompare(a, b, 0); }
int lstrcmpiA(LPCSTR a, LPCSTR b) { return LstrCompare(a, b, NORM_IGNORECASE); }

int CompareStringA(LCID locale, DWORD flags, LPCSTR a, int lengthA, LPCSTR b, int lengthB) {
    (void)locale;  // one sort order serves every locale
    if (!a || !b) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags & ~kCompareFlags) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t na = lengthA < 0 ? strlen(a) : static_cast<size_t>(lengthA);
    size_t nb = lengthB < 0 ? strlen(b) : static_cast<size_t>(lengthB);
    int r = CompareBytes(flags, reinterpret_cast<const BYTE*>(a), na, reinterpret_cast<const BYTE*>(b), nb);
    return r < 0 ? CSTR_LESS_THAN : (r > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL);
}

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR buffer, int size) {
    if (size < 0 || (size > 0 && !buffer) || !IsKnownLocale(locale)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool useOverride = (type & LOCALE_NOUSEROVERRIDE) == 0;
    const char* value = nullptr;
    const char* intlKey = nullptr;
    if (!FindLocaleItem(type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP), value, intlKey)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    std::string text = value;
    if (useOverride && intlKey) {
        std::string overridden;
        if (ProfileLookup(nullptr, "intl", intlKey, overridden)) text = overridden;
    }
    int needed = static_cast<int>(text.size()) + 1;
    if (size == 0) return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(buffer, text.c_str(), static_cast<size_t>(needed));
    return needed;
}

LCID GetUserDefaultLCID() { return 0x0409; }
LANGID GetUserDefaultLangID() { return 0x0409; }
LCID GetSystemDefaultLCID() { return 0x0409; }
LANGID GetSystemDefaultLangID() { return 0x0409; }
