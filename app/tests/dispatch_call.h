// A client's call of an Automation member by name: the id looked up, the
// arguments passed last first (a property put's one named), and the
// exception's code kept when the call raised one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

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
