// The table of the file types the converter imports: its own formats and
// the picture formats graphic filter files read, in description order, from
// the library's import list (RCDATA 138), the program's initialisation file
// (section "PlexaImports") and the built-in strings 161 to 163. It feeds the
// Open dialog's filter and decides by extension whether a file is
// importable and whether a filter reads it.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct ImportType {
    std::string pattern;      // upper case, "*.EXT" or "*.A;*.B"
    std::string filterFile;   // empty for the converter's own types
    std::string description;
};

// What the table asks of the program (the drawing context answers it).
struct ImportTypeSources {
    HMODULE module;            // the converter library, with RCDATA 138 and the strings
    std::string profileName;   // the program's initialisation file; empty: none read
    std::string filterPaths;   // the program's FilterPaths ("" when the read failed)
    std::string programPath;   // the program's executable file
};

struct ImportTypeTable {
    std::vector<ImportType> types;
    std::string filterFolder;       // ends with "\" once computed
    bool folderKnown = false;
    std::string filterLibrary;
    bool libraryKnown = false;
    bool loaded = false;
};

constexpr WORD kImportListResource = 138;

// 0, or 1 when the import list resource is missing. Loads once.
int LoadImportTypes(ImportTypeTable* table, const ImportTypeSources& sources);
// The first entry one of whose ";" patterns names the extension (no case), or null.
const ImportType* FindImportType(const ImportTypeTable& table, const std::string& extension);
int BuildImportFilter(ImportTypeTable* table, const ImportTypeSources& sources, std::string* filter);
const std::string& GetFilterFolder(ImportTypeTable* table, const ImportTypeSources& sources);
// The filter library's name ("ISGDI32.DLL" by default); empty when the
// profile names something other than a plain file name.
const std::string& GetFilterLibraryPath(ImportTypeTable* table, const ImportTypeSources& sources);
size_t AddImportType(ImportTypeTable* table, ImportType type);
// Parses an import list (zero-ended entries ended by an empty one) into the table.
void ParseImportList(ImportTypeTable* table, const ImportTypeSources& sources, const char* list, size_t size);
