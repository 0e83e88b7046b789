/*
 * Builds the lists of graphic filters for import and for export and answers questions from them by
 * index or by file extension. A build picks a profile file and section, reads the entries, turns
 * to default strings in the resources if there are none, drops libraries that cannot serve, adds
 * the built-in formats, sorts by name and packs everything into one store block. Whoever receives
 * a list frees it with FreeFilterList; the query functions build their own, copy what they need
 * and free it. Nothing is cached, so an index stays good only while settings and libraries stay
 * the same.
 */
#include "addonhost/filters/filter_lists.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/names/name_tables.h"
#include "core/settings/settings.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/text/resource_loaders.h"
#include "exchange/exchange_module.h"
#include "platform/kernel/handles.h"
#include "dialogs/files/file_types.h"
#include "dialogs/files/open_dialog.h"
#include "document/open/open_services.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/settings_folder.h"
#include "platform/kernel/files.h"
#include "platform/kernel/system.h"
#include "shell/commands/picture_commands.h"

namespace {

// Given as the default to the profile reads, so a missing section or key is recognised by this
// text.
constexpr char kNotFound[] = "Not Found";
constexpr UINT kIdsImportSection = 8004, kIdsExportSection = 8005;
// The ids run without gaps: import names 8556 to 8566 with values 8856 to 8866, export names 8567
// to 8576 with values 8867 to 8876.
constexpr UINT kIdsFirstImport = 8556, kImportDefaults = 11;
constexpr UINT kIdsFirstExport = 8567, kExportDefaults = 10;
constexpr UINT kDefaultValueOffset = 300;  // a default's value string follows its name's id by this

// Folds ASCII letters only; other bytes pass unchanged, whatever the locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A leading slash of either kind or a drive letter with a colon is enough; `| 0x20` folds the
// letter, so "C:" and "c:" both pass.
bool IsRooted(const std::string& path) {
    return (!path.empty() && (path[0] == '\\' || path[0] == '/')) ||
           (path.size() >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z'));
}

// A library with none of the picture filter entries (a module of the
// converter's element import alone) cannot serve a list's entry.
bool IsPictureFilter(const char* path) {
    // The mode can only be learnt by setting one, hence two calls: the first fetches the old mode,
    // the second adds the flag that keeps a failed load from raising a message box. The old mode
    // is back before either return.
    const UINT previous = SetErrorMode(0);
    SetErrorMode(previous | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(path);
    SetErrorMode(previous);
    if (!module) return true;  // the run reports what does not load
    bool found = false;
    // One of the four names is enough; whether the list is for import or export plays no part
    // here.
    for (const char* entry : {"GetFilterInfo", "GetFilterPref", "ImportGR", "ExportGR"})
        found = found || GetProcAddress(module, entry) != nullptr;
    FreeLibrary(module);
    return found;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string WindowsFile(const char* name) {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, sizeof folder);
    std::string path = folder;
    // The root of a drive already ends in a separator, so one is added only where it is lacking.
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
    return path + name;
}

bool LoadString(UINT id, std::string* out) {
    char s[300] = {};
    // A length of zero counts as failure too, and `out` then keeps its former value.
    if (LoadResString(rsvd_appcb.ResourceModule, id, s, sizeof s) <= 0) return false;
    *out = s;
    return true;
}

// Clearing the field first ends the text with a zero even when it is cut to size - 1 characters,
// and leaves no stray bytes in a record that is later copied whole. The size must be at least 1.
void Copy(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// The extension arrives without its point and is cut to three characters: "JPEG" is stored as
// ".jpe". Library and extension are lowered, while the name keeps its case for display and
// sorting.
FilterEntry LibraryEntry(const std::string& name, const std::string& library, const std::string& extension) {
    FilterEntry e = {};
    e.kind = kFilterKindLibrary;
    Copy(e.name, sizeof e.name, name);
    Copy(e.library, sizeof e.library, Lower(library));
    Copy(e.extension1, sizeof e.extension1, Lower("." + extension.substr(0, 3)));
    return e;
}

// The file and section the settings choose; false when a string is missing.
bool ChooseSource(bool importing, std::string* file, std::string* section) {
    std::string own;
    if (!LoadString(importing ? kIdsImportSection : kIdsExportSection, &own)) return false;
    char ini[MAX_PATH] = {};
    GetIniFilePath(ini, sizeof ini);
    *file = ini;
    *section = own;
    const char* alt = importing ? rsvd_appcb.AltFilterINIFileImportSect : rsvd_appcb.AltFilterINIFileExportSect;
    // Values other than 1 and 2 keep the program's own file and section. With 2, the alternative
    // counts only if its file exists, and its section name replaces the own one only if it is not
    // empty.
    switch (rsvd_appcb.INIFileForFilters) {
    case 1:
        *file = WindowsFile("win.ini");
        *section = importing ? "MS Graphic Import Filters" : "MS Graphic Export Filters";
        break;
    case 2: {
        const std::string name = rsvd_appcb.AltFilterINIFile ? rsvd_appcb.AltFilterINIFile : "";
        // A bare name is looked for in the Windows folder, as profile files are.
        const std::string path = name.find_first_of("\\/:") == std::string::npos ? WindowsFile(name.c_str()) : name;
        if (!name.empty() && FileExists(path)) {
            *file = path;
            if (alt && *alt) *section = alt;
        }
        break;
    }
    default:
        break;
    }
    return true;
}

// The settings' entries; none when the file or section is missing or empty.
void ReadSection(const std::string& file, const std::string& section, const std::string& folder,
                 std::vector<FilterEntry>* out) {
    if (!FileExists(file)) return;
    char keys[2048] = {};
    // With a null key the call returns all key names of the section, each ended by a zero and the
    // last followed by one more, which is where the loop below stops.
    GetPrivateProfileStringA(section.c_str(), nullptr, kNotFound, keys, sizeof keys, file.c_str());
    if (std::strcmp(keys, kNotFound) == 0) return;
    for (const char* key = keys; *key; key += std::strlen(key) + 1) {
        char value[265] = {};
        GetPrivateProfileStringA(section.c_str(), key, kNotFound, value, sizeof value, file.c_str());
        const std::string v = value;
        // The key is the filter's name and the value reads "library,extension": "a.flt,EPS" gives
        // the filters folder plus "a.flt", and ".eps". The folder is joined as it is, so it must
        // end in a separator.
        const size_t comma = v.find(',');
        if (comma == std::string::npos || comma == 0) continue;  // names no library
        const std::string library = v.substr(0, comma);
        out->push_back(LibraryEntry(key, IsRooted(library) ? library : folder + library, v.substr(comma + 1)));
    }
}

// `*out` stays null on every failure and is set only once the block is filled.
ErrorCode BuildList(bool importing, FilterList** out) {
    if (!out) return ReportError(kErrNullPointer, nullptr, 1);
    *out = nullptr;
    std::string file, section;
    if (!ChooseSource(importing, &file, &section)) return ReportError(kErrFilterStrings, nullptr, 2);
    char folderText[MAX_PATH] = {};
    GetFiltersFolder(folderText, sizeof folderText);
    const std::string folder = folderText;

    std::vector<FilterEntry> entries;
    ReadSection(file, section, folder, &entries);
    // A single usable line in the settings replaces all the defaults. The test comes before
    // missing libraries are dropped, so settings that name only absent libraries do not bring the
    // defaults back.
    if (entries.empty()) {
        const UINT first = importing ? kIdsFirstImport : kIdsFirstExport;
        const UINT count = importing ? kImportDefaults : kExportDefaults;
        for (UINT id = first; id < first + count; ++id) {
            std::string name, value;
            if (!LoadString(id, &name) || !LoadString(id + kDefaultValueOffset, &value))
                return ReportError(kErrFilterStrings, nullptr, 3);
            const size_t comma = value.rfind(',');
            if (comma == std::string::npos) continue;
            entries.push_back(LibraryEntry(name, folder + value.substr(0, comma), value.substr(comma + 1)));
        }
    }
    // The file test comes first, so only modules that exist get loaded. The built-in entries must
    // be added after this pass, because their library field holds a code and not a path.
    std::erase_if(entries, [](const FilterEntry& e) { return !ModuleFileExists(e.library) || !IsPictureFilter(e.library); });

    FilterEntry wmf = {};
    wmf.kind = kFilterKindBuiltIn;
    Copy(wmf.name, sizeof wmf.name, "Windows Metafile");
    Copy(wmf.extension1, sizeof wmf.extension1, ".wmf");
    // For a built-in kind the first byte of the library field is the format's code, so readers
    // must look at `kind` before taking the field as a path.
    wmf.library[0] = static_cast<char>(kBuiltInMetafile);
    entries.push_back(wmf);
    if (importing) {
        FilterEntry bmp = {};
        bmp.kind = kFilterKindBuiltIn;
        Copy(bmp.name, sizeof bmp.name, "Windows Bitmap");
        Copy(bmp.extension1, sizeof bmp.extension1, ".bmp");
        Copy(bmp.extension2, sizeof bmp.extension2, ".dib");
        bmp.library[0] = static_cast<char>(kBuiltInBitmap);
        entries.push_back(bmp);
    }
    // The order is by byte value, capitals before small letters, and equal names keep the order in
    // which they were added. This order fixes the indices that callers use.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FilterEntry& a, const FilterEntry& b) { return std::strcmp(a.name, b.name) < 0; });

    // The block holds its count and its own handle in front of the entries.
    const WORD n = static_cast<WORD>(entries.size());
    BlockRef* root = GetApplicationStoreRoot();
    BlockRef* block = nullptr;
    if (!root || CreateArrayBlock(root, &block, kFilterListType, kNoId, kNoIndex, n) != 0) {
        // A failed creation can leave a reference behind; it is deleted and released here because
        // no list exists yet to own it.
        if (block) DeleteBlock(block), ReleaseBlock(&block, nullptr, 0);
        return ReportError(kErrOutOfMemory, nullptr, 3);
    }
    // The count takes bytes 0 and 1 and the handle bytes 2 to 5, an unaligned place, hence memcpy.
    // The handle is kept in the block so that FreeFilterList can give it back.
    const DWORD self = AddressToHandle32(block);
    std::memcpy(block->address, &n, sizeof n);
    std::memcpy(block->address + sizeof n, &self, sizeof self);
    if (n) std::memcpy(block->address + kFilterListHeader, entries.data(), entries.size() * sizeof(FilterEntry));
    auto* list = new FilterList;
    list->block = block;
    *out = list;
    return kErrNone;
}

// The dialogs' view of the lists, built afresh for each question.
int CountFilters(bool exportFilters) {
    FilterList* list = nullptr;
    if ((exportFilters ? BuildExportFilterList : BuildImportFilterList)(&list)) return 0;
    const int n = list->Count();
    FreeFilterList(&list);
    return n;
}

bool GetFilter(bool exportFilters, int index, std::string* name, std::string* extension1, std::string* extension2) {
    FilterList* list = nullptr;
    if ((exportFilters ? BuildExportFilterList : BuildImportFilterList)(&list)) return false;
    const bool ok = index >= 0 && index < list->Count();
    if (ok) {
        const FilterEntry& e = list->Entry(index);
        if (name) *name = e.name;
        // The stored extension starts with its point, which is skipped: ".wmf" is given as "wmf".
        // An absent extension gives an empty string, and callers may pass null for a text they do
        // not want.
        if (extension1) *extension1 = e.extension1[0] ? e.extension1 + 1 : "";
        if (extension2) *extension2 = e.extension2[0] ? e.extension2 + 1 : "";
    }
    FreeFilterList(&list);
    return ok;
}

const GraphicFilterServices kGraphicFilters = {&CountFilters, &GetFilter};

// Entries are copied as raw bytes into the block and into callers' BYTE buffers, so the record's
// size must agree with the constant.
static_assert(sizeof(FilterEntry) == kFilterEntryBytes);

}  // namespace

// A block that is unbound or shorter than the header reads as an empty list.
WORD FilterList::Count() const {
    WORD n = 0;
    if (IsBoundRef(block) && block->size >= kFilterListHeader) std::memcpy(&n, block->address, sizeof n);
    return n;
}

// The index is not checked here, so callers compare it with Count first. The reference points into
// the block and is dead once the list is freed, which is why the queries copy before freeing.
const FilterEntry& FilterList::Entry(int index) const {
    return *reinterpret_cast<const FilterEntry*>(block->address + kFilterListHeader + index * sizeof(FilterEntry));
}

ErrorCode BuildImportFilterList(FilterList** out) { return BuildList(true, out); }
ErrorCode BuildExportFilterList(FilterList** out) { return BuildList(false, out); }

void FreeFilterList(FilterList** list) {
    if (!list || !*list) return;
    if (BlockRef* block = (*list)->block) {
        DWORD self = 0;
        // Offset 2 skips the count, a WORD, to reach the handle stored by BuildList. It has to be
        // read and released while the block still exists.
        if (IsBoundRef(block) && block->size >= kFilterListHeader) std::memcpy(&self, block->address + 2, sizeof self);
        if (self) ReleaseHandle32(self);
        DeleteBlock(block);
        ReleaseBlock(&block, nullptr, 0);
    }
    delete *list;
    *list = nullptr;
}

// Compares from the last point on, point included: "a.b.WMF" is looked up as ".WMF", regardless of
// case. The first match wins, so among filters sharing an extension the sorted order decides. On
// failure `index` is -1.
ErrorCode FindFilterForFile(const char* fileName, const FilterList* list, int* index, bool importing) {
    if (index) *index = -1;
    const ErrorCode none = importing ? kErrNoImportFilter : kErrNoExportFilter;
    if (!fileName || !list || !index) return ReportError(none, nullptr, 4);
    const char* dot = std::strrchr(fileName, '.');
    if (!dot) return ReportError(none, nullptr, 5);
    constexpr int n = 31;
    for (int i = 0; i < list->Count(); ++i) {
        const FilterEntry& e = list->Entry(i);
        if ((e.extension1[0] && CompareTextNoCase(dot, e.extension1, n)) ||
            (e.extension2[0] && CompareTextNoCase(dot, e.extension2, n))) {
            *index = i;
            return kErrNone;
        }
    }
    return ReportError(none, nullptr, 6);
}

ErrorCode FindExportFilter(const char* path, BYTE* entry) {
    FilterList* list = nullptr;
    if (ErrorCode e = BuildExportFilterList(&list)) return e;
    int index = -1;
    const ErrorCode e = FindFilterForFile(path, list, &index, false);
    // A null `entry` merely asks whether a filter exists; otherwise the buffer must hold
    // kFilterEntryBytes.
    if (!e && entry) std::memcpy(entry, &list->Entry(index), sizeof(FilterEntry));
    FreeFilterList(&list);
    return e;
}

ErrorCode GetImportFilterEntry(int index, BYTE* entry) {
    FilterList* list = nullptr;
    if (ErrorCode e = BuildImportFilterList(&list)) return e;
    const bool inside = index >= 0 && index < list->Count();
    if (inside && entry) std::memcpy(entry, &list->Entry(index), sizeof(FilterEntry));
    FreeFilterList(&list);
    return inside ? kErrNone : ReportError(kErrNoImportFilter, nullptr, 7);
}

int GetPictureImportFilters(PictureFilterExtensions* out, int max) {
    FilterList* list = nullptr;
    // The list is built last in this test, so a refused argument leaves nothing to free.
    if (!out || max <= 0 || BuildImportFilterList(&list)) return 0;
    int n = 0;
    // Both counters advance together, so slot n describes list entry n, including entries without
    // an extension, whose slot stays cleared.
    for (int i = 0; i < list->Count() && n < max; ++i, ++n) {
        const FilterEntry& e = list->Entry(i);
        out[n] = PictureFilterExtensions{};
        if (e.extension1[0]) CopyText(out[n].extension, sizeof out[n].extension, e.extension1 + 1);
        if (e.extension2[0]) CopyText(out[n].second, sizeof out[n].second, e.extension2 + 1);
    }
    FreeFilterList(&list);
    return n;
}

void InstallGraphicFilters() { RegisterGraphicFilterServices(&kGraphicFilters); }
