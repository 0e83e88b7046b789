#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/kernel/profile.h"
#include "platform/kernel/settings_folder.h"
#include "setup/setupmain/file_groups.h"
#include "setup/setupmain/manifest.h"
#include "setup/setupmain/removal.h"
#include "setup/setupmain/settings_writes.h"
#include "setup/setupmain/setup_state.h"
#include "setup/setupmain/toolbar_buttons.h"
#include "setup/setupmain/tests/dialog_script.h"
#include "setup/toolkit/inf_reader.h"
#include "setup/tests/test_files.h"
#include "setup/toolkit/symbols.h"
#include "tests/support/test_env.h"

namespace {

using setup_test::Read;
using setup_test::Write;

struct Applications {
    std::string root, d, word, run, windows;
};

// Two applications found through WIN.INI's extensions, the custom files in
// setup's custom folder, and the entries of "Custom".
Applications Prepare(const std::string& name, bool system, int buttons) {
    Applications a;
    a.root = TestRootDir() + "/toolbar-" + name;
    mkdir(a.root.c_str(), 0755);
    // The reset has to come before the fields below are set, and a test that wants other values or
    // a frame sets them after Prepare.
    ResetSetupRun();
    SetSymbolValue("STF_MODE", "NORMAL");
    ::Run().platformSuffix = "32";
    ::Run().unattended = 1;
    ::Run().systemRun = system;
    ::Run().toolbarButtons = buttons;
    a.d = a.root + "/Plexa";
    mkdir(a.d.c_str(), 0755);
    InitFileGroups();
    Folder(SetupFolder::Install) = a.d;
    SetupFolders(1 | 2);
    // The parent stands first, since mkdir makes one level at a time.
    for (const char* f : {"/System", "/System/Custom"}) mkdir((a.d + f).c_str(), 0755);
    // Each file contains its own name, so reading a copy also tells which file it came from.
    for (const char* f : {"btnA.dll", "btnB.dll", "plexa.dot", "plexa.xlt"}) Write(a.d + "/System/Custom/" + f, f);
    a.word = a.root + "/word";
    a.run = a.root + "/sheet";
    mkdir(a.word.c_str(), 0755);
    mkdir(a.run.c_str(), 0755);
    Write(a.word + "/wordapp", "#!/bin/sh\n", 0755);
    Write(a.word + "/normal.dot", "n");
    // The program writes its arguments to "ran": the file's existence proves that it was started,
    // its text with what.
    Write(a.run + "/runapp", "#!/bin/sh\necho \"$@\" > \"" + a.root + "/ran\"\n", 0755);
    a.windows = SettingsFolderHostPath();
    // The value starts as "old", so an entry that was left alone can be told from one that was
    // carried out.
    Write(a.windows + "/wordapp.ini", "[Toolbar]\nButton=old\n");
    WriteProfileStringA("Extensions", "doc", (a.word + "/wordapp ^.doc").c_str());
    WriteProfileStringA("Extensions", "xls", (a.run + "/runapp ^.xls").c_str());
    ::Run().setupIni = a.root + "/SETUP.INI";
    // The first two entries are usable. "evil" names a file outside the custom folder, and "wrong"
    // looks for othername while the xls extension leads to runapp.
    Write(::Run().setupIni,
          "[Custom]\n"
          "word=1,1,1,wordapp,Word App,btnA.dll,plexa.dot,doc,wordapp.ini,normal.dot,Toolbar,Button,plexa,btnB.dll\n"
          "sheet=1,0,0,runapp,Sheet App,,plexa.xlt,xls,--add --quiet,0,1\n"
          "evil=1,0,1,wordapp,Evil,..\\..\\evil.dll,plexa.dot,doc,wordapp.ini,normal.dot,Toolbar,Button,x,\n"
          "wrong=1,0,0,othername,Wrong,,plexa.xlt,xls,,0,1\n");
    return a;
}

TEST(ToolbarButtons, EachTypeOfEntry) {
    const Applications a = Prepare("types", true, 1);
    // The two unusable entries are passed over and do not turn the result into an error.
    EXPECT_EQ(AddToolbarButtons(), 0);
    EXPECT_EQ(Read(a.word + "/btnA.dll"), "btnA.dll");
    EXPECT_EQ(Read(a.word + "/btnB.dll"), "btnB.dll");
    EXPECT_EQ(Read(a.word + "/plexa.dot"), "plexa.dot");
    EXPECT_EQ(Read(a.windows + "/wordapp.ini"), "[Toolbar]\nButton=plexa\n");
    EXPECT_EQ(Read(a.root + "/ran"), "--add --quiet " + a.d + "/System/Custom/plexa.xlt\n")
        << "the program runs with its arguments and the custom file as a vector";
    EXPECT_NE(access((a.root + "/evil.dll").c_str(), F_OK), 0) << "a field leaving the folder is refused";
    const std::vector<ToolbarApplication> apps = ReadApplicationList("Custom");
    // Refused entries stay in the list, marked unusable, so the indexes follow the order of the
    // section: 2 is "evil" and 3 is "wrong".
    ASSERT_EQ(apps.size(), 4u);
    EXPECT_TRUE(apps[0].usable);
    EXPECT_TRUE(apps[1].usable);
    EXPECT_FALSE(apps[2].usable);
    EXPECT_FALSE(apps[3].usable) << "the found program must have the entry's name";
}

// Either condition is enough to stop the work: a system run with the buttons switched off, and a
// user's run with them switched on.
TEST(ToolbarButtons, NobAndAUserRunLeaveOtherApplicationsAlone) {
    const Applications nob = Prepare("nob", true, 0);
    EXPECT_EQ(AddToolbarButtons(), 0);
    EXPECT_NE(access((nob.word + "/btnA.dll").c_str(), F_OK), 0);
    EXPECT_NE(access((nob.root + "/ran").c_str(), F_OK), 0);
    const Applications user = Prepare("user", false, 1);
    EXPECT_EQ(AddToolbarButtons(), 0);
    EXPECT_NE(access((user.word + "/btnA.dll").c_str(), F_OK), 0) << "another application's folder is not a user's";
    EXPECT_EQ(Read(user.windows + "/wordapp.ini"), "[Toolbar]\nButton=old\n");
}

TEST(ToolbarButtons, TheUserChoosesTheApplications) {
    using namespace dialog_script;
    struct Case {
        const char* name;
        std::vector<int> chosen;  // the entries left chosen, then OK; none: Cancel
        bool cancel, wordChanged, sheetRan;
    };
    const Case cases[] = {
        {"both", {0, 1}, false, true, true},
        {"word only", {0}, false, true, false},
        {"none chosen", {}, false, false, false},
        {"cancel", {0, 1}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case goes into the folder's name, so files left by one case cannot make
        // the next one pass.
        const Applications a = Prepare("choice-" + std::to_string(&c - cases), true, 1);
        ::Run().unattended = 0;
        HWND frame = OpenFrame();
        ::Run().frame = frame;
        std::string offered;
        LRESULT shownChosen = 0;
        StartScript(frame, {{273, [&](HWND d) {
                                 for (int i = 0; i < 2; ++i) {
                                     char t[100] = {};
                                     SendDlgItemMessageA(d, 10, LB_GETTEXT, i, reinterpret_cast<LPARAM>(t));
                                     offered += std::string(t) + ";";
                                 }
                                 shownChosen = SendDlgItemMessageA(d, 10, LB_GETSELCOUNT, 0, 0);
                                 // The cancel case leaves both entries chosen, which shows that
                                 // button 2 discards the choice and that it is not an empty list
                                 // that stops the work.
                                 Choose(d, c.chosen);
                                 Press(d, c.cancel ? 2 : 1);
                             }}});
        EXPECT_EQ(AddToolbarButtons(), 0);
        ExpectScriptDone();
        CloseFrame(frame);
        EXPECT_EQ(offered, "Word App;Sheet App;") << "only the usable entries are offered";
        EXPECT_EQ(shownChosen, 2) << "every entry starts chosen";
        EXPECT_EQ(Read(a.word + "/btnA.dll"), "btnA.dll") << "the copies happen as the list is read";
        EXPECT_EQ(Read(a.windows + "/wordapp.ini"), c.wordChanged ? "[Toolbar]\nButton=plexa\n" : "[Toolbar]\nButton=old\n");
        EXPECT_EQ(access((a.root + "/ran").c_str(), F_OK) == 0, c.sheetRan);
    }
}

// Removal lists the files of a "Remove" entry's application only where the
// install recorded copying them, and copies nothing again.
TEST(ToolbarButtons, RemovalListsOnlyTheRecordedCopies) {
    const Applications a = Prepare("removal", true, 1);
    // Starts with an empty manifest, so that the copies recorded are those of the call below.
    ResetManifest();
    ASSERT_EQ(AddToolbarButtons(), 0);
    ManifestAdd({"install", a.d});
    const std::string setup = a.root + "/setupfolder";
    mkdir(setup.c_str(), 0755);
    // The manifest goes through its text and a file, as removal reads it from disk and not from
    // the install's memory.
    Write(setup + "/setup.manifest", ManifestText());
    ASSERT_TRUE(LoadRemovalManifest(setup));
    // Makes extra.dll available for copying, so its absence beside the application later means
    // something.
    Write(a.d + "/System/Custom/extra.dll", "extra");
    // "word" names the three copies the install recorded. "again" names normal.dot, which belongs
    // to the application and was never recorded, and extra.dll, so neither may be listed.
    Write(::Run().setupIni,
          "[Remove]\n"
          "word=1,1,1,wordapp,Word App,btnA.dll,plexa.dot,doc,wordapp.ini,normal.dot,Toolbar,Button,plexa,btnB.dll\n"
          "again=1,0,1,wordapp,Word App,normal.dot,,doc,wordapp.ini,normal.dot,Toolbar,Button,plexa,extra.dll\n");
    // The list starts out empty, so what it holds afterwards comes from the call alone.
    SetSymbolList("DOOM", {});
    RemoveToolbarButtonFiles();
    const std::vector<std::string> listed = *SymbolList("DOOM");
    EXPECT_EQ(listed, (std::vector<std::string>{a.word + "/btnB.dll", a.word + "/btnA.dll", a.word + "/plexa.dot"}));
    EXPECT_NE(access((a.word + "/extra.dll").c_str(), F_OK), 0) << "nothing is copied at removal";
    // Both states outlive the test, so they are cleared for the tests that follow.
    ResetRemoval();
    ResetManifest();
}

}  // namespace
