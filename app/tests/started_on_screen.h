// `plexa32 sample.pxd` started in the test's process on a real X server of
// the test's own, through the SDL desktop; Settle runs the program's loop
// as it runs between a user's keys.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/startup/library_startup.h"
#include "app/startup/program_start.h"
#include "app/tests/user_input.h"
#include "core/base/app_control_block.h"
#include "document/documents/document_record.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/kernel/modules.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/tests/x_server.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/desktop.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"
#include "tests/support/test_env.h"

namespace started_on_screen {

class StartedOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        unsetenv("PLEXA_BACKEND");
        ASSERT_TRUE(XServer::ToolsInstalled()) << "Xvfb, xwd and xdotool are needed (scripts/bootstrap installs them)";
        ASSERT_TRUE(x_.Start()) << "no X server would start";
        x_.UseForSdl();
        ResetApplicationState();
        PrepareProgram(0, 0);
        SetStartupModuleTable(nullptr);
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        InstallWindowDrawing();
        ASSERT_TRUE(StartSdlBackend());
        started_ = true;
        const fs::path path = fs::path(TestRootDir()) / "on_screen.pxd";
        fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path, fs::copy_options::overwrite_existing);
        const std::string line = "\"" + path.string() + "\"";
        ASSERT_EQ(InitInstance(line.c_str(), 1), 0);
    }
    void TearDown() override {
        if (DocumentRecord* doc = FirstDocument()) {
            CloseRequest close{sizeof(CloseRequest), 3, 0};
            RunCommandWithText(doc, kCmdClose, &close);
        }
        ExitInstance();
        FinishProgram();
        ResetApplicationState();
        if (started_) StopSdlBackend();
        x_.Stop();
        unsetenv("DISPLAY");
    }
    // The program's loop for ms (its messages through its filters, then its
    // idle work), or until done says so.
    template <class Done>
    static bool SettleUntil(Done done, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            Desktop().WaitForInput(20);
            user_input::Idle();
            Desktop().Present();
        }
        return done();
    }
    static void Settle(int ms) {
        SettleUntil([] { return false; }, ms);
    }
    XServer x_;
    bool started_ = false;
};

}  // namespace started_on_screen
