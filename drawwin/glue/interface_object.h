// The least form of a private interface object: one interface, answered for
// IUnknown and its own id, counted references, deleted with the last.
#pragma once

#include "platform/com/unknown.h"

template <class Interface, const IID& kInterfaceId>
class InterfaceObject : public Interface {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == kInterfaceId) {
            *ppv = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~InterfaceObject() = default;

private:
    ULONG references_ = 1;
};
