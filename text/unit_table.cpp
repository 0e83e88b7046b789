#include "text/unit_table.h"

#include <cstring>

#include "platform/kernel/resources.h"
#include "text/format_flags.h"
#include "text/number_settings.h"
#include "text/units.h"

namespace {

const UnitNameRecord* g_records = nullptr;
size_t g_count = 0;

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

}  // namespace

void SetUnitTable(const BYTE* data, size_t size) {
    g_records = nullptr;
    g_count = 0;
    if (!data || size < 2 + sizeof(UnitNameRecord)) return;
    const auto* records = reinterpret_cast<const UnitNameRecord*>(data + 2);
    size_t whole = (size - 2) / sizeof(UnitNameRecord);
    size_t n = 0;
    while (n < whole && records[n].code != kUnitNoUnit) ++n;
    g_records = records;
    g_count = n;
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
}

size_t UnitTableCount() { return g_count; }
const UnitNameRecord* UnitTableRecord(size_t index) { return index < g_count ? &g_records[index] : nullptr; }

BYTE FindUnitByName(const char** text) {
    if (!text || !*text || !g_records) return kUnitNone;
    const char* t = *text;
    const UnitNameRecord* best = nullptr;
    size_t bestLength = 0;
    for (size_t i = 0; i < g_count; ++i) {
        const UnitNameRecord& r = g_records[i];
        size_t n = NameLength(r);
        if (n == 0 || n <= bestLength) continue;
        if (std::strncmp(t, r.name, n) == 0) {
            best = &r;
            bestLength = n;
        }
    }
    if (!best) return kUnitNone;
    *text = t + bestLength;
    return best->code;
}

char* WriteUnitName(char* out, BYTE code, WORD flags) {
    *out = 0;
    BYTE resolved = ResolveUnitCode(code);
    bool placeholder = resolved != code;
    BYTE mask = placeholder && !(flags & kFmtKeepPlaceholder) ? kUnitNamePlaceholder
                                                               : static_cast<BYTE>(1u << (flags & kFmtStyleMask));
    const UnitNameRecord* chosen = nullptr;
    for (size_t i = 0; i < g_count; ++i) {
        const UnitNameRecord& r = g_records[i];
        if (r.code != resolved) continue;
        if (!chosen) chosen = &r;
        if (r.flags & mask) {
            chosen = &r;
            break;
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
