// The program started in the test's own process as it starts itself: the
// executable's preparation, the library's instance with the real module
// table (headless, in the test's settings folder), and its end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/startup/library_startup.h"
#include "app/startup/program_start.h"
#include "core/base/app_control_block.h"
#include "platform/kernel/modules.h"
#include "shell/application_state.h"
#include "tests/support/test_env.h"

namespace program_test {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationState();
        PrepareProgram(0, 0);
        SetStartupModuleTable(nullptr);  // the real table
        // The executable's resources are linked into the test.
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        // Without windows the program runs as /p runs it: it prints the
        // sample drawing into a PDF beside it and is then left to quit.
        const std::filesystem::path sample = std::filesystem::path(TestRootDir()) / "started.pxd";
        std::filesystem::copy_file(std::filesystem::path(PLEXA_PROGRAM_DIR) / "sample.pxd", sample,
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string line = "/p \"" + sample.string() + "\"";
        ASSERT_EQ(InitInstance(line.c_str(), 1), 0);
    }
    void TearDown() override {
        ExitInstance();
        FinishProgram();
        ResetApplicationState();
    }
};

}  // namespace program_test
