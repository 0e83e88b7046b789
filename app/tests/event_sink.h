// A client of the Automation events in the started program: an object of
// the Application's type whose event list takes every code, and a sink
// that keeps the codes and info texts it is called with.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "automation/base/automation_object.h"
#include "automation/events/events.h"
#include "core/text/text_helpers.h"
#include "platform/com/hresult.h"
#include "platform/oleaut/bstr.h"

namespace event_sink {

inline constexpr IID IID_Watcher = {0x00021A97, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline HRESULT Nothing(void*, VARIANT*, UINT, VARIANT*, EXCEPINFO*) { return S_OK; }
inline const MemberEntry kWatcherMembers[] = {{"Nothing", 1, INVOKE_FUNC, nullptr, 0, VT_VOID, &Nothing}};
inline const InterfaceTable kWatcherTable = {&IID_Watcher, "IWatcher", kWatcherMembers, 1, 1, 0};

class Watcher : public AutomationObject {
public:
    Watcher() : AutomationObject(nullptr, &kWatcherTable, &IID_Watcher, kTypeApplication) {}
    bool AcceptsEventCode(WORD) override { return true; }
};

// A client's sink: the event codes and info texts it was called with.
struct Sink : IDispatch {
    LONG refs = 1;
    std::vector<std::pair<SHORT, std::string>> calls;
    STDMETHOD(QueryInterface)(REFIID riid, void** out) override {
        *out = IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ? this : nullptr;
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(++refs); }
    STDMETHOD_(ULONG, Release)() override { return static_cast<ULONG>(--refs); }
    STDMETHOD(GetTypeInfoCount)(UINT* n) override { return *n = 0, S_OK; }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override { return ids[0] = 9, S_OK; }
    STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
        std::string info;
        if (p->cArgs == 6 && p->rgvarg[0].vt == VT_BSTR) {
            char* a = WideToAnsiAlloc(p->rgvarg[0].bstrVal);
            info = a ? a : "";
            FreeAnsiText(a);
        }
        calls.emplace_back(p->cArgs == 6 ? p->rgvarg[5].iVal : SHORT{0}, info);
        return S_OK;
    }
    // The calls with the code, in order, by their info texts.
    std::vector<std::string> InfoOf(WORD code) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (static_cast<WORD>(c.first) == code) out.push_back(c.second);
        return out;
    }
};

// A published Watcher whose list calls the sink for the code, until Stop.
class Watching {
public:
    // False when there is no session for the object or the entry is refused.
    bool Start(WORD code, Sink* sink) {
        watcher_ = new Watcher;
        IUnknown* unknown = nullptr;
        if (watcher_->Publish(IID_IUnknown, reinterpret_cast<void**>(&unknown))) return false;
        VARIANT v;
        v.vt = VT_DISPATCH;
        v.pdispVal = sink;
        return AdviseEventSink(watcher_, code, &v, nullptr, "", &entry_) == 0;
    }
    void Stop() {
        if (!watcher_) return;
        EXPECT_EQ(DeleteEventEntry(watcher_, entry_), 0);
        watcher_->Release();
        watcher_ = nullptr;
    }
private:
    Watcher* watcher_ = nullptr;
    DWORD entry_ = 0;
};

}  // namespace event_sink
