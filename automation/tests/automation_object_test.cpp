// The object base on a test type with three members and a fake host whose
// callback answers the requests the objects send.
#include "automation/base/automation_object.h"
#include "automation/application/automation_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "automation/road/request_records.h"
#include "platform/com/class_objects.h"
#include "platform/com/hresult.h"
#include "platform/oleaut/bstr.h"

namespace {
constexpr IID IID_TestType = {0x00021A99, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr DWORD kTestType = 17;

AutomationObject* g_inner = nullptr;  // the object the nested member calls

// Both errors are recorded on the object and the member still returns S_OK. Invoke reports the
// first, 1216, as 2216.
HRESULT RaiseTwo(void* object, VARIANT*, UINT, VARIANT*, EXCEPINFO*) {
    auto* o = static_cast<AutomationObject*>(object);
    o->RaiseError(1216);
    o->RaiseError(1212);
    return S_OK;
}
// Calls RaiseTwo on the other object's dispatch before raising its own.
HRESULT Nested(void* object, VARIANT*, UINT, VARIANT*, EXCEPINFO*) {
    DISPPARAMS none{};
    EXCEPINFO info{};
    // Invokes member 1, RaiseTwo, on the other object. That object keeps its own call state, so
    // its 1216 stays out of this object's record and the 1211 raised below is this call's first
    // error.
    g_inner->Dispatch()->Invoke(1, GUID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &info, nullptr);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    static_cast<AutomationObject*>(object)->RaiseError(1211);
    return S_OK;
}
HRESULT Count(void*, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    result->vt = VT_I2;
    result->iVal = 7;
    return S_OK;
}
// The second column holds the ids that the tests pass to Invoke: 1 and 2 are methods that raise
// errors, 3 is a property that returns 7.
const MemberEntry kMembers[] = {
    {"RaiseTwo", 1, INVOKE_FUNC, nullptr, 0, VT_VOID, &RaiseTwo},
    {"Nested", 2, INVOKE_FUNC, nullptr, 0, VT_VOID, &Nested},
    {"Count", 3, INVOKE_PROPERTYGET, nullptr, 0, VT_I2, &Count},
};
const InterfaceTable kTable = {&IID_TestType, "ITest", kMembers, 3, 1, 0};

// The fake host: sessions from 40 up; a request fails with the error kept
// for request 1040 to report.
struct Host {
    WORD nextSession = 40;
    std::vector<WORD> codes;
    // Zero lets requests succeed. Another value makes each sent request fail until it is set back,
    // apart from 1040, which reports it.
    WORD failWith = 0;
    bool enabled = true;
} g_host;

WORD Callback(WORD code, WORD, void* record) {
    // Recorded before the code is examined, so a test can see what was asked and also that nothing
    // was sent.
    g_host.codes.push_back(code);
    // Code 0x5003 asks whether a request is enabled, and the answer 0x3003 means yes. Code 0x5008
    // carries a request, described by the header in the record.
    if (code == 0x5003) return g_host.enabled ? 0x3003 : 0;
    if (code != 0x5008) return 0;
    RequestHeader h;
    std::memcpy(&h, record, sizeof h);
    // Has to come before the failure check, or the question about the error would fail as well.
    // With failWith 3142, request 210 gets 0x3010, then request 1040 finds 3142 at offset 6 of its
    // buffer, and SendRequest returns 3142.
    if (h.code == 1040) {
        std::memcpy(h.buffer + 6, &g_host.failWith, 2);
        return 0;
    }
    return g_host.failWith ? 0x3010 : 0;
}
WORD OpenSession(AutomationObject*, WORD* session, ObjectHostCallback* callback) {
    *session = g_host.nextSession++;
    *callback = &Callback;
    return 0;
}
const AutomationSessionServices kSessions = {&OpenSession};

class AutomationObjects : public ::testing::Test {
protected:
    // The services must be registered before the session is ensured, since OpenSession supplies
    // the session number and the callback. TearDown goes the opposite way.
    void SetUp() override {
        g_host = Host{};
        RegisterAutomationSessionServices(&kSessions);
        ASSERT_EQ(EnsureAutomationSession(false, kActiveKeep), 0);
    }
    void TearDown() override {
        DestroyAutomationSession();
        RegisterAutomationSessionServices(nullptr);
    }
    // A published object, held once through its IDispatch.
    IDispatch* Make(AutomationObject** object = nullptr) {
        // The reference that Publish returns is the one that keeps the object alive. The pointer
        // stored in `*object` is borrowed and must not be used after the returned IDispatch has
        // been released for the last time.
        auto* o = new AutomationObject(nullptr, &kTable, &IID_TestType, kTestType);
        void* out = nullptr;
        EXPECT_EQ(o->Publish(IID_IDispatch, &out), 0);
        if (object) *object = o;
        return static_cast<IDispatch*>(out);
    }
};

TEST_F(AutomationObjects, InterfacesByState) {
    AutomationObject* o = nullptr;
    IDispatch* d = Make(&o);
    // The flags narrow what an object answers. A deleted one still gives IUnknown and its link but
    // no IDispatch, a refusing one withholds its own interface, and a closed one does not even
    // give IUnknown.
    struct Case {
        WORD state;
        const IID* iid;
        bool answered;
    } cases[] = {
        {0, &IID_IUnknown, true},   {0, &IID_ObjectLink, true},  {0, &IID_IDispatch, true},
        {0, &IID_TestType, true},   {0, &IID_IPersist, true},    {0, &IID_IClassFactory, false},
        {kObjectDeleted, &IID_IUnknown, true}, {kObjectDeleted, &IID_ObjectLink, true},
        {kObjectDeleted, &IID_IDispatch, false}, {kObjectRefuses, &IID_TestType, false},
        {kObjectClosed, &IID_IUnknown, false}, {kObjectClosed, &IID_ObjectLink, false},
    };
    for (const Case& c : cases) {
        o->SetStateFlags(c.state);
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(SUCCEEDED(d->QueryInterface(*c.iid, &out)), c.answered) << c.state;
        // A refused query must have set the pointer to null; if the 1 were still there, this line
        // would call Release on an impossible address.
        if (out) static_cast<IUnknown*>(out)->Release();
        else EXPECT_EQ(out, nullptr);
    }
    // Without this the object would still be closed from the last case and would refuse IPersist.
    o->SetStateFlags(0);
    IPersist* persist = nullptr;
    ASSERT_EQ(d->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)), S_OK);
    CLSID clsid{};
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    // The class reported is the Application's, although the object is of the test type: such
    // objects cannot be created by a class of their own.
    EXPECT_EQ(clsid, CLSID_PlexaApplication);
    persist->Release();
    d->Release();
}

TEST_F(AutomationObjects, TypeInformationAndTheFirstErrorThroughNestedInvokes) {
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    IDispatch* d = Make();
    // An object has a single type description, at index 0. Index 1 is refused and the out pointer
    // set to null, while a null out pointer is answered with an exception code.
    EXPECT_EQ(d->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(d->GetTypeInfo(0, 0, nullptr), DISP_E_EXCEPTION);
    ASSERT_EQ(d->GetTypeInfo(0, 0, &info), S_OK);
    info->Release();

    AutomationObject* inner = nullptr;
    IDispatch* innerDispatch = Make(&inner);
    // Borrowed for the Nested member; `innerDispatch` keeps the object alive until the cases are
    // done.
    g_inner = inner;
    struct Case {
        DISPID id;
        HRESULT result;
        WORD wCode;
    } cases[] = {{1, DISP_E_EXCEPTION, 2216}, {2, DISP_E_EXCEPTION, 2216}, {3, S_OK, 0}};
    // The nested member's own object reports the first error of its call, 1216; the
    // outer call's first error is its own 1211 (another object's call is its own).
    cases[1].wCode = 2211;
    for (const Case& c : cases) {
        DISPPARAMS none{};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO e{};
        // Count is a property, so it is invoked as a get; the two raising members are methods.
        EXPECT_EQ(d->Invoke(c.id, GUID_NULL, 0, c.id == 3 ? DISPATCH_PROPERTYGET : DISPATCH_METHOD, &none, &result, &e,
                            nullptr),
                  c.result)
            << c.id;
        EXPECT_EQ(e.wCode, c.wCode) << c.id;
        if (c.id == 3) EXPECT_EQ(result.iVal, 7);
        SysFreeString(e.bstrSource);
        SysFreeString(e.bstrDescription);
    }
    innerDispatch->Release();
    d->Release();
}

TEST_F(AutomationObjects, TheLiveListAndPublishing) {
    AutomationObject* first = nullptr;
    AutomationObject* second = nullptr;
    IDispatch* a = Make(&first);
    IDispatch* b = Make(&second);
    // New objects go to the front of the live list, so the one made last is found first and its
    // successor is the older one.
    EXPECT_EQ(FirstLiveAutomationObject(), second);
    EXPECT_EQ(second->FindNextObject(kTestType, false, nullptr), first);
    EXPECT_EQ(second->FindObject(kAnyObjectType, true, first), first);
    b->Release();  // the head goes: the list starts at the other
    EXPECT_EQ(FirstLiveAutomationObject(), first);
    a->Release();
    EXPECT_EQ(FirstLiveAutomationObject(), nullptr);

    // Publishing needs the session services even though SetUp has already opened a session. The
    // failure gives the plain code 1212 and a null pointer.
    RegisterAutomationSessionServices(nullptr);  // no session: not published
    auto* lone = new AutomationObject(nullptr, &kTable, &IID_TestType, kTestType);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(lone->Publish(IID_IDispatch, &out), 1212);
    EXPECT_EQ(out, nullptr);
    // The failed Publish handed out no reference. Taking one and dropping it brings the object to
    // its ordinary last release.
    lone->AddRef();
    lone->Release();
}

TEST_F(AutomationObjects, RequestsGoThroughTheSessionsCallback) {
    AutomationObject* o = nullptr;
    IDispatch* d = Make(&o);
    EXPECT_EQ(o->SendRequest(210, 4, nullptr, 0), 0);
    g_host.failWith = 3142;
    EXPECT_EQ(o->SendRequest(210, 4, nullptr, 0), 3142);  // the error request 1040 reports
    EXPECT_TRUE(o->IsRequestEnabled(210, 4));
    g_host.enabled = false;
    g_host.codes.clear();
    // Asks whether the request is enabled and stops at the no, so 0x5003 is recorded and 0x5008 is
    // not.
    o->DoEnabledRequest(210);
    EXPECT_EQ(g_host.codes, std::vector<WORD>{0x5003});  // disabled: not sent
    const WORD session = o->GetSessionId();
    EXPECT_NE(session, kNoSession);
    // Marks the object closed and takes its session number away, while the client's reference
    // stays valid until it is released below.
    o->SessionClosed();
    EXPECT_EQ(o->GetStateFlags() & kObjectClosed, kObjectClosed);
    EXPECT_EQ(o->GetSessionId(), kNoSession);
    // Emptied right before the release, so that a request sent by the dying object would be seen.
    g_host.codes.clear();
    d->Release();
    EXPECT_TRUE(g_host.codes.empty());  // a closed session is not ended again
}

// The event lists' side: an object with entries holds events from its
// publishing on; its last release clears its sinks and takes it off the
// holders' list; the event source is the object's own tear-off.
struct EventSide {
    // `withEntries` is filled by the test and decides which objects have events; `cleared` and
    // `freed` record what the objects call at their end.
    std::vector<AutomationObject*> withEntries, cleared;
    int freed = 0;
} g_eventSide;
// Has no count of its own: its calls go to the object, so holding the event source keeps the
// object alive. The object frees it through the service below.
struct SourceTearOff : IUnknown {
    AutomationObject* object;
    explicit SourceTearOff(AutomationObject* o) : object(o) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override { return object->QueryInterface(riid, out); }
    STDMETHODIMP_(ULONG) AddRef() override { return object->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return object->Release(); }
};
// In order: make the event source, free it, tell whether an object has entries, and clear an
// object's sinks. The last service is left null, so no Events object can be made.
const ObjectEventServices kEventSide = {
    [](AutomationObject* o) -> IUnknown* { return new SourceTearOff(o); },
    [](IUnknown* source) {
        ++g_eventSide.freed;
        delete static_cast<SourceTearOff*>(source);
    },
    [](AutomationObject* o) {
        for (AutomationObject* w : g_eventSide.withEntries)
            if (w == o) return true;
        return false;
    },
    [](AutomationObject* o) { g_eventSide.cleared.push_back(o); },
    nullptr,
};

TEST_F(AutomationObjects, ObjectsWithEventEntriesHoldEventsUntilTheyGo) {
    g_eventSide = EventSide{};
    RegisterObjectEventServices(&kEventSide);
    auto* holder = new AutomationObject(nullptr, &kTable, &IID_TestType, kTestType);
    auto* plain = new AutomationObject(nullptr, &kTable, &IID_TestType, kTestType);
    // Set before publishing, because that is when an object with entries joins the holders' list.
    g_eventSide.withEntries = {holder};
    void* h = nullptr;
    void* p = nullptr;
    ASSERT_EQ(holder->Publish(IID_IDispatch, &h), 0);
    ASSERT_EQ(plain->Publish(IID_IDispatch, &p), 0);
    ASSERT_NE(GetEventHolderList(), nullptr);
    EXPECT_EQ(*GetEventHolderList(), holder);  // only the one with entries
    EXPECT_EQ(holder->NextHolder(), nullptr);

    IUnknown* source = nullptr;
    ASSERT_EQ(holder->QueryInterface(IID_EventSource, reinterpret_cast<void**>(&source)), S_OK);
    IUnknown* again = nullptr;
    ASSERT_EQ(holder->QueryInterface(IID_EventSource, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(source, again);  // made once
    again->Release();
    source->Release();
    // No Events object is given for it: `EventList` raises 1212.
    EXPECT_EQ(holder->GetEventListMember(), nullptr);
    // The member returns null and leaves the error pending on the object, since it was called
    // directly and no Invoke was there to report it.
    EXPECT_EQ(holder->GetPendingError(), kErrAutoCannotCreate);

    // The last reference goes, as both event source pointers were released above. The object
    // leaves the holders' list, clears its sinks and frees its one tear-off.
    static_cast<IUnknown*>(h)->Release();
    EXPECT_EQ(*GetEventHolderList(), nullptr);
    EXPECT_EQ(g_eventSide.cleared, std::vector<AutomationObject*>{holder});
    EXPECT_EQ(g_eventSide.freed, 1);
    static_cast<IUnknown*>(p)->Release();
    // The sinks are cleared for an object without entries as well; having entries matters for the
    // holders' list alone.
    EXPECT_EQ(g_eventSide.cleared.size(), 2u);
    RegisterObjectEventServices(nullptr);
}
}  // namespace
