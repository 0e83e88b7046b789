/*
 * Keeps the process's table of registered class objects and its list of loaded in-process servers,
 * and turns a class id into a class object. A request goes to the table first, then to the
 * registry's module, then to the Automation channel, and CoCreateInstance makes one object from
 * the factory it gets. Both lists and the cookie counter are shared by the threads under one
 * mutex, while a registration belongs to the thread that made it and goes at the latest when that
 * thread's COM count ends.
 */
#include "platform/com/class_objects.h"

#include <mutex>
#include <thread>
#include <vector>

#include "platform/com/com_init.h"
#include "platform/com/guid.h"
#include "platform/ipc/automation_channel_client.h"
#include "platform/ipc/automation_channel_server.h"
#include "platform/kernel/modules.h"
#include "platform/registry/registry.h"

namespace {

// object is a counted reference, taken on registering and given back by whichever of
// CoRevokeClassObject and ReleaseThreadClassObjects removes the entry.
struct Registration {
    DWORD cookie;
    CLSID clsid;
    IUnknown* object;
    DWORD clsctx;
    DWORD flags;
    bool used;  // a single-use registration that has handed out its object
    std::thread::id thread;
};

struct LoadedServer {
    HMODULE module;
};

// Not recursive, so calls that may come back into these functions, such as Release, QueryInterface
// and the servers' exports, are made after it is let go.
std::mutex g_mutex;
std::vector<Registration> g_registrations;
std::vector<LoadedServer> g_servers;
DWORD g_nextCookie = 1;

// The active registration for clsid in one of the contexts, AddRef'd; null when none.
IUnknown* TakeRegisteredObject(REFCLSID clsid, DWORD clsctx) {
    IUnknown* object = nullptr;
    bool usedUp = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (Registration& r : g_registrations) {
            // A used-up entry is passed over but stays listed, so its cookie can still be revoked.
            if (r.clsid != clsid || (r.clsctx & clsctx) == 0 || r.used) continue;
            if (r.flags == REGCLS_SINGLEUSE) {
                r.used = true;
                usedUp = (r.clsctx & CLSCTX_LOCAL_SERVER) != 0;
            }
            // Taken under the lock, before another thread's revoke can give back the table's
            // reference.
            r.object->AddRef();
            object = r.object;
            break;
        }
    }
    // A single-use class object handed out is no longer offered to other processes.
    if (usedUp) AutomationChannelNoteClass(clsid, false);
    return object;
}

// The InprocServer32 module named for clsid, or an HRESULT failure.
HRESULT InprocServerPath(REFCLSID clsid, char* path, DWORD size) {
    // The prefix, a 38-character braced id, the 15-character suffix and the zero take 6 + 38 + 15
    // + 1 = 60 of the 64.
    char key[64] = "CLSID\\";
    GuidToStringA(clsid, key + 6, sizeof(key) - 6);
    std::strcat(key, "\\InprocServer32");
    HKEY hkey = 0;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_QUERY_VALUE, &hkey) != ERROR_SUCCESS)
        return REGDB_E_CLASSNOTREG;
    DWORD type = 0;
    // One byte is held back for the zero written below, as a registry string may be stored without
    // one.
    DWORD cb = size - 1;
    LONG err = RegQueryValueExA(hkey, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &cb);
    RegCloseKey(hkey);
    // A key without a default value counts as not registered, which lets CoGetClassObject go on to
    // a local server; the other failures end the search there.
    if (err == ERROR_FILE_NOT_FOUND) return REGDB_E_CLASSNOTREG;
    if (err != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return CO_E_DLLNOTFOUND;
    path[cb] = 0;
    if (path[0] == 0) return CO_E_DLLNOTFOUND;
    return S_OK;
}

HRESULT GetInprocServerClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
    char path[MAX_PATH + 1];
    HRESULT hr = InprocServerPath(clsid, path, sizeof(path));
    if (FAILED(hr)) return hr;
    HMODULE module = LoadLibraryA(path);
    if (!module) return CO_E_DLLNOTFOUND;
    auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    if (!getClassObject) {
        FreeLibrary(module);
        return CO_E_ERRORINDLL;
    }
    // The list holds one load of each server; a repeated load gives its count back.
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (const LoadedServer& s : g_servers)
            if (s.module == module) known = true;
        if (!known) g_servers.push_back({module});
    }
    if (known) FreeLibrary(module);
    hr = getClassObject(clsid, riid, ppv);
    if (FAILED(hr)) *ppv = nullptr;
    return hr;
}

}  // namespace

HRESULT CoRegisterClassObject(REFCLSID clsid, LPUNKNOWN object, DWORD clsctx, DWORD flags, LPDWORD cookie) {
    if (!cookie || !object) return E_INVALIDARG;
    *cookie = 0;
    if (!CoIsInitializedOnThread()) return CO_E_NOTINITIALIZED;
    if (flags & REGCLS_SUSPENDED) return E_INVALIDARG;
    DWORD use = flags & (REGCLS_MULTIPLEUSE | REGCLS_MULTI_SEPARATE);
    if (use == (REGCLS_MULTIPLEUSE | REGCLS_MULTI_SEPARATE)) return E_INVALIDARG;
    // A multiple-use registration for 0x4 is stored as 0x5; a REGCLS_MULTI_SEPARATE one keeps the
    // contexts it was given.
    if (use == REGCLS_MULTIPLEUSE && (clsctx & CLSCTX_LOCAL_SERVER)) clsctx |= CLSCTX_INPROC_SERVER;
    object->AddRef();
    std::lock_guard<std::mutex> lock(g_mutex);
    Registration r{g_nextCookie++, clsid, object, clsctx, use, false, std::this_thread::get_id()};
    // Cookies skip 0 when the counter wraps, so 0 in *cookie means no registration.
    if (g_nextCookie == 0) g_nextCookie = 1;
    g_registrations.push_back(r);
    *cookie = r.cookie;
    if (clsctx & CLSCTX_LOCAL_SERVER) AutomationChannelNoteClass(clsid, true);
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    IUnknown* object = nullptr;
    Registration gone{};
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (auto it = g_registrations.begin(); it != g_registrations.end(); ++it) {
            if (it->cookie != cookie) continue;
            object = it->object;
            gone = *it;
            g_registrations.erase(it);
            break;
        }
    }
    if (!object) return E_INVALIDARG;
    // A used-up entry was withdrawn from the channel when it was handed out, so it is not
    // withdrawn again.
    if ((gone.clsctx & CLSCTX_LOCAL_SERVER) && !gone.used) AutomationChannelNoteClass(gone.clsid, false);
    object->Release();
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, COSERVERINFO* serverInfo, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (serverInfo) return E_INVALIDARG;
    if (!CoIsInitializedOnThread()) return CO_E_NOTINITIALIZED;
    // A registered object settles the request: if it lacks riid, its error is returned and the
    // registry is not asked.
    if (IUnknown* object = TakeRegisteredObject(clsid, clsctx)) {
        HRESULT hr = object->QueryInterface(riid, ppv);
        object->Release();
        if (FAILED(hr)) *ppv = nullptr;
        return hr;
    }
    HRESULT hr = REGDB_E_CLASSNOTREG;
    if (clsctx & CLSCTX_INPROC_SERVER) hr = GetInprocServerClassObject(clsid, riid, ppv);
    // Only "not registered" leads on to the local server; a module that is named but does not load
    // is the final answer.
    if (hr == REGDB_E_CLASSNOTREG && (clsctx & CLSCTX_LOCAL_SERVER)) hr = ChannelGetClassObject(clsid, riid, ppv);
    return hr;
}

HRESULT GetLocalServerClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    // Asks for the local-server context alone, so an object registered just for in-process use is
    // not given out.
    IUnknown* object = TakeRegisteredObject(clsid, CLSCTX_LOCAL_SERVER);
    if (!object) return REGDB_E_CLASSNOTREG;
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    if (FAILED(hr)) *ppv = nullptr;
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsctx, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, clsctx, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, riid, ppv);
    factory->Release();
    if (FAILED(hr)) *ppv = nullptr;
    return hr;
}

void CoFreeUnusedLibraries() {
    std::vector<LoadedServer> servers;
    {
        // Works on a copy, since DllCanUnloadNow is foreign code and must run without the lock.
        std::lock_guard<std::mutex> lock(g_mutex);
        servers = g_servers;
    }
    // A server without DllCanUnloadNow stays loaded.
    std::vector<HMODULE> freed;
    for (const LoadedServer& s : servers) {
        auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(
            reinterpret_cast<void*>(GetProcAddress(s.module, "DllCanUnloadNow")));
        if (canUnload && canUnload() == S_OK) freed.push_back(s.module);
    }
    // Only what this call takes off the list is freed, so that two calls
    // never free one load twice.
    std::vector<HMODULE> taken;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (HMODULE m : freed)
            for (auto it = g_servers.begin(); it != g_servers.end(); ++it)
                if (it->module == m) {
                    g_servers.erase(it);
                    taken.push_back(m);
                    break;
                }
    }
    for (HMODULE m : taken) FreeLibrary(m);
}

void ReleaseThreadClassObjects() {
    std::vector<IUnknown*> objects;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto self = std::this_thread::get_id();
        for (auto it = g_registrations.begin(); it != g_registrations.end();) {
            if (it->thread == self) {
                objects.push_back(it->object);
                it = g_registrations.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Released before the unloading below, so a server whose last object goes here can already
    // agree to unload.
    for (IUnknown* o : objects) o->Release();
    CoFreeUnusedLibraries();
}
