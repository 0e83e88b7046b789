// The events of the Automation objects in the started program (headless): a
// client's sink on an Application-type object's event list is called with
// the shape-added event when the user draws a rectangle, and with the info
// text that names the new shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/started_drawing.h"
#include "app/tests/user_input.h"
#include "automation/automation_object.h"
#include "automation/events.h"
#include "core/text/text_helpers.h"
#include "drawwin/view/view_window.h"
#include "shell/actions/action_queue.h"

namespace {

using started_drawing::Pump;

constexpr IID IID_Watcher = {0x00021A97, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
HRESULT Nothing(void*, VARIANT*, UINT, VARIANT*, EXCEPINFO*) { return S_OK; }
const MemberEntry kMembers[] = {{"Nothing", 1, INVOKE_FUNC, nullptr, 0, VT_VOID, &Nothing}};
const InterfaceTable kTable = {&IID_Watcher, "IWatcher", kMembers, 1, 1, 0};

// An object of the Application's type whose list takes every code.
class Watcher : public AutomationObject {
public:
    Watcher() : AutomationObject(nullptr, &kTable, &IID_Watcher, kTypeApplication) {}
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
};

class AutomationEvents : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        view->snapFlags = 0;
        view->glueFlags = 0;
        Pump();
    }
};

TEST_F(AutomationEvents, ARectangleTheUserDrawsReachesASinkAsShapesAdded) {
    auto* watcher = new Watcher;
    IUnknown* unknown = nullptr;
    ASSERT_EQ(watcher->Publish(IID_IUnknown, reinterpret_cast<void**>(&unknown)), 0) << "no session for the object";
    Sink sink;
    VARIANT v;
    v.vt = VT_DISPATCH;
    v.pdispVal = &sink;
    DWORD id = 0;
    ASSERT_EQ(AdviseEventSink(watcher, 0x8040, &v, nullptr, "", &id), 0);

    const std::vector<WORD> before = ShapesOfKind(5);
    ASSERT_TRUE(user_input::ClickBarButton(1223));  // Rectangle Tool
    Drag({0.25, 0.75}, {1.25, 0.25});
    Pump();
    RunDeferredActions();
    const std::vector<WORD> after = ShapesOfKind(5);
    ASSERT_EQ(after.size(), before.size() + 1);
    ASSERT_FALSE(sink.calls.empty()) << "no shape-added event reached the sink";
    EXPECT_EQ(static_cast<WORD>(sink.calls.back().first), 0x8040);
    const std::string& info = sink.calls.back().second;
    EXPECT_EQ(info.rfind("/doc=1 /page=", 0), 0u) << info;
    EXPECT_NE(info.find(" /shape=Sheet." + std::to_string(after.back())), std::string::npos) << info;

    ASSERT_EQ(DeleteEventEntry(watcher, id), 0);
    watcher->Release();
    EXPECT_EQ(sink.refs, 1);
}

}  // namespace
