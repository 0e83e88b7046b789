/*
 * Builds the lists of file types that the file dialogs offer and matches paths against them.
 * FileTypesOfMask gathers the types from the native table, the converter add-ons and the
 * registered graphic filters, in that order, and FilterText packs them into one text of NUL-ended
 * pairs. The graphic filters come from g_filters, so until a table is registered they add nothing.
 */
#include "dialogs/files/file_types.h"

#include <strings.h>

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/text/resource_loaders.h"
#include "document/open/foreign_files.h"
#include "shell/commands/command_table.h"

namespace {

const GraphicFilterServices* g_filters = nullptr;
PLEXA_SERVICE_TABLE(GraphicFilterServices, g_filters);

std::string Str(UINT id) {
    char s[256] = {};
    LoadResString(rsvd_appcb.ResourceModule, id, s, sizeof s);
    return s;
}

struct NativeType {
    DWORD bit;
    UINT description;
    UINT extension;
};
// The order of the rows is the order in the dialog, and rows may share an extension, as 0x0002,
// 0x0020 and 0x0200 do. The mask 0x000A picks the second and fourth rows.
constexpr NativeType kNative[] = {
    {0x0001, 7890, 5047}, {0x0002, 7891, 5040}, {0x0004, 7892, 5041}, {0x0008, 7893, 5042},
    {0x0010, 7894, 5043}, {0x0020, 7895, 5040}, {0x0040, 7896, 5041}, {0x0080, 7897, 5042},
    {0x0200, 7898, 5040}, {0x0400, 7899, 5041}, {0x0800, 7900, 5042},
};

// The converter add-ons' types of the dialog kind, from their filter text.
void AddConverterTypes(int dialogKind, std::vector<FileType>* out) {
    char text[kFilterTextBytes] = {};
    char* write = text;
    AppendForeignFileFilters(dialogKind, &write, text + sizeof text);
    // Walks the pairs up to write, the end of what was appended. "Notes" and "*.txt" take 6 bytes
    // each with their NULs; an empty description ends the walk, and a description without patterns
    // is dropped.
    for (const char* p = text; p < write && *p;) {
        FileType t;
        t.description = p;
        p += t.description.size() + 1;
        if (p >= write) break;
        t.patterns = p;
        p += t.patterns.size() + 1;
        out->push_back(std::move(t));
    }
}

}  // namespace

void AddGraphicTypes(bool exportFilters, std::vector<FileType>* out) {
    if (!g_filters || !g_filters->Count || !g_filters->Get) return;
    const int n = g_filters->Count(exportFilters);
    for (int i = 0; i < n; ++i) {
        std::string name, e1, e2;
        // A filter that cannot be read or has no first extension is left out, and the others keep
        // their order.
        if (!g_filters->Get(exportFilters, i, &name, &e1, &e2) || e1.empty()) continue;
        FileType t;
        // The description separates with a comma, the patterns with a semicolon: "Bitmap", "bmp"
        // and "dib" give "Bitmap (*.bmp,*.dib)" and "*.bmp;*.dib".
        t.description = name + " (*." + e1 + (e2.empty() ? "" : ",*." + e2) + ")";
        t.patterns = "*." + e1 + (e2.empty() ? "" : ";*." + e2);
        out->push_back(std::move(t));
    }
}

void RegisterGraphicFilterServices(const GraphicFilterServices* services) { g_filters = services; }
const GraphicFilterServices* GraphicFilters() { return g_filters; }

std::vector<FileType> FileTypesOfMask(DWORD mask) {
    std::vector<FileType> types;
    for (const NativeType& n : kNative)
        if (mask & n.bit) types.push_back({Str(n.description), "*." + Str(n.extension)});
    if (mask & kTypeConverterImports) AddConverterTypes(kForeignOpenDialog, &types);
    if (mask & kTypeConverterExports) AddConverterTypes(kForeignSaveDialog, &types);
    // Pictures open through the command that makes them drawings.
    if ((mask & kTypeGraphicImports) && IsCommandAvailable(kCmdInsertPictureAsDrawing))
        AddGraphicTypes(false, &types);
    if (mask & kTypeGraphicExports) AddGraphicTypes(true, &types);
    return types;
}

std::string FilterText(const std::vector<FileType>& types, size_t bytes) {
    std::string text;
    for (const FileType& t : types) {
        const size_t more = t.description.size() + t.patterns.size() + 2;
        // The extra 1 keeps room for the closing NUL: texts of 10 and 5 characters need 17 bytes,
        // and 18 with it. Stopping at the first pair that does not fit, instead of skipping it,
        // keeps a type's place in the text equal to its place in the vector.
        if (text.size() + more + 1 > bytes) break;
        text += t.description;
        text += '\0';
        text += t.patterns;
        text += '\0';
    }
    text += '\0';
    return text;
}

std::string FirstPatternExtension(const FileType& type) {
    // Without a semicolon find gives npos, and substr then takes the whole text.
    std::string first = type.patterns.substr(0, type.patterns.find(';'));
    const size_t dot = first.find('.');
    if (dot == std::string::npos) return {};
    std::string ext = first.substr(dot + 1);
    if (ext.empty() || ext.size() > 10 || ext.find_first_of("*?") != std::string::npos) return {};
    return ext;
}

bool PathMatchesType(const char* path, const FileType& type) {
    const char* name = path;
    // Finds the name after the last separator, so that a point in a folder's name is not taken for
    // the start of the extension.
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    const char* dot = std::strrchr(name, '.');
    const std::string ext = dot ? dot + 1 : "";
    for (size_t start = 0; start <= type.patterns.size();) {
        size_t end = type.patterns.find(';', start);
        if (end == std::string::npos) end = type.patterns.size();
        const std::string one = type.patterns.substr(start, end - start);
        start = end + 1;
        const size_t d = one.find('.');
        if (d == std::string::npos) continue;
        const std::string want = one.substr(d + 1);
        // "*.*" matches every path, with or without an extension; a path without one matches
        // nothing else.
        if (want == "*" || (!ext.empty() && strcasecmp(want.c_str(), ext.c_str()) == 0)) return true;
    }
    return false;
}
