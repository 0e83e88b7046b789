// The About box on a real X server through the SDL desktop: what the
// screen shows is the dialog's own pixels, and the keys a user presses
// (Tab, Tab, Enter, sent by xdotool) move the focus along the buttons and
// press the one it reached.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "dialogs/engine/about_dialogs.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/tests/scripted_owner.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/tests/window_on_screen.h"
#include "platform/sdl/tests/x_server.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace {

// What the buttons did: the command ids in order and the focus at each.
std::vector<int> g_commands, g_focusAtCommand;

// The About box's procedure, recording the buttons pressed; Help, which
// leaves the box open in the program, ends it here with its id.
INT_PTR RecordingAboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        g_commands.push_back(LOWORD(wParam));
        g_focusAtCommand.push_back(GetDlgCtrlID(GetFocus()));
        if (LOWORD(wParam) == kHelpButtonId) {
            EndDialog(dialog, kHelpButtonId);
            return TRUE;
        }
    }
    return AboutDialogProc(dialog, message, wParam, lParam);
}

class AboutOnScreen : public scripted_owner::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        unsetenv("PLEXA_BACKEND");
        ASSERT_TRUE(XServer::ToolsInstalled()) << "Xvfb, xwd and xdotool are needed (scripts/bootstrap installs them)";
        ASSERT_TRUE(x_.Start()) << "no X server would start";
        x_.UseForSdl();
        InstallWindowDrawing();
        ASSERT_TRUE(StartSdlBackend());
    }
    void TearDown() override {
        scripted_owner::SetSystemInfoPath("");
        StopSdlBackend();
        x_.Stop();
        unsetenv("DISPLAY");
        DialogTest::TearDown();
    }

    // The desktop's events are delivered and the windows paint and show,
    // for the time given.
    static void Settle(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            Desktop().WaitForInput(20);
            MSG msg;
            while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            Desktop().Present();
        }
    }

    XServer x_;
};

// A user's keys come one at a time, each taken before the next (keys
// typed ahead all go to the focus they found as they came).
TEST_F(AboutOnScreen, TheScreenShowsTheDialogAndTabTabEnterPressesTheButtonReached) {
    scripted_owner::SetSystemInfoPath("/bin/true");  // System Info enabled: a stop of its own
    g_commands.clear();
    g_focusAtCommand.clear();
    int differing = -2, focusBefore = 0;
    std::atomic<bool> ended{false}, keysSent{true};
    std::thread user;
    Queue("About Plexa", [&](HWND dialog) {
        ASSERT_NE(dialog, 0u);
        Settle(300);
        focusBefore = GetDlgCtrlID(GetFocus());
        XwdImage screen;
        ASSERT_TRUE(x_.CaptureScreen(&screen));
        differing = PixelsNotTheWindows(screen, dialog);
        user = std::thread([&] {
            for (const char* key : {"Tab", "Tab", "Return"}) {
                keysSent = keysSent && x_.Xdotool({"key", key});
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            // A dialog the keys did not end is cancelled, so that the test ends.
            for (int i = 0; i < 100 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!ended) x_.Xdotool({"key", "Escape"});
        });
    });
    const INT_PTR result = RunDialog(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kAboutLayout), owner,
                                     RecordingAboutProc, 0);
    ended = true;
    if (user.joinable()) user.join();
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(focusBefore, IDOK);
    EXPECT_TRUE(keysSent);
    // OK, System Info, Help: Enter presses the focused button, not the default.
    EXPECT_EQ(result, kHelpButtonId);
    EXPECT_EQ(g_commands, std::vector<int>{kHelpButtonId});
    EXPECT_EQ(g_focusAtCommand, std::vector<int>{kHelpButtonId});
    EXPECT_EQ(FindWindowA(nullptr, "About Plexa"), 0u);
}

}  // namespace
