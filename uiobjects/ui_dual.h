// The dual interfaces of the user-interface objects: IDispatch carried out by
// the type information of the object's default interface, taken from the
// type library "UIObject" and cached per object for one locale.
#pragma once

#include "core/component/type_info_cache.h"
#include "platform/oleaut/typeinfo.h"

// The library's identifier (the key of the per-object caches).
extern const GUID LIBID_UIObject;
// The member table of a dual interface of the library, or null.
const InterfaceTable* UIInterfaceTable(REFIID iid);
// Adds the member table of a dual interface of another family (toolbars).
void AddUIInterfaceTable(const InterfaceTable* table);
// The library as the platform's type library, and its member tables.
HRESULT LoadUITypeLib(LCID locale, ITypeLib** out);
const TypeLibTable* UITypeLibraryTable();
// Type information of one interface of the library for the locale.
HRESULT LoadUITypeInfo(REFIID iid, LCID locale, ITypeInfo** out);

template <class Interface>
class CVUIDual : public CVInterface<Interface> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override {
        return GetCachedTypeInfo(this->OwnerObject(), &LIBID_UIObject, &typeInfo_, index, lcid, out);
    }
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
        HRESULT hr = PrepareTypeInfo(this->OwnerObject(), &LIBID_UIObject, riid, lcid, &typeInfo_);
        if (FAILED(hr)) return hr;
        return DispGetIDsOfNames(typeInfo_.info, names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excepInfo, UINT* argErr) override {
        HRESULT hr = PrepareTypeInfo(this->OwnerObject(), &LIBID_UIObject, riid, lcid, &typeInfo_);
        if (FAILED(hr)) return hr;
        return DispInvoke(static_cast<Interface*>(this), typeInfo_.info, id, flags, params, result, excepInfo, argErr);
    }

protected:
    ~CVUIDual() { ClearTypeInfoCache(&typeInfo_); }
    TypeInfoCache typeInfo_{nullptr, 0};
};

// In a class body: the type information of its default interface.
#define PLX_UI_DUAL(iid)                                                                      \
    STDMETHODIMP LoadTypeInfoForLocale(const GUID*, LCID locale, TypeInfoCache* cache) override { \
        return LoadUITypeInfo(iid, locale, &cache->info);                                     \
    }
