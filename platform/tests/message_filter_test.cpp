#include "platform/com/message_filter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/user/messages/message_queue.h"

namespace {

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
    for (const Case& c : cases) {
        SetStandardFilterBusy(filter, c.busy);
        EXPECT_EQ(filter->HandleInComingCall(c.callType, 0, 0, nullptr), c.answer) << c.busy << " " << c.callType;
    }
    EXPECT_EQ(filter->RetryRejectedCall(0, 10, SERVERCALL_RETRYLATER), 100u);
    EXPECT_EQ(filter->RetryRejectedCall(0, 60000, SERVERCALL_RETRYLATER), 0xFFFFFFFFu);
    EXPECT_EQ(filter->RetryRejectedCall(0, 10, SERVERCALL_REJECTED), 0xFFFFFFFFu);
    EXPECT_EQ(filter->Release(), 0u);
}

TEST(MessageFilter, WaitingMessagesGoToTheCallbackFirstAndInputIsDropped) {
    IMessageFilter* filter = CreateStandardMessageFilter(0, "PLEXA", &HandleUserMessages);
    g_offered.clear();
    PostMessageA(0, WM_USER + 1, 0, 0);
    PostMessageA(0, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(filter->MessagePending(0, 0, PENDINGTYPE_TOPLEVEL), PENDINGMSG_WAITDEFPROCESS);
    EXPECT_EQ(g_offered, (std::vector<UINT>{WM_USER + 1, WM_KEYDOWN}));
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));  // the key press is gone
    filter->Release();
}

}  // namespace
