// The program started for Automation ("/Automation"), reached as another
// program reaches it: the class object through the library's exports, the
// Application it makes, and the same Application as the active object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup/library_startup.h"
#include "app/tests/dispatch_call.h"
#include "app/startup/program_start.h"
#include "automation/application/application_object.h"
#include "core/base/app_control_block.h"
#include "core/text/text_helpers.h"
#include "platform/com/class_objects.h"
#include "platform/com/hresult.h"
#include "platform/kernel/modules.h"
#include "platform/oleaut/active_object.h"
#include "platform/oleaut/bstr.h"
#include "shell/application_state.h"
#include "shell/help/class_object_exports.h"
#include "shell/shell_services.h"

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

}  // namespace
