/*
 * Keeps a table that ties file patterns to filter files and descriptions, and turns it into the
 * bar-separated filter text of a file dialog. BuildImportFilter starts LoadImportTypes, which
 * reads the list in the resources, then the profile section, then three string resources. Both
 * lists pass through ParseImportList, so a profile entry can override one from the resources. The
 * filter folder and library name are worked out on first request and kept in the table, so sources
 * passed later no longer change them.
 */
#include "addons/flowconv/import_types.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "addons/flowconv/file_names.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"

namespace {

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for negative char values, which bytes above 127 can
    // be.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// "af3" becomes "*.AF3", while "*.af3;*.af2" already starts with a star and is only put in upper
// case.
std::string MakePattern(const std::string& given) {
    std::string p = Upper(given);
    return p.rfind('*', 0) == 0 ? p : "*." + p;
}

std::string LoadText(HMODULE module, UINT id) {
    char text[512] = {};
    const int n = LoadStringA(module, id, text, sizeof text);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

// Compares whole parts between semicolons, and the extension must already be upper case. In
// "*.AF3;*.AF2", "AF2" matches the second part and "AF" matches none.
bool PatternNames(const std::string& pattern, const std::string& extension) {
    size_t at = 0;
    while (at <= pattern.size()) {
        size_t end = pattern.find(';', at);
        if (end == std::string::npos) end = pattern.size();
        std::string one = pattern.substr(at, end - at);
        if (one.rfind("*.", 0) == 0) one = one.substr(2);
        if (!one.empty() && one == extension) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

// Inserts by byte order of the description; an equal description goes ahead of the older one.
// Insertion can move the entries, so pointers from FindImportType don't outlive it.
size_t AddImportType(ImportTypeTable* table, ImportType type) {
    size_t at = 0;
    while (at < table->types.size() && std::strcmp(table->types[at].description.c_str(), type.description.c_str()) < 0)
        ++at;
    table->types.insert(table->types.begin() + static_cast<long>(at), std::move(type));
    return at;
}

// When several patterns name the extension, the first in table order wins.
const ImportType* FindImportType(const ImportTypeTable& table, const std::string& extension) {
    const std::string upper = Upper(extension);
    if (upper.empty()) return nullptr;
    for (const ImportType& t : table.types)
        if (PatternNames(t.pattern, upper)) return &t;
    return nullptr;
}

// Entries look like "Windows Metafile=imwmf9.flt,WMF", each ended by a zero; an empty one ends the
// list. An entry without its parts stops the parsing, while an unsuitable filter name skips just
// that entry.
void ParseImportList(ImportTypeTable* table, const ImportTypeSources& sources, const char* list, size_t size) {
    size_t at = 0;
    while (at < size && list[at]) {
        const size_t end = std::find(list + at, list + size, '\0') - list;
        const std::string entry(list + at, end - at);
        at = end + 1;
        // The comma is sought after the equals sign, so a description may contain commas of its
        // own.
        const size_t equals = entry.find('='), comma = entry.find(',', equals == std::string::npos ? 0 : equals);
        if (equals == std::string::npos || comma == std::string::npos) break;  // no extension part
        std::string extension = entry.substr(comma + 1);
        extension = extension.substr(0, extension.find_first_of("\r\n"));
        const std::string description = entry.substr(0, equals);
        const std::string filter = entry.substr(equals + 1, comma - equals - 1);
        if (extension.empty()) break;
        // A filter named by the list must be a plain file of the filter folder.
        if (!IsPlainFileName(filter)) continue;
        const ImportType* known = FindImportType(*table, extension);
        // A known extension takes the new filter and description but keeps its pattern, which may
        // name further extensions.
        if (known) {
            auto* k = const_cast<ImportType*>(known);
            k->filterFile = filter;
            k->description = description;
            continue;
        }
        // A new type is listed only if its filter file is present in the filter folder.
        if (!ConverterFileExists((GetFilterFolder(table, sources) + filter).c_str())) continue;
        AddImportType(table, {MakePattern(extension), filter, description});
    }
}

int LoadImportTypes(ImportTypeTable* table, const ImportTypeSources& sources) {
    // A table that already holds types is left as it is and counts as success.
    if (table->loaded || !table->types.empty()) return 0;
    HRSRC found = FindResourceA(sources.module, MAKEINTRESOURCEA(kImportListResource), RT_RCDATA);
    HGLOBAL data = found ? LoadResource(sources.module, found) : 0;
    const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
    if (!bytes) return 1;
    const DWORD size = SizeofResource(sources.module, found);
    std::vector<char> copy(bytes, bytes + size);
    // Resource data need not end in a zero, so two are added: one for the last entry, one for the
    // end of the list.
    copy.push_back(0);
    copy.push_back(0);
    ParseImportList(table, sources, copy.data(), copy.size());
    if (!sources.profileName.empty()) {
        std::vector<char> section(4096, 0);
        const DWORD n = GetPrivateProfileSectionA("PlexaImports", section.data(), 4096, sources.profileName.c_str());
        if (n > 0) ParseImportList(table, sources, section.data(), section.size());
    }
    // "ABC Chart (*.af3)|*.af3|" gives the pattern "*.AF3" and, cut at its last blank, the
    // description "ABC Chart". These types have no filter file.
    for (UINT id = 161; id <= 163; ++id) {
        const std::string text = LoadText(sources.module, id);
        const size_t bar = text.find('|');
        if (bar == std::string::npos) continue;
        const size_t end = text.find('|', bar + 1);
        std::string display = text.substr(0, bar);
        const size_t blank = display.rfind(' ');
        if (blank != std::string::npos) display = display.substr(0, blank);
        AddImportType(table, {MakePattern(text.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1)),
                              "", display});
    }
    table->loaded = true;
    return 0;
}

int BuildImportFilter(ImportTypeTable* table, const ImportTypeSources& sources, std::string* filter) {
    // A failed load doesn't stop the text from being built; its result is only passed on at the
    // end.
    const int result = LoadImportTypes(table, sources);
    filter->clear();
    for (const ImportType& t : table->types) *filter += t.description + " (" + t.pattern + ")|" + t.pattern + "|";
    *filter += LoadText(sources.module, 160);
    *filter += "|";
    return result;
}

const std::string& GetFilterFolder(ImportTypeTable* table, const ImportTypeSources& sources) {
    if (table->folderKnown) return table->filterFolder;
    table->folderKnown = true;
    // The first folder of the program's list.
    std::string folder = sources.filterPaths.substr(0, sources.filterPaths.find(';'));
    if (!folder.empty()) {
        // A relative folder is placed beside the program: "filters" with "C:\App\prog.exe" gives
        // "C:\App\filters\". The closing separator is needed because callers append the file name
        // directly.
        const bool absolute = folder[0] == '\\' || folder[0] == '/' || (folder.size() > 1 && (folder[1] == '\\' || folder[1] == ':'));
        if (!absolute) {
            const size_t last = sources.programPath.find_last_of("\\/");
            if (last != std::string::npos) folder = sources.programPath.substr(0, last + 1) + folder;
        }
        if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    }
    table->filterFolder = folder;
    return table->filterFolder;
}

const std::string& GetFilterLibraryPath(ImportTypeTable* table, const ImportTypeSources& sources) {
    if (table->libraryKnown) return table->filterLibrary;
    table->libraryKnown = true;
    table->filterLibrary = "ISGDI32.DLL";
    if (!sources.profileName.empty()) {
        std::vector<char> text(4096, 0);
        GetPrivateProfileStringA("Application", "FilterLibrary32", "ISGDI32.DLL", text.data(), 4096,
                                 sources.profileName.c_str());
        table->filterLibrary = text.data();
    }
    // A profile value with a path or drive leaves the name empty; it doesn't fall back to the
    // default.
    if (!IsPlainFileName(table->filterLibrary)) table->filterLibrary.clear();
    return table->filterLibrary;
}
