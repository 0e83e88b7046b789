// What the owners of the user-interface model share: the collection kept in
// a slot of the owner's simple parent, made on first request, and the
// persistence of the owner's child block.
#pragma once

#include "core/component/child_object.h"
#include "platform/com/persist.h"
#include "platform/com/storage_interfaces.h"

// The child of the slot as iid; when the slot is empty a new object of the
// class is stored there first.
HRESULT GetOrCreateSlotChild(IVParentCollection* parent, DWORD slot, REFCLSID childClass, REFIID iid, void** out);
// The child of the slot as iid, or a failure when the slot is empty.
HRESULT GetSlotChild(IVParentCollection* parent, DWORD slot, REFIID iid, void** out);

// The simple parent aggregated by an owner (its IVParentCollection, asked of
// the owner's controlling unknown), with one reference, or null.
IVParentCollection* OwnerChildren(IUnknown* controlling);
// Saves or loads the child block through the simple parent's own
// IPersistStream (the owner answers IPersistStream itself): inner is the
// owner's slot of the aggregated part, filled on first use.
HRESULT SaveOwnerChildren(IUnknown* controlling, IUnknown* const& inner, IStream* stream, BOOL clearDirty);
HRESULT LoadOwnerChildren(IUnknown* controlling, IUnknown* const& inner, IStream* stream);

// Runs fn on each element (as iid) of a collection in collection order; a
// failing call of fn stops the walk with its result.
template <class Interface, class Fn>
HRESULT ForEachElement(IVParentCollection* collection, REFIID iid, Fn fn) {
    if (!collection) return S_OK;
    const LONG count = collection->Count();
    for (LONG i = 0; i < count; ++i) {
        Interface* element = nullptr;
        if (FAILED(collection->ItemAt(i, iid, reinterpret_cast<void**>(&element))) || !element) continue;
        const HRESULT hr = fn(element, i);
        element->Release();
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// The framework object of class C behind an interface, or null (no
// reference is kept).
template <class C>
C* FrameworkObjectOf(IUnknown* object) {
    if (!object) return nullptr;
    IVFrameworkObject* framework = nullptr;
    if (FAILED(object->QueryInterface(IID_IVFrameworkObject, reinterpret_cast<void**>(&framework))) || !framework)
        return nullptr;
    CVCOMObject* owner = framework->OwnerObject();
    framework->Release();
    if (!owner || owner->GetClassInfo() != C::ClassInfo()) return nullptr;
    return static_cast<C*>(owner);
}

// An owner's collection property: the collection of slot 0 (made on first
// request) as iid, the result cleared first.
HRESULT GetOwnedCollection(IUnknown* controlling, DWORD slot, REFCLSID collectionClass, REFIID iid, void** out);

// The element of the id in the collection of a root's slot, as iid;
// referenced, or null.
template <class I>
I* RootSetById(IUnknown* root, DWORD slot, WORD id, REFIID iid) {
    IVParentCollection* children = root ? OwnerChildren(root) : nullptr;
    if (!children) return nullptr;
    IVParentCollection* sets = nullptr;
    GetSlotChild(children, slot, IID_IVParentCollection, reinterpret_cast<void**>(&sets));
    children->Release();
    if (!sets) return nullptr;
    I* set = nullptr;
    if (FAILED(sets->ItemAtID(id, iid, reinterpret_cast<void**>(&set)))) set = nullptr;
    sets->Release();
    return set;
}
