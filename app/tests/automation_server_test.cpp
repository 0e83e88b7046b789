// The program started for Automation ("/Automation"), reached as another
// program reaches it: the class object through the library's exports, the
// Application it makes, the same Application as the active object, and the
// model's objects through the proxy module's typed proxies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/library_startup.h"
#include "app/tests/dispatch_call.h"
#include "app/startup/program_start.h"
#include "automation/application/application_object.h"
#include "automation/proxy/proxy_object.h"
#include "core/base/app_control_block.h"
#include "core/text/text_helpers.h"
#include "platform/com/class_objects.h"
#include "platform/com/hresult.h"
#include "platform/kernel/modules.h"
#include "platform/oleaut/active_object.h"
#include "platform/oleaut/bstr.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "shell/help/class_object_exports.h"
#include "shell/shell_services.h"
#include "tests/support/test_env.h"

namespace {

class StartedForAutomation : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PLEXA_BACKEND", "headless", 1);
        ResetApplicationState();
        PrepareProgram(0, 0);
        SetStartupModuleTable(nullptr);  // the real table
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        ASSERT_EQ(InitInstance("/Automation", 1), 0);
    }
    void TearDown() override {
        if (app_) app_->Release();
        ExitInstance();
        FinishProgram();
        ResetApplicationState();
        unsetenv("PLEXA_BACKEND");
    }
    HRESULT Call(const char* name, WORD flags, VARIANT* arg, VARIANT* result, WORD* wCode = nullptr) {
        return CallMember(app_, name, flags, arg ? std::vector<VARIANT>{*arg} : std::vector<VARIANT>{}, result, wCode);
    }
    static std::string Text(const VARIANT& v) { return TextOfResult(v); }
    // The Application as another program finds it running.
    HRESULT GetActiveObjectDispatch() {
        IUnknown* active = nullptr;
        HRESULT hr = GetActiveObject(CLSID_PlexaApplication, nullptr, &active);
        if (FAILED(hr)) return hr;
        hr = active->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&app_));
        active->Release();
        return hr;
    }
    IDispatch* app_ = nullptr;
};

TEST_F(StartedForAutomation, AClientMakesTheApplicationThroughTheLibrarysClassObject) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_PlexaApplication, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    void* refused = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IUnknown, &refused),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(refused, nullptr);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&app_)), S_OK);
    factory->Release();

    // The program registered its Application as the active object when it started.
    IUnknown* active = nullptr;
    ASSERT_EQ(GetActiveObject(CLSID_PlexaApplication, nullptr, &active), S_OK);
    IUnknown* mine = nullptr;
    ASSERT_EQ(app_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&mine)), S_OK);
    EXPECT_EQ(active, mine);
    active->Release();
    mine->Release();

    VARIANT result;
    ASSERT_EQ(Call("ActivePage", DISPATCH_PROPERTYGET, nullptr, &result), S_OK);  // no drawing is open
    EXPECT_EQ(result.vt, VT_DISPATCH);
    EXPECT_EQ(result.pdispVal, nullptr);
    ASSERT_EQ(Call("Version", DISPATCH_PROPERTYGET, nullptr, &result), S_OK);
    EXPECT_EQ(Text(result), std::string("5") + rsvd_appcb.IntlDecimalSep + "0");
    VariantClear(&result);
    ASSERT_EQ(Call("Language", DISPATCH_PROPERTYGET, nullptr, &result), S_OK);
    EXPECT_EQ(result.lVal, 0x04E40409);
    ASSERT_EQ(Call("ProfileName", DISPATCH_PROPERTYGET, nullptr, &result), S_OK);
    EXPECT_NE(Text(result).find("PLEXA.INI"), std::string::npos) << Text(result);
    VariantClear(&result);

    // Screen updating switched off holds change notices back; on again, the
    // program's recalculation table answers it.
    VARIANT off;
    VariantInit(&off);
    off.vt = VT_I2;
    off.iVal = 0;
    ASSERT_EQ(Call("ScreenUpdating", DISPATCH_PROPERTYPUT, &off, &result), S_OK);
    ASSERT_NE(Recalc(), nullptr);
    ASSERT_NE(Recalc()->IsScreenUpdatingOff, nullptr);
    EXPECT_TRUE(Recalc()->IsScreenUpdatingOff());
    off.iVal = 1;
    ASSERT_EQ(Call("ScreenUpdating", DISPATCH_PROPERTYPUT, &off, &result), S_OK);
    EXPECT_FALSE(Recalc()->IsScreenUpdatingOff());
    // An unknown command id through DoCmd is the road's error.
    VARIANT command;
    VariantInit(&command);
    command.vt = VT_I2;
    command.iVal = 9;
    WORD wCode = 0;
    EXPECT_EQ(Call("DoCmd", DISPATCH_METHOD, &command, &result, &wCode), DISP_E_EXCEPTION);
    EXPECT_GT(wCode, 1000);
}

// Custom menus from the Application: a copy of the built-in menus handed
// back becomes the custom menus the frame uses, and clearing restores the
// built-in ones.
TEST_F(StartedForAutomation, ACopyOfTheBuiltInMenusBecomesTheCustomMenus) {
    ASSERT_EQ(GetActiveObjectDispatch(), S_OK);
    VARIANT builtIn;
    ASSERT_EQ(Call("BuiltInMenus", DISPATCH_PROPERTYGET, nullptr, &builtIn), S_OK);
    ASSERT_EQ(builtIn.vt, VT_DISPATCH);
    ASSERT_NE(builtIn.pdispVal, nullptr);
    VARIANT result;
    ASSERT_EQ(Call("CustomMenus", DISPATCH_PROPERTYGET, nullptr, &result), S_OK);
    EXPECT_EQ(result.pdispVal, nullptr);
    ASSERT_EQ(Call("SetCustomMenus", DISPATCH_METHOD, &builtIn, &result), S_OK);
    ASSERT_EQ(Call("CustomMenus", DISPATCH_PROPERTYGET, nullptr, &result), S_OK);
    EXPECT_NE(result.pdispVal, nullptr);
    VariantClear(&result);
    ASSERT_EQ(Call("CustomMenusFile", DISPATCH_PROPERTYGET, nullptr, &result), S_OK);
    EXPECT_EQ(result.bstrVal, nullptr);  // handed over, not loaded from a file
    ASSERT_EQ(Call("ClearCustomMenus", DISPATCH_METHOD, nullptr, &result), S_OK);
    ASSERT_EQ(Call("CustomMenus", DISPATCH_PROPERTYGET, nullptr, &result), S_OK);
    EXPECT_EQ(result.pdispVal, nullptr);
    // Not a user-interface object: refused.
    VARIANT other;
    VariantInit(&other);
    other.vt = VT_DISPATCH;
    other.pdispVal = app_;
    WORD wCode = 0;
    EXPECT_EQ(Call("SetCustomMenus", DISPATCH_METHOD, &other, &result, &wCode), DISP_E_EXCEPTION);
    EXPECT_EQ(wCode, 2201);
    VariantClear(&builtIn);
}

// A BSTR result as text, the string freed.
std::string TextOf(BSTR text) {
    char out[300] = {};
    if (text) WideToAnsiBuf(text, out, sizeof out);
    SysFreeString(text);
    return out;
}

// A client in the program's process drives it through the proxy module, as
// an add-on does: the entry object from the library's class-object export,
// the Application's proxy, and from it a drawing, a page, a rectangle drawn
// on it and its Width cell, all by typed slot calls; proxies keep the
// library loaded while they live.
TEST_F(StartedForAutomation, AClientWalksByTypedProxiesToACellOfANewRectangle) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_ProxyObject, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ProxyEntryInterface* entry = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ProxyEntryInterface, reinterpret_cast<void**>(&entry)), S_OK);
    factory->Release();
    EXPECT_EQ(entry->IsProxyVersionSupported(0x00020003), 1u);
    TypedProxyInterface* running = nullptr;
    ASSERT_EQ(entry->GetApplicationProxy(0, &running), S_OK);
    auto* app = static_cast<IApplicationProxy*>(running);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);  // a proxy lives
    BSTR version = nullptr;
    ASSERT_EQ(app->Version(&version), S_OK);
    EXPECT_FALSE(TextOf(version).empty());

    namespace fs = std::filesystem;
    const std::string path = (fs::path(TestRootDir()) / "by_proxies.pxd").string();
    fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path, fs::copy_options::overwrite_existing);
    IDocumentsProxy* documents = nullptr;
    ASSERT_EQ(app->Documents(&documents), S_OK);
    BSTR name = AnsiToBstrCopy(path.c_str());
    IDocumentProxy* opened = nullptr;
    ASSERT_EQ(documents->Open(name, &opened), S_OK);
    SysFreeString(name);
    RunDeferredActions();
    ASSERT_NE(opened, nullptr);

    IDocumentProxy* document = nullptr;
    ASSERT_EQ(app->ActiveDocument(&document), S_OK);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->Name(&name), S_OK);
    EXPECT_EQ(TextOf(name), "by_proxies.pxd");
    IPagesProxy* pages = nullptr;
    ASSERT_EQ(document->Pages(&pages), S_OK);
    VARIANT first = {};
    first.vt = VT_I2;
    first.iVal = 1;
    IPageProxy* page = nullptr;
    ASSERT_EQ(pages->Item(first, &page), S_OK);
    ASSERT_NE(page, nullptr);
    IShapeProxy* rectangle = nullptr;
    ASSERT_EQ(page->DrawRectangle(2, 1, 1, 3, &rectangle), S_OK);
    ASSERT_NE(rectangle, nullptr);
    BSTR cellName = AnsiToBstrCopy("Width");
    ICellProxy* width = nullptr;
    ASSERT_EQ(rectangle->Cells(cellName, &width), S_OK);
    SysFreeString(cellName);
    ASSERT_NE(width, nullptr);
    double value = 0;
    ASSERT_EQ(width->ResultIU(&value), S_OK);
    EXPECT_DOUBLE_EQ(value, 1);
    BSTR formula = AnsiToBstrCopy("2.5 in");
    ASSERT_EQ(width->put_Formula(formula), S_OK);
    SysFreeString(formula);
    ASSERT_EQ(width->ResultIU(&value), S_OK);
    EXPECT_DOUBLE_EQ(value, 2.5);
    ASSERT_EQ(width->Formula(&formula), S_OK);
    EXPECT_EQ(TextOf(formula), "2.5\"");
    // A cell's shape is a proxy again, whose name is the rectangle's.
    IShapeProxy* owner = nullptr;
    ASSERT_EQ(width->Shape(&owner), S_OK);
    BSTR a = nullptr, b = nullptr;
    ASSERT_EQ(owner->Name(&a), S_OK);
    ASSERT_EQ(rectangle->Name(&b), S_OK);
    EXPECT_EQ(TextOf(a), TextOf(b));

    // A program error arrives as 0x8004 and the error code + 1000.
    cellName = AnsiToBstrCopy("NoSuchCell");
    ICellProxy* none = nullptr;
    const HRESULT hr = rectangle->Cells(cellName, &none);
    SysFreeString(cellName);
    EXPECT_EQ(static_cast<DWORD>(hr) >> 16, 0x8004u);
    EXPECT_GT(static_cast<DWORD>(hr) & 0xFFFF, 1000u);
    EXPECT_EQ(none, nullptr);

    // The drawing classes give Document proxies of the document's object.
    TypedProxyInterface* fromObject = nullptr;
    IDispatch* inner = nullptr;
    ProxyEntryInterface* documentEntry = nullptr;
    ASSERT_EQ(document->QueryInterface(IID_ProxyEntryInterface, reinterpret_cast<void**>(&documentEntry)), S_OK);
    inner = documentEntry->GetProxyDispatch();
    documentEntry->Release();
    ASSERT_EQ(entry->ProxyFromObject(inner, &CLSID_PlexaDrawing, &fromObject), S_OK);
    inner->Release();
    SHORT type = 0;
    ASSERT_EQ(static_cast<IDocumentProxy*>(fromObject)->ObjectType(&type), S_OK);
    EXPECT_EQ(type, kProxyTypeDocument);
    fromObject->Release();

    // The main library's proxies name the library file.
    ProxyUnwrapInterface* unwrap = nullptr;
    ASSERT_EQ(app->QueryInterface(IID_ProxyUnwrapInterface, reinterpret_cast<void**>(&unwrap)), S_OK);
    BSTR library = unwrap->GetServerLibraryPath();
    unwrap->Release();
    EXPECT_EQ(library != nullptr, GetModuleHandleA("plxlib32") != 0);
    SysFreeString(library);

    for (IUnknown* p : std::initializer_list<IUnknown*>{owner, width, rectangle, page, pages, document, opened})
        p->Release();
    ASSERT_EQ(documents->Item(first, &document), S_OK);
    ASSERT_EQ(document->put_Saved(1), S_OK);
    ASSERT_EQ(document->Close(), S_OK);
    document->Release();
    documents->Release();
    app->Release();
    EXPECT_EQ(ProxyObjectCount(), 1);  // the entry object alone
    entry->Release();
    EXPECT_EQ(ProxyObjectCount(), 0);
}

}  // namespace
