/*
 * Checks which command line WinHelpA would run to show a help file, without starting a viewer. The
 * fixture creates a small file in a folder with a blank in its name and installs Record as the
 * starter, which keeps the arguments in a global for the tests to compare. Refused calls must
 * leave that global empty.
 */
#include "platform/user/system/win_help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace {

// A global, because the starter is a plain function pointer and has no room for a context.
std::vector<std::string> g_started;

bool Record(const char* const* arguments) {
    g_started.clear();
    // The list ends with a null pointer, as for exec; no count is passed.
    for (const char* const* a = arguments; *a; ++a) g_started.emplace_back(*a);
    return true;
}

class WinHelp : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TestRootDir() + "/win help";
        std::filesystem::create_directories(dir_);
        file_ = dir_ + "/plexa.hlp";
        std::ofstream(file_) << "help";
        g_started.clear();
        SetHelpViewerStarter(&Record);
    }
    // Takes Record out again, so later tests in the same process do not end up in it.
    void TearDown() override { SetHelpViewerStarter(nullptr); }
    std::string dir_, file_;
};

// The viewer gets one argument, the file URL, with the context or the
// keyword as its fragment; blanks and '#' of the path and keyword are encoded.
TEST_F(WinHelp, ViewerGetsTheFileUrlWithItsFragment) {
    const std::string base = "file://" + TestRootDir() + "/win%20help/plexa.hlp";
    struct Case {
        UINT command;
        ULONG_PTR data;
        std::string url;
    };
    const Case cases[] = {
        {HELP_CONTENTS, 0, base},
        {HELP_FINDER, 0, base},
        {HELP_CONTEXT, 200, base + "#200"},
        {HELP_CONTEXTPOPUP, 1296, base + "#1296"},
        {HELP_KEY, reinterpret_cast<ULONG_PTR>("Glue points#2"), base + "#Glue%20points%232"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WinHelpA(0, file_.c_str(), c.command, c.data)) << c.url;
        // The program and the URL, nothing else: the blank in the folder name must not split the
        // argument.
        ASSERT_EQ(g_started.size(), 2u);
        EXPECT_EQ(g_started[0], "xdg-open");
        EXPECT_EQ(g_started[1], c.url);
    }
}

TEST_F(WinHelp, RefusesWhatIsNoRegularFile) {
    EXPECT_FALSE(WinHelpA(0, (dir_ + "/missing.hlp").c_str(), HELP_CONTENTS, 0));
    EXPECT_FALSE(WinHelpA(0, dir_.c_str(), HELP_CONTENTS, 0));
    EXPECT_FALSE(WinHelpA(0, "", HELP_CONTENTS, 0));
    // A keyword search without a keyword is refused although the file exists.
    EXPECT_FALSE(WinHelpA(0, file_.c_str(), HELP_KEY, 0));
    EXPECT_TRUE(g_started.empty());
    // Closing help needs no file, so a null path is accepted for this command.
    EXPECT_TRUE(WinHelpA(0, nullptr, HELP_QUIT, 0));
}

TEST_F(WinHelp, NoDisplayNoViewer) {
    // With Record installed the display would not matter, so the built-in starter has to be in
    // place here.
    SetHelpViewerStarter(nullptr);
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Copied before unsetenv, as the pointers from getenv may no longer be valid afterwards.
    const std::string keptDisplay = display ? display : "", keptWayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(WinHelpA(0, file_.c_str(), HELP_CONTENTS, 0));
    // Put back only if it was set before: an empty variable is not the same as a missing one.
    if (display) setenv("DISPLAY", keptDisplay.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", keptWayland.c_str(), 1);
}

}  // namespace
