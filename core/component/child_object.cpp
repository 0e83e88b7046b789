/*
 * Keeps the tie between a child and its parent in step with the child's outside references. The
 * parent pointer is a counted reference, while ChildReferenceChanged passes on only the changes
 * between no outside reference and some, so SetParentLink must carry that state over when the
 * parent changes. The child link's IUnknown works on the internal count, which lets a parent hold
 * the child without counting as an outside user.
 */
#include "core/component/child_object.h"

PLX_DEFINE_ABSTRACT_CLASS(CVChild, CVCOMPair)

// Through the child link: the object's own identity and the link itself,
// both only for lookup kind 2.
PLX_INTERFACE_MAP_BEGIN(CVChild)
PLX_INTERFACE(kLookupChild | kEntryChildIdentity, IID_IUnknown, CVChildLinkInterface)
PLX_INTERFACE(kLookupChild | kEntryChildLink, IID_IVChildLink, CVChildLinkInterface)
PLX_INTERFACE_MAP_END()

STDMETHODIMP CVChildLinkInterface::QueryInterface(REFIID iid, void** out) {
    return OwnerObject()->InternalQueryInterface(kLookupKindChild, iid, out);
}
STDMETHODIMP_(ULONG) CVChildLinkInterface::AddRef() { return static_cast<ULONG>(OwnerObject()->AddInternalRef()); }
STDMETHODIMP_(ULONG) CVChildLinkInterface::Release() {
    return static_cast<ULONG>(OwnerObject()->ReleaseInternalRef());
}

void CVChild::OnLastExternalRelease() {
    // Detaches before the parent is told, because that call gives up the reference that kept the
    // parent alive for outside users.
    if (MayDetach()) OnDetach();
    if (parent_) parent_->ChildReferenceChanged(0);
}

void CVChild::OnFirstExternalRef() {
    if (parent_) parent_->ChildReferenceChanged(1);
}

STDMETHODIMP CVChild::SetParentLink(IVParentLink* parent, DWORD id) {
    if (parent) parent->AddRef();  // first, so that re-linking to the same parent keeps it
    if (IVParentLink* old = parent_) {
        // Parents hear of presence, not of the count: with three outside references the old parent
        // gets a single 0 and the new one a single 1.
        if (externalCount_ > 0) old->ChildReferenceChanged(0);
        parent_ = nullptr;
        old->Release();
    }
    parent_ = parent;
    childId_ = id;
    if (parent) {
        if (externalCount_ > 0) parent->ChildReferenceChanged(1);
    } else {
        OnDetach();
    }
    return S_OK;
}

STDMETHODIMP CVChild::QueryObject(REFIID iid, void** out) {
    return InternalQueryInterface(kLookupKindQuery, iid, out);
}

HRESULT CVChild::QueryParent(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!parent_) return E_NOINTERFACE;
    return parent_->QueryParentObject(iid, out);
}

HRESULT CVChild::GetIndexInParent(LONG* position) {
    if (!position) return E_POINTER;
    *position = -1;
    if (!parent_) return E_FAIL;
    IVParentCollection* collection = nullptr;
    HRESULT hr = parent_->QueryInterface(IID_IVParentCollection, reinterpret_cast<void**>(&collection));
    if (FAILED(hr)) return hr;
    if (!collection) return E_NOINTERFACE;
    hr = collection->PositionOf(static_cast<LONG>(childId_), position);
    collection->Release();
    return hr;
}

HRESULT CVChild::CallParentWithId() {
    if (!parent_) return E_INVALIDARG;
    return parent_->ReleaseChildById(childId_);
}
