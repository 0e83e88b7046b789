// Alerts: on standard error when headless; with a display a box over the
// frame, which the program's own alert slot (this function) shows without
// calling itself again.
#include "shell/startup_alerts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/controls/standard_controls.h"
#include "platform/user/dialogs.h"
#include "platform/user/message_queue.h"
#include "platform/user/timers.h"
#include "platform/user/window.h"
#include "shell/shell_services.h"

namespace {

int g_splashRemoved = 0;
bool g_boxSeen = false;

void AnswerBox(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = FindWindowA(kDialogClassName, nullptr);
    if (!box) return;
    g_boxSeen = true;
    MSG enter{box, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    IsDialogMessageA(box, &enter);
    KillTimer(0, id);
}

TEST(StartupAlerts, HeadlessToStandardErrorElseABoxOverTheFrame) {
    InstallStandardControls();
    SetSplashRemover([] { ++g_splashRemoved; });
    setenv("PLEXA_BACKEND", "headless", 1);
    testing::internal::CaptureStderr();
    ShowAlertText("The file is damaged.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "PLEXA: The file is damaged.\n");
    EXPECT_EQ(g_splashRemoved, 1);

    // The program fills the alert slot with this function.
    ShellUiServices ui{};
    ui.ShowAlert = ShowAlertText;
    RegisterShellUiServices(&ui);
    setenv("PLEXA_BACKEND", "sdl", 1);
    SetTimer(0, 0, 1, AnswerBox);
    testing::internal::CaptureStderr();
    ShowAlertText("The file is damaged.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(g_boxSeen);
    EXPECT_EQ(FindWindowA(kDialogClassName, nullptr), 0u);
    unsetenv("PLEXA_BACKEND");
    RegisterShellUiServices(nullptr);
    SetSplashRemover(nullptr);
}

}  // namespace
