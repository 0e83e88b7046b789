// What the generic parents (the collection and the simple parent) share: the
// change sink they notify, the parent link their children call, the owner
// sink, and the identity of the object that aggregates them.
#pragma once

#include "core/component/child_object.h"
#include "platform/com/persist.h"
#include "platform/com/storage_interfaces.h"

// What a collection tells its owner and its live enumerators, in slot order.
struct IVChangeSink : IUnknown {
    STDMETHOD(Added)(LONG id, LONG position) PURE;                 // 3
    STDMETHOD(Changed)(LONG id, LONG value) PURE;                  // 4
    STDMETHOD(Notice)(LONG a, LONG b, LONG c) PURE;                // 5: nothing sends it
    STDMETHOD(Deleted)(LONG id, LONG position) PURE;               // 6
    STDMETHOD(SetCollection)(IVParentCollection* collection) PURE;  // 7: null for none
};

// The parent link of a generic parent. Its IUnknown slots are internal
// references, so a child's hold never makes the parent referenced from
// outside; holding (ChildReferenceChanged) and the parent queries go to the
// controlling object, which is the aggregating family object.
class CVParentLinkInterface : public IVParentLink {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) final;
    STDMETHODIMP_(ULONG) AddRef() final;
    STDMETHODIMP_(ULONG) Release() final;
    STDMETHODIMP ChildReferenceChanged(BOOL referenced) final;
    STDMETHODIMP QueryParentObject(REFIID iid, void** out) final;
    virtual CVCOMObject* OwnerObject() = 0;

protected:
    ~CVParentLinkInterface() = default;
};

// The common body of CVCollection and CVSimpleParent (each keeps CVCOMPair
// as its class record's base).
class CVParentObject : public CVCOMPair,
                       public CVInterface<IVParentCollection>,
                       public CVInterface<IPersistStream>,
                       public CVParentLinkInterface {
public:
    CVCOMObject* OwnerObject() override { return this; }

    // The class of the controlling object, so that a collection inside a
    // family object reports the family's class.
    STDMETHODIMP GetClassID(CLSID* out) override;
    STDMETHODIMP IsDirty() override { return S_OK; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override { return S_OK; }

    // The id's element changed: the owner sink hears of it; E_INVALIDARG for
    // an id that holds no child.
    virtual HRESULT ChildChanged(LONG id, LONG value);
    // Whether the id (or slot) holds a child.
    virtual bool HoldsChild(LONG id) = 0;

    // A child removes itself: E_INVALIDARG when the id holds none.
    STDMETHODIMP ReleaseChildById(DWORD id) override;

    STDMETHODIMP SetOwnerSink(IVChangeSink* sink) override;
    STDMETHODIMP ClearOwnerSink() override;
    STDMETHODIMP Unsupported11(LONG value, void** out) override;
    STDMETHODIMP Unsupported14(LONG a, LONG b, void** out) override;
    STDMETHODIMP Unsupported17() override { return E_FAIL; }

protected:
    CVParentObject() = default;
    ~CVParentObject();

    IVParentLink* ThisParentLink() { return this; }
    IVParentCollection* ThisCollection() { return this; }
    IUnknown* Controlling() { return ControllingUnknown(); }
    // Takes the child link and gives the child this parent under the id.
    void LinkChild(IVChildLink* link, DWORD id);
    // Detaches and releases a child link.
    static void UnlinkChild(IVChildLink* link);

    IVChangeSink* ownerSink_ = nullptr;
};
