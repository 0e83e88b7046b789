// The entry object of the program's Automation proxies, made in process by
// its class: the road by which an add-on reaches the Application of the
// program that loaded it, as a typed proxy.
#include "addons/addonsupport/app_server.h"
#include "automation/proxy/proxy_object.h"
#include "platform/com/class_objects.h"

namespace {

LONG CreateProxyEntry(void** entry) {
    return CoCreateInstance(CLSID_ProxyObject, nullptr, CLSCTX_INPROC_SERVER, IID_ProxyEntryInterface, entry);
}

LONG AcceptProxyVersion(void* entry, DWORD version) {
    return static_cast<ProxyEntryInterface*>(entry)->IsProxyVersionSupported(version) ? S_OK : E_FAIL;
}

LONG GetProxyApplication(void* entry, DWORD attach, void** application) {
    TypedProxyInterface* typed = nullptr;
    const HRESULT hr = static_cast<ProxyEntryInterface*>(entry)->GetApplicationProxy(attach ? 1 : 0, &typed);
    *application = typed;
    return hr;
}

void ReleaseProxyEntry(void* entry) { static_cast<ProxyEntryInterface*>(entry)->Release(); }
void ReleaseProxyApplication(void* application) { static_cast<IUnknown*>(application)->Release(); }

const AppEntryServices kProxyEntry = {&CreateProxyEntry, &AcceptProxyVersion, &GetProxyApplication,
                                      &ReleaseProxyEntry, &ReleaseProxyApplication};

}  // namespace

const AppEntryServices* ProxyEntryServices() { return &kProxyEntry; }
