#include "text/unit_table.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/kernel/resources.h"
#include "text/format_flags.h"
#include "text/number_settings.h"
#include "text/units.h"

namespace {

const UnitNameRecord* g_records = nullptr;
size_t g_count = 0;

// The keyword index, built whenever the table is taken: the records with a
// name, grouped by their first byte, longest name first and in table order
// between equal lengths, so that the first match of a group is the longest,
// earliest keyword. Per code, the records of that code in table order.
struct KeywordEntry {
    uint32_t record;
    uint8_t length;  // the compared length (the record's length, at most 13)
    uint8_t text;    // the name's bytes before a NUL within that length
};
std::vector<KeywordEntry> g_keywords;
uint32_t g_keywordStart[257];
std::vector<uint32_t> g_byCode;
uint32_t g_codeStart[257];

// The letter of a placeholder's class in the formula character table.
char PlaceholderLetter(BYTE code) {
    switch (code) {
    case kUnitDefaultDrawing: return FormulaCharacter(kCharDrawingClass);
    case kUnitDefaultPage: return FormulaCharacter(kCharPageClass);
    case kUnitDefaultText: return FormulaCharacter(kCharTextClass);
    case kUnitDefaultAngle: return FormulaCharacter(kCharAngleClass);
    default: return FormulaCharacter(kCharUnknownClass);
    }
}

size_t NameLength(const UnitNameRecord& r) { return r.length > kUnitNameMax ? kUnitNameMax : r.length; }

void ForgetIndex() {
    g_keywords.clear();
    g_byCode.clear();
    std::memset(g_keywordStart, 0, sizeof g_keywordStart);
    std::memset(g_codeStart, 0, sizeof g_codeStart);
}

// Counting sorts: by first byte, then (stable) by length within a group.
void BuildIndex() {
    ForgetIndex();
    uint32_t count[257] = {};
    for (size_t i = 0; i < g_count; ++i) {
        const UnitNameRecord& r = g_records[i];
        if (NameLength(r) != 0) ++count[static_cast<BYTE>(r.name[0])];
    }
    uint32_t total = 0;
    for (int b = 0; b < 256; ++b) {
        g_keywordStart[b] = total;
        total += count[b];
    }
    g_keywordStart[256] = total;
    g_keywords.resize(total);
    uint32_t next[256];
    std::memcpy(next, g_keywordStart, sizeof next);
    // Longest first: place the records length by length, 13 down to 1.
    for (size_t n = kUnitNameMax; n >= 1; --n) {
        for (size_t i = 0; i < g_count; ++i) {
            const UnitNameRecord& r = g_records[i];
            if (NameLength(r) != n) continue;
            size_t text = 0;
            while (text < n && r.name[text]) ++text;
            g_keywords[next[static_cast<BYTE>(r.name[0])]++] =
                KeywordEntry{static_cast<uint32_t>(i), static_cast<uint8_t>(n), static_cast<uint8_t>(text)};
        }
    }

    uint32_t perCode[257] = {};
    for (size_t i = 0; i < g_count; ++i) ++perCode[g_records[i].code];
    total = 0;
    for (int c = 0; c < 256; ++c) {
        g_codeStart[c] = total;
        total += perCode[c];
    }
    g_codeStart[256] = total;
    g_byCode.resize(total);
    std::memcpy(next, g_codeStart, sizeof next);
    for (size_t i = 0; i < g_count; ++i) g_byCode[next[g_records[i].code]++] = static_cast<uint32_t>(i);
}

}  // namespace

void SetUnitTable(const BYTE* data, size_t size) {
    g_records = nullptr;
    g_count = 0;
    ForgetIndex();
    if (!data || size < 2 + sizeof(UnitNameRecord)) return;
    const auto* records = reinterpret_cast<const UnitNameRecord*>(data + 2);
    size_t whole = (size - 2) / sizeof(UnitNameRecord);
    size_t n = 0;
    while (n < whole && records[n].code != kUnitNoUnit) ++n;
    g_records = records;
    g_count = n;
    BuildIndex();
}

bool LoadUnitTable() {
    HRSRC r = FindResourceA(0, MAKEINTRESOURCEA(kUnitTableResourceId), MAKEINTRESOURCEA(kUnitTableResourceType));
    HGLOBAL h = r ? LoadResource(0, r) : 0;
    const void* p = h ? LockResource(h) : nullptr;
    if (!p) {
        ClearUnitTable();
        return false;
    }
    SetUnitTable(static_cast<const BYTE*>(p), SizeofResource(0, r));
    return g_records != nullptr;
}

void ClearUnitTable() {
    g_records = nullptr;
    g_count = 0;
    ForgetIndex();
}

size_t UnitTableCount() { return g_count; }
const UnitNameRecord* UnitTableRecord(size_t index) { return index < g_count ? &g_records[index] : nullptr; }

// A keyword matches as strncmp over its length would: its bytes before a
// NUL, and then either the whole length or the text's end at that NUL.
BYTE FindUnitByName(const char** text) {
    if (!text || !*text || !g_records) return kUnitNone;
    const char* t = *text;
    const BYTE first = static_cast<BYTE>(t[0]);
    for (uint32_t k = g_keywordStart[first], end = g_keywordStart[first + 1]; k < end; ++k) {
        const KeywordEntry& e = g_keywords[k];
        const UnitNameRecord& r = g_records[e.record];
        size_t i = 1;  // the group holds the first byte
        while (i < e.text && t[i] == r.name[i]) ++i;
        if (i < e.text) continue;
        if (e.text < e.length && t[e.text] != 0) continue;
        *text = t + e.length;
        return r.code;
    }
    return kUnitNone;
}

char* WriteUnitName(char* out, BYTE code, WORD flags) {
    *out = 0;
    BYTE resolved = ResolveUnitCode(code);
    bool placeholder = resolved != code;
    BYTE mask = placeholder && !(flags & kFmtKeepPlaceholder) ? kUnitNamePlaceholder
                                                               : static_cast<BYTE>(1u << (flags & kFmtStyleMask));
    const UnitNameRecord* chosen = nullptr;
    if (g_records) {
        for (uint32_t k = g_codeStart[resolved], end = g_codeStart[resolved + 1]; k < end; ++k) {
            const UnitNameRecord& r = g_records[g_byCode[k]];
            if (!chosen) chosen = &r;
            if (r.flags & mask) {
                chosen = &r;
                break;
            }
        }
    }
    if (!chosen || NameLength(*chosen) == 0) return out;
    char* p = out;
    bool bracket = placeholder && (flags & kFmtKeepPlaceholder);
    if (bracket) *p++ = '[';
    std::memcpy(p, chosen->name, NameLength(*chosen));
    p += NameLength(*chosen);
    if (bracket) {
        *p++ = (flags & kFmtStyleMask) == 3 ? ',' : GetNumberTextSettings().listSeparator;
        *p++ = PlaceholderLetter(code);
        *p++ = ']';
    }
    *p = 0;
    return p;
}
