#include "automation/proxy/proxy_server.h"

#include <new>

#include "automation/proxy/event_sink.h"
#include "automation/proxy/proxy_object.h"

namespace {

using MakeInstance = HRESULT (*)(IUnknown* outer, REFIID riid, void** out);

HRESULT MakeEmptyProxy(IUnknown* outer, REFIID riid, void** out) { return CreateProxy(nullptr, 0, out, riid, outer); }
HRESULT MakeEventSink(IUnknown* outer, REFIID riid, void** out) { return CreateEventSink(out, riid, outer); }

class ClassObject;

class FactoryPart final : public IClassFactory {
public:
    FactoryPart(IUnknown* controlling, MakeInstance make) : controlling_(controlling), make_(make) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override { return controlling_->QueryInterface(riid, out); }
    STDMETHODIMP_(ULONG) AddRef() override { return controlling_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return controlling_->Release(); }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override { return make_(outer, riid, out); }
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock) AddProxyObjectCount();
        else TakeProxyObjectCount();
        return S_OK;
    }

private:
    IUnknown* controlling_;
    MakeInstance make_;
};

// A class object: its own IUnknown and the IClassFactory part made on first
// request; counted with the module's objects.
class ClassObject : public IUnknown {
public:
    explicit ClassObject(MakeInstance make) : make_(make) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_NOINTERFACE;
        *out = nullptr;
        IUnknown* answer = nullptr;
        if (riid == IID_IClassFactory) {
            if (!factory_) factory_ = new (std::nothrow) FactoryPart(this, make_);
            answer = factory_;
        } else if (riid == IID_IUnknown) {
            answer = this;
        }
        if (!answer) return E_NOINTERFACE;
        answer->AddRef();
        *out = answer;
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override {
        AddProxyObjectCount();
        return static_cast<ULONG>(++count_);
    }
    STDMETHODIMP_(ULONG) Release() override {
        TakeProxyObjectCount();
        if (count_ > 0) --count_;
        const LONG left = count_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    virtual ~ClassObject() { delete factory_; }
    virtual IUnknown* GetOuter() { return nullptr; }

private:
    LONG count_ = 0;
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
