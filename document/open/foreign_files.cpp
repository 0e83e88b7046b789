/*
 * Decides from a path's extension whether a converter add-on handles it, and hands the path to
 * that add-on. ForeignFileTable drives this: a row ties a command to a dialog kind and two string
 * resources, and a path matches when its extension is among the row's patterns.
 * FindForeignFileCommand does the matching, IsForeignFile and OpenForeignFile also require a bound
 * add-on, and the two filter functions write and read the dialog's NUL-separated list. Host
 * services may be absent, so they are tested before they are called.
 */
#include "document/open/foreign_files.h"

#include <cctype>
#include <cstring>

#include "core/text/path_helpers.h"
#include "core/text/resource_loaders.h"
#include "document/open/open_services.h"
#include "shell/commands/command_table.h"

// Rows are tried from the top and scans stop at command 0, so a new row must go above the last
// one. 1520 and 1524 share their strings, so only the dialog kind tells opening from saving.
const ForeignFileRow ForeignFileTable[] = {
    {1525, kForeignOpenDialog, 5201, 5202},
    {1526, kForeignOpenDialog, 5203, 5204},
    {1520, kForeignOpenDialog, 5205, 5206},
    {1524, kForeignSaveDialog, 5205, 5206},
    {0, 0, 0, 0},
};

namespace {

constexpr int kPatternText = 128;
constexpr int kPictureFilterMax = 64;

// A host that supplies its own check overrides the command table's answer.
bool Available(WORD command) {
    const OpenDocumentServices* s = OpenServices();
    if (s && s->IsCommandAvailable) return s->IsCommandAvailable(command);
    return IsCommandAvailable(command);
}

bool Bound(WORD command) {
    const OpenDocumentServices* s = OpenServices();
    return s && s->IsAddonBound && s->IsAddonBound(command);
}

// The first text is a slice with no terminator of its own, so its length is compared before its
// characters.
bool SameText(const char* a, size_t an, const char* b) {
    if (std::strlen(b) != an) return false;
    for (size_t i = 0; i < an; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The extension after the file name's last '.'; empty when it has none.
bool ExtensionOf(const char* path, char* out, size_t size) {
    out[0] = 0;
    if (!path) return false;
    const char* name = FileNamePart(path);
    if (!name) name = path;
    const char* dot = std::strrchr(name, '.');
    // A name that ends in a dot, such as "plan.", counts as having no extension.
    if (!dot || !dot[1]) return false;
    size_t n = std::strlen(dot + 1);
    // An extension too long for the buffer is refused, not cut, since a shortened one could match
    // a pattern by accident.
    if (n >= size) return false;
    for (size_t i = 0; i <= n; ++i) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(dot[1 + i])));
    return true;
}

// Whether one of the ';'-separated patterns ("*.dwg") names the extension.
bool PatternsMatch(const char* patterns, size_t length, const char* extension) {
    // With "*.dwg;*.dxf" and "dxf", the first pass compares "dwg", at moves to 6, and the second
    // pass skips "*." and matches "dxf". Wildcards get no other meaning: "*.*" is reduced to "*",
    // which does not match an ordinary extension.
    size_t at = 0;
    while (at < length) {
        size_t end = at;
        while (end < length && patterns[end] && patterns[end] != ';') ++end;
        size_t p = at;
        if (p < end && patterns[p] == '*') ++p;
        if (p < end && patterns[p] == '.') ++p;
        if (SameText(patterns + p, end - p, extension)) return true;
        if (end >= length || !patterns[end]) break;
        at = end + 1;
    }
    return false;
}

bool RowMatches(const ForeignFileRow& row, const char* extension) {
    char patterns[kPatternText] = {};
    int n = LoadResString(0, row.patterns, patterns, sizeof patterns);
    // A pattern string that cannot be loaded leaves the row matching nothing.
    return n > 0 && PatternsMatch(patterns, static_cast<size_t>(n), extension);
}

bool IsNativeFile(const char* path) {
    const OpenDocumentServices* s = OpenServices();
    // The 0 asks for no default kind, so an unknown extension is not taken for a native one.
    return s && s->GetFileKindOfName && s->GetFileKindOfName(path, 0) != 0;
}

}  // namespace

void AppendForeignFileFilters(int dialogKind, char** write, const char* end) {
    if (!write || !*write || !end) return;
    for (const ForeignFileRow* row = ForeignFileTable; row->command; ++row) {
        if (row->dialogKind != dialogKind || !Available(row->command)) continue;
        char name[kPatternText] = {}, patterns[kPatternText] = {};
        int nn = LoadResString(0, row->filterName, name, sizeof name);
        int np = LoadResString(0, row->patterns, patterns, sizeof patterns);
        // The 2 counts both terminators. The pair is written whole or not at all, so the list
        // never holds a name without its patterns. The empty name that ends the list is left to
        // the caller.
        if (end - *write < nn + np + 2) return;
        std::memcpy(*write, name, static_cast<size_t>(nn) + 1);
        *write += nn + 1;
        std::memcpy(*write, patterns, static_cast<size_t>(np) + 1);
        *write += np + 1;
    }
}

WORD FindForeignFileCommand(int dialogKind, const char* path) {
    char extension[kPatternText];
    if (!ExtensionOf(path, extension, sizeof extension)) return 0;
    // Table rows come before picture filters, so an extension found in both goes to its row's
    // command.
    for (const ForeignFileRow* row = ForeignFileTable; row->command; ++row)
        if (row->dialogKind == dialogKind && RowMatches(*row, extension) && Available(row->command)) return row->command;
    if (dialogKind != kForeignOpenDialog || !Available(kCmdInsertPictureAsDrawing)) return 0;
    const OpenDocumentServices* s = OpenServices();
    if (!s || !s->GetPictureImportFilters) return 0;
    PictureFilterExtensions filters[kPictureFilterMax] = {};
    int count = s->GetPictureImportFilters(filters, kPictureFilterMax);
    // The reported count may exceed the array, so it is capped before the loop indexes with it.
    if (count > kPictureFilterMax) count = kPictureFilterMax;
    for (int i = 0; i < count; ++i) {
        PictureFilterExtensions& f = filters[i];
        // SameText measures these texts with strlen, so both are terminated here whatever the
        // service wrote.
        f.extension[sizeof f.extension - 1] = f.second[sizeof f.second - 1] = 0;
        if (SameText(extension, std::strlen(extension), f.extension) ||
            (f.second[0] && SameText(extension, std::strlen(extension), f.second)))
            return kCmdInsertPictureAsDrawing;
    }
    return 0;
}

WORD IsForeignFile(int dialogKind, const char* path) {
    if (IsNativeFile(path)) return 0;
    WORD command = FindForeignFileCommand(dialogKind, path);
    return command && Bound(command) ? command : 0;
}

int OpenForeignFile(int dialogKind, const char* path) {
    WORD command = FindForeignFileCommand(dialogKind, path);
    const OpenDocumentServices* s = OpenServices();
    // The services pointer needs no test of its own: Bound is false when it is null, and the
    // condition stops there.
    if (!command || !Bound(command) || !s->RunBoundAddon) return -1;
    return s->RunBoundAddon(command, path);
}

int MatchForeignFileFilter(const char* path, const char* filterList, DWORD listLength) {
    if (!filterList || IsNativeFile(path)) return 0;
    char extension[kPatternText];
    if (!ExtensionOf(path, extension, sizeof extension)) return 0;
    // The list: name, patterns pairs, each NUL-ended, ended by an empty name.
    DWORD at = 0;
    // For "CAD\0*.dwg\0\0" the name moves at to 4 and the patterns move it to 10, where the empty
    // name ends the walk. The strnlen calls keep the walk inside listLength even if a terminator
    // is missing.
    while (at < listLength && filterList[at]) {
        at += static_cast<DWORD>(strnlen(filterList + at, listLength - at)) + 1;
        if (at >= listLength) break;
        const char* patterns = filterList + at;
        size_t n = strnlen(patterns, listLength - at);
        at += static_cast<DWORD>(n) + 1;
        if (!PatternsMatch(patterns, n, extension)) continue;
        // The first filter that matches settles the answer. Only save rows count here, since an
        // add-on that merely opens the format cannot write it.
        for (const ForeignFileRow* row = ForeignFileTable; row->command; ++row)
            if (row->dialogKind == kForeignSaveDialog && RowMatches(*row, extension) && Bound(row->command)) return 2;
        return 1;
    }
    return 0;
}
