// The proxy module's class objects and its event sink, registering
// callbacks on the session's Application through its Events collection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/application/automation_session.h"
#include "automation/base/automation_object.h"
#include "automation/events/event_objects.h"
#include "automation/events/events.h"
#include "automation/proxy/event_sink.h"
#include "automation/proxy/proxy_object.h"
#include "automation/proxy/proxy_server.h"
#include "automation/proxy/tests/fake_dispatch.h"
#include "shell/actions/action_queue.h"

namespace {

// Checks the proxy module from two sides: its class factories with the module's object count, and
// the event sink on a live session. The fixture opens a session, wraps its Application in a typed
// proxy and creates a sink. The sink tests then register Listen for event codes and either fire
// events in the program or call the sink's Invoke directly. Listen appends what it received to
// g_heard, which the tests read back. Each test must drop its own proxies, since TearDown expects
// the module's count to be 0 before the session goes.
TEST(ProxyServer, ClassObjectsAreMadePerCallAndCounted) {
    IClassFactory* first = nullptr;
    IClassFactory* second = nullptr;
    ASSERT_EQ(ProxyGetClassObject(CLSID_ProxyObject, IID_IClassFactory, reinterpret_cast<void**>(&first)), S_OK);
    ASSERT_EQ(ProxyGetClassObject(CLSID_ProxyObject, IID_IClassFactory, reinterpret_cast<void**>(&second)), S_OK);
    EXPECT_NE(first, second);
    EXPECT_EQ(ProxyCanUnloadNow(), S_FALSE);

    // The empty proxy answers the entry interface, holding nothing.
    ProxyEntryInterface* entry = nullptr;
    ASSERT_EQ(first->CreateInstance(nullptr, IID_ProxyEntryInterface, reinterpret_cast<void**>(&entry)), S_OK);
    EXPECT_EQ(entry->GetProxyDispatch(), nullptr);
    // The pointer starts as 1, not null, so the check for null below proves that the failing call
    // cleared it.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(first->CreateInstance(nullptr, IID_TypedProxyInterface, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    // A non-null outer together with an interface other than IUnknown is refused; entry serves
    // here only as some non-null outer.
    EXPECT_EQ(first->CreateInstance(reinterpret_cast<IUnknown*>(entry), IID_ProxyEntryInterface, &none), E_FAIL);
    entry->Release();
    first->Release();
    second->Release();
    EXPECT_EQ(ProxyObjectCount(), 0);
    EXPECT_EQ(ProxyCanUnloadNow(), S_OK);

    // Another interface: nothing is kept.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(ProxyGetClassObject(CLSID_ProxyObject, IID_IDispatch, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(ProxyObjectCount(), 0);
    EXPECT_EQ(ProxyGetClassObject(CLSID_ProgramApplication, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    // A null out pointer gets the same code as an unknown class, even though the class here is a
    // known one.
    EXPECT_EQ(ProxyGetClassObject(CLSID_ProxyObject, IID_IClassFactory, nullptr), CLASS_E_CLASSNOTAVAILABLE);

    // Server locks hold the module; extra unlocks do not take the count below 0.
    IClassFactory* sinks = nullptr;
    ASSERT_EQ(ProxyGetClassObject(CLSID_EventSink, IID_IClassFactory, reinterpret_cast<void**>(&sinks)), S_OK);
    sinks->LockServer(TRUE);
    sinks->Release();
    EXPECT_EQ(ProxyCanUnloadNow(), S_FALSE);
    ASSERT_EQ(ProxyGetClassObject(CLSID_EventSink, IID_IClassFactory, reinterpret_cast<void**>(&sinks)), S_OK);
    // The lock and the live factory make 2, so the three unlocks give 1, 0 and 0. The factory is
    // still usable at a count of 0 because its own reference count is separate; its Release below
    // then leaves the module's count at 0 too.
    sinks->LockServer(FALSE);
    sinks->LockServer(FALSE);
    sinks->LockServer(FALSE);
    EXPECT_EQ(ProxyObjectCount(), 0);  // one count for the module: never below 0
    sinks->Release();
    EXPECT_EQ(ProxyObjectCount(), 0);
    // The proxy module's path is the main library's only there.
    EXPECT_EQ(ProxyServerLibraryPath(), nullptr);
}

// What the callbacks were called with.
struct Heard {
    SHORT code;
    // An ObjectType value from 1 up, or 0 when the callback got no source.
    DWORD sourceType;
    LONG id;
    std::u16string extra;  // a text Extra
    // Only whether a subject proxy came, since the proxy itself is not kept beyond the callback.
    bool subject;
};
// Global because the callback receives no context pointer of the test's; SetUp empties it so that
// one test's events do not count in the next.
std::vector<Heard> g_heard;
// Reads the source's type from its typed part. typeCode counts from 0 and the object types from 1,
// hence the + 1: the Application's record has index 2 and is noted as 3.
void Listen(AdviseHelperInterface*, SHORT code, TypedProxyInterface* source, LONG id, LONG, TypedProxyInterface* subject,
            VARIANT extra) {
    const std::u16string text = extra.vt == VT_BSTR && extra.bstrVal ? extra.bstrVal : u"";
    g_heard.push_back({code, source ? TypedPartFields(source).type->typeCode + 1 : 0, id, text, subject != nullptr});
}

WORD Callback(WORD, WORD, void*) { return 0; }
WORD OpenSession(AutomationObject*, WORD* session, ObjectHostCallback* callback) {
    *session = 60;
    *callback = &Callback;
    return 0;
}
const AutomationSessionServices kSessions = {&OpenSession};

class EventSink : public ::testing::Test {
protected:
    void SetUp() override {
        g_heard.clear();
        RegisterAutomationSessionServices(&kSessions);
        ASSERT_EQ(CreateActionQueue(), 0);
        InstallEventServices();
        ASSERT_EQ(EnsureAutomationSession(true, kActiveKeep), 0);
        // The reference gained by QueryInterface passes to the proxy in CreateProxy, so it must
        // not be released here as well.
        IDispatch* application = nullptr;
        ASSERT_EQ(CurrentAutomationSession()->application->QueryInterface(IID_IDispatch,
                                                                          reinterpret_cast<void**>(&application)),
                  S_OK);
        void* out = nullptr;
        ASSERT_EQ(CreateProxy(application, kProxyTypeApplication, &out, IID_TypedProxyInterface, nullptr), S_OK);
        app = static_cast<IApplicationProxy*>(static_cast<TypedProxyInterface*>(out));
        ASSERT_EQ(CreateEventSink(reinterpret_cast<void**>(&advise), IID_AdviseHelperInterface, nullptr), S_OK);
        // A second interface of the same sink with a reference of its own, which is why TearDown
        // releases both table and advise.
        ASSERT_EQ(advise->QueryInterface(IID_SinkTableInterface, reinterpret_cast<void**>(&table)), S_OK);
    }
    void TearDown() override {
        // The registrations go first, while the Application proxy and the session behind them
        // still exist. The session is destroyed only after the proxies are released and counted.
        advise->RemoveAllEventAdvises();
        EXPECT_EQ(advise->EventAdviseCount(), 0);
        table->Release();
        advise->Release();
        app->Release();
        EXPECT_EQ(ProxyObjectCount(), 0);
        DestroyAutomationSession();
        RegisterObjectEventServices(nullptr);
        RegisterAutomationEventServices(nullptr);
        DestroyActionQueue();
        RegisterAutomationSessionServices(nullptr);
    }
    // Asks the program for its number of Event objects, not the sink for its table, so a test can
    // see that both sides agree. The start value -1 keeps a failed Count from passing as 0.
    SHORT EventCount() {
        IEventsProxy* events = nullptr;
        EXPECT_EQ(app->EventList(&events), S_OK);
        SHORT n = -1;
        EXPECT_EQ(events->Count(&n), S_OK);
        events->Release();
        return n;
    }
    IApplicationProxy* app = nullptr;
    AdviseHelperInterface* advise = nullptr;
    SinkTableInterface* table = nullptr;
};

TEST_F(EventSink, AnApplicationEventReachesTheCallbackWithAnApplicationProxy) {
    // Without a callback the registration is refused with -1, the same value that an index past
    // the end gives below.
    EXPECT_EQ(advise->AddEventAdvise(app, 0x1020, nullptr), -1);
    EXPECT_EQ(EventCount(), 0);  // no Event object made

    const LONG id = advise->AddEventAdvise(app, 0x1020, &Listen);
    ASSERT_NE(id, -1);
    EXPECT_EQ(EventCount(), 1);
    EXPECT_EQ(advise->EventAdviseCount(), 1);
    EXPECT_EQ(advise->EventAdviseId(0), id);
    EXPECT_EQ(advise->EventAdviseId(1), -1);
    EXPECT_EQ(advise->EventAdviseObject(1), nullptr);
    EXPECT_EQ(advise->ProxyObjectType(app), kProxyTypeApplication);
    FakeDispatch plain;
    EXPECT_EQ(advise->ProxyObjectType(static_cast<IDispatch*>(&plain)), 1);

    // Hands out a proxy for the registration's Event object that the caller has to release.
    IEventProxy* event = advise->EventObjectProxy(app, id);
    ASSERT_NE(event, nullptr);
    SHORT code = 0;
    ASSERT_EQ(event->Event(&code), S_OK);
    EXPECT_EQ(code, 0x1020);
    event->Release();

    // Listen has run by the time this returns, so g_heard can be read at once.
    FireApplicationEvent(0x1020, true);
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].code, 0x1020);
    EXPECT_EQ(g_heard[0].sourceType, kProxyTypeApplication);
    EXPECT_EQ(g_heard[0].id, id);

    EXPECT_TRUE(g_heard[0].subject);

    // Called as the program calls it for an event without subject: no
    // subject proxy, the Extra value as it came.
    IDispatch* sink = nullptr;
    ASSERT_EQ(advise->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink)), S_OK);
    OLECHAR procName[] = u"PlxEventProc";
    LPOLESTR names[] = {procName};
    DISPID proc = 0;
    ASSERT_EQ(sink->GetIDsOfNames(GUID_NULL, names, 1, 0x409, &proc), S_OK);
    EXPECT_EQ(proc, 1);
    // rgvarg holds the last parameter first: [5] is the code, [4] the source, [3] the
    // registration's id, [2] the LONG that Listen ignores, [1] the subject, left empty, and [0]
    // the Extra value.
    VARIANT args[6] = {};
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocString(u"/doc=1");
    args[2].vt = args[3].vt = VT_I4;
    args[2].lVal = 5;
    args[3].lVal = id;
    args[4].vt = VT_UNKNOWN;
    // The source goes in as a bare IUnknown of the Application; the sink itself has to make the
    // typed proxy that Listen sees.
    ASSERT_EQ(CurrentAutomationSession()->application->QueryInterface(IID_IUnknown,
                                                                      reinterpret_cast<void**>(&args[4].punkVal)),
              S_OK);
    args[5].vt = VT_I2;
    args[5].iVal = 0x1020;
    DISPPARAMS params{args, nullptr, 6, 0};
    ASSERT_EQ(sink->Invoke(proc, GUID_NULL, 0x409, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    ASSERT_EQ(g_heard.size(), 2u);
    EXPECT_FALSE(g_heard[1].subject);
    EXPECT_EQ(g_heard[1].sourceType, kProxyTypeApplication);
    EXPECT_EQ(g_heard[1].extra, u"/doc=1");
    args[3].lVal = id + 7;  // no such registration: ignored
    ASSERT_EQ(sink->Invoke(proc, GUID_NULL, 0x409, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(g_heard.size(), 2u);
    // The arguments stay the caller's after Invoke, so the string and the source's reference are
    // given back here.
    VariantClear(&args[0]);
    VariantClear(&args[4]);
    sink->Release();

    // The result is the number of entries removed: 0 for an id that is not registered, which
    // leaves the table as it was.
    EXPECT_EQ(advise->RemoveEventAdvise(app, id + 1), 0);
    EXPECT_EQ(advise->EventAdviseCount(), 1);
    EXPECT_EQ(advise->RemoveEventAdvise(app, id), 1);
    EXPECT_EQ(EventCount(), 0);  // its Event object deleted in the program
    FireApplicationEvent(0x1020, true);
    EXPECT_EQ(g_heard.size(), 2u);  // no further call
}

// The capacity moves in blocks of ten: 11 entries take 20, 10 left after one removal still keep
// 20, and 9 bring it down to 10.
TEST_F(EventSink, TheTableGrowsAndCompactsByTenKeepingItsOrder) {
    EXPECT_EQ(AdviseTableCapacity(table), 0u);
    std::vector<LONG> ids;
    for (int i = 0; i < 11; ++i) ids.push_back(advise->AddEventAdvise(app, static_cast<SHORT>(0x1020 + i), &Listen));
    EXPECT_EQ(AdviseTableCapacity(table), 20u);
    ASSERT_EQ(advise->EventAdviseCount(), 11);
    ASSERT_EQ(advise->RemoveEventAdvise(app, ids[3]), 1);
    EXPECT_EQ(AdviseTableCapacity(table), 20u);  // ten used entries keep a block of twenty
    ASSERT_EQ(advise->RemoveEventAdvise(app, ids[7]), 1);
    EXPECT_EQ(AdviseTableCapacity(table), 10u);
    // The higher index is erased first; erasing index 3 first would move the entry at 7 to 6.
    ids.erase(ids.begin() + 7);
    ids.erase(ids.begin() + 3);
    ASSERT_EQ(advise->EventAdviseCount(), 9);
    for (SHORT n = 0; n < 9; ++n) EXPECT_EQ(advise->EventAdviseId(n), ids[static_cast<size_t>(n)]);
    // The two removals also deleted their Event objects in the program: 11 - 2 = 9.
    EXPECT_EQ(EventCount(), 9);
}

}  // namespace
