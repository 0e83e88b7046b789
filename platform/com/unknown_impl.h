// The IUnknown most objects of this layer share: an object that is one
// interface, known by IID_IUnknown and the ids it lists, and a reference
// count that deletes the object when it reaches zero.
#pragma once

#include <atomic>

#include "platform/com/unknown.h"

// QueryInterface for an object that is the one interface Interface: itself,
// AddRef'd, for IID_IUnknown and each of Iids; E_NOINTERFACE (and null) else.
template <IID... Iids, class Interface>
HRESULT QueryOneInterface(Interface* self, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || ((riid == Iids) || ...)) {
        *ppv = self;
        self->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// A heap object implementing Interface, made with a count of 1.
template <class Interface, IID... Iids>
class UnknownImpl : public Interface {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        return QueryOneInterface<Iids...>(static_cast<Interface*>(this), riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG r = --refs_;
        if (r == 0) delete this;
        return r;
    }

protected:
    UnknownImpl() = default;
    virtual ~UnknownImpl() = default;
    UnknownImpl(const UnknownImpl&) = delete;
    UnknownImpl& operator=(const UnknownImpl&) = delete;

private:
    std::atomic<ULONG> refs_{1};
};
