/*
 * Drives windows through activation, focus, capture and caret changes and checks the resulting
 * state and the messages sent on the way. LoggingProc writes each watched message as a short text
 * line to g_log, and a test clears that log just before the call it examines, so that creation and
 * earlier steps stay out of the comparison. The fixture registers the window class, destroys the
 * top-level windows listed in made_ and resets the Desktop and WindowDrawing hooks. A test that
 * destroys such a window itself must therefore take its handle out of made_ as well.
 */
#include "platform/user/windows/activation.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/user/windows/capture.h"
#include "platform/user/input/caret.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "platform/tests/window_names.h"
#include "platform/user/windows/window_drawing.h"

namespace {

std::vector<std::string> g_log;

LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::string me = Name(hwnd);
    switch (message) {
    case WM_NCACTIVATE: g_log.push_back(me + " ncactivate " + std::to_string(wParam)); break;
    case WM_ACTIVATE:
        // The low word of wParam is the activation state and the high word tells whether the
        // window is minimized, so the mask keeps the state alone. A null other window is logged as
        // 0, as in "a activate 1 0".
        g_log.push_back(me + " activate " + std::to_string(wParam & 0xFFFF) + " " + Name(static_cast<HWND>(lParam)));
        break;
    case WM_ACTIVATEAPP: g_log.push_back(me + " activateapp " + std::to_string(wParam)); break;
    case WM_SETFOCUS: g_log.push_back(me + " setfocus"); break;
    case WM_KILLFOCUS: g_log.push_back(me + " killfocus"); break;
    case WM_CAPTURECHANGED: g_log.push_back(me + " capturechanged " + Name(static_cast<HWND>(lParam))); break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class ActivationTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &LoggingProc;
        wc.lpszClassName = "ActTest";
        ASSERT_NE(RegisterClassA(&wc), 0);
        g_log.clear();
    }
    void TearDown() override {
        // The windows go before the class, since a class that still has windows cannot be
        // unregistered.
        for (HWND h : made_) DestroyWindow(h);
        UnregisterClassA("ActTest", 0);
        Desktop() = DesktopServices{};
        WindowDrawing() = WindowDrawingServices{};
    }
    HWND Make(const char* name, DWORD style, HWND parent = 0) {
        HWND h = CreateWindowExA(0, "ActTest", name, style, 0, 0, 100, 100, parent, 0, 0, nullptr);
        // Only top-level windows are recorded; a child is destroyed along with its parent.
        if (!parent) made_.push_back(h);
        return h;
    }
    std::vector<HWND> made_;
};

TEST_F(ActivationTest, ActivationMessagesComeInOrderAndMoveTheFocus) {
    HWND a = Make("a", WS_OVERLAPPEDWINDOW);
    HWND b = Make("b", WS_OVERLAPPEDWINDOW);
    g_log.clear();
    ShowWindow(a, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    // Both windows hear that the program became active, b too although it is still hidden; only a
    // gets the messages of its own activation.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a activateapp 1", "b activateapp 1", "a ncactivate 1", "a activate 1 0",
                                               "a setfocus"}));
    // Shows b without activating it, so that the SetActiveWindow below is the one cause of the
    // messages compared.
    ShowWindow(b, SW_SHOWNA);
    g_log.clear();
    EXPECT_EQ(SetActiveWindow(b), a);
    // The loser is told before the winner, each with the other's name, and the focus moves only
    // after both.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a ncactivate 0", "a activate 0 b", "b ncactivate 1", "b activate 1 a",
                                               "a killfocus", "b setfocus"}));
    EXPECT_TRUE(IsCaptionActive(b));
    EXPECT_FALSE(IsCaptionActive(a));
    EXPECT_EQ(GetTopWindow(0), b);
    // The same window again: nothing.
    g_log.clear();
    SetActiveWindow(b);
    EXPECT_TRUE(g_log.empty());
    // Hiding the active window passes the activation on.
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), a);
    // The desktop takes the activation away from the program.
    g_log.clear();
    ActivateWindow(0, WA_ACTIVE);
    EXPECT_EQ(GetActiveWindow(), 0u);
    EXPECT_EQ(GetFocus(), 0u);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a ncactivate 0", "a activate 0 0", "a activateapp 0", "b activateapp 0",
                                               "a killfocus"}));
    // Destroying the active window activates the next one.
    ShowWindow(b, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), b);
    DestroyWindow(b);
    // b was made second, so it sits at index 1.
    made_.erase(made_.begin() + 1);
    EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(ActivationTest, ChildrenAskTheirParentsForMouseActivation) {
    HWND top = Make("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, top);
    // LoggingProc gives no answer of its own, so this one comes from the default procedure.
    EXPECT_EQ(SendMessageA(child, WM_MOUSEACTIVATE, top, 0), MA_ACTIVATE);
}

TEST_F(ActivationTest, CaptureIsPerThreadAndTheLoserIsTold) {
    HWND a = Make("a", WS_POPUP | WS_VISIBLE);
    HWND b = Make("b", WS_POPUP | WS_VISIBLE);
    // Static, so that the hook can reach it without a capture; it outlives the test and is cleared
    // first for that reason.
    static std::vector<HWND> told;
    told.clear();
    g_log.clear();
    Desktop().CaptureChanged = [](HWND h) { told.push_back(h); };
    EXPECT_EQ(SetCapture(a), 0u);
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(GetCapture(), b);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a capturechanged b"}));
    // The other thread sees no capture although b holds it here, and it cannot capture a, a window
    // of this thread.
    std::thread([&] { EXPECT_EQ(GetCapture(), 0u); EXPECT_EQ(SetCapture(a), 0u); EXPECT_EQ(GetCapture(), 0u); }).join();
    g_log.clear();
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0u);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b capturechanged 0"}));
    // The hook gets the window that gains the capture: a, then b, then 0 for the release. The
    // refused call on the other thread adds nothing.
    EXPECT_EQ(told, (std::vector<HWND>{a, b, 0}));
    // A window that goes takes its capture with it.
    SetCapture(a);
    DestroyWindow(a);
    made_.erase(made_.begin());
    EXPECT_EQ(GetCapture(), 0u);
    SetLastError(0);
    EXPECT_EQ(SetCapture(a), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(ActivationTest, OneCaretPerThreadAndAnotherThreadsIsRefused) {
    HWND a = Make("a", WS_POPUP | WS_VISIBLE);
    HWND b = Make("b", WS_POPUP | WS_VISIBLE);
    static int changes;
    changes = 0;
    WindowDrawing().CaretChanged = [](HWND) { ++changes; };
    ASSERT_TRUE(CreateCaret(a, 0, 2, 14));
    CaretState s;
    ASSERT_TRUE(GetCaretState(&s));
    EXPECT_FALSE(s.shown);  // made hidden
    EXPECT_TRUE(ShowCaret(a));
    ASSERT_TRUE(GetCaretState(&s));
    EXPECT_TRUE(s.shown);
    // Hides add up. After the show above, two hides make 2 and one show leaves 1, so the caret
    // stays hidden until the second show. Passing 0 means the thread's caret, whatever its window.
    HideCaret(0);
    HideCaret(0);
    ShowCaret(0);
    GetCaretState(&s);
    EXPECT_FALSE(s.shown);  // two hides need two shows
    ShowCaret(0);
    EXPECT_FALSE(ShowCaret(b));  // not b's caret
    SetCaretPos(5, 6);
    POINT p{};
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
    EXPECT_EQ(GetCaretBlinkTime(), 530u);
    // A lower bound only: the test does not fix how many notifications each call makes.
    EXPECT_GT(changes, 4);
    std::thread([&] {
        EXPECT_FALSE(CreateCaret(a, 0, 2, 14));  // a window of another thread
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        EXPECT_FALSE(SetCaretPos(1, 1));  // this thread has no caret
        EXPECT_FALSE(HideCaret(a));
    }).join();
    // The refused calls of the other thread have left this thread's caret as it was.
    GetCaretState(&s);
    EXPECT_TRUE(s.shown);
    EXPECT_EQ(s.hwnd, a);
    // The caret moves to another window of the thread by being made again.
    ASSERT_TRUE(CreateCaret(b, 0, 1, 10));
    GetCaretState(&s);
    EXPECT_EQ(s.hwnd, b);
    DestroyWindow(b);
    made_.pop_back();
    // The caret went with its window, so there is no state to give.
    EXPECT_FALSE(GetCaretState(&s));
}

}  // namespace
