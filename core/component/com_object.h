// CVCOMObject, the reference-counted root of the framework classes, and the
// pieces every class is made of: the framework table, secondary interfaces
// that answer for the whole (possibly outer) object, and the generated
// per-class members.
#pragma once

#include <new>

#include "core/base/heap.h"
#include "core/component/class_catalogue.h"
#include "core/component/class_info.h"
#include "platform/com/persist.h"

struct TypeInfoCache;

// The framework table: the main virtual table of every framework object, in
// slot order. Slots 0 to 3 make it serve as IUnknown and IPersist; querying
// an object for IID_IVFrameworkObject gives it.
struct IVFrameworkObject : IPersist {
    STDMETHOD(InternalQueryInterface)(WORD lookupKind, REFIID iid, void** out) PURE;         // 4
    virtual const ClassInfoRecord* GetClassInfo() PURE;                                        // 5
    virtual CVCOMObject* OwnerObject() PURE;                                                   // 6
    virtual void DeletingDestructor(UINT flags) PURE;                                          // 7
    virtual void OnObjectCreated() PURE;                                                       // 8
    virtual LONG InternalAddRef() PURE;                                                        // 9
    virtual LONG InternalRelease() PURE;                                                       // 10
    virtual LONG AddInternalRef() PURE;                                                        // 11
    virtual LONG ReleaseInternalRef() PURE;                                                    // 12
    virtual void OnRefCountChanged(LONG count) PURE;                                           // 13
    STDMETHOD(QueryUnknownInterface)(REFIID iid, uintptr_t parameter, void** out) PURE;       // 14
    STDMETHOD(LoadTypeInfoForLocale)(const GUID* libraryKey, LCID locale, TypeInfoCache* cache) PURE;  // 15
};

// The live-object counter of this module: raised by every constructor,
// lowered by every destructor.
extern LONG LiveObjectCount;

// Reference count of a constructed object until InitCOMObject: AddRef and
// Release pairs during construction cannot destroy it.
constexpr LONG kConstructionRefCount = -256;

class CVCOMObject : public IVFrameworkObject {
public:
    // Slots 0 to 3.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) final;  // slot 4, lookup kind 1
    STDMETHODIMP_(ULONG) AddRef() final;                        // slot 9
    STDMETHODIMP_(ULONG) Release() final;                       // slot 10
    STDMETHODIMP GetClassID(CLSID* out) override;               // the record's class id

    STDMETHODIMP InternalQueryInterface(WORD lookupKind, REFIID iid, void** out) override;
    const ClassInfoRecord* GetClassInfo() override;
    CVCOMObject* OwnerObject() override;
    void DeletingDestructor(UINT flags) override;
    void OnObjectCreated() override {}
    LONG InternalAddRef() override;
    LONG InternalRelease() override;
    LONG AddInternalRef() override { return 0; }
    LONG ReleaseInternalRef() override { return 0; }
    void OnRefCountChanged(LONG count) override {}
    STDMETHODIMP QueryUnknownInterface(REFIID iid, uintptr_t parameter, void** out) override;
    STDMETHODIMP LoadTypeInfoForLocale(const GUID* libraryKey, LCID locale, TypeInfoCache* cache) override;

    // The unknown that answers for the whole object: the object's own main
    // table unless it is aggregated.
    IUnknown* ControllingUnknown() const { return controllingUnknown_; }
    IUnknown* OwnUnknown() { return static_cast<IVFrameworkObject*>(this); }
    LONG RefCount() const { return refCount_; }

    static ClassInfoHolder s_holder;
    static ClassInfoRecord s_classInfo;
    static WORD InterfaceMap(WORD index, InterfaceMapEntry* out);

protected:
    CVCOMObject();
    ~CVCOMObject();
    CVCOMObject(const CVCOMObject&) = delete;
    CVCOMObject& operator=(const CVCOMObject&) = delete;

    // Releases the inner objects of kinds 7 to 9 (when release is set) and
    // clears their inner and cache slots.
    void ReleaseAggregates(bool release);
    // Creates the inner objects of kinds 8 and 9 and fills their caches; 1 on success.
    int CreateEagerAggregates();
    // The last reference went: aggregates released, then the object deleted.
    void FinalRelease();

    LONG refCount_;
    IUnknown* controllingUnknown_;

    friend int InitCOMObject(CVCOMObject* object, IUnknown* outer);

private:
    BYTE* ObjectBytes() { return reinterpret_cast<BYTE*>(this); }
    HRESULT EnsureInnerObject(const InterfaceMapEntry& entry, IUnknown** inner);
    HRESULT FillCacheSlot(const InterfaceMapEntry& entry, IUnknown* inner);
    HRESULT ReturnInterfaceAt(DWORD position, void** out);
};

// Prepares a constructed object: 1 when it is ready (reference count 1), 0
// when the class table could not be had or an eager aggregate failed.
int InitCOMObject(CVCOMObject* object, IUnknown* outer);

// A secondary interface: its IUnknown slots answer for the owning object's
// controlling unknown, found through the adjustor (the interface's last
// slot), so an interface from any position reports the identity and the
// counts of the whole object.
template <class Interface>
class CVInterface : public Interface {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) final {
        return this->OwnerObject()->ControllingUnknown()->QueryInterface(iid, out);
    }
    STDMETHODIMP_(ULONG) AddRef() final { return this->OwnerObject()->ControllingUnknown()->AddRef(); }
    STDMETHODIMP_(ULONG) Release() final { return this->OwnerObject()->ControllingUnknown()->Release(); }
    virtual CVCOMObject* OwnerObject() = 0;

protected:
    ~CVInterface() = default;
};

// The creator of a class: allocates the object size from the library heap,
// constructs, initialises; null when any step fails.
template <class Class>
CVCOMObject* CreateFrameworkObject(IUnknown* outer) {
    // The kept positions count from the object's start, where the root lies.
    if (InterfacePosition<Class, CVCOMObject>() != 0) return nullptr;
    void* memory = MemAlloc(sizeof(Class));
    if (!memory) return nullptr;
    Class* object = new (memory) Class();
    CVCOMObject* root = object;
    if (!InitCOMObject(root, outer)) {
        static_cast<IVFrameworkObject*>(root)->InternalRelease();
        return nullptr;
    }
    static_cast<IVFrameworkObject*>(root)->OnObjectCreated();
    return root;
}

// Generated members, declared in the class body.
#define PLX_FRAMEWORK_CLASS(Class)                                        \
public:                                                                   \
    static ClassInfoHolder s_holder;                                      \
    static ClassInfoRecord s_classInfo;                                   \
    static WORD InterfaceMap(WORD index, InterfaceMapEntry* out);         \
    static CVCOMObject* Create(IUnknown* outer);                          \
    static void* CreatePrimary();                                         \
    static ClassInfoRecord* ClassInfo() { return &s_classInfo; }          \
    const ClassInfoRecord* GetClassInfo() override { return &s_classInfo; } \
    CVCOMObject* OwnerObject() override { return this; }                  \
    void DeletingDestructor(UINT flags) override {                        \
        this->Class::~Class();                                              \
        if (flags & 1) MemFree(this, sizeof(Class));                      \
    }

// Generated definitions, in the class's .cpp. The record is registered at
// load by the class's static initialiser.
#define PLX_DEFINE_CLASS(Class, Base, clsid, primaryIid, kindWord, flagWord)                           \
    ClassInfoHolder Class::s_holder = {nullptr, false};                                                \
    ClassInfoRecord Class::s_classInfo = {#Class, sizeof(Class), &(clsid), &(primaryIid), kindWord,   \
                                          flagWord, &Class::Create, &Class::InterfaceMap,              \
                                          &Base::s_classInfo, 0, nullptr, 0, nullptr, 0, nullptr};     \
    CVCOMObject* Class::Create(IUnknown* outer) { return CreateFrameworkObject<Class>(outer); }       \
    void* Class::CreatePrimary() { return CreatePrimaryInterface(&s_classInfo); }                    \
    static ClassRegistration s_registration_##Class(&Class::s_holder, &Class::s_classInfo);

// An abstract base: no class id, creator or kind.
#define PLX_ABSTRACT_CLASS(Class)                                         \
public:                                                                   \
    static ClassInfoHolder s_holder;                                      \
    static ClassInfoRecord s_classInfo;                                   \
    static WORD InterfaceMap(WORD index, InterfaceMapEntry* out);         \
    const ClassInfoRecord* GetClassInfo() override { return &s_classInfo; } \
    CVCOMObject* OwnerObject() override { return this; }

#define PLX_DEFINE_ABSTRACT_CLASS(Class, Base)                                                        \
    ClassInfoHolder Class::s_holder = {nullptr, false};                                               \
    ClassInfoRecord Class::s_classInfo = {#Class, sizeof(Class), nullptr, nullptr, 0, 0, nullptr,    \
                                          &Class::InterfaceMap, &Base::s_classInfo, 0, nullptr, 0,    \
                                          nullptr, 0, nullptr};                                       \
    static ClassRegistration s_registration_##Class(&Class::s_holder, &Class::s_classInfo);

// Creates an object of the class without outer unknown and returns its
// primary interface (holding the one reference), or null.
void* CreatePrimaryInterface(const ClassInfoRecord* record);
