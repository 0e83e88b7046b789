/*
 * Forwards the COM class object and unload calls to the shared Vcom functions, hands them the
 * module handle on process attach, and publishes the exports and the type library as static
 * tables.
 */
#include "shapedb/module.h"

#include "shapedb/vcom_parts.h"

PLEXA_MODULE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* out) {
    return VcomGetClassObject(clsid, riid, out);
}

PLEXA_MODULE_EXPORT HRESULT DllCanUnloadNow() { return VcomCanUnloadNow(); }

// The handle loads the module's strings and names its file for the type library.
PLEXA_MODULE_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) SetVcomModule(module);
    return TRUE;
}

PLEXA_MODULE_EXPORT const TypeLibTable* const* PlexaTypeLibraries(UINT* count) {
    // Static, because the caller receives a pointer to the array itself, which has to outlive the
    // call.
    static const TypeLibTable* const kLibraries[] = {ShapeDatabaseTypeLibrary()};
    *count = 1;
    return kLibraries;
}

namespace {
const PlexaExport kExports[] = {
    PLEXA_EXPORT(1, DllCanUnloadNow),
    PLEXA_EXPORT(2, DllGetClassObject),
    PLEXA_EXPORT(3, PlexaTypeLibraries),
};
const PlexaModuleRecord kModule = {"shapedb32", kExports, sizeof kExports / sizeof kExports[0]};
}  // namespace

PLEXA_MODULE_TABLE(kModule)
