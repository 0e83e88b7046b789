/*
 * Maps a size or scale kind to a resource id, reads that resource into entries of a name and two
 * lengths, finds an entry by its lengths and turns entries into list text. LoadSizeTable finds and
 * locks the bytes; ParseSizeTable walks them with one cursor that NextText moves on, and
 * ReadLength makes a Measure of each value text. The modules to search and the default unit come
 * from the application control block, so both must be set before a table is loaded.
 */
#include "dialogs/print/size_tables.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "dialogs/engine/field_helpers.h"
#include "formula/values/value_record.h"
#include "platform/kernel/resources.h"
#include "text/number_settings.h"
#include "text/units.h"

UINT SizeTableId(int sizeKind, bool portrait) {
    UINT id = 0;
    switch (sizeKind) {
    case kSizeStandard: id = 920; break;
    case kSizeMetric: id = 922; break;
    case kSizeAnsiEngineering: id = 924; break;
    case kSizeAnsiArchitectural: id = 926; break;
    default: return 0;
    }
    // kSizeMetric gives 922 in portrait and 923 in landscape.
    return portrait ? id : id + 1;
}

UINT ScaleTableId(int scaleKind) {
    switch (scaleKind) {
    case kScaleArchitectural: return 991;
    case kScaleCivil: return 992;
    case kScaleMetric: return 990;
    case kScaleMechanical: return 993;
    default: return 0;
    }
}

namespace {

// The next NUL-ended text from pos, or false when the bytes end first.
bool NextText(const BYTE* bytes, DWORD size, DWORD* pos, std::string* out) {
    // The search covers only the bytes left, so a text without its NUL fails instead of running
    // past the end; on failure pos and out stay as they were.
    const void* end = *pos < size ? std::memchr(bytes + *pos, 0, size - *pos) : nullptr;
    if (!end) return false;
    const DWORD n = static_cast<DWORD>(static_cast<const BYTE*>(end) - (bytes + *pos));
    out->assign(reinterpret_cast<const char*>(bytes + *pos), n);
    *pos += n + 1;
    return true;
}

bool ReadLength(std::string text, BYTE defaultUnit, Measure* out) {
    const char separator = GetDecimalSeparator();
    // With a comma as separator, "8.5" becomes "8,5" before it is read. The text is a copy, so the
    // caller's string keeps its dot.
    for (char& c : text)
        if (c == '.') c = separator;
    ValueRecord v{};
    if (ReadValueText(text.c_str(), &v, defaultUnit, kValueAny)) return false;
    if (!IsNumberTag(v.tag) || !std::isfinite(v.number)) return false;
    out->unit = v.tag == kUnitNone ? defaultUnit : v.tag;
    out->value = v.number;
    return true;
}

}  // namespace

void ParseSizeTable(const BYTE* bytes, DWORD size, BYTE defaultUnit, std::vector<SizeTableEntry>* out) {
    out->clear();
    if (!bytes) return;
    DWORD pos = 0;
    std::string name, first, second;
    while (NextText(bytes, size, &pos, &name) && !name.empty()) {
        if (!NextText(bytes, size, &pos, &first) || !NextText(bytes, size, &pos, &second)) return;
        SizeTableEntry e{};
        // The entry starts zeroed and at most 31 characters are copied, so a longer name is cut
        // but still ends in NUL.
        std::strncpy(e.name, name.c_str(), sizeof e.name - 1);
        if (!ReadLength(first, defaultUnit, &e.first) || !ReadLength(second, defaultUnit, &e.second)) return;
        out->push_back(e);
    }
}

ErrorCode LoadSizeTable(UINT id, std::vector<SizeTableEntry>* out) {
    out->clear();
    // The edition library comes first, so its table wins when both modules hold the id. A null
    // module is skipped because FindResourceA would take it as the running program.
    HMODULE places[2] = {rsvd_appcb.EditionLibrary, rsvd_appcb.ResourceModule};
    HMODULE module = 0;
    HRSRC found = 0;
    for (HMODULE m : places)
        if (m && (found = FindResourceA(m, MAKEINTRESOURCEA(id), RT_RCDATA))) {
            module = m;
            break;
        }
    if (!found) return kErrSizeTableMissing;
    HGLOBAL data = LoadResource(module, found);
    if (!data) return kErrSizeTableNotLoaded;
    const auto* bytes = static_cast<const BYTE*>(LockResource(data));
    if (!bytes) return kErrSizeTableNotLocked;
    // A table cut short still returns 0, with the entries read before the bad triple.
    ParseSizeTable(bytes, SizeofResource(module, found), static_cast<BYTE>(rsvd_appcb.MeasurementSystem_Page), out);
    return 0;
}

int FindSizeEntry(const std::vector<SizeTableEntry>& table, double first, double second) {
    // Only the values are compared, not the display units; of equal entries the first wins.
    for (size_t i = 0; i < table.size(); ++i)
        if (std::fabs(table[i].first.value - first) <= 1e-9 && std::fabs(table[i].second.value - second) <= 1e-9)
            return static_cast<int>(i);
    return -1;
}

void FormatMeasure(const Measure& m, char* out, int size) {
    ValueRecord v{};
    v.tag = m.unit;
    v.number = m.value;
    FormatDialogValue(&v, m.unit, out, size);
}

void SizeEntryText(const SizeTableEntry& entry, bool withValues, const char* separator, char* out, int size) {
    if (size <= 0) return;
    std::string text(entry.name, strnlen(entry.name, sizeof entry.name));
    if (withValues || entry.name[0] == ' ') {
        char a[64], b[64];
        FormatMeasure(entry.first, a, sizeof a);
        FormatMeasure(entry.second, b, sizeof b);
        text += a;
        text += separator;
        text += b;
    }
    // Code page 1252: every byte is a character.
    if (text.size() > 64) text.resize(64);
    // strncpy adds no NUL when the text fills the buffer, so the last byte is set by hand.
    std::strncpy(out, text.c_str(), size - 1);
    out[size - 1] = 0;
}
