/*
 * Reads and fills the numbered slots of an owner's simple parent, and routes saving and loading to
 * that part. Every path to the part starts with OwnerChildren, whose query also brings the part
 * into being.
 */
#include "uiobjects/ui_children.h"

#include "core/component/class_table.h"

HRESULT GetSlotChild(IVParentCollection* parent, DWORD slot, REFIID iid, void** out) {
    *out = nullptr;
    if (!parent) return E_FAIL;
    const HRESULT hr = parent->ItemAtID(static_cast<LONG>(slot), iid, out);
    // A success without an object counts as a failure, so callers may use the pointer after any
    // success.
    if (SUCCEEDED(hr) && !*out) return E_FAIL;
    return hr;
}

HRESULT GetOrCreateSlotChild(IVParentCollection* parent, DWORD slot, REFCLSID childClass, REFIID iid, void** out) {
    *out = nullptr;
    if (!parent) return E_FAIL;
    if (SUCCEEDED(GetSlotChild(parent, slot, iid, out))) return S_OK;
    IUnknown* created = nullptr;
    HRESULT hr = CreateRegisteredObject(childClass, nullptr, IID_IUnknown, reinterpret_cast<void**>(&created));
    if (FAILED(hr)) return hr;
    hr = parent->AddAtID(static_cast<LONG>(slot), created);
    // The creating reference is dropped whether or not the slot took the object; the caller's
    // reference comes from reading the slot again.
    created->Release();
    if (FAILED(hr)) return hr;
    return GetSlotChild(parent, slot, iid, out);
}

IVParentCollection* OwnerChildren(IUnknown* controlling) {
    IVParentCollection* children = nullptr;
    if (FAILED(controlling->QueryInterface(IID_IVParentCollection, reinterpret_cast<void**>(&children)))) return nullptr;
    return children;
}

namespace {
// inner is a reference to the owner's pointer because the query in OwnerChildren may fill it.
// Passed by value it would still be null on first use, and the test of inner must come after that
// query for the same reason.
HRESULT ChildrenPersist(IUnknown* controlling, IUnknown* const& inner, IPersistStream** out) {
    *out = nullptr;
    IVParentCollection* children = OwnerChildren(controlling);  // makes the part when missing
    if (!children) return E_NOINTERFACE;
    children->Release();
    if (!inner) return E_NOINTERFACE;
    return inner->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(out));
}
}  // namespace

HRESULT SaveOwnerChildren(IUnknown* controlling, IUnknown* const& inner, IStream* stream, BOOL clearDirty) {
    IPersistStream* persist = nullptr;
    HRESULT hr = ChildrenPersist(controlling, inner, &persist);
    if (FAILED(hr)) return hr;
    hr = persist->Save(stream, clearDirty);
    persist->Release();
    return hr;
}

HRESULT LoadOwnerChildren(IUnknown* controlling, IUnknown* const& inner, IStream* stream) {
    IPersistStream* persist = nullptr;
    HRESULT hr = ChildrenPersist(controlling, inner, &persist);
    if (FAILED(hr)) return hr;
    hr = persist->Load(stream);
    persist->Release();
    return hr;
}

HRESULT GetOwnedCollection(IUnknown* controlling, DWORD slot, REFCLSID collectionClass, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    IVParentCollection* children = OwnerChildren(controlling);
    if (!children) return E_NOINTERFACE;
    const HRESULT hr = GetOrCreateSlotChild(children, slot, collectionClass, iid, out);
    children->Release();
    return hr;
}
