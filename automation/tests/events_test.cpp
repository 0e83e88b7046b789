// Event lists of test objects: which fired codes reach which entries, the two
// deliveries (at once, or through the deferred queue), add-ons run by name
// with their info text, sinks called through IDispatch, suspension and the
// sequence numbers; and the info texts of objects in a small document.
#include "automation/events/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "automation/base/automation_object.h"
#include "automation/application/automation_session.h"
#include "automation/events/event_objects.h"
#include "automation/events/event_store.h"
#include "core/base/app_control_block.h"
#include "document/documents/pages.h"
#include "document/tests/document_fixture.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "platform/oleaut/bstr.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_queue.h"
#include "shell/actions/formula_actions.h"

namespace {
constexpr IID IID_Watched = {0x00021A98, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
HRESULT Nothing(void*, VARIANT*, UINT, VARIANT*, EXCEPINFO*) { return S_OK; }
// A table with one member is enough, because these tests look at an object's event list and not at
// its members.
const MemberEntry kMembers[] = {{"Nothing", 1, INVOKE_FUNC, nullptr, 0, VT_VOID, &Nothing}};
const InterfaceTable kTable = {&IID_Watched, "IWatched", kMembers, 1, 1, 0};

WORD Callback(WORD, WORD, void*) { return 0; }
// Stands in for the host: it gives out a session number and a callback that answers 0 to whatever
// is asked. The number is static, so sessions opened one after another, also in different tests,
// get 50, 51 and so on.
WORD OpenSession(AutomationObject*, WORD* session, ObjectHostCallback* callback) {
    static WORD next = 50;
    *session = next++;
    *callback = &Callback;
    return 0;
}
const AutomationSessionServices kSessions = {&OpenSession};

// The smallest object that can hold an event list. The type given decides how its entries are
// treated: an Application's are not saved, a document's may be. It refuses the single code 0x0FFF,
// so that a test can see a code turned down.
class Watched : public AutomationObject {
public:
    explicit Watched(DWORD type) : AutomationObject(nullptr, &kTable, &IID_Watched, type) {}
    bool AcceptsEventCode(WORD code) override { return code != 0x0FFF; }
};

// The add-ons the program has installed, and what ran.
std::vector<std::string> g_runs;
// Shared by the add-on below and by queued test actions, so their order against one another can be
// compared.
std::vector<std::string> g_order;
FormulaActionServices MakeActions() {
    FormulaActionServices s{};
    // "Report" is the one name that counts as installed; an entry with another name can be added
    // but does not run.
    s.IsAddonInstalled = [](const char* name) { return std::string(name) == "Report"; };
    s.RunAddonByName = [](const char* name, const char* switches, const char* arguments) -> WORD {
        // A run is kept as name|switches|arguments. The event texts arrive in the arguments and
        // the switches stay empty, hence the "Report||" in the expected strings. A null text is
        // written as empty.
        g_runs.push_back(std::string(name) + "|" + (switches ? switches : "") + "|" + (arguments ? arguments : ""));
        g_order.push_back("addon");
        return 0;
    };
    return s;
}
const FormulaActionServices kActions = MakeActions();

// A client's sink: PlxEventProc's arguments as it was called, and what it
// does inside its call.
struct Sink : IDispatch {
    // Starts at 1 for the test's own hold. Release does not delete, so a Sink can live on the
    // stack and its count can be read after the client side has let go: 1 means that nothing else
    // holds it.
    LONG refs = 1;
    // Plain copies of the VARIANTs, without their own strings or references. After the call has
    // returned, compare their types, numbers and pointers, but do not read through them.
    std::vector<std::vector<VARIANT>> calls;
    std::function<void()> during;
    STDMETHOD(QueryInterface)(REFIID riid, void** out) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(++refs); }
    STDMETHOD_(ULONG, Release)() override { return static_cast<ULONG>(--refs); }
    STDMETHOD(GetTypeInfoCount)(UINT* n) override { return *n = 0, S_OK; }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Whatever name is asked gets 77, and Invoke expects that id, so a caller that skips the
    // lookup is noticed.
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override { return ids[0] = 77, S_OK; }
    STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
        EXPECT_EQ(id, 77);
        EXPECT_EQ(flags, DISPATCH_METHOD);
        // rgvarg holds the arguments last to first, so index 5 of a call is its first argument and
        // index 0 its last.
        calls.emplace_back(p->rgvarg, p->rgvarg + p->cArgs);
        // Runs after the call was recorded, so a callback that deletes the entry or releases the
        // source does not lose the record.
        if (during) during();
        return S_OK;
    }
};

class Events : public ::testing::Test {
protected:
    // The services and the queue must be there before the session starts, and the lists of runs
    // are global, so they are emptied for each test.
    void SetUp() override {
        RegisterAutomationSessionServices(&kSessions);
        RegisterFormulaActionServices(&kActions);
        ASSERT_EQ(CreateActionQueue(), 0);
        g_runs.clear();
        g_order.clear();
        InstallEventServices();
        ASSERT_EQ(EnsureAutomationSession(false, kActiveKeep), 0);
    }
    // The objects go first, while the session their entries belong to still exists. The services
    // are taken out after that, the ones the session used last.
    void TearDown() override {
        for (Watched* o : objects) o->Release();
        DestroyAutomationSession();
        RegisterObjectEventServices(nullptr);
        RegisterAutomationEventServices(nullptr);
        DestroyActionQueue();
        RegisterFormulaActionServices(nullptr);
        RegisterAutomationSessionServices(nullptr);
    }
    // Publish hands out the object's one reference through unknown. It is not released here: the
    // Release in TearDown pays for it. An object that a test releases itself must therefore not be
    // made with Make.
    Watched* Make(DWORD type) {
        auto* o = new Watched(type);
        IUnknown* unknown = nullptr;
        EXPECT_EQ(o->Publish(IID_IUnknown, reinterpret_cast<void**>(&unknown)), 0);
        objects.push_back(o);
        return o;
    }
    std::vector<Watched*> objects;
};

// A code is made of class bits and object bits, and an entry matches when it shares both kinds
// with the fired one. 0xC040 is 0x8000, 0x4000 and 0x0040: it takes 0x8040 and 0x4040, but not
// 0x2040 (no shared class) nor 0x8001 (no shared object). Codes without a class bit, such as 801,
// must be equal.
TEST(EventCodes, ClassAndObjectBitsMatchAndSingleEventsMatchOnlyThemselves) {
    struct Case {
        WORD entry, fired;
        bool matches;
    };
    const Case cases[] = {
        {0xC040, 0x8040, true},  {0xC040, 0x4040, true},  {0xC040, 0x2040, false}, {0xC040, 0x8001, false},
        {801, 801, true},        {801, 0x4040, false},    {0x8004, 0x8004, true},  {0x1020, 0x1020, true},
        {0x1060, 0x1040, true},  {0x1020, 0x1040, false}, {0x1020, 0x2020, false}, {1, 0x8002, false},
    };
    for (const Case& c : cases) EXPECT_EQ(EventCodeMatches(c.entry, c.fired), c.matches) << c.entry << " " << c.fired;
}

TEST_F(Events, AddonEntriesRunByNameWithTheInfoTextAtOnceOrDeferred) {
    Watched* app = Make(kTypeApplication);
    DWORD shapes = 0, single = 0, unknown = 0;
    // 0xC040 covers two classes for the object bit 0x0040, so this one entry answers both 0x4040
    // and 0x8040 below.
    ASSERT_EQ(AddAddonEntry(app, 0xC040, "Report", "/mine", &shapes), 0);
    ASSERT_EQ(AddAddonEntry(app, 801, "Report", "", &single), 0);
    // Adding does not ask whether the add-on is installed; that matters when the entry is
    // delivered.
    ASSERT_EQ(AddAddonEntry(app, 0x8040, "Missing", "", &unknown), 0);
    // The flag is part of the id that was given out, so the id alone tells whether the entry is
    // saved.
    EXPECT_TRUE(shapes & kEventNotPersistent);  // an Application's entries are never saved
    EXPECT_TRUE(HasRegisteredEvents());

    // 0xFFFFFFFF in place of an entry id fires by code, to the entries that match it.
    FireEventList(app, 0xFFFFFFFFu, 0x4040, kDeliverNow, nullptr, "/doc=1 /page=2", true);
    // The text is put together in a fixed order: the caller's info text, the code in decimal
    // (0x4040 is 16448), the sequence number, then the entry's own arguments.
    const std::string first = "Report||/doc=1 /page=2 /event=16448 /eventid=" + std::to_string(CurrentEventSequence()) + " /mine";
    ASSERT_EQ(g_runs, std::vector<std::string>{first});

    // Deferred: nothing until the queue runs; the add-on not installed never runs.
    g_runs.clear();
    // 0x8040 matches the "Report" entry and the "Missing" one. One run is expected after the queue
    // has been worked off.
    FireEventList(app, 0xFFFFFFFFu, 0x8040, kDeliverDeferred, nullptr, nullptr, true);
    EXPECT_TRUE(g_runs.empty());
    RunDeferredActions();
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0], "Report||/event=32832 /eventid=" + std::to_string(CurrentEventSequence()) + " /mine");

    g_runs.clear();
    FireEventList(app, 0xFFFFFFFFu, 801, kDeliverNow, nullptr, nullptr, true);
    ASSERT_EQ(g_runs.size(), 1u);  // the single event, not the shapes entry
    // Without an info text the arguments begin with /event, with no blank in front.
    EXPECT_EQ(g_runs[0].find("/event=801 "), std::string("Report||").size());

    // 0x0FFF is the code that Watched turns down; a missing name is a different error, a bad
    // parameter.
    EXPECT_EQ(AddAddonEntry(app, 0x0FFF, "Report", "", nullptr), kErrEventNotAccepted);
    EXPECT_EQ(AddAddonEntry(app, 801, nullptr, "", nullptr), kErrEventParameter);
}

// An event delivered at once must not overtake what was queued earlier, or a client would see
// events out of order. The queued action writes "deferred" and the add-on "addon" into the same
// list, so the list shows which ran first.
TEST_F(Events, ADeliveryAtOnceRunsTheDeferredOnesFirst) {
    Watched* app = Make(kTypeApplication);
    ASSERT_EQ(AddAddonEntry(app, 0x1020, "Report", "", nullptr), 0);
    ASSERT_EQ(QueueDeferredAction([](DWORD, QueueEntry*) -> WORD { return g_order.push_back("deferred"), 0; }, nullptr,
                                  0, nullptr),
              0);
    FireApplicationEvent(0x1020, true);
    EXPECT_EQ(g_order, (std::vector<std::string>{"deferred", "addon"}));
}

TEST_F(Events, SequenceNumbersMoveByFiringAndStandStillWhileSuspended) {
    Watched* app = Make(kTypeApplication);
    ASSERT_EQ(AddAddonEntry(app, 0x1001, "Report", "", nullptr), 0);
    const DWORD before = CurrentEventSequence();
    FireEventList(app, 0xFFFFFFFFu, 0x1001, kDeliverNow, nullptr, nullptr, true);
    // 0 is not used as a sequence number: after 0xFFFFFFFF the next one is 1.
    EXPECT_EQ(CurrentEventSequence(), before + 1 == 0 ? 1u : before + 1);
    // Suspending is counted and the call returns the depth. Two suspends and one resume leave 1,
    // so the application event below is still dropped and takes no sequence number.
    EXPECT_EQ(SuspendEvents(), 1);
    SuspendEvents();
    FireEventList(app, 0xFFFFFFFFu, 0x1001, kDeliverNow, nullptr, nullptr, true);
    ResumeEvents();
    FireApplicationEvent(0x1001, true);
    RunDeferredActions();
    // The one run is the firing made before the suspension; what was fired meanwhile is lost and
    // not delivered later.
    EXPECT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(CurrentEventSequence(), before + 1);
    EXPECT_EQ(ResumeEvents(), 0);
    EXPECT_EQ(ResumeEvents(), 0);  // never below 0
    EXPECT_FALSE(AreEventsSuspended());
    DestroyAutomationSession();
    EXPECT_TRUE(AreEventsSuspended());  // no session: nothing flows
    // Without a session there is nothing to count on: the suspend reports 1, but the session
    // started next is not suspended.
    EXPECT_EQ(SuspendEvents(), 1);      // and suspending is harmless
    ASSERT_EQ(EnsureAutomationSession(false, kActiveKeep), 0);
    EXPECT_FALSE(AreEventsSuspended());
}

// Firing by id passes over the match of codes, but not over the enabled state.
TEST_F(Events, ADisabledEntryIsSkippedEvenWhenFiredByItsId) {
    Watched* app = Make(kTypeApplication);
    DWORD id = 0;
    ASSERT_EQ(AddAddonEntry(app, 0x1001, "Report", "", &id), 0);
    ASSERT_EQ(SetEventEntryEnabled(app, id, false), 0);
    FireEventList(app, id, 0, kDeliverNow, nullptr, nullptr, true);
    FireEventList(app, 0xFFFFFFFFu, 0x1001, kDeliverNow, nullptr, nullptr, true);
    EXPECT_TRUE(g_runs.empty());
    ASSERT_EQ(SetEventEntryEnabled(app, id, true), 0);
    // The entry is found by its id without the persistence flag too, which is the form in which
    // sinks receive it.
    FireEventList(app, id & ~kEventNotPersistent, 0, kDeliverNow, nullptr, nullptr, true);
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_NE(g_runs[0].find("/event=0 "), std::string::npos);  // fired by id: whatever its code
}

// The tear-off's delivery slots deliver one entry for a firing made
// elsewhere: its sequence number is the caller's, the session's stays.
TEST_F(Events, TheTearOffDeliversOneEntryOfItsKindWithTheCallersSequence) {
    Watched* app = Make(kTypeApplication);
    Sink sink;
    VARIANT v;
    v.vt = VT_DISPATCH;
    v.pdispVal = &sink;
    DWORD addon = 0, advised = 0, disabled = 0;
    // One entry of each kind and a disabled one, on the same code, so what a slot delivers depends
    // on the entry named and not on the code.
    ASSERT_EQ(AddAddonEntry(app, 0x1001, "Report", "/mine", &addon), 0);
    ASSERT_EQ(AdviseEventSink(app, 0x1001, &v, nullptr, "", &advised), 0);
    ASSERT_EQ(AddAddonEntry(app, 0x1001, "Report", "", &disabled), 0);
    ASSERT_EQ(SetEventEntryEnabled(app, disabled, false), 0);
    EventSourceInterface* source = nullptr;
    // This adds a reference, given back after the loop.
    ASSERT_EQ(app->QueryInterface(IID_EventSource, reinterpret_cast<void**>(&source)), S_OK);
    IUnknown* subject = app->GetControllingUnknown();

    // DispatchEntry picks the delivery by the kind of the entry; the other two each serve one kind
    // and do nothing for the other.
    enum Slot { kDispatch, kRunAddon, kCallSink };
    // Both flags false means that the call is quietly ignored: an entry of the wrong kind, a
    // disabled one, or an id that is not in the list (0x7777).
    struct Case {
        Slot slot;
        DWORD entry;
        WORD mode;
        bool addonRuns, sinkCalled;
    };
    const Case cases[] = {
        {kDispatch, addon, kDeliverNow, true, false},     {kDispatch, advised, kDeliverNow, false, true},
        {kDispatch, addon, kDeliverDeferred, true, false}, {kDispatch, advised, kDeliverDeferred, false, true},
        {kRunAddon, addon, kDeliverNow, true, false},     {kCallSink, advised, kDeliverDeferred, false, true},
        {kRunAddon, advised, kDeliverNow, false, false},  {kCallSink, addon, kDeliverNow, false, false},
        {kDispatch, disabled, kDeliverNow, false, false}, {kRunAddon, disabled, kDeliverNow, false, false},
        {kDispatch, 0x7777, kDeliverNow, false, false},
    };
    // Taken before the loop, because none of the deliveries below may move the session's own
    // number.
    const DWORD before = CurrentEventSequence();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.entry << " " << c.mode);
        g_runs.clear();
        sink.calls.clear();
        switch (c.slot) {
        case kDispatch: source->DispatchEntry(0x1001, c.entry, c.mode, subject, "/hwnd=9", 42); break;
        case kRunAddon: source->RunEventAddon(0x1001, c.entry, c.mode, "/hwnd=9", 42); break;
        case kCallSink: source->CallEventSink(0x1001, c.entry, c.mode, subject, "/hwnd=9", 42); break;
        }
        // A deferred delivery is checked twice: nothing may have run when the slot returns, and
        // the result is compared after the queue has run.
        if (c.mode == kDeliverDeferred) {
            EXPECT_TRUE(g_runs.empty() && sink.calls.empty());  // nothing before the queue runs
            RunDeferredActions();
        }
        // 4097 is 0x1001 and 42 is the number passed in, not one drawn from the session.
        if (c.addonRuns)
            EXPECT_EQ(g_runs, std::vector<std::string>{"Report||/hwnd=9 /event=4097 /eventid=42 /mine"});
        else
            EXPECT_TRUE(g_runs.empty());
        ASSERT_EQ(sink.calls.size(), c.sinkCalled ? 1u : 0u);
        if (c.sinkCalled) {
            // Counted from the end: 2 is the sequence number, 1 the subject and 3 the entry's id
            // without the persistence flag.
            EXPECT_EQ(sink.calls[0][2].lVal, 42);
            EXPECT_EQ(sink.calls[0][1].punkVal, subject);
            EXPECT_EQ(sink.calls[0][3].lVal, static_cast<LONG>(advised & ~kEventNotPersistent));
        }
    }
    EXPECT_EQ(CurrentEventSequence(), before);
    source->Release();
    // Takes away the entry's own hold on the sink, so a count above 1 would be a reference left
    // behind by a queued call.
    ASSERT_EQ(DeleteEventEntry(app, advised), 0);
    EXPECT_EQ(sink.refs, 1);  // what the deferred calls held is released
}

TEST_F(Events, ASinkGetsSixArgumentsAndDeletingItsEntryInItsCallWaitsForTheReturn) {
    Watched* app = Make(kTypeApplication);
    Sink sink;
    VARIANT v;
    v.vt = VT_DISPATCH;
    v.pdispVal = &sink;
    DWORD id = 0;
    ASSERT_EQ(AdviseEventSink(app, 0x1001, &v, nullptr, "", &id), 0);
    EXPECT_EQ(sink.refs, 2);  // the entry holds it
    // -1 tells a callback that did not run from one that counted 0 entries.
    int countDuring = -1;
    sink.during = [&] {
        // Deleting from inside the call succeeds, but the entry is still in use, so it leaves the
        // list when the call has returned. Were it freed here, the delivery would go on with an
        // entry that is gone.
        EXPECT_EQ(DeleteEventEntry(app, id), 0);
        countDuring = CountEventEntries(app, 0);
    };
    // The subject is null and arrives as VT_EMPTY below; the info text arrives as a string.
    FireEventList(app, 0xFFFFFFFFu, 0x1001, kDeliverNow, nullptr, "/hwnd=5", true);
    ASSERT_EQ(sink.calls.size(), 1u);
    const std::vector<VARIANT>& a = sink.calls[0];  // last to first
    ASSERT_EQ(a.size(), 6u);
    // From the first argument to the last: the code, the source object, the entry's id, the
    // sequence number, the subject and the info text.
    EXPECT_EQ(a[5].vt, VT_I2);
    EXPECT_EQ(a[5].iVal, 0x1001);
    EXPECT_EQ(a[4].vt, VT_UNKNOWN);
    EXPECT_EQ(a[3].lVal, static_cast<LONG>(id & ~kEventNotPersistent));
    EXPECT_EQ(static_cast<DWORD>(a[2].lVal), CurrentEventSequence());
    EXPECT_EQ(a[1].vt, VT_EMPTY);
    EXPECT_EQ(a[0].vt, VT_BSTR);
    EXPECT_EQ(countDuring, 1);  // still there while it runs
    EXPECT_EQ(CountEventEntries(app, 0), 0);
    // The late removal must also release the sink; it held the second reference counted above.
    EXPECT_EQ(sink.refs, 1);
    EXPECT_FALSE(HasRegisteredEvents());

    VARIANT bad;
    bad.vt = VT_I4;
    // A value that is not an object cannot be a sink: a bad parameter. Asking for IID_IDispatch as
    // the sink's interface is refused with another error, while null is accepted above.
    EXPECT_EQ(AdviseEventSink(app, 0x1001, &bad, nullptr, "", nullptr), kErrEventParameter);
    const IID other = IID_IDispatch;
    EXPECT_EQ(AdviseEventSink(app, 0x1001, &v, &other, "", nullptr), kErrEventNotAccepted);
}

TEST_F(Events, DeferredSinkCallsFindTheirEntryAgainAndEntryFieldsAfterDelete) {
    Watched* app = Make(kTypeApplication);
    Sink sink;
    VARIANT v;
    // A sink may also come as VT_UNKNOWN; its IDispatch is then asked for.
    v.vt = VT_UNKNOWN;
    v.punkVal = &sink;
    DWORD id = 0;
    ASSERT_EQ(AdviseEventSink(app, 0x1002, &v, nullptr, "", &id), 0);
    // The queued call looks its entry up again when it runs, so a deletion in between drops the
    // call and does not reach a sink that was let go.
    FireEventList(app, 0xFFFFFFFFu, 0x1002, kDeliverDeferred, nullptr, nullptr, true);
    ASSERT_EQ(DeleteEventEntry(app, id), 0);
    RunDeferredActions();
    EXPECT_TRUE(sink.calls.empty());  // the entry went before the queue ran
    EventEntryFields fields;
    // An id that is gone is answered differently by each call: reading reports an inconsistency,
    // changing is not accepted, and deleting again succeeds.
    EXPECT_EQ(GetEventEntry(app, id, &fields), kErrEventInconsistent);
    EXPECT_EQ(SetEventEntryEnabled(app, id, true), kErrEventNotAccepted);
    EXPECT_EQ(DeleteEventEntry(app, id), 0);  // already gone: no error

    DWORD addon = 0;
    ASSERT_EQ(AdviseEventSink(app, 0x1002, &v, nullptr, "args", &id), 0);
    ASSERT_EQ(AddAddonEntry(app, 0x1002, "Report", "x", &addon), 0);
    std::string target, arguments;
    // A sink entry has no add-on name to read or to replace, so both calls are refused, each with
    // its own error.
    EXPECT_EQ(GetEventEntryTexts(app, id, &target, &arguments), kErrEventSinkTarget);
    EXPECT_EQ(SetEventEntryTexts(app, id, "Other", nullptr), kErrEventSinkChange);
    EXPECT_EQ(SetEventEntryPersistent(app, addon, true), kErrEventSinkChange);  // not a document's list
    // Takes the sink entries out and leaves the add-on's, and with them goes the last hold on the
    // sink.
    ClearEventSinks(app);
    EXPECT_EQ(CountEventEntries(app, 0), 1);  // the add-on entry stays
    EXPECT_EQ(sink.refs, 1);
}

TEST_F(Events, AReleasedHolderLeavesAndReleasesItsSinks) {
    // Made without Make, because the test releases the object itself; in the objects list it would
    // be released a second time.
    auto* o = new Watched(kTypeWindow);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(o->Publish(IID_IUnknown, reinterpret_cast<void**>(&unknown)), 0);
    Sink sink;
    VARIANT v;
    v.vt = VT_DISPATCH;
    v.pdispVal = &sink;
    ASSERT_EQ(AdviseEventSink(o, 0x4001, &v, nullptr, "", nullptr), 0);
    EXPECT_TRUE(HasRegisteredEvents());
    // The last reference: the object takes its list along, so no registered event remains and the
    // sink is released.
    o->Release();
    EXPECT_FALSE(HasRegisteredEvents());
    EXPECT_EQ(sink.refs, 1);
}

TEST_F(Events, AnApplicationEventsSubjectIsTheSessionsApplication) {
    // SetUp started the session without an Application object; true asks for one, which the
    // session then holds.
    ASSERT_EQ(EnsureAutomationSession(true, kActiveKeep), 0);
    IUnknown* application = CurrentAutomationSession()->application;
    ASSERT_NE(application, nullptr);
    ObjectLinkInterface* link = nullptr;
    ASSERT_EQ(application->QueryInterface(IID_ObjectLink, reinterpret_cast<void**>(&link)), S_OK);
    // The link leads from the COM identity to the object behind it. The link is released at once;
    // the object stays valid through the session's reference and is not released here.
    AutomationObject* object = link->GetObject();
    link->Release();
    Sink sink;
    VARIANT v;
    v.vt = VT_DISPATCH;
    v.pdispVal = &sink;
    DWORD id = 0;
    ASSERT_EQ(AdviseEventSink(object, 0x1020, &v, nullptr, "", &id), 0);
    // No source is passed, so the session's Application must be found as the source, and it is
    // also the subject the sink receives.
    FireApplicationEvent(0x1020, true);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0][1].vt, VT_UNKNOWN);
    EXPECT_EQ(sink.calls[0][1].punkVal, application);
    // The Application lives until TearDown, longer than the sink on this stack, so the entry must
    // go before the test returns.
    ASSERT_EQ(DeleteEventEntry(object, id), 0);
    EXPECT_EQ(sink.refs, 1);
}

// The firing must keep the object alive by its own hold until the list has been worked through,
// because the sink gives up the client's last reference in the middle of it. The test does not
// touch o afterwards.
TEST_F(Events, ASinkReleasingTheLastReferenceInItsCallEndsTheCallCleanly) {
    auto* o = new Watched(kTypeWindows);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(o->Publish(IID_IUnknown, reinterpret_cast<void**>(&unknown)), 0);
    Sink sink;
    VARIANT v;
    v.vt = VT_DISPATCH;
    v.pdispVal = &sink;
    ASSERT_EQ(AdviseEventSink(o, 0x8001, &v, nullptr, "", nullptr), 0);
    // This is the release that TearDown would otherwise make, so the object is not in its list.
    sink.during = [&] { o->Release(); };  // the client lets go of the object from inside the event
    FireEventList(o, 0xFFFFFFFFu, 0x8001, kDeliverNow, nullptr, nullptr, true);
    EXPECT_EQ(sink.calls.size(), 1u);
    EXPECT_FALSE(HasRegisteredEvents());  // the object went, and its entry with it
    EXPECT_EQ(sink.refs, 1);
}

// ---- Info texts of objects ----

ErrorCode MakePageSheet(BlockRef* page) {
    BlockRef* s = nullptr;
    ErrorCode err = CreateBlock(page, &s, doc_test::kPageSheet, 0, kNoIndex);
    if (s) ReleaseBlock(&s, nullptr, 0);
    return err;
}
// Pages get an empty name. With size 0 nothing is written, not even the terminator.
ErrorCode NoName(BlockRef*, char* buffer, DWORD size) { return size ? (buffer[0] = 0, 0) : 0; }
ErrorCode KeepName(BlockRef*, const char*) { return 0; }
// Filled by position: the sheet maker, the reader and the keeper of names; the remaining services
// are null.
const DocumentSheetServices kSheets = {MakePageSheet, NoName, KeepName, nullptr, nullptr, nullptr, nullptr, nullptr};

// Two documents, so that the tested one is number 2, and in it two pages added after the first,
// each with four shapes. The ids kept are those of the last page and its last shape.
class InfoTexts : public doc_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        RegisterDocumentSheetServices(&kSheets);
        RegisterDocumentOleServices(doc_test::FakeDocumentList::Services());
        RegisterSheetNaming();
        // The pointers are filled in through d. A document keeps its root, while the store's own
        // reference is collected in stores and released at the end.
        for (auto** d : {&first, &second}) {
            BlockRef* store = nullptr;
            ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
            BlockRef* root = doc_test::NewChild(store, kDocumentRootType);
            ASSERT_EQ(CreatePageListWithFirstPage(root, nullptr), 0);
            ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, d), 0);
            stores.push_back(store);
        }
        for (int i = 0; i < 2; ++i) {
            BlockRef* page = nullptr;
            ASSERT_EQ(AddPage(second, &page, kAppendPage, nullptr), 0);
            // Overwritten in the second pass. It is an id, while the /page switch shows the
            // position: the first page and two more make 3.
            pageId = page->id;
            for (int s = 0; s < 4; ++s) {
                BlockRef* shape = doc_test::NewChild(page, doc_test::kShapeSheet);
                shapeId = shape->id;
                doc_test::Release(shape);
            }
            // The last page stays open, since its sheet names are read through it; the earlier one
            // is released at once.
            if (i == 1) store = page;
            else ReleaseBlock(&page, nullptr, 0);
        }
    }
    // From the inside out: the page, then the documents with their roots, then the stores that
    // hold them.
    void TearDown() override {
        if (store) ReleaseBlock(&store, nullptr, 0);
        for (DocumentRecord* d : {first, second}) {
            if (!d) continue;
            BlockRef* root = d->root;
            d->root = nullptr;
            d->Release();
            doc_test::Release(root);
        }
        for (BlockRef*& s : stores) doc_test::Release(s);
        doc_test::FakeDocumentList::Clear();
        RegisterDocumentOleServices(nullptr);
        RegisterDocumentSheetServices(nullptr);
        DocumentTest::TearDown();
    }
    std::string Text(WORD kind, WORD index, WORD shape, BYTE sec, WORD row, BYTE col, bool trailing = false,
                     int size = 200, WORD* err = nullptr) {
        // Filled beforehand, so a failing call that leaves the buffer alone can be told from one
        // that empties it. size must not go above the 200 bytes here.
        char buffer[200] = "unchanged";
        WORD e = BuildAddonCommandLine(second, kind, index, shape, sec, row, col, trailing, buffer, size);
        if (err) *err = e;
        return buffer;
    }
    DocumentRecord* first = nullptr;
    DocumentRecord* second = nullptr;
    std::vector<BlockRef*> stores;
    BlockRef* store = nullptr;  // the third page
    WORD pageId = 0, shapeId = 0;
};

// A name with a blank, a quote or a slash could be read as the start of another switch. It is put
// in quotes, and a quote inside is doubled: say "hi" becomes "say ""hi""". A plain name such as
// Sheet.4 stays as it is.
TEST(SwitchValues, NamesWithABlankAQuoteOrASlashAreQuoted) {
    const std::pair<const char*, const char*> cases[] = {
        {"Sheet.4", "Sheet.4"},
        {"Main door", "\"Main door\""},
        {"a/b", "\"a/b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"x /doc=9", "\"x /doc=9\""},
    };
    for (auto [name, value] : cases) EXPECT_EQ(QuoteSwitchValue(name), value) << name;
}

TEST_F(InfoTexts, DocumentPageShapeAndCellSwitchesWithQuotedNames) {
    char name[32] = {};
    ASSERT_EQ(GetSheetName(store, shapeId, shapeId, name, sizeof name, false, kNameStyleSheet), 0);
    EXPECT_EQ(Text(3, pageId, shapeId, 1, 0, 2), std::string("/doc=2 /page=3 /shape=") + name + " /sec=1 /row=0 /col=2");
    // 0 for the shape, 0xFF for section and column and 0xFFFF for the row mean none, and their
    // switches are left out. With trailing set, a blank ends the text so that more can be added to
    // it.
    EXPECT_EQ(Text(3, pageId, 0, 0xFF, 0xFFFF, 0xFF, true), "/doc=2 /page=3 ");

    EXPECT_EQ(std::string(name), "Sheet." + std::to_string(shapeId));

    WORD err = 0;
    // The buffer of 12 is too short for the text. The result is empty and not cut, since half a
    // switch would name something else.
    EXPECT_EQ(Text(3, pageId, shapeId, 1, 0, 2, false, 12, &err), "");
    EXPECT_EQ(err, kErrEventInconsistent);  // does not fit
    EXPECT_EQ(Text(3, 999, 0, 0xFF, 0xFFFF, 0xFF, false, 200, &err), "");
    EXPECT_EQ(err, kErrEventInconsistent);  // no such page
    char buffer[8] = "x";
    // No document is no error: the text is empty and the result 0.
    EXPECT_EQ(BuildAddonCommandLine(nullptr, 3, pageId, 0, 0xFF, 0xFFFF, 0xFF, false, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}
}  // namespace

// ---- The Events and Event objects, called as a client calls them ----

namespace {
// Invokes a member by id with arguments given first to last.
HRESULT Call(IDispatch* d, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result = nullptr,
             EXCEPINFO* info = nullptr) {
    // Invoke wants the arguments last to first. args is a copy of the vector, so the caller's
    // order stays; the VARIANTs are not cleared here and the strings in them can be used for
    // another call.
    std::reverse(args.begin(), args.end());
    // A property put must name its value with this id and count one named argument; other calls
    // have none.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS p{args.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr, static_cast<UINT>(args.size()),
                 flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    EXCEPINFO local{};
    HRESULT hr = d->Invoke(id, GUID_NULL, 0, flags, &p, result, info ? info : &local, nullptr);
    // The strings of the error record belong to the caller of Invoke. They are freed here unless
    // the record was asked for, in which case the test frees them.
    if (!info) SysFreeString(local.bstrSource), SysFreeString(local.bstrDescription);
    return hr;
}
VARIANT I2(SHORT v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I2;
    x.iVal = v;
    return x;
}
// The caller clears it; Call does not.
VARIANT Text(const char16_t* w) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BSTR;
    x.bstrVal = SysAllocString(w);
    return x;
}
}  // namespace

TEST_F(Events, EventObjectsAddTriggerAndOutliveTheirEntry) {
    Watched* app = Make(kTypeApplication);
    IDispatch* events = nullptr;
    ASSERT_EQ(GetEventsObject(app, IID_IDispatch, reinterpret_cast<void**>(&events), nullptr), 0);
    IDispatch* again = nullptr;
    ASSERT_EQ(GetEventsObject(app, IID_IDispatch, reinterpret_cast<void**>(&again), nullptr), 0);
    EXPECT_EQ(again, events);  // one collection while it lives
    again->Release();

    VARIANT result;
    VariantInit(&result);
    VARIANT name = Text(u"Report"), args = Text(u"/x"), none = Text(u"");
    // The third and fourth arguments are the same as in the next call; only the action differs. 2
    // is refused here, 1 runs an add-on.
    EXPECT_EQ(Call(events, 4, DISPATCH_METHOD, {I2(0x1001), I2(2), name, args}, &result), DISP_E_EXCEPTION);
    ASSERT_EQ(Call(events, 4, DISPATCH_METHOD, {I2(0x1001), I2(1), name, args}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    // Taken over from result without a new reference; the Release at the end of the test gives it
    // back.
    IDispatch* event = result.pdispVal;

    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(Call(events, 3, DISPATCH_PROPERTYGET, {}, &value), S_OK);
    EXPECT_EQ(value.iVal, 1);
    ASSERT_EQ(Call(event, 0, DISPATCH_PROPERTYGET, {}, &value), S_OK);
    EXPECT_EQ(value.iVal, 0x1001);
    EXPECT_EQ(Call(event, 4, DISPATCH_PROPERTYPUT, {I2(1)}), S_OK);  // its own action: nothing changes
    EXPECT_EQ(Call(event, 4, DISPATCH_PROPERTYPUT, {I2(2)}), DISP_E_EXCEPTION);

    // Disabled, Trigger runs nothing; enabled, it runs at once with event code 0.
    ASSERT_EQ(Call(event, 11, DISPATCH_PROPERTYPUT, {I2(0)}), S_OK);
    ASSERT_EQ(Call(event, 7, DISPATCH_METHOD, {none}), S_OK);
    EXPECT_TRUE(g_runs.empty());
    ASSERT_EQ(Call(event, 11, DISPATCH_PROPERTYPUT, {I2(1)}), S_OK);
    ASSERT_EQ(Call(event, 11, DISPATCH_PROPERTYGET, {}, &value), S_OK);
    EXPECT_EQ(value.vt, VT_BOOL);
    EXPECT_EQ(value.boolVal, VARIANT_TRUE);
    ASSERT_EQ(Call(event, 7, DISPATCH_METHOD, {none}), S_OK);
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_NE(g_runs[0].find("/event=0 "), std::string::npos);

    // The ID is read before the entry is deleted, to compare it with what the object answers
    // afterwards.
    ASSERT_EQ(Call(event, 10, DISPATCH_PROPERTYGET, {}, &value), S_OK);
    const LONG id = value.lVal;
    ASSERT_EQ(Call(event, 8, DISPATCH_METHOD, {}), S_OK);
    EXPECT_EQ(Call(event, 8, DISPATCH_METHOD, {}), S_OK);  // already gone: no error
    ASSERT_EQ(Call(event, 10, DISPATCH_PROPERTYGET, {}, &value), S_OK);
    EXPECT_EQ(value.lVal, id);  // the ID still answers
    EXCEPINFO info{};
    // Other members need the entry and raise an error once it is gone; the client sees 3200 with
    // 1000 added.
    EXPECT_EQ(Call(event, 0, DISPATCH_PROPERTYGET, {}, &value, &info), DISP_E_EXCEPTION);
    EXPECT_EQ(info.wCode, 3200 + 1000);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    VARIANT byId;
    VariantInit(&byId);
    byId.vt = VT_I4;
    byId.lVal = id;
    // The collection no longer finds the entry by its ID, although the Event object still reports
    // that ID.
    EXPECT_EQ(Call(events, 6, DISPATCH_PROPERTYGET, {byId}, &value), DISP_E_EXCEPTION);

    event->Release();
    events->Release();
    for (VARIANT* v : {&name, &args, &none}) VariantClear(v);
}

// A document's add-on entries are kept in its store: they outlive the
// objects that made them and come back from the store.
class DocumentWatched : public Watched {
public:
    DocumentWatched() : Watched(kTypeDocument) {}
};

TEST_F(InfoTexts, ADocumentsAddonEntriesAreKeptInItsStore) {
    // The types must be known before an entry can be written to the store. This fixture starts no
    // session either, so the test starts one and ends it itself.
    ASSERT_EQ(RegisterEventBlockTypes(), 0);
    RegisterAutomationSessionServices(&kSessions);
    ASSERT_EQ(EnsureAutomationSession(false, kActiveKeep), 0);
    EventScope scope;
    scope.document = second;
    // Used twice, to stand for the document's object before and after it is opened again. The
    // scope, which ties the object to the document, is set before the object is published.
    auto make = [&] {
        auto* o = new DocumentWatched;
        SetEventScope(o, scope);
        IUnknown* unknown = nullptr;
        EXPECT_EQ(o->Publish(IID_IUnknown, reinterpret_cast<void**>(&unknown)), 0);
        return o;
    };
    Watched* doc = make();
    DWORD kept = 0, sinkless = 0;
    ASSERT_EQ(AddAddonEntry(doc, 2, "Report", "/opened", &kept), 0);
    EXPECT_FALSE(kept & kEventNotPersistent);  // a document's add-on entry for "opened" persists
    // Being in a document's list is not enough: this code gives an entry that is kept in memory,
    // so one stored entry is expected below, not two.
    ASSERT_EQ(AddAddonEntry(doc, 0x2002, "Report", "", &sinkless), 0);
    EXPECT_TRUE(sinkless & kEventNotPersistent);
    // An entry written to the store changes the document, so it must count as unsaved.
    EXPECT_TRUE(IsDocumentDirty(second, false));
    DWORD counter = 0;
    std::vector<StoredEventEntry> stored;
    ASSERT_TRUE(ReadStoredEventList(second->root, &counter, &stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].code, 2);
    EXPECT_EQ(stored[0].target, "Report");
    EXPECT_EQ(stored[0].arguments, "/opened");
    doc->Release();

    // Its close drops the lists kept in memory, even while events are
    // suspended; as it is opened again its entries come from the store.
    SuspendEvents();
    FireDocumentEvent(second, 0x4002, true);
    ResumeEvents();
    Watched* again = make();
    // The persistent entry is back and the other one is gone. It also kept its id, as the next
    // lookup shows.
    EXPECT_EQ(CountEventEntries(again, 0), 1);
    EventEntryFields fields;
    ASSERT_EQ(GetEventEntry(again, kept, &fields), 0);
    EXPECT_EQ(fields.arguments, "/opened");
    DWORD next = 0;
    ASSERT_EQ(AddAddonEntry(again, 1, "Report", "", &next), 0);
    // The flag is masked off before the comparison, since it would make the number larger by
    // itself.
    EXPECT_GT(next & ~kEventNotPersistent, kept);  // ids go on from the stored counter
    ASSERT_EQ(DeleteEventEntry(again, kept), 0);
    ASSERT_EQ(DeleteEventEntry(again, next), 0);
    // With the last entry its block goes as well, so the read reports that there is no list.
    EXPECT_FALSE(ReadStoredEventList(second->root, &counter, &stored));  // no entry left: no block
    // Released before the session ends, as in the other fixture.
    again->Release();
    DestroyAutomationSession();
    RegisterAutomationSessionServices(nullptr);
}
