/*
 * Answers COM's requests for class objects and for unloading from one registered table of function
 * pointers. Until RegisterClassObjectServices has set the table, no class is served and unloading
 * is allowed.
 */
#include "shell/help/class_object_exports.h"

#include "core/base/service_tables.h"

namespace {

const ClassObjectServices* g_services = nullptr;

}  // namespace

void RegisterClassObjectServices(const ClassObjectServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(ClassObjectServices, g_services);

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (g_services && g_services->GetProxyClassObject &&
        g_services->GetProxyClassObject(clsid, iid, out) == S_OK)
        return S_OK;
    // A refusing factory hands nothing on.
    *out = nullptr;
    HRESULT hr = CLASS_E_CLASSNOTAVAILABLE;
    if (g_services && g_services->GetAutomationClassObject) hr = g_services->GetAutomationClassObject(clsid, iid, out);
    if (FAILED(hr)) *out = nullptr;
    return hr;
}

HRESULT DllCanUnloadNow() {
    // Only an exact S_FALSE ends the question here; any other answer, a failure code included,
    // leaves the decision to OleServerCanUnload.
    if (g_services && g_services->AnyProxyObjectsAlive && g_services->AnyProxyObjectsAlive() == S_FALSE)
        return S_FALSE;
    if (g_services && g_services->OleServerCanUnload) return g_services->OleServerCanUnload();
    return S_OK;
}
