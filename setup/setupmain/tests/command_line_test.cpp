/*
 * Checks how the command line turns into the setup run's state, and how setup messages are
 * formatted. The tests share one global run and symbol table, so each parse starts from a reset
 * and the expectations then read the results back through Run(), SetupMode() and GetSymbolValue().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/setupmain/command_line.h"
#include "setup/setupmain/setup_state.h"
#include "setup/toolkit/symbols.h"
#include "tests/support/test_env.h"

namespace {

// The arguments are taken by value so that the program path can be put in front. That path
// matters: its folder, /opt/source/, is the source folder the tests expect when "/s" names no
// usable one.
void Parse(std::vector<std::string> args) {
    ResetSetupRun();
    args.insert(args.begin(), "/opt/source/setupmain");
    ParseSetupCommandLine(args);
}

TEST(SetupCommandLine, ModesKindsAndFlags) {
    // The removal program only has to exist for these rows, so the test folder serves. With a
    // missing path the mode is still UNINSTALL but the removal program stays empty.
    const std::string existing = TestRootDir();
    struct Case {
        std::vector<std::string> args;
        const char* mode;
        int32_t kind;
        int unattended;
        std::string removal;
        // Becomes 8 just when "/w" comes with "/u"; "/w" alone leaves 240.
        int marker;
    } cases[] = {
        {{}, "WKSTA", SK_ALL, 0, "", 240},
        {{"/u", "/no/such/uninstal"}, "UNINSTALL", SK_ALL, 0, "", 240},
        {{"/u", existing, "/w"}, "UNINSTALL", SK_ALL, 0, existing, 8},
        {{"/u", "/w"}, "UNINSTALL", SK_ALL, 0, "", 8},
        {{"/s3"}, "WKSTA", SK_WORKSTATION, 1, "", 240},
        {{"/S1"}, "NORMAL", SK_ALL, 1, "", 240},
        {{"/s2"}, "NORMAL", SK_DEFAULTS, 1, "", 240},
        {{"/i-admin"}, "ADMIN", SK_ALL, 0, "", 240},
        {{"/n", "/s2"}, "NETWORK", SK_DEFAULTS, 1, "", 240},
        {{"/s3", "/n"}, "NETWORK", SK_WORKSTATION, 1, "", 240},
        {{"/w"}, "WKSTA", SK_ALL, 0, "", 240},
        {{"/unknown"}, "NORMAL", SK_ALL, 0, "", 240},
    };
    for (const Case& c : cases) {
        Parse(c.args);
        // Names a failing row by its first argument only, so the three "/u" rows share a label.
        const std::string name = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(SetupMode(), c.mode) << name;
        // The :: is needed: inside a TEST body plain Run would find the member of testing::Test.
        EXPECT_EQ(::Run().kind, c.kind) << name;
        EXPECT_EQ(::Run().unattended, c.unattended) << name;
        EXPECT_EQ(::Run().removalProgram, c.removal) << name;
        EXPECT_EQ(::Run().workstationUninstall, c.marker) << name;
    }
}

TEST(SetupCommandLine, ValuesAndTheirLimits) {
    Parse({"/p", "/tmp/prefix", "/g", "Group", "/NOB", "/SFN"});
    EXPECT_EQ(::Run().installFolder, "/tmp/prefix");
    EXPECT_EQ(::Run().groupName, "Group");
    EXPECT_EQ(::Run().pathGiven, 1);
    EXPECT_EQ(::Run().toolbarButtons, 0);
    EXPECT_EQ(::Run().longNames, 0);
    EXPECT_EQ(GetSymbolValue("STF_SRCDIR"), "/opt/source/");
    EXPECT_EQ(GetSetupInfPath(), "/opt/source/setup.inf");

    // A value too long for its field is refused, not cut.
    Parse({"/p", "/" + std::string(259, 'p'), "/g", std::string(33, 'g')});
    // The slash makes this path 260 characters, one too many; the next parse shows that 259 still
    // fit. A refused path also leaves pathGiven at 0.
    EXPECT_EQ(::Run().installFolder, "");
    EXPECT_EQ(::Run().groupName, "");
    EXPECT_EQ(::Run().pathGiven, 0);
    Parse({"/p", "/" + std::string(258, 'p')});
    EXPECT_EQ(::Run().installFolder.size(), 259u);

    // "/s": a missing folder is reported and the setup program's folder kept.
    Parse({"/s", "/no/such/source"});
    EXPECT_EQ(GetSymbolValue("STF_SRCDIR"), "/opt/source/");
    EXPECT_EQ(SetupMessageLog(), "Invalid source directory: /no/such/source/\nCurrent working directory assumed.\n");
    // The doubled slash at the end is folded into one.
    Parse({"/s", TestRootDir() + "//"});
    EXPECT_EQ(GetSymbolValue("STF_SRCDIR"), TestRootDir() + "/");
    // Two fallbacks at once: a missing "/i" file, and a "/s" with no value behind it.
    Parse({"/i", "/no/such.inf", "/s"});
    EXPECT_EQ(GetSymbolValue("STF_SRCINFPATH"), "/opt/source/setup.inf");
}

TEST(SetupCommandLine, PlatformAndEnvironment) {
    Parse({"/s1", "/s", TestRootDir()});
    // The platform choice follows the version check, the same order the preparation test uses.
    ASSERT_EQ(CheckWindowsVersion(), 0);
    SelectPlatformFiles();
    EXPECT_EQ(::Run().osSuffix, "NT");
    EXPECT_EQ(::Run().platformSuffix, "32");
    EXPECT_EQ(::Run().mainProgram, "plexa32");
    EXPECT_STREQ(getenv("OS_EXT"), "NT");
    EXPECT_STREQ(getenv("PF_EXT"), "32");
    EXPECT_EQ(std::string(getenv("SRC_DIR")), TestRootDir() + "/");
    EXPECT_EQ(::Run().title, "Plexa Setup") << "the custom library's string 40";
    EXPECT_EQ(::Run().groupName, "Plexa");
    // The settings file stays beside the setup program even though "/s" moved the source folder.
    EXPECT_EQ(::Run().setupIni, "/opt/source/SETUP.INI");
}

TEST(SetupMessages, FormatsAndUnattendedDefaults) {
    ResetSetupRun();
    EXPECT_EQ(FormatSetupMessage("%r%r", {38u, 39u}),
              "You do not have enough disk space available to install Plexa with all the options specified.");
    // %R and %S work in capitals too, %% gives one percent sign, and the unknown %x is kept as
    // written.
    EXPECT_EQ(FormatSetupMessage("%R: %S, 100%% %x", {304u, "text"}), "Setup failed.: text, 100% x");
    // Long output is cut, unlike command line values: 2000 characters come out as 1023.
    EXPECT_EQ(FormatSetupMessage("%s", {std::string(2000, 'a')}).size(), 1023u);
    std::string s;
    EXPECT_FALSE(LoadSetupString(9999, &s));
    EXPECT_TRUE(LoadSetupString(10, &s));
    EXPECT_EQ(s, "wizards") << "group 10's section comes from the custom library";
    ::Run().unattended = 1;
    // Unattended, the message returns its third argument as the answer.
    EXPECT_EQ(SetupMessage(0, 0, 7, "%r", {100u}), 7);
}

}  // namespace
