// CVSimpleParent: the owner of a fixed set of child slots (0 to 4) that every
// object owning a collection aggregates (the collection in slot 0; the root
// of the user-interface objects uses slots 0 to 3).
//
// Its IPersistStream writes and reads the child block: the number of
// occupied slots, then per slot its number, the child's class and record.
#pragma once

#include "core/component/parent_object.h"

constexpr LONG kSimpleParentSlots = 5;

class CVSimpleParent : public CVParentObject {
    PLX_FRAMEWORK_CLASS(CVSimpleParent)

public:
    ~CVSimpleParent();

    void OnLastExternalRelease() override;
    void OnFirstExternalRef() override {}
    bool HoldsChild(LONG slot) override { return slot >= 0 && slot < kSimpleParentSlots && slots_[slot]; }

    STDMETHODIMP NewEnum(REFCLSID enumeratorClass, REFIID iid, void** out) override;
    STDMETHODIMP ReleaseEnum(IVChangeSink* sink) override { return E_FAIL; }
    STDMETHODIMP Add(IUnknown* object) override { return E_FAIL; }
    STDMETHODIMP AddAt(LONG position, IUnknown* object) override { return E_FAIL; }
    // SetChild: stores the child in the slot, releasing the one held there.
    STDMETHODIMP AddAtID(LONG slot, IUnknown* object) override;
    STDMETHODIMP Remove(IUnknown* object) override { return E_FAIL; }
    STDMETHODIMP DeleteAt(LONG position) override { return E_FAIL; }
    // RemoveChild: releases the slot's child.
    STDMETHODIMP DeleteID(LONG slot) override;
    STDMETHODIMP ItemAt(LONG position, REFIID iid, void** out) override;
    // GetChild: E_FAIL for an empty slot.
    STDMETHODIMP ItemAtID(LONG slot, REFIID iid, void** out) override;
    STDMETHODIMP_(LONG) Count() override;
    STDMETHODIMP PositionOf(LONG id, LONG* position) override { return E_FAIL; }

    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;

    HRESULT SetChild(LONG slot, IUnknown* object) { return AddAtID(slot, object); }
    HRESULT RemoveChild(LONG slot) { return DeleteID(slot); }
    HRESULT GetChild(LONG slot, REFIID iid, void** out) { return ItemAtID(slot, iid, out); }

private:
    void Store(LONG slot, IVChildLink* link);
    void ReleaseSlots();

    IVChildLink* slots_[kSimpleParentSlots] = {};
};

// Whoever includes this header links the class's registration.
[[gnu::used]] static const ClassInfoRecord* const kSimpleParentClassLinked = &CVSimpleParent::s_classInfo;
