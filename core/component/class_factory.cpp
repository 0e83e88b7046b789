/*
 * Serves class objects for registered framework classes. GetRegisteredClassObject creates an
 * unbound CClassFactory, binds it to a class record through IVFactorySetup and hands out its
 * IClassFactory; CreateInstance then builds objects from the bound record. The lock count is
 * shared by all factories.
 */
#include "core/component/class_factory.h"

#include "core/component/class_table.h"

namespace {
DWORD g_lockCount = 0;
}  // namespace

PLX_DEFINE_CLASS(CClassFactory, CVCOMObject, CLSID_CClassFactory, IID_IVFactorySetup, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CClassFactory)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IVFactorySetup, IVFactorySetup)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IClassFactory, IClassFactory)
PLX_INTERFACE_MAP_END()

STDMETHODIMP CClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!record_) return E_NOINTERFACE;
    return CreateObjectOfClass(record_, outer, iid, out);
}

STDMETHODIMP CClassFactory::LockServer(BOOL lock) {
    // An unlock at zero is ignored, since the unsigned count would otherwise wrap to 0xFFFFFFFF.
    if (lock)
        ++g_lockCount;
    else if (g_lockCount)
        --g_lockCount;
    return S_OK;
}

STDMETHODIMP CClassFactory::Bind(REFCLSID clsid) {
    const ClassInfoRecord* r = FindClassInfoByClsid(clsid);
    // A failed lookup leaves an earlier binding in place.
    if (!r) return E_FAIL;
    record_ = r;
    return S_OK;
}

DWORD FactoryLockCount() { return g_lockCount; }

HRESULT GetRegisteredClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return CLASS_E_CLASSNOTAVAILABLE;
    *out = nullptr;
    if (!FindClassInfoByClsid(clsid)) return CLASS_E_CLASSNOTAVAILABLE;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    IVFactorySetup* setup = nullptr;
    if (FAILED(CreateObjectOfClass(&CClassFactory::s_classInfo, nullptr, IID_IVFactorySetup,
                                   reinterpret_cast<void**>(&setup))) ||
        !setup)
        return E_OUTOFMEMORY;
    HRESULT hr = setup->Bind(clsid);
    // Also serves a request for IUnknown, from which IClassFactory derives.
    if (SUCCEEDED(hr)) hr = setup->QueryInterface(IID_IClassFactory, out);
    // Gives back the creation reference; after a successful query the caller's pointer keeps the
    // factory alive.
    setup->Release();
    if (FAILED(hr)) {
        *out = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return S_OK;
}
