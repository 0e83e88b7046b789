// The proxy library plxprx32: the proxy module as an in-process server of
// its own, exporting its class objects and its unload test. It binds to the
// platform layer of the process that loads it.
#include "automation/proxy/proxy_object.h"
#include "automation/proxy/proxy_server.h"
#include "platform/kernel/modules.h"

namespace {
[[maybe_unused]] HINSTANCE g_instance = 0;  // the library's own module
}  // namespace

// Only the main library's build names a library file.
BSTR ProxyServerLibraryPath() { return nullptr; }

PLEXA_MODULE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    return ProxyGetClassObject(clsid, iid, out);
}

PLEXA_MODULE_EXPORT HRESULT DllCanUnloadNow() { return ProxyCanUnloadNow(); }

PLEXA_MODULE_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
    return TRUE;
}

namespace {
const PlexaExport kExports[] = {PLEXA_EXPORT(1, DllGetClassObject), PLEXA_EXPORT(2, DllCanUnloadNow)};
const PlexaModuleRecord kModule = {"plxprx32", kExports, sizeof kExports / sizeof kExports[0]};
}  // namespace

PLEXA_MODULE_TABLE(kModule)
