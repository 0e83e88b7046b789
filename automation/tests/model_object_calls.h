// Calling the model's objects as a client does: members by name through
// IDispatch, the exception's code, and the requests that a fake host saw
// with their records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "automation/tests/fake_object_host.h"
#include "core/text/text_helpers.h"
#include "platform/com/hresult.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/variant.h"

namespace model_calls {

struct Sent {
    WORD code;
    WORD kind;
    std::vector<BYTE> record;
};

// The member's exception code less 1000 (the program's error), 0 for none.
struct Call {
    VARIANT result;
    WORD error = 0;
    HRESULT hr = S_OK;
    Call() { VariantInit(&result); }
    ~Call() { VariantClear(&result); }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    std::string Text() const {
        char text[1100] = {};
        if (result.vt == VT_BSTR && result.bstrVal) WideToAnsiBuf(result.bstrVal, text, sizeof text);
        return text;
    }
};

inline DISPID IdOf(IDispatch* d, const char* name) {
    std::vector<OLECHAR> wide(name, name + std::strlen(name) + 1);
    LPOLESTR names[] = {wide.data()};
    DISPID id = -1;
    EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK) << name;
    return id;
}

// args in declared order (the put's value last).
inline void Invoke(IDispatch* d, const char* name, WORD flags, std::vector<VARIANT> args, Call* call) {
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    EXCEPINFO e{};
    VariantClear(&call->result);
    call->hr = d->Invoke(IdOf(d, name), GUID_NULL, 0, flags, &params, &call->result, &e, nullptr);
    call->error = e.wCode ? static_cast<WORD>(e.wCode - 1000) : 0;
    SysFreeString(e.bstrSource);
    SysFreeString(e.bstrDescription);
}

inline VARIANT I2(SHORT v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I2;
    x.iVal = v;
    return x;
}
inline VARIANT I4(LONG v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}
inline VARIANT R8(double v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_R8;
    x.dblVal = v;
    return x;
}
inline VARIANT Empty() {
    VARIANT x;
    VariantInit(&x);
    return x;
}
// A BSTR argument; the holder frees them.
struct Texts {
    std::vector<BSTR> made;
    ~Texts() {
        for (BSTR b : made) SysFreeString(b);
    }
    VARIANT operator()(const char* text) {
        VARIANT x;
        VariantInit(&x);
        x.vt = VT_BSTR;
        x.bstrVal = AnsiToBstrCopy(text);
        made.push_back(x.bstrVal);
        return x;
    }
};
inline VARIANT Object(IDispatch* d) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_DISPATCH;
    x.pdispVal = d;
    return x;
}

inline double DoubleAt(const std::vector<BYTE>& r, size_t at) {
    double v;
    std::memcpy(&v, r.data() + at, sizeof v);
    return v;
}
inline WORD WordAt(const std::vector<BYTE>& r, size_t at) { return RecordWord(r.data() + at); }
inline DWORD DwordAt(const std::vector<BYTE>& r, size_t at) { return RecordDword(r.data() + at); }

}  // namespace model_calls
