// The compiler's lexer: one token of the upper-cased copy at a time into the
// context's current token, whose tag is the token code and whose payload
// holds the token's operands as they are written.
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/names/name_tables.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/compile/compiler_internal.h"
#include "formula/values/function_table.h"
#include "formula/values/name_byte_classes.h"
#include "formula/values/vocabulary.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/resources.h"
#include "text/number_settings.h"
#include "text/unit_table.h"
#include "text/units.h"

namespace {

constexpr BYTE kCellFlags = 192;
constexpr UINT kStringClassFirst = 210;  // "DU", "PU", "TU", "AU"

constexpr int kMaxNameLength = 31;
constexpr WORD kNoName = 0xFFFF;
constexpr WORD kLastUserNameId = 8191;

// The byte classes and upper-case forms of the active code page (shared with
// the name tables) and the classes of name bytes, taken at the start of each
// compile.
const CodePageBytes g_noBytes{};
const CodePageBytes* g_bytes = &g_noBytes;
const BYTE g_noNameBytes[kNameClassesSize] = {};
const BYTE* g_nameBytes = g_noNameBytes;

char Upper(char c) { return static_cast<char>(g_bytes->upper[static_cast<BYTE>(c)]); }
// Equal over n bytes without regard to case.
bool SameNoCase(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i] && Upper(a[i]) != Upper(b[i])) return false;
        if (a[i] == 0) return true;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (g_bytes->bits[static_cast<BYTE>(c)] & kByteLetter) != 0; }
BYTE NameClass(char c) { return g_nameBytes[static_cast<BYTE>(c)]; }

void PutWord(BYTE* p, WORD w) {
    p[0] = static_cast<BYTE>(w & 0xFF);
    p[1] = static_cast<BYTE>(w >> 8);
}

// Texts loaded by number once: the keywords TRUE and FALSE (universal and
// local) and the placeholder class strings.
struct LexerStrings {
    bool loaded = false;
    char keywords[4][32];
    int keywordLength[4];
    char classes[4][8];
    int classLength[4];
};
LexerStrings g_strings;

const LexerStrings& Strings() {
    LexerStrings& s = g_strings;
    if (s.loaded) return s;
    static const char* const kKeywordFallback[4] = {"TRUE", "FALSE", "TRUE", "FALSE"};
    static const char* const kClassFallback[4] = {"DU", "PU", "TU", "AU"};
    for (int i = 0; i < 4; ++i) {
        int n = LoadStringA(0, FormulaKeywordTable[i].stringId, s.keywords[i], sizeof s.keywords[i]);
        if (n <= 0) n = static_cast<int>(std::strlen(std::strcpy(s.keywords[i], kKeywordFallback[i])));
        s.keywordLength[i] = n;
        n = LoadStringA(0, kStringClassFirst + i, s.classes[i], sizeof s.classes[i]);
        if (n <= 0) n = static_cast<int>(std::strlen(std::strcpy(s.classes[i], kClassFallback[i])));
        s.classLength[i] = n;
    }
    s.loaded = true;
    return s;
}

// A token of the code with its operands zero, written as a copy of fixed
// size: a clearing, inlined, becomes a string store, which is slow to start.
inline void SetToken(ValueContext* c, BYTE code) {
    static const ValueRecord kZero{};
    std::memcpy(&c->currentToken, &kZero, sizeof c->currentToken);
    c->currentToken.tag = code;
}

void SetErrorToken(ValueContext* c, BYTE kind) {
    SetToken(c, kTokError);
    c->currentToken.byte = kind;
}

// Digits with an optional decimal point (the decimal separator or '.') and
// no exponent, of at most 15 significant digits and 22 decimals: the digits
// as an integer and the power of ten are both exact doubles, so their
// quotient is the correctly rounded value that the standard conversion
// gives. False for anything else, and for a number followed by the exponent
// character.
inline bool ReadPlainDecimal(const char* text, char decimal, char exponent, double* value, const char** end) {
    static const double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = text;
    uint64_t mantissa = 0;
    int significant = 0, decimals = 0, digits = 0;
    bool point = false;
    for (;; ++p) {
        if (IsDigit(*p)) {
            ++digits;
            if (point) ++decimals;
            if (mantissa == 0 && *p == '0') continue;
            if (++significant > 15) return false;
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
        } else if ((*p == '.' || *p == decimal) && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0 || decimals > 22 || *p == exponent || *p == 'E' || *p == 'e' || *p == 'X' || *p == 'x')
        return false;
    *value = static_cast<double>(mantissa) / kPowers[decimals];
    *end = p;
    return true;
}

// The usual number, up to 15 digits alone, as ReadNumberText (through
// ReadPlainDecimal) reads it: the length used, or 0 for any other text.
inline int ReadDigitsAlone(const CompileState* s, const char* p, double* value) {
    const char decimal = s->chars.decimal;
    const char exponent = s->chars.exponent;
    if (IsDigit(decimal) || IsDigit(exponent)) return 0;
    int n = 0;
    uint64_t digits = 0;
    while (n < 15 && IsDigit(p[n])) digits = digits * 10 + static_cast<uint64_t>(p[n++] - '0');
    char next = p[n];
    if (n == 0 || IsDigit(next) || next == '.' || next == decimal || next == exponent || next == 'E' ||
        next == 'e' || next == 'X' || next == 'x')
        return 0;
    *value = static_cast<double>(digits);
    return n;
}

// One number as the standard conversion reads it; the length used, 0 when
// nothing could be read.
int ReadNumberText(const CompileState* s, const char* p, double* value, bool* hex, bool* overflow) {
    const char decimal = s->chars.decimal;
    const char exponent = s->chars.exponent;
    *hex = false;
    *overflow = false;
    // A plain decimal number, read in place, is what the copy below finds
    // (while no digit stands for the separator or the exponent).
    const char* plainEnd;
    if (!IsDigit(decimal) && !IsDigit(exponent) && ReadPlainDecimal(p, decimal, exponent, value, &plainEnd) &&
        plainEnd - p < 255)
        return static_cast<int>(plainEnd - p);
    // The number's text, with '.' for the decimal separator and 'E' for the
    // exponent character.
    char buffer[256];
    int n = 0;
    while (p[n] && n < 255) {
        char ch = p[n];
        if (IsDigit(ch) || ch == '+' || ch == '-' || ch == decimal || ch == '.' || IsLetter(ch)) {
            buffer[n] = (ch == decimal || ch == '.') ? '.' : ch == exponent ? 'E' : ch;
            ++n;
        } else {
            break;
        }
    }
    buffer[n] = 0;
    char* end = buffer;
    *hex = n >= 2 && buffer[0] == '0' && buffer[1] == 'X';
    const char* plain;
    if (!*hex && ReadPlainDecimal(buffer, '.', 'E', value, &plain)) return static_cast<int>(plain - buffer);
    errno = 0;
    if (*hex) {
        unsigned long long u = std::strtoull(buffer, &end, 16);
        *value = static_cast<double>(u);
        if (errno == ERANGE) *overflow = true;
    } else {
        *value = std::strtod(buffer, &end);
        if (errno == ERANGE && !std::isfinite(*value)) *overflow = true;
    }
    return static_cast<int>(end - buffer);
}

// A fraction " n/d" after a number: adds it. Returns the position after it;
// errors 301 and 303 are recorded.
const char* ReadFraction(ValueContext* c, const char* p, double* value, bool* fraction) {
    const CompileState* s = StateOfContext(c);
    if (p[0] != s->chars.fractionSeparator || !IsDigit(p[1])) return p;
    const char* q = p + 1;
    double numerator = 0;
    while (IsDigit(*q)) numerator = numerator * 10 + (*q++ - '0');
    if (!(*q == s->chars.fractionBar && IsDigit(q[1]))) {
        RecordCompileError(c, kErrBadFraction);
        return q;
    }
    ++q;
    double denominator = 0;
    while (IsDigit(*q)) denominator = denominator * 10 + (*q++ - '0');
    if (denominator == 0) {
        RecordCompileError(c, kErrZeroDenominator);
        return q;
    }
    *value += numerator / denominator;
    *fraction = true;
    return q;
}

bool IsListSeparatorOrComma(const CompileState* s, char ch) { return ch == ',' || ch == s->chars.listSeparator; }

// The bracket form "[keyword,class]" at p (which holds '['): the keyword's
// unit, the placeholder code and the position after ']'; null after an
// error (2302, recorded).
const char* ReadBracketUnit(ValueContext* c, const char* p, BYTE* unit, BYTE* placeholder) {
    const char* q = p + 1;
    *unit = FindUnitByName(&q);
    if (*unit == kUnitNone || !IsListSeparatorOrComma(StateOfContext(c), *q)) {
        RecordCompileError(c, kErrFormulaSyntax);
        return nullptr;
    }
    ++q;
    static const int kClassChar[4] = {kCharDrawingClass, kCharPageClass, kCharTextClass, kCharAngleClass};
    static const BYTE kClassUnit[4] = {kUnitDefaultDrawing, kUnitDefaultPage, kUnitDefaultText, kUnitDefaultAngle};
    for (int i = 0; i < 4; ++i) {
        if (*q == FormulaCharacter(kClassChar[i]) && q[1] == ']') {
            *placeholder = kClassUnit[i];
            return q + 2;
        }
    }
    const LexerStrings& s = Strings();
    for (int i = 0; i < 4; ++i) {
        int n = s.classLength[i];
        if (SameNoCase(q, s.classes[i], n) && q[n] == ']') {
            *placeholder = kClassUnit[i];
            return q + n + 1;
        }
    }
    RecordCompileError(c, kErrFormulaSyntax);
    return nullptr;
}

// The unit a later part of a compound number takes, or 255 when it does not
// fit the part before it.
BYTE FitPartUnit(BYTE previous, BYTE unit) {
    switch (previous) {
    case kUnitFeet:
        if (unit == kUnitNone) return kUnitInches;
        return unit == kUnitInches || unit == kUnitFracInches ? unit : kUnitNoUnit;
    case kUnitPicas:
        return unit == kUnitNone || unit == kUnitPoints ? kUnitPoints : kUnitNoUnit;
    case kUnitCiceros:
        return unit == kUnitNone || unit == kUnitDidots ? kUnitDidots : kUnitNoUnit;
    case kUnitDegrees:
    case kUnitDMS:
        if (unit == kUnitNone || unit == kUnitFeet || unit == kUnitMinutes) return kUnitMinutes;
        if (unit == kUnitInches || unit == kUnitSeconds) return kUnitSeconds;
        return kUnitNoUnit;
    case kUnitMinutes:
        return unit == kUnitNone || unit == kUnitInches || unit == kUnitSeconds ? kUnitSeconds : kUnitNoUnit;
    default:
        return kUnitNoUnit;
    }
}

bool TakesNextPart(BYTE unit) {
    return unit == kUnitFeet || unit == kUnitPicas || unit == kUnitCiceros || unit == kUnitDegrees ||
           unit == kUnitDMS || unit == kUnitMinutes;
}

BYTE FractionUnit(BYTE unit, bool fraction) {
    if (!fraction) return unit;
    if (unit == kUnitInches) return kUnitFracInches;
    if (unit == kUnitMiles) return kUnitFracMiles;
    return unit;
}

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

// A number with its fraction, units and compound parts. Kept out of line,
// as the other tokens need not save the registers it takes.
[[gnu::noinline]] const char* LexNumberInFull(ValueContext* c, const char* p) {
    const CompileState* s = StateOfContext(c);
    double value;
    bool hex = false, overflow = false;
    int used = ReadDigitsAlone(s, p, &value);
    if (!used) used = ReadNumberText(s, p, &value, &hex, &overflow);
    if (used == 0 || overflow) {
        RecordCompileError(c, kErrFormulaSyntax);
        SetErrorToken(c, overflow ? kErrorNum : kErrorValue);
        return p + (used ? used : 1);
    }
    p += used;
    bool fraction = false;
    if (!hex) p = ReadFraction(c, p, &value, &fraction);

    // The first part's unit.
    BYTE placeholder = 0;
    BYTE unit = kUnitNone;
    const char* q = SkipBlanks(p);
    if (*q == '[') {
        const char* after = ReadBracketUnit(c, q, &unit, &placeholder);
        if (!after) {
            SetErrorToken(c, kErrorValue);
            return q + 1;
        }
        p = after;
    } else {
        unit = FindUnitByName(&q);
        if (unit != kUnitNone) p = q;
    }
    unit = FractionUnit(unit, fraction);
    double total = unit == kUnitNone ? value : ConvertToBaseUnits(value, unit);  // no factor without a unit
    int parts = 1;
    const BYTE first = unit;
    bool misfit = false;

    // Compound parts: feet and inches, picas and points, degrees, minutes, seconds.
    BYTE previous = unit;
    while (!placeholder && TakesNextPart(previous) && parts < 3) {
        if (parts == 2 && previous != kUnitMinutes) break;  // a third part only after minutes
        const char* r = SkipBlanks(p);
        if (!(IsDigit(*r) || *r == s->chars.decimal || *r == '.')) break;
        double partValue;
        int n = ReadNumberText(s, r, &partValue, &hex, &overflow);
        if (n == 0 || overflow || hex) break;
        r += n;
        bool partFraction = false;
        r = ReadFraction(c, r, &partValue, &partFraction);
        const char* k = SkipBlanks(r);
        BYTE partUnit = FindUnitByName(&k);
        BYTE fitted = FitPartUnit(previous, partUnit);
        if (fitted == kUnitNoUnit) {
            // The number is consumed and adds nothing; its keyword stays in the text.
            p = r;
            misfit = true;
            break;
        }
        if (partUnit != kUnitNone) r = k;
        fitted = FractionUnit(fitted, partFraction);
        total += ConvertToBaseUnits(partValue, fitted);
        ++parts;
        previous = fitted;
        p = r;
    }

    // The token.
    BYTE code;
    if (placeholder) {
        code = placeholder;
    } else if (parts == 1 && !misfit) {
        // Within the range the cast keeps the whole part: equal when there is no other.
        if (first == kUnitNone && total >= 0 && total <= 65535 &&
            static_cast<double>(static_cast<WORD>(total)) == total) {
            SetToken(c, kTokInteger);
            c->currentToken.word = static_cast<WORD>(total);
            return p;
        }
        code = first == kUnitMinutes || first == kUnitSeconds ? kUnitDMS : first;
    } else if (misfit && parts == 1) {
        code = first == kUnitPicas ? kUnitPicaPoints : first == kUnitCiceros ? kUnitCiceroDidots : first;
    } else if (first == kUnitFeet) {
        code = kUnitFeetInches;
    } else if (first == kUnitPicas) {
        code = kUnitPicaPoints;
    } else if (first == kUnitCiceros) {
        code = kUnitCiceroDidots;
    } else if (first == kUnitDegrees || first == kUnitDMS || first == kUnitMinutes) {
        code = kUnitDMS;
    } else {
        code = first;
    }
    SetToken(c, code);
    c->currentToken.number = total;
    return p;
}

// A number. The usual one, digits alone that no fraction, blank, bracket or
// unit follows, is taken here as the full reading takes it: an integer token
// up to 65535, else a number without a unit.
inline const char* LexNumber(ValueContext* c, const char* p) {
    const CompileState* s = StateOfContext(c);
    double value;
    const int used = ReadDigitsAlone(s, p, &value);
    const char* q = p + used;
    if (used && *q != s->chars.fractionSeparator && !IsBlank(*q) && *q != '[') {
        const char* unitEnd = q;
        if (*q == 0 || FindUnitByName(&unitEnd) == kUnitNone) {  // no unit name is empty
            if (value <= 65535) {
                SetToken(c, kTokInteger);
                c->currentToken.word = static_cast<WORD>(value);
            } else {
                SetToken(c, kUnitNone);
                c->currentToken.number = value;
            }
            return q;
        }
    }
    return LexNumberInFull(c, p);
}

// An identifier of letters, digits and "_." followed by blanks and "(": a
// function call token. Returns null when the text is no call; the runs of
// identifier and word bytes from p are left for the reference.
const char* LexFunction(ValueContext* c, const char* p, ReferenceTextRuns* runs) {
    // The word's bytes are those of an identifier and '.': its run is runs
    // of identifier bytes joined by dots.
    const char* q = ScanNameBytes(g_nameBytes, p, kNameByteIdent);
    runs->identEnd = q;
    runs->dotIdentEnd = q;
    if (*q == '.') {
        q = ScanNameBytes(g_nameBytes, q + 1, kNameByteIdent);
        runs->dotIdentEnd = q;
        while (*q == '.') q = ScanNameBytes(g_nameBytes, q + 1, kNameByteIdent);
    }
    runs->wordEnd = q;
    const int bytes = static_cast<int>(q - p);
    if (bytes == 0 || bytes > kMaxNameLength) return nullptr;
    const char* r = SkipBlanks(q);
    if (*r != '(') return nullptr;
    char name[kMaxNameLength + 1];
    std::memcpy(name, p, static_cast<size_t>(bytes));
    name[bytes] = 0;
    WORD id = FindFunctionByName(name);
    if (id == 0) {
        RecordCompileError(c, kErrUnknownFunction);
        SetErrorToken(c, kErrorName);
        return r;
    }
    FunctionRecord record;
    GetFunctionRecord(id, &record);
    bool variable = (record.flags & FNF_MORE_ARGS) != 0;
    bool context = (record.flags & FNF_CONTEXT) != 0;
    BYTE code = variable ? (context ? kTokContextCallN : kTokCallN) : (context ? kTokContextCall : kTokCall);
    SetToken(c, code);
    if (variable) {
        c->currentToken.raw[0] = 0;
        PutWord(c->currentToken.raw + 1, id);
    } else {
        PutWord(c->currentToken.raw, id);
    }
    return q;
}

// A cell reference; null when the text is no reference. The runs are those
// LexFunction found at p, or null.
const char* LexReference(ValueContext* c, const char* p, const ReferenceTextRuns* runs) {
    CompileState* s = StateOfContext(c);
    CellRef ref;
    int consumed = 0;
    WORD id = kNoName;
    ErrorCode error = ResolveReferenceText(c->store, p, &ref, &consumed, &id, &s->references, runs);
    if (error == kErrNoElement) return nullptr;
    if (error) {
        RecordCompileError(c, error);
        SetErrorToken(c, kErrorRef);
        // The rest of the name is passed over.
        const char* q = p;
        while (*q && (IsLetter(*q) || IsDigit(*q) || std::strchr("_.!?~@#$[]", *q))) ++q;
        return q > p ? q : p + 1;
    }
    BYTE* raw = c->currentToken.raw;
    if (id != kNoName && id > kLastUserNameId) {
        if (ref.sheet == 0xFFFF) {
            SetToken(c, kTokName);
            PutWord(raw, id);
        } else {
            SetToken(c, kTokSheetName);
            PutWord(raw, id);
            PutWord(raw + 2, ref.sheet);
        }
    } else if (ref.sheet == 0xFFFF) {
        SetToken(c, kTokCell);
        PutWord(raw, ref.row);
        raw[2] = ref.section;
        raw[3] = ref.cell;
        raw[4] = kCellFlags;
    } else {
        SetToken(c, kTokSheetCell);
        PutWord(raw, ref.sheet);
        PutWord(raw + 2, ref.row);
        raw[4] = ref.section;
        raw[5] = ref.cell;
        raw[6] = kCellFlags;
    }
    return p + consumed;
}

[[gnu::noinline]] const char* LexString(ValueContext* c, const char* p) {
    CompileState* s = StateOfContext(c);
    const char* q = p + 1;
    for (;;) {
        if (*q == 0) {
            RecordCompileError(c, kErrMissingQuote);
            SetToken(c, kLexEnd);
            return q;
        }
        if (*q == '"') {
            if (q[1] == '"') {
                q += 2;
                continue;
            }
            break;
        }
        ++q;
    }
    s->stringOffset = static_cast<DWORD>(p + 1 - c->copy);
    s->stringLength = static_cast<DWORD>(q - (p + 1));
    SetToken(c, s->stringLength > kMaxShortString ? kTokLongString : kTokString);
    return q + 1;
}

// The tokens of the characters that stand for one alone (a table, as a
// jump on the character would be hard to predict).
constexpr std::array<BYTE, 256> kSingleCharTokens = [] {
    std::array<BYTE, 256> t{};
    t['%'] = kTokPercent;
    t['&'] = kTokCat;
    t['('] = kLexOpenParen;
    t[')'] = kLexCloseParen;
    t['*'] = kTokMul;
    t['/'] = kTokDiv;
    t[':'] = kTokColon;
    t['^'] = kTokPow;
    t['='] = 11;
    return t;
}();

// The tokens after which + and - are signs.
constexpr std::array<bool, 256> kAllowsSign = [] {
    std::array<bool, 256> t{};
    for (int code = 3; code <= 31; ++code) t[code] = code != kTokPercent;
    t[kLexOpenParen] = true;
    return t;
}();

// What a token starting with a byte is, by the order in which the lexer
// tries the kinds: blanks are passed over first, and a byte above '@' other
// than '^' and the characters of the settings starts a word.
enum ByteKind : BYTE {
    kStartsWord,
    kIsBlank,
    kEndsText,
    kOpensString,
    kIsSign,
    kIsSingleToken,
    kIsLess,
    kIsGreater,
    kIsListSeparator,
    kLeadsComparison,  // a comparison name, else a number or a word
    kStartsNumber,
};

BYTE KindOfByte(BYTE b, char listSeparator, char comparisonLead, char decimal) {
    const char ch = static_cast<char>(b);
    if (IsBlank(ch)) return kIsBlank;
    if (b > '@' && ch != '^' && ch != listSeparator && ch != comparisonLead && ch != decimal) return kStartsWord;
    if (ch == 0) return kEndsText;
    if (ch == '"') return kOpensString;
    if (ch == '+' || ch == '-') return kIsSign;
    if (kSingleCharTokens[b]) return kIsSingleToken;
    if (ch == '<') return kIsLess;
    if (ch == '>') return kIsGreater;
    if (ch == listSeparator) return kIsListSeparator;
    if (ch == comparisonLead) return kLeadsComparison;
    if (IsDigit(ch) || ch == decimal || ch == '.') return kStartsNumber;
    return kStartsWord;
}

// The characters of the settings and the byte kinds they give, built again
// when the settings change.
struct LexerSettings {
    bool built = false;
    unsigned version = 0;
    FormulaLexerCharacters chars;
    char sheetEnd;
    char sectionDot;
    BYTE kinds[256];
};
LexerSettings g_lexer;

[[gnu::noinline]] void BuildLexerSettings(unsigned version) {
    LexerSettings& l = g_lexer;
    FormulaLexerCharacters& k = l.chars;
    k.listSeparator = GetNumberTextSettings().listSeparator;
    k.decimal = GetDecimalSeparator();
    k.exponent = FormulaCharacter(kCharExponent);
    k.fractionSeparator = FormulaCharacter(kCharFractionSeparator);
    k.fractionBar = FormulaCharacter(kCharFractionBar);
    k.comparisonLead = FormulaCharacter(kCharComparisonLead);
    k.formulaSign = FormulaCharacter(kCharFormulaSign);
    l.sheetEnd = FormulaCharacter(kCharSheetEnd);
    l.sectionDot = FormulaCharacter(kCharSectionDot);
    for (int b = 0; b < 256; ++b)
        l.kinds[b] = KindOfByte(static_cast<BYTE>(b), k.listSeparator, k.comparisonLead, k.decimal);
    l.version = version;
    l.built = true;
}

// What no other token takes: a function call, a reference, a keyword, or
// else an unknown name.
const char* LexWord(ValueContext* c, const char* p) {
    ReferenceTextRuns runs;
    const ReferenceTextRuns* scanned = nullptr;
    if (NameClass(*p) & kNameByteStart) {
        if (const char* q = LexFunction(c, p, &runs)) return q;
        scanned = &runs;
    }
    if (const char* q = LexReference(c, p, scanned)) return q;
    const LexerStrings& strings = Strings();
    int keyword = -1;
    for (int i = 0; i < 4 && keyword < 0; ++i)
        if (SameNoCase(p, strings.keywords[i], strings.keywordLength[i])) keyword = i;
    if (keyword >= 0) {
        SetToken(c, kTokBoolean);
        c->currentToken.byte = FormulaKeywordTable[keyword].value;
        return p + strings.keywordLength[keyword];
    }
    RecordCompileError(c, kErrFormulaName);
    SetErrorToken(c, kErrorName);
    // The rest of the word is passed over.
    const char* q = p + 1;
    while (NameClass(*q) & kNameByteWord) ++q;
    return q;
}

}  // namespace

void RecordCompileError(ValueContext* c, ErrorCode code) {
    if (c->firstError) return;
    c->firstError = code;
    c->errorPosition = c->tokenStart;
}

void StartFormulaLexer(CompileState* s) {
    g_bytes = &RefreshCodePageBytes();
    g_nameBytes = NameByteClassesOf(*g_bytes);
    const unsigned version = NumberTextVersion();
    if (!g_lexer.built || g_lexer.version != version) BuildLexerSettings(version);
    const LexerSettings& l = g_lexer;
    s->chars = l.chars;
    s->byteKinds = l.kinds;
    s->references = ReferenceTextSettings{g_bytes, g_nameBytes, l.sheetEnd, l.sectionDot, true};
}

void CopyUpperCase(const char* text, size_t n, char* copy) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHigh = 0x80 * kOnes;
    size_t i = 0;
    // Eight ASCII bytes at a time: none of them is a lead byte, and each
    // upper-cases on its own, in every code page, from a-z to A-Z. A byte
    // plus 0x1F reaches 0x80 from 'a' up, plus 0x05 from past 'z'.
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, text + i, 8);
        if (v & kHigh) break;
        uint64_t lower = (v + 0x1F * kOnes) & ~(v + 0x05 * kOnes) & kHigh;
        v -= lower >> 2;
        std::memcpy(copy + i, &v, 8);
    }
    // The rest as the last eight bytes, those before it written again alike.
    if (i < n && i + 8 > n && n >= 8) {
        uint64_t v;
        std::memcpy(&v, text + n - 8, 8);
        if (!(v & kHigh)) {
            v -= ((v + 0x1F * kOnes) & ~(v + 0x05 * kOnes) & kHigh) >> 2;
            std::memcpy(copy + n - 8, &v, 8);
            i = n;
        }
    }
    const CodePageBytes& t = *g_bytes;
    for (; i < n; ++i) {
        BYTE b = static_cast<BYTE>(text[i]);
        // CharUpperBuffA takes only bytes above ASCII for lead bytes.
        if (b >= 0x80 && (t.bits[b] & kByteLead) && i + 1 < n) {
            copy[i] = text[i];
            ++i;
            copy[i] = text[i];
            continue;
        }
        copy[i] = static_cast<char>(t.upper[b]);
    }
    copy[n] = 0;
}

void NextFormulaToken(ValueContext* c) {
    CompileState* s = StateOfContext(c);
    const BYTE* kinds = s->byteKinds;
    const char* p = c->readPosition;
    for (;;) {
        BYTE kind;
        while ((kind = kinds[static_cast<BYTE>(*p)]) == kIsBlank) ++p;
        c->tokenStart = p;
        const char ch = *p;
        switch (kind) {
        case kStartsWord:
            p = LexWord(c, p);
            break;
        case kIsSingleToken:
            SetToken(c, kSingleCharTokens[static_cast<BYTE>(ch)]);
            ++p;
            break;
        case kIsSign:
            if (!s->signAllowed) {
                SetToken(c, ch == '+' ? kTokAdd : kTokSub);
                ++p;
                break;
            }
            {
                int minus = 0;
                while (*p == '+' || *p == '-') minus += *p++ == '-';
                if (!(minus & 1)) continue;  // an even run is no sign at all
            }
            SetToken(c, kTokUnaryMinus);
            break;
        case kStartsNumber:
            p = LexNumber(c, p);
            break;
        case kEndsText:
            SetToken(c, kLexEnd);
            break;
        case kOpensString:
            p = LexString(c, p);
            break;
        case kIsLess:
            if (p[1] == '=') {
                SetToken(c, 10), p += 2;
            } else if (p[1] == '>') {
                SetToken(c, 14), p += 2;
            } else {
                SetToken(c, 9), ++p;
            }
            break;
        case kIsGreater:
            if (p[1] == '=') {
                SetToken(c, 12), p += 2;
            } else {
                SetToken(c, 13), ++p;
            }
            break;
        case kIsListSeparator:
            SetToken(c, kTokListSeparator);
            ++p;
            break;
        default: {
            // The comparison names.
            int found = -1;
            for (int i = 0; i < 12 && found < 0; ++i)
                if (SameNoCase(p, &ComparisonNameTable[i * 5], 4) && ComparisonNameTable[i * 5]) found = i;
            if (found >= 0) {
                SetToken(c, static_cast<BYTE>(kTokNameLT + found % 6));
                p += 4;
            } else if (IsDigit(ch) || ch == s->chars.decimal || ch == '.') {
                p = LexNumber(c, p);
            } else {
                p = LexWord(c, p);
            }
            break;
        }
        }
        break;
    }
    c->readPosition = p;
    s->signAllowed = kAllowsSign[c->currentToken.tag];
}
