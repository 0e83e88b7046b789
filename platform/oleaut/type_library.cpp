/*
 * Turns a module path, with an optional library number at its end, into a type library built from
 * tables that the module exports. The path is split, the module found or loaded, its export called
 * for the tables, and the chosen one handed to CreateTypeLibFromTables.
 */
#include "platform/oleaut/type_library.h"

#include <cstdlib>
#include <string>

#include "platform/kernel/modules.h"

namespace {

// The module path and the library's number: "path\N" names the Nth, a path
// without such an ending the first.
bool SplitPath(LPCOLESTR wide, std::string* path, UINT* number) {
    path->clear();
    for (const OLECHAR* c = wide; *c; ++c) {
        if (*c > 0xFF) return false;  // no module path of this layer holds such a character
        path->push_back(static_cast<char>(*c));
    }
    *number = 1;
    const size_t sep = path->find_last_of("\\/");
    // Only one to four digits after the last separator count as a number: "a.dll\3" gives "a.dll"
    // and 3, while "a.dll\12345" stays whole.
    if (sep != std::string::npos && sep + 1 < path->size() &&
        path->find_first_not_of("0123456789", sep + 1) == std::string::npos && sep + 1 + 5 > path->size()) {
        *number = static_cast<UINT>(std::strtoul(path->c_str() + sep + 1, nullptr, 10));
        path->resize(sep);
    }
    // Numbers start at 1, so an ending of "\0" is refused.
    return !path->empty() && *number > 0;
}

}  // namespace

HRESULT LoadTypeLib(LPCOLESTR wide, ITypeLib** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!wide) return E_INVALIDARG;
    std::string path;
    UINT number = 0;
    if (!SplitPath(wide, &path, &number)) return TYPE_E_CANTLOADLIBRARY;
    HMODULE module = GetModuleHandleA(path.c_str());
    // GetModuleHandleA adds no reference, so only a module loaded here may be freed on failure.
    const bool loaded = !module;
    if (loaded) module = LoadLibraryA(path.c_str());
    if (!module) return TYPE_E_CANTLOADLIBRARY;
    auto libraries = reinterpret_cast<PlexaTypeLibrariesFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, kTypeLibrariesExport)));
    UINT count = 0;
    const TypeLibTable* const* tables = libraries ? libraries(&count) : nullptr;
    const HRESULT hr = tables && number <= count && tables[number - 1]
                           ? CreateTypeLibFromTables(tables[number - 1], 0, out)
                           : TYPE_E_CANTLOADLIBRARY;
    if (FAILED(hr) && loaded) FreeLibrary(module);
    return hr;
}
