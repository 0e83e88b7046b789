// The events of the Automation objects in the started program (headless): a
// client's sink on an Application-type object's event list is called with
// the shape-added event when the user draws a rectangle, and with the info
// text that names the new shape; and with the activation events when the
// user switches to another program and back, and opened-document events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>

#include "app/tests/dispatch_call.h"
#include "app/tests/started_drawing.h"
#include "app/tests/user_input.h"
#include "addonhost/addon_manager.h"
#include "automation/automation_object.h"
#include "automation/events.h"
#include "core/base/app_control_block.h"
#include "platform/kernel/paths.h"
#include "core/text/text_helpers.h"
#include "drawwin/view/view_window.h"
#include "platform/com/hresult.h"
#include "platform/oleaut/bstr.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_file_request.h"
#include "tests/support/test_env.h"
#include "shell/help/class_object_exports.h"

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
    // A published Watcher whose list calls the sink for the code; false
    // when there is no session for it or the entry is refused.
    bool Watch(WORD code, Sink* sink) {
        watcher = new Watcher;
        IUnknown* unknown = nullptr;
        if (watcher->Publish(IID_IUnknown, reinterpret_cast<void**>(&unknown))) return false;
        VARIANT v;
        v.vt = VT_DISPATCH;
        v.pdispVal = sink;
        return AdviseEventSink(watcher, code, &v, nullptr, "", &entry) == 0;
    }
    void StopWatching() {
        EXPECT_EQ(DeleteEventEntry(watcher, entry), 0);
        watcher->Release();
        watcher = nullptr;
    }
    Watcher* watcher = nullptr;
    DWORD entry = 0;
};

TEST_F(AutomationEvents, ARectangleTheUserDrawsReachesASinkAsShapesAdded) {
    Sink sink;
    ASSERT_TRUE(Watch(0x8040, &sink)) << "no session for the object";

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

    StopWatching();
    EXPECT_EQ(sink.refs, 1);
}

// The user switches to another program and back: a sink watching both
// activation events hears the program become inactive, then active.
TEST_F(AutomationEvents, SwitchingAwayAndBackReachesASinkAsTheApplicationsActivation) {
    Sink sink;
    ASSERT_TRUE(Watch(0x1003, &sink)) << "no session for the object";

    const HWND frame = App().frameWindow;
    ASSERT_NE(frame, HWND{0});
    for (WPARAM active : {0, 0, 1}) {
        SendMessageA(frame, WM_ACTIVATEAPP, active, 0);
        Pump();
        RunDeferredActions();
    }
    std::vector<WORD> codes;
    for (const auto& call : sink.calls) codes.push_back(static_cast<WORD>(call.first));
    EXPECT_EQ(codes, (std::vector<WORD>{0x1002, 0x1001}));

    StopWatching();
    EXPECT_EQ(sink.refs, 1);
}

// The user opens a second drawing: a sink on the document-opened event
// hears it once, naming the new document.
TEST_F(AutomationEvents, OpeningADrawingReachesASinkAsDocumentOpened) {
    Sink sink;
    ASSERT_TRUE(Watch(2, &sink)) << "no session for the object";
    const std::filesystem::path path = std::filesystem::path(TestRootDir()) / "opened_second.pxd";
    std::filesystem::copy_file(std::filesystem::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path,
                               std::filesystem::copy_options::overwrite_existing);
    FileCommandParams p{};
    p.size = sizeof p;
    std::snprintf(p.path, sizeof p.path, "%s", path.string().c_str());
    ASSERT_EQ(RunCommand(window, kCmdOpenFile, &p), 0);
    Pump();
    RunDeferredActions();
    ASSERT_EQ(sink.calls.size(), 1u) << "the open did not reach the sink once: " << sink.calls.back().second;
    EXPECT_EQ(sink.calls[0].first, 2);
    EXPECT_EQ(sink.calls[0].second, "/doc=2");

    StopWatching();
    EXPECT_EQ(sink.refs, 1);
}

// A client of the program started for Automation with a drawing: it makes
// the Application through the library's class-object export, reads its
// ActivePage, and registers its sink through the Application's EventList;
// the rectangle the user then draws reaches the sink as 0x8040, and one
// drawn while events are suspended reaches nothing. Its data object is the
// shown page's.
class AutomationClient : public AutomationEvents {
protected:
    void SetUp() override {
        switches = "/Automation ";
        AutomationEvents::SetUp();
    }
    void TearDown() override {
        if (app) app->Release();
        AutomationEvents::TearDown();
    }
    static VARIANT I2(SHORT v) {
        VARIANT x;
        VariantInit(&x);
        x.vt = VT_I2;
        x.iVal = v;
        return x;
    }
    static VARIANT Text(const char16_t* w) {
        VARIANT x;
        VariantInit(&x);
        x.vt = VT_BSTR;
        x.bstrVal = SysAllocString(w);
        return x;
    }
    IDispatch* app = nullptr;
};

TEST_F(AutomationClient, TheApplicationsEventListCallsItsSinkForADrawnShapeButNotWhileSuspended) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_PlexaApplication, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&app)), S_OK);
    factory->Release();

    // The road reaches the drawing's page as the target; the Page objects
    // are not made yet, which the client is told as "Cannot create object.".
    VARIANT page;
    WORD wCode = 0;
    EXPECT_EQ(CallMember(app, "ActivePage", DISPATCH_PROPERTYGET, {}, &page, &wCode), DISP_E_EXCEPTION);
    EXPECT_EQ(wCode, 1212 + 1000);

    VARIANT events;
    ASSERT_EQ(CallMember(app, "EventList", DISPATCH_PROPERTYGET, {}, &events), S_OK);
    ASSERT_EQ(events.vt, VT_DISPATCH);
    ASSERT_NE(events.pdispVal, nullptr);
    Sink sink;
    VARIANT sinkArg;
    sinkArg.vt = VT_DISPATCH;
    sinkArg.pdispVal = &sink;
    VARIANT iid = Text(u""), args = Text(u"");
    VARIANT entry;
    ASSERT_EQ(CallMember(events.pdispVal, "AddAdvise", DISPATCH_METHOD, {I2(SHORT(0x8040)), sinkArg, iid, args}, &entry), S_OK);
    VariantClear(&iid);
    VariantClear(&args);
    ASSERT_EQ(entry.vt, VT_DISPATCH);

    const size_t before = ShapesOfKind(5).size();
    ASSERT_TRUE(user_input::ClickBarButton(1223));  // Rectangle Tool
    SuspendEvents();
    Drag({0.25, 0.75}, {1.0, 0.25});
    Pump();
    RunDeferredActions();
    ResumeEvents();
    ASSERT_EQ(ShapesOfKind(5).size(), before + 1) << "the rectangle drawn while suspended is not there";
    EXPECT_TRUE(sink.calls.empty()) << "an event reached the sink while events were suspended";

    Drag({1.5, 0.75}, {2.25, 0.25});
    Pump();
    RunDeferredActions();
    const std::vector<WORD> boxes = ShapesOfKind(5);
    ASSERT_EQ(sink.calls.size(), 1u) << "the drawn shape's event did not reach the sink once";
    EXPECT_EQ(static_cast<WORD>(sink.calls[0].first), 0x8040);
    EXPECT_NE(sink.calls[0].second.find(" /shape=Sheet." + std::to_string(boxes.back())), std::string::npos)
        << sink.calls[0].second;

    // The Application's data object is the target's: the shown page, which
    // offers the drawing's formats. Its copy of the page is no user's
    // drawing: making it sends the sink nothing.
    app->AddRef();
    const ULONG refs = app->Release();
    IDataObject* data = nullptr;
    ASSERT_EQ(app->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)), S_OK);
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC first{};
    ULONG got = 0;
    ASSERT_EQ(formats->Next(1, &first, &got), S_OK);
    formats->Release();
    EXPECT_EQ(data->QueryGetData(&first), S_OK);
    IDataObject* again = nullptr;
    ASSERT_EQ(app->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, data);  // made once, kept by the object
    again->Release();
    data->Release();
    Pump();
    RunDeferredActions();
    EXPECT_EQ(sink.calls.size(), 1u) << "the page's copy fired events: " << sink.calls.back().second;
    app->AddRef();
    EXPECT_EQ(app->Release(), refs);  // nothing queued holds the Application

    VARIANT done;
    EXPECT_EQ(CallMember(entry.pdispVal, "Delete", DISPATCH_METHOD, {}, &done), S_OK);
    VariantClear(&entry);
    VariantClear(&events);
    EXPECT_EQ(sink.refs, 1);  // the list let the sink go
}

// The client reaches the drawing's window through the Application's
// Windows, and the add-ons of the add-on folders through its Addons: found
// by name in any case, and a library outside the folders refused with the
// add-on manager's error and not loaded.
TEST_F(AutomationClient, WindowsShowTheDrawingAndAddonsComeFromTheAddOnFolders) {
    namespace fs = std::filesystem;
    IClassFactory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_PlexaApplication, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&app)), S_OK);
    factory->Release();

    VARIANT windows;
    ASSERT_EQ(CallMember(app, "Windows", DISPATCH_PROPERTYGET, {}, &windows), S_OK);
    ASSERT_EQ(windows.vt, VT_DISPATCH);
    VARIANT count, first, type, subType, handle;
    ASSERT_EQ(CallMember(windows.pdispVal, "Count", DISPATCH_PROPERTYGET, {}, &count), S_OK);
    EXPECT_GE(count.iVal, 1);
    ASSERT_EQ(CallMember(windows.pdispVal, "Item", DISPATCH_PROPERTYGET, {I2(1)}, &first), S_OK);
    ASSERT_EQ(first.vt, VT_DISPATCH);
    ASSERT_EQ(CallMember(first.pdispVal, "Type", DISPATCH_PROPERTYGET, {}, &type), S_OK);
    EXPECT_EQ(type.iVal, 1);  // a drawing window
    ASSERT_EQ(CallMember(first.pdispVal, "SubType", DISPATCH_PROPERTYGET, {}, &subType), S_OK);
    EXPECT_EQ(subType.iVal, 128);  // showing a page
    ASSERT_EQ(CallMember(first.pdispVal, "WindowHandle32", DISPATCH_PROPERTYGET, {}, &handle), S_OK);
    EXPECT_EQ(static_cast<DWORD>(handle.lVal), static_cast<DWORD>(window));
    VariantClear(&first);
    VariantClear(&windows);

    const fs::path folder = fs::path(TestRootDir()) / "client-add-ons";
    fs::create_directories(folder);
    std::ofstream(folder / "RECORD.EXE") << "#!/bin/sh\n";
    fs::permissions(folder / "RECORD.EXE", fs::perms::owner_all);
    static std::string list;
    HostPathToWin(folder.c_str(), &list);
    char* saved = rsvd_appcb.AddonsPath;
    rsvd_appcb.AddonsPath = list.data();
    ShutDownAddonManager();

    VARIANT addons, found, name, refused;
    ASSERT_EQ(CallMember(app, "Addons", DISPATCH_PROPERTYGET, {}, &addons), S_OK);
    ASSERT_EQ(addons.vt, VT_DISPATCH);
    VARIANT lookFor = Text(u"record");
    ASSERT_EQ(CallMember(addons.pdispVal, "Item", DISPATCH_PROPERTYGET, {lookFor}, &found), S_OK);
    VariantClear(&lookFor);
    ASSERT_EQ(found.vt, VT_DISPATCH);
    ASSERT_EQ(CallMember(found.pdispVal, "Name", DISPATCH_PROPERTYGET, {}, &name), S_OK);
    char text[128] = {};
    WideToAnsiBuf(name.bstrVal, text, sizeof text);
    EXPECT_NE(std::string(text).find("RECORD"), std::string::npos) << text;
    VariantClear(&name);
    VariantClear(&found);

    const fs::path outside = fs::path(TestRootDir()) / "OUTSIDE.DLL";
    std::ofstream(outside) << "not an add-on";
    std::string outsideWin;
    HostPathToWin(outside.c_str(), &outsideWin);
    std::u16string wide(outsideWin.begin(), outsideWin.end());
    WORD wCode = 0;
    VARIANT library = Text(wide.c_str());
    EXPECT_EQ(CallMember(addons.pdispVal, "Add", DISPATCH_METHOD, {library}, &refused, &wCode), DISP_E_EXCEPTION);
    VariantClear(&library);
    EXPECT_EQ(wCode, 3121 + 1000);
    VariantClear(&addons);
    ShutDownAddonManager();
    rsvd_appcb.AddonsPath = saved;
}

}  // namespace
