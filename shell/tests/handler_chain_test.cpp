/*
 * Tests how messages run through the chain of handler nodes that belongs to a window. A node's map
 * ties ranges of message ids to functions, and its first matching record takes the message. The
 * node pushed last is the head and is asked first; a handler lets the nodes behind it see the
 * message by calling PassToNextHandler. The handlers write to one shared log, whose order the
 * tests compare. Nodes in a chain are freed with it, and the window's chain pointer must then be
 * cleared.
 */
#include "shell/actions/handler_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "shell/tests/shell_fakes.h"

namespace {

std::vector<std::string> g_log;

// A framework object that notes its last release.
struct LoggedObject : IUnknown {
    // Starts with one reference, held by the test. Release only writes to the log at zero and
    // deletes nothing, since the tests keep these objects on the stack.
    explicit LoggedObject(std::string n) : name(std::move(n)) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        if (--refs == 0) g_log.push_back("freed " + name);
        return refs;
    }
    std::string name;
    ULONG refs = 1;
};

// Hands the result back, so a handler can log and answer in one expression.
WORD Note(const char* what, WORD result = 0) {
    g_log.emplace_back(what);
    return result;
}

WORD Take2050(HandlerNode*, MessageRecord*, void*) { return Note("2050"); }
WORD Take2051(HandlerNode*, MessageRecord*, void*) { return Note("2051"); }
WORD TakeWindows(HandlerNode*, MessageRecord* r, void*) {
    g_log.push_back("windows " + std::to_string(r->id));
    return 0;
}
// Logs before passing on, so its entry stands ahead of those of the nodes behind it.
WORD PassOn(HandlerNode* n, MessageRecord* r, void* p) {
    Note("pass");
    return PassToNextHandler(n, r, p);
}
WORD Fail(HandlerNode*, MessageRecord*, void*) { return Note("fail", 77); }
WORD Last(HandlerNode*, MessageRecord*, void*) { return Note("last"); }
// Stores 1234 in the message's arguments but returns 5, so that a test can tell which of the two
// the router gives back.
WORD SetResult(HandlerNode*, MessageRecord*, void* p) {
    static_cast<WindowMessageArgs*>(p)->result = 1234;
    return 5;
}
// The parameter is the lParam itself, not a pointer to arguments. 0xFFFF as a WORD becomes 65535
// or -1 when widened, depending on sign extension.
WORD HitTest(HandlerNode*, MessageRecord* r, void* p) {
    g_log.push_back("hit " + std::to_string(reinterpret_cast<LPARAM>(p)));
    return 0xFFFF;
}
// Logs the reference count as it stands during the call.
WORD ObjectHandler(IUnknown* o, HandlerNode*, MessageRecord*, void*) {
    auto* lo = static_cast<LoggedObject*>(o);
    g_log.push_back(lo->name + " refs " + std::to_string(lo->refs));
    return 0;
}

// Takes no message, so nodes with this map depend on the chain's own handling of kMsgDestroyChain.
const MessageMapEntry kEmptyMap[] = {MapEnd()};
const MessageMapEntry kShadowMap[] = {MapNode(2050, 2050, &Take2050), MapNode(0, 1024, &TakeWindows),
                                      MapNode(2051, 2051, &Take2051), MapEnd()};
// 100 also lies in 0 to 1024, so the second record cannot be reached.
const MessageMapEntry kWideFirstMap[] = {MapNode(0, 1024, &TakeWindows), MapNode(100, 100, &Last), MapEnd()};
const MessageMapEntry kPassMap[] = {MapNode(2001, 2001, &PassOn), MapEnd()};
const MessageMapEntry kFailMap[] = {MapNode(2001, 2001, &Fail), MapEnd()};
const MessageMapEntry kLastMap[] = {MapNode(2001, 2001, &Last), MapEnd()};
const MessageMapEntry kWindowMap[] = {MapNode(0x200, 0x200, &SetResult), MapNode(kMsgHelpHitTest, kMsgHelpHitTest, &HitTest),
                                      MapEnd()};
const MessageMapEntry kObjectMap[] = {MapObject(2100, 2100, &ObjectHandler), MapEnd()};

class HandlerChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallShellFakes();
        g_log.clear();
    }
    // Frees whatever chain a test has left. After a test that cleared its chain this passes null
    // to FreeHandlerChain, which has to accept it.
    void TearDown() override {
        FreeHandlerChain(GetHandlerChain(kApplicationChain));
        SetHandlerChain(kApplicationChain, nullptr);
        fakes::RemoveShellFakes();
    }
};

TEST_F(HandlerChainTest, ChainWide1902FreesTheTailFirstAndTheHeadLast) {
    LoggedObject a("a"), b("b"), c("c");
    for (LoggedObject* o : {&a, &b, &c}) {
        HandlerNode* n = CreateObjectHandlerNode(sizeof(HandlerNode) + 16, o, kEmptyMap);
        ASSERT_NE(n, nullptr);
        PushHandlerNode(kApplicationChain, n);
    }
    EXPECT_EQ(CountHandlerNodes(kApplicationChain), 3);
    // Each count goes from 2 to 1, so nothing is freed yet.
    for (LoggedObject* o : {&a, &b, &c}) o->Release();  // the nodes hold the last references
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(SendObjectMessage(kApplicationChain, kMsgDestroyChain, nullptr), 0);
    // Without this, TearDown would find the old pointer and free the nodes a second time.
    SetHandlerChain(kApplicationChain, nullptr);
    // a was pushed first and is therefore the tail, c is the head.
    EXPECT_EQ(g_log, (std::vector<std::string>{"freed a", "freed b", "freed c"}));
    EXPECT_EQ(CountHandlerNodes(kApplicationChain), 0);
}

TEST_F(HandlerChainTest, FirstTakingRecordWinsAndTheEndRecordIsNeverMatched) {
    HandlerNode* n = PushHandlerNode(kApplicationChain, CreateHandlerNode(sizeof(HandlerNode), kShadowMap));
    struct Case {
        DWORD id;
        const char* seen;
    };
    // Both ends of a range belong to it: 0 and 1024 reach the record for 0 to 1024. 3000 lies in
    // no range, so the send gives 0 and runs no handler.
    const Case cases[] = {{2050, "2050"}, {2051, "2051"}, {1024, "windows 1024"}, {0, "windows 0"}, {3000, nullptr}};
    for (const Case& c : cases) {
        g_log.clear();
        EXPECT_EQ(SendObjectMessage(kApplicationChain, c.id, nullptr), 0);
        if (c.seen)
            EXPECT_EQ(g_log, std::vector<std::string>{c.seen}) << c.id;
        else
            EXPECT_TRUE(g_log.empty()) << c.id;
    }
    // Removing a node only unlinks it; the caller then owns it and must free it.
    RemoveHandlerNode(kApplicationChain, n);
    FreeHandlerNode(n);

    PushHandlerNode(kApplicationChain, CreateHandlerNode(sizeof(HandlerNode), kWideFirstMap));
    g_log.clear();
    SendObjectMessage(kApplicationChain, 100, nullptr);
    EXPECT_EQ(g_log, std::vector<std::string>{"windows 100"});  // the wide record shadows the one behind it
}

TEST_F(HandlerChainTest, BroadcastGoesOnOnlyThroughPassingAndStopsAtAFailure) {
    // Pushed last is the head and sees the step first.
    HandlerNode* tail = PushHandlerNode(kApplicationChain, CreateHandlerNode(sizeof(HandlerNode), kLastMap));
    PushHandlerNode(kApplicationChain, CreateHandlerNode(sizeof(HandlerNode), kPassMap));
    EXPECT_EQ(SendObjectMessage(kApplicationChain, 2001, nullptr), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"pass", "last"}));

    g_log.clear();
    // Inserted directly behind the head, which makes the order pass, fail, last.
    PushHandlerNodeAfter(GetHandlerChain(kApplicationChain), CreateHandlerNode(sizeof(HandlerNode), kFailMap));
    EXPECT_EQ(CountHandlerNodes(kApplicationChain), 3);
    // The 77 travels back through PassToNextHandler, whose result the head returns.
    EXPECT_EQ(SendObjectMessage(kApplicationChain, 2001, nullptr), 77);
    EXPECT_EQ(g_log, (std::vector<std::string>{"pass", "fail"}));  // the tail never sees it

    EXPECT_EQ(RemoveHandlerNode(kApplicationChain, tail), tail);
    // The node is no longer in the chain, so a second removal finds nothing and gives null.
    EXPECT_EQ(RemoveHandlerNode(kApplicationChain, tail), nullptr);
    FreeHandlerNode(tail);
    EXPECT_EQ(CountHandlerNodes(kApplicationChain), 2);
}

TEST_F(HandlerChainTest, ObjectNodesHoldAReferenceAndAnotherDuringTheCall) {
    LoggedObject o("o");
    // A missing object or map gives no node. The count of 2 after the valid call shows that the
    // refused one took no reference.
    EXPECT_EQ(CreateObjectHandlerNode(sizeof(HandlerNode), nullptr, kObjectMap), nullptr);
    EXPECT_EQ(CreateObjectHandlerNode(sizeof(HandlerNode), &o, nullptr), nullptr);
    HandlerNode* n = CreateObjectHandlerNode(sizeof(HandlerNode), &o, kObjectMap);
    EXPECT_EQ(o.refs, 2u);
    PushHandlerNode(kApplicationChain, n);
    SendObjectMessage(kApplicationChain, 2100, nullptr);
    // One reference is the test's, one the node's and one is held for the call, so the object
    // would outlive the removal of its node by the handler.
    EXPECT_EQ(g_log, std::vector<std::string>{"o refs 3"});
    EXPECT_EQ(o.refs, 2u);
    SendObjectMessage(kApplicationChain, kMsgDestroyChain, nullptr);
    SetHandlerChain(kApplicationChain, nullptr);
    EXPECT_EQ(o.refs, 1u);
}

TEST_F(HandlerChainTest, WindowsWithoutAChainGiveZeroAndRunNothing) {
    EXPECT_EQ(SendObjectMessage(0x5000, 2001, nullptr), 0);
    EXPECT_EQ(RouteWindowMessage(0x5000, WM_MOUSEMOVE, 0, 0), 0);
    EXPECT_EQ(PushHandlerNode(0x5000, CreateHandlerNode(sizeof(HandlerNode), kLastMap)) , nullptr);
}

int g_refreshes = 0;
void CountRefresh() { ++g_refreshes; }

TEST_F(HandlerChainTest, RoutedMessagesReturnTheResultAndTheHelpHitTestSignExtended) {
    HWND w = fakes::AddWindow(0x6000, 1, nullptr);
    HandlerNode* n = PushHandlerNode(w, CreateHandlerNode(sizeof(HandlerNode), kWindowMap));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(RouteWindowMessage(w, 0x200, 0, 0), 1234);  // the record's result, not the walk's 5
    EXPECT_EQ(RouteWindowMessage(w, 0x201, 0, 0), 0);     // taken by no map

    UINT hit = RegisterWindowMessageA("PlexaHelpHitTestMsg");
    // The id of a registered message is known only at run time. It is announced here so that
    // routing can turn it into the fixed kMsgHelpHitTest that the map contains.
    SetHelpHitTestMessage(hit);
    EXPECT_EQ(RouteWindowMessage(w, hit, 0, 42), -1);
    EXPECT_EQ(g_log, std::vector<std::string>{"hit 42"});
    SetHelpHitTestMessage(0);

    // Shift held: the first key-down and the key-up refresh the feedback, repeats do not.
    ShellUiServices ui = fakes::MakeUi();
    ui.RefreshTrackingFeedback = &CountRefresh;
    RegisterShellUiServices(&ui);
    g_refreshes = 0;
    // Bit 30 of lParam tells whether the key was already down: clear in 0x002A0001, set in
    // 0x402A0001. The first press and the release refresh, the two repeats and the A key do not,
    // which makes 2.
    RouteWindowMessage(w, WM_KEYDOWN, VK_SHIFT, 0x002A0001);
    RouteWindowMessage(w, WM_KEYDOWN, VK_SHIFT, 0x402A0001);  // auto-repeated
    RouteWindowMessage(w, WM_KEYDOWN, VK_SHIFT, 0x402A0001);
    RouteWindowMessage(w, WM_KEYUP, VK_SHIFT, static_cast<LPARAM>(0xC02A0001u));
    RouteWindowMessage(w, WM_KEYDOWN, 'A', 0x001E0001);
    EXPECT_EQ(g_refreshes, 2);
    // ui is local to this test, so the shared fake services are put back before it goes out of
    // scope.
    RegisterShellUiServices(&fakes::kUi);
}

TEST_F(HandlerChainTest, NameIndexHeaderHasItsLayout) {
    BYTE block[22];
    // Filled with 0xAB first, so a byte that the function leaves alone cannot pass for a written 0
    // or 0xFF.
    std::memset(block, 0xAB, sizeof(block));
    ASSERT_EQ(InitNameIndexHeader(block, sizeof(block)), 0);
    const BYTE expected[14] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(block, expected, sizeof(expected)), 0);
    EXPECT_EQ(block[16], 0);
    EXPECT_EQ(block[21], 0);
    // 22 bytes were enough above; one byte less is refused with an error.
    EXPECT_NE(InitNameIndexHeader(block, 21), 0);
}

}  // namespace
