// CClassFactory: the class object of any framework class, through which the
// platform's class objects (CoRegisterClassObject, CoGetClassObject,
// DllGetClassObject) create framework objects by class id.
#pragma once

#include "core/component/com_object.h"
#include "platform/com/class_objects.h"

// Binds a factory to the class it makes.
struct IVFactorySetup : IUnknown {
    STDMETHOD(Bind)(REFCLSID clsid) PURE;  // E_FAIL for an unknown class
    virtual CVCOMObject* OwnerObject() PURE;
};

class CClassFactory : public CVCOMObject, public CVInterface<IClassFactory>, public CVInterface<IVFactorySetup> {
    PLX_FRAMEWORK_CLASS(CClassFactory)

public:
    // As CreateObjectOfClass; E_NOINTERFACE while unbound.
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    STDMETHODIMP LockServer(BOOL lock) override;
    STDMETHODIMP Bind(REFCLSID clsid) override;

private:
    const ClassInfoRecord* record_ = nullptr;
};

// The library-wide count of LockServer.
DWORD FactoryLockCount();

// A bound factory of a registered class: CLASS_E_CLASSNOTAVAILABLE for a null
// out pointer or an unknown class, E_NOINTERFACE for an interface other than
// IUnknown and IClassFactory, E_OUTOFMEMORY when no factory can be made.
HRESULT GetRegisteredClassObject(REFCLSID clsid, REFIID iid, void** out);
