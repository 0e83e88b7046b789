/*
 * Turns a finished report table into text and delivers it to a file or the clipboard, and loads
 * and stores the report's options. Both deliveries build the same complete text first, line by
 * line, so a failure on the way out never leaves a half-formatted report to clean up. The options
 * live in a profile file whose section and key names come from string resources. Reading treats
 * the record passed in as the set of defaults, and the field names in the profile select the
 * columns and their order.
 */
#include "addonhost/report/report_output.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/settings/settings.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/text/resource_loaders.h"
#include "platform/com/format_etc.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/replacing_file.h"
#include "platform/user/input/clipboard.h"
#include "shell/application_state.h"

namespace {

// Base added to __LINE__ in the error reports, so the number passed along points to the failing
// statement.
constexpr SHORT kLine = 18300;
constexpr UINT kStrGeneral = 9641, kStrSelect = 9642, kStrDestination = 9643, kStrTextDelim = 9644,
               kStrFldSeparator = 9645, kStrHeadings = 9646, kStrTotals = 9647, kStrVisibleOnly = 9648;

std::string LoadText(UINT id) {
    char text[64] = {};
    const int n = LoadResString(0, id, text, sizeof text);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

std::string IniPath() {
    char path[MAX_PATH] = {};
    GetIniFilePath(path, sizeof path);
    return path;
}

std::vector<std::string> Headings(const std::vector<ReportColumn>& columns) {
    std::vector<std::string> names;
    for (const ReportColumn& c : columns) names.push_back(c.name);
    return names;
}

// The default of -12345 tells an absent key from a stored 0: when it comes back, the caller's
// current value is returned unchanged.
int ReadFlag(const std::string& ini, UINT key, int current) {
    const std::string section = LoadText(kStrGeneral);
    const int missing = -12345;
    const int v = static_cast<int>(GetPrivateProfileIntA(section.c_str(), LoadText(key).c_str(), missing, ini.c_str()));
    return v == missing ? current : v;
}

}  // namespace

// With the cells a"b, an empty one and c, a comma as separator and a double quote as delimiter,
// the line is "a""b",,"c" and CR LF. Empty cells get no delimiters, and cells missing from a short
// row count as empty.
std::string FormatReportLine(const std::vector<std::string>& cells, const std::string& separator,
                             const std::string& delimiter, size_t columns) {
    std::string line;
    for (size_t i = 0; i < columns; ++i) {
        const std::string cell = i < cells.size() ? cells[i] : std::string();
        if (delimiter.empty()) {
            line += cell;
        } else if (!cell.empty()) {
            line += delimiter;
            for (size_t at = 0; at < cell.size();) {
                // The delimiter is matched as a whole, so one of two characters is doubled as a
                // pair; a lone first character of it is copied as it stands.
                if (cell.compare(at, delimiter.size(), delimiter) == 0) {
                    line += delimiter + delimiter;
                    at += delimiter.size();
                } else {
                    line += cell[at++];
                }
            }
            line += delimiter;
        }
        // Written between columns even when the cells are empty, so every line has the same number
        // of fields: three columns give two separators.
        if (i + 1 < columns) line += separator;
    }
    return line + "\r\n";
}

std::string ReportText(const std::vector<ReportColumn>& columns, const ReportTable& table, bool headings,
                       const std::string& separator, const std::string& delimiter) {
    std::string text;
    // A starting estimate only: headings and delimiters are not in the table's size, and the
    // string grows if they need more.
    text.reserve(table.TotalTextSize() * 2);
    if (headings) text += FormatReportLine(Headings(columns), separator, delimiter, columns.size());
    for (int r = 0; r < table.Rows(); ++r) text += FormatReportLine(table.Row(r), separator, delimiter, columns.size());
    return text;
}

ErrorCode WriteReportFile(const std::vector<ReportColumn>& columns, const ReportTable& table, bool headings,
                          const char* path, const std::string& separator, const std::string& delimiter) {
    const std::string text = ReportText(columns, table, headings, separator, delimiter);
    ReplacingFile file;
    // The chain stops at the first failure, so Commit is reached only after the whole text has
    // been written. A null or empty path ends in the same error.
    if (!path || !*path || !file.Open(path) || !file.Write(text.data(), text.size()) || !file.Commit())
        return ReportError(kErrReportFile, nullptr, kLine + __LINE__);
    return 0;
}

ErrorCode CopyReportToClipboard(const std::vector<ReportColumn>& columns, const ReportTable& table, bool headings,
                                const std::string& separator, const std::string& delimiter) {
    const std::string text = ReportText(columns, table, headings, separator, delimiter);
    // The clipboard takes movable global memory, and the extra byte holds the NUL that ends
    // CF_TEXT.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    char* bytes = memory ? static_cast<char*>(GlobalLock(memory)) : nullptr;
    if (!bytes) {
        if (memory) GlobalFree(memory);
        return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    }
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    // Opened only once the text is ready, so running out of memory leaves the clipboard's old
    // contents alone.
    if (!OpenClipboard(App().frameWindow)) {
        GlobalFree(memory);
        return ReportError(0xFFFF, nullptr, kLine + __LINE__);
    }
    EmptyClipboard();
    // After success the system owns the memory and it must not be freed here; after a refusal it
    // is still ours, hence the GlobalFree below.
    const bool handed = SetClipboardData(CF_TEXT, memory) != 0;
    CloseClipboard();
    if (!handed) {
        GlobalFree(memory);
        return ReportError(0xFFFF, nullptr, kLine + __LINE__);
    }
    return 0;
}

// A tab becomes "0x09", a comma and a space "0x2c20". Hex digits keep blanks intact, which reading
// a profile would trim from the ends of a plain value.
std::string SeparatorSetting(const char* separator) {
    std::string out = "0x";
    char digits[3];
    for (size_t i = 0; i < 2 && separator[i]; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(separator[i]));
        out += digits;
    }
    return out;
}

// Takes one or two whole bytes: "0x2c20" gives a comma and a space, while "0x9" is refused as too
// short. The bytes are decoded into a zeroed local array first, so a bad digit leaves the
// separator untouched and a single byte still ends in a NUL.
bool ReadSeparatorSetting(const std::string& value, char separator[3]) {
    if (value.size() < 4 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return false;
    const std::string digits = value.substr(2);
    if (digits.size() % 2 != 0 || digits.size() > 4) return false;
    char bytes[3] = {};
    for (size_t i = 0; i < digits.size(); i += 2) {
        const char pair[3] = {digits[i], digits[i + 1], 0};
        // strtoul would accept a sign or a leading blank, so both characters are checked before it
        // sees them.
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        bytes[i / 2] = static_cast<char>(std::strtoul(pair, nullptr, 16));
    }
    std::memcpy(separator, bytes, 3);
    return true;
}

ErrorCode ReadReportOptions(BlockRef* store, ReportOptions* r, BlockRef* chosen) {
    if (!r) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const std::string ini = IniPath();
    const std::string general = LoadText(kStrGeneral);
    const struct {
        UINT key;
        WORD bit;
    } kFlags[] = {{kStrHeadings, kReportHeadings}, {kStrTotals, kReportTotals}, {kStrVisibleOnly, kReportVisibleOnly}};
    for (const auto& f : kFlags) {
        // The bit already in the record is the default, and a stored value other than 0 or 1
        // changes nothing.
        const int v = ReadFlag(ini, f.key, (r->optionBits & f.bit) ? 1 : 0);
        if (v == 0) r->optionBits = static_cast<WORD>(r->optionBits & ~f.bit);
        if (v == 1) r->optionBits = static_cast<WORD>(r->optionBits | f.bit);
    }
    const int destination = ReadFlag(ini, kStrDestination, r->destination);
    if (destination == kReportToClipboard || destination == kReportToFile) r->destination = static_cast<WORD>(destination);
    char text[64] = {};
    // This marker, returned for an absent key, sets it apart from a stored empty delimiter, which
    // is a real choice meaning none.
    const char* kMissing = "\x01";
    GetPrivateProfileStringA(general.c_str(), LoadText(kStrFldSeparator).c_str(), kMissing, text, sizeof text, ini.c_str());
    if (std::strcmp(text, kMissing) != 0) ReadSeparatorSetting(text, r->fieldSeparator);
    GetPrivateProfileStringA(general.c_str(), LoadText(kStrTextDelim).c_str(), kMissing, text, sizeof text, ini.c_str());
    // More than two characters do not fit and are ignored; the field is cleared first so that a
    // shorter delimiter leaves nothing of the old one behind.
    if (std::strcmp(text, kMissing) != 0 && std::strlen(text) <= 2) {
        std::memset(r->textDelimiter, 0, sizeof r->textDelimiter);
        std::memcpy(r->textDelimiter, text, std::strlen(text));
    }
    if (!store || !chosen) return 0;
    // The chosen fields: the keys of "InvSelect" in file order.
    SetElementCount(chosen, 0);
    std::vector<std::string> available;
    BlockRef* list = nullptr;
    // A list that can't be opened is tolerated: no property is then on offer, so the "Prop." names
    // in the profile are skipped below, and the error trace is cleared.
    if (OpenBlockById(store, &list, r->fieldListId, 0) == 0) {
        for (DWORD i = 0; i < GetElementCount(list) && i < kAtEnd; ++i) {
            ReportFieldEntry e{kNoId, kSortNone};
            ReadElements(list, &e, static_cast<WORD>(i), 1);
            available.push_back(StringBlockText(store, e.nameId));
        }
        ReleaseBlock(&list, nullptr, 0);
    }
    ClearErrorTrace();
    // The list entry keeps just the id of the name's string block, so the id is taken before the
    // reference is released.
    auto add = [&](const std::string& name, WORD sort) -> ErrorCode {
        BlockRef* s = nullptr;
        if (!NewString(&s, store, name.c_str())) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
        const ReportFieldEntry e{GetBlockId(s), sort};
        ReleaseStringBlock(&s, false);
        return InsertElements(chosen, &e, kAtEnd, 1);
    };
    std::vector<char> keys(4096, 0);
    const std::string select = LoadText(kStrSelect);
    // A null key name asks for all keys of the section. They arrive as consecutive NUL-terminated
    // names with an empty one at the end, which is what stops the loop.
    GetPrivateProfileStringA(select.c_str(), nullptr, "", keys.data(), static_cast<DWORD>(keys.size()), ini.c_str());
    for (const char* k = keys.data(); *k && k < keys.data() + keys.size(); k += std::strlen(k) + 1) {
        const std::string name = k;
        const WORD code = ReportFieldCode(name);
        if (code == 0) continue;
        // Standard names are accepted as they are, but a property must be among the available
        // fields, because the profile is shared by all drawings.
        if (code == kFieldProperty) {
            bool offered = false;
            for (const std::string& a : available) offered |= lstrcmpiA(a.c_str(), name.c_str()) == 0;
            if (!offered) continue;
        }
        // The value is unsigned, so a negative number turns into a huge one and, like any other
        // out-of-range order, means unsorted.
        const UINT sort = GetPrivateProfileIntA(select.c_str(), name.c_str(), 0, ini.c_str());
        if (ErrorCode e = add(name, sort <= kSortDescending ? static_cast<WORD>(sort) : kSortNone)) return e;
    }
    if (GetElementCount(chosen) == 0) {
        // The indexes follow the order of the standard field table: 0 is Qty and 3 is Master.
        const std::vector<std::string> names = StandardReportFieldNames();
        if (ErrorCode e = add(names[0], kSortAscending)) return e;  // Qty
        if (ErrorCode e = add(names[3], kSortNone)) return e;       // Master
    }
    return 0;
}

ErrorCode WriteReportOptions(BlockRef* store, const ReportOptions* r, BlockRef* chosen) {
    if (!r) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const std::string ini = IniPath();
    const std::string general = LoadText(kStrGeneral);
    auto put = [&](UINT key, const std::string& value) {
        WritePrivateProfileStringA(general.c_str(), LoadText(key).c_str(), value.c_str(), ini.c_str());
    };
    put(kStrHeadings, (r->optionBits & kReportHeadings) ? "1" : "0");
    put(kStrTotals, (r->optionBits & kReportTotals) ? "1" : "0");
    put(kStrVisibleOnly, (r->optionBits & kReportVisibleOnly) ? "1" : "0");
    put(kStrDestination, std::to_string(r->destination));
    char separator[3] = {};
    // The third byte stays zero, so SeparatorSetting finds an end even when both bytes of the
    // field are in use.
    std::memcpy(separator, r->fieldSeparator, 2);
    put(kStrFldSeparator, SeparatorSetting(separator));
    put(kStrTextDelim, std::string(r->textDelimiter, strnlen(r->textDelimiter, 2)));
    const std::string select = LoadText(kStrSelect);
    // A null key deletes the section. Without this, fields no longer chosen would survive, and the
    // rewritten names would not stand in the list's order, which reading takes as the column
    // order.
    WritePrivateProfileStringA(select.c_str(), nullptr, nullptr, ini.c_str());
    if (!store || !chosen) return 0;
    for (DWORD i = 0; i < GetElementCount(chosen) && i < kAtEnd; ++i) {
        ReportFieldEntry e{kNoId, kSortNone};
        ReadElements(chosen, &e, static_cast<WORD>(i), 1);
        const std::string name = StringBlockText(store, e.nameId);
        if (!name.empty())
            WritePrivateProfileStringA(select.c_str(), name.c_str(), std::to_string(e.sortOrder).c_str(), ini.c_str());
    }
    return 0;
}
