// What the layer's monikers share: their class id, no persistent state
// read back, themselves as their reduction, generic composition, and the
// operations none of them offers.
#pragma once

#include "platform/com/item_moniker.h"
#include "platform/com/storage_interfaces.h"
#include "platform/com/unknown_impl.h"

template <CLSID const* Class>
class MonikerBase : public UnknownImpl<IMoniker, IID_IMoniker, IID_IPersistStream, IID_IPersist> {
public:
    STDMETHODIMP GetClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = *Class;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream*) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP BindToStorage(IBindCtx*, IMoniker*, REFIID, void** ppv) override {
        if (ppv) *ppv = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP Reduce(IBindCtx*, DWORD, IMoniker** toLeft, IMoniker** reduced) override {
        if (toLeft) *toLeft = nullptr;
        if (!reduced) return E_POINTER;
        AddRef();
        *reduced = this;
        return MK_S_REDUCED_TO_SELF;
    }
    STDMETHODIMP ComposeWith(IMoniker* right, BOOL onlyIfNotGeneric, IMoniker** composite) override {
        if (!composite) return E_POINTER;
        *composite = nullptr;
        if (onlyIfNotGeneric) return MK_E_NEEDGENERIC;
        return CreateGenericComposite(this, right, composite);
    }
    STDMETHODIMP GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return MK_E_UNAVAILABLE; }
    STDMETHODIMP Inverse(IMoniker** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP CommonPrefixWith(IMoniker*, IMoniker** prefix) override {
        if (prefix) *prefix = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP RelativePathTo(IMoniker*, IMoniker** path) override {
        if (path) *path = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG* eaten, IMoniker** out) override {
        if (eaten) *eaten = 0;
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
};

