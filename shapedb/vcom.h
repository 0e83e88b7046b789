// The server's own object framework: a static record per class, creation by
// class id, QueryInterface from per-class interface maps (an interface the
// object implements, one its base answers, or one an inner object made on
// first request answers), reference counting with aggregation, and
// IDispatch over the module's type library with EXCEPINFO errors.
#pragma once

#include <cstddef>

#include "platform/oleaut/dispatch.h"
#include "platform/oleaut/typeinfo.h"

class CVCOMObject;

enum InterfaceKind : int {
    kMapEnd = 0,
    kMapSelf = 1,       // the object implements it
    kMapBase = 2,       // the base class's map answers it
    kMapAggregate = 3,  // an inner object made from the entry's class id answers it
};

struct InterfaceMapEntry {
    const IID* iid;
    InterfaceKind kind;
    void* (*place)(CVCOMObject* object);          // kind 1: the interface inside the object
    IUnknown** (*memberPlace)(CVCOMObject* object);  // kind 3: where the inner unknown is kept
    const CLSID* clsid;                           // kind 3
};

struct VcomClassRecord {
    const char* name;
    size_t size;
    const CLSID* clsid;
    const IID* defaultIid;  // what IDispatch stands for; null without type information
    CVCOMObject* (*construct)(void* memory, IUnknown* outer);
    void (*destroy)(CVCOMObject* object);
    const VcomClassRecord* base;
    const InterfaceMapEntry* map;
    const VcomClassRecord* next;  // the registry's link
};

// Adds a record to the registry (from a static initializer).
struct VcomRegistration {
    explicit VcomRegistration(VcomClassRecord* record);
};
const VcomClassRecord* FindVcomClass(REFCLSID clsid);

// Module counters.
long VcomObjectCount();
long VcomLockCount();
void VcomLock(bool lock);

// Memory from the task allocator, built in place; the inner unknown with
// count 1 for IUnknown, else the interface asked of it (a failed query
// destroys the object).
HRESULT CreateVcomObject(const VcomClassRecord* record, IUnknown* outer, REFIID riid, void** out);
// By class id: E_NOINTERFACE for a class without record.
HRESULT CreateVcomObjectById(REFCLSID clsid, IUnknown* outer, REFIID riid, void** out);

// The module's handle (kept at process attach) and its string of that id.
HINSTANCE VcomModule();
void SetVcomModule(HINSTANCE module);

class CVCOMObject {
public:
    explicit CVCOMObject(IUnknown* outer);
    CVCOMObject(const CVCOMObject&) = delete;
    CVCOMObject& operator=(const CVCOMObject&) = delete;

    virtual const VcomClassRecord* ClassRecord() const = 0;
    virtual ~CVCOMObject();
    virtual HRESULT VGetTypeInfoCount(UINT* count);
    virtual HRESULT VGetTypeInfo(UINT index, LCID lcid, ITypeInfo** out);
    virtual HRESULT VGetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids);
    virtual HRESULT VInvoke(void* iface, DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);

    IUnknown* Controlling() const { return controlling_; }
    IUnknown* Inner() { return &inner_; }
    // Records the error; inside Invoke also fills the caller's EXCEPINFO.
    void SetVcomError(UINT stringId, HRESULT hr);
    HRESULT LastError() const { return lastError_; }

    // The inner unknown's operations.
    HRESULT InnerQueryInterface(REFIID riid, void** out);
    ULONG InnerAddRef();
    ULONG InnerRelease();

    void* memory_ = nullptr;  // the task allocator's block the object lives in

protected:
    IUnknown* controlling_;

private:
    struct InnerUnknown final : IUnknown {
        CVCOMObject* self;
        STDMETHODIMP QueryInterface(REFIID riid, void** out) override { return self->InnerQueryInterface(riid, out); }
        STDMETHODIMP_(ULONG) AddRef() override { return self->InnerAddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return self->InnerRelease(); }
    };
    HRESULT LoadOwnTypeInfo();

    InnerUnknown inner_;
    ULONG refs_ = 1;
    ITypeInfo* typeInfo_ = nullptr;
    EXCEPINFO* excepInfo_ = nullptr;
    HRESULT lastError_ = S_OK;
};

// IUnknown of an interface the object implements: to the controlling unknown.
#define VCOM_FORWARD_UNKNOWN                                                                                   \
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override { return controlling_->QueryInterface(riid, out); } \
    STDMETHODIMP_(ULONG) AddRef() override { return controlling_->AddRef(); }                                 \
    STDMETHODIMP_(ULONG) Release() override { return controlling_->Release(); }

// IDispatch of an Automation interface: to the virtual slots.
#define VCOM_FORWARD_DISPATCH(Interface)                                                                        \
    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return VGetTypeInfoCount(count); }                    \
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override { return VGetTypeInfo(index, lcid, out); } \
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {     \
        return VGetIDsOfNames(riid, names, count, lcid, ids);                                                   \
    }                                                                                                           \
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,     \
                        EXCEPINFO* excepInfo, UINT* argErr) override {                                          \
        return VInvoke(static_cast<Interface*>(this), id, riid, lcid, flags, params, result, excepInfo, argErr); \
    }

// The record's construct and destroy routines and the map's places.
template <class T>
CVCOMObject* ConstructVcom(void* memory, IUnknown* outer) {
    return new (memory) T(outer);
}
inline void DestroyVcom(CVCOMObject* object) { object->~CVCOMObject(); }
template <class T, class Interface>
void* VcomPlace(CVCOMObject* object) {
    return static_cast<Interface*>(static_cast<T*>(object));
}
template <class T, IUnknown* T::*Member>
IUnknown** VcomMember(CVCOMObject* object) {
    return &(static_cast<T*>(object)->*Member);
}

// A class's static record, added to the registry at load.
#define VCOM_JOIN2(a, b) a##b
#define VCOM_JOIN(a, b) VCOM_JOIN2(a, b)
#define VCOM_CLASS_RECORD(var, T, clsid, defaultIid, base, map)                                                   \
    VcomClassRecord var = {#T, sizeof(T), &clsid, defaultIid, &ConstructVcom<T>, &DestroyVcom, &base, map, nullptr}; \
    static VcomRegistration VCOM_JOIN(g_registration, __LINE__)(&var);

#define VCOM_SELF(T, Interface, iid) {&iid, kMapSelf, &VcomPlace<T, Interface>, nullptr, nullptr}
#define VCOM_BASE(iid) {&iid, kMapBase, nullptr, nullptr, nullptr}
#define VCOM_AGGREGATE(T, member, iid, clsid) {&iid, kMapAggregate, nullptr, &VcomMember<T, &T::member>, &clsid}
#define VCOM_END {nullptr, kMapEnd, nullptr, nullptr, nullptr}
