// The session, the class object of "/Automation", the Application as the
// active object and its announcements between copies, and the program's
// own type library.
#include "automation/application/automation_session.h"

#include <gtest/gtest.h>

#include <vector>

#include "automation/application/application_object.h"
#include "automation/base/object_types.h"
#include "automation/tests/fake_object_host.h"
#include "platform/com/class_objects.h"
#include "platform/com/com_init.h"
#include "platform/com/hresult.h"
#include "platform/ipc/ipc_message.h"
#include "platform/oleaut/active_object.h"
#include "platform/oleaut/bstr.h"
#include "shell/application_state.h"
#include "shell/documents/copy_protocol.h"

namespace {

std::vector<WORD> g_fired;
const AutomationEventServices kEvents = {[](WORD code, DWORD) { g_fired.push_back(code); }};
int g_announced = 0;

class AutomationServer : public ::testing::Test {
protected:
    void SetUp() override {
        fake_host::g_host = fake_host::Host{};
        g_fired.clear();
        g_announced = 0;
        ResetApplicationState();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        RegisterAutomationSessionServices(&fake_host::kSessions);
        RegisterAutomationEventServices(&kEvents);
        SetActiveObjectBroadcaster([] { ++g_announced; });
        SetActiveObjectListener([] { OnActiveObjectMessage(true, 0); });
    }
    void TearDown() override {
        DestroyAutomationSession();
        SetActiveObjectListener(nullptr);
        SetActiveObjectBroadcaster(nullptr);
        RegisterAutomationEventServices(nullptr);
        RegisterAutomationSessionServices(nullptr);
        CoUninitialize();
        ResetApplicationState();
    }
    static bool Active() {
        IUnknown* active = nullptr;
        if (FAILED(GetActiveObject(CLSID_PlexaApplication, nullptr, &active))) return false;
        active->Release();
        return true;
    }
};

TEST_F(AutomationServer, TheActiveObjectMovesOnlyWhenItsRegistrationChanges) {
    ASSERT_EQ(EnsureAutomationSession(true, kActiveRegister), 0);
    EXPECT_TRUE(Active());
    EXPECT_EQ(g_announced, 1);  // the other copies were told first
    UpdateActiveObject(kActiveRegister);  // registered already: no event, no announcement
    EXPECT_EQ(g_fired, std::vector<WORD>{0x1004});
    EXPECT_EQ(g_announced, 1);

    // Another copy over the channel: a message with a window (no handle of
    // this copy) changes nothing; the plain announcement makes this copy revoke.
    struct Case {
        DWORD wParam;
        const char* text;
        bool activeAfter;
    } cases[] = {{0x00010002, nullptr, true}, {0, "12345", true}, {0, nullptr, false}};
    for (const Case& c : cases) {
        BYTE wire[kIpcMaxMessage];
        const size_t n = WriteIpcMessage(kIpcActiveObject, c.wParam, c.text, wire);
        IpcMessage m{};
        ASSERT_EQ(ReadIpcMessage(wire, n, &m), 0);
        HandleCopyMessage(m, nullptr);
        EXPECT_EQ(Active(), c.activeAfter) << c.wParam;
    }
    EXPECT_EQ(g_fired, (std::vector<WORD>{0x1004, 0x1008}));
    UpdateActiveObject(kActiveRevoke);  // revoked already
    EXPECT_EQ(g_fired.size(), 2u);

    // This copy's own frame: with a window in the message nothing happens,
    // its activation (no window) registers again; the objects stayed usable.
    OnActiveObjectMessage(false, 0x00010002);
    EXPECT_FALSE(Active());
    OnActiveObjectMessage(false, 0);
    EXPECT_TRUE(Active());
    DestroyAutomationSession();
    EXPECT_FALSE(Active());
    EXPECT_EQ(g_fired, (std::vector<WORD>{0x1004, 0x1008, 0x1004, 0x1010, 0x1008}));
}

TEST_F(AutomationServer, TheClassObjectOfAnAutomationStartMakesTheApplication) {
    App().switches.automation = true;
    ASSERT_EQ(EnsureAutomationSession(false, kActiveKeep), 0);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_PlexaApplication, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    // With an outer unknown nothing is made.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IDispatch, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CurrentAutomationSession()->application, nullptr);

    IDispatch* application = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&application)), S_OK);
    IDispatch* again = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_PlexaApplicationModel, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, application);  // the session's one Application
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    again->Release();
    application->Release();
    factory->Release();

    // The session's end revokes the class object.
    DestroyAutomationSession();
    EXPECT_EQ(CoGetClassObject(CLSID_PlexaApplication, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              REGDB_E_CLASSNOTREG);
}

TEST_F(AutomationServer, AccessorsWithoutASessionAndTheModelsTypeLibrary) {
    EXPECT_EQ(GetLiveObjectList(), nullptr);
    EXPECT_EQ(GetEventHolderList(), nullptr);
    EXPECT_EQ(GetEventSuspendCount(), nullptr);
    EXPECT_EQ(GetEventSequenceNumber(), nullptr);
    ASSERT_NE(GetEventInfoText(), nullptr);  // made for it
    EXPECT_NE(CurrentAutomationSession(), nullptr);
    EXPECT_EQ(CurrentAutomationSession()->application, nullptr);

    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    ASSERT_EQ(LoadTypeLibFromModule(IID_PlexaApplicationModel, 0x407, &info), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->cFuncs, 68);
    info->ReleaseTypeAttr(attr);
    info->Release();
    const IID missing = FindObjectType(kObjectTypeEvents)->iid;  // not built yet
    info = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(LoadTypeLibFromModule(missing, 0, &info), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(info, nullptr);
}

}  // namespace
