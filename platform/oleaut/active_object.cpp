/*
 * Keeps a process-wide list of running objects by class id and tells the Automation channel when a
 * class gains or loses one. Registering appends an entry, revoking removes it by cookie, and a
 * lookup scans in order, asking the channel only when nothing here matches.
 */
#include "platform/oleaut/active_object.h"

#include <vector>

#include "platform/com/hresult.h"
#include "platform/ipc/automation_channel_client.h"
#include "platform/ipc/automation_channel_server.h"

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
    // A weak entry takes no reference, so its object must be revoked before it dies.
    if (strong) object->AddRef();
    // On wrap-around 0 is skipped, since a failed call leaves 0 in *cookie.
    if (++g_lastCookie == 0) ++g_lastCookie;
    Registrations().push_back({g_lastCookie, clsid, object, strong});
    *cookie = g_lastCookie;
    AutomationChannelNoteActive(clsid, true);
    return S_OK;
}

HRESULT RevokeActiveObject(DWORD cookie, void*) {
    auto& all = Registrations();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->cookie != cookie) continue;
        // Copied and erased before the Release, which may run code that re-enters this list.
        const Registration gone = *it;
        all.erase(it);
        if (gone.strong) gone.object->Release();
        AutomationChannelNoteActive(gone.clsid, false);
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT GetLocalActiveObject(REFCLSID clsid, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    for (const Registration& r : Registrations())
        if (r.clsid == clsid) return r.object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
    return MK_E_UNAVAILABLE;
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** out) {
    const HRESULT hr = GetLocalActiveObject(clsid, out);
    // Any other failure, such as one from QueryInterface, is returned without asking the channel.
    return hr == MK_E_UNAVAILABLE ? ChannelGetActiveObject(clsid, out) : hr;
}
