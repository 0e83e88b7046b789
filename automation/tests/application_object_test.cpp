// The Application object through IDispatch, its requests answered by a fake
// host: the active page, quitting, the data-change delay and event info.
#include "automation/application/application_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "automation/application/automation_session.h"
#include "automation/documents/document_object.h"
#include "automation/base/model_objects.h"
#include "automation/tests/fake_object_host.h"
#include "core/base/app_control_block.h"
#include "core/text/text_helpers.h"
#include "platform/com/hresult.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/typed_handles.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/oleaut/bstr.h"
#include "shell/application_state.h"

namespace {

// Copies the bytes rather than casting the pointer, so a field may sit at an offset that is not
// aligned: the handle of request 293 goes to offset 14 of its record.
void Put16(BYTE* p, WORD v) { std::memcpy(p, &v, 2); }
void Put32(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }

// Gives each test the session's Application through a real automation session whose requests are
// answered by `fake_host::g_host.answer`. A test sets that callback before it calls a member that
// sends a request. `app_` holds one reference, which TearDown drops.
class ApplicationMembers : public ::testing::Test {
protected:
    void SetUp() override {
        // The host, the settings and the session services are globals, so they are put into a
        // known state before the Application is asked for. Otherwise a callback or a delay left by
        // an earlier test would still be in force.
        fake_host::g_host = fake_host::Host{};
        ResetApplicationSettings();
        RegisterAutomationSessionServices(&fake_host::kSessions);
        ASSERT_EQ(GetSessionApplication(IID_IDispatch, reinterpret_cast<void**>(&app_)), 0);
    }
    void TearDown() override {
        // Null when a test has already let the Application go itself, as the data object test
        // does. The reference is dropped first, then the session is destroyed, and the services go
        // last.
        if (app_) app_->Release();
        DestroyAutomationSession();
        RegisterAutomationSessionServices(nullptr);
        ResetApplicationSettings();
    }
    DISPID Id(const char* name) {
        // Widens character by character, which is enough for the plain ASCII member names used
        // here. The + 1 takes the terminating null along.
        std::vector<OLECHAR> wide(name, name + std::strlen(name) + 1);
        LPOLESTR names[] = {wide.data()};
        DISPID id = -1;
        // An unknown name fails the test but does not stop it, so the caller goes on to Invoke
        // with the id left here.
        EXPECT_EQ(app_->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK) << name;
        return id;
    }
    // Invokes the member; the exception's wCode (0 for none) in *wCode.
    HRESULT Call(const char* name, WORD flags, std::vector<VARIANT> args, VARIANT* result, WORD* wCode = nullptr) {
        // A property put has to pass its new value as a named argument with the id
        // DISPID_PROPERTYPUT. Gets and methods pass no named arguments.
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS params{args.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr, static_cast<UINT>(args.size()),
                          flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        EXCEPINFO e{};
        // Overwrites the variant without clearing it, so a caller that reuses one must first clear
        // a result that owns a string or an object.
        VariantInit(result);
        const HRESULT hr = app_->Invoke(Id(name), GUID_NULL, 0, flags, &params, result, &e, nullptr);
        if (wCode) *wCode = e.wCode;
        // The strings of an EXCEPINFO belong to the caller of Invoke. On success both are still
        // null from the initialization above, and SysFreeString ignores null.
        SysFreeString(e.bstrSource);
        SysFreeString(e.bstrDescription);
        return hr;
    }
    static VARIANT I4(LONG v) {
        VARIANT x;
        VariantInit(&x);
        x.vt = VT_I4;
        x.lVal = v;
        return x;
    }
    IDispatch* app_ = nullptr;
};

// Tells three outcomes apart: no page as target gives a null object without an error, an error of
// the request is raised to the client, and a page that cannot be made into an object raises 1212.
// Clients see codes with 1000 added, so 3119 arrives as 4119 and 1212 as 2212.
TEST_F(ApplicationMembers, ActivePageIsNullWithoutAPageTarget) {
    struct Case {
        DWORD document;
        WORD kind, index;
        WORD error;  // of the request
        bool null;
        WORD wCode;
    } cases[] = {
        {0, 0, 0xFFFF, 0, true, 0},     // nothing active
        {7, 2, 0, 0, true, 0},          // a master is the target
        {7, 1, 0xFFFF, 0, true, 0},     // the document sheet
        {0, 0, 0, 3119, true, 4119},    // the road's error is raised
        {7, 3, 0, 0, true, 2212},       // a page: its object is not made yet
    };
    for (const Case& c : cases) {
        fake_host::g_host.answer = [&](WORD code, WORD kind, BYTE* record, WORD size) -> WORD {
            EXPECT_EQ(code, 750);
            EXPECT_EQ(kind, 1);
            EXPECT_EQ(size, 32);
            // The active target goes into the 32-byte record as the document at offset 16, the
            // kind at 20 and the index at 22. For the last case that is 7, 3 and 0, and it is the
            // kind 3 that sends the member on to the page factory.
            Put32(record + 16, c.document);
            Put16(record + 20, c.kind);
            Put16(record + 22, c.index);
            return c.error;
        };
        VARIANT result;
        WORD wCode = 0;
        const HRESULT hr = Call("ActivePage", DISPATCH_PROPERTYGET, {}, &result, &wCode);
        EXPECT_EQ(hr, c.wCode ? DISP_E_EXCEPTION : S_OK) << c.kind;
        EXPECT_EQ(wCode, c.wCode) << c.kind;
        if (!c.wCode) {
            // The absence of a page is a VT_DISPATCH variant holding null, not an empty variant,
            // so a client can compare it with Nothing.
            EXPECT_EQ(result.vt, VT_DISPATCH);
            EXPECT_EQ(result.pdispVal, nullptr);
        }
        VariantClear(&result);
    }
}

// The active objects come from the model's factories: the target's page
// and document, and the Documents collection, one object for every call.
ObjectReference g_asked;
// Counts the factory calls since the last reset, to show that one property get makes one object.
WORD g_made = 0;
// Borrowed: the factory adds a reference for each object it hands out, so the test resets this to
// null without releasing it.
IDispatch* g_answer = nullptr;
// Stands in for the page factory and the document factory alike. It keeps the reference it was
// asked for, so the test can check what the member looked up, and returns 0 for success even when
// there is no answer to give.
WORD RecordingFactory(const ObjectReference& reference, REFIID, IUnknown*, void** out) {
    g_asked = reference;
    ++g_made;
    *out = g_answer;
    if (g_answer) g_answer->AddRef();
    return 0;
}

TEST_F(ApplicationMembers, ActiveObjectsAndDocumentsComeFromTheFactories) {
    ClearModelObjectFactories();
    // Only these two factories are set after the clearing, which leaves Documents without one for
    // the check further down.
    ModelFactories().MakePage = &RecordingFactory;
    ModelFactories().MakeDocument = &RecordingFactory;
    // The Application serves as the made object, since its address is known and easily recognized
    // in the result. Its own reference count covers the additional references.
    g_answer = app_;
    fake_host::g_host.answer = [&](WORD code, WORD, BYTE* record, WORD) -> WORD {
        // Other requests succeed with their record untouched; just 750 asks for the active target.
        if (code != 750) return 0;
        Put32(record + 16, 7);
        Put16(record + 20, 3);
        Put16(record + 22, 5);
        return 0;
    };
    for (const char* member : {"ActivePage", "ActiveDocument"}) {
        g_made = 0;
        VARIANT result;
        ASSERT_EQ(Call(member, DISPATCH_PROPERTYGET, {}, &result), S_OK) << member;
        EXPECT_EQ(g_made, 1) << member;
        EXPECT_EQ(result.pdispVal, app_) << member;
        EXPECT_EQ(DWORD{g_asked.document}, 7u);
        // Both members read the same target, document 7, kind 3, index 5. ActivePage passes it on
        // whole, while ActiveDocument keeps the document and asks with kind 0 and index 0xFFFF,
        // the reference of the document itself.
        const bool page = std::string(member) == "ActivePage";
        EXPECT_EQ(WORD{g_asked.kind}, page ? 3 : 0) << member;
        EXPECT_EQ(WORD{g_asked.index}, page ? 5 : 0xFFFF) << member;
        VariantClear(&result);
    }
    // Without a Documents factory the client is told the object cannot be made.
    VARIANT result;
    WORD wCode = 0;
    EXPECT_EQ(Call("Documents", DISPATCH_PROPERTYGET, {}, &result, &wCode), DISP_E_EXCEPTION);
    EXPECT_EQ(wCode, 1212 + 1000);
    // From here the real factory answers, and the two gets must yield the same pointer. Each
    // result holds its own reference, so both variants are cleared.
    InstallDocumentObjectFactories();
    VARIANT first, second;
    ASSERT_EQ(Call("Documents", DISPATCH_PROPERTYGET, {}, &first), S_OK);
    ASSERT_EQ(Call("Documents", DISPATCH_PROPERTYGET, {}, &second), S_OK);
    ASSERT_EQ(first.vt, VT_DISPATCH);
    EXPECT_NE(first.pdispVal, nullptr);
    EXPECT_EQ(first.pdispVal, second.pdispVal);
    VariantClear(&first);
    VariantClear(&second);
    // The factories and the answer are globals that outlive the test, and TearDown does not touch
    // them.
    ClearModelObjectFactories();
    g_answer = nullptr;
}

// Status 13 is the cancellation and counts as success for the client, just as 0 does. Another
// status is raised with 1000 added: 14 becomes 1014.
TEST_F(ApplicationMembers, QuitCancelledByTheUserRaisesNothing) {
    struct Case {
        WORD status;
        WORD wCode;
    } cases[] = {{0, 0}, {13, 0}, {14, 1014}};
    for (const Case& c : cases) {
        fake_host::g_host.answer = [&](WORD code, WORD kind, BYTE*, WORD size) -> WORD {
            EXPECT_EQ(code, 202);
            EXPECT_EQ(kind, 4);
            EXPECT_EQ(size, 8);
            return c.status;
        };
        VARIANT result;
        WORD wCode = 0;
        EXPECT_EQ(Call("Quit", DISPATCH_METHOD, {}, &result, &wCode), c.wCode ? DISP_E_EXCEPTION : S_OK) << c.status;
        EXPECT_EQ(wCode, c.wCode);
    }
}

TEST_F(ApplicationMembers, OnDataChangeDelayStandsForNoneAndTheDefault) {
    // The program's own setting, which the property reports as long as no client has put a value
    // of its own.
    rsvd_appcb.OLEUpdateDelay = 10000;
    struct Case {
        LONG put;
        LONG get;
        // Kept apart from the delay because 0 is a real override. A put of 0 reads back as 0 and
        // is overridden, whereas -1 removes the override and the get falls back to 10000.
        bool overridden;
        DWORD delay;
    } cases[] = {
        {0, 0, true, 0},           // no delay: data changes go out at once
        {-1, 10000, false, 0},     // back to the setting
        {2500, 2500, true, 2500},
    };
    VARIANT result;
    ASSERT_EQ(Call("OnDataChangeDelay", DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.lVal, 10000);
    for (const Case& c : cases) {
        ASSERT_EQ(Call("OnDataChangeDelay", DISPATCH_PROPERTYPUT, {I4(c.put)}, &result), S_OK);
        ASSERT_EQ(Call("OnDataChangeDelay", DISPATCH_PROPERTYGET, {}, &result), S_OK);
        EXPECT_EQ(result.vt, VT_I4);
        EXPECT_EQ(result.lVal, c.get) << c.put;
        // A value that no case expects, so an override reported without its delay being written
        // would show in the comparison below.
        DWORD delay = 12345;
        EXPECT_EQ(GetDataChangeDelayOverride(&delay), c.overridden) << c.put;
        // Without an override the delay has no meaning, so it is left unchecked for the -1 case.
        if (c.overridden) EXPECT_EQ(delay, c.delay);
    }
}

TEST_F(ApplicationMembers, EventInfoOnlyOfTheEventBeingFired) {
    *GetEventInfoText() = "/doc=1";
    *GetEventSequenceNumber() = 9;
    // With event 9 being fired, sequence 0 asks for the current event whatever its number, and 9
    // asks for it by number. An older number such as 8 is refused with 1218, seen as 2218, so a
    // late client does not get the text of a different event.
    struct Case {
        LONG sequence;
        const char* text;
        WORD wCode;
    } cases[] = {{0, "/doc=1", 0}, {9, "/doc=1", 0}, {8, nullptr, 2218}};
    for (const Case& c : cases) {
        VARIANT result;
        WORD wCode = 0;
        EXPECT_EQ(Call("EventInfo", DISPATCH_PROPERTYGET, {I4(c.sequence)}, &result, &wCode),
                  c.wCode ? DISP_E_EXCEPTION : S_OK);
        EXPECT_EQ(wCode, c.wCode) << c.sequence;
        if (c.text) {
            ASSERT_EQ(result.vt, VT_BSTR);
            char text[32] = {};
            WideToAnsiBuf(result.bstrVal, text, sizeof text);
            EXPECT_STREQ(text, c.text);
        }
        VariantClear(&result);
    }
    // With no text the call still succeeds. A null BSTR counts as an empty string in Automation,
    // so clients need no special case.
    GetEventInfoText()->clear();
    VARIANT result;
    ASSERT_EQ(Call("EventInfo", DISPATCH_PROPERTYGET, {I4(0)}, &result), S_OK);
    EXPECT_EQ(result.bstrVal, nullptr);  // no info: null
}

TEST_F(ApplicationMembers, NamesAndTheConstantMembers) {
    // The names answer alike for every locale a client passes.
    for (LCID locale : {LCID{0}, LCID{0x409}, LCID{0x800}, GetUserDefaultLCID()}) {
        // Oddly mixed case on purpose: names are matched without regard to case, as Automation
        // clients expect, and ActivePage has the id 1.
        OLECHAR name[] = {'a', 'C', 't', 'i', 'v', 'e', 'p', 'a', 'g', 'e', 0};
        LPOLESTR names[] = {name};
        DISPID id = -1;
        EXPECT_EQ(app_->GetIDsOfNames(GUID_NULL, names, 1, locale, &id), S_OK);
        EXPECT_EQ(id, 1);
    }
    // A true VT_BOOL is -1 (VARIANT_TRUE), not 1, which is why IsPlexa32 expects -1.
    struct Case {
        const char* name;
        VARTYPE vt;
        LONG value;
    } cases[] = {{"IsPlexa16", VT_BOOL, 0}, {"IsPlexa32", VT_BOOL, -1}, {"ObjectType", VT_I2, 3}, {"Stat", VT_I2, 0},
                 {"PersistsEvents", VT_BOOL, 0}};
    for (const Case& c : cases) {
        VARIANT result;
        // Gets may be called as methods too.
        ASSERT_EQ(Call(c.name, DISPATCH_METHOD, {}, &result), S_OK) << c.name;
        EXPECT_EQ(result.vt, c.vt) << c.name;
        // boolVal and iVal share the variant's union, so the type is checked first and then picks
        // the field to read.
        EXPECT_EQ(c.vt == VT_BOOL ? result.boolVal : result.iVal, c.value) << c.name;
    }
    VARIANT result;
    ASSERT_EQ(Call("Application", DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.pdispVal, app_);  // the session's one
    VariantClear(&result);
}

// The settings the rest of the program reads: screen updating and the
// automatic answer of alerts.
TEST_F(ApplicationMembers, ScreenUpdatingAndAlertResponseAreTheProgramsOwn) {
    App().screenUpdating = true;
    // Each row puts a value through the Application and then reads it back twice: by `read`,
    // straight from the program's state, and by a property get. `read` has to return whether the
    // put value was nonzero, so for AlertResponse 0 it tests for nonzero and must yield false.
    struct Case {
        const char* name;
        SHORT put;
        bool (*read)();
    } cases[] = {
        {"ScreenUpdating", 0, [] { return !IsScreenUpdatingSwitchedOff(); }},
        {"ScreenUpdating", 1, [] { return !IsScreenUpdatingSwitchedOff(); }},
        {"AlertResponse", 7, [] { return GetAlertResponse() == 7; }},
        {"AlertResponse", 0, [] { return GetAlertResponse() != 0; }},
    };
    for (const Case& c : cases) {
        VARIANT value;
        VariantInit(&value);
        // The switch is put as a number too, so the property has to convert it. A put of 1 comes
        // back as VT_BOOL -1, and the line that computes `got` turns that into 1 again before
        // comparing.
        value.vt = VT_I2;
        value.iVal = c.put;
        VARIANT result;
        ASSERT_EQ(Call(c.name, DISPATCH_PROPERTYPUT, {value}, &result), S_OK);
        EXPECT_EQ(c.read(), c.put != 0) << c.name << " " << c.put;
        ASSERT_EQ(Call(c.name, DISPATCH_PROPERTYGET, {}, &result), S_OK);
        const LONG got = result.vt == VT_BOOL ? (result.boolVal ? 1 : 0) : result.iVal;
        EXPECT_EQ(got, c.put) << c.name;
    }
    // Screen updating and the alert answer belong to the whole program, so they are put back for
    // the tests that follow.
    ResetApplicationState();
}

// An aggregating client: the Application it makes answers through it, and
// with it only IUnknown may be asked for.
struct Outer : IUnknown {
    // Only counts: the object lives on the test's stack, so Release must not delete it at zero.
    LONG refs = 1;
    IUnknown* inner = nullptr;
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        // The outer answers IUnknown with itself, as COM's identity rule demands of an aggregate,
        // and leaves the other interfaces to the inner object. While `inner` is still null there
        // is nobody to ask.
        if (IsEqualIID(riid, IID_IUnknown)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        return inner ? inner->QueryInterface(riid, out) : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
};

// An aggregated object must first be asked for IUnknown, since the outer needs the inner's own
// IUnknown to control its lifetime. A request for IDispatch is refused with the plain code 1212,
// without the 1000 that clients see in an exception.
TEST_F(ApplicationMembers, AnAggregatedApplicationIsMadeOncePerOuter) {
    Outer outer;
    // An impossible address, so the next check proves that a refusal writes null into the out
    // pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateApplicationObject(&outer, IID_IDispatch, &out), 1212);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(CreateApplicationObject(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), 0);
    IUnknown* again = nullptr;
    ASSERT_EQ(CreateApplicationObject(&outer, IID_IUnknown, reinterpret_cast<void**>(&again)), 0);
    EXPECT_EQ(again, outer.inner);  // the live one for that outer
    // Gives back the reference of the second creation; the one in `outer.inner` keeps the object
    // alive.
    again->Release();
    EXPECT_EQ(CreateApplicationObject(&outer, IID_IDispatch, &out), 1212);  // reused, still only IUnknown
    IDispatch* through = nullptr;
    ASSERT_EQ(outer.inner->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&through)), S_OK);
    // An interface obtained through the inner object must still lead back to the outer when asked
    // for IUnknown, or clients would see two identities for one object.
    IUnknown* identity = nullptr;
    ASSERT_EQ(through->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, &outer);  // the tear-offs answer for the outer
    identity->Release();
    through->Release();
    EXPECT_NE(static_cast<IUnknown*>(app_), outer.inner);  // the session's own is another
    outer.inner->Release();
}

// IDataObject: request 293 hands over a data object of the target by a
// handle, referenced once for the object; the tear-off passes its calls on
// and the object lets it go when it goes.
struct CountedData : DataObjectBase {
    // Starts with the test's own reference. The object is on the stack, so the count is there to
    // be compared and deletes nothing.
    LONG refs = 1;
    int queries = 0;
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDataObject)) return E_NOINTERFACE;
        *out = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    // Counting these calls shows that a call on the tear-off reaches the data object.
    STDMETHODIMP QueryGetData(FORMATETC*) override { return ++queries, S_OK; }
};

TEST_F(ApplicationMembers, TheDataObjectOfRequest293IsHeldOnceAndPassedOn) {
    CountedData data;
    int asked = 0;
    bool answers = false;
    fake_host::g_host.answer = [&](WORD code, WORD kind, BYTE* record, WORD size) -> WORD {
        EXPECT_EQ(code, 293);
        EXPECT_EQ(kind, 4);
        EXPECT_EQ(size, 18);
        ++asked;
        // The refusal makes QueryInterface fail with E_NOINTERFACE, and it is not remembered: the
        // next query sends the request again.
        if (!answers) return 3119;  // no target
        data.AddRef();  // the reader's reference
        // The pointer travels as a 32-bit handle, which fills the last four bytes of the 18-byte
        // record. The cast to IDataObject comes first, because the handle must stand for that
        // interface's address.
        Put32(record + 14, AddressToTypedHandle32(static_cast<IDataObject*>(&data), AddressKind::DataObject));
        return 0;
    };
    IDataObject* tearOff = nullptr;
    EXPECT_EQ(app_->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&tearOff)), E_NOINTERFACE);
    EXPECT_EQ(tearOff, nullptr);
    answers = true;
    ASSERT_EQ(app_->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&tearOff)), S_OK);
    IDataObject* again = nullptr;
    ASSERT_EQ(app_->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, tearOff);
    // One request was refused and one succeeded. The third query found the tear-off already made
    // and sent none.
    EXPECT_EQ(asked, 2);  // made once, after the refusal
    // Two clients hold the tear-off, yet the data object has just one reference beyond the test's
    // own: client references are counted on the Application's side.
    EXPECT_EQ(data.refs, 2);  // ours and the object's
    EXPECT_EQ(tearOff->QueryGetData(nullptr), S_OK);
    EXPECT_EQ(data.queries, 1);
    again->Release();
    tearOff->Release();
    app_->Release();
    // Keeps TearDown from releasing the same reference a second time.
    app_ = nullptr;
    DestroyAutomationSession();  // the Application goes
    // The reference taken over with the handle is given back when the Application is destroyed,
    // not when the last client drops the tear-off.
    EXPECT_EQ(data.refs, 1);
}

}  // namespace
