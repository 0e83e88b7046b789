#include "automation/proxy/proxy_server.h"

#include <new>

#include "automation/proxy/event_sink.h"
#include "automation/proxy/proxy_object.h"

namespace {

using MakeInstance = HRESULT (*)(IUnknown* outer, REFIID riid, void** out);

HRESULT MakeEmptyProxy(IUnknown* outer, REFIID riid, void** out) { return CreateProxy(nullptr, 0, out, riid, outer); }
HRESULT MakeEventSink(IUnknown* outer, REFIID riid, void** out) { return CreateEventSink(out, riid, outer); }

class FactoryPart final : public ForwardingPart<IClassFactory> {
public:
    FactoryPart(IUnknown* controlling, MakeInstance make) : ForwardingPart(controlling), make_(make) {}
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override { return make_(outer, riid, out); }
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock) AddProxyObjectCount();
        else TakeProxyObjectCount();
        return S_OK;
    }

private:
    MakeInstance make_;
};

// A class object: its own IUnknown and the IClassFactory part made on first
// request; counted with the module's objects.
class ClassObject final : public CountedObject {
public:
    explicit ClassObject(MakeInstance make) : CountedObject(nullptr), make_(make) {}
    ~ClassObject() override { delete factory_; }

private:
    IUnknown* Find(REFIID riid) override {
        if (riid == IID_IClassFactory) {
            if (!factory_) factory_ = new (std::nothrow) FactoryPart(this, make_);
            return factory_;
        }
        return riid == IID_IUnknown ? this : nullptr;
    }

    MakeInstance make_;
    FactoryPart* factory_ = nullptr;
};

}  // namespace

HRESULT ProxyGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return CLASS_E_CLASSNOTAVAILABLE;
    *out = nullptr;
    MakeInstance make = nullptr;
    if (clsid == CLSID_ProxyObject) make = &MakeEmptyProxy;
    else if (clsid == CLSID_EventSink) make = &MakeEventSink;
    if (!make) return CLASS_E_CLASSNOTAVAILABLE;
    ClassObject* object = new (std::nothrow) ClassObject(make);
    if (!object) return CLASS_E_CLASSNOTAVAILABLE;
    object->AddRef();
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();  // a failed query destroys it
    return hr;
}

HRESULT ProxyCanUnloadNow() { return AnyProxyObjectsAlive() ? S_FALSE : S_OK; }
