// CVCollection: the ordered collection that every collection object of the
// user-interface families aggregates. Elements are child objects kept under
// ids (an id is a place in the items array, free when empty); the order lists
// the ids in collection order. Up to five enumerators watch it through their
// change sinks; an owner sink hears of every change.
//
// Its IPersistStream writes and reads the collection block: the count, then
// runs of elements of one class, each element under its id.
#pragma once

#include "core/component/parent_object.h"

constexpr int kMaxCollectionEnumerators = 5;
constexpr LONG kCollectionGrowthStep = 12;

class CVCollection : public CVParentObject {
    PLX_FRAMEWORK_CLASS(CVCollection)

public:
    ~CVCollection();

    void OnLastExternalRelease() override;
    void OnFirstExternalRef() override {}
    bool HoldsChild(LONG id) override { return id >= 0 && id < capacity_ && items_[id]; }

    STDMETHODIMP NewEnum(REFCLSID enumeratorClass, REFIID iid, void** out) override;
    STDMETHODIMP ReleaseEnum(IVChangeSink* sink) override;
    STDMETHODIMP Add(IUnknown* object) override;
    STDMETHODIMP AddAt(LONG position, IUnknown* object) override;
    STDMETHODIMP AddAtID(LONG id, IUnknown* object) override;
    STDMETHODIMP Remove(IUnknown* object) override;
    STDMETHODIMP DeleteAt(LONG position) override;
    STDMETHODIMP DeleteID(LONG id) override;
    STDMETHODIMP ItemAt(LONG position, REFIID iid, void** out) override;
    STDMETHODIMP ItemAtID(LONG id, REFIID iid, void** out) override;
    STDMETHODIMP_(LONG) Count() override { return count_; }
    STDMETHODIMP PositionOf(LONG id, LONG* position) override;

    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;

    LONG Capacity() const { return capacity_; }

private:
    // Room for id n: both arrays grow to max(n + 1, capacity + 12) entries.
    HRESULT Grow(LONG n);
    // Stores a linked child under a free id at a position of the order.
    void Insert(IVChildLink* link, LONG id, LONG position);
    void NotifyAdded(LONG id, LONG position);
    void ReleaseEverything();

    IVChildLink** items_ = nullptr;
    DWORD* order_ = nullptr;
    IVChangeSink* enumeratorSinks_[kMaxCollectionEnumerators] = {};
    LONG capacity_ = 0;
    LONG growthStep_ = kCollectionGrowthStep;
    LONG count_ = 0;
};

// Whoever includes this header links the class's registration.
[[gnu::used]] static const ClassInfoRecord* const kCollectionClassLinked = &CVCollection::s_classInfo;
