#include "core/component/parent_object.h"

STDMETHODIMP CVParentLinkInterface::QueryInterface(REFIID iid, void** out) {
    return OwnerObject()->InternalQueryInterface(kLookupKindQuery, iid, out);
}
STDMETHODIMP_(ULONG) CVParentLinkInterface::AddRef() { return static_cast<ULONG>(OwnerObject()->AddInternalRef()); }
STDMETHODIMP_(ULONG) CVParentLinkInterface::Release() {
    return static_cast<ULONG>(OwnerObject()->ReleaseInternalRef());
}

STDMETHODIMP CVParentLinkInterface::ChildReferenceChanged(BOOL referenced) {
    IUnknown* controlling = OwnerObject()->ControllingUnknown();
    if (referenced)
        controlling->AddRef();
    else
        controlling->Release();
    return S_OK;
}

STDMETHODIMP CVParentLinkInterface::QueryParentObject(REFIID iid, void** out) {
    return OwnerObject()->ControllingUnknown()->QueryInterface(iid, out);
}

CVParentObject::~CVParentObject() {
    if (IVChangeSink* sink = ownerSink_) {
        ownerSink_ = nullptr;
        sink->Release();
    }
}

STDMETHODIMP CVParentObject::GetClassID(CLSID* out) {
    if (!out) return E_POINTER;
    if (Controlling() == OwnUnknown()) return CVCOMObject::GetClassID(out);
    *out = GUID_NULL;
    IPersist* persist = nullptr;
    HRESULT hr = Controlling()->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist));
    if (FAILED(hr)) return hr;
    hr = persist->GetClassID(out);
    persist->Release();
    return hr;
}

HRESULT CVParentObject::ChildChanged(LONG id, LONG value) {
    if (!HoldsChild(id)) return E_INVALIDARG;
    if (ownerSink_) ownerSink_->Changed(id, value);
    return S_OK;
}

STDMETHODIMP CVParentObject::ReleaseChildById(DWORD id) {
    if (id > 0x7FFFFFFF || !HoldsChild(static_cast<LONG>(id))) return E_INVALIDARG;
    return DeleteID(static_cast<LONG>(id));
}

STDMETHODIMP CVParentObject::SetOwnerSink(IVChangeSink* sink) {
    if (sink) sink->AddRef();
    IVChangeSink* old = ownerSink_;
    ownerSink_ = sink;
    if (old) old->Release();
    return S_OK;
}

STDMETHODIMP CVParentObject::ClearOwnerSink() { return SetOwnerSink(nullptr); }

STDMETHODIMP CVParentObject::Unsupported11(LONG, void** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

STDMETHODIMP CVParentObject::Unsupported14(LONG, LONG, void** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

void CVParentObject::LinkChild(IVChildLink* link, DWORD id) { link->SetParentLink(ThisParentLink(), id); }

void CVParentObject::UnlinkChild(IVChildLink* link) {
    link->SetParentLink(nullptr, 0);
    link->Release();
}
