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
#include <iterator>
#include <string>
#include <vector>

#include "app/tests/dispatch_call.h"
#include "app/tests/event_sink.h"
#include "app/tests/started_drawing.h"
#include "app/tests/user_input.h"
#include "addonhost/addon_manager.h"
#include "automation/base/automation_object.h"
#include "automation/events/events.h"
#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "platform/kernel/paths.h"
#include "core/text/text_helpers.h"
#include "drawwin/view/view_window.h"
#include "platform/com/hresult.h"
#include "platform/oleaut/bstr.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_file_request.h"
#include "shell/windows/program_windows.h"
#include "tests/support/test_env.h"
#include "shell/help/class_object_exports.h"

namespace {

using started_drawing::Pump;

using event_sink::Sink;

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
    bool Watch(WORD code, Sink* sink) { return watching.Start(code, sink); }
    void StopWatching() { watching.Stop(); }
    // A copy of the sample drawing under the name, opened by the Open command.
    WORD OpenSampleCopy(const char* name) {
        const std::filesystem::path path = std::filesystem::path(TestRootDir()) / name;
        std::filesystem::copy_file(std::filesystem::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path,
                                   std::filesystem::copy_options::overwrite_existing);
        FileCommandParams p{};
        p.size = sizeof p;
        std::snprintf(p.path, sizeof p.path, "%s", path.string().c_str());
        return RunCommand(window, kCmdOpenFile, &p);
    }
    event_sink::Watching watching;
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
    ASSERT_EQ(OpenSampleCopy("opened_second.pxd"), 0);
    Pump();
    RunDeferredActions();
    ASSERT_EQ(sink.calls.size(), 1u) << "the open did not reach the sink once: " << sink.calls.back().second;
    EXPECT_EQ(sink.calls[0].first, 2);
    EXPECT_EQ(sink.calls[0].second, "/doc=2");

    StopWatching();
    EXPECT_EQ(sink.refs, 1);
}

// The user closes a second drawing by File > Close, then another by its
// window's close box: a sink on the before-close event hears each once,
// naming it among the open drawings, before it goes.
TEST_F(AutomationEvents, ClosingADrawingEitherWayReachesASinkOnceBeforeItGoes) {
    Sink sink;
    ASSERT_TRUE(Watch(0x4002, &sink)) << "no session for the object";
    for (int road = 0; road < 2; ++road) {
        SCOPED_TRACE(road ? "the window's close box" : "File > Close");
        ASSERT_EQ(OpenSampleCopy(("closed_" + std::to_string(road) + ".pxd").c_str()), 0);
        user_input::Idle();
        DocumentRecord* opened = FirstDocument();
        while (opened && opened == doc) opened = opened->NextDocument();
        ASSERT_NE(opened, nullptr);
        ASSERT_NE(opened->firstWindow, nullptr);
        const HWND view = opened->firstWindow->window;
        ASSERT_EQ(ActiveView(), view) << "the opened drawing is not the active one";
        if (road == 0) user_input::Menu('F', 'C');
        else SendMessageA(GetMdiFrameOfView(view), WM_CLOSE, 0, 0);
        user_input::Idle();
        RunDeferredActions();
        EXPECT_FALSE(IsOpenDocument(opened)) << "the drawing did not close";
        EXPECT_EQ(sink.InfoOf(0x4002), std::vector<std::string>(road + 1, "/doc=2"));
    }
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
    // A text argument (null: a null BSTR).
    static VARIANT Bstr(const char* text) {
        VARIANT x;
        VariantInit(&x);
        x.vt = VT_BSTR;
        x.bstrVal = text ? AnsiToBstrCopy(text) : nullptr;
        return x;
    }
    static VARIANT Text(const char16_t* w) {
        VARIANT x;
        VariantInit(&x);
        x.vt = VT_BSTR;
        x.bstrVal = SysAllocString(w);
        return x;
    }
    // The Application as a client makes it through the library's class object.
    bool MakeApplication() {
        IClassFactory* factory = nullptr;
        if (DllGetClassObject(CLSID_PlexaApplication, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK)
            return false;
        const HRESULT hr = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&app));
        factory->Release();
        return hr == S_OK;
    }
    IDispatch* app = nullptr;
};

TEST_F(AutomationClient, TheApplicationsEventListCallsItsSinkForADrawnShapeButNotWhileSuspended) {
    ASSERT_TRUE(MakeApplication());

    // The road reaches the drawing's page as the target, and the client gets its Page object.
    VARIANT page;
    ASSERT_EQ(CallMember(app, "ActivePage", DISPATCH_PROPERTYGET, {}, &page), S_OK);
    ASSERT_EQ(page.vt, VT_DISPATCH);
    EXPECT_NE(page.pdispVal, nullptr);
    VariantClear(&page);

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

// The folder lists and the user name as a client reads and writes them:
// through the options command, into the program's settings; a read leaves
// no text block of the settings' record behind.
TEST_F(AutomationClient, FolderListsAndTheUserNameGoThroughTheOptionsCommand) {
    ASSERT_TRUE(MakeApplication());
    auto strings = [] {
        DWORD total = 0;
        BlockRef* pool = GetStringPool(AppStoreOwner(), false, nullptr);
        if (pool) CountChildBlocks(pool, kStringType, nullptr, nullptr, &total);
        if (pool) ReleaseBlock(&pool, nullptr, 0);
        ClearErrorTrace();
        return total;
    };
    VARIANT result;
    WORD wCode = 0;
    CallMember(app, "AddonPaths", DISPATCH_PROPERTYGET, {}, &result, &wCode);  // read once: the pool is made
    EXPECT_TRUE(wCode == 0 || wCode == 1201 + 1000) << wCode;
    VariantClear(&result);
    struct Case {
        const char* member;
        const char* text;
        WORD field;
    } cases[] = {
        {"StencilPaths", "Stencils;/srv/shared stencils", APPCB_OFFSET(StencilPath)},
        {"AddonPaths", "Add-ons", APPCB_OFFSET(AddonsPath)},
        {"StartupPaths", "Start", APPCB_OFFSET(StartUpPath)},
        {"UserName", "Ada Lovelace", APPCB_OFFSET(UserName)},
    };
    std::vector<std::string> kept;  // the settings as they were, put back at the end
    for (const Case& c : cases) kept.push_back(AppTextAt(c.field) ? AppTextAt(c.field) : "");
    kept.push_back(AppTextAt(APPCB_OFFSET(HelpPath)) ? AppTextAt(APPCB_OFFSET(HelpPath)) : "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        VARIANT text = Bstr(c.text);
        ASSERT_EQ(CallMember(app, c.member, DISPATCH_PROPERTYPUT, {text}, &result, &wCode), S_OK) << wCode;
        VariantClear(&text);
        EXPECT_STREQ(AppTextAt(c.field), c.text) << "the setting did not change";
        const DWORD before = strings();  // the put's action keeps the lists it replaced, to be undone
        ASSERT_EQ(CallMember(app, c.member, DISPATCH_PROPERTYGET, {}, &result, &wCode), S_OK) << wCode;
        EXPECT_EQ(TextOfResult(result), c.text);
        VariantClear(&result);
        EXPECT_EQ(strings(), before) << "the read record's text blocks were left behind";
    }
    // A null text is refused; an empty list answers 1201.
    VARIANT none = Bstr(nullptr);
    EXPECT_EQ(CallMember(app, "HelpPaths", DISPATCH_PROPERTYPUT, {none}, &result, &wCode), DISP_E_EXCEPTION);
    EXPECT_EQ(wCode, 1203 + 1000);
    VARIANT empty = Bstr("");
    ASSERT_EQ(CallMember(app, "HelpPaths", DISPATCH_PROPERTYPUT, {empty}, &result), S_OK);
    VariantClear(&empty);
    EXPECT_EQ(CallMember(app, "HelpPaths", DISPATCH_PROPERTYGET, {}, &result, &wCode), DISP_E_EXCEPTION);
    EXPECT_EQ(wCode, 1201 + 1000);
    for (size_t i = 0; i < std::size(cases); ++i) SetAppString(cases[i].field, kept[i].c_str());
    SetAppString(APPCB_OFFSET(HelpPath), kept.back().c_str());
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

// A drawing window goes to a page by name; a name no page has fails.
TEST_F(AutomationClient, AWindowGoesToAPageByName) {
    ASSERT_TRUE(MakeApplication());
    VARIANT win, page, name, r;
    ASSERT_EQ(CallMember(app, "ActiveWindow", DISPATCH_PROPERTYGET, {}, &win), S_OK);
    ASSERT_EQ(win.vt, VT_DISPATCH);
    ASSERT_EQ(CallMember(win.pdispVal, "Page", DISPATCH_PROPERTYGET, {}, &page), S_OK);
    ASSERT_EQ(page.vt, VT_DISPATCH);
    ASSERT_EQ(CallMember(page.pdispVal, "Name", DISPATCH_PROPERTYGET, {}, &name), S_OK);
    const std::string shown = TextOfResult(name);
    VariantClear(&name);
    VARIANT own = Bstr(shown.c_str()), none = Bstr("No Such Page");
    EXPECT_EQ(CallMember(win.pdispVal, "Page", DISPATCH_PROPERTYPUT, {own}, &r), S_OK);
    WORD wCode = 0;
    EXPECT_EQ(CallMember(win.pdispVal, "Page", DISPATCH_PROPERTYPUT, {none}, &r, &wCode), DISP_E_EXCEPTION);
    EXPECT_NE(wCode, 0);
    VariantClear(&own);
    VariantClear(&none);
    VariantClear(&page);
    VariantClear(&win);
}

// A custom field inserted by a shape's Characters is a field of its own:
// its range reads back the formula it was made with.
TEST_F(AutomationClient, ACustomFieldReadsBackItsFormula) {
    ASSERT_TRUE(MakeApplication());
    VARIANT page, shape, chars, r, formula;
    ASSERT_EQ(CallMember(app, "ActivePage", DISPATCH_PROPERTYGET, {}, &page), S_OK);
    ASSERT_EQ(page.vt, VT_DISPATCH);
    auto r8 = [](double v) {
        VARIANT x;
        VariantInit(&x);
        x.vt = VT_R8;
        x.dblVal = v;
        return x;
    };
    ASSERT_EQ(CallMember(page.pdispVal, "DrawRectangle", DISPATCH_METHOD, {r8(1), r8(1), r8(3), r8(2)}, &shape), S_OK);
    ASSERT_EQ(shape.vt, VT_DISPATCH);
    ASSERT_EQ(CallMember(shape.pdispVal, "Characters", DISPATCH_PROPERTYGET, {}, &chars), S_OK);
    ASSERT_EQ(chars.vt, VT_DISPATCH);
    VARIANT text = Bstr("=Width*2");
    WORD wCode = 0;
    EXPECT_EQ(CallMember(chars.pdispVal, "AddCustomField", DISPATCH_METHOD, {text, I2(0)}, &r, &wCode), S_OK) << wCode;
    VariantClear(&text);
    VARIANT isField;
    ASSERT_EQ(CallMember(chars.pdispVal, "IsField", DISPATCH_PROPERTYGET, {}, &isField), S_OK);
    EXPECT_EQ(isField.iVal, -1);
    ASSERT_EQ(CallMember(chars.pdispVal, "FieldFormula", DISPATCH_PROPERTYGET, {}, &formula, &wCode), S_OK) << wCode;
    EXPECT_EQ(TextOfResult(formula), "=Width*2");
    VariantClear(&formula);
    VARIANT bad = Bstr("=1+");
    EXPECT_EQ(CallMember(chars.pdispVal, "AddCustomField", DISPATCH_METHOD, {bad, I2(0)}, &r, &wCode), DISP_E_EXCEPTION);
    VariantClear(&bad);
    VariantClear(&chars);
    VariantClear(&shape);
    VariantClear(&page);
}

// Window.Select changes what the drawing window has selected: a shape
// alone (2), another added (3), one taken out (1), and one added after the
// others are cleared (high byte 1).
TEST_F(AutomationClient, WindowSelectChangesTheWindowsSelection) {
    ASSERT_TRUE(MakeApplication());
    VARIANT page, win, a, b, r;
    ASSERT_EQ(CallMember(app, "ActivePage", DISPATCH_PROPERTYGET, {}, &page), S_OK);
    ASSERT_EQ(CallMember(app, "ActiveWindow", DISPATCH_PROPERTYGET, {}, &win), S_OK);
    ASSERT_EQ(win.vt, VT_DISPATCH);
    auto r8 = [](double v) {
        VARIANT x;
        VariantInit(&x);
        x.vt = VT_R8;
        x.dblVal = v;
        return x;
    };
    ASSERT_EQ(CallMember(page.pdispVal, "DrawRectangle", DISPATCH_METHOD, {r8(1), r8(1), r8(2), r8(2)}, &a), S_OK);
    ASSERT_EQ(CallMember(page.pdispVal, "DrawRectangle", DISPATCH_METHOD, {r8(3), r8(1), r8(4), r8(2)}, &b), S_OK);
    ASSERT_EQ(a.vt, VT_DISPATCH);
    ASSERT_EQ(b.vt, VT_DISPATCH);
    auto count = [&] {
        VARIANT selection, n;
        if (CallMember(win.pdispVal, "Selection", DISPATCH_PROPERTYGET, {}, &selection) != S_OK) return -1;
        const HRESULT hr = CallMember(selection.pdispVal, "Count", DISPATCH_PROPERTYGET, {}, &n);
        VariantClear(&selection);
        return hr == S_OK ? static_cast<int>(n.vt == VT_I4 ? n.lVal : n.iVal) : -1;
    };
    ASSERT_EQ(CallMember(win.pdispVal, "DeselectAll", DISPATCH_METHOD, {}, &r), S_OK);
    EXPECT_EQ(count(), 0);
    struct Step {
        VARIANT* shape;
        SHORT action;
        int selected;
    } steps[] = {{&a, 2, 1}, {&b, 3, 2}, {&a, 1, 1}, {&a, 3, 2}, {&b, 0x0103, 1}};
    for (const Step& step : steps) {
        VARIANT shape;
        VariantInit(&shape);
        VariantCopy(&shape, step.shape);
        WORD wCode = 0;
        EXPECT_EQ(CallMember(win.pdispVal, "Select", DISPATCH_METHOD, {shape, I2(step.action)}, &r, &wCode), S_OK)
            << wCode;
        VariantClear(&shape);
        EXPECT_EQ(count(), step.selected) << "after action " << step.action;
    }
    VariantClear(&a);
    VariantClear(&b);
    VariantClear(&win);
    VariantClear(&page);
}

}  // namespace
