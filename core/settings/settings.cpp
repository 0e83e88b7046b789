/*
 * Moves settings between the text of the initialisation file and fields of the global control
 * block rsvd_appcb, guided by the section, key, kind, offset, size and default text in
 * SettingsTable. Reading goes through ForEachNamedSetting to StoreSettingText and ParseValue;
 * saving walks the same table, formats the fields with FormatSettingValue and compares them with
 * the file first. ReadProgramSettings must fill the plain fields before ResolveFontSettings
 * derives the effective ones from them. Section names, key names and defaults are string
 * resources, and a name that does not load causes its settings to be skipped. The file's path is
 * worked out afresh by GetIniFilePath for each operation.
 */
#include "core/settings/settings.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/heap.h"
#include "core/files/control_text_fields.h"
#include "core/files/file_services.h"
#include "core/text/path_helpers.h"
#include "core/text/resource_loaders.h"
#include "core/text/text_helpers.h"
#include "platform/kernel/files.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/settings_folder.h"
#include "platform/kernel/strings.h"
#include "platform/user/system/metrics.h"

namespace {

constexpr int kValueChars = 128;  // a setting's text: at most 127 characters
// A text setting names files and folders (the recent files, the search
// paths): it takes any path the host takes.
constexpr int kTextValueChars = MAX_PATH;

// Counts characters with the terminating zero, so callers can use it directly as a buffer size.
int ValueRoom(WORD kind) { return kind == kSettingText || kind == kSettingPathText ? kTextValueChars : kValueChars; }

// The record's offset counts bytes from the start of rsvd_appcb. For the text kinds the field
// found there holds a char pointer, not the characters.
BYTE* FieldOf(const SettingRecord& r) { return reinterpret_cast<BYTE*>(&rsvd_appcb) + r.offset; }

bool IsTextKind(WORD kind) { return kind == kSettingText || kind == kSettingPathText; }

bool Is16BitKind(WORD kind) { return kind == kSettingWord || kind == kSettingHexWord; }

// The value of a non-text setting read from its text, in the field's layout.
void ParseValue(WORD kind, const char* text, BYTE out[16]) {
    // Clearing all 16 bytes gives an unknown kind the value zero and leaves no stray bytes for the
    // callers, which copy or compare by record size.
    std::memset(out, 0, 16);
    const char* p = text;
    DWORD v[4] = {};
    switch (kind) {
    case kSettingColor: {
        // Each part keeps its low 8 bits, so 300 becomes 44. "255 128 0" gives the colour
        // 0x000080FF, with the first number in the lowest byte.
        for (int i = 0; i < 3; ++i) v[i] = ReadNumberExpr(p, false, &p) & 0xFF;
        DWORD colour = v[0] | (v[1] << 8) | (v[2] << 16);
        std::memcpy(out, &colour, 4);
        break;
    }
    case kSettingWord:
    case kSettingHexWord: {
        // Computed in 16 bits, so "-1" is stored as 0xFFFF, the value ResolveWord treats as not
        // set.
        WORD w = static_cast<WORD>(ReadNumberExpr(p, true, &p));
        std::memcpy(out, &w, 2);
        break;
    }
    case kSettingTwoLongs:
        // Each call moves p on to the next number. When the text runs out, the remaining values
        // read as 0.
        for (int i = 0; i < 2; ++i) v[i] = ReadNumberExpr(p, false, &p);
        std::memcpy(out, v, 8);
        break;
    case kSettingFourLongs: {
        for (int i = 0; i < 4; ++i) v[i] = ReadNumberExpr(p, false, &p);
        // The field holds each pair in the opposite order to the text: "10 20 300 400" is stored
        // as 20, 10, 400, 300. FormatSettingValue and WriteWindowPlacement swap the pairs back, so
        // the three must change together.
        DWORD stored[4] = {v[1], v[0], v[3], v[2]};
        std::memcpy(out, stored, 16);
        break;
    }
    case kSettingLong:
    case kSettingHexLong:
        v[0] = ReadNumberExpr(p, false, &p);
        std::memcpy(out, v, 4);
        break;
    default:
        break;
    }
}

// A count of zero or less gives an empty string, which the callers below take to mean that the
// name is missing.
std::string LoadString(UINT id, int size = kValueChars) {
    std::string s(static_cast<size_t>(size), '\0');
    int n = LoadResString(0, id, s.data(), size);
    s.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return s;
}

// GetIniFilePath empties the buffer before its later checks, so a failure arrives here as an empty
// path and its error code is dropped.
std::string IniPath() {
    char path[MAX_PATH] = {};
    GetIniFilePath(path, MAX_PATH);
    return path;
}

// A whole section's keys and values as key\0value\0 ... \0 in a heap block.
char* LoadNameSection(UINT sectionId, const char* ini, DWORD firstSize) {
    std::string section = LoadString(sectionId);
    if (section.empty()) return nullptr;
    std::string keys(firstSize, '\0');
    for (;;) {
        // With a null key the call returns the section's key names, each ended by a zero, instead
        // of one value.
        DWORD n = GetPrivateProfileStringA(section.c_str(), nullptr, "", keys.data(), static_cast<DWORD>(keys.size()),
                                           ini);
        // A list that does not fit is reported as the buffer size less 2: with 384 bytes a result
        // of 382 means cut off, and the read is repeated with 768. Growth stops once the buffer
        // has reached 1 MB, and the list is then taken as it is.
        if (n + 2 < keys.size() || keys.size() >= 0x100000) {
            keys.resize(n);
            break;
        }
        keys.resize(keys.size() * 2);
    }
    std::string list;
    for (size_t pos = 0; pos < keys.size();) {
        const char* key = keys.c_str() + pos;
        size_t length = std::strlen(key);
        if (length == 0) break;
        // Values are cut to 31 characters here, while the keys keep their full length.
        char value[32] = {};
        GetPrivateProfileStringA(section.c_str(), key, "", value, sizeof value, ini);
        list.append(key, length).push_back('\0');
        list.append(value).push_back('\0');
        pos += length + 1;
    }
    // This extra zero ends the list. A section without keys still gives a one-byte block, so null
    // means that the section name or the memory was missing.
    list.push_back('\0');
    // The block belongs to the control block field it is assigned to and is released by
    // FreeIniSectionLists.
    char* block = static_cast<char*>(MemAllocCounted(list.size(), nullptr));
    if (block) std::memcpy(block, list.data(), list.size());
    return block;
}

// One row of defaults for a character set, used where a setting leaves the face or the size open.
struct FontDefaults {
    BYTE charset;
    const char* face;        // the general face
    const char* dialogFace;
    WORD labelSize;          // dialog labels, toolbar, status bar
    WORD nameSize;           // master names, Formgrid, tips, captions
    WORD rulerSize;
    WORD masterIconSize;
};

// The faces are stored in the code page of their character set.
const FontDefaults kFontDefaults[] = {
    {128, "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E",
     10, 9, 9, 9},
    {129, "\xB1\xBC\xB8\xB2", "\xB1\xBC\xB8\xB2", 9, 9, 7, 9},
    {134, "\xCB\xCE\xCC\xE5", "\xCB\xCE\xCC\xE5", 9, 9, 7, 9},
    {136, "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9", "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9", 9, 9, 7, 9},
};
// Used for a character set that has no row in kFontDefaults.
const FontDefaults kOtherFontDefaults = {0, "Arial", "MS Sans Serif", 8, 8, 7, 7};

// Returns a reference to static data, so the caller may keep it without copying.
const FontDefaults& FontDefaultsOf(BYTE charset) {
    for (const FontDefaults& f : kFontDefaults)
        if (f.charset == charset) return f;
    return kOtherFontDefaults;
}

void ResolveFace(WORD effective, const char* setting, const char* face) {
    const char* text = (!setting || std::strcmp(setting, "???") == 0) ? face : setting;
    SetAppString(effective, text);
}

// 0xFFFF marks a setting as open; 0 is a real value and is kept.
WORD ResolveWord(WORD setting, WORD fallback) { return setting == 0xFFFF ? fallback : setting; }

// Calls visit(record, section, key) for each setting of the table whose
// section and key names load (each section's name loaded once).
template <class Visit>
void ForEachNamedSetting(Visit visit) {
    // The section name is reloaded when the id changes from one record to the next, so
    // neighbouring records of a section share one load. Records with id 0 at the head of the table
    // find the name still empty and are skipped.
    WORD lastSection = 0;
    std::string section;
    for (const SettingRecord& r : SettingsTable) {
        if (r.section != lastSection) {
            section = LoadString(r.section);
            lastSection = r.section;
        }
        if (section.empty()) continue;
        std::string key = LoadString(r.key);
        if (key.empty()) continue;
        visit(r, section, key);
    }
}

}  // namespace

// Operators have no precedence: "1+2&2" is (1 + 2) & 2, which is 2. Null or text without a number
// gives 0, so callers cannot tell a bad value from a real zero except through end.
DWORD ReadNumberExpr(const char* text, bool sixteenBits, const char** end) {
    const char* p = text ? text : "";
    DWORD mask = sixteenBits ? 0xFFFF : 0xFFFFFFFF;
    DWORD acc = 0;
    char op = '+';
    // A leading minus makes a negative number (window positions left of or
    // above the screen), kept in two's complement.
    while (*p == ' ' || *p == '\t') ++p;
    // The minus must touch its digit. For "- 4" nothing is read, the result is 0 and end stays at
    // the minus.
    if (*p == '-' && p[1] >= '0' && p[1] <= '9') {
        op = '-';
        ++p;
    }
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        DWORD n = 0;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            // "0x" without digits after it counts as the number 0.
            p += 2;
            for (;; ++p) {
                char c = *p;
                int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                        : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                if (d < 0) break;
                // Surplus leading digits are shifted out, so the last eight hexadecimal digits
                // count.
                n = (n << 4) | static_cast<DWORD>(d);
            }
        } else if (*p >= '0' && *p <= '9') {
            // Overflow wraps modulo 2^32, as unsigned arithmetic does.
            for (; *p >= '0' && *p <= '9'; ++p) n = n * 10 + static_cast<DWORD>(*p - '0');
        } else {
            // Also reached after an operator without a number: "5+" gives 5, with the plus already
            // passed.
            break;
        }
        switch (op) {
        case '|': acc |= n; break;
        case '&': acc &= n; break;
        case '-': acc -= n; break;
        default: acc += n; break;
        }
        // Masking after each step keeps 16-bit results wrapped: 0 - 1 becomes 0xFFFF.
        acc &= mask;
        const char* q = p;
        while (*q == ' ' || *q == '\t') ++q;
        // "-4 -4": a minus after a blank and before a digit begins the next number.
        const bool nextNegative = q > p && *q == '-' && q[1] >= '0' && q[1] <= '9';
        // "10-4" is one expression worth 6, while "10 -4" ends after 10 and leaves "-4" for the
        // next call. Lists of signed positions depend on this difference.
        if (!nextNegative && (*q == '|' || *q == '&' || *q == '+' || *q == '-')) {
            op = *q;
            p = q + 1;
            continue;
        }
        // Trailing blanks are skipped so that a caller can read the next number from end. A comma
        // is not skipped: in "1,2" the first call gives 1 and a second one stops at the comma with
        // 0.
        p = q;
        break;
    }
    if (end) *end = p;
    return acc & mask;
}

// Text goes to SetAppString, whose error is returned. Other kinds cannot fail here: text that
// cannot be read as a number is stored as 0.
ErrorCode StoreSettingText(const SettingRecord& record, const char* text) {
    if (!text) text = "";
    if (IsTextKind(record.kind)) return SetAppString(record.offset, text);
    BYTE value[16];
    ParseValue(record.kind, text, value);
    // The parsed value has 16 bytes, so the copy is limited to that whatever size the record
    // gives.
    std::memcpy(FieldOf(record), value, record.size <= 16 ? record.size : 16);
    return kErrNone;
}

// The inverse of StoreSettingText. The result is cut to size - 1 characters and ended with a zero.
void FormatSettingValue(const SettingRecord& record, char* out, int size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    const BYTE* f = FieldOf(record);
    char text[kWsprintfMax];
    text[0] = 0;
    DWORD d[4] = {};
    WORD w = 0;
    // A text field holds a pointer, so for those kinds the length is 0 and no pointer bytes are
    // taken as numbers.
    std::memcpy(d, f, record.size <= 16 && !IsTextKind(record.kind) ? record.size : 0);
    std::memcpy(&w, f, Is16BitKind(record.kind) ? 2 : 0);
    switch (record.kind) {
    case kSettingColor:
        // Takes the lowest byte first, so 0x000080FF is written as "255 128 0".
        wsprintfA(text, "%d %d %d", d[0] & 0xFF, (d[0] >> 8) & 0xFF, (d[0] >> 16) & 0xFF);
        break;
    case kSettingWord: wsprintfA(text, "%u", w); break;
    case kSettingTwoLongs: wsprintfA(text, "%u %u", d[0], d[1]); break;
    // Positions and sizes are signed: a frame at -4, -4 is written so.
    case kSettingFourLongs: wsprintfA(text, "%d %d %d %d", d[1], d[0], d[3], d[2]); break;
    case kSettingHexWord: wsprintfA(text, "0x%x", w); break;
    case kSettingLong: wsprintfA(text, "%lu", static_cast<unsigned long>(d[0])); break;
    case kSettingHexLong: wsprintfA(text, "0x%lx", static_cast<unsigned long>(d[0])); break;
    case kSettingText:
    case kSettingPathText: {
        // Reads the pointer stored in the field; null is written as empty text.
        const char* t = *reinterpret_cast<char* const*>(f);
        lstrcpynA(out, t ? t : "", size);
        return;
    }
    default: break;
    }
    lstrcpynA(out, text, size);
}

namespace {

// The program folder's initialisation file (in its System folder when there
// is one), "" when it has none.
std::string InstalledIniPath(const std::string& name) {
    char module[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(rsvd_appcb.ProgramInstance, module, MAX_PATH);
    // A length of MAX_PATH or more means that the path was cut off, so no folder can be taken from
    // it.
    if (n == 0 || n >= MAX_PATH) return {};
    // Called for its effect on the buffer: the result is ignored, and the next line uses module as
    // the folder.
    GetFolderPartLength(module);
    std::string folder = module;
    std::string system = folder + LoadString(kIdsSystemFolder);
    // If the System folder's name does not load, system equals folder; the size test then keeps
    // the program folder from being taken for its own subfolder.
    if (system.size() > folder.size() && IsDirectory(system.c_str())) folder = system + '\\';
    const std::string candidate = folder + name;
    return candidate.size() < MAX_PATH && FileExists(candidate.c_str()) == kErrNone ? candidate : std::string();
}

}  // namespace

// Tries a folder named in WIN.INI first and then the settings folder, where a missing file may be
// started from the installed one. On failure the buffer holds an empty string.
ErrorCode GetIniFilePath(char* buffer, int size) {
    if (!buffer || size <= 0) return ReportError(kErrNullPointer, nullptr, 401);
    buffer[0] = 0;
    std::string name = LoadString(kIdsIniFileName, 32);
    if (name.empty()) name = "PLEXA.INI";
    char path[MAX_PATH] = {};
    std::string result;

    char folder[MAX_PATH] = {};
    // GetProfileStringA reads WIN.INI, which can name another folder for the file.
    GetProfileStringA("PLEXA", "INI", "", folder, MAX_PATH);
    if (folder[0]) {
        std::string candidate = folder;
        if (!IsPathSeparator(candidate.back())) candidate += '\\';
        candidate += name;
        if (candidate.size() < MAX_PATH) {
            lstrcpynA(path, candidate.c_str(), MAX_PATH);
            // The folder is used only if the file can be created there; otherwise result stays
            // empty and the search goes on below.
            if (TestFileCreatable(path) == kErrNone) result = path;
        }
    }

    // The user's own file is in the per-user settings folder. The program
    // folder's file (or its System folder's) is the installed default: it is
    // only read, to start the user's file on the first run.
    if (result.empty()) {
        char windows[MAX_PATH] = {};
        EnsureSettingsFolder();
        UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return ReportError(kErrBadFileName, nullptr, 402);
        result = windows;
        if (!IsPathSeparator(result.back())) result += '\\';
        result += name;
        // The path must leave room for its zero within MAX_PATH.
        if (result.size() >= MAX_PATH) return ReportError(kErrBadFileName, nullptr, 404);
        // An existing file is left alone. The copy's TRUE makes it fail if the file has appeared
        // since this test. A failed copy is no error, as the path is returned either way.
        if (FileExists(result.c_str()) != kErrNone) {
            const std::string installed = InstalledIniPath(name);
            // The user's copy is the user's to write, whatever the default's mode.
            if (!installed.empty() && CopyFileA(installed.c_str(), result.c_str(), TRUE))
                SetFileAttributesA(result.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }

    // A buffer that is too small gets an error and an empty string, not a shortened path.
    if (static_cast<int>(result.size()) + 1 > size) return ReportError(kErrBadArgument, nullptr, 403);
    std::memcpy(buffer, result.c_str(), result.size() + 1);
    return kErrNone;
}

// Loads the table's settings, then the values that depend on them or on the system. An error from
// storing a single setting is ignored and the rest are still read.
ErrorCode ReadProgramSettings() {
    ErrorCode e = SetAppString(APPCB_OFFSET(LastFile1), "");
    if (e) return e;
    rsvd_appcb.IsMultiByteAware = ReadNumberExpr("0", false, nullptr);
    std::string ini = IniPath();
    bool fileHadAny = false;
    ForEachNamedSetting([&](const SettingRecord& r, const std::string& section, const std::string& key) {
        std::vector<char> text(static_cast<size_t>(ValueRoom(r.kind)), 0);
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "", text.data(), static_cast<DWORD>(text.size()),
                                 ini.c_str());
        std::string value;
        // A missing key and a key with an empty value look the same here, and both take the
        // default.
        if (text[0]) {
            fileHadAny = true;
            value = text.data();
        } else {
            char fallback[kValueChars] = {};
            // Without default text the field keeps the value it had.
            if (LoadResString(0, r.defaultText, fallback, kValueChars) <= 0) return;
            value = fallback;
        }
        StoreSettingText(r, value.c_str());
    });
    rsvd_appcb.DragScrollInset = static_cast<WORD>(GetProfileIntA("windows", "DragScrollInset", 11));
    ReadInternationalSettings();
    // Must follow the loop, because it reads the font settings the loop has just stored.
    ResolveFontSettings(GetSystemCharset());
    // Frees the lists of an earlier read before their pointers are overwritten, so reading again
    // does not leak them.
    FreeIniSectionLists();
    rsvd_appcb.CellNameMap = LoadNameSection(kIdsSectionCellNames, ini.c_str(), 6400);
    rsvd_appcb.SectionNameMap = LoadNameSection(kIdsSectionSectionNames, ini.c_str(), 384);
    // No setting had text in the file, so it is treated as new and saved. SaveIniSettings still
    // leaves out values equal to their defaults unless INIShowAll is set.
    if (!fileHadAny) return SaveIniSettings();
    return kErrNone;
}

ErrorCode SaveIniSettings() {
    // In this mode just the frame's position is written, under the server file's name; the table's
    // settings are left as they are in the file.
    if (rsvd_appcb.StencilServerMode) {
        const char* key = rsvd_appcb.StencilServerFile ? rsvd_appcb.StencilServerFile : "";
        return WriteWindowPlacement(key, rsvd_appcb.FramePosition);
    }
    std::string ini = IniPath();
    bool showAll = rsvd_appcb.INIShowAll != 0;
    ErrorCode first = kErrNone;
    ForEachNamedSetting([&](const SettingRecord& r, const std::string& section, const std::string& key) {
        std::string comparison;
        // A key missing from the file is compared with its default, so unchanged defaults stay out
        // of the file. With INIShowAll the comparison is left empty instead, which forces a write
        // below.
        if (!ProfileLookup(ini.c_str(), section.c_str(), key.c_str(), comparison)) {
            comparison = showAll ? std::string() : LoadString(r.defaultText);
        }
        std::vector<char> formatted(static_cast<size_t>(ValueRoom(r.kind)), 0);
        FormatSettingValue(r, formatted.data(), static_cast<int>(formatted.size()));
        const char* value = formatted.data();
        bool different;
        if (r.kind == kSettingPathText) {
            // Path settings are written on each save without a comparison.
            different = true;
        } else if (comparison.empty() && (r.kind != kSettingText || showAll)) {
            // There is nothing to compare with, so the value is written. Plain text without
            // INIShowAll goes on to the next test, where empty text counts as equal.
            different = true;
        } else if (IsTextKind(r.kind)) {
            different = comparison != value;
        } else {
            BYTE stored[16];
            ParseValue(r.kind, comparison.c_str(), stored);
            // Numbers are compared by value, not by spelling: "0x10" in the file equals a field of
            // 16, so the user's way of writing it is kept.
            different = std::memcmp(stored, FieldOf(r), r.size) != 0;
        }
        if (!different) return;
        if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value, ini.c_str())) {
            DWORD err = GetLastError();
            // An error number of 0 is replaced by ERROR_WRITE_FAULT, so the code still names a
            // cause.
            ErrorCode code = ReportError(static_cast<ErrorCode>(kErrFileBase + (err ? err : ERROR_WRITE_FAULT)),
                                         nullptr, 404);
            // The first error is kept for the caller while the remaining settings are still
            // written.
            if (!first) first = code;
        }
    });
    return first;
}

// Clearing the pointers keeps a second call from freeing the same blocks twice.
void FreeIniSectionLists() {
    MemFreeCounted(rsvd_appcb.CellNameMap);
    MemFreeCounted(rsvd_appcb.SectionNameMap);
    rsvd_appcb.CellNameMap = nullptr;
    rsvd_appcb.SectionNameMap = nullptr;
}

// Returns 0 with an empty buffer when the section's name does not load. A result of size - 2 means
// that the lines were cut off.
DWORD ReadIniSection(UINT sectionId, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    std::string section = LoadString(sectionId);
    if (section.empty()) return 0;
    return GetPrivateProfileSectionA(section.c_str(), buffer, size, IniPath().c_str());
}

// Each row names a locale value, the string resource that replaces it when it is empty, and the
// control block field with the way to store it.
void ReadInternationalSettings() {
    enum Target { kNumber, kSeparator, kText };
    struct Item {
        LCTYPE type;
        UINT fallback;
        Target target;
        WORD offset;
    };
    static const Item kItems[] = {
        {LOCALE_ICOUNTRY, 240, kNumber, APPCB_OFFSET(IntlCountry)},
        {LOCALE_IMEASURE, 241, kNumber, APPCB_OFFSET(IntlMeasure)},
        {LOCALE_ITIME, 242, kNumber, APPCB_OFFSET(IntlTimeFormat)},
        {LOCALE_ITIMEMARKPOSN, 255, kNumber, APPCB_OFFSET(IntlTimeMarkPosn)},
        {LOCALE_ITLZERO, 243, kNumber, APPCB_OFFSET(IntlTimeLeadingZero)},
        {LOCALE_IDIGITS, 244, kNumber, APPCB_OFFSET(IntlDigits)},
        {LOCALE_ILZERO, 245, kNumber, APPCB_OFFSET(IntlLeadingZero)},
        {LOCALE_STHOUSAND, 246, kSeparator, APPCB_OFFSET(IntlThousandSep)},
        {LOCALE_SDECIMAL, 247, kSeparator, APPCB_OFFSET(IntlDecimalSep)},
        {LOCALE_STIME, 248, kSeparator, APPCB_OFFSET(IntlTimeSep)},
        {LOCALE_SDATE, 254, kSeparator, APPCB_OFFSET(IntlDateSep)},
        {LOCALE_SLIST, 249, kSeparator, APPCB_OFFSET(IntlListSep)},
        {LOCALE_S1159, 250, kText, APPCB_OFFSET(IntlAMDesignator)},
        {LOCALE_S2359, 251, kText, APPCB_OFFSET(IntlPMDesignator)},
        {LOCALE_SSHORTDATE, 252, kText, APPCB_OFFSET(IntlShortDate)},
        {LOCALE_SLONGDATE, 253, kText, APPCB_OFFSET(IntlLongDate)},
        {LOCALE_SCURRENCY, 256, kText, APPCB_OFFSET(IntlCurrency)},
    };
    BYTE* cb = reinterpret_cast<BYTE*>(&rsvd_appcb);
    for (const Item& item : kItems) {
        char text[kValueChars] = {};
        int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, item.type, text, kValueChars);
        // The count includes the terminating zero, so 1 means empty and 0 means failure. A locale
        // without, say, an AM text therefore gets the fallback string.
        if (n <= 1 || !text[0]) LoadResString(0, item.fallback, text, kValueChars);
        switch (item.target) {
        case kNumber: {
            WORD w = static_cast<WORD>(ReadNumberExpr(text, true, nullptr));
            std::memcpy(cb + item.offset, &w, 2);
            break;
        }
        // The field is a single byte, so just the first byte of the locale's text is stored.
        case kSeparator: cb[item.offset] = static_cast<BYTE>(text[0]); break;
        case kText: SetAppString(item.offset, text); break;
        }
    }
}

// Fills the Eff fields and leaves the settings as they were read, so it can run again for another
// character set without losing which settings were open.
void ResolveFontSettings(BYTE charset) {
    const FontDefaults& f = FontDefaultsOf(charset);
    AppControlBlock& cb = rsvd_appcb;
    ResolveFace(APPCB_OFFSET(EffDefaultFontName), cb.DefaultFontName, f.face);
    ResolveFace(APPCB_OFFSET(EffIMEDefaultFontName), cb.IMEDefaultFontName, f.face);
    ResolveFace(APPCB_OFFSET(EffFaceRuler), cb.FaceRuler, f.face);
    ResolveFace(APPCB_OFFSET(EffFaceMasterIconAndName), cb.FaceMasterIconAndName, f.face);
    ResolveFace(APPCB_OFFSET(EffFacePIPCaption), cb.FacePIPCaption, f.face);
    ResolveFace(APPCB_OFFSET(EffFaceDialogLabel), cb.FaceDialogLabel, f.dialogFace);
    ResolveFace(APPCB_OFFSET(EffFaceToolbar), cb.FaceToolbar, f.dialogFace);
    ResolveFace(APPCB_OFFSET(EffFaceStatusBar), cb.FaceStatusBar, f.dialogFace);
    ResolveFace(APPCB_OFFSET(EffFaceMasterNameOnly), cb.FaceMasterNameOnly, f.dialogFace);
    ResolveFace(APPCB_OFFSET(EffFaceFormgrid), cb.FaceFormgrid, f.dialogFace);
    ResolveFace(APPCB_OFFSET(EffFaceTip), cb.FaceTip, f.dialogFace);

    cb.EffFontSizeDialogLabel = ResolveWord(cb.FontSizeDialogLabel, f.labelSize);
    cb.EffFontSizeToolbar = ResolveWord(cb.FontSizeToolbar, f.labelSize);
    cb.EffFontSizeStatusBar = ResolveWord(cb.FontSizeStatusBar, f.labelSize);
    cb.EffFontSizeMasterNameOnly = ResolveWord(cb.FontSizeMasterNameOnly, f.nameSize);
    cb.EffFontSizeFormgrid = ResolveWord(cb.FontSizeFormgrid, f.nameSize);
    cb.EffFontSizeTip = ResolveWord(cb.FontSizeTip, f.nameSize);
    cb.EffFontSizePIPCaption = ResolveWord(cb.FontSizePIPCaption, f.nameSize);
    cb.EffFontSizeRuler = ResolveWord(cb.FontSizeRuler, f.rulerSize);
    cb.EffFontSizeMasterIconAndName = ResolveWord(cb.FontSizeMasterIconAndName, f.masterIconSize);

    WORD family = charset == ANSI_CHARSET ? 0x20 : 0;
    cb.EffDefaultFontFamily = ResolveWord(cb.DefaultFontFamily, family);
    cb.EffIMEDefaultFontFamily = ResolveWord(cb.IMEDefaultFontFamily, family);
    cb.EffUIDefaultFontFamily = ResolveWord(cb.UIDefaultFontFamily, family);
    cb.EffDefaultFontCharset = ResolveWord(cb.DefaultFontCharset, charset);
    cb.EffIMEDefaultFontCharset = ResolveWord(cb.IMEDefaultFontCharset, charset);
    cb.EffUIDefaultFontCharset = ResolveWord(cb.UIDefaultFontCharset, charset);
    // An open setting follows the system's reading direction, while an explicit 0 or 1 overrides
    // it.
    cb.EffBiDiMode = ResolveWord(cb.BiDiMode, IsRightToLeftDefault() ? 1 : 0);
    cb.EffHeightPIPCaption = ResolveWord(cb.HeightPIPCaption, static_cast<WORD>(GetSystemMetrics(SM_CYSMCAPTION)));
}

bool ReadWindowPlacement(const char* key, DWORD numbers[4]) {
    // Cleared first, so the caller gets zeros along with a false result.
    for (int i = 0; i < 4; ++i) numbers[i] = 0;
    std::string section = LoadString(kIdsSectionStencilServer);
    std::string text;
    if (section.empty() || !key || !ProfileLookup(IniPath().c_str(), section.c_str(), key, text)) return false;
    BYTE stored[16];
    // The numbers come back in the field's order, each pair swapped against the text, which is the
    // order WriteWindowPlacement expects.
    ParseValue(kSettingFourLongs, text.c_str(), stored);
    std::memcpy(numbers, stored, 16);
    return true;
}

ErrorCode WriteWindowPlacement(const char* key, const DWORD numbers[4]) {
    std::string section = LoadString(kIdsSectionStencilServer);
    // A null key must not reach WritePrivateProfileStringA, which would then delete the whole
    // section.
    if (section.empty() || !key || !key[0]) return ReportError(kErrBadArgument, nullptr, 405);
    char text[kWsprintfMax];
    // Numbers 20, 10, 400, 300 are written as "10 20 300 400". The signed format keeps positions
    // left of or above the screen readable as negative numbers.
    wsprintfA(text, "%d %d %d %d", numbers[1], numbers[0], numbers[3], numbers[2]);
    if (!WritePrivateProfileStringA(section.c_str(), key, text, IniPath().c_str())) {
        DWORD err = GetLastError();
        return ReportError(static_cast<ErrorCode>(kErrFileBase + (err ? err : ERROR_WRITE_FAULT)), nullptr, 406);
    }
    return kErrNone;
}

void ReadKeyboardType() {
    char layout[MAX_PATH] = {};
    // A file name without a path makes the system look in the Windows folder.
    GetPrivateProfileStringA("keyboard", "keyboard.dll", "", layout, MAX_PATH, "SYSTEM.INI");
    rsvd_appcb.KeyboardLayoutNamed = layout[0] ? 1 : 0;
    DWORD size = 0;
    HGLOBAL data = FindResData(rsvd_appcb.ResourceModule, kIdrKeyboardWord, &size);
    const BYTE* bytes = data ? LockResData(data) : nullptr;
    // The low byte comes first: bytes 0x34 0x12 give 0x1234. A missing resource or one shorter
    // than 2 bytes gives 0.
    rsvd_appcb.KeyboardWord = (bytes && size >= 2) ? static_cast<WORD>(bytes[0] | (bytes[1] << 8)) : 0;
}

ErrorCode GetFiltersFolder(char* buffer, int size) {
    if (!buffer || size <= 0) return ReportError(kErrNullPointer, nullptr, 407);
    buffer[0] = 0;
    const char* setting = rsvd_appcb.FiltersPath32 ? rsvd_appcb.FiltersPath32 : "";
    std::string folder;
    // A leading separator or a drive letter with a colon makes the path complete. The test below
    // 0x80 keeps out accented letters and double-byte characters, which IsCharAlphaA may accept.
    bool rooted = IsPathSeparator(setting[0]) ||
                  (setting[0] && setting[1] == ':' && static_cast<BYTE>(setting[0]) < 0x80 && IsCharAlphaA(setting[0]));
    if (!rooted) {
        char module[MAX_PATH] = {};
        GetModuleFileNameA(rsvd_appcb.ProgramInstance, module, MAX_PATH);
        GetFolderPartLength(module);
        folder = module;
    }
    // A path that is not rooted is taken relative to the program folder; an empty setting gives
    // the program folder itself.
    folder += setting;
    size_t star = folder.find('*');
    // A pattern is cut at its first star: "C:\Filters\*.flt" becomes "C:\Filters\". Without a star
    // a missing separator is added, so "C:\Filters" gives the same result.
    if (star != std::string::npos) folder.resize(star);
    else if (folder.empty() || !IsPathSeparator(folder.back())) folder += '\\';
    if (static_cast<int>(folder.size()) + 1 > size) return ReportError(kErrBadArgument, nullptr, 408);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return kErrNone;
}

void BytesToHex(const char* text, char* out, int size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    // Five characters are the least that hold "0x", one byte as two digits and the ending zero.
    // Smaller buffers and null text give an empty string.
    if (size < 5 || !text) return;
    static const char kHex[] = "0123456789abcdef";
    int pos = 0;
    out[pos++] = '0';
    out[pos++] = 'x';
    // Stops before a pair that would not fit whole with the ending zero. "AB" gives "0x4142", but
    // with size 6 just "0x41".
    for (const BYTE* p = reinterpret_cast<const BYTE*>(text); *p && pos + 2 < size; ++p) {
        out[pos++] = kHex[*p >> 4];
        out[pos++] = kHex[*p & 15];
    }
    out[pos] = 0;
}
