/*
 * Runs the help, tour and topic commands through the phases of a command call and checks what each
 * leaves behind. The handlers take an untyped second argument whose record depends on the phase:
 * CommandProperties for describe, PhaseStateRecord for enable, and the command's own record or
 * null for do. The launch test uses real files and a real script, while the topic and contents
 * tests rely on the recorder of HelpFolders to see what would have opened. Help mode, rsvd_appcb,
 * App() and the registered tour services outlive a test, so the tests that change them put them
 * back.
 */
#include "shell/help/help_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/base/app_control_block.h"
#include "shell/actions/action_error.h"
#include "shell/actions/formula_actions.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/help/help_mode.h"
#include "shell/help/launch_program.h"
#include "shell/help/tests/help_fixture.h"
#include "tests/support/test_env.h"

namespace {

int g_welcomes = 0;
WORD Welcome(ActionContext*, QuickTourRequest*) {
    ++g_welcomes;
    return 0;
}
const TourServices kTour = {Welcome};

ActionContext Phase(WORD phase) {
    ActionContext c{};
    c.phase = phase;
    return c;
}

TEST(HelpCommands, HelpModeCommandEntersHelpModeAndIsAlwaysAvailable) {
    ActionContext c = Phase(kPhaseDescribe);
    CommandProperties p{};
    // Starting with every bit set makes the check below meaningful: a handler that left the field
    // alone would give 0xFF & 0xB = 0xB instead of kPropNoUndo.
    p.flags = 0xFF;
    HelpModeCommand(&c, &p);
    const WORD size = p.parameterSize;
    EXPECT_EQ(size, 0);
    EXPECT_EQ(p.flags & 0xB, kPropNoUndo);  // bit 1 only of bits 0, 1 and 3
    PhaseStateRecord state{};
    c = Phase(kPhaseEnable);
    HelpModeCommand(&c, &state);
    EXPECT_EQ(state.state, kStateEnabled);
    c = Phase(kPhaseDo);
    EXPECT_EQ(HelpModeCommand(&c, nullptr), 0);
    EXPECT_TRUE(IsHelpModeOn());
    // Help mode is program-wide, so leaving it on would change the outcome of later tests in the
    // same process.
    SetHelpMode(false);
}

TEST(HelpCommands, FirstRunShowsTheWelcomeAndRemembersIt) {
    RegisterTourServices(&kTour);
    g_welcomes = 0;
    // The welcome appears for a request with one set to 1 while this flag is still 0; the command
    // then sets the flag itself.
    rsvd_appcb.AlreadyRanQuickTour = 0;
    QuickTourRequest r{};
    r.size = sizeof r;
    r.one = 1;
    ActionContext c = Phase(kPhaseDo);
    EXPECT_EQ(TourCommand(&c, &r), 0);
    EXPECT_EQ(g_welcomes, 1);
    EXPECT_EQ(rsvd_appcb.AlreadyRanQuickTour, 1u);

    // Any other run starts the tour program; none there, or a setting that
    // points outside the program folder, names the file and the place.
    char setting[] = "help\\no_such_tutor";
    rsvd_appcb.QuickTourPath = setting;
    // Both conditions of the welcome are now gone, as the flag is 1 and one is 0, so the same
    // request takes the path of the tour program.
    r.one = 0;
    EXPECT_EQ(TourCommand(&c, &r), kErrFileLookedFor);
    WORD code = 0;
    PendingActionErrorText(&code);
    EXPECT_EQ(code, kErrFileLookedFor);  // its text comes with the program's strings
    EXPECT_EQ(g_welcomes, 1);
    // The leading ".." climbs out of the program folder, and this is answered with the same code
    // as a program that does not exist.
    char outside[] = "..\\tutor";
    rsvd_appcb.QuickTourPath = outside;
    EXPECT_EQ(TourCommand(&c, &r), kErrFileLookedFor);
    ClearActionErrorText();
    // The control block holds a bare pointer into the local arrays above, so it must be cleared
    // before they go out of scope.
    rsvd_appcb.QuickTourPath = nullptr;

    CommandProperties p{};
    c = Phase(kPhaseDescribe);
    TourCommand(&c, &p);
    const WORD size = p.parameterSize;
    EXPECT_EQ(size, sizeof(QuickTourRequest));
    const DWORD flags = p.flags;
    EXPECT_EQ(flags, kPropNoUndo);
    for (bool available : {false, true}) {
        App().tourAvailable = available;
        PhaseStateRecord state{};
        c = Phase(kPhaseEnable);
        TourCommand(&c, &state);
        EXPECT_EQ(state.state, available ? kStateEnabled : 0);
    }
    App().tourAvailable = false;
    // Taking the table out again keeps the counting Welcome from being called by later tests.
    RegisterTourServices(nullptr);
}

// A program starts only from inside the program folder, by a plain path.
TEST(LaunchProgram, StartsOnlyPlainPathsInsideTheProgramFolder) {
    namespace fs = std::filesystem;
    const std::string folder = TestRootDir() + "/launch/";
    fs::create_directories(folder + "sub");
    // The script creates this file when it runs, so its presence shows that the program really
    // ran, not merely that the call returned 0.
    const std::string marker = folder + "started";
    const std::string tour = folder + "sub/tour";
    // The unnamed stream closes at the end of the statement, so the script is complete and no
    // longer open for writing when it is made executable and started.
    std::ofstream(tour) << "#!/bin/sh\ntouch '" << marker << "'\n";
    chmod(tour.c_str(), 0755);
    std::ofstream(folder + "plain") << "data";
    std::ofstream(folder + "a\"b") << "#!/bin/sh\n";
    chmod((folder + "a\"b").c_str(), 0755);

    // In order: a program outside the folder, a path with ".." that still ends at the valid
    // script, a file without execute permission, a name with a quote, a missing file, a relative
    // path, and the folder itself.
    for (const std::string& path : {std::string("/bin/true"), folder + "sub/../sub/tour", folder + "plain",
                                    folder + "a\"b", folder + "missing", std::string("sub/tour"), folder})
        EXPECT_EQ(LaunchProgramInFolder(path, folder), kErrProgramNotStarted) << path;
    EXPECT_FALSE(fs::exists(marker));

    EXPECT_EQ(LaunchProgramInFolder(tour, folder), 0);
    // A return of 0 does not mean the script has finished, so the marker is polled for up to 250 *
    // 20 ms = 5 seconds.
    for (int i = 0; i < 250 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(marker));
}

}  // namespace


namespace {

class HelpByCommand : public helptest::HelpFolders {
protected:
    // Runs the do phase with a record built from the two names. The record starts zeroed, so names
    // shorter than their fields end in a zero; size can be overridden to present a record of the
    // wrong length.
    WORD Topic(const char* file, const char* topic, WORD size = sizeof(HelpParameterRecord)) {
        HelpParameterRecord r{};
        r.size = size;
        std::strncpy(r.file, file, sizeof r.file);
        std::strncpy(r.topic, topic, sizeof r.topic);
        ActionContext c = Phase(kPhaseDo);
        c.commandId = kCmdHelpByTopic;
        return HelpByTopicCommand(&c, &r);
    }
};

// A file named by the record opens only from the help folders, whatever
// folder the record names; no file named is the program's help file; a
// field without its end is refused.
TEST_F(HelpByCommand, TheRecordsFileOpensOnlyFromTheHelpFolders) {
    const struct {
        const char* file;
        const char* topic;
        const char* opened;  // null: nothing shown
    } cases[] = {
        {"other.hlp", "Shapes", "other.hlp"},
        {"/elsewhere/sub/other.hlp", "Shapes", "other.hlp"},
        {"missing.hlp", "Shapes", nullptr},
        {"", "Shapes", "PLEXA.HLP"},
    };
    for (const auto& c : cases) {
        helptest::Shown().clear();
        const WORD e = Topic(c.file, c.topic);
        EXPECT_EQ(e == 0, c.opened != nullptr) << c.file;
        // This has to be an ASSERT, because the next line reads element 0.
        ASSERT_EQ(helptest::Shown().size(), c.opened ? 1u : 0u) << c.file;
        // rfind with position 0 is a test for a prefix: the file part of the URL must match, while
        // the fragment for the topic may follow it.
        if (c.opened) EXPECT_EQ(helptest::Shown()[0].rfind(Url(c.opened), 0), 0u) << helptest::Shown()[0];
    }
    helptest::Shown().clear();
    HelpParameterRecord r{};
    r.size = sizeof r;
    // Filling the whole field leaves no terminating zero. Emptying the file name afterwards makes
    // the topic the only unterminated field in the second call.
    std::memset(r.file, 'a', sizeof r.file);
    ActionContext c = Phase(kPhaseDo);
    EXPECT_EQ(HelpByTopicCommand(&c, &r), 200);
    r.file[0] = 0;
    std::memset(r.topic, 'a', sizeof r.topic);
    EXPECT_EQ(HelpByTopicCommand(&c, &r), 200);
    // A size of 40 does not match the record, and is refused with the same code even though both
    // names are good.
    EXPECT_EQ(Topic("other.hlp", "Shapes", 40), 200);
    EXPECT_TRUE(helptest::Shown().empty());
    CommandProperties p = kDefaultCommandProperties;
    c = Phase(kPhaseDescribe);
    ASSERT_EQ(HelpByTopicCommand(&c, &p), 0);
    EXPECT_EQ(p.parameterSize, sizeof(HelpParameterRecord));
    EXPECT_EQ(p.flags & (kPropRecorded | kPropRepeatable), 0u);
}

TEST_F(HelpByCommand, ContentsShowTheProgramsHelpAndTheCompatibleFileMustBeThere) {
    ActionContext c = Phase(kPhaseDo);
    c.commandId = kCmdHelpContents;
    ASSERT_EQ(HelpContentsCommand(&c, nullptr), 0);
    ASSERT_EQ(helptest::Shown().size(), 1u);
    EXPECT_EQ(helptest::Shown()[0].rfind(Url("PLEXA.HLP"), 0), 0u);
    // Without the program's file nothing opens.
    std::filesystem::remove(folder_ / "PLEXA.HLP");
    // Cleared here so that the last check covers both failing commands below.
    helptest::Shown().clear();
    EXPECT_NE(HelpContentsCommand(&c, nullptr), 0);
    c.commandId = kCmdCompatibleHelp;
    EXPECT_NE(CompatibleHelpCommand(&c, nullptr), 0);
    EXPECT_TRUE(helptest::Shown().empty());
}

}  // namespace
