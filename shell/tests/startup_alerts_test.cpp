// Alerts: on standard error when headless; with a display a box over the
// frame, which the program's own alert slot (this function) shows without
// calling itself again.
#include "shell/commands/startup_alerts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/controls/standard_controls.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/window.h"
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

UINT g_shownStyle = 0, g_shownId = 0;
int g_shownArg = 0;

// Before the dialogs start, an alert by number is the shell's own text;
// after, the string goes to the dialogs' box with its arguments.
TEST(StartupAlerts, ByNumberTheEarlyTextThenTheDialogsBox) {
    setenv("PLEXA_BACKEND", "headless", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(AlertByStringId(64999), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "PLEXA: Message 64999.\n");

    SetAlertBoxShower(nullptr, [](UINT style, UINT id, va_list args) {
        g_shownStyle = style;
        g_shownId = id;
        g_shownArg = va_arg(args, int);
        return 7;
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(AlertByStringId(4043, 5), 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(g_shownStyle, UINT(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(g_shownId, 4043u);
    EXPECT_EQ(g_shownArg, 5);
    SetAlertBoxShower(nullptr, nullptr);
    unsetenv("PLEXA_BACKEND");
}

}  // namespace
