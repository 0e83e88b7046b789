/*
 * Carries out identity, lifetime and interface lookup for framework objects from the tables in
 * their class records. InitCOMObject makes a constructed object usable: it builds the class table
 * if needed, sets the first reference, then creates the eager inner objects. Later queries search
 * the record's hash, and the kind of the entry found decides whether the object, an inner object
 * or a hook answers. Other inner objects wait for the first query that needs them. At count zero,
 * FinalRelease lets the aggregates go before deleting the object.
 */
#include "core/component/com_object.h"

#include <cstring>

#include "core/component/class_table.h"

LONG LiveObjectCount = 0;

ClassInfoHolder CVCOMObject::s_holder = {nullptr, false};
ClassInfoRecord CVCOMObject::s_classInfo = {"CVCOMObject", sizeof(CVCOMObject), nullptr, nullptr, 0, 0, nullptr,
                                            &CVCOMObject::InterfaceMap, nullptr, 0, nullptr, 0, nullptr, 0, nullptr};
static ClassRegistration s_registration_CVCOMObject(&CVCOMObject::s_holder, &CVCOMObject::s_classInfo);

// Every interface of the root lives at the object's start, in the main table.
WORD CVCOMObject::InterfaceMap(WORD index, InterfaceMapEntry* out) {
    static const InterfaceMapEntry kEntries[] = {
        MapMarker(kEntryOwnStart),
        MapFixedEntry(kLookupQuery | kEntryIdentity, &IID_IUnknown, 0),
        MapFixedEntry(kLookupQuery | kEntryIdentity, &IID_IPersist, 0),
        MapFixedEntry(kLookupQuery | kEntryIdentity, &IID_IVFrameworkObject, 0),
        MapFixedEntry(kLookupQuery | kEntryInterface, &IID_IVFrameworkObject2, 0),
    };
    return ReadInterfaceMap(kEntries, static_cast<WORD>(sizeof(kEntries) / sizeof(kEntries[0])), index, out);
}

// The count starts at -256, so an AddRef and Release pair in a derived constructor goes to -255
// and back and does not meet the zero that destroys.
CVCOMObject::CVCOMObject() : refCount_(kConstructionRefCount), controllingUnknown_(OwnUnknown()) {
    ++LiveObjectCount;
}

CVCOMObject::~CVCOMObject() { --LiveObjectCount; }

STDMETHODIMP CVCOMObject::QueryInterface(REFIID iid, void** out) {
    return InternalQueryInterface(kLookupKindQuery, iid, out);
}
STDMETHODIMP_(ULONG) CVCOMObject::AddRef() { return static_cast<ULONG>(InternalAddRef()); }
STDMETHODIMP_(ULONG) CVCOMObject::Release() { return static_cast<ULONG>(InternalRelease()); }

STDMETHODIMP CVCOMObject::GetClassID(CLSID* out) {
    if (!out) return E_POINTER;
    const ClassInfoRecord* r = GetClassInfo();
    if (!r || !r->classId) {
        *out = GUID_NULL;
        return E_FAIL;
    }
    *out = *r->classId;
    return S_OK;
}

const ClassInfoRecord* CVCOMObject::GetClassInfo() { return &s_classInfo; }
CVCOMObject* CVCOMObject::OwnerObject() { return this; }

void CVCOMObject::DeletingDestructor(UINT flags) {
    this->CVCOMObject::~CVCOMObject();
    // The size must be that of the allocated class, and the destructor is not virtual, so
    // PLX_FRAMEWORK_CLASS overrides this method with each class's own type.
    if (flags & 1) MemFree(this, sizeof(CVCOMObject));
}

LONG CVCOMObject::InternalAddRef() { return ++refCount_; }

LONG CVCOMObject::InternalRelease() {
    LONG count = --refCount_;
    // Told while the object is still whole; at zero FinalRelease then destroys it, so no member
    // may be touched afterwards.
    OnRefCountChanged(count);
    if (count == 0) {
        FinalRelease();
        return 0;
    }
    return count;
}

STDMETHODIMP CVCOMObject::QueryUnknownInterface(REFIID iid, uintptr_t parameter, void** out) {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP CVCOMObject::LoadTypeInfoForLocale(const GUID* libraryKey, LCID locale, TypeInfoCache* cache) {
    return DISP_E_UNKNOWNINTERFACE;
}

void CVCOMObject::FinalRelease() {
    // Must come before the destructors: GetClassInfo then still gives the derived class's record,
    // and slots in derived members still exist.
    ReleaseAggregates(true);
    DeletingDestructor(1);
}

void CVCOMObject::ReleaseAggregates(bool release) {
    const ClassInfoRecord* r = GetClassInfo();
    if (!r || !InterfaceTableHasAggregates(r->interfaceTable)) return;
    for (const InterfaceMapEntry* e = r->interfaceTable; e->kind != 0; ++e) {
        BYTE k = EntryKindOf(*e);
        if (k < kEntryAggregate || k > kEntryAggregateFixed) continue;
        // The cache owns no reference, since FillCacheSlot gave it back, so it is cleared without
        // a Release.
        if (k != kEntryAggregate) *reinterpret_cast<IUnknown**>(ObjectBytes() + e->cachePosition) = nullptr;
        IUnknown** slot = reinterpret_cast<IUnknown**>(ObjectBytes() + e->innerSlotPosition);
        IUnknown* inner = *slot;
        *slot = nullptr;
        if (release && inner) inner->Release();
    }
}

// Creates the inner object on first use, with the controlling unknown as its outer. The slot owns
// the reference; the pointer put in inner is borrowed, and the caller must not release it.
HRESULT CVCOMObject::EnsureInnerObject(const InterfaceMapEntry& entry, IUnknown** inner) {
    IUnknown** slot = reinterpret_cast<IUnknown**>(ObjectBytes() + entry.innerSlotPosition);
    if (!*slot) {
        const CLSID* clsid = reinterpret_cast<const CLSID*>(entry.innerParameter);
        if (!clsid) return E_NOINTERFACE;
        HRESULT hr = CreateRegisteredObject(*clsid, controllingUnknown_, IID_IUnknown, reinterpret_cast<void**>(slot));
        if (FAILED(hr)) {
            *slot = nullptr;
            return hr;
        }
    }
    *inner = *slot;
    return S_OK;
}

// The cache takes the inner object's interface; the reference that the
// inner object took (on the outer unknown) is given back at once.
HRESULT CVCOMObject::FillCacheSlot(const InterfaceMapEntry& entry, IUnknown* inner) {
    IUnknown** cache = reinterpret_cast<IUnknown**>(ObjectBytes() + entry.cachePosition);
    if (*cache) return S_OK;
    HRESULT hr = inner->QueryInterface(*entry.iid, reinterpret_cast<void**>(cache));
    if (FAILED(hr)) {
        *cache = nullptr;
        return hr;
    }
    // If kept, this would be a reference the object holds on itself, and its count could not reach
    // zero.
    if (*cache) (*cache)->Release();
    return S_OK;
}

HRESULT CVCOMObject::ReturnInterfaceAt(DWORD position, void** out) {
    IUnknown* itf = reinterpret_cast<IUnknown*>(ObjectBytes() + position);
    // Goes through the table at that position, so the interface itself picks the count:
    // CVInterface the controlling unknown's, CVChangeSinkInterface the internal one.
    itf->AddRef();
    *out = itf;
    return S_OK;
}

int CVCOMObject::CreateEagerAggregates() {
    const ClassInfoRecord* r = GetClassInfo();
    if (!r->interfaceTable || r->interfaceTable[0].kind == 0) return 1;
    for (const InterfaceMapEntry* e = r->interfaceTable; e->kind != 0; ++e) {
        BYTE k = EntryKindOf(*e);
        if (k != kEntryAggregateCached && k != kEntryAggregateFixed) continue;
        IUnknown* inner = nullptr;
        // Inner objects already made stay in their slots; FinalRelease lets them go when the
        // creator drops the failed object.
        if (FAILED(EnsureInnerObject(*e, &inner))) return 0;
        if (FAILED(FillCacheSlot(*e, inner))) return 0;
    }
    return 1;
}

STDMETHODIMP CVCOMObject::InternalQueryInterface(WORD lookupKind, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const ClassInfoRecord* r = GetClassInfo();
    // The lookup kind goes into the high byte: kind 1 searches with 0x0100, kind 6 with 0x0600.
    const InterfaceMapEntry* e =
        ProbeInterfaceTable(r->hash, r->hashSize, iid, static_cast<WORD>(lookupKind << 8));
    if (!e) return E_NOINTERFACE;
    BYTE k = EntryKindOf(*e);
    if (IsFixedEntryKind(k)) return ReturnInterfaceAt(e->position, out);
    IUnknown* inner = nullptr;
    HRESULT hr;
    switch (k) {
        case kEntryAggregate:
            hr = EnsureInnerObject(*e, &inner);
            if (FAILED(hr)) return hr;
            return inner->QueryInterface(iid, out);
        case kEntryAggregateCached:
        case kEntryAggregateFixed: {
            hr = EnsureInnerObject(*e, &inner);
            if (FAILED(hr)) return hr;
            hr = FillCacheSlot(*e, inner);
            if (FAILED(hr)) return hr;
            if (k == kEntryAggregateFixed) return ReturnInterfaceAt(e->position, out);
            IUnknown* cached = *reinterpret_cast<IUnknown**>(ObjectBytes() + e->cachePosition);
            if (!cached) return E_NOINTERFACE;
            cached->AddRef();
            *out = cached;
            return S_OK;
        }
        case kEntryForward: {
            hr = EnsureInnerObject(*e, &inner);
            if (FAILED(hr)) return hr;
            IVFrameworkObject* framework = nullptr;
            hr = inner->QueryInterface(IID_IVFrameworkObject, reinterpret_cast<void**>(&framework));
            if (FAILED(hr)) return hr;
            hr = framework->InternalQueryInterface(kLookupKindForward, iid, out);
            framework->Release();
            return hr;
        }
        case kEntryHook: return QueryUnknownInterface(iid, e->innerParameter, out);
        default: return E_NOINTERFACE;
    }
}

int InitCOMObject(CVCOMObject* object, IUnknown* outer) {
    const ClassInfoRecord* r = object->GetClassInfo();
    object->refCount_ = 0;
    if (!r->hash) BuildClassTableOf(const_cast<ClassInfoRecord*>(r));
    if (outer) object->controllingUnknown_ = outer;
    // No inner object has been made yet, so the slots are cleared without releasing what they
    // contain.
    object->ReleaseAggregates(false);
    // Set before the eager aggregates: without an outer unknown, FillCacheSlot's query and Release
    // go from 1 to 2 and back, whereas from 0 they would end at 0 and destroy the object.
    object->refCount_ = 1;
    if (!r->interfaceTable) return 0;
    return object->CreateEagerAggregates();
}
