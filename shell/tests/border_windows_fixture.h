// The fixture of the border and floating-frame window tests: the program
// window classes, a host window and a child class that records the messages
// the program windows send it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/base/app_control_block.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/messages/headless_clock.h"
#include "platform/user/input/input.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/actions/action_queue.h"
#include "shell/windows/frame_window.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"
#include "shell/shell_services.h"

// The parameters are kept as raw numbers. If one carried a pointer, what it pointed to may be gone
// by the time a test looks at the record.
struct SeenMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window procedure has no access to the fixture object, so the record lives in a function-local
// static. Being inline, it is one list for all sources that include the header, and SetUp empties
// it.
inline std::vector<SeenMessage>& SeenByChild() {
    static std::vector<SeenMessage> seen;
    return seen;
}

struct BorderUiState {
    int beeps = 0;  // MessageBeep(MB_ICONEXCLAMATION) as the desktop hears it
    bool modal = false;
};

// The service callbacks are lambdas without captures, so the counters and switches they use must
// be reachable without the fixture.
inline BorderUiState& BorderUi() {
    static BorderUiState state;
    return state;
}

class BorderWindows : public ::testing::Test {
protected:
    static constexpr char kHostClass[] = "BorderTestHost";
    static constexpr char kChildClass[] = "BorderTestChild";

    // Recording does not consume the message. Default handling still follows, so the window
    // behaves like an ordinary one.
    static LRESULT ChildProc(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m >= 0x0400 || m == 0x0112) SeenByChild().push_back({m, w, l});  // WM_USER and up, WM_SYSCOMMAND
        return DefWindowProcA(h, m, w, l);
    }

    void SetUp() override {
        // The resets come first, so nothing left from an earlier test is in place when the
        // services and classes are registered.
        ResetApplicationState();
        ResetProgramWindows();
        InstallProgramWindowServices();
        ui_ = {};
        BorderUi() = {};
        Desktop().Beep = [](UINT type) {
            if (type == MB_ICONEXCLAMATION) ++BorderUi().beeps;
        };
        ui_.IsModalDialogRunning = [] { return BorderUi().modal; };
        RegisterShellUiServices(&ui_);
        ASSERT_TRUE(RegisterFrameClasses(0));
        ASSERT_EQ(RegisterProgramWindowClasses(), 0);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = kHostClass;
        RegisterClassA(&wc);
        wc.lpfnWndProc = &ChildProc;
        wc.lpszClassName = kChildClass;
        RegisterClassA(&wc);
        host_ = CreateWindowExA(0, kHostClass, "", 0, 0, 0, 600, 500, 0, 0, 0, nullptr);
        ASSERT_NE(host_, 0u);
        // Emptied after the host exists, so each test starts with no messages from earlier ones.
        SeenByChild().clear();
        App().applicationActive = true;
        savedRulers_ = rsvd_appcb.RulerDisplay;
    }
    void TearDown() override {
        // Undoes StartMouseTracking, and only if it ran. Without the flag this would restore a
        // drag setting that was never saved.
        if (tracking_) {
            FreeMouseTrackState();
            DestroyActionQueue();
            RemoveHeadlessClock();
            rsvd_appcb.MouseDetectDrag = savedDetectDrag_;
        }
        DestroyWindow(host_);
        MSG m;
        // Takes out what is still queued, so that messages from this test are not dispatched in
        // the next one. The windows are destroyed first, so messages posted during their
        // destruction are caught too.
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {}
        UnregisterClassA(kHostClass, 0);
        UnregisterClassA(kChildClass, 0);
        UnregisterProgramWindowClasses();
        UnregisterFrameClasses(0);
        // Withdraws the service table, which is a member of the fixture and goes away with it.
        RegisterShellUiServices(nullptr);
        Desktop().Beep = nullptr;
        RegisterWindowRecordServices(nullptr);
        ResetProgramWindows();
        ResetApplicationState();
        rsvd_appcb.RulerDisplay = savedRulers_;
    }
    HWND MakeChild(HWND parent, int x, int y, int w, int h, const char* text = "") {
        return CreateWindowExA(0, kChildClass, text, 0x40000000u, x, y, w, h, parent, 0, 0, nullptr);
    }

    // Mouse input goes through the program's mouse tracking, as the
    // desktop's scripted entries deliver it; the host is shown so that the
    // pointer finds the windows.
    void StartMouseTracking() {
        // Call this after SetUp, because it extends the ui_ table filled there and shows the host.
        // The flag tells TearDown to take all of it down again.
        tracking_ = true;
        FillMouseTrackingServices(&ui_);
        RegisterShellUiServices(&ui_);
        CreateActionQueue();
        InstallHeadlessClock(100000);
        savedDetectDrag_ = rsvd_appcb.MouseDetectDrag;
        // Fixed so that a test's drags do not depend on the value the control block happens to
        // hold. TearDown restores the saved one.
        rsvd_appcb.MouseDetectDrag = 3;
        ShowWindow(host_, SW_SHOWNA);
    }
    // The left button pressed, moved with it held, or released at a client point of the window.
    enum class Mouse { Press, Drag, Release };
    // Injects one event and then dispatches until the queue is empty, so its effects can be
    // checked as soon as this returns. Coordinates are relative to the window's client area and
    // converted to screen ones, since input is injected in screen coordinates.
    void Input(HWND window, Mouse what, int x, int y) {
        // Time moves on before each event, so successive events do not share a time stamp.
        AdvanceHeadlessClock(20);
        POINT p{x, y};
        ClientToScreen(window, &p);
        if (what == Mouse::Drag)
            InjectMouseMove(p.x, p.y);
        else
            InjectMouseButton(MouseButton::Left, what == Mouse::Press, p.x, p.y);
        MSG msg{};
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }

    ShellUiServices ui_{};
    bool tracking_ = false;
    WORD savedDetectDrag_ = 0;
    HWND host_ = 0;
    WORD savedRulers_ = 0;
};
