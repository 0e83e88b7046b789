#include "platform/user/messages/timers.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/system.h"
#include "platform/user/messages/headless_clock.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace {

std::vector<UINT_PTR> g_windowTimers;
std::vector<std::pair<UINT_PTR, DWORD>> g_threadTimers;

LRESULT TimerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) g_windowTimers.push_back(wParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void ThreadTimerProc(HWND, UINT, UINT_PTR id, DWORD time) { g_threadTimers.emplace_back(id, time); }
void OtherTimerProc(HWND, UINT, UINT_PTR, DWORD) { g_threadTimers.emplace_back(9999, 0); }

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallHeadlessClock(0xFFFFF000ull);  // 4096 ms before the 32-bit tick count wraps
        WNDCLASSA wc{};
        wc.lpfnWndProc = &TimerWindowProc;
        wc.lpszClassName = "TimerTestWindow";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "TimerTestWindow", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
        g_windowTimers.clear();
        g_threadTimers.clear();
    }
    void TearDown() override {
        DestroyWindow(window);
        UnregisterClassA("TimerTestWindow", 0);
        RemoveHeadlessClock();
    }
    // Dispatches every message that is there now.
    void Pump() {
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    HWND window = 0;
};

TEST_F(TimerTest, WindowTimerFiresWhenDueAfterPostedMessagesAndAcrossTheWrap) {
    EXPECT_EQ(SetTimer(window, 7, 5000, nullptr), 7u);
    Pump();
    EXPECT_TRUE(g_windowTimers.empty());
    AdvanceHeadlessClock(4999);
    Pump();
    EXPECT_TRUE(g_windowTimers.empty());
    AdvanceHeadlessClock(1);  // the 32-bit tick count has wrapped by now
    EXPECT_LT(GetTickCount(), 5000u);
    PostMessageA(window, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);  // posted messages first
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));  // still there: not removed before
    DispatchMessageA(&m);
    EXPECT_EQ(g_windowTimers, std::vector<UINT_PTR>{7});
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));  // one message per firing

    // Replacing keeps one timer; killing stops it.
    EXPECT_EQ(SetTimer(window, 7, 100, nullptr), 7u);
    AdvanceHeadlessClock(250);
    Pump();
    EXPECT_EQ(g_windowTimers.size(), 2u);  // coalesced, not two for the two missed periods
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));
    AdvanceHeadlessClock(1000);
    Pump();
    EXPECT_EQ(g_windowTimers.size(), 2u);
}

TEST_F(TimerTest, ThreadTimerCallsItsProcedureFromDispatch) {
    UINT_PTR id = SetTimer(0, 0, 30, &ThreadTimerProc);
    ASSERT_NE(id, 0u);
    UINT_PTR second = SetTimer(0, 0, 50, &ThreadTimerProc);
    EXPECT_NE(second, id);
    EXPECT_EQ(SetTimer(0, second, 45, &ThreadTimerProc), second);  // an existing id is reset
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));  // waits: the headless clock moves to the due time
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.hwnd, 0u);
    EXPECT_EQ(m.wParam, id);
    DispatchMessageA(&m);
    ASSERT_EQ(g_threadTimers.size(), 1u);
    EXPECT_EQ(g_threadTimers[0].first, id);
    EXPECT_EQ(g_threadTimers[0].second, static_cast<DWORD>(0xFFFFF000ull + 30));
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.wParam, second);
    EXPECT_EQ(GetTickCount64(), 0xFFFFF000ull + 45);
    KillTimer(0, id);
    KillTimer(0, second);

    // A WM_TIMER that names a procedure of no timer calls nothing.
    MSG forged{0, WM_TIMER, 1234, reinterpret_cast<LPARAM>(&OtherTimerProc), 0, {0, 0}};
    DispatchMessageA(&forged);
    EXPECT_EQ(g_threadTimers.size(), 1u);
}

}  // namespace
