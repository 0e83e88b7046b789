// The collections of the menu and accelerator families and their
// enumerators. Each collection aggregates the generic collection part and
// maps its members onto it; each enumerator aggregates the child enumerator
// and hands out the family's element interface.
#pragma once

#include "core/component/child_object.h"
#include "core/component/class_table.h"
#include "core/component/enum_child.h"
#include "uiobjects/ui_dual.h"
#include "uiobjects/ui_ids.h"

// Collections whose elements are reached by position (menus, menu items).
struct VUIListCollection : IDispatch {
    // The order of these methods is the vtable layout. Invoke passes the interface to DispInvoke,
    // which calls by the offsets of the type information, so a method moved or inserted here
    // without the same change there would make scripts call the wrong one.
    STDMETHOD(get__NewEnum)(IUnknown** out) PURE;
    STDMETHOD(get_Item)(LONG index, IDispatch** out) PURE;
    STDMETHOD(Add)(IDispatch** out) PURE;
    STDMETHOD(AddAt)(LONG index, IDispatch** out) PURE;
    STDMETHOD(get_Count)(LONG* out) PURE;
    STDMETHOD(get_Parent)(IDispatch** out) PURE;
};
using VMenuItems = VUIListCollection;
using VMenus = VUIListCollection;

// Has no AddAt, so get_Count and get_Parent sit one vtable slot earlier than in VUIListCollection.
// The two interfaces cannot stand in for each other.
struct VAccelItems : IDispatch {
    STDMETHOD(get__NewEnum)(IUnknown** out) PURE;
    STDMETHOD(get_Item)(LONG index, IDispatch** out) PURE;
    STDMETHOD(Add)(IDispatch** out) PURE;
    STDMETHOD(get_Count)(LONG* out) PURE;
    STDMETHOD(get_Parent)(IDispatch** out) PURE;
};

// Collections of sets and tables, kept under their set ids.
struct VUISetCollection : IDispatch {
    STDMETHOD(get__NewEnum)(IUnknown** out) PURE;
    STDMETHOD(get_Item)(LONG index, IDispatch** out) PURE;
    // Takes the id a set was stored under, while get_Item takes a position. Both are LONG, so the
    // compiler does not notice a mix-up: set 6 may well be at position 0.
    STDMETHOD(get_ItemAtID)(LONG id, IDispatch** out) PURE;
    STDMETHOD(Add)(IDispatch** out) PURE;
    STDMETHOD(AddAtID)(LONG id, IDispatch** out) PURE;
    STDMETHOD(get_Count)(LONG* out) PURE;
    STDMETHOD(get_Parent)(IDispatch** out) PURE;
};
using VMenuSets = VUISetCollection;
using VAccelTables = VUISetCollection;

// The enumerators' interface, one layout for the five families.
struct VUIEnumerator : IUnknown {
    // Counts are signed here but unsigned in the typed enumerator below it, so the implementation
    // converts in both directions.
    STDMETHOD(Next)(LONG count, IDispatch** items, LONG* fetched) PURE;
    STDMETHOD(Skip)(LONG count) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IUnknown** out) PURE;
};

// What a collection class shares, over the part it aggregates. Derived
// gives kElementClass, kElementIid, kEnumClass, kEnumIid and kParentIid.
template <class Derived, class Interface>
class CVUICollectionImpl : public CVUIDual<Interface> {
public:
    STDMETHODIMP get__NewEnum(IUnknown** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The enumerator is requested by the family's own enumerator interface, so the pointer
        // returned as IUnknown already points to that interface.
        return Part()->NewEnum(*Derived::kEnumClass, *Derived::kEnumIid, reinterpret_cast<void**>(out));
    }
    STDMETHODIMP get_Item(LONG index, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The element is written through an IDispatch pointer, so kElementIid must name an
        // interface that derives from IDispatch.
        return Part()->ItemAt(index, *Derived::kElementIid, reinterpret_cast<void**>(out));
    }
    STDMETHODIMP Add(IDispatch** out) override { return Insert(kAdd, 0, out); }
    // A null out is accepted and answered with S_OK, unlike in the other getters, which return
    // E_POINTER.
    STDMETHODIMP get_Count(LONG* out) override {
        if (out) *out = Part()->Count();
        return S_OK;
    }
    STDMETHODIMP get_Parent(IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The parent is asked for by the interface given in the class declaration: IID_VMenuSet
        // for CVMenus, IID_VUIObject for the root above CVMenuSets.
        return static_cast<Derived*>(this)->QueryParent(*Derived::kParentIid, reinterpret_cast<void**>(out));
    }
    // Positional and by-id forms, for the interfaces that have them.
    STDMETHODIMP AddAt(LONG index, IDispatch** out) { return Insert(kAddAt, index, out); }
    // AddAt, AddAtID and get_ItemAtID carry no override because not every Interface declares them.
    // Where it does, they implement its pure virtual methods; in CVAccelItems they are ordinary
    // members that the interface does not expose.
    STDMETHODIMP AddAtID(LONG id, IDispatch** out) {
        if (out) *out = nullptr;
        // A negative id is refused before an element is created, so AddAtID with -1 leaves the
        // collection as it was and a given out null.
        if (id < 0) return E_INVALIDARG;
        return Insert(kAddAtID, id, out);
    }
    STDMETHODIMP get_ItemAtID(LONG id, IDispatch** out) {
        if (!out) return E_POINTER;
        *out = nullptr;
        return Part()->ItemAtID(id, *Derived::kElementIid, reinterpret_cast<void**>(out));
    }

protected:
    // Protected, so that an object cannot be deleted through this helper base.
    ~CVUICollectionImpl() = default;
    // part_ is a member of the derived class, which the interface map names as the place for the
    // aggregated IVParentCollection. The methods here use it without a null test, so it has to be
    // filled before any of them runs.
    IVParentCollection* Part() { return static_cast<Derived*>(this)->part_; }

private:
    enum Mode { kAdd, kAddAt, kAddAtID };
    // All three ways of adding meet here: check the limit, create the element, store it, then
    // settle who owns the creating reference. With a limit of 3 and 3 elements present, Add and
    // AddAt return E_FAIL without creating anything, while AddAtID goes on.
    HRESULT Insert(Mode mode, LONG where, IDispatch** out) {
        if (out) *out = nullptr;
        // A collection with a limit takes no element past it by position.
        if (mode != kAddAtID && Derived::kAddLimit && Part()->Count() >= Derived::kAddLimit) return E_FAIL;
        IDispatch* element = nullptr;
        // Any failure to create the element is reported as E_OUTOFMEMORY; the original result is
        // not passed on.
        if (FAILED(CreateRegisteredObject(*Derived::kElementClass, nullptr, *Derived::kElementIid,
                                          reinterpret_cast<void**>(&element))) ||
            !element)
            return E_OUTOFMEMORY;
        HRESULT hr = mode == kAdd     ? Part()->Add(element)
                     : mode == kAddAt ? Part()->AddAt(where, element)
                                      : Part()->AddAtID(where, element);
        // The creating reference has one owner at the end. On failure, or when the caller wants no
        // pointer, it is released here; otherwise it passes to the caller, who must release it.
        // After a failure out stays null, as it was cleared on entry.
        if (FAILED(hr) || !out) {
            element->Release();
            return hr;
        }
        *out = element;
        return S_OK;
    }
};

// A collection class; addLimit caps Add and AddAt (0: none).
#define PLX_UI_LIMITED_COLLECTION_CLASS(Class, Interface, ownIid, element, elementIid, enumClass, enumIid, parentIid, \
                                        addLimit)                                                              \
    class Class : public CVChild, public CVUICollectionImpl<Class, Interface> {                         \
        PLX_FRAMEWORK_CLASS(Class)                                                                      \
                                                                                                        \
    public:                                                                                             \
        STDMETHODIMP LoadTypeInfoForLocale(const GUID*, LCID locale, TypeInfoCache* cache) override {   \
            return LoadUITypeInfo(*kOwnIid, locale, &cache->info);                                      \
        }                                                                                               \
        static constexpr const CLSID* kElementClass = &(element);                                       \
        static constexpr const IID* kElementIid = &(elementIid);                                        \
        static constexpr const CLSID* kEnumClass = &(enumClass);                                        \
        static constexpr const IID* kEnumIid = &(enumIid);                                              \
        static constexpr const IID* kParentIid = &(parentIid);                                          \
        static constexpr const IID* kOwnIid = &(ownIid);                                                \
        static constexpr LONG kAddLimit = (addLimit);                                                   \
        IUnknown* inner_ = nullptr;                                                                     \
        IVParentCollection* part_ = nullptr;                                                            \
        IUnknown* persist_ = nullptr;                                                                   \
    };
// The limit of 0 makes the test in Insert stop at kAddLimit, so the count is not even asked for.
#define PLX_UI_COLLECTION_CLASS(Class, Interface, ownIid, element, elementIid, enumClass, enumIid, parentIid) \
    PLX_UI_LIMITED_COLLECTION_CLASS(Class, Interface, ownIid, element, elementIid, enumClass, enumIid, parentIid, 0)

// The arguments give, in order, the class created by Add, the interface elements are handed out
// as, the enumerator pair and the parent's interface. The parent interfaces follow the
// containment: items sit in a VMenu, menus in a VMenuSet, menu sets in the root. Swapping two
// identifiers of the same kind still compiles but fails at run time, so check the order when
// adding a family.
PLX_UI_COLLECTION_CLASS(CVMenuItems, VMenuItems, IID_VMenuItems, CLSID_CVMenuItem, IID_VMenuItem, CLSID_CEnumVMenuItem,
                        IID_EnumVMenuItem, IID_VMenu)
PLX_UI_COLLECTION_CLASS(CVMenus, VMenus, IID_VMenus, CLSID_CVMenu, IID_VMenu, CLSID_CEnumVMenu, IID_EnumVMenu, IID_VMenuSet)
PLX_UI_COLLECTION_CLASS(CVMenuSets, VMenuSets, IID_VMenuSets, CLSID_CVMenuSet, IID_VMenuSet, CLSID_CEnumVMenuSet,
                        IID_EnumVMenuSet, IID_VUIObject)
PLX_UI_COLLECTION_CLASS(CVAccelItems, VAccelItems, IID_VAccelItems, CLSID_CVAccelItem, IID_VAccelItem, CLSID_CEnumVAccelItem,
                        IID_EnumVAccelItem, IID_VAccelTable)
PLX_UI_COLLECTION_CLASS(CVAccelTables, VAccelTables, IID_VAccelTables, CLSID_CVAccelTable, IID_VAccelTable, CLSID_CEnumVAccelTable,
                        IID_EnumVAccelTable, IID_VUIObject)

// The enumerators: Next hands out the family's element interface.
template <class Derived>
class CVUIEnumImpl : public CVInterface<VUIEnumerator> {
public:
    // fetched is cleared before the count is checked, so a refused call reports 0. A negative
    // count has to be refused because the cast would turn -1 into 4294967295. The local counter
    // lets the caller pass a null fetched, and the result of the typed enumerator is returned
    // unchanged, so a short read looks the same to the caller as it does there.
    STDMETHODIMP Next(LONG count, IDispatch** items, LONG* fetched) override {
        if (fetched) *fetched = 0;
        if (count < 0) return E_INVALIDARG;
        ULONG got = 0;
        const HRESULT hr = Typed()->Next(static_cast<ULONG>(count), *Derived::kElementIid,
                                         reinterpret_cast<void**>(items), &got);
        if (fetched) *fetched = static_cast<LONG>(got);
        return hr;
    }
    STDMETHODIMP Skip(LONG count) override { return Typed()->Skip(static_cast<ULONG>(count)); }
    STDMETHODIMP Reset() override { return Typed()->Reset(); }
    STDMETHODIMP Clone(IUnknown** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Requests the copy by the enumerator's own interface, so the caller can go on with Next
        // on it after a cast.
        return Typed()->Clone(*Derived::kOwnIid, reinterpret_cast<void**>(out));
    }

protected:
    ~CVUIEnumImpl() = default;
    // Like part_ in the collections, typed_ is filled through the interface map and used without a
    // null test.
    IVTypedEnumerator* Typed() { return static_cast<Derived*>(this)->typed_; }
};

// Next reads kElementIid and Clone reads kOwnIid, both through Derived, so a class written without
// this macro must supply them under the same names, along with typed_.
#define PLX_UI_ENUM_CLASS(Class, elementIid, ownIid)                                                   \
    class Class : public CVChild, public CVUIEnumImpl<Class> {                                         \
        PLX_FRAMEWORK_CLASS(Class)                                                                     \
                                                                                                       \
    public:                                                                                            \
        static constexpr const IID* kElementIid = &(elementIid);                                       \
        static constexpr const IID* kOwnIid = &(ownIid);                                               \
        IUnknown* inner_ = nullptr;                                                                    \
        IVTypedEnumerator* typed_ = nullptr;                                                           \
    };

// The element interface here should be the one given to the matching collection, so that an
// element has the same interface whether it comes from get_Item or from Next: IID_VMenuItem
// appears both here and in CVMenuItems.
PLX_UI_ENUM_CLASS(CEnumVMenuItem, IID_VMenuItem, IID_EnumVMenuItem)
PLX_UI_ENUM_CLASS(CEnumVMenu, IID_VMenu, IID_EnumVMenu)
PLX_UI_ENUM_CLASS(CEnumVMenuSet, IID_VMenuSet, IID_EnumVMenuSet)
PLX_UI_ENUM_CLASS(CEnumVAccelItem, IID_VAccelItem, IID_EnumVAccelItem)
PLX_UI_ENUM_CLASS(CEnumVAccelTable, IID_VAccelTable, IID_EnumVAccelTable)

// The class records and interface maps, in the classes' .cpp: the dual
// interface, the aggregated collection with its private interface and its
// IPersistStream kept.
#define PLX_UI_COLLECTION_DEFINITION(Class, Interface, ownIid, kind)                   \
    PLX_DEFINE_CLASS(Class, CVChild, CLSID_##Class, ownIid, kind, 1)                   \
    PLX_INTERFACE_MAP_BEGIN(Class)                                                     \
    PLX_INTERFACE(0x104, ownIid, CVUIDual<Interface>)                                  \
    PLX_INTERFACE(0x104, IID_IDispatch, CVUIDual<Interface>)                           \
    PLX_AGGREGATE_GROUP(CLSID_CVCollection, inner_)                                    \
    PLX_AGGREGATE_CACHED(0x108, IID_IVParentCollection, part_)                         \
    PLX_AGGREGATE_CACHED(0x108, IID_IPersistStream, persist_)                          \
    PLX_INTERFACE_MAP_END()

// The change sink is reached only through the framework table, as the
// collection asks for it.
#define PLX_UI_ENUM_DEFINITION(Class, ownIid, kind)                                    \
    PLX_DEFINE_CLASS(Class, CVChild, CLSID_##Class, ownIid, kind, 0)                   \
    PLX_INTERFACE_MAP_BEGIN(Class)                                                     \
    PLX_INTERFACE(0x104, ownIid, CVInterface<VUIEnumerator>)                           \
    PLX_AGGREGATE_GROUP(CLSID_CVEnumChild, inner_)                                     \
    PLX_AGGREGATE_CACHED(0x108, IID_IVTypedEnumerator, typed_)                         \
    PLX_AGGREGATE(kLookupForwarded | kEntryForward, IID_IVChangeSink)                  \
    PLX_INTERFACE_MAP_END()

// Links every class of the user-interface objects (the root, the stream and
// every family), so that the class table knows them wherever the library is
// linked.
void LinkUIObjectClasses();
