/*
 * Tests the queue of deferred, idle and timed actions on a clock that moves only under the tests'
 * control. A frame window runs queued work when the queue's messages reach it, and the handler
 * Named logs the name it was given and the tick at which it started. The tests queue actions,
 * dispatch messages or advance the clock, and then compare these logs. The logs are globals, so
 * SetUp empties them for each test.
 */
#include "shell/actions/action_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/system.h"
#include "platform/user/messages/headless_clock.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/window.h"
#include "shell/tests/shell_fakes.h"

namespace {

std::vector<std::string> g_ran;
// Parallel to g_ran: the entry at the same index is the start tick of that run.
std::vector<ULONGLONG> g_ranAt;
ULONGLONG g_workTime = 0;  // how long a handler's work takes on the clock

// Takes its parameter bytes as its name. The tick is noted before the work time passes, so g_ranAt
// holds starts, not ends.
WORD Named(DWORD, QueueEntry* e) {
    g_ran.emplace_back(e->params.begin(), e->params.end());
    g_ranAt.push_back(GetTickCount64());
    if (g_workTime) AdvanceHeadlessClock(g_workTime);
    return 0;
}

// The frame's part: 1900 runs the deferred actions, 1901 the idle ones.
LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgRunDeferredActions) RunDeferredActions();
    if (message == kMsgRunIdleActions) RunIdleActions();
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class ActionQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock comes before the queue, so that due times are measured on it from the start.
        InstallHeadlessClock(start);
        fakes::InstallShellFakes();
        WNDCLASSA wc{};
        wc.lpfnWndProc = &FrameProc;
        wc.lpszClassName = "QueueTestFrame";
        RegisterClassA(&wc);
        frame = CreateWindowExA(0, "QueueTestFrame", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
        fakes::S().frame = frame;
        ASSERT_EQ(CreateActionQueue(), 0);
        g_ran.clear();
        g_ranAt.clear();
        g_workTime = 0;
        SetIdleWorkPending(false);
    }
    void TearDown() override {
        fakes::RemoveShellFakes();
        DestroyWindow(frame);
        UnregisterClassA("QueueTestFrame", 0);
        MSG m;
        // Drops what a test left in the message queue; the next test would otherwise receive and
        // count it.
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        }
        RemoveHeadlessClock();
    }
    DWORD Queue(const std::string& name) {
        DWORD id = 0;
        EXPECT_EQ(QueueDeferredAction(&Named, name.data(), static_cast<DWORD>(name.size()), &id), 0);
        return id;
    }
    // Counts the run messages waiting for the frame by taking them out and posting them again, so
    // a test can still dispatch them afterwards.
    int Count1900() {
        int n = 0;
        MSG m;
        std::vector<MSG> keep;
        while (PeekMessageA(&m, frame, kMsgRunDeferredActions, kMsgRunDeferredActions, PM_REMOVE)) keep.push_back(m);
        // Posted back only after the first loop has ended; posting inside it would let it find the
        // same messages again and never finish.
        for (const MSG& k : keep) PostMessageA(k.hwnd, k.message, k.wParam, k.lParam);
        n = static_cast<int>(keep.size());
        return n;
    }
    // Runs the loop until the named action ran, noting when the queue's timer fired.
    std::vector<ULONGLONG> RunUntil(size_t ranCount, ULONGLONG limit) {
        std::vector<ULONGLONG> firings;
        MSG m;
        while (g_ran.size() < ranCount && GetTickCount64() < limit && GetMessageA(&m, 0, 0, 0)) {
            // A timer message without a window is taken as the queue's. The time is noted before
            // the dispatch, relative to the start of the test.
            if (m.message == WM_TIMER && m.hwnd == 0) firings.push_back(GetTickCount64() - start);
            DispatchMessageA(&m);
        }
        return firings;
    }
    // Far from zero, so an absolute tick cannot be mistaken for a delay.
    static constexpr ULONGLONG start = 5000000;
    HWND frame = 0;
};

TEST_F(ActionQueueTest, DeferredActionsPostOneMessageAndRunInOrder) {
    Queue("first");
    Queue("second");
    // The second action finds a message already on its way and posts no other; that one message
    // runs both.
    EXPECT_EQ(Count1900(), 1);
    EXPECT_TRUE(IsDeferredWorkPending());
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    DispatchMessageA(&m);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(IsDeferredWorkPending());
    EXPECT_EQ(CountQueueEntries(), 0u);
}

TEST_F(ActionQueueTest, DeferredWorkWaitsForTheModalDialogThroughIdleMessages) {
    // With a modal dialog up, the run message does not run the action but leaves it as idle work.
    fakes::S().modal = true;
    Queue("later");
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_TRUE(g_ran.empty());
    EXPECT_TRUE(IsIdleWorkPending());  // the loop will retry with 1901
    SendMessageA(frame, kMsgRunIdleActions, 0, 0);
    EXPECT_TRUE(g_ran.empty());
    fakes::S().modal = false;
    SendMessageA(frame, kMsgRunIdleActions, 0, 0);
    EXPECT_EQ(g_ran, std::vector<std::string>{"later"});
    EXPECT_FALSE(IsIdleWorkPending());  // no idle entry left
}

TEST_F(ActionQueueTest, CancelledActionsNeverRunAndCannotBeRead) {
    DWORD keep = Queue("keep");
    DWORD drop = Queue("drop");
    EXPECT_TRUE(IsActionQueued(drop));
    ASSERT_EQ(CancelQueuedAction(drop), 0);
    EXPECT_FALSE(IsActionQueued(drop));
    char buffer[8] = {};
    EXPECT_NE(ReadQueuedActionParams(drop, buffer, sizeof(buffer)), 0);
    // A short buffer is no error: two of the four bytes are copied.
    EXPECT_EQ(ReadQueuedActionParams(keep, buffer, 2), 0);
    EXPECT_EQ(std::string(buffer, 2), "ke");
    EXPECT_EQ(WriteQueuedActionParams(keep, "KEEPXXXXX", 9), 0);  // only its own four bytes
    RunDeferredActions();
    EXPECT_EQ(g_ran, std::vector<std::string>{"KEEP"});
    EXPECT_EQ(CountQueueEntries(), 0u);  // the purge ran too
    // The entry is gone for good, so cancelling it again fails.
    EXPECT_NE(CancelQueuedAction(drop), 0);
}

TEST_F(ActionQueueTest, IdleEntriesWithAnAdvanceTakeTurns) {
    DWORD a = 0;
    // The first argument is the advance. With 1 an entry stays and comes round again; with 0 it
    // runs once and leaves the queue.
    ASSERT_EQ(QueueIdleAction(1, &Named, "A", 1, &a), 0);
    ASSERT_EQ(QueueIdleAction(1, &Named, "B", 1, nullptr), 0);
    ASSERT_EQ(QueueIdleAction(0, &Named, "once", 4, nullptr), 0);
    EXPECT_TRUE(IsIdleWorkPending());
    // Each message runs a single action, so five messages give five runs and the two repeating
    // entries remain.
    for (int i = 0; i < 5; ++i) SendMessageA(frame, kMsgRunIdleActions, 0, 0);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"A", "B", "once", "A", "B"}));
    EXPECT_EQ(CountQueueEntries(), 2u);
    CancelQueuedAction(a);
    RunDeferredActions();
    EXPECT_EQ(CountQueueEntries(), 1u);
}

TEST_F(ActionQueueTest, ATimedActionBeyondThirtySecondsIsReachedByReArming) {
    ASSERT_EQ(QueueTimedAction(100000, kDueAfter, &Named, "t", 1, nullptr), 0);
    EXPECT_EQ(ActionQueueEarliestDue(), start + 100000);
    EXPECT_NE(ActionQueueTimerId(), 0u);
    std::vector<ULONGLONG> firings = RunUntil(1, start + 200000);
    // One timer wait covers at most 30000 ms, so 100000 is reached in three full waits and a last
    // one of 10000. The early firings run nothing and arm the timer again.
    EXPECT_EQ(firings, (std::vector<ULONGLONG>{30000, 60000, 90000, 100000}));
    ASSERT_EQ(g_ranAt.size(), 1u);
    EXPECT_EQ(g_ranAt[0], start + 100000);
    EXPECT_EQ(ActionQueueEarliestDue(), kNoDueLeft);
    // With nothing due any more the timer is removed, not left ticking.
    EXPECT_EQ(ActionQueueTimerId(), 0u);
    EXPECT_EQ(CountTimers(), 0u);
}

TEST_F(ActionQueueTest, AnOverdueActionRunsAMillisecondAfterTheTimerIsArmed) {
    // Due 5000 ms ago. The wait cannot be negative, so the timer gets 1 ms.
    DWORD past = static_cast<DWORD>(GetTickCount64() - 5000);
    ASSERT_EQ(QueueTimedAction(past, kDueAtTick, &Named, "late", 4, nullptr), 0);
    std::vector<ULONGLONG> firings = RunUntil(1, start + 10000);
    EXPECT_EQ(firings, std::vector<ULONGLONG>{1});
    EXPECT_EQ(g_ran, std::vector<std::string>{"late"});
}

TEST_F(ActionQueueTest, APeriodicActionKeepsItsPeriodFromTheStartOfItsLastRun) {
    // Each run takes 300 ms. Counting from the end of a run would give 2300 and 3600 instead of
    // 2000 and 3000.
    g_workTime = 300;
    ASSERT_EQ(QueueTimedAction(1000, kDuePeriodic, &Named, "p", 1, nullptr), 0);
    RunUntil(3, start + 10000);
    ASSERT_EQ(g_ranAt.size(), 3u);
    EXPECT_EQ(g_ranAt[0], start + 1000);
    EXPECT_EQ(g_ranAt[1], start + 2000);
    EXPECT_EQ(g_ranAt[2], start + 3000);
}

TEST_F(ActionQueueTest, DueTimesSurviveTheTickCountWrapping) {
    SetHeadlessClock(0xFFFFFF00ull);  // 256 ms before the 32-bit tick count wraps
    ASSERT_EQ(QueueTimedAction(1000, kDueAfter, &Named, "after", 5, nullptr), 0);
    // The unsigned sum wraps to 1744, a smaller number than the current tick although it lies
    // later. The first action falls due at tick 744.
    DWORD tickAhead = GetTickCount() + 2000;  // a 32-bit tick past the wrap
    ASSERT_EQ(QueueTimedAction(tickAhead, kDueAtTick, &Named, "at", 2, nullptr), 0);
    // The tick is now 244; the next steps bring it to 744 and then to 1744, so one action falls
    // due at each.
    AdvanceHeadlessClock(500);
    EXPECT_LT(GetTickCount(), 1000u);  // wrapped
    RunTimedActions();
    EXPECT_TRUE(g_ran.empty());  // neither is early
    AdvanceHeadlessClock(500);
    RunTimedActions();
    EXPECT_EQ(g_ran, std::vector<std::string>{"after"});
    AdvanceHeadlessClock(1000);
    RunTimedActions();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"after", "at"}));
}

// Queueing reports an error, while the run functions simply do nothing, so a message that arrives
// after the queue is destroyed does no harm.
TEST_F(ActionQueueTest, WithoutAQueueNothingIsQueuedOrRun) {
    DestroyActionQueue();
    EXPECT_NE(QueueDeferredAction(&Named, "x", 1, nullptr), 0);
    RunDeferredActions();
    RunIdleActions();
    RunTimedActions();
    EXPECT_TRUE(g_ran.empty());
    EXPECT_FALSE(IsActionQueued(1));
}

}  // namespace
