// Arbitrary bytes read as an import list, as the converter reads the
// "PlexaImports" section of the program's initialisation file: every entry
// is taken within the bytes, a listed type keeps a pattern of its own, and
// no filter of the table names anything but a plain file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "addons/flowconv/file_names.h"
#include "addons/flowconv/import_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ImportTypeTable table;
    AddImportType(&table, {"*.AF3;*.AF2", "", "ABC FlowCharter"});
    AddImportType(&table, {"*.WMF", "imwmf9.flt", "Windows Metafile"});
    ImportTypeSources sources;
    sources.filterPaths = "/nonexistent-filters";
    std::vector<char> list(data, data + size);
    ParseImportList(&table, sources, list.data(), list.size());
    for (const ImportType& t : table.types) {
        if (t.pattern.empty()) std::abort();
        if (!t.filterFile.empty() && !IsPlainFileName(t.filterFile)) std::abort();
    }
    return 0;
}
