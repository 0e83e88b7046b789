/*
 * Makes typed proxies that turn member calls into IDispatch calls on an object from elsewhere.
 * CreateLibraryProxy builds a LibraryProxyObject, which holds the object and a typed part; the
 * part's calls arrive in LibraryForwardMemberCall, which finds the member in the type's
 * METHODDATA, builds the arguments, invokes, and wraps a returned object in a new proxy.
 * LibraryProxyFromObject picks the type from a class id, and the factory makes empty proxies.
 * Reference counts start at zero, so a creator must take a reference before using a new object.
 */
#include "automation/proxy/library_proxy.h"

#include <cstring>
#include <new>

#include "automation/proxy/proxy_calls.h"
#include "core/component/interface_object.h"
#include "platform/com/persist.h"

namespace {

// An object of the library's own, not counted with the proxy module's:
// destroyed at its last release.
template <class Interface>
class LibraryCounted : public Interface {
public:
    virtual ~LibraryCounted() = default;
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++count_); }
    STDMETHODIMP_(ULONG) Release() override {
        // A count already at zero stays there and still deletes, so releasing an object to which
        // no reference was added destroys it.
        const LONG left = count_ > 0 ? --count_ : 0;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

private:
    LONG count_ = 0;
};

class LibraryProxyObject;

// A member of LibraryProxyObject rather than an object of its own: it has no count, and its
// IUnknown methods go to the owner, whose life it shares.
class LibraryEntryPart final : public ProxyEntryInterface {
public:
    explicit LibraryEntryPart(LibraryProxyObject* owner);
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP_(DWORD) GetProxyVersion() override { return 0; }
    STDMETHODIMP_(DWORD) IsProxyVersionSupported(DWORD version) override { return version == 0; }
    STDMETHODIMP GetApplicationProxy(LONG, TypedProxyInterface** out) override {
        if (out) *out = nullptr;
        return E_OUTOFMEMORY;  // not offered
    }
    STDMETHODIMP ProxyFromObject(IUnknown* object, const CLSID* clsid, TypedProxyInterface** out) override {
        return LibraryProxyFromObject(object, clsid, out);
    }
    // Gives no object even when the owner holds one; LibraryObjectArgument reads the owner's
    // object instead.
    STDMETHODIMP_(IDispatch*) GetProxyDispatch() override { return nullptr; }
    LibraryProxyObject* Owner() const { return owner_; }

private:
    LibraryProxyObject* owner_;
};

HRESULT LibraryForwardMemberCall(const TypedPart& part, UINT slot, const ProxyArg* args, void* result);

// Counted with the library's interface objects: a live one keeps the
// library loaded.
class LibraryProxyObject final : public LibraryCounted<IUnknown> {
public:
    LibraryProxyObject() : entry_(this) { CountServerObject(1); }
    ~LibraryProxyObject() override {
        if (typed_) FreeTypedPart(typed_);
        if (object_) object_->Release();
        CountServerObject(0);
    }
    // The typed part of the type (the empty proxy's answers no member).
    bool SetObject(IDispatch* object, LONG objectType) {
        // Type 0 means an empty proxy and borrows the record of type 1 to have a typed part.
        // objectType_ still stores 0, which is what makes LibraryForwardMemberCall refuse its
        // members.
        const ProxyTypeRecord* type = FindProxyType(objectType ? static_cast<DWORD>(objectType) : 1);
        if (!type) return false;
        // The new part is made before the old one is freed, so a failure leaves the proxy as it
        // was.
        TypedProxyInterface* typed = MakeTypedPart({this, type, &LibraryForwardMemberCall, this});
        if (!typed) return false;
        if (typed_) FreeTypedPart(typed_);
        typed_ = typed;
        // AddRef comes before the old object's Release, so setting the same object again cannot
        // destroy it in between.
        if (object) object->AddRef();
        if (object_) object_->Release();
        object_ = object;
        objectType_ = objectType;
        return true;
    }
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_NOINTERFACE;
        *out = nullptr;
        IUnknown* answer = nullptr;
        // typed_ is null until SetObject succeeds, and the query then ends in E_NOINTERFACE.
        if (riid == IID_TypedProxyInterface) answer = typed_;
        else if (riid == IID_ProxyEntryInterface) answer = &entry_;
        else if (riid == IID_IUnknown) answer = this;
        if (!answer) return E_NOINTERFACE;
        answer->AddRef();
        *out = answer;
        return S_OK;
    }
    IDispatch* Object() const { return object_; }
    LONG ObjectType() const { return objectType_; }

private:
    LibraryEntryPart entry_;
    IDispatch* object_ = nullptr;
    LONG objectType_ = 0;
    TypedProxyInterface* typed_ = nullptr;
};

LibraryEntryPart::LibraryEntryPart(LibraryProxyObject* owner) : owner_(owner) {}
HRESULT LibraryEntryPart::QueryInterface(REFIID riid, void** out) { return owner_->QueryInterface(riid, out); }
ULONG LibraryEntryPart::AddRef() { return owner_->AddRef(); }
ULONG LibraryEntryPart::Release() { return owner_->Release(); }

// A DISPATCH argument: the foreign object a library proxy holds, the object
// behind one of the proxy module's, else the argument's own IDispatch.
IDispatch* LibraryObjectArgument(IUnknown* argument, IDispatch** held) {
    // The result is borrowed. Where a reference had to be taken it is also put in held, and
    // ReleaseHeld drops it after the call; for a library proxy nothing is held, because the
    // argument itself keeps the object alive.
    if (!argument) return nullptr;
    ProxyEntryInterface* entry = nullptr;
    if (SUCCEEDED(argument->QueryInterface(IID_ProxyEntryInterface, reinterpret_cast<void**>(&entry)))) {
        IDispatch* object = nullptr;
        // The cast tells this library's own entry part from another implementation of the same
        // interface.
        if (auto* own = dynamic_cast<LibraryEntryPart*>(entry)) object = own->Owner()->Object();
        else object = *held = entry->GetProxyDispatch();
        entry->Release();
        return object;
    }
    if (SUCCEEDED(argument->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(held)))) return *held;
    return nullptr;
}

HRESULT LibraryForwardMemberCall(const TypedPart& part, UINT slot, const ProxyArg* args, void* result) {
    const auto* proxy = static_cast<const LibraryProxyObject*>(part.owner);
    IDispatch* object = proxy->Object();
    const INTERFACEDATA* members = part.type->members;
    // Slots 0 to 2 are the IUnknown methods, so members start at slot 3: slot 5 is pmethdata[2],
    // and a type with 4 members accepts slots 3 to 6.
    if (!object || !proxy->ObjectType() || slot < 3 || slot >= members->cMembers + 3) return E_OUTOFMEMORY;
    const METHODDATA* m = &members->pmethdata[slot - 3];
    // The arrays below have a fixed size, so a member with more arguments is refused before they
    // are filled.
    if (m->cArgs > kMaxForwardedParams) return E_OUTOFMEMORY;

    VARIANT argv[kMaxForwardedParams];
    IDispatch* held[kMaxForwardedParams] = {};
    DISPID named[kMaxForwardedParams + 1] = {};
    DISPPARAMS params = {argv, named, m->cArgs, 0};
    DISPID id = m->dispid;
    // A member without a fixed id is looked up by name on the object at each call.
    if (id == DISPID_UNKNOWN && (id = ResolveMemberIds(object, kProxyLocale, m, &params)) == DISPID_UNKNOWN)
        return E_OUTOFMEMORY;
    if (m->wFlags & DISPATCH_PROPERTYPUT) {
        std::memmove(named + 1, named, params.cNamedArgs * sizeof(DISPID));
        // Automation requires the new value of a property put to be named DISPID_PROPERTYPUT; it
        // is the last argument and so stands in argv[0].
        named[0] = DISPID_PROPERTYPUT;
        ++params.cNamedArgs;
    }
    if (!params.cNamedArgs) params.rgdispidNamedArgs = nullptr;
    HRESULT hr = E_OUTOFMEMORY;
    VARIANT value;
    // Zeroes make an empty VARIANT, so the VariantClear calls below are valid even if nothing was
    // invoked.
    std::memset(&value, 0, sizeof value);
    if (BuildArguments(m, args, false, &LibraryObjectArgument, argv, held))
        hr = InvokeMember(object, id, m, &params, &value, E_OUTOFMEMORY, true);
    // Runs whether or not the arguments could be built, since some may have taken a reference
    // before a later one failed.
    ReleaseHeld(held, m->cArgs);
    if (FAILED(hr) || !m->vtReturn || !result) {
        // A caller expecting an object gets null after a failed call; results of other types are
        // left untouched.
        if (FAILED(hr) && result && m->vtReturn == VT_DISPATCH) *static_cast<void**>(result) = nullptr;
        VariantClear(&value);
        return hr;
    }
    if (StoreValue(m->vtReturn, value, result)) return hr;
    if (m->vtReturn != VT_DISPATCH) return hr;  // R4, CY, DATE and ERROR store nothing
    *static_cast<void**>(result) = nullptr;
    const DWORD returned = FindReturnedType(part.type, m, 0);
    // With no known proxy type, or a null object, the call keeps its success code and the result
    // stays null.
    if (returned && value.pdispVal)
        hr = CreateLibraryProxy(value.pdispVal, static_cast<LONG>(returned), static_cast<TypedProxyInterface**>(result));
    VariantClear(&value);  // the new proxy holds its own reference
    return hr;
}

class LibraryProxyFactory final : public LibraryCounted<IClassFactory> {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_NOINTERFACE;
        *out = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // The outer unknown is not looked at.
    STDMETHODIMP CreateInstance(IUnknown*, REFIID riid, void** out) override {
        if (out) *out = nullptr;
        TypedProxyInterface* proxy = nullptr;
        // Makes an empty proxy: it answers queries, but its members fail as it has neither object
        // nor type.
        HRESULT hr = CreateLibraryProxy(nullptr, 0, &proxy);
        if (FAILED(hr)) return hr;
        hr = proxy->QueryInterface(riid, out);
        proxy->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        // Uses the same counter as live proxies, so a lock and a proxy both hold the library
        // loaded.
        CountServerObject(lock);
        return S_OK;
    }
};

}  // namespace

DISPID ResolveMemberIds(IDispatch* object, LCID locale, const METHODDATA* member, DISPPARAMS* params) {
    // names starts with the member, followed by the parameters to be passed by name, so ids[0] is
    // the member and ids[n + 1] belongs to named[n].
    LPOLESTR names[kMaxForwardedParams + 1];
    UINT named[kMaxForwardedParams];
    UINT count = 0, namedCount = 0;
    names[count++] = const_cast<LPOLESTR>(member->szName);
    for (UINT i = 0; i < member->cArgs && i < kMaxForwardedParams; ++i)
        if (member->ppdata[i].vt & 0x8000) {
            named[namedCount++] = i;
            names[count++] = const_cast<LPOLESTR>(member->ppdata[i].szName);
        }
    DISPID ids[kMaxForwardedParams + 1];
    // GetIDsOfNames fails if one name is unknown, so a missing parameter name makes the whole
    // member unresolved and leaves params unchanged.
    if (FAILED(object->GetIDsOfNames(GUID_NULL, names, count, locale, ids))) return DISPID_UNKNOWN;
    // Arguments are stored in reverse, so parameter i goes to index cArgs - 1 - i: of 3
    // parameters, the last (i = 2) goes to index 0 and the one before it to index 1.
    for (UINT n = 0; n < namedCount; ++n) params->rgdispidNamedArgs[member->cArgs - 1 - named[n]] = ids[n + 1];
    params->cNamedArgs = namedCount;
    return ids[0];
}

HRESULT CreateLibraryProxy(IDispatch* object, LONG objectType, TypedProxyInterface** out) {
    if (!out) return E_FAIL;
    *out = nullptr;
    LibraryProxyObject* proxy = new (std::nothrow) LibraryProxyObject();
    if (!proxy) return E_FAIL;
    // Keeps the proxy alive through the setup. The Release at the end leaves the reference in out,
    // or destroys the proxy if a step failed. SetObject takes its own reference on object, so the
    // caller keeps and must release the one it has.
    proxy->AddRef();
    if (!proxy->SetObject(object, objectType) ||
        FAILED(proxy->QueryInterface(IID_TypedProxyInterface, reinterpret_cast<void**>(out)))) {
        proxy->Release();
        return E_FAIL;
    }
    proxy->Release();
    return S_OK;
}

DWORD LibraryProxyTypeOfClass(REFCLSID clsid) {
    // These two classes are settled here first; other class ids go to the proxy module's own
    // lookup.
    if (clsid == CLSID_ProgramApplication) return kProxyTypeApplication;
    if (clsid == CLSID_PowerPointApplication) return kProxyTypePowerPointApplication;
    return ProxyTypeOfClass(clsid);
}

HRESULT LibraryProxyFromObject(IUnknown* object, const CLSID* clsid, TypedProxyInterface** out) {
    if (out) *out = nullptr;
    if (!object || !out) return E_OUTOFMEMORY;
    IDispatch* dispatch = nullptr;
    if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) return E_OUTOFMEMORY;
    // Declared out here because clsid may come to point at it and is read after the block below.
    CLSID own = GUID_NULL;
    HRESULT hr = E_OUTOFMEMORY;
    if (!clsid) {
        IPersist* persist = nullptr;
        if (SUCCEEDED(object->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)))) {
            if (SUCCEEDED(persist->GetClassID(&own))) clsid = &own;
            persist->Release();
        }
    }
    const DWORD type = clsid ? LibraryProxyTypeOfClass(*clsid) : 0;
    // Type 0 means that no proxy type is known, either for the class or because the object could
    // not name its class; the call then fails with out null.
    if (type && SUCCEEDED(CreateLibraryProxy(dispatch, static_cast<LONG>(type), out))) hr = S_OK;
    dispatch->Release();
    return hr;
}

HRESULT GetLibraryProxyClassFactory(IClassFactory** out) {
    if (!out) return E_OUTOFMEMORY;
    *out = nullptr;
    LibraryProxyFactory* factory = new (std::nothrow) LibraryProxyFactory();
    if (!factory) return E_OUTOFMEMORY;
    // The query adds the factory's first reference. It cannot fail, because out was checked above
    // and IID_IClassFactory is one of the two ids accepted.
    return factory->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(out));
}
