// A client's call of an Automation member by name: the id looked up, the
// arguments passed last first (a property put's one named), and the
// exception's code kept when the call raised one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/text/text_helpers.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/dispatch.h"

inline HRESULT CallMember(IDispatch* on, const char* name, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                          WORD* wCode = nullptr) {
    std::vector<OLECHAR> wide(name, name + std::strlen(name) + 1);
    LPOLESTR names[] = {wide.data()};
    DISPID id = -1;
    EXPECT_EQ(on->GetIDsOfNames(GUID_NULL, names, 1, 0x409, &id), S_OK) << name;
    std::reverse(args.begin(), args.end());
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{args.empty() ? nullptr : args.data(), isPut ? &put : nullptr, static_cast<UINT>(args.size()),
                      isPut ? 1u : 0u};
    EXCEPINFO e{};
    VariantInit(result);
    const HRESULT hr = on->Invoke(id, GUID_NULL, 0x409, flags, &params, result, &e, nullptr);
    if (wCode) *wCode = e.wCode;
    SysFreeString(e.bstrSource);
    SysFreeString(e.bstrDescription);
    return hr;
}

// A BSTR result as text (empty for another type or a null BSTR).
inline std::string TextOfResult(const VARIANT& v) {
    char text[256] = {};
    if (v.vt == VT_BSTR && v.bstrVal) WideToAnsiBuf(v.bstrVal, text, sizeof text);
    return text;
}
