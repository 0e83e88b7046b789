// The proxies' view of the object model: one record per object type with
// its members described for calls by slot, the types of the objects its
// members return, and the typed part through which a client calls those
// members as plain virtual functions. The module is built into plxlib32 and
// into plxprx32: nothing here reaches beyond the platform layer.
#pragma once

#include "platform/oleaut/method_data.h"

// {xxxxxxxx-0000-0000-C000-000000000046}
constexpr IID PlexaIid(DWORD first) { return {first, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; }

constexpr IID IID_ProxyEntryInterface = PlexaIid(0x00021A89);
constexpr IID IID_TypedProxyInterface = PlexaIid(0x00021A8A);
constexpr IID IID_ProxyUnwrapInterface = PlexaIid(0x00021A92);

constexpr LCID kProxyLocale = 0x409;
constexpr DWORD kProxyVersion = 0x00040100;  // 4.1
constexpr UINT kProxyTypeCount = 53;
constexpr UINT kMaxTypedSlots = 113;  // three IUnknown slots and the members
constexpr UINT kMaxForwardedParams = 6;

// The object types the proxies name besides those of the server.
constexpr DWORD kProxyTypeApplication = 3;
constexpr DWORD kProxyTypeDocument = 10;
constexpr DWORD kProxyTypePages = 15;
constexpr DWORD kProxyTypeEvent = 33;
constexpr DWORD kProxyTypeWordDocument = 37;
constexpr DWORD kProxyTypeWordBasic = 41;
constexpr DWORD kProxyTypeExcelWorkSheet = 42;
constexpr DWORD kProxyTypePowerPointApplication = 48;

// What the object a member returns is: kind 0, the member's result; kind 1,
// an object of that type taken as a parameter (not used by the proxies).
struct ReturnedTypeEntry {
    DWORD memberSlot;  // the member's iMeth
    DWORD kind;
    DWORD objectType;
};
static_assert(sizeof(ReturnedTypeEntry) == 12);

struct ProxyTypeRecord {
    DWORD typeCode;     // the record's index
    DWORD collection;   // 1 for Documents, Masters and Pages
    const INTERFACEDATA* members;
    const ReturnedTypeEntry* returned;
    DWORD returnedCount;
    WCHAR name[32];
};

// The record of an ObjectType value (1 to 53), else null.
const ProxyTypeRecord* FindProxyType(DWORD objectType);
// The type of the object that the member of that type returns (kind 0) or
// takes, or 0.
DWORD FindReturnedType(const ProxyTypeRecord* type, const METHODDATA* member, DWORD kind);

// One argument of a slot call as the slot received it; which field holds it
// is the parameter's type in the member description.
union ProxyArg {
    SHORT i2;              // VT_I2
    LONG i4;               // VT_I4
    double r8;             // VT_R8
    BSTR bstr;             // VT_BSTR, still the caller's
    IUnknown* object;      // VT_DISPATCH: a proxy or any object
    VARIANT_BOOL boolean;  // VT_BOOL
    const VARIANT* value;  // VT_VARIANT, passed whole
    SAFEARRAY** array;     // an array by reference
};

struct TypedProxyInterface : IUnknown {};

struct TypedPart;
// Carries a member slot's call: the part, the slot (3 + the member's index),
// the arguments in declared order and the result pointer (null for a member
// without result, or when the caller wants none).
using SlotForward = HRESULT (*)(const TypedPart& part, UINT slot, const ProxyArg* args, void* result);

// What a typed part holds besides its vtable.
struct TypedPart {
    IUnknown* controlling;  // the proxy, or the object that aggregates it
    const ProxyTypeRecord* type;
    SlotForward forward;
    void* owner;  // the object behind the part, for its forwarder
};

// The typed part of a type's proxy: the interface of that type (every
// interface of typed_interfaces.h derives from TypedProxyInterface), its
// IUnknown slots forwarded to the controlling unknown. Null for a type
// without record or with too many members, or without memory.
TypedProxyInterface* MakeTypedPart(const TypedPart& fields);
void FreeTypedPart(TypedProxyInterface* part);
const TypedPart& TypedPartFields(TypedProxyInterface* part);

// A part of an object whose IUnknown slots go to its controlling unknown.
template <class Interface>
class ForwardingPart : public Interface {
public:
    explicit ForwardingPart(IUnknown* controlling) : controlling_(controlling) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override { return controlling_->QueryInterface(riid, out); }
    STDMETHODIMP_(ULONG) AddRef() override { return controlling_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return controlling_->Release(); }

protected:
    IUnknown* controlling_;
};

// The own IUnknown of the module's objects: every AddRef and Release also
// moves the module's count; the object goes at 0. QueryInterface answers
// what Find gives (made on first request), with one reference added.
class CountedObject : public IUnknown {
public:
    explicit CountedObject(IUnknown* outer) : outer_(outer) {}
    virtual ~CountedObject() = default;
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    virtual IUnknown* GetOuter() { return outer_; }

protected:
    // The part or object answering riid (IUnknown: this), or null.
    virtual IUnknown* Find(REFIID riid) = 0;
    IUnknown* Controlling() { return outer_ ? outer_ : this; }

private:
    IUnknown* outer_;
    LONG count_ = 0;
};

class TypedSlotsBase {
public:
    explicit TypedSlotsBase(const TypedPart& fields) : part_(fields) {}
    virtual ~TypedSlotsBase() = default;
    const TypedPart part_;
};

// The slots' bodies: each member slot of a generated part hands its typed
// values here.
template <class Interface>
class TypedSlots : public Interface, public TypedSlotsBase {
public:
    explicit TypedSlots(const TypedPart& fields) : TypedSlotsBase(fields) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override { return part_.controlling->QueryInterface(riid, out); }
    STDMETHODIMP_(ULONG) AddRef() override { return part_.controlling->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return part_.controlling->Release(); }

protected:
    HRESULT Forward(UINT slot, const ProxyArg* args, void* result) { return part_.forward(part_, slot, args, result); }
};

inline ProxyArg ArgI2(SHORT v) { ProxyArg a{}; a.i2 = v; return a; }
inline ProxyArg ArgI4(LONG v) { ProxyArg a{}; a.i4 = v; return a; }
inline ProxyArg ArgR8(double v) { ProxyArg a{}; a.r8 = v; return a; }
inline ProxyArg ArgBstr(BSTR v) { ProxyArg a{}; a.bstr = v; return a; }
inline ProxyArg ArgObject(IUnknown* v) { ProxyArg a{}; a.object = v; return a; }
inline ProxyArg ArgBool(VARIANT_BOOL v) { ProxyArg a{}; a.boolean = v; return a; }
inline ProxyArg ArgValue(const VARIANT& v) { ProxyArg a{}; a.value = &v; return a; }
inline ProxyArg ArgArray(SAFEARRAY** v) { ProxyArg a{}; a.array = v; return a; }
