// Page, Master and their collections over a fake host: a document record
// listed as open with the stencil fixture's master list, one request
// context per object session whose target follows the requests 750 (aim)
// and 760 (clear) the objects send, and members called through IDispatch.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "automation/application/automation_session.h"
#include "automation/documents/master_object.h"
#include "automation/documents/page_collections.h"
#include "automation/documents/page_object.h"
#include "automation/road/request_context.h"
#include "automation/tests/fake_object_host.h"
#include "core/text/text_helpers.h"
#include "document/document_table.h"
#include "platform/com/hresult.h"
#include "platform/oleaut/bstr.h"
#include "stencil/tests/stencil_fixture.h"

namespace page_test {

// Runs automation objects against a scripted host while keeping each session's request target in
// step with what they send. A request enters through SessionCallback, which notes its session in
// g_targets and passes it to the fake host. The host's answer function, installed by SetUp, moves
// that session's target, records the request and then asks the test's own answer. The targets are
// global because the service tables hold plain functions that cannot reach the fixture, so SetUp
// and TearDown both reset them.
struct Sent {
    WORD code;
    WORD kind;
    std::vector<BYTE> record;
};

// What the sessions' targets are, by session.
struct Targets {
    std::map<WORD, DWORD> contexts;
    // Holds a reference to the master each target names, until ClearTarget releases it.
    std::map<WORD, BlockRef*> opened;
    WORD current = 0;  // the session of the request being answered
    BlockRef* list = nullptr;
};
inline Targets g_targets;

// The host's answer function is given no session, so it is left in current before the call goes
// on.
inline WORD SessionCallback(WORD code, WORD session, void* record) {
    g_targets.current = session;
    return fake_host::Callback(code, session, record);
}
// Ids are taken in sequence, so the newest session is nextSession - 1.
inline WORD OpenSession(AutomationObject*, WORD* session, ObjectHostCallback* callback) {
    *session = fake_host::g_host.nextSession++;
    *callback = &SessionCallback;
    g_targets.contexts[*session] = MakeRequestContext(*session);
    return 0;
}
inline const AutomationSessionServices kSessions = {&OpenSession};
inline const AutomationHostServices kHostServices = {
    [](WORD, WORD* status) -> WORD { return *status = 0, 0; },
    [](WORD session) -> DWORD {
        // Looked up with find, so asking about an unknown session answers 0 without adding an
        // entry.
        auto it = g_targets.contexts.find(session);
        return it == g_targets.contexts.end() ? 0 : it->second;
    }};

inline void ClearTarget(WORD session) {
    RequestContext* c = FindRequestContext(g_targets.contexts[session]);
    // The target is emptied before its block is released, so the context never names a released
    // master.
    if (c) c->target = RequestTarget{};
    if (BlockRef*& r = g_targets.opened[session]) ReleaseBlock(&r, nullptr, 0);
}
// Request 750 run on a master: the session's target lies on that master.
inline void AimTarget(WORD session, const BYTE* record) {
    // Clearing comes first, so an aim at a page (kind 3) or at a master that fails to open leaves
    // the target empty rather than on the previous master.
    ClearTarget(session);
    const WORD kind = RecordWord(record + 20), index = RecordWord(record + 22);
    RequestContext* c = FindRequestContext(g_targets.contexts[session]);
    BlockRef* m = nullptr;
    if (!c || kind != 2 || !g_targets.list || OpenBlockById(g_targets.list, &m, index, 0) != 0) return;
    g_targets.opened[session] = m;
    c->target.object = HandleOfObject(m);
    c->target.kind = kind;
    c->target.index = index;
}

class PageMasterTest : public stencil_test::StencilTest {
protected:
    void SetUp() override {
        StencilTest::SetUp();
        fake_host::ResetHost();
        g_targets = Targets{};
        g_targets.list = list;
        RegisterDocumentOleServices(doc_test::FakeDocumentList::Services());
        document = new DocumentRecord;
        // The list and root are borrowed from the base fixture; TearDown detaches them before
        // releasing the record.
        document->masterList = list;
        document->root = root;
        doc_test::FakeDocumentList::Documents().push_back(document);
        ref = DocumentRefOf(document);
        // Both service tables must be in place before EnsureAutomationSession, since the session
        // is opened through OpenSession.
        RegisterAutomationSessionServices(&kSessions);
        RegisterAutomationHostServices(&kHostServices);
        ASSERT_EQ(EnsureAutomationSession(false, 0), 0);
        ClearModelObjectFactories();
        InstallPageObjectFactories();
        fake_host::g_host.answer = [this](WORD code, WORD kind, BYTE* record, WORD size) -> WORD {
            const WORD session = g_targets.current;
            // Only a run of 750 moves the target; a read leaves it alone. The move precedes the
            // test's answer, so it stands even if that answer is an error.
            if (code == 750 && kind == kKindRun) AimTarget(session, record);
            if (code == 760) ClearTarget(session);
            // The record is copied before the test's answer writes into it: if a 713 goes out with
            // 0xFFFF at offset 20 and the answer puts 42 there, sent still shows 0xFFFF.
            sent.push_back({code, kind, std::vector<BYTE>(record, record + size)});
            return answer ? answer(code, kind, record, size) : 0;
        };
    }
    void TearDown() override {
        DestroyAutomationSession();
        for (auto& [session, context] : g_targets.contexts) {
            // Adds no key to contexts, because the session is already in it, so the loop's
            // iteration stays valid.
            ClearTarget(session);
            ReleaseRequestContext(context);
        }
        g_targets = Targets{};
        ClearModelObjectFactories();
        RegisterAutomationHostServices(nullptr);
        RegisterAutomationSessionServices(nullptr);
        fake_host::ResetHost();
        doc_test::FakeDocumentList::Clear();
        document->masterList = nullptr;
        document->root = nullptr;
        document->Release();
        RegisterDocumentOleServices(nullptr);
        StencilTest::TearDown();
    }

    // The caller owns the returned reference and must release it before TearDown ends the session.
    IDispatch* Make(ReferenceFactory factory, WORD kind, WORD index) {
        IDispatch* d = nullptr;
        EXPECT_EQ(factory(PartReference(ref, kind, index), IID_IDispatch, nullptr, reinterpret_cast<void**>(&d)), 0);
        return d;
    }
    // Invokes the member of the object; the exception's wCode (0 for none).
    static WORD Call(IDispatch* object, const char* name, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
        std::vector<OLECHAR> wide(name, name + std::strlen(name) + 1);
        LPOLESTR names[] = {wide.data()};
        DISPID id = -1;
        EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK) << name;
        std::reverse(args.begin(), args.end());  // DISPPARAMS holds the last argument first
        // A property put must name its value argument DISPID_PROPERTYPUT; gets and methods pass no
        // named arguments.
        DISPID put = DISPID_PROPERTYPUT;
        const bool isPut = flags == DISPATCH_PROPERTYPUT;
        DISPPARAMS params{args.data(), isPut ? &put : nullptr, static_cast<UINT>(args.size()), isPut ? 1u : 0u};
        // Zeroed so that a call raising no exception yields code 0 and frees only null strings.
        EXCEPINFO e{};
        // Overwrites without freeing, so a caller reusing a result must first release what it
        // held.
        VariantInit(result);
        object->Invoke(id, GUID_NULL, 0, flags, &params, result, &e, nullptr);
        SysFreeString(e.bstrSource);
        SysFreeString(e.bstrDescription);
        // Program errors arrive with 1000 added: a host answer of 3146 is seen here as 4146.
        return e.wCode;
    }
    static WORD Get(IDispatch* object, const char* name, VARIANT* result, std::vector<VARIANT> args = {}) {
        // Both flags are passed, so one helper serves properties such as Count and methods such as
        // Close.
        return Call(object, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, std::move(args), result);
    }
    static WORD Put(IDispatch* object, const char* name, VARIANT value) {
        VARIANT ignored;
        // The value is passed as a shallow copy; a BSTR in it remains the caller's to clear.
        const WORD e = Call(object, name, DISPATCH_PROPERTYPUT, {value}, &ignored);
        VariantClear(&ignored);
        return e;
    }
    static VARIANT Text(const char* text) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        // Allocates a string that the caller frees with VariantClear.
        v.bstrVal = AnsiToBstr(text);
        return v;
    }
    static VARIANT I2(SHORT value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I2;
        v.iVal = value;
        return v;
    }
    // The records sent with the code, in order.
    std::vector<Sent> SentWith(WORD code) const {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.code == code) out.push_back(s);
        return out;
    }

    DocumentRecord* document = nullptr;
    DWORD ref = 0;
    // Grows until a test clears it, so tests clear it before counting requests.
    std::vector<Sent> sent;
    // When unset, every request succeeds with 0 and its record is left unchanged by the test.
    std::function<WORD(WORD, WORD, BYTE*, WORD)> answer;
};

}  // namespace page_test
