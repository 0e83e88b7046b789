// The request road on fake windows and documents: requests found in the
// table, checked and run as actions through the command table, and the
// property requests on the spare command id.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "automation/fuzz/request_input.h"
#include "automation/road/property_requests.h"
#include "automation/road/request_context.h"
#include "automation/road/requests.h"
#include "core/base/app_control_block.h"
#include "document/document_services.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/typed_handles.h"
#include "shell/internal_messages.h"
#include "shell/tests/shell_fakes.h"

namespace {
struct Call {
    WORD command;
    WORD phase;
};
std::vector<Call> g_calls;
bool g_enabled = true;
DWORD g_nestedContext = 0;
WORD g_nestedStatus = 0;
ObjectHandle g_page = 0;
int g_shown = 0;  // selections the window was given
std::vector<DocumentRecord*> g_documents;

WORD Handler(ActionContext* c, void* parameter) {
    if (c->phase == kPhaseEnable) {
        if (!g_enabled) static_cast<PhaseStateRecord*>(parameter)->state &= ~kStateEnabled;
        return 0;
    }
    if (c->phase == kPhaseDescribe) return 0;
    g_calls.push_back({c->commandId, c->phase});
    return 0;
}

constexpr CommandProperties Props(WORD level, WORD size, DWORD flags) { return {level, size, {0, 0, 0, 0, 0}, flags}; }
const CommandProperties kSized = Props(kLevelNone, 12, kPropNoUndo);
const CommandProperties kPlain = Props(kLevelNone, 0, kPropNoUndo);

// The window answers its target (page 3, shape 5) and its operand; while a
// nested request is asked for, it sends one from inside the running request.
WORD AnswerWindow(HandlerNode*, MessageRecord* r, void* p) {
    if (r->id == kMsgGetTargetRecord) {
        static_cast<DWORD*>(p)[0] = g_page;
        static_cast<DWORD*>(p)[1] = 5;
        if (g_nestedContext) {
            BYTE record[12] = {};
            RequestHeader h{1040, kKindRead, kBufferPointer, sizeof record, record};
            g_nestedStatus = ExecuteRequest(g_nestedContext, &h);
        }
    } else if (r->id == kMsgGetOperand) {
        *static_cast<ObjectHandle*>(p) = g_page;
    } else if (r->id == kMsgShowOperand) {
        ++g_shown;
    }
    return 0;
}
const MessageMapEntry kWindowMap[] = {MapNode(kMsgGetTargetRecord, kMsgShowOperand, &AnswerWindow), MapEnd()};

DocumentRecord* NextListed(DocumentRecord* d) {
    if (!d) return g_documents.empty() ? nullptr : g_documents[0];
    for (size_t i = 0; i + 1 < g_documents.size(); ++i)
        if (g_documents[i] == d) return g_documents[i + 1];
    return nullptr;
}
DocumentOleServices MakeOle() {
    DocumentOleServices s{};
    s.NextDocument = &NextListed;
    return s;
}
const DocumentOleServices kOle = MakeOle();

int Title(DocumentRecord* d, char* buffer, int size) {
    std::string t = "Drawing" + std::to_string(static_cast<FakeDocument*>(d)->number);
    std::snprintf(buffer, size, "%s", t.c_str());
    return static_cast<int>(t.size());
}
DocumentShellServices MakeShell() {
    DocumentShellServices s{};
    s.GetDocumentTitle = &Title;
    return s;
}
const DocumentShellServices kShell = MakeShell();

WORD g_lastStatus = 0;
DWORD g_otherContext = 0;  // the context of session 12
const AutomationHostServices kHost = {[](WORD, WORD* status) -> WORD { return *status = g_lastStatus, 0; },
                                      [](WORD session) -> DWORD { return session == 12 ? g_otherContext : 0; }};

WORD Get16(const std::vector<BYTE>& r, size_t at) {
    WORD v;
    std::memcpy(&v, r.data() + at, 2);
    return v;
}
DWORD Get32(const std::vector<BYTE>& r, size_t at) {
    DWORD v;
    std::memcpy(&v, r.data() + at, 4);
    return v;
}
void Put16(std::vector<BYTE>& r, size_t at, WORD v) { std::memcpy(r.data() + at, &v, 2); }
void Put32(std::vector<BYTE>& r, size_t at, DWORD v) { std::memcpy(r.data() + at, &v, 4); }

class RequestRoad : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallShellFakes();
        RegisterDocumentOleServices(&kOle);
        RegisterDocumentShellServices(&kShell);
        RegisterAutomationHostServices(&kHost);
        g_documents = {&doc, &other};
        g_calls.clear();
        g_enabled = true;
        g_nestedContext = 0;
        g_nestedStatus = 0;
        g_lastStatus = 0;
        g_shown = 0;
        g_page = fakes::NewObject(&doc, 21, 3);
        for (WORD id : {1001, 1011, 1028, 1281, 1470, 1100})
            SetCommandHandler(id, &Handler), SetCommandPropertyRecord(id, &kSized);
        window = fakes::AddWindow(0x7000, 7, &doc);
        fakes::S().active = window;
        PushHandlerNode(window, CreateHandlerNode(sizeof(HandlerNode), kWindowMap));
        context = MakeRequestContext(9);
    }
    void TearDown() override {
        ReleaseRequestContext(context);
        RegisterAutomationHostServices(nullptr);
        RegisterDocumentShellServices(nullptr);
        RegisterDocumentOleServices(nullptr);
        fakes::RemoveShellFakes();
    }
    WORD Send(WORD code, WORD kind, std::vector<BYTE>& record, BYTE mode = kBufferPointer) {
        RequestHeader h{code, static_cast<BYTE>(kind), mode, static_cast<WORD>(record.size()),
                        record.empty() ? nullptr : record.data()};
        return ExecuteRequest(context, &h);
    }
    WORD Send(WORD code, WORD kind, size_t size) {
        std::vector<BYTE> record(size);
        return Send(code, kind, record);
    }

    FakeDocument doc{1};
    FakeDocument other{2};
    HWND window = 0;
    DWORD context = 0;
};

TEST_F(RequestRoad, RequestsRunTheirCommandsByKindMaskAndFlags) {
    struct Case {
        WORD code, kind;
        size_t size;
        WORD status;
        std::vector<std::pair<WORD, WORD>> calls;  // {command, phase}
    } cases[] = {
        {210, kKindWrite, 12, 3140, {}},                   // kinds 1 and 4 only
        {210, kKindRead, 12, 0, {{1470, kPhaseOperand}}},  // a read fills the record
        {210, kKindRun, 12, 0, {{1470, kPhaseDo}}},        // a run runs at once
        {210, 3, 12, 3140, {}},                            // not one kind
        {2, kKindRead, 12, 0, {{1028, kPhaseDo}}},         // no read-only form: it runs
        {404, kKindOwnCommand, 12, 0, {{1011, kPhaseDo}}},  // not implemented but for kind 8
        {404, kKindRun, 12, 3150, {}},
        {400, kKindRun, 12, 0, {{1281, kPhaseDo}}},         // the alternate command
        {400, kKindOwnCommand, 0, 0, {{1001, kPhaseDo}}},   // its own, no buffer needed
        {210, kKindRun, 11, 3142, {}},                      // smaller than the command's record
        {9999, kKindRun, 12, 3139, {}},
        {0x8000 | 1100, kKindRun, 0, 0, {{1100, kPhaseDo}}},  // a direct command
        {0x8000 | 1100, kKindRead, 0, 3150, {}},              // only kind 4
        {0x8000 | 1100, kKindRun, 12, 3150, {}},              // and no buffer
    };
    for (const Case& c : cases) {
        g_calls.clear();
        std::vector<BYTE> record(c.size);
        EXPECT_EQ(Send(c.code, c.kind, record), c.status) << c.code << " kind " << c.kind;
        std::vector<std::pair<WORD, WORD>> calls;
        for (const Call& k : g_calls) calls.push_back({k.command, k.phase});
        EXPECT_EQ(calls, c.calls) << c.code << " kind " << c.kind;
        if (!c.status && c.size >= 2) EXPECT_EQ(Get16(record, 0), 12) << c.code;  // the size the command needs
    }
}

TEST_F(RequestRoad, BufferModesAndDisabledCommands) {
    std::vector<BYTE> record(12);
    EXPECT_EQ(Send(210, kKindRun, record, 3), 3141);
    EXPECT_EQ(Send(210, kKindRun, record, 2), 3150);
    // Mode 0: the record follows the six-byte head.
    BYTE inline_[6 + 12] = {210 & 0xFF, 0, kKindRun, kBufferInline, 12, 0};
    EXPECT_EQ(ExecuteRequest(context, inline_), 0);
    EXPECT_EQ(inline_[6], 12);
    g_enabled = false;
    g_calls.clear();
    EXPECT_EQ(Send(210, kKindRun, record), 3159);
    EXPECT_TRUE(g_calls.empty());
    RequestHeader h{210, kKindRun, kBufferPointer, 12, record.data()};
    EXPECT_EQ(CheckRequest(context, &h), 0);
    g_enabled = true;
    EXPECT_EQ(CheckRequest(context, &h), 3158);
    h.code = 9999;
    EXPECT_EQ(CheckRequest(context, &h), 0);  // unknown: not enabled
}

TEST_F(RequestRoad, RequestSizeAndPermissionBelowTheFullLevel) {
    struct Case {
        WORD code, kind, status, size;
    } cases[] = {
        {750, kKindAny, 0, 32}, {1050, kKindRead, 0, 17}, {210, kKindAny, 0, 12},
        {400, kKindOwnCommand, 0, 2}, {9999, kKindAny, 3139, 0},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> record(2);
        RequestHeader h{c.code, static_cast<BYTE>(c.kind), kBufferPointer, 2, record.data()};
        EXPECT_EQ(RequestSize(context, &h), c.status) << c.code;
        if (!c.status) EXPECT_EQ(Get16(record, 0), c.size) << c.code;
    }
    EXPECT_EQ(PropertyCommandId(), 1000);  // every handler taken off again
    struct Permit {
        WORD code, kind;
        bool permitted;
    } permits[] = {{1050, kKindRead, true}, {210, kKindRead, true}, {210, kKindWrite, true},
                   {210, kKindRun, false}, {2, kKindRead, false}, {9999, kKindRead, false}};
    for (const Permit& p : permits) {
        RequestHeader h{p.code, static_cast<BYTE>(p.kind), kBufferPointer, 0, nullptr};
        EXPECT_EQ(IsRequestPermittedBelowFull(&h), p.permitted) << p.code << " kind " << p.kind;
    }
}

TEST_F(RequestRoad, TheSessionTargetIsTheActiveWindowsUntilOneIsSet) {
    EXPECT_EQ(Send(750, kKindRead, 16), 3142);  // before anything runs
    std::vector<BYTE> r(32);
    ASSERT_EQ(Send(750, kKindRead, r), 0);
    EXPECT_EQ(Get32(r, 2), context);  // the caller session
    EXPECT_EQ(Get32(r, 6), 0u);       // no target of its own
    EXPECT_EQ(Get32(r, 16), DocumentRefOf(&doc));
    EXPECT_EQ(Get16(r, 20), 3);  // a page
    EXPECT_EQ(Get16(r, 22), 3);
    EXPECT_EQ(Get16(r, 26), 5);

    fakes::NewObject(&other, 30, 4);  // a master of the other document
    std::vector<BYTE> w(32);
    Put32(w, 16, DocumentRefOf(&other));
    Put16(w, 20, 2);
    Put16(w, 22, 4);
    Put16(w, 26, 0xFFFF);
    ASSERT_EQ(Send(750, kKindRun, w), 0);
    std::vector<BYTE> again(32);
    ASSERT_EQ(Send(750, kKindRead, again), 0);
    EXPECT_EQ(Get32(again, 6), 1u);
    EXPECT_EQ(Get32(again, 16), DocumentRefOf(&other));
    EXPECT_EQ(Get16(again, 20), 2);
    EXPECT_EQ(Get16(again, 22), 4);
    // The mask follows the target: a master now, no more a page.
    EXPECT_TRUE(TestContextMask(context, 0x0100));
    EXPECT_FALSE(TestContextMask(context, 0x0080));

    Put16(w, 22, 9);  // no such master
    EXPECT_EQ(Send(750, kKindRun, w), 3146);
    EXPECT_EQ(Send(760, kKindRun, 8), 0);  // cleared
    ASSERT_EQ(Send(750, kKindRead, again), 0);
    EXPECT_EQ(Get32(again, 6), 0u);
    EXPECT_EQ(Get32(again, 16), DocumentRefOf(&doc));
    EXPECT_EQ(Send(760, kKindRun, 5), 3143);  // no room for the session
}

// 293 answers a data object of the target (a real drawing's, on the
// program's road); what it refuses it refuses before it copies anything.
TEST_F(RequestRoad, TheTargetsDataObjectRefusesReservedWordsAndNoTarget) {
    struct Case {
        size_t at;
        DWORD value;
        bool window;
        WORD status;
    };
    const Case cases[] = {{6, 1, true, 3150}, {10, 7, true, 3150}, {6, 0, false, 3119}};
    for (const Case& c : cases) {
        fakes::S().active = c.window ? window : 0;
        std::vector<BYTE> r(18);
        Put32(r, c.at, c.value);
        EXPECT_EQ(Send(293, kKindRun, r), c.status) << c.at;
        EXPECT_EQ(Get32(r, 14), 0u);  // no data object handed out
    }
}

TEST_F(RequestRoad, ANestedPropertyRequestIsRefusedAndTheFirstHandlerKept) {
    g_nestedContext = context;
    std::vector<BYTE> r(32);
    ASSERT_EQ(Send(750, kKindRead, r), 0);
    EXPECT_EQ(g_nestedStatus, 3126);
    EXPECT_EQ(Get16(r, 26), 5);  // the first one still answered
    EXPECT_EQ(PropertyCommandId(), 1000);
    EXPECT_EQ(GetCommandHandler(1000), &DefaultCommandHandler);
}

TEST_F(RequestRoad, LastErrorNumberTextAndDocumentsByName) {
    g_lastStatus = 3142;
    std::vector<BYTE> e(12);
    ASSERT_EQ(Send(1040, kKindRead, e), 0);
    EXPECT_EQ(Get16(e, 6), 3142);
    RequestContext* c = FindRequestContext(context);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Get32(e, 8), c->stringsHandle);  // the session's string store
    EXPECT_EQ(static_cast<ActionBlock*>(Handle32ToAddress(Get32(e, 8)))->type, kResultBlockType);

    const WORD savedDigits = rsvd_appcb.MeasurementDigits_SheetVal;
    rsvd_appcb.MeasurementDigits_SheetVal = 2;  // the program's number settings
    // Inches into 31 and 32 bytes; a string's tag as the unit (its number's
    // bytes would be read as an address) is refused.
    const std::pair<WORD, BYTE> cases[] = {{31, 65}, {32, 65}, {32, 231}};
    for (auto [room, unit] : cases) {
        std::vector<char> text(room, 'x');
        DWORD handle = AddressToTypedHandle32(text.data(), AddressKind::CallerText);
        BYTE body[17] = {};
        body[2] = unit;
        double value = 2.5;
        std::memcpy(body + 3, &value, 8);
        std::memcpy(body + 11, &room, 2);
        std::memcpy(body + 13, &handle, 4);
        const bool refused = room < 32 || unit != 65;
        EXPECT_EQ(ExecutePropertyRequest(context, body, sizeof body), refused ? 3143 : 0) << room << " " << int(unit);
        if (refused)
            EXPECT_EQ(text[0], 0);
        else
            EXPECT_EQ(std::string(text.data()).substr(0, 3), "2.5") << text.data();
        ReleaseHandle32(handle);
    }
    rsvd_appcb.MeasurementDigits_SheetVal = savedDigits;

    struct Name {
        std::string text;
        DocumentRecord* found;
    } names[] = {{"drawing2", &other}, {"DRAWING1", &doc}, {"Drawing3", nullptr}, {std::string(265, 'a'), nullptr}};
    for (const Name& n : names) {
        std::vector<BYTE> r(12);
        DWORD handle = AddressToTypedHandle32(const_cast<char*>(n.text.c_str()), AddressKind::CallerText);
        Put32(r, 2, handle);
        EXPECT_EQ(Send(1000, kKindRead, r), 0) << n.text.size();
        EXPECT_EQ(Get32(r, 8), DocumentRefOf(n.found)) << n.text.size();
        ReleaseHandle32(handle);
    }

    std::vector<BYTE> p(10);
    Put16(p, 2, 1);
    ASSERT_EQ(Send(702, kKindRun, p), 0);
    EXPECT_EQ(Get32(p, 6), DocumentRefOf(&other));
    ASSERT_EQ(Send(702, kKindRead, p), 0);
    EXPECT_EQ(Get16(p, 2), 1);
    g_documents = {&doc};  // the other one closed
    EXPECT_EQ(Send(702, kKindRead, p), 3144);
    std::vector<BYTE> count(10);  // no document: how many are open
    ASSERT_EQ(Send(702, kKindRead, count), 0);
    EXPECT_EQ(Get16(count, 2), 1);
}

// A text handle of 1000 or 1050 comes from the add-on's bytes. One that named
// the session's own context had 1050 write its number text over the
// context's handle field, so that releasing the context left that handle
// live on freed memory for the next forged request to write through. Only a
// caller's text buffer answers; every other live handle is refused.
TEST_F(RequestRoad, ATextHandleNamingAnythingButACallersTextIsRefused) {
    RequestContext* c = FindRequestContext(context);
    ASSERT_NE(c, nullptr);
    const RequestContext before = {c->sessionId, c->handle, c->window, c->target, nullptr, c->stringsHandle};
    int plain = 0;
    const DWORD untyped = AddressToHandle32(&plain);
    for (DWORD forged : {context, c->stringsHandle, untyped, context ^ (1u << kHandleIndexBits), DWORD{0x68000001}}) {
        BYTE body[17] = {};
        body[2] = 65;
        const double value = 12345.5;
        std::memcpy(body + 3, &value, 8);
        const WORD room = 64;
        std::memcpy(body + 11, &room, 2);
        std::memcpy(body + 13, &forged, 4);
        EXPECT_EQ(ExecutePropertyRequest(context, body, sizeof body), 3143) << std::hex << forged;
        std::vector<BYTE> r(12);
        Put32(r, 2, forged);
        EXPECT_EQ(Send(1000, kKindRead, r), 0);
        EXPECT_EQ(Get32(r, 8), 0u) << std::hex << forged;
    }
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(c->sessionId, before.sessionId);
    EXPECT_EQ(c->handle, before.handle);
    EXPECT_EQ(c->stringsHandle, before.stringsHandle);
    EXPECT_EQ(c->window, before.window);
    ReleaseHandle32(untyped);

    // Released, the context's handle names nothing of any kind.
    const DWORD released = context;
    ReleaseRequestContext(context);
    context = 0;
    for (AddressKind kind : {AddressKind::Untyped, AddressKind::RequestContext, AddressKind::CallerText})
        EXPECT_EQ(TypedHandle32ToAddress(released, kind), nullptr);
    EXPECT_EQ(FindRequestContext(released), nullptr);
}

// The inputs the fuzz target found reaching freed contexts. Each is run twice
// as the target runs it (the first run left a context's handle behind, the
// second wrote through it); its forged handle named the target's context,
// whose number differs here, so it is run again with its handle fields
// naming this test's context, which must come through whole.
TEST_F(RequestRoad, ForgedHandlesFromTheFuzzTargetReachNoFreedContext) {
    RequestContext* c = FindRequestContext(context);
    ASSERT_NE(c, nullptr);
    const WORD session = c->sessionId;
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PLEXA_TEST_DATA "/request_fuzz")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (int run = 0; run < 2; ++run) RunRequestInput(bytes.data(), bytes.size());
        for (size_t at : {size_t{2}, size_t{13}})  // the record's handle fields, after the kind byte and the head
            if (bytes.size() >= 1 + kRequestHeadSize + at + 4) std::memcpy(&bytes[1 + kRequestHeadSize + at], &context, 4);
        RunRequestInput(bytes.data(), bytes.size());
        EXPECT_EQ(c->handle, context) << entry.path();
        EXPECT_EQ(c->sessionId, session) << entry.path();
        ++n;
    }
    EXPECT_GE(n, 1);
}

TEST_F(RequestRoad, SelectionsPassBetweenSessionsAndTheWindow) {
    g_otherContext = MakeRequestContext(12);
    fakes::NewObject(&other, 30, 4);
    ASSERT_EQ(SetContextTarget(FindRequestContext(g_otherContext), &other, 2, 4, 0xFFFF), 0);
    auto target = [&](DWORD ctx) { return FindRequestContext(ctx)->target; };
    auto send = [&](WORD code, WORD session) {
        std::vector<BYTE> r(8);
        Put16(r, 6, session);
        return Send(code, kKindRun, r);
    };
    EXPECT_EQ(send(736, 12), 0);  // the other session's target
    EXPECT_EQ(target(context).document, &other);
    EXPECT_EQ(target(context).index, 4);
    EXPECT_EQ(send(737, 0xFFFF), 3119);  // the window shows another sheet
    EXPECT_EQ(send(736, 0xFFFF), 0);     // the window's selection
    EXPECT_EQ(target(context).document, &doc);
    EXPECT_EQ(target(context).shapeIndex, 5);
    EXPECT_EQ(send(737, 0xFFFF), 0);  // now the same: given to the window
    EXPECT_EQ(g_shown, 1);
    EXPECT_EQ(send(737, 12), 0);  // the other session takes it
    EXPECT_EQ(target(g_otherContext).document, &doc);
    EXPECT_EQ(send(736, 13), 3127);  // no such session
    std::vector<BYTE> r(8);
    ASSERT_EQ(Send(736, kKindRead, r), 0);
    EXPECT_EQ(Get16(r, 6), 0xFFFF);
    ReleaseRequestContext(g_otherContext);
    g_otherContext = 0;
}

TEST_F(RequestRoad, ContextMasksAndWindowsGoing) {
    struct Case {
        WORD mask;
        bool holds;
    } cases[] = {{0, false},      {0xFFFF, true},  {0x0002, true},  {0x0004, true},  {0x0008, false},
                 {0x0018, false}, {0x001C, true},  {0x0040, true},  {0x0041, true},  {0x0080, true},
                 {0x0100, false}, {0x0200, true},  {0x0283, true},  {0x0400, true}};
    for (const Case& c : cases) EXPECT_EQ(TestContextMask(context, c.mask), c.holds) << std::hex << c.mask;
    EXPECT_TRUE(TestContextMask(0, 0x0002));  // the program's current state
    fakes::S().active = 0;
    EXPECT_FALSE(TestContextMask(context, 0x0002));
    EXPECT_FALSE(TestContextMask(context, 0x0001));

    // A window set for the session goes: the session falls back to none.
    std::vector<BYTE> w(16);
    Put32(w, 12, static_cast<DWORD>(window));
    ASSERT_EQ(Send(751, kKindRun, w), 0);
    EXPECT_TRUE(TestContextMask(context, 0x0004));
    std::vector<BYTE> r(16);
    ASSERT_EQ(Send(751, kKindRead, r), 0);
    EXPECT_EQ(Get32(r, 6), 1u);
    EXPECT_EQ(Get16(r, 10), 1);  // a drawing view
    ContextMessage(context, 2201, static_cast<DWORD>(window));
    EXPECT_FALSE(TestContextMask(context, 0x0002));
}
}  // namespace
