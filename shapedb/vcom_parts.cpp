/*
 * Supplies the framework's stock objects (child links, pointer list, class factory, enumerators)
 * and the module's class-object entry points. A walk over a collection is kept as a key, not a
 * position: MakeCollectionEnumerator sets the first key and then the collection, Next asks the
 * collection for the item and the key after it, and NotifyEnumerators moves waiting keys off a
 * deleted item. Children and enumerators hold a reference to what they are attached to and give it
 * up in Detach, which their destructors also call. VcomGetClassObject makes a factory from the
 * same class records and binds it to a class before handing it out.
 */
#include "shapedb/vcom_parts.h"

#include <cstring>
#include <string>

#include "platform/com/class_objects.h"
#include "platform/com/task_memory.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/variant.h"

// ---- the root and the child ---------------------------------------------------

namespace {
// A kMapSelf entry with a null place stands for the inner unknown itself. The maps pass IUnknown
// down to this entry, which gives an object one identity whichever interface is asked.
const InterfaceMapEntry kRootMap[] = {{&IID_IUnknown, kMapSelf, nullptr, nullptr, nullptr}, VCOM_END};
const InterfaceMapEntry kChildMap[] = {VCOM_SELF(CVCOMChildObject, ChildLink, IID_ChildLink), VCOM_BASE(IID_IUnknown),
                                       VCOM_END};
}  // namespace

// Written out by hand because construct stays null and the size 0: CreateVcomObject answers
// E_NOINTERFACE for this record, which serves as the end of the base chain.
VcomClassRecord g_CVCOMObjectRecord = {"CVCOMObject", 0, &CLSID_CVCOMObject, nullptr, nullptr, &DestroyVcom,
                                       nullptr, kRootMap, nullptr};
VcomClassRecord g_CVCOMChildObjectRecord = {"CVCOMChildObject", 0, &CLSID_CVCOMChildObject, nullptr, nullptr,
                                            &DestroyVcom, &g_CVCOMObjectRecord, kChildMap, nullptr};
static VcomRegistration g_rootRegistration(&g_CVCOMObjectRecord);
static VcomRegistration g_childRegistration(&g_CVCOMChildObjectRecord);

CVCOMChildObject::~CVCOMChildObject() { Detach(); }

STDMETHODIMP CVCOMChildObject::SetParent(ParentLink* parent) {
    // A child takes one parent at a time; Detach has to come before another SetParent.
    if (parent_ || !parent) return E_FAIL;
    // Registration comes first, so a refusal leaves the child unattached and the parent's count
    // untouched.
    HRESULT hr = parent->RegisterChild(controlling_);
    if (FAILED(hr)) return hr;
    parent->AddRef();
    parent_ = parent;
    // Keeps the very pointer that was registered, for Detach to hand back to UnregisterChild.
    self_ = controlling_;
    return S_OK;
}

STDMETHODIMP CVCOMChildObject::Detach() {
    if (!parent_) return S_OK;
    ParentLink* parent = parent_;
    // Cleared before the parent is called, so a Detach reached again from UnregisterChild returns
    // at once. The parent's reference is dropped last, as the call still needs it.
    parent_ = nullptr;
    parent->UnregisterChild(self_);
    self_ = nullptr;
    parent->Release();
    return S_OK;
}

// ---- the collection item --------------------------------------------------------

namespace {
// A query for ChildLink leaves this map through its base entry and is answered by kChildMap. One
// for IUnknown passes through kChildMap as well and ends at kRootMap.
const InterfaceMapEntry kCollItemMap[] = {VCOM_SELF(CCollItem, CollectionItem, IID_CollectionItem),
                                          VCOM_BASE(IID_IUnknown), VCOM_BASE(IID_ChildLink), VCOM_END};
}
VCOM_CLASS_RECORD(CCollItem::record, CCollItem, CLSID_CCollItem, nullptr, g_CVCOMChildObjectRecord, kCollItemMap)

STDMETHODIMP CCollItem::NotifyParent(const VARIANT& key) { return parent_ ? parent_->ChildNotice(key) : S_OK; }

// ---- the list of object pointers -------------------------------------------------

namespace {

// Holds its pointers without counting them: Add takes no reference and the destructor frees just
// the array. An object therefore has to be removed before it dies, as CEnumBase::Detach does by
// way of its collection.
class CObjectList final : public CVCOMObject, public ObjectListAccess {
public:
    static VcomClassRecord record;
    explicit CObjectList(IUnknown* outer) : CVCOMObject(outer) {}
    ~CObjectList() override { CoTaskMemFree(items_); }
    const VcomClassRecord* ClassRecord() const override { return &record; }
    VCOM_FORWARD_UNKNOWN

    STDMETHODIMP Add(IUnknown* object) override {
        // Adding a pointer twice keeps one entry and still succeeds. The comparison is on raw
        // pointers, so Add and Remove need the same interface pointer of an object.
        for (long i = 0; i < count_; ++i)
            if (items_[i] == object) return S_OK;
        if (count_ == capacity_) {
            // Grows by 10 slots: the first Add gets room for 10, the eleventh for 20. Realloc of
            // the initial null acts as an allocation, and on failure items_ still holds the old
            // block.
            auto grown = static_cast<IUnknown**>(CoTaskMemRealloc(items_, sizeof(IUnknown*) * (capacity_ + 10)));
            if (!grown) return E_OUTOFMEMORY;
            items_ = grown;
            capacity_ += 10;
        }
        items_[count_++] = object;
        return S_OK;
    }
    STDMETHODIMP Remove(IUnknown* object) override {
        long i = 0;
        while (i < count_ && items_[i] != object) ++i;
        if (i == count_) return S_OK;
        // The last entry takes the array with it, which returns the list to its initial state.
        if (count_ == 1) {
            CoTaskMemFree(items_);
            items_ = nullptr;
            count_ = capacity_ = 0;
            return S_OK;
        }
        std::memmove(items_ + i, items_ + i + 1, sizeof(IUnknown*) * static_cast<size_t>(count_ - i - 1));
        --count_;
        // One slot is left over after shrinking: with capacity 20 and count 10 nothing happens,
        // and at count 9 the difference of 11 cuts the array to 10. That spare slot keeps the next
        // Add from growing it at once.
        if (capacity_ - count_ > 10) {
            auto shrunk = static_cast<IUnknown**>(CoTaskMemRealloc(items_, sizeof(IUnknown*) * (capacity_ - 10)));
            // A failed shrink is no error, since the larger block remains valid.
            if (shrunk) {
                items_ = shrunk;
                capacity_ -= 10;
            }
        }
        return S_OK;
    }
    STDMETHODIMP_(IUnknown*) GetAt(long index) override {
        if (index < 0 || index >= count_) return nullptr;
        // The reference is for the caller, who has to release it; an index out of range gives
        // null.
        items_[index]->AddRef();
        return items_[index];
    }
    STDMETHODIMP_(long) Count() override { return count_; }

private:
    IUnknown** items_ = nullptr;
    long count_ = 0, capacity_ = 0;
};
const InterfaceMapEntry kObjectListMap[] = {VCOM_SELF(CObjectList, ObjectListAccess, IID_ObjectListAccess),
                                            VCOM_BASE(IID_IUnknown), VCOM_END};
}  // namespace

VCOM_CLASS_RECORD(CObjectList::record, CObjectList, CLSID_CObjectList, nullptr, g_CVCOMObjectRecord, kObjectListMap)

bool MakeObjectList(ObjectListAccess** list) {
    // Creates the list on first need, so *list has to be null before the first call. False is
    // returned when the creation fails.
    if (*list) return true;
    return SUCCEEDED(CreateVcomObject(&CObjectList::record, nullptr, IID_ObjectListAccess, reinterpret_cast<void**>(list)));
}

// ---- the class factory --------------------------------------------------------------

namespace {

// Serves any registered class: SetClass picks the record, and until it has succeeded
// CreateInstance answers E_NOINTERFACE.
class CClassFactory final : public CVCOMObject, public IClassFactory, public FactorySetup {
public:
    static VcomClassRecord record;
    explicit CClassFactory(IUnknown* outer) : CVCOMObject(outer) {}
    const VcomClassRecord* ClassRecord() const override { return &record; }
    VCOM_FORWARD_UNKNOWN

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (out) *out = nullptr;
        if (!made_) return E_NOINTERFACE;
        return CreateVcomObject(made_, outer, riid, out);
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        VcomLock(lock != 0);
        return S_OK;
    }
    STDMETHODIMP SetClass(REFCLSID clsid) override {
        // An unknown class id also clears an earlier choice.
        made_ = FindVcomClass(clsid);
        return made_ ? S_OK : CLASS_E_CLASSNOTAVAILABLE;
    }

private:
    const VcomClassRecord* made_ = nullptr;
};
const InterfaceMapEntry kFactoryMap[] = {VCOM_SELF(CClassFactory, IClassFactory, IID_IClassFactory),
                                         VCOM_SELF(CClassFactory, FactorySetup, IID_FactorySetup),
                                         VCOM_BASE(IID_IUnknown), VCOM_END};
}  // namespace

VCOM_CLASS_RECORD(CClassFactory::record, CClassFactory, CLSID_CClassFactory, nullptr, g_CVCOMObjectRecord, kFactoryMap)

// ---- enumerators ---------------------------------------------------------------------

namespace {

bool SameKey(const VARIANT& a, const VARIANT& b, bool names) {
    // An empty key marks the end of a walk, so it equals nothing, not even another empty key.
    if (a.vt == VT_EMPTY || b.vt == VT_EMPTY) return false;
    VARIANT ta, tb;
    VariantInit(&ta);
    VariantInit(&tb);
    bool same = false;
    // Both keys are compared as text, so the number 3 matches the string "3". Names ignore case,
    // other keys must agree exactly.
    if (SUCCEEDED(VariantChangeType(&ta, &a, 0, VT_BSTR)) && SUCCEEDED(VariantChangeType(&tb, &b, 0, VT_BSTR))) {
        WideText x = TextOfBstr(ta.bstrVal), y = TextOfBstr(tb.bstrVal);
        same = names ? CompareNoCase(x, y) : x == y;
    }
    VariantClear(&ta);
    VariantClear(&tb);
    return same;
}

// The base of the enumerators: the collection and the walk's key.
class CEnumBase : public CVCOMObject, public EnumeratorBase, public IEnumVARIANT, public EnumeratorKey {
public:
    explicit CEnumBase(IUnknown* outer) : CVCOMObject(outer) { VariantInit(&key_); }
    ~CEnumBase() override {
        Detach();
        VariantClear(&key_);
    }
    VCOM_FORWARD_UNKNOWN

    // EnumeratorBase
    STDMETHODIMP ItemDeleted(const VARIANT& deleted, const VARIANT& next) override { return KeyDeleted(deleted, next); }
    STDMETHODIMP SetCollection(CollectionAccess* collection) override {
        // An enumerator is bound once, and a class whose Bound is false refuses a collection
        // altogether.
        if (!Bound() || collection_ || !collection) return E_FAIL;
        // The collection is given the controlling unknown, and Detach takes the same pointer out
        // again.
        HRESULT hr = collection->AddEnumerator(controlling_);
        if (FAILED(hr)) return hr;
        collection->AddRef();
        collection_ = collection;
        return S_OK;
    }
    STDMETHODIMP Detach() override {
        if (!collection_) return S_OK;
        CollectionAccess* c = collection_;
        collection_ = nullptr;
        c->RemoveEnumerator(controlling_);
        c->Release();
        return S_OK;
    }
    // EnumeratorKey
    STDMETHODIMP SetKey(const VARIANT& key) override { return VariantCopy(&key_, &key); }
    STDMETHODIMP KeyDeleted(const VARIANT& deleted, const VARIANT& next) override {
        // Example: the walk waits at key 2 when item 2 is deleted and 3 comes next; the key
        // becomes 3, and the walk goes on without asking for the lost item.
        if (SameKey(key_, deleted, names_)) VariantCopy(&key_, &next);
        return S_OK;
    }
    // IEnumVARIANT
    STDMETHODIMP Next(ULONG count, VARIANT* items, ULONG* fetched) override {
        if (fetched) *fetched = 0;
        // An empty key means the end, so even a count of 0 gives S_FALSE there.
        if (!collection_ || key_.vt == VT_EMPTY) return S_FALSE;
        if (count && !items) return E_POINTER;
        ULONG n = 0;
        while (n < count && key_.vt != VT_EMPTY) {
            VARIANT next, item;
            VariantInit(&next);
            VariantInit(&item);
            if (FAILED(collection_->ItemAndNextKey(key_, &next, &item))) {
                // On failure the items already delivered are taken back and *fetched stays 0. The
                // cleared key ends the walk until Reset.
                for (ULONG i = 0; i < n; ++i) VariantClear(&items[i]);
                VariantClear(&key_);
                return names_ ? E_FAIL : S_FALSE;
            }
            // The item moves into the caller's array as it is, without a copy, and is the caller's
            // to clear. In the same way next becomes the new key_.
            items[n++] = item;
            VariantClear(&key_);
            key_ = next;
        }
        if (fetched) *fetched = n;
        // With 3 items left and a count of 5, the caller gets 3 items, *fetched 3 and S_FALSE.
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        if (!collection_ || key_.vt == VT_EMPTY) return S_FALSE;
        VARIANT moved;
        VariantInit(&moved);
        collection_->SkipKey(key_, static_cast<long>(count), &moved);
        if (moved.vt == VT_EMPTY) {
            // Skipping past the end finishes a plain walk, while a walk over names keeps its old
            // key.
            if (!names_) VariantClear(&key_);
            return S_FALSE;
        }
        VariantClear(&key_);
        key_ = moved;
        return S_OK;
    }
    STDMETHODIMP Reset() override {
        VariantClear(&key_);
        if (collection_) {
            VARIANT none;
            VariantInit(&none);
            // An empty key with a step of 1 asks for the first key, as in
            // MakeCollectionEnumerator. Without a collection the key stays empty.
            collection_->SkipKey(none, 1, &key_);
        }
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumVARIANT** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        const HRESULT failed = names_ || !Bound() ? E_FAIL : E_OUTOFMEMORY;
        if (!Bound() || !collection_) return failed;
        IEnumVARIANT* copy = nullptr;
        // ClassRecord gives the concrete class, so the copy is of the same kind as this
        // enumerator.
        if (FAILED(CreateVcomObject(ClassRecord(), nullptr, IID_IEnumVARIANT, reinterpret_cast<void**>(&copy))))
            return failed;
        EnumeratorKey* key = nullptr;
        EnumeratorBase* base = nullptr;
        bool ok = SUCCEEDED(copy->QueryInterface(IID_EnumeratorKey, reinterpret_cast<void**>(&key))) &&
                  SUCCEEDED(copy->QueryInterface(IID_EnumeratorBase, reinterpret_cast<void**>(&base))) &&
                  SUCCEEDED(key->SetKey(key_)) && SUCCEEDED(base->SetCollection(collection_));
        if (key) key->Release();
        if (base) base->Release();
        if (!ok) {
            copy->Release();
            return failed;
        }
        *out = copy;
        return S_OK;
    }

protected:
    // The two enumerators that collections make answer EnumeratorBase.
    virtual bool Bound() const { return true; }
    bool names_ = false;

private:
    CollectionAccess* collection_ = nullptr;
    VARIANT key_;
};

#define ENUM_CLASS(Name, clsidName, isNames, bound)                                                          \
    class Name final : public CEnumBase {                                                                    \
    public:                                                                                                  \
        static VcomClassRecord record;                                                                       \
        explicit Name(IUnknown* outer) : CEnumBase(outer) { names_ = isNames; }                              \
        const VcomClassRecord* ClassRecord() const override { return &record; }                              \
                                                                                                             \
    protected:                                                                                               \
        bool Bound() const override { return bound; }                                                        \
    };

// The last two arguments say whether keys are names and whether the class can be bound to a
// collection. The two unbound classes stay without one, so their Next gives S_FALSE and their
// Clone E_FAIL.
ENUM_CLASS(CEnumerator, CLSID_CEnumerator, false, true)
ENUM_CLASS(CEnumAttribs, CLSID_CEnumAttribs, true, true)
ENUM_CLASS(CEnumEntityApps, CLSID_CEnumEntityApps, false, false)
ENUM_CLASS(CEnumEntities, CLSID_CEnumEntities, false, false)

template <class T>
constexpr InterfaceMapEntry kKeyedEnumMap[] = {VCOM_SELF(T, IEnumVARIANT, IID_IEnumVARIANT),
                                               VCOM_SELF(T, EnumeratorKey, IID_EnumeratorKey),
                                               VCOM_BASE(IID_IUnknown), VCOM_BASE(IID_EnumeratorBase), VCOM_END};
// Leaves out EnumeratorKey and EnumeratorBase, so a query for them fails although the class
// inherits both.
template <class T>
constexpr InterfaceMapEntry kPlainEnumMap[] = {VCOM_SELF(T, IEnumVARIANT, IID_IEnumVARIANT), VCOM_BASE(IID_IUnknown),
                                               VCOM_END};

}  // namespace

// The base's own map hands out EnumeratorBase of whichever enumerator it is.
static void* EnumBasePlace(CVCOMObject* object) {
    // The cast goes down to CEnumBase first because the interface lies at an offset inside it; a
    // direct reinterpretation of the pointer would miss it.
    return static_cast<EnumeratorBase*>(static_cast<CEnumBase*>(object));
}
static const InterfaceMapEntry kEnumBaseOwnMap[] = {{&IID_EnumeratorBase, kMapSelf, &EnumBasePlace, nullptr, nullptr},
                                                    VCOM_BASE(IID_IUnknown), VCOM_END};
VcomClassRecord g_CEnumBaseRecord = {"CEnumBase", 0, &CLSID_CEnumBase, nullptr, nullptr, &DestroyVcom,
                                     &g_CVCOMObjectRecord, kEnumBaseOwnMap, nullptr};
static VcomRegistration g_enumBaseRegistration(&g_CEnumBaseRecord);

// Instantiates the map template for the class, so its places cast to the right type. The
// registration's name is built from __LINE__, so two of these cannot share a line.
#define ENUM_RECORD(Name, clsidName, map) VCOM_CLASS_RECORD(Name::record, Name, clsidName, nullptr, g_CEnumBaseRecord, map<Name>)

ENUM_RECORD(CEnumerator, CLSID_CEnumerator, kKeyedEnumMap)
ENUM_RECORD(CEnumAttribs, CLSID_CEnumAttribs, kKeyedEnumMap)
ENUM_RECORD(CEnumEntityApps, CLSID_CEnumEntityApps, kPlainEnumMap)
ENUM_RECORD(CEnumEntities, CLSID_CEnumEntities, kPlainEnumMap)

IUnknown* MakeCollectionEnumerator(EnumerationKind kind, CollectionAccess* collection) {
    const VcomClassRecord* record = kind == EnumerationKind::Names ? &CEnumAttribs::record : &CEnumerator::record;
    IUnknown* made = nullptr;
    if (FAILED(CreateVcomObject(record, nullptr, IID_IUnknown, reinterpret_cast<void**>(&made)))) return nullptr;
    EnumeratorKey* key = nullptr;
    EnumeratorBase* base = nullptr;
    VARIANT first, none;
    VariantInit(&first);
    VariantInit(&none);
    // The collection is used without a null check. If it leaves first empty, the enumerator starts
    // at its end.
    collection->SkipKey(none, 1, &first);
    bool ok = SUCCEEDED(made->QueryInterface(IID_EnumeratorKey, reinterpret_cast<void**>(&key))) &&
              SUCCEEDED(made->QueryInterface(IID_EnumeratorBase, reinterpret_cast<void**>(&base))) &&
              SUCCEEDED(key->SetKey(first)) && SUCCEEDED(base->SetCollection(collection));
    VariantClear(&first);
    if (key) key->Release();
    if (base) base->Release();
    if (!ok) {
        // Destroys the new enumerator, whose destructor detaches it if it was already bound.
        made->Release();
        return nullptr;
    }
    return made;
}

void NotifyEnumerators(ObjectListAccess* enumerators, const VARIANT& deleted, const VARIANT& next) {
    if (!enumerators) return;
    for (long i = 0; i < enumerators->Count(); ++i) {
        // GetAt's reference keeps the enumerator alive during the notice and is released below.
        IUnknown* e = enumerators->GetAt(i);
        EnumeratorBase* base = nullptr;
        if (e && SUCCEEDED(e->QueryInterface(IID_EnumeratorBase, reinterpret_cast<void**>(&base)))) {
            base->ItemDeleted(deleted, next);
            base->Release();
        }
        if (e) e->Release();
    }
}

// ---- texts ----------------------------------------------------------------------------

WideText TextOfBstr(BSTR text) { return text ? WideText(text, SysStringLen(text)) : WideText(); }
BSTR BstrOfText(const WideText& text) {
    // Empty text becomes a null BSTR, the usual equivalent; for other text null means that memory
    // ran out.
    return text.empty() ? nullptr : SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// ---- the module's class objects -------------------------------------------------------

HRESULT VcomGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
    if (!out || !FindVcomClass(clsid)) return CLASS_E_CLASSNOTAVAILABLE;
    *out = nullptr;
    // Other interfaces are turned down before a factory is made.
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    FactorySetup* setup = nullptr;
    HRESULT hr = CreateVcomObject(&CClassFactory::record, nullptr, IID_FactorySetup, reinterpret_cast<void**>(&setup));
    if (FAILED(hr)) return CLASS_E_CLASSNOTAVAILABLE;
    if (!setup) return E_OUTOFMEMORY;
    if (FAILED(setup->SetClass(clsid))) {
        setup->Release();
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    // The query adds the caller's reference and the release drops the one from creation, so the
    // factory lives on with count 1, or is destroyed if the query failed.
    hr = setup->QueryInterface(riid, out);
    setup->Release();
    return hr;
}

// Factories are counted objects too, so one still held outside keeps the module loaded, as does a
// LockServer lock.
HRESULT VcomCanUnloadNow() { return VcomObjectCount() == 0 && VcomLockCount() == 0 ? S_OK : S_FALSE; }
