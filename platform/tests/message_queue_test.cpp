/*
 * Drives the message queue through its Win32 calls and checks order, filters, painting, dispatch,
 * quit and a wake from another thread. The fixture registers one class, creates two hidden windows
 * and empties the queue, so what a test reads is what it posted. The window procedure notes
 * selected messages in a global list, which shows what really reached a window. Time comes from a
 * headless clock started at 1000, so message times can be compared with exact numbers.
 */
#include "platform/user/messages/message_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/user/messages/headless_clock.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"

namespace {

std::vector<UINT> g_seen;

// Only WM_CHAR and messages from WM_USER up are recorded, which keeps creation, show and key
// traffic out of the list. WM_USER + 50 answers with the sum of its parameters, so a sender can
// tell that both arrived and that the result came back.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER || message == WM_CHAR) g_seen.push_back(message);
    if (message == WM_USER + 50) return static_cast<LRESULT>(wParam + lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallHeadlessClock(1000);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = "QueueTestWindow";
        RegisterClassA(&wc);
        one = CreateWindowExA(0, "QueueTestWindow", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
        two = CreateWindowExA(0, "QueueTestWindow", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
        MSG m;
        // Anything left by creating the windows is removed without being dispatched. The list is
        // global and outlives each test, so it is cleared last.
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        }
        g_seen.clear();
    }
    void TearDown() override {
        DestroyWindow(one);
        DestroyWindow(two);
        // A class can be unregistered only when no window of it is left, and the next SetUp
        // registers the same name again.
        UnregisterClassA("QueueTestWindow", 0);
        RemoveHeadlessClock();
    }
    HWND one = 0, two = 0;
};

TEST_F(QueueTest, PostedMessagesComeInOrderThroughFilters) {
    PostMessageA(one, WM_USER + 1, 1, 0);
    AdvanceHeadlessClock(5);
    PostMessageA(two, WM_USER + 2, 2, 0);
    PostMessageA(0, WM_USER + 3, 3, 0);  // a thread message
    PostMessageA(one, WM_USER + 4, 4, 0);

    MSG m;
    // PM_NOREMOVE leaves the message queued, so WM_USER + 2 is still there for the GetMessageA
    // call at the end.
    ASSERT_TRUE(PeekMessageA(&m, two, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 2u);
    EXPECT_EQ(m.time, 1005u);
    // The handle -1 matches only messages posted without a window, so the older window messages
    // are passed over.
    ASSERT_TRUE(PeekMessageA(&m, static_cast<HWND>(0xFFFFFFFFu), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 3u);
    EXPECT_EQ(m.hwnd, 0u);
    // Equal bounds select a single message number, and the older WM_USER + 1 stays queued.
    ASSERT_TRUE(PeekMessageA(&m, 0, WM_USER + 4, WM_USER + 4, PM_REMOVE));
    EXPECT_EQ(m.wParam, 4u);
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 1u);
    // The time is that of the post, not of the retrieval: the clock already stands at 1005 here.
    EXPECT_EQ(GetMessageTime(), 1000);
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 2u);
    EXPECT_EQ(GetMessageTime(), 1005);
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));

    EXPECT_FALSE(PostMessageA(0x7FFFFFF, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(QueueTest, OnlyAShownWindowIsPaintedAndShowingItInvalidatesIt) {
    MSG m;
    InvalidateRect(one, nullptr, TRUE);
    EXPECT_FALSE(PeekMessageA(&m, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "hidden";
    ValidateRect(one, nullptr);
    ShowWindow(one, SW_SHOWNA);
    // The update region was validated before the show and nothing invalidated it since, so this
    // paint can only come from ShowWindow.
    ASSERT_TRUE(PeekMessageA(&m, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "shown, it is due a paint";
    EXPECT_EQ(m.hwnd, one);
    ValidateRect(one, nullptr);
    EXPECT_FALSE(PeekMessageA(&m, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    ShowWindow(one, SW_HIDE);
    InvalidateRect(one, nullptr, TRUE);
    EXPECT_FALSE(PeekMessageA(&m, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(QueueTest, SendCallsTheProcedureAndDispatchDelivers) {
    EXPECT_EQ(SendMessageA(one, WM_USER + 50, 3, 4), 7);
    // 0 is also a legal answer of a procedure, so the last error is what tells the failure apart.
    EXPECT_EQ(SendMessageA(0x7FFFFFF, WM_USER + 50, 3, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    g_seen.clear();

    PostMessageA(one, WM_KEYDOWN, 'Q', 0);
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    // Translation leaves m as it is and posts a separate WM_CHAR, which the second GetMessageA
    // fetches. With Shift up, the key 'Q' gives 'q'.
    EXPECT_TRUE(TranslateMessage(&m));
    DispatchMessageA(&m);
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_CHAR);
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('q'));
    DispatchMessageA(&m);
    EXPECT_EQ(g_seen, std::vector<UINT>{WM_CHAR});
    // Shift makes no character by itself, so nothing is translated.
    MSG shift{one, WM_KEYDOWN, 0x10, 0, 0, {0, 0}};
    EXPECT_FALSE(TranslateMessage(&shift));
}

TEST_F(QueueTest, QuitComesAfterThePostedMessages) {
    PostMessageA(one, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 1u);
    // GetMessageA returns FALSE for WM_QUIT but still fills in the message, with the exit code in
    // wParam. The quit is reported once, so the next peek finds nothing.
    EXPECT_FALSE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, GetMessageWakesForAPostFromAnotherThread) {
    HWND target = one;
    // The post may land before GetMessageA starts or while it waits, and the test holds either
    // way. The handle is captured by value, so the thread does not touch the fixture.
    std::thread poster([target] { PostMessageA(target, WM_USER + 9, 0, 0); });
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 9u);
    poster.join();
}

TEST(RegisteredMessages, SameNameSameIdWithoutCase) {
    UINT a = RegisterWindowMessageA("PlexaHelpMsg");
    UINT b = RegisterWindowMessageA("plexahelpmsg");
    UINT c = RegisterWindowMessageA("commdlg_help");
    // 0xC000 to 0xFFFF is the range Win32 keeps for registered messages, clear of WM_USER and
    // WM_APP numbers.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
