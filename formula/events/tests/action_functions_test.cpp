/*
 * Checks the action functions by storing a formula in the double-click cell of sheet 5, triggering
 * it and looking at what came out. Most actions leave a parameter record in the action queue,
 * which the tests compare byte by byte or run with RunDeferredActions to see what the fakes
 * receive. Sounds and beeps act at once, so a fake sound module and a counter note them. The queue
 * keeps its records between clicks within a test until they are run, so later counts include
 * earlier clicks.
 */
#include "formula/events/action_functions.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/base/app_control_block.h"
#include "formula/events/tests/events_fixture.h"
#include "platform/kernel/modules.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"

namespace {

using namespace events_test;
using recalc_test::kScratch;

// The sound library as a built-in module: names ending in ".wav" play.
struct Played {
    std::string name;
    DWORD flags;
};
std::vector<Played> g_played;
// Succeeds for "ding.wav" and fails for "SystemStart" and "quiet", which gives the tests both
// outcomes. A bare ".wav" fails too, since the name must be longer than four characters.
BOOL FakePlaySound(LPCSTR name, HMODULE, DWORD flags) {
    g_played.push_back({name, flags});
    std::string n = name;
    return n.size() > 4 && n.substr(n.size() - 4) == ".wav";
}
// Needed for its proc pointer only, which the next table exports under another name.
const PlexaExport kSoundExports[] = {PLEXA_EXPORT(2, FakePlaySound)};
// Exported under the name the program asks for.
const PlexaExport kNamedSoundExports[] = {{2, "PlaySoundA", kSoundExports[0].proc}};
const PlexaModuleRecord kSoundModule = {"winmm", kNamedSoundExports, 1};

int g_beeps = 0;
void CountBeep() { ++g_beeps; }

class ActionFunctionsTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // Registered by these tests only: each runs in a process of its own,
        // beside tests of the same program that have no sound library.
        static const bool registered = PlexaRegisterModule(&kSoundModule);
        ASSERT_TRUE(registered);
        MakeEventSheet(5);
        ui.Beep = &CountBeep;
        // The address of a fixture member is registered, so TearDown has to withdraw it before the
        // fixture object goes.
        RegisterShellUiServices(&ui);
        g_played.clear();
        g_beeps = 0;
    }
    void TearDown() override {
        RegisterShellUiServices(nullptr);
        EventsTest::TearDown();
    }
    // Double-clicks sheet 5 whose EventDblClick holds the formula.
    void Click(const char* formula, EvaluationSource source = kEvalSourceUserEvent) {
        // The formula replaces the previous one in the cell. An ASSERT that fails in here leaves
        // only this helper, not the test that called it.
        SetText(5, kEventSection, kEventsRow, kCellEventDblClick, formula);
        ASSERT_EQ(DoubleClick(5, source), 0);
    }
    // Gives an empty string when no text service is registered or the handle cannot be read.
    std::string Text(DWORD handle) {
        char b[300];
        const QueuedTextServices* t = QueuedTexts();
        return t && t->ReadText && t->ReadText(handle, b, sizeof b) ? b : "";
    }
    static DWORD Dword(const std::vector<BYTE>& b, size_t at) {
        // Joins four bytes, lowest first: 01 01 00 00 gives 0x101. The top byte becomes a DWORD
        // before the shift, because a byte of 0x80 or more shifted by 24 would not fit a signed
        // int.
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | DWORD(b[at + 3]) << 24;
    }
    ShellUiServices ui{};
};

TEST_F(ActionFunctionsTest, RecordsAreQueuedInCallOrderWithTheirBytes) {
    Click("OPENGROUPWIN()+DOOLEVERB(\"Edit\")+GOTOPAGE(\"Page-2\")+RUNADDON(\"Org Chart\")+"
          "HELP(\"plexa.hlp!Shapes\")+DOCMD(1016)+OPENFILE(\"C:\\plans\\site.pxd\")+OPENTEXTWIN()");
    std::vector<std::vector<BYTE>> q = Queued();
    ASSERT_EQ(q.size(), 8u);
    // The first four bytes are the fixture's document handle 0x101, low byte first, and the last
    // two are the sheet, 5.
    const std::vector<BYTE> target = Bytes({0x01, 0x01, 0, 0, 3, 0, 0xFF, 0xFF, 5, 0});
    EXPECT_EQ(q[0], target);
    std::vector<BYTE> verb = target;
    // The verb's record is the ten target bytes followed by 80 bytes of text, hence the 90 and the
    // text at offset 10.
    verb.resize(90, 0);
    EXPECT_EQ(q[1], WithText(verb, 10, "Edit"));
    // The 2 is the number that the fixture's FindPage gives for "Page-2".
    EXPECT_EQ(q[2], Bytes({2, 0, 0, 0, 0, 0}));
    // Two four-byte text handles, for the name and the arguments, and 22 more bytes make 30.
    ASSERT_EQ(q[3].size(), 30u);
    EXPECT_EQ(Text(Dword(q[3], 0)), "Org Chart");
    EXPECT_EQ(Dword(q[3], 4), 0u);  // no arguments
    EXPECT_EQ(std::vector<BYTE>(q[3].begin() + 8, q[3].end()),
              Bytes({0, 0, 0, 0, 0, 0, 0x01, 0x01, 0, 0, 3, 0, 0xFF, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(q[4], WithText(Bytes({}, 80), 0, "plexa.hlp!Shapes"));
    // 1016 is 0x03F8, stored low byte first.
    EXPECT_EQ(q[5], Bytes({0xF8, 0x03}));
    ASSERT_EQ(q[6].size(), 4u);
    EXPECT_EQ(Text(Dword(q[6], 0)), "C:\\plans\\site.pxd");
    EXPECT_EQ(q[7], Bytes({5, 0}));
    // Every function gives FALSE but DOCMD, which gives the queue's 0.
    EXPECT_EQ(Number(5, kEventSection, kEventsRow, kCellEventDblClick), 0);
}

TEST_F(ActionFunctionsTest, TextsAreCutToTheirRecords) {
    std::string longText(85, 'v');
    Click(("DOOLEVERB(\"" + longText + "\")+HELP(\"" + longText + "\")").c_str());
    std::vector<std::vector<BYTE>> q = Queued();
    ASSERT_EQ(q.size(), 2u);
    // Reading stops at the first zero byte, so equality with 79 letters also proves that the 80th
    // byte ends the text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&q[0][10])), std::string(79, 'v'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&q[1][0])), std::string(79, 'v'));
}

TEST_F(ActionFunctionsTest, NothingActsUnlessAsked) {
    const char* everything =
        "OPENGROUPWIN()+OPENSHEETWIN()+DOOLEVERB(\"\")+GOTOPAGE(\"Page-2\")+OPENPAGE(\"Page-2\")+"
        "HELP(\"x\")+OPENFILE(\"a.pxd\")+OPENTEXTWIN()+DEFAULTEVENT()+PLAYSOUND(\"ding.wav\",0,1,0)+DOCMD(1016)";
    // Both sources lack the user's standing, so the whole sum must leave the queue, the sound
    // library and the beeper alone.
    for (EvaluationSource source : {kEvalSourceRecalc, kEvalSourceProgram}) {
        Click(everything, source);
        EXPECT_TRUE(Queued().empty()) << int(source);
        EXPECT_TRUE(g_played.empty());
        EXPECT_EQ(g_beeps, 0);
        EXPECT_EQ(Number(5, kEventSection, kEventsRow, kCellEventDblClick), 1) << int(source);  // DOCMD's 1
    }
    // Automation acts as the user does.
    Click(everything, kEvalSourceAutomation);
    // The formula makes eleven calls. Ten queue a record; PLAYSOUND is the eleventh and goes
    // straight to the sound library.
    EXPECT_EQ(Queued().size(), 10u);
    EXPECT_EQ(g_played.size(), 1u);
}

TEST_F(ActionFunctionsTest, TheModeFlagStopsTheWindowAndPageActionsOnly) {
    SetApplicationModeFlag(1);
    Click("OPENGROUPWIN()+OPENSHEETWIN()+DOOLEVERB(\"Edit\")+GOTOPAGE(\"Page-2\")+OPENPAGE(\"Page-2\")+DOCMD(1016)");
    // Of the six calls only DOCMD gets through while the flag is set.
    EXPECT_EQ(Queued(), std::vector<std::vector<BYTE>>{Bytes({0xF8, 0x03})});
    SetApplicationModeFlag(0);
    Click("GOTOPAGE(\"No such page\")+OPENPAGE(\"Page-2\")");
    std::vector<std::vector<BYTE>> q = Queued();
    // The first record is still the DOCMD from above, since nothing emptied the queue. The unknown
    // page adds none, so the second belongs to OPENPAGE, whose third byte is 1 where GOTOPAGE
    // writes 0.
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1], Bytes({2, 0, 1, 0, 0, 0}));
}

TEST_F(ActionFunctionsTest, AddOnsRunOnlyWhenInstalledAndUnderRecalculationToo) {
    // Cells that recalculation runs again and again, as the continuous
    // refresh of a data add-on does with the time cell.
    SetText(5, kScratch, 0, 0, "RUNADDON(\"Org Chart\")");
    SetText(5, kScratch, 0, 1, "RUNADDON(\"Not Installed\")");
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 0, kScratch, 0}), 0);
        ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 0, kScratch, 1}), 0);
        ASSERT_EQ(Recalculate(nullptr, 0), 0);
    }
    EXPECT_EQ(Queued().size(), 3u);  // at the write and at each recalculation
    // Arguments go as one argument, after the switches naming the target.
    Click("RUNADDONWARGS(\"Org Chart\", \"a b; /x=c\")+RUNADDONWARGS(\"Org Chart\", \"\")");
    RunDeferredActions();
    // Three runs come from the Scratch cell and two from the click, so the click's runs are
    // numbers 3 and 4.
    ASSERT_EQ(later.addonRuns.size(), 5u);
    EXPECT_EQ(later.addonRuns[3].name, "Org Chart");
    // The target in decimal: document 0x101 is 257, page 0xFFFF is 65535, and the shape is sheet
    // 5.
    EXPECT_EQ(later.addonRuns[3].switches, "/doc=257 /page=65535 /shape=5");
    EXPECT_TRUE(later.addonRuns[3].hasArguments);
    EXPECT_EQ(later.addonRuns[3].arguments, "a b; /x=c");
    // An empty argument string reaches the add-on as a null pointer, just as if none had been
    // given.
    EXPECT_FALSE(later.addonRuns[4].hasArguments);
    // Once the actions have run, text handle 1 reads as nothing.
    EXPECT_EQ(QueuedTexts()->ReadText(1, nullptr, 0), 0);
    // An erroneous argument string makes it RUNADDON; an erroneous name runs nothing.
    Click("RUNADDONWARGS(\"Org Chart\", 1/0)+RUNADDONWARGS(1/0, \"a\")");
    RunDeferredActions();
    ASSERT_EQ(later.addonRuns.size(), 6u);
    EXPECT_EQ(later.addonRuns[5].name, "Org Chart");
    EXPECT_FALSE(later.addonRuns[5].hasArguments);
}

struct HelpRun {
    std::string file, topic;
};
std::vector<HelpRun> g_helps;
WORD HelpCommand(ActionContext* ctx, void* parameter) {
    // Notes the call only in the do phase and only when it has a record; other calls succeed
    // without a trace.
    if (ctx->phase != kPhaseDo || !parameter) return 0;
    const HelpParameterRecord* r = static_cast<const HelpParameterRecord*>(parameter);
    g_helps.push_back({r->file, r->topic});
    return 0;
}

TEST_F(ActionFunctionsTest, HelpOpensFilesOnlyFromTheHelpFolders) {
    namespace fs = std::filesystem;
    // The process number in the name keeps test processes that run side by side out of each
    // other's folder.
    fs::path folder = fs::temp_directory_path() / ("plexa_help_" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "plexa.hlp") << "help";
    std::string list = folder.string();
    // HelpPath points into the buffer of list, so list must neither change nor go out of scope
    // before the pointer is cleared at the end.
    rsvd_appcb.HelpPath = list.data();
    g_helps.clear();
    static const CommandProperties kHelp = {kLevelNone, sizeof(HelpParameterRecord), {0, 0, 0, 0, 0}, kPropNoUndo};
    SetCommandHandler(kCmdShowHelp, &HelpCommand);
    SetCommandPropertyRecord(kCmdShowHelp, &kHelp);
    // The folder holds plexa.hlp alone, so the three names in the middle open nothing and only the
    // first and last calls reach the command.
    Click("HELP(\"plexa.hlp!Shapes\")+HELP(\"..\\secret.hlp!x\")+HELP(\"/etc/passwd!x\")+HELP(\"none.hlp!x\")+"
          "HELP(\"C:\\elsewhere\\plexa.hlp\")");
    RunDeferredActions();
    ASSERT_EQ(g_helps.size(), 2u);
    EXPECT_EQ(g_helps[0].topic, "Shapes");
    EXPECT_NE(g_helps[0].file.find("plexa.hlp"), std::string::npos);
    // A name with a folder opens the file of that name in the help folders,
    // at its contents.
    EXPECT_EQ(g_helps[1].file, g_helps[0].file);
    EXPECT_EQ(g_helps[1].topic, "");
    SetCommandHandler(kCmdShowHelp, nullptr);
    rsvd_appcb.HelpPath = nullptr;
    fs::remove_all(folder);
}

TEST_F(ActionFunctionsTest, PlaySoundCallsTheSoundLibraryWithItsFlags) {
    // After the name come alias, beep and wait. The first call does not wait, hence kSoundAsync.
    // The second names an alias, and the third fails like the second but asks for no beep.
    Click("PLAYSOUND(\"ding.wav\",0,1,0)+PLAYSOUND(\"SystemStart\",1,1,1)+PLAYSOUND(\"quiet\",0,0,1)");
    ASSERT_EQ(g_played.size(), 3u);
    EXPECT_EQ(g_played[0].flags, 0x2012u | kSoundFileName | kSoundAsync);
    EXPECT_EQ(g_played[1].flags, 0x2012u | kSoundAlias);
    EXPECT_EQ(g_played[2].flags, 0x2012u | kSoundFileName);
    EXPECT_EQ(g_beeps, 1);  // the alias failed and asked for a beep
    SetText(5, kScratch, 0, 0, "0");
    Click("PLAYSOUND(\"ding.wav\",0,0,0)");
    EXPECT_EQ(Number(5, kEventSection, kEventsRow, kCellEventDblClick), 1);
    // The sound was played during the evaluation itself, so no record is left to run later.
    EXPECT_TRUE(Queued().empty());
}

}  // namespace
