#include "platform/com/external_lock.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

std::mutex g_mutex;
std::map<IUnknown*, ULONG> g_locks;  // by identity (the object's IUnknown)
std::map<DWORD, IUnknown*> g_holds;  // outside holds by cookie, each an identity's reference
DWORD g_nextHold = 1;

IUnknown* IdentityOf(IUnknown* object) {
    IUnknown* identity = nullptr;
    if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
        return nullptr;
    return identity;  // AddRef'd
}

}  // namespace

HRESULT CoLockObjectExternal(IUnknown* object, BOOL lock, BOOL lastUnlockReleases) {
    if (!object) return E_INVALIDARG;
    IUnknown* identity = IdentityOf(object);
    if (!identity) return E_INVALIDARG;
    if (lock) {
        // The identity's reference from QueryInterface becomes the lock's.
        std::lock_guard<std::mutex> guard(g_mutex);
        ++g_locks[identity];
        return S_OK;
    }
    bool held = false;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        auto it = g_locks.find(identity);
        if (it != g_locks.end()) {
            held = true;
            if (--it->second == 0) g_locks.erase(it);
        }
    }
    // The query's reference, then the lock's; the object may go with the last.
    identity->Release();
    if (held) identity->Release();
    return S_OK;
}

ULONG CoExternalLockCount(IUnknown* object) {
    if (!object) return 0;
    IUnknown* identity = IdentityOf(object);
    if (!identity) return 0;
    ULONG count = 0;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        auto it = g_locks.find(identity);
        if (it != g_locks.end()) count = it->second;
    }
    identity->Release();
    return count;
}

HRESULT CoHoldForOutside(IUnknown* object, DWORD* cookie) {
    if (cookie) *cookie = 0;
    if (!object || !cookie) return E_INVALIDARG;
    IUnknown* identity = IdentityOf(object);
    if (!identity) return E_INVALIDARG;
    std::lock_guard<std::mutex> guard(g_mutex);
    *cookie = g_nextHold++;
    g_holds[*cookie] = identity;  // the query's reference is the hold's
    return S_OK;
}

HRESULT CoReleaseOutsideHold(DWORD cookie) {
    IUnknown* identity = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        auto it = g_holds.find(cookie);
        if (it == g_holds.end()) return E_INVALIDARG;
        identity = it->second;
        g_holds.erase(it);
    }
    identity->Release();
    return S_OK;
}

HRESULT CoDisconnectObject(IUnknown* object, DWORD) {
    if (!object) return E_INVALIDARG;
    IUnknown* identity = IdentityOf(object);
    if (!identity) return E_INVALIDARG;
    std::vector<IUnknown*> dropped;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        for (auto it = g_holds.begin(); it != g_holds.end();) {
            if (it->second == identity) {
                dropped.push_back(identity);
                it = g_holds.erase(it);
            } else {
                ++it;
            }
        }
        auto lock = g_locks.find(identity);
        if (lock != g_locks.end()) {
            dropped.insert(dropped.end(), lock->second, identity);
            g_locks.erase(lock);
        }
    }
    // The object may go with the last of these: the query's reference
    // first, while the dropped ones still keep it.
    identity->Release();
    for (IUnknown* o : dropped) o->Release();
    return S_OK;
}
