#include "platform/oleaut/active_object.h"

#include <vector>

#include "platform/com/hresult.h"

namespace {

struct Registration {
    DWORD cookie;
    CLSID clsid;
    IUnknown* object;
    bool strong;
};
std::vector<Registration>& Registrations() {
    static std::vector<Registration> r;
    return r;
}
DWORD g_lastCookie = 0;

}  // namespace

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie) {
    if (cookie) *cookie = 0;
    if (!object || !cookie || flags > ACTIVEOBJECT_WEAK) return E_INVALIDARG;
    const bool strong = flags == ACTIVEOBJECT_STRONG;
    if (strong) object->AddRef();
    if (++g_lastCookie == 0) ++g_lastCookie;
    Registrations().push_back({g_lastCookie, clsid, object, strong});
    *cookie = g_lastCookie;
    return S_OK;
}

HRESULT RevokeActiveObject(DWORD cookie, void*) {
    auto& all = Registrations();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->cookie != cookie) continue;
        const Registration gone = *it;
        all.erase(it);
        if (gone.strong) gone.object->Release();
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    for (const Registration& r : Registrations())
        if (r.clsid == clsid) return r.object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
    return MK_E_UNAVAILABLE;
}
