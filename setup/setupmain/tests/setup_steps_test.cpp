/*
 * Runs the real step machine on small information files and checks three endings that come before
 * anything is installed. Source writes the folder, Start resets the state and reads the switches,
 * and RunSetupSteps does the run. The outcome is then read from StepsRun and the message log,
 * before CleanupSetup ends the test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/ipc/instance_channel.h"
#include "setup/setupmain/command_line.h"
#include "setup/setupmain/setup_state.h"
#include "setup/setupmain/setup_steps.h"
#include "setup/toolkit/symbols.h"
#include "tests/support/test_env.h"

namespace {

// A source folder with the information file and no program in its groups.
std::string Source(const std::string& name, const std::string& inf) {
    const std::string dir = TestRootDir() + "/steps-" + name;
    mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/setup.inf", std::ios::binary) << inf;
    return dir;
}

// ASSERT_EQ returns from the function it stands in, so this helper has to return void.
void Start(const std::string& source, std::vector<std::string> args) {
    ResetSetupRun();
    args.insert(args.begin(), source + "/setupmain");
    ParseSetupCommandLine(args);
    ASSERT_EQ(CheckWindowsVersion(), 0);
    SelectPlatformFiles();
}

TEST(SetupSteps, WithoutAFittingGroupSetupFails) {
    // The key has an underscore where "a_v_00+" has its group letter, so the line fits no group
    // and step 9 is the one step run.
    const std::string src = Source("nogroup", "[plexa]\n\"a___00+ Readme\", readme.txt\n");
    Start(src, {"/s1", "/p", TestRootDir() + "/steps-prefix"});
    RunSetupSteps();
    EXPECT_EQ(StepsRun(), std::vector<int>{9});
    EXPECT_NE(SetupMessageLog().find("Setup initialization failed"), std::string::npos);
    EXPECT_NE(SetupMessageLog().find("Setup failed."), std::string::npos);
    CleanupSetup();
}

TEST(SetupSteps, RemovalWithoutAManifestFailsBeforeItsFirstStep) {
    const std::string src = Source("removal", "[plexa]\n\"a_v_00+ Plexa\", plexa32\n");
    Start(src, {"/u", "/s", src});
    RunSetupSteps();
    EXPECT_EQ(StepsRun(), std::vector<int>{9});
    EXPECT_NE(SetupMessageLog().find("Uninstall failed."), std::string::npos);
    EXPECT_FALSE(SymbolExists("DOOM")) << "the closing step drops the removal list";
    CleanupSetup();
}

TEST(SetupSteps, ARunningCopyEndsSetupBeforeTheFirstStep) {
    const std::string src = Source("running", "[plexa]\n\"a_v_00+ Plexa\", plexa32\n");
    // The copy must be another process. It leaves with _exit so that it does not go on into the
    // test framework's own ending.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another copy of the program: its channel answers one message.
        if (IpcOpenServer(424242) != 0) _exit(1);
        IpcServeOnce([](const IpcMessage&, void*) -> DWORD { return 0; }, nullptr, 10000);
        IpcCloseServer();
        _exit(0);
    }
    std::string folder;
    ASSERT_EQ(GetIpcFolder(&folder), 0);
    // Waits up to 200 times 10 ms, two seconds, for the child's socket, as setup would find no
    // running copy before that.
    for (int i = 0; i < 200 && access((folder + "/424242.sock").c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Start(src, {"/s1", "/p", TestRootDir() + "/steps-running-prefix"});
    RunSetupSteps();
    EXPECT_TRUE(StepsRun().empty());
    EXPECT_NE(SetupMessageLog().find("Setup has detected Plexa is currently in use."), std::string::npos);
    int status = 0;
    // Collects the child, which ends after its one message or when its wait runs out.
    waitpid(child, &status, 0);
    EXPECT_EQ(access((TestRootDir() + "/steps-running-prefix").c_str(), F_OK), -1) << "nothing was installed";
    CleanupSetup();
}

}  // namespace
