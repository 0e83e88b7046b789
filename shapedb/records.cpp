/*
 * Keeps attributes and XData values as records inside two plain texts, Data2 and Data3, and parses
 * them afresh on each call, so no index has to be kept in step. A record runs from one U+0001 to
 * the next: a kind character ('0' attribute, '1' application value), a name, then fields ended by
 * U+0002. Positions count from 1 through Data2 and on into Data3. Writers edit the caller's texts
 * in memory, refuse a write that would reach kCellTextLimit, and report in *changed which texts
 * have to be put back.
 */
#include "shapedb/records.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

// Offsets hold for one text in one state: an edit ahead of a span makes it wrong.
struct Span {
    size_t start, end;  // from the U+0001 to the next one or the text's end
};

// Text ahead of the first U+0001 belongs to no record and is passed over: "ab", U+0001, "0N" gives
// the single span {2, 5}.
std::vector<Span> RecordSpans(const WideText& t) {
    std::vector<Span> spans;
    size_t p = t.find(kRecordStart);
    while (p != WideText::npos) {
        size_t next = t.find(kRecordStart, p + 1);
        spans.push_back({p, next == WideText::npos ? t.size() : next});
        p = next;
    }
    return spans;
}

// A lone U+0001 still has a span but no kind; the 0 returned matches neither '0' nor '1', so
// counts and lookups skip it.
char16_t KindOf(const WideText& t, const Span& s) { return s.start + 1 < s.end ? t[s.start + 1] : 0; }

// The name field: after the kind to the first U+0002 (or the record's end).
size_t NameEnd(const WideText& t, const Span& s) {
    // The clamp matters for a record of one character: with start 4 and end 5, start + 2 would
    // already lie in the next record.
    size_t from = std::min(s.start + 2, s.end);
    size_t p = t.find(kFieldEnd, from);
    // The search runs over the whole text, so a hit beyond the end belongs to a later record and
    // must not be used.
    return p == WideText::npos || p > s.end ? s.end : p;
}
WideText NameOf(const WideText& t, const Span& s) {
    size_t from = std::min(s.start + 2, s.end);
    return t.substr(from, NameEnd(t, s) - from);
}

// Fields missing at the end stay empty: a record that stops after its value yields an empty
// default and prompt. Fields past the third aren't read, so rewriting the record drops them.
AttributeFields FieldsOf(const WideText& t, const Span& s) {
    AttributeFields f;
    WideText* parts[3] = {&f.value, &f.defaultValue, &f.prompt};
    size_t p = NameEnd(t, s);
    for (WideText* part : parts) {
        if (p >= s.end) break;
        size_t from = p + 1;
        size_t q = t.find(kFieldEnd, from);
        if (q == WideText::npos || q > s.end) q = s.end;
        *part = t.substr(from, q - from);
        p = q;
    }
    return f;
}

// Works without the locale and maps one character to one, over ASCII and Latin-1. 0xF7 is the
// division sign and has no capital; the capital of 0xFF lies outside Latin-1, at U+0178. Letters
// of other scripts compare exactly.
char16_t Upper(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 32);
    if (c == 0xFF) return 0x178;
    return c;
}

// A record found by kind and name: which text and where.
struct Found {
    int cell = 0;  // 0 none, 2 Data2, 3 Data3
    Span span{0, 0};
};
WideText& Cell(CellTexts& t, int cell) { return cell == 2 ? t.data2 : t.data3; }
const WideText& Cell(const CellTexts& t, int cell) { return cell == 2 ? t.data2 : t.data3; }

Found FindAttributeIn(const CellTexts& t, int cell, const WideText& name) {
    const WideText& text = Cell(t, cell);
    for (const Span& s : RecordSpans(text))
        if (KindOf(text, s) == u'0' && CompareNoCase(NameOf(text, s), name)) return {cell, s};
    return {};
}

// The n-th (1-based) value record of the application over Data2, then Data3.
Found FindValue(const CellTexts& t, const WideText& app, long position) {
    if (position < 1) return {};
    // The count carries on from Data2 into Data3: with two values in Data2, position 3 is the
    // first one in Data3. ++n stands last in the test so that other records don't advance it.
    long n = 0;
    for (int cell : {2, 3}) {
        const WideText& text = Cell(t, cell);
        for (const Span& s : RecordSpans(text))
            if (KindOf(text, s) == u'1' && CompareNoCase(NameOf(text, s), app) && ++n == position) return {cell, s};
    }
    return {};
}
// The cell of the application's last value: 0 when it has none.
int LastValueCell(const CellTexts& t, const WideText& app) {
    // Data3 is scanned second and so wins when both hold values; AppendAppValue needs this to keep
    // a new value behind the existing ones.
    int last = 0;
    for (int cell : {2, 3}) {
        const WideText& text = Cell(t, cell);
        for (const Span& s : RecordSpans(text))
            if (KindOf(text, s) == u'1' && CompareNoCase(NameOf(text, s), app)) last = cell;
    }
    return last;
}

// Strict, so the longest text a write may leave is kCellTextLimit - 1 characters.
bool Fits(size_t length) { return length < kCellTextLimit; }

// The text with the span replaced; false when it would not fit.
bool Splice(WideText& text, const Span& s, const WideText& with) {
    // Tested before the edit, so a refusal leaves the text as it was. The span is subtracted
    // first, which can't wrap because it lies inside the text.
    if (!Fits(text.size() - (s.end - s.start) + with.size())) return false;
    text.replace(s.start, s.end - s.start, with);
    return true;
}
bool Append(WideText& text, const WideText& record) {
    if (!Fits(text.size() + record.size())) return false;
    text += record;
    return true;
}

// A character outside ASCII becomes '?', which ends the number when the result is parsed.
std::string Narrow(const WideText& text, size_t max) {
    std::string s;
    for (size_t i = 0; i < text.size() && i < max; ++i) s.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
    return s;
}
// Widens char by char without decoding, which is enough for the ASCII digits and signs its callers
// pass.
WideText Widen(const std::string& s) { return WideText(s.begin(), s.end()); }

// Pins the decimal point to '.' whatever setlocale has chosen for the process. It is created once
// and kept for the life of the process.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}
// Reads at most 31 characters; an empty or non-numeric text gives 0.
double ReadReal(const WideText& text) {
    std::string s = Narrow(text, 31);
    return strtod_l(s.c_str(), nullptr, CLocale());
}
unsigned long long ReadUnsigned(const WideText& text, int base) {
    std::string s = Narrow(text, 31);
    unsigned long long v = std::strtoull(s.c_str(), nullptr, base);
    // Values above 32 bits are clamped, so 0x1FFFFFFFF becomes 0xFFFFFFFF. With a minus sign
    // strtoull returns the negated value in 64 bits, and clamping that would turn -5 into -1; it
    // passes through, and the caller's cast to 32 bits gives -5.
    return v > 0xFFFFFFFFull && s.find('-') == std::string::npos ? 0xFFFFFFFFull : v;
}

// Lower-case digits without padding: 255 gives "0xff".
std::string Hex(uint32_t v) {
    char buffer[16];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, 16);
    return "0x" + std::string(buffer, r.ptr);
}

// A character that is no hex digit counts as 0 instead of rejecting the record, so "G1" decodes to
// the byte 1.
int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return 0;
}

}  // namespace

// Each separator becomes a digit, so offsets within the text don't shift, and the text ends at the
// first NUL. The encoders below write names and fields as given, so a separator has to be replaced
// before it reaches them or it would split the record.
WideText SanitizeSeparators(const WideText& text) {
    WideText out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c == 0) break;
        out.push_back(c == kRecordStart ? u'1' : c == kFieldEnd ? u'2' : c);
    }
    return out;
}

bool CompareNoCase(const WideText& a, const WideText& b) {
    // Case mapping keeps the length, so texts of different length can't match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

// Writes 17 significant digits, enough to read the same double back, then trims trailing zeros but
// keeps the point: 2 gives "2." and 0.1 gives "0.10000000000000001". Exponents from -1 to 21 are
// written out in full; others take an exponent of at least three digits, so 1e22 gives "1.e+022".
std::string FormatReal(double value) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 16);
    std::string s(buffer, r.ptr);
    size_t e = s.find('e');
    if (e == std::string::npos) return s;  // inf, nan
    std::string sign;
    if (s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
        // Dropping the sign moved the 'e' one place to the left.
        --e;
    }
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);  // 17 digits
    int exponent = std::atoi(s.c_str() + e + 1);
    if (value == 0) exponent = 0;
    auto trim = [](std::string frac) {
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
        return frac;
    };
    if (exponent >= -1 && exponent <= 21) {
        std::string whole, frac;
        // Of the negative exponents just -1 gets here, so the digits follow the point directly; -2
        // would need a zero between.
        if (exponent < 0) {
            whole = "0";
            frac = digits;
        } else {
            std::string padded = digits;
            // 17 digits run out from exponent 17 on: 1e20 needs 21 places before the point, so
            // four zeros are added.
            if (padded.size() < static_cast<size_t>(exponent) + 1) padded.append(exponent + 1 - padded.size(), '0');
            whole = padded.substr(0, exponent + 1);
            frac = padded.substr(exponent + 1);
        }
        return sign + whole + "." + trim(frac);
    }
    char ex[16];
    std::snprintf(ex, sizeof ex, "e%c%03d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return sign + digits.substr(0, 1) + "." + trim(digits.substr(1)) + ex;
}

// Each field is ended by U+0002 even when empty, so a later field keeps its place. Name N with
// value v takes 8 characters: the 6 fixed ones reserved below plus the two letters.
WideText EncodeAttributeRecord(const WideText& name, const AttributeFields& f) {
    WideText r;
    r.reserve(6 + name.size() + f.value.size() + f.defaultValue.size() + f.prompt.size());
    r += kRecordStart;
    r += u'0';
    r += name;
    r += kFieldEnd;
    r += f.value;
    r += kFieldEnd;
    r += f.defaultValue;
    r += kFieldEnd;
    r += f.prompt;
    r += kFieldEnd;
    return r;
}

bool IsPointCode(int g) { return (g >= 1010 && g <= 1013) || (g >= 1020 && g <= 1023) || (g >= 1030 && g <= 1033); }
bool IsRealCode(int g) { return g >= 1040 && g <= 1042; }
bool IsTextCode(int g) { return (g >= 1000 && g <= 1003) || g == 1005; }
// Gates encoding and decoding alike. A stored record with another code, such as 1006, can't be
// read, yet it still counts as a value and can be deleted or replaced by position.
bool IsKnownCode(int g) { return IsTextCode(g) || g == 1004 || IsPointCode(g) || IsRealCode(g) || g == 1070 || g == 1071; }

bool EncodeXDataText(const WideText& app, const XDataValue& v, WideText* out) {
    if (!IsKnownCode(v.group)) return false;
    char code[8];
    // The known codes all have four digits, and the decoder reads exactly four with no separator
    // after them.
    std::snprintf(code, sizeof code, "%04u", static_cast<unsigned>(v.group));
    WideText r;
    r += kRecordStart;
    r += u'1';
    r += app;
    r += kFieldEnd;
    r += Widen(code);
    if (IsTextCode(v.group)) {
        r += v.text;
    } else if (v.group == 1004) {
        static const char digits[] = "0123456789ABCDEF";
        // Bytes past the first 32767 are left out of the record.
        size_t n = std::min<size_t>(v.bytes.size(), 32767);
        for (size_t i = 0; i < n; ++i) {
            // Unsigned, or a byte such as 0xFF could shift to a negative index; it gives "FF".
            unsigned char b = static_cast<unsigned char>(v.bytes[i]);
            r += static_cast<char16_t>(digits[b >> 4]);
            r += static_cast<char16_t>(digits[b & 15]);
        }
    } else if (IsPointCode(v.group)) {
        // Each coordinate brings its own U+0002 and the record's closing one follows, so a point
        // ends in two. The decoder strips one and still finds the third coordinate ended.
        for (double c : {v.x, v.y, v.z}) {
            r += Widen(FormatReal(c));
            r += kFieldEnd;
        }
    } else if (IsRealCode(v.group)) {
        r += Widen(FormatReal(v.real));
    } else if (v.group == 1070) {
        // The sign is carried into 32 bits, so -1 is written as "0xffffffff"; the decoder keeps
        // the low 16 bits and gets -1 back.
        r += Widen(Hex(static_cast<uint32_t>(static_cast<int32_t>(v.shortValue))));
    } else {
        r += Widen(Hex(static_cast<uint32_t>(v.longValue)));
    }
    r += kFieldEnd;
    *out = std::move(r);
    return true;
}

bool DecodeXDataText(const WideText& record, XDataValue* out) {
    // Nine characters hold a one-character application and an empty value.
    if (record.size() < 9 || record[0] != kRecordStart || record[1] != u'1') return false;
    size_t nameEnd = record.find(kFieldEnd, 2);
    // Leaves room for the four code digits and the closing character: with a one-letter
    // application nameEnd is 3, so the record needs at least 9 characters.
    if (nameEnd == WideText::npos || nameEnd + 5 > record.size() - 1) return false;
    int group = 0;
    for (size_t i = nameEnd + 1; i < nameEnd + 5; ++i) {
        if (record[i] < u'0' || record[i] > u'9') return false;
        group = group * 10 + (record[i] - u'0');
    }
    if (!IsKnownCode(group)) return false;
    XDataValue v;
    v.app = record.substr(2, nameEnd - 2);
    v.group = group;
    // Drops the closing character: for application A, code 1000 and text "hi" the record has 11
    // characters, the value starts at 8 and 11 - 1 - 8 leaves 2.
    WideText text = record.substr(nameEnd + 5, record.size() - 1 - (nameEnd + 5));
    if (IsTextCode(group)) {
        v.text = std::move(text);
    } else if (group == 1004) {
        // Takes digits in pairs; an odd one at the end is ignored.
        for (size_t i = 0; i + 1 < text.size(); i += 2)
            v.bytes.push_back(static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
    } else if (IsPointCode(group)) {
        double* coords[3] = {&v.x, &v.y, &v.z};
        size_t p = 0;
        for (double* c : coords) {
            size_t q = text.find(kFieldEnd, p);
            *c = ReadReal(text.substr(p, q == WideText::npos ? WideText::npos : q - p));
            // A point cut short is accepted, and the coordinates not reached keep their initial
            // values.
            if (q == WideText::npos) break;
            p = q + 1;
        }
    } else if (IsRealCode(group)) {
        v.real = ReadReal(text);
    } else if (group == 1070) {
        v.shortValue = static_cast<int16_t>(static_cast<uint16_t>(ReadUnsigned(text, 16)));
    } else {
        // Base 0 goes by the prefix: "0x1f" and "31" both give 31, and a leading zero means octal.
        // The 1070 branch above reads hex with or without the prefix.
        v.longValue = static_cast<int32_t>(static_cast<uint32_t>(ReadUnsigned(text, 0)));
    }
    *out = std::move(v);
    return true;
}

// ---- attributes ---------------------------------------------------------------

long CountAttributes(const CellTexts& t) {
    // Counts records, not names, so two records of the same name count twice.
    long n = 0;
    for (int cell : {2, 3}) {
        const WideText& text = Cell(t, cell);
        for (const Span& s : RecordSpans(text)) n += KindOf(text, s) == u'0';
    }
    return n;
}

bool FindAttribute(const CellTexts& t, const WideText& name, AttributeFields* fields) {
    Found f = FindAttributeIn(t, 2, name);
    if (!f.cell) f = FindAttributeIn(t, 3, name);
    if (!f.cell) return false;
    if (fields) *fields = FieldsOf(Cell(t, f.cell), f.span);
    return true;
}

bool AttributeAt(const CellTexts& t, long position, WideText* name, AttributeFields* fields) {
    long n = 0;
    for (int cell : {2, 3}) {
        const WideText& text = Cell(t, cell);
        for (const Span& s : RecordSpans(text)) {
            // Thanks to the short circuit, n advances on attribute records alone.
            if (KindOf(text, s) != u'0' || ++n != position) continue;
            if (name) *name = NameOf(text, s);
            if (fields) *fields = FieldsOf(text, s);
            return true;
        }
    }
    return false;
}

long AttributePosition(const CellTexts& t, const WideText& name) {
    long n = 0;
    for (int cell : {2, 3}) {
        const WideText& text = Cell(t, cell);
        for (const Span& s : RecordSpans(text)) {
            if (KindOf(text, s) != u'0') continue;
            ++n;
            if (CompareNoCase(NameOf(text, s), name)) return n;
        }
    }
    return 0;
}

// The position is taken before next is written, so name and next may be the same string. A name no
// longer in the texts ends the walk instead of restarting it.
bool NextAttributeName(const CellTexts& t, const WideText* name, WideText* next) {
    long position = name ? AttributePosition(t, *name) : 0;
    if (name && position == 0) return false;
    return AttributeAt(t, position + 1, next, nullptr);
}

// A null field pointer keeps what is stored, or leaves the field empty in a new record; a pointer
// to an empty text clears it. NoRoom, Absent and Unchanged leave both texts and *changed without a
// change.
AttributeWrite WriteAttribute(CellTexts& t, const WideText& name, const WideText* value, const WideText* defaultValue,
                              const WideText* prompt, bool create, unsigned* changed) {
    *changed = 0;
    const bool anyField = value || defaultValue || prompt;
    auto merged = [&](const WideText& text, const Span& s) {
        AttributeFields f = FieldsOf(text, s);
        if (value) f.value = *value;
        if (defaultValue) f.defaultValue = *defaultValue;
        if (prompt) f.prompt = *prompt;
        // The name is taken from the stored record, so an update in another case keeps the old
        // spelling.
        return EncodeAttributeRecord(NameOf(text, s), f);
    };
    // The record where it is: in place when it fits, else moved to the other cell.
    auto update = [&](int cell) {
        // Called after a lookup in the same cell succeeded, so the span is valid here.
        Found f = FindAttributeIn(t, cell, name);
        if (!anyField) return AttributeWrite::Unchanged;
        WideText& here = Cell(t, cell);
        WideText& other = Cell(t, cell == 2 ? 3 : 2);
        WideText record = merged(here, f.span);
        WideText replaced = here;
        if (Splice(replaced, f.span, record)) {
            here = std::move(replaced);
            *changed = cell == 2 ? kChangedData2 : kChangedData3;
            return AttributeWrite::Updated;
        }
        if (!Fits(other.size() + record.size())) return AttributeWrite::NoRoom;
        // Moving puts the record at the end of the other text, which changes its position and may
        // change those of others. Room was tested first, so the record can't be lost between the
        // two edits.
        other += record;
        here.erase(f.span.start, f.span.end - f.span.start);
        *changed = kChangedData2 | kChangedData3;
        return AttributeWrite::Updated;
    };
    if (FindAttributeIn(t, 3, name).cell) return update(3);
    if (FindAttributeIn(t, 2, name).cell) return update(2);
    if (!create) return AttributeWrite::Absent;
    AttributeFields f;
    if (value) f.value = *value;
    if (defaultValue) f.defaultValue = *defaultValue;
    if (prompt) f.prompt = *prompt;
    WideText record = EncodeAttributeRecord(name, f);
    // Data2 fills first, and Data3 takes a record that no longer fits there.
    if (Append(t.data2, record)) {
        *changed = kChangedData2;
        return AttributeWrite::Appended;
    }
    if (Append(t.data3, record)) {
        *changed = kChangedData3;
        return AttributeWrite::Appended;
    }
    return AttributeWrite::NoRoom;
}

int DeleteAttribute(CellTexts& t, const WideText& name, unsigned* changed) {
    *changed = 0;
    // Removes the first match and stops, so a second record of the same name stays and is found by
    // the next lookup.
    for (int cell : {2, 3}) {
        Found f = FindAttributeIn(t, cell, name);
        if (!f.cell) continue;
        Cell(t, cell).erase(f.span.start, f.span.end - f.span.start);
        *changed = cell == 2 ? kChangedData2 : kChangedData3;
        return 1;
    }
    return 0;
}

// ---- applications and values ----------------------------------------------------

std::vector<WideText> AppNames(const CellTexts& t) {
    // An application exists only through its value records and vanishes with the last of them.
    // Names come in order of first appearance, in the spelling met first.
    std::vector<WideText> names;
    for (int cell : {2, 3}) {
        const WideText& text = Cell(t, cell);
        for (const Span& s : RecordSpans(text)) {
            if (KindOf(text, s) != u'1') continue;
            WideText name = NameOf(text, s);
            bool seen = std::any_of(names.begin(), names.end(), [&](const WideText& n) { return CompareNoCase(n, name); });
            if (!seen) names.push_back(std::move(name));
        }
    }
    return names;
}

long CountApps(const CellTexts& t) { return static_cast<long>(AppNames(t).size()); }

bool AppPosition(const CellTexts& t, const WideText& name, long* position) {
    std::vector<WideText> names = AppNames(t);
    for (size_t i = 0; i < names.size(); ++i)
        if (CompareNoCase(names[i], name)) {
            *position = static_cast<long>(i + 1);
            return true;
        }
    *position = 0;
    return false;
}

bool AppNameAt(const CellTexts& t, long position, WideText* name) {
    std::vector<WideText> names = AppNames(t);
    if (position < 1 || position > static_cast<long>(names.size())) return false;
    *name = names[static_cast<size_t>(position - 1)];
    return true;
}

bool NextAppName(const CellTexts& t, const WideText& name, WideText* next) {
    long position = 0;
    return AppPosition(t, name, &position) && AppNameAt(t, position + 1, next);
}

void DeleteApp(CellTexts& t, const WideText& name, unsigned* changed) {
    *changed = 0;
    for (int cell : {2, 3}) {
        WideText& text = Cell(t, cell);
        std::vector<Span> spans = RecordSpans(text);
        // Goes from the last span to the first, because erasing a record shifts the text behind it
        // and would spoil the offsets of later spans.
        for (auto s = spans.rbegin(); s != spans.rend(); ++s) {
            if (KindOf(text, *s) != u'1' || !CompareNoCase(NameOf(text, *s), name)) continue;
            text.erase(s->start, s->end - s->start);
            *changed |= cell == 2 ? kChangedData2 : kChangedData3;
        }
    }
}

long CountAppValues(const CellTexts& t, const WideText& name) {
    long n = 0;
    for (int cell : {2, 3}) {
        const WideText& text = Cell(t, cell);
        for (const Span& s : RecordSpans(text)) n += KindOf(text, s) == u'1' && CompareNoCase(NameOf(text, s), name);
    }
    return n;
}

// Moves records from the front of Data3 to the end of Data2, so the order over both texts, and
// with it each position, stays the same. It adds to *changed without clearing it, so the caller
// sets the starting value.
void BalanceCellTexts(CellTexts& t, unsigned* changed) {
    // Does nothing unless Data3 is the longer text and Data2 has more than 7 characters left below
    // its longest allowed length.
    if (t.data3.size() <= t.data2.size() || t.data2.size() + 7 >= kCellTextLimit - 1) return;
    const size_t room = kCellTextLimit - 1 - t.data2.size();
    if (t.data3.size() <= room) {
        t.data2 += t.data3;
        t.data3.clear();
        *changed |= kChangedData2 | kChangedData3;
        return;
    }
    size_t cut = 0;
    // Finds the last record start within the room, so whole records move: with room for 100 and
    // starts at 0, 40, 90 and 130, cut is 90 and the first two records go.
    for (const Span& s : RecordSpans(t.data3)) {
        if (s.start > room) break;
        cut = s.start;
    }
    // The first record alone is too long for the room.
    if (cut == 0) return;
    t.data2.append(t.data3, 0, cut);
    t.data3.erase(0, cut);
    *changed |= kChangedData2 | kChangedData3;
}

HRESULT ReplaceAppValue(CellTexts& t, const WideText& name, long position, const XDataValue& value, unsigned* changed) {
    *changed = 0;
    // E_FAIL stands for a missing value or an unknown code, E_OUTOFMEMORY for a text that would
    // grow too long; a value is not moved to the other text to make room, as an attribute is.
    Found f = FindValue(t, name, position);
    if (!f.cell) return E_FAIL;
    WideText record;
    if (!EncodeXDataText(NameOf(Cell(t, f.cell), f.span), value, &record)) return E_FAIL;
    if (!Splice(Cell(t, f.cell), f.span, record)) return E_OUTOFMEMORY;
    *changed = f.cell == 2 ? kChangedData2 : kChangedData3;
    return S_OK;
}

HRESULT AppendAppValue(CellTexts& t, const WideText& name, long position, const XDataValue& value, unsigned* changed) {
    *changed = 0;
    // All work is done on a copy, so a failure after balancing leaves the caller's texts and
    // *changed untouched.
    CellTexts work = t;
    unsigned moved = 0;
    BalanceCellTexts(work, &moved);
    unsigned written = 0;
    // An existing position is overwritten. Any other position just means the end: position 10 with
    // two values stored makes the new one value 3.
    if (FindValue(work, name, position).cell) {
        HRESULT hr = ReplaceAppValue(work, name, position, value, &written);
        if (FAILED(hr)) return hr;
    } else {
        WideText record;
        if (!EncodeXDataText(name, value, &record)) return E_FAIL;
        // The new record must follow the application's last value, or positions would change. When
        // that value is in Data3, Data2 is not tried even if it has room.
        int cell = LastValueCell(work, name);
        if (cell == 0) cell = 2;
        if (Append(Cell(work, cell), record)) {
            written = cell == 2 ? kChangedData2 : kChangedData3;
        } else if (cell == 2 && Append(work.data3, record)) {
            written = kChangedData3;
        } else {
            return E_OUTOFMEMORY;
        }
    }
    t = std::move(work);
    *changed = written | moved;
    return S_OK;
}

// Later values of the application move down one, so a caller deleting several by position goes
// from the highest.
HRESULT DeleteAppValue(CellTexts& t, const WideText& name, long position, unsigned* changed) {
    *changed = 0;
    Found f = FindValue(t, name, position);
    if (!f.cell) return E_FAIL;
    Cell(t, f.cell).erase(f.span.start, f.span.end - f.span.start);
    *changed = f.cell == 2 ? kChangedData2 : kChangedData3;
    return S_OK;
}

HRESULT ReadAppValue(const CellTexts& t, const WideText& name, long position, int wanted, XDataValue* out,
                     int* stored) {
    Found f = FindValue(t, name, position);
    if (!f.cell) return E_FAIL;
    const WideText& text = Cell(t, f.cell);
    XDataValue v;
    if (!DecodeXDataText(text.substr(f.span.start, f.span.end - f.span.start), &v)) return E_FAIL;
    // Set before the comparison, so a caller told of a mismatch still learns the stored code.
    if (stored) *stored = v.group;
    // Point codes stand in for each other, as do real codes: asking for 1010 reads a stored 1013,
    // and out->group is then 1013.
    bool same = wanted == v.group || (IsPointCode(wanted) && IsPointCode(v.group)) ||
                (IsRealCode(wanted) && IsRealCode(v.group));
    if (!same) return kXDataTypeMismatch;
    if (out) *out = std::move(v);
    return S_OK;
}

HRESULT ChangeAppValueType(CellTexts& t, const WideText& name, long position, int group, unsigned* changed) {
    *changed = 0;
    int stored = 0;
    XDataValue v;
    Found f = FindValue(t, name, position);
    if (!f.cell) return E_FAIL;
    // 0 is no known code, so this read ends in a mismatch for any record that decodes; it serves
    // to fetch the stored code, with which the next call reads the value.
    HRESULT hr = ReadAppValue(t, name, position, 0, &v, &stored);
    if (hr != kXDataTypeMismatch && FAILED(hr)) return hr;
    hr = ReadAppValue(t, name, position, stored, &v, &stored);
    if (FAILED(hr)) return hr;
    // 1002 and 1005 are text codes too but are left out, so a value with either can only keep its
    // code.
    auto strings = [](int g) { return g == 1000 || g == 1001 || g == 1003; };
    bool allowed = group == stored || (IsPointCode(group) && IsPointCode(stored)) ||
                   (IsRealCode(group) && IsRealCode(stored)) || (strings(group) && strings(stored));
    if (!allowed) return E_FAIL;
    // The value is encoded again under the new code, in the same place.
    v.group = group;
    return ReplaceAppValue(t, name, position, v, changed);
}
