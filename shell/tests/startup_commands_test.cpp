// What the command line starts: the tour's program is found inside the
// program folder only, and programs start by absolute path without a shell.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/process_start.h"
#include "shell/application_state.h"
#include "shell/commands/startup_commands.h"

namespace {

TEST(StartupCommands, TheTourIsTakenInsideTheProgramFolder) {
    struct Case {
        const char* setting;
        const char* path;  // "" when refused
    } cases[] = {
        {"help\\plxtutor.exe", "/opt/plexa/help/plxtutor.exe"},
        {"tour", "/opt/plexa/tour"},
        {"C:\\tour.exe", ""},
        {"\\bin\\sh", ""},
        {"/bin/sh", ""},
        {"..\\..\\bin\\sh", ""},
        {"help\\..\\..\\x", ""},
        {"help\\\"x\".exe", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuickTourProgramPath("/opt/plexa/", c.setting), c.path) << c.setting;
}

TEST(StartupCommands, ProgramsStartByAbsolutePathOnly) {
    const char* none[] = {nullptr};
    EXPECT_FALSE(StartProgram("sh", none));
    EXPECT_FALSE(StartProgram("/bin/sh\"", none));
    EXPECT_FALSE(StartProgram("/nonexistent/trc", none));
    EXPECT_FALSE(StartProgram("/tmp", none));  // not a regular file
    const char* args[] = {"-c", "exit 0", nullptr};
    EXPECT_TRUE(StartProgram("/bin/sh", args));
}

TEST(StartupCommands, SilentSwitchesEndTheCommandLine) {
    ResetApplicationState();
    ScanStartupSwitches("/s");
    EXPECT_EQ(ProcessCommandLine("/s"), kErrSilentEnd);
    ScanStartupSwitches("/u /nologo");
    EXPECT_EQ(ProcessCommandLine("/u /nologo"), kErrUnattendedEnd);
    ResetApplicationState();
}

}  // namespace
