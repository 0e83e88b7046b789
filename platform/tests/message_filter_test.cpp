/*
 * Checks how a COM message filter is registered and how the standard one answers. CountedFilter
 * only counts references, to show who holds a filter after registering; the other tests create a
 * standard filter, feed it call types and elapsed milliseconds, and compare the answers. State
 * carries over between calls on one filter: the busy flag, whether dialogs are enabled, and
 * whether the current wait has already been asked about.
 */
#include "platform/com/message_filter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/user/messages/message_queue.h"

namespace {

// Filled by the callback below in the order messages are offered. It outlives a test, so a test
// must clear it before use.
std::vector<UINT> g_offered;
BOOL HandleUserMessages(MSG* m) {
    g_offered.push_back(m->message);
    return m->message >= WM_USER;
}

struct CountedFilter final : IMessageFilter {
    STDMETHODIMP QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP_(DWORD) HandleInComingCall(DWORD, DWORD, DWORD, INTERFACEINFO*) override { return 0; }
    STDMETHODIMP_(DWORD) RetryRejectedCall(DWORD, DWORD, DWORD) override { return 0; }
    STDMETHODIMP_(DWORD) MessagePending(DWORD, DWORD, DWORD) override { return 0; }
    // Starts at the one reference the test itself holds. Release never deletes, so the object can
    // live on the stack.
    ULONG refs = 1;
};

TEST(MessageFilter, RegisteringHoldsTheFilterAndHandsBackThePrevious) {
    CountedFilter first, second;
    ASSERT_EQ(CoRegisterMessageFilter(&first, nullptr), S_OK);
    EXPECT_EQ(first.refs, 2u);
    EXPECT_EQ(CoCurrentMessageFilter(), &first);
    IMessageFilter* previous = nullptr;
    ASSERT_EQ(CoRegisterMessageFilter(&second, &previous), S_OK);
    EXPECT_EQ(previous, &first);
    EXPECT_EQ(first.refs, 2u);  // the reference passed to the caller
    previous->Release();
    // Registering null takes second from 2 back to 1. It has to happen before the test ends, since
    // both filters are locals and a registration left behind would point at a dead object.
    ASSERT_EQ(CoRegisterMessageFilter(nullptr, nullptr), S_OK);  // the previous one is released
    EXPECT_EQ(second.refs, 1u);
    EXPECT_EQ(CoCurrentMessageFilter(), nullptr);
}

TEST(MessageFilter, TheStandardFilterPutsOffCallsWhileBusyAndRetriesForAWhile) {
    IMessageFilter* filter = CreateStandardMessageFilter(0, "PLEXA", nullptr);
    ASSERT_NE(filter, nullptr);
    struct Case {
        BOOL busy;
        DWORD callType, answer;
    };
    const Case cases[] = {
        {FALSE, CALLTYPE_TOPLEVEL, SERVERCALL_ISHANDLED},  {TRUE, CALLTYPE_TOPLEVEL, SERVERCALL_RETRYLATER},
        {TRUE, CALLTYPE_NESTED, SERVERCALL_RETRYLATER},    {TRUE, CALLTYPE_ASYNC, SERVERCALL_ISHANDLED},
        {FALSE, CALLTYPE_NESTED, SERVERCALL_ISHANDLED},
    };
    // Being busy puts off top-level and nested calls but not asynchronous ones, whose caller waits
    // for no reply.
    for (const Case& c : cases) {
        SetStandardFilterBusy(filter, c.busy);
        EXPECT_EQ(filter->HandleInComingCall(c.callType, 0, 0, nullptr), c.answer) << c.busy << " " << c.callType;
    }
    // An answer of 100 means try again after 100 milliseconds; 0xFFFFFFFF gives the call up.
    EXPECT_EQ(filter->RetryRejectedCall(0, 10, SERVERCALL_RETRYLATER), 100u);
    EXPECT_EQ(filter->RetryRejectedCall(0, 10, SERVERCALL_REJECTED), 0xFFFFFFFFu);
    // Past the retry period the busy dialog asks; switched off, the call is
    // given up.
    EnableStandardFilterDialogs(filter, FALSE, FALSE);
    EXPECT_EQ(filter->RetryRejectedCall(0, 60000, SERVERCALL_RETRYLATER), 0xFFFFFFFFu);
    EXPECT_EQ(filter->Release(), 0u);
}

size_t Occurrences(const std::string& text, const char* what) {
    size_t n = 0;
    // Moves on one character after a match, so overlapping matches count too: "aa" occurs twice in
    // "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The busy and not-responding dialogs, answered as a box with no display
// answers (Retry, its default): a busy callee is tried again at once, a
// long wait goes on, and the not-responding dialog comes once in a wait.
TEST(MessageFilter, TheBusyAndNotRespondingDialogsAskPastTheirTimes) {
    setenv("PLEXA_BACKEND", "headless", 1);
    IMessageFilter* filter = CreateStandardMessageFilter(0, "PLEXA", nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(filter->RetryRejectedCall(0, 60000, SERVERCALL_RETRYLATER), 0u);
    EXPECT_EQ(filter->MessagePending(0, 100, PENDINGTYPE_TOPLEVEL), PENDINGMSG_WAITDEFPROCESS);
    EXPECT_EQ(filter->MessagePending(0, 9000, PENDINGTYPE_TOPLEVEL), PENDINGMSG_WAITDEFPROCESS);
    // 9500 continues the wait already asked about at 9000, so the text must still occur only once.
    EXPECT_EQ(filter->MessagePending(0, 9500, PENDINGTYPE_TOPLEVEL), PENDINGMSG_WAITDEFPROCESS);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("the other program is busy"), std::string::npos) << told;
    EXPECT_EQ(Occurrences(told, "not responding"), 1u) << told;
    // A new wait asks again; switched off, nothing is asked.
    testing::internal::CaptureStderr();
    // Elapsed time falling from 9500 back to 100 is what marks a new wait here.
    EXPECT_EQ(filter->MessagePending(0, 100, PENDINGTYPE_TOPLEVEL), PENDINGMSG_WAITDEFPROCESS);
    EXPECT_EQ(filter->MessagePending(0, 9000, PENDINGTYPE_TOPLEVEL), PENDINGMSG_WAITDEFPROCESS);
    EnableStandardFilterDialogs(filter, FALSE, FALSE);
    EXPECT_EQ(filter->MessagePending(0, 100, PENDINGTYPE_TOPLEVEL), PENDINGMSG_WAITDEFPROCESS);
    EXPECT_EQ(filter->MessagePending(0, 9000, PENDINGTYPE_TOPLEVEL), PENDINGMSG_WAITDEFPROCESS);
    EXPECT_EQ(Occurrences(testing::internal::GetCapturedStderr(), "not responding"), 1u);
    filter->Release();
    unsetenv("PLEXA_BACKEND");
}

TEST(MessageFilter, WaitingMessagesGoToTheCallbackFirstAndInputIsDropped) {
    IMessageFilter* filter = CreateStandardMessageFilter(0, "PLEXA", &HandleUserMessages);
    g_offered.clear();
    PostMessageA(0, WM_USER + 1, 0, 0);
    PostMessageA(0, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(filter->MessagePending(0, 0, PENDINGTYPE_TOPLEVEL), PENDINGMSG_WAITDEFPROCESS);
    // Both are offered in posting order. The callback claims the first, being at or above WM_USER,
    // and declines the key press, which the filter then drops.
    EXPECT_EQ(g_offered, (std::vector<UINT>{WM_USER + 1, WM_KEYDOWN}));
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));  // the key press is gone
    filter->Release();
}

}  // namespace
