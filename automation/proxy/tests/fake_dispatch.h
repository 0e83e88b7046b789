// An IDispatch that records the calls made on it and answers what the test
// sets: a stand-in for a program or foreign object behind a proxy.
#pragma once

#include <string>
#include <vector>

#include "platform/com/persist.h"
#include "platform/oleaut/dispatch.h"

// Plays the object behind a proxy: a test sets the answer, failure code, look-up id or class,
// makes a typed call, and then reads what arrived in calls and lookups. Invoke records the call
// before it decides between failure and answer, so failed calls are counted too. The reference
// count starts at 1 for the test's own hold and deletes nothing, so objects can live on the stack
// and a count other than 1 at the end shows an unbalanced reference.
class FakeDispatch : public IDispatch, public IPersist {
public:
    struct Call {
        DISPID id = 0;
        WORD flags = 0;
        // Copied without taking references or duplicating strings, so after the call compare
        // pointers in it but do not follow them.
        std::vector<VARIANT> args;  // as rgvarg holds them: the last parameter first
        std::vector<DISPID> named;
        bool wantsResult = false;
    };

    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        *out = nullptr;
        if (riid == IID_IUnknown || riid == IID_IDispatch) *out = static_cast<IDispatch*>(this);
        else if (riid == IID_IPersist && hasClass) *out = static_cast<IPersist*>(this);
        else return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP GetClassID(CLSID* out) override {
        *out = classId;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        lookups.emplace_back();
        for (UINT i = 0; i < count; ++i) {
            std::string n;
            for (const OLECHAR* p = names[i]; *p; ++p) n += static_cast<char>(*p);
            lookups.back().push_back(n);
            // The first name gets lookupId and later ones 100 plus their position: {"Item",
            // "SchemeColor"} gives 42 and 101.
            ids[i] = i == 0 ? lookupId : 100 + static_cast<DISPID>(i);
        }
        return lookupId == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* e,
                        UINT*) override {
        Call c;
        c.id = id;
        c.flags = flags;
        c.args.assign(params->rgvarg, params->rgvarg + params->cArgs);
        c.named.assign(params->rgdispidNamedArgs, params->rgdispidNamedArgs + params->cNamedArgs);
        c.wantsResult = result != nullptr;
        calls.push_back(c);
        // A failure leaves result untouched and needs a non-null EXCEPINFO from the caller.
        if (failCode) {
            e->wCode = failCode;
            e->bstrDescription = SysAllocString(u"failed");
            return DISP_E_EXCEPTION;
        }
        if (result) {
            *result = answer;
            // The caller owns what it receives, so it gets its own reference or string and answer
            // can serve further calls, even when its text is a literal.
            if (answer.vt == VT_DISPATCH && answer.pdispVal) answer.pdispVal->AddRef();
            if (answer.vt == VT_BSTR) result->bstrVal = SysAllocString(answer.bstrVal);
        }
        return S_OK;
    }

    ULONG refs = 1;
    std::vector<Call> calls;
    std::vector<std::vector<std::string>> lookups;
    VARIANT answer = {};
    WORD failCode = 0;
    DISPID lookupId = 42;
    bool hasClass = false;
    CLSID classId = GUID_NULL;
};
