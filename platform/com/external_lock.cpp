#include "platform/com/external_lock.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;
std::map<IUnknown*, ULONG> g_locks;  // by identity (the object's IUnknown)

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
