#include "automation/proxy/proxy_object.h"

#include "automation/proxy/proxy_calls.h"

#include <cstring>
#include <new>

#include "platform/com/class_objects.h"
#include "platform/com/persist.h"
#include "platform/oleaut/active_object.h"

namespace {

LONG g_count = 0;

class ProxyObject;

class EntryPart final : public ForwardingPart<ProxyEntryInterface> {
public:
    using ForwardingPart::ForwardingPart;
    STDMETHODIMP_(DWORD) GetProxyVersion() override { return kProxyVersion; }
    STDMETHODIMP_(DWORD) IsProxyVersionSupported(DWORD version) override { return version <= kProxyVersion; }
    STDMETHODIMP GetApplicationProxy(LONG active, TypedProxyInterface** out) override {
        return ::GetApplicationProxy(active, out);
    }
    STDMETHODIMP ProxyFromObject(IUnknown* object, const CLSID* clsid, TypedProxyInterface** out) override {
        return ::ProxyFromObject(object, clsid, out);
    }
    STDMETHODIMP_(IDispatch*) GetProxyDispatch() override {
        ProxyUnwrapInterface* unwrap = nullptr;
        if (FAILED(controlling_->QueryInterface(IID_ProxyUnwrapInterface, reinterpret_cast<void**>(&unwrap))))
            return nullptr;
        IDispatch* object = unwrap->GetInnerDispatch();
        if (object) object->AddRef();
        unwrap->Release();
        return object;
    }
};

class UnwrapPart final : public ForwardingPart<ProxyUnwrapInterface> {
public:
    UnwrapPart(IUnknown* controlling, IDispatch* object) : ForwardingPart(controlling), object_(object) {}
    STDMETHODIMP_(IDispatch*) GetInnerDispatch() override { return object_; }
    STDMETHODIMP_(BSTR) GetServerLibraryPath() override { return ProxyServerLibraryPath(); }

private:
    IDispatch* object_;
};

class ProxyObject final : public CountedObject {
public:
    ProxyObject(IUnknown* outer, LONG objectType, IDispatch* object)
        : CountedObject(outer), objectType_(objectType), object_(object) {}
    ~ProxyObject() override {
        if (object_) object_->Release();
        delete entry_;
        if (typed_) FreeTypedPart(typed_);
        delete unwrap_;
    }

private:
    IUnknown* Find(REFIID riid) override {
        if (riid == IID_ProxyEntryInterface) {
            if (!entry_) entry_ = new (std::nothrow) EntryPart(Controlling());
            return entry_;
        }
        if (riid == IID_TypedProxyInterface) {
            const ProxyTypeRecord* type = FindProxyType(static_cast<DWORD>(objectType_));
            if (!typed_ && object_ && type && type->members->cMembers + 3 <= kMaxTypedSlots)
                typed_ = MakeTypedPart({Controlling(), type, &ForwardMemberCall, this});
            return object_ ? typed_ : nullptr;
        }
        if (riid == IID_ProxyUnwrapInterface) {
            if (!unwrap_) unwrap_ = new (std::nothrow) UnwrapPart(Controlling(), object_);
            return unwrap_;
        }
        return riid == IID_IUnknown ? this : nullptr;
    }

    LONG objectType_;
    IDispatch* object_;
    EntryPart* entry_ = nullptr;
    TypedProxyInterface* typed_ = nullptr;
    UnwrapPart* unwrap_ = nullptr;
};

// The object a DISPATCH parameter passes: the program object behind a
// proxy, else the argument's own IDispatch (held in *held until the call ends).
IDispatch* DispatchArgument(IUnknown* argument, IDispatch** held) {
    if (!argument) return nullptr;
    ProxyUnwrapInterface* unwrap = nullptr;
    if (SUCCEEDED(argument->QueryInterface(IID_ProxyUnwrapInterface, reinterpret_cast<void**>(&unwrap)))) {
        IDispatch* inner = unwrap->GetInnerDispatch();
        unwrap->Release();
        return inner;
    }
    if (SUCCEEDED(argument->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(held)))) return *held;
    return nullptr;
}

// The object a member returned in the result pointer: a new proxy of the
// type its returned-type entry names, else the bare object.
HRESULT WrapReturnedObject(const ProxyTypeRecord* type, const METHODDATA* member, IDispatch* object, void* result) {
    *static_cast<IDispatch**>(result) = object;
    if (!object) return S_OK;
    const DWORD returned = FindReturnedType(type, member, 0);
    if (!returned) return S_OK;
    return CreateProxy(object, static_cast<LONG>(returned), static_cast<void**>(result), IID_TypedProxyInterface,
                       nullptr);
}

// The member's result from the result VARIANT into the caller's pointer.
HRESULT StoreResult(const ProxyTypeRecord* type, const METHODDATA* member, HRESULT hr, VARIANT* value, void* result) {
    if (StoreValue(member->vtReturn, *value, result)) return hr;
    if (member->vtReturn == VT_DISPATCH) {
        if (SUCCEEDED(hr)) return WrapReturnedObject(type, member, value->pdispVal, result);
        if (value->vt == VT_DISPATCH && value->pdispVal) value->pdispVal->Release();
        *static_cast<IDispatch**>(result) = nullptr;
        return hr;
    }
    if (FAILED(hr)) return hr;
    VariantClear(value);
    return E_UNEXPECTED;
}

}  // namespace

void FreeExcepInfo(EXCEPINFO* e) {
    SysFreeString(e->bstrSource);
    SysFreeString(e->bstrDescription);
    SysFreeString(e->bstrHelpFile);
    e->bstrSource = e->bstrDescription = e->bstrHelpFile = nullptr;
}

bool BuildArguments(const METHODDATA* m, const ProxyArg* args, bool arrays, ObjectArgument object, VARIANT* argv,
                    IDispatch** held) {
    for (UINT i = 0; i < m->cArgs; ++i) {
        VARIANT& v = argv[m->cArgs - 1 - i];
        std::memset(&v, 0, sizeof v);
        held[i] = nullptr;
        const VARTYPE vt = m->ppdata[i].vt & 0x7FFF;
        v.vt = vt;
        if ((vt & VT_ARRAY) && (vt & VT_BYREF)) {
            if (!arrays) return false;
            v.pparray = args[i].array;
            continue;
        }
        switch (vt) {
            case VT_I2: v.iVal = args[i].i2; break;
            case VT_I4: v.lVal = args[i].i4; break;
            case VT_R8: v.dblVal = args[i].r8; break;
            case VT_BSTR: v.bstrVal = args[i].bstr; break;
            case VT_DISPATCH: v.pdispVal = object(args[i].object, &held[i]); break;
            case VT_BOOL: v.boolVal = args[i].boolean; break;
            case VT_VARIANT: v = *args[i].value; break;  // the caller's, type and all
            default: return false;  // no member of the tables takes another type
        }
    }
    return true;
}

HRESULT InvokeMember(IDispatch* object, DISPID id, const METHODDATA* m, DISPPARAMS* params, VARIANT* value,
                     HRESULT mismatch, bool codeAlways) {
    EXCEPINFO e = {};
    UINT argErr = 0;
    HRESULT hr = object->Invoke(id, GUID_NULL, kProxyLocale, m->wFlags, params, m->vtReturn ? value : nullptr, &e,
                                &argErr);
    if (FAILED(hr)) {
        if (e.wCode || codeAlways) hr = static_cast<HRESULT>(0x80040000u | e.wCode);
        VariantClear(value);
    } else if (m->vtReturn && m->vtReturn != VT_VARIANT && value->vt != m->vtReturn) {
        // A VARIANT result takes whatever the member gives.
        VariantClear(value);
        hr = mismatch;
    }
    FreeExcepInfo(&e);
    return hr;
}

void ReleaseHeld(IDispatch** held, UINT count) {
    for (UINT i = 0; i < count; ++i)
        if (held[i]) held[i]->Release();
}

bool StoreValue(VARTYPE vt, const VARIANT& value, void* result) {
    switch (vt) {
        case VT_I2: *static_cast<SHORT*>(result) = value.iVal; return true;
        case VT_I4: *static_cast<LONG*>(result) = value.lVal; return true;
        case VT_R8: *static_cast<double*>(result) = value.dblVal; return true;
        case VT_BSTR: *static_cast<BSTR*>(result) = value.bstrVal; return true;
        case VT_BOOL: *static_cast<LONG*>(result) = value.boolVal; return true;
        case VT_VARIANT: *static_cast<VARIANT*>(result) = value; return true;
        case VT_UNKNOWN: *static_cast<IUnknown**>(result) = value.punkVal; return true;
        default: return false;
    }
}

HRESULT CountedObject::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    IUnknown* answer = Find(riid);
    if (!answer) return E_NOINTERFACE;
    answer->AddRef();
    *out = answer;
    return S_OK;
}
ULONG CountedObject::AddRef() {
    AddProxyObjectCount();
    return static_cast<ULONG>(++count_);
}
ULONG CountedObject::Release() {
    TakeProxyObjectCount();
    if (count_ > 0) --count_;
    const LONG left = count_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

LONG ProxyObjectCount() { return g_count; }
void AddProxyObjectCount() { ++g_count; }
void TakeProxyObjectCount() {
    if (g_count > 0) --g_count;
}
bool AnyProxyObjectsAlive() { return g_count != 0; }

HRESULT CreateProxy(IDispatch* object, LONG objectType, void** out, REFIID riid, IUnknown* outer) {
    if (out) *out = nullptr;
    if (outer && riid != IID_IUnknown) {
        if (object) object->Release();
        return E_FAIL;
    }
    ProxyObject* proxy = new (std::nothrow) ProxyObject(outer, objectType, object);
    if (!proxy) {
        if (object) object->Release();
        return E_OUTOFMEMORY;
    }
    proxy->AddRef();
    const HRESULT hr = proxy->QueryInterface(riid, out);
    proxy->Release();  // a failed query destroys it
    return hr;
}

HRESULT ForwardMemberCall(const TypedPart& part, UINT slot, const ProxyArg* args, void* result) {
    const INTERFACEDATA* members = part.type->members;
    if (slot < 3 || slot >= members->cMembers + 3) return E_UNEXPECTED;
    const METHODDATA* m = &members->pmethdata[slot - 3];
    if (m->cArgs > kMaxForwardedParams) return E_UNEXPECTED;

    VARIANT argv[kMaxForwardedParams];
    IDispatch* held[kMaxForwardedParams] = {};
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {argv, nullptr, m->cArgs, 0};
    if (m->wFlags & DISPATCH_PROPERTYPUT) params.rgdispidNamedArgs = &named, params.cNamedArgs = 1;
    HRESULT hr = BuildArguments(m, args, true, &DispatchArgument, argv, held) ? S_OK : E_UNEXPECTED;

    VARIANT value;
    std::memset(&value, 0, sizeof value);
    ProxyUnwrapInterface* unwrap = nullptr;
    if (SUCCEEDED(hr))
        hr = part.controlling->QueryInterface(IID_ProxyUnwrapInterface, reinterpret_cast<void**>(&unwrap));
    if (SUCCEEDED(hr)) {
        IDispatch* object = unwrap->GetInnerDispatch();
        DISPID id = m->dispid;
        if (!object) hr = E_UNEXPECTED;
        if (SUCCEEDED(hr) && id == DISPID_UNKNOWN) {
            LPOLESTR name = const_cast<LPOLESTR>(m->szName);
            hr = object->GetIDsOfNames(GUID_NULL, &name, 1, kProxyLocale, &id);
        }
        if (SUCCEEDED(hr)) hr = InvokeMember(object, id, m, &params, &value, E_UNEXPECTED, false);
        unwrap->Release();
    }
    ReleaseHeld(held, m->cArgs);

    if (!m->vtReturn || !result) {
        if (m->vtReturn) VariantClear(&value);  // nowhere to store it
        return hr;
    }
    return StoreResult(part.type, m, hr, &value, result);
}

DWORD ProxyTypeOfClass(REFCLSID clsid) {
    // The drawing classes answer the Automation Document object.
    if (clsid == CLSID_PlexaDrawing || clsid == CLSID_PlexaDrawingObject || clsid == CLSID_PlexaDocumentObject)
        return kProxyTypeDocument;
    if (clsid == CLSID_WordDocument) return kProxyTypeWordDocument;
    if (clsid == CLSID_WordBasic) return kProxyTypeWordBasic;
    if (clsid == CLSID_ExcelWorkSheet) return kProxyTypeExcelWorkSheet;
    return 0;
}

HRESULT GetApplicationProxy(LONG active, TypedProxyInterface** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    IUnknown* application = nullptr;
    HRESULT hr = active ? GetActiveObject(CLSID_ProgramApplication, nullptr, &application)
                        : CoCreateInstance(CLSID_ProgramApplication, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                           reinterpret_cast<void**>(&application));
    if (FAILED(hr)) return hr;
    IDispatch* dispatch = nullptr;
    hr = application->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (SUCCEEDED(hr))
        hr = CreateProxy(dispatch, kProxyTypeApplication, reinterpret_cast<void**>(out), IID_TypedProxyInterface, nullptr);
    application->Release();
    return hr;
}

HRESULT ProxyFromObject(IUnknown* object, const CLSID* clsid, TypedProxyInterface** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!object) return E_INVALIDARG;
    IDispatch* dispatch = nullptr;
    HRESULT hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr)) return hr;
    CLSID own = GUID_NULL;
    if (!clsid) {
        IPersist* persist = nullptr;
        hr = object->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist));
        if (SUCCEEDED(hr)) {
            hr = persist->GetClassID(&own);
            persist->Release();
        }
        if (FAILED(hr)) {
            dispatch->Release();
            return hr;
        }
        clsid = &own;
    }
    const DWORD type = ProxyTypeOfClass(*clsid);
    if (!type) {
        dispatch->Release();
        return E_INVALIDARG;
    }
    return CreateProxy(dispatch, static_cast<LONG>(type), reinterpret_cast<void**>(out), IID_TypedProxyInterface,
                       nullptr);
}
