// What the fixtures of this folder share to call objects as a client does:
// the argument VARIANTs, a member invoked by name through IDispatch (the
// arguments in declared order, a put's value last), and a request a fake
// host saw with its record.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/variant.h"

namespace dispatch_calls {

// A VARIANT of one type, its value still to set.
inline VARIANT Typed(VARTYPE type) {
    VARIANT x;
    VariantInit(&x);
    x.vt = type;
    return x;
}
inline VARIANT I2(SHORT v) {
    VARIANT x = Typed(VT_I2);
    x.iVal = v;
    return x;
}
inline VARIANT I4(LONG v) {
    VARIANT x = Typed(VT_I4);
    x.lVal = v;
    return x;
}
inline VARIANT R8(double v) {
    VARIANT x = Typed(VT_R8);
    x.dblVal = v;
    return x;
}
inline VARIANT Empty() { return Typed(VT_EMPTY); }

inline DISPID IdOf(IDispatch* d, const char* name) {
    std::vector<OLECHAR> wide(name, name + std::strlen(name) + 1);
    LPOLESTR names[] = {wide.data()};
    DISPID id = -1;
    EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK) << name;
    return id;
}

// The member's HRESULT; its exception code as raised (0 none) in wCode.
inline HRESULT InvokeByName(IDispatch* d, const char* name, WORD flags, const std::vector<VARIANT>& args,
                            VARIANT* result, WORD* wCode) {
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), isPut ? &put : nullptr,
                      static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    EXCEPINFO e{};
    VariantInit(result);
    const HRESULT hr = d->Invoke(IdOf(d, name), GUID_NULL, 0, flags, &params, result, &e, nullptr);
    if (wCode) *wCode = e.wCode;
    SysFreeString(e.bstrSource);
    SysFreeString(e.bstrDescription);
    return hr;
}

// A request the fake host saw.
struct SentRequest {
    WORD code;
    WORD kind;
    std::vector<BYTE> record;
};

}  // namespace dispatch_calls
