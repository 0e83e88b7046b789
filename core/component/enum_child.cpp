/*
 * Walks a collection by position and hands out its elements as variants or as typed interface
 * pointers. Both forms of Next draw on NextOne, which alone advances the position by reading.
 * SetCollection must supply a collection first, or Next and Clone return E_INVALIDARG. While the
 * walk lasts, Added and Deleted shift the position to follow changes, and the last external
 * release cuts the tie to the collection.
 */
#include "core/component/enum_child.h"

PLX_DEFINE_CLASS(CVEnumChild, CVCOMPair, CLSID_CVEnumChild, IID_IEnumVARIANT, kClassKindGeneral, 0)

// The change sink is reached only through the framework table (lookup kind
// 6), where it also answers for IUnknown.
PLX_INTERFACE_MAP_BEGIN(CVEnumChild)
PLX_INTERFACE(kLookupQuery | kLookupForwarded | kEntryInterface, IID_IEnumVARIANT, IEnumVARIANT)
PLX_INTERFACE(kLookupQuery | kLookupForwarded | kEntryInterface, IID_IVTypedEnumerator, IVTypedEnumerator)
PLX_INTERFACE(kLookupForwarded | kEntryInterface, IID_IVChangeSink, CVChangeSinkInterface)
PLX_INTERFACE(kLookupForwarded | kEntryInterface, IID_IUnknown, CVChangeSinkInterface)
PLX_INTERFACE_MAP_END()

STDMETHODIMP CVChangeSinkInterface::QueryInterface(REFIID iid, void** out) {
    // Kind 6 finds the sink's own entry for IUnknown, so a holder asking for it stays on internal
    // references; the ordinary query would give the main table and an external one.
    return OwnerObject()->InternalQueryInterface(kLookupKindForward, iid, out);
}
STDMETHODIMP_(ULONG) CVChangeSinkInterface::AddRef() { return static_cast<ULONG>(OwnerObject()->AddInternalRef()); }
STDMETHODIMP_(ULONG) CVChangeSinkInterface::Release() {
    return static_cast<ULONG>(OwnerObject()->ReleaseInternalRef());
}

CVEnumChild::~CVEnumChild() {
    if (IVParentCollection* c = collection_) {
        collection_ = nullptr;
        c->Release();
    }
}

// Out of use: the collection forgets this sink and is let go.
void CVEnumChild::OnLastExternalRelease() {
    // The field is emptied first, so a SetCollection made during ReleaseEnum cannot release the
    // collection twice; the reference in c keeps the collection alive until the end. CVCOMPair
    // calls this before lowering the root's count, so the enumerator outlives a sink reference
    // given back here.
    if (IVParentCollection* c = collection_) {
        collection_ = nullptr;
        c->ReleaseEnum(this);
        c->Release();
    }
}

HRESULT CVEnumChild::NextOne(REFIID iid, void** out) {
    // With three elements, position 3 gives S_FALSE and stays there, so elements appended later
    // can still be fetched.
    if (position_ >= static_cast<DWORD>(collection_->Count())) return S_FALSE;
    HRESULT hr = collection_->ItemAt(static_cast<LONG>(position_), iid, out);
    if (FAILED(hr)) return hr;
    ++position_;
    return S_OK;
}

STDMETHODIMP CVEnumChild::Next(ULONG count, VARIANT* items, ULONG* fetched) {
    if (fetched) *fetched = 0;
    if (count > 0 && !items) return E_POINTER;
    for (ULONG i = 0; i < count; ++i) VariantInit(&items[i]);
    if (!collection_ || count == 0) return E_INVALIDARG;
    ULONG n = 0;
    for (; n < count; ++n) {
        IUnknown* element = nullptr;
        HRESULT hr = NextOne(IID_IUnknown, reinterpret_cast<void**>(&element));
        if (hr == S_FALSE) break;
        if (FAILED(hr)) {
            for (ULONG i = 0; i < n; ++i) VariantClear(&items[i]);
            return hr;
        }
        // The reference from ItemAt passes to the variant, so VariantClear gives it back if a
        // later element fails.
        items[n].vt = VT_UNKNOWN;
        items[n].punkVal = element;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
}

STDMETHODIMP CVEnumChild::Next(ULONG count, REFIID iid, void** items, ULONG* fetched) {
    if (fetched) *fetched = 0;
    if (count > 0 && !items) return E_POINTER;
    for (ULONG i = 0; i < count; ++i) items[i] = nullptr;
    if (!collection_ || count == 0) return E_INVALIDARG;
    ULONG n = 0;
    for (; n < count; ++n) {
        HRESULT hr = NextOne(iid, &items[n]);
        if (hr == S_FALSE) break;
        if (FAILED(hr)) {
            for (ULONG i = 0; i < n; ++i) {
                static_cast<IUnknown*>(items[i])->Release();
                items[i] = nullptr;
            }
            return hr;
        }
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
}

// No bound: a later Next simply finds nothing.
STDMETHODIMP CVEnumChild::Skip(ULONG count) {
    position_ += count;
    return S_OK;
}

STDMETHODIMP CVEnumChild::Reset() {
    position_ = 0;
    return S_OK;
}

STDMETHODIMP CVEnumChild::Clone(IEnumVARIANT** out) {
    return Clone(IID_IEnumVARIANT, reinterpret_cast<void**>(out));
}

// A new enumerator of the controlling object's class, at the same position.
STDMETHODIMP CVEnumChild::Clone(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!collection_) return E_INVALIDARG;
    IPersist* persist = nullptr;
    CLSID clsid{};
    HRESULT hr = ControllingUnknown()->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist));
    if (FAILED(hr)) return hr;
    hr = persist->GetClassID(&clsid);
    persist->Release();
    if (FAILED(hr)) return hr;
    hr = collection_->NewEnum(clsid, iid, out);
    if (FAILED(hr)) return hr;
    IEnumVARIANT* clone = nullptr;
    if (SUCCEEDED(static_cast<IUnknown*>(*out)->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&clone)))) {
        clone->Skip(position_);
        clone->Release();
    }
    return S_OK;
}

STDMETHODIMP CVEnumChild::Added(LONG, LONG position) {
    // With position_ 2, an insertion at 0 moves the next element from 2 to 3 and position_
    // follows. An insertion at 2 also counts, so the new element is passed over; one at 3 is still
    // to come.
    if (position >= 0 && static_cast<DWORD>(position) <= position_) ++position_;
    return S_OK;
}

STDMETHODIMP CVEnumChild::Deleted(LONG, LONG position) {
    // With position_ 2, deleting 1 moves the next element down to 1 and position_ follows.
    // Deleting 2 changes nothing, as its successor slides into place. At position_ 0 the test
    // fails, so it cannot wrap.
    if (position >= 0 && static_cast<DWORD>(position) < position_) --position_;
    return S_OK;
}

STDMETHODIMP CVEnumChild::SetCollection(IVParentCollection* collection) {
    // Referenced before the old one is released, so setting the same collection again cannot drop
    // its last reference.
    if (collection) collection->AddRef();
    IVParentCollection* old = collection_;
    collection_ = collection;
    if (old) old->Release();
    return S_OK;
}
