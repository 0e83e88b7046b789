// CVEnumChild: the enumerator behind every collection's _NewEnum. It walks
// its collection by position and follows the collection's changes through
// its change sink, so that deleting the element just returned skips nothing
// and inserting before the position returns nothing twice.
#pragma once

#include "core/component/parent_object.h"
#include "platform/oleaut/enum_variant.h"

// The typed enumerator: elements as interface pointers of a chosen interface.
struct IVTypedEnumerator : IUnknown {
    STDMETHOD(Next)(ULONG count, REFIID iid, void** items, ULONG* fetched) PURE;  // 3
    STDMETHOD(Skip)(ULONG count) PURE;                                            // 4
    STDMETHOD(Reset)() PURE;                                                      // 5
    STDMETHOD(Clone)(REFIID iid, void** out) PURE;                                // 6
};

// The change sink of an enumerator. Its IUnknown slots are internal
// references: the collection holds it without keeping the enumerator in use.
class CVChangeSinkInterface : public IVChangeSink {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) final;
    STDMETHODIMP_(ULONG) AddRef() final;
    STDMETHODIMP_(ULONG) Release() final;
    virtual CVCOMObject* OwnerObject() = 0;

protected:
    ~CVChangeSinkInterface() = default;
};

class CVEnumChild : public CVCOMPair,
                    public CVInterface<IEnumVARIANT>,
                    public CVInterface<IVTypedEnumerator>,
                    public CVChangeSinkInterface {
    PLX_FRAMEWORK_CLASS(CVEnumChild)

public:
    ~CVEnumChild();

    void OnLastExternalRelease() override;
    void OnFirstExternalRef() override {}

    // IEnumVARIANT: elements as VT_UNKNOWN variants.
    STDMETHODIMP Next(ULONG count, VARIANT* items, ULONG* fetched) override;
    STDMETHODIMP Clone(IEnumVARIANT** out) override;
    // Both enumerators.
    STDMETHODIMP Skip(ULONG count) override;
    STDMETHODIMP Reset() override;
    // The typed enumerator.
    STDMETHODIMP Next(ULONG count, REFIID iid, void** items, ULONG* fetched) override;
    STDMETHODIMP Clone(REFIID iid, void** out) override;

    // The change sink.
    STDMETHODIMP Added(LONG id, LONG position) override;
    STDMETHODIMP Changed(LONG id, LONG value) override { return S_OK; }
    STDMETHODIMP Notice(LONG a, LONG b, LONG c) override { return S_OK; }
    STDMETHODIMP Deleted(LONG id, LONG position) override;
    STDMETHODIMP SetCollection(IVParentCollection* collection) override;

    DWORD Position() const { return position_; }

private:
    // The element at the position as iid, the position advanced: S_OK, or
    // S_FALSE when the collection ran out, or the collection's error.
    HRESULT NextOne(REFIID iid, void** out);

    IVParentCollection* collection_ = nullptr;  // holds one reference
    DWORD position_ = 0;                        // 0: before the first element
};

// Whoever includes this header links the class's registration.
[[gnu::used]] static const ClassInfoRecord* const kEnumChildClassLinked = &CVEnumChild::s_classInfo;
