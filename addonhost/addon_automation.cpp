#include "addonhost/addon_automation.h"

#include "addonhost/addon_sessions.h"
#include "addonhost/automation_entry.h"
#include "automation/base/automation_object.h"
#include "automation/application/automation_session.h"
#include "automation/road/request_context.h"
#include "automation/road/request_services.h"
#include "automation/road/requests.h"
#include "automation/proxy/proxy_object.h"
#include "automation/proxy/proxy_server.h"
#include "core/base/service_tables.h"
#include "platform/com/class_objects.h"

namespace {
const AddonAutomationServices* g_services = nullptr;
DWORD g_proxyClassCookie = 0;

// Before an add-on runs: the Application is the running object, and the
// proxies' entry class is served in process, so that an add-on library
// reaches the Application by the class ({00021A03-...}) as a typed proxy.
// The registration is made again each time: the thread's COM ending drops it.
void PrepareAddonAutomation() {
    PrepareAutomationServer();
    if (g_proxyClassCookie) CoRevokeClassObject(g_proxyClassCookie);
    g_proxyClassCookie = 0;
    IUnknown* factory = nullptr;
    if (ProxyGetClassObject(CLSID_ProxyObject, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK) return;
    if (FAILED(CoRegisterClassObject(CLSID_ProxyObject, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                     &g_proxyClassCookie)))
        g_proxyClassCookie = 0;
    factory->Release();
}

// The request layer's functions for the host's callbacks.
const AddonAutomationServices kRequestLayer = {
    &MakeRequestContext,
    &ReleaseRequestContext,
    &TestContextMask,
    &CheckRequest,
    &RequestSize,
    &IsRequestPermittedBelowFull,
    &ExecuteRequest,
    &ExecutePropertyRequest,
    &PrepareAddonAutomation,
    &AutomationAlertResponse,
    &ContextMessage,
};

const AutomationHostServices kHost = {&GetSessionLastStatus, &FindAddonSession};
const AutomationSessionServices kSessions = {&OpenAutomationObjectSession, &CloseAutomationObjectSession};
}  // namespace
PLEXA_SERVICE_TABLE(AddonAutomationServices, g_services);

void RegisterAddonAutomationServices(const AddonAutomationServices* services) { g_services = services; }
const AddonAutomationServices* AddonAutomation() { return g_services; }

void InstallAddonAutomation() {
    RegisterAddonAutomationServices(&kRequestLayer);
    RegisterAutomationHostServices(&kHost);
    RegisterAutomationSessionServices(&kSessions);
}
