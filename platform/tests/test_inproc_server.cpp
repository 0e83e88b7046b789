// A tiny in-process server for the class-object tests: one class whose
// objects answer a number, with the usual server exports.
#include <atomic>

#include "platform/com/class_objects.h"
#include "platform/com/unknown_impl.h"
#include "platform/tests/test_inproc_server.h"

namespace {

// Live objects, and below them outstanding locks; DllCanUnloadNow answers S_OK only when both are
// zero.
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

class ServerObject final : public UnknownImpl<ITestServerValue, IID_ITestServerValue> {
public:
    ServerObject() { ++g_objects; }
    ~ServerObject() override { --g_objects; }
    STDMETHODIMP_(LONG) Value() override { return 4242; }
};

class ServerFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        return QueryOneInterface<IID_IClassFactory>(static_cast<IClassFactory*>(this), riid, ppv);
    }
    // The factory is static: references count as locks of the server.
    STDMETHODIMP_(ULONG) AddRef() override { ++g_locks; return 2; }
    STDMETHODIMP_(ULONG) Release() override { --g_locks; return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* o = new ServerObject;
        HRESULT hr = o->QueryInterface(riid, ppv);
        // Gives up the reference from creation. After a successful query the caller's reference
        // keeps the object; after a failed one this destroys it and g_objects falls back.
        o->Release();
        return hr;
    }
    // Shares g_locks with AddRef and Release, so an explicit lock and a factory reference hold the
    // server in the same way.
    STDMETHODIMP LockServer(BOOL lock) override {
        lock ? ++g_locks : --g_locks;
        return S_OK;
    }
};

ServerFactory g_factory;

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
    if (clsid != kTestServerClass) {
        *ppv = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    // A reference handed out here counts in g_locks until the caller releases it.
    return g_factory.QueryInterface(riid, ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}
