// The bootstrapper and the launcher as programs: a stand-in setup program
// (a script) records how it was started and what its folder held.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/controls/standard_controls.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"
#include "setup/bootstrap/bootstrap.h"
#include "setup/launch/launch.h"
#include "setup/support/run_and_wait.h"
#include "setup/tests/test_files.h"

namespace {

using setup_test::Read;
using setup_test::Scratch;
using setup_test::Write;

// Splits at '\n' so that a closing newline adds no empty last line, while empty lines in between
// are kept: "a\n\nb\n" gives "a", "", "b". Empty text gives no lines, which the tests read as
// "setup did not run".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        // Without a further newline end is npos, and end - at is still at least the length of the
        // rest; substr cuts it to what is there.
        out.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

// The names are sorted because readdir promises no order. Names starting with a dot are passed
// over, and a folder that cannot be opened gives an empty list, the same as an empty folder.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A source folder: SETUP.INI, the stand-in setup program, the bootstrapper.
struct Source {
    // out and err lie in root rather than in folder or temp, so the records of a run appear
    // neither in the listing of the temporary folder nor as leftovers in temp.
    std::string root, folder, temp, out, err;
};

// Builds the tree for one test under a scratch folder named after it. The steps go from folders to
// files, since the files are written into source, and a test adds its own extra files afterwards.
Source MakeSource(const std::string& name, const std::string& ini) {
    Source s;
    s.root = Scratch("boot-" + name);
    s.folder = s.root + "/source";
    s.temp = s.root + "/tmp";
    s.out = s.root + "/started";
    s.err = s.root + "/messages";
    mkdir(s.folder.c_str(), 0755);
    mkdir(s.temp.c_str(), 0755);
    Write(s.folder + "/SETUP.INI", ini);
    // It records its path, its arguments, then the files beside it.
    Write(s.folder + "/fakesetup",
          "#!/bin/sh\nfor a in \"$0\" \"$@\"; do echo \"$a\"; done > " + s.out + "\nls \"$(dirname \"$0\")\" >> " + s.out +
              "\n",
          0755);
    Write(s.folder + "/setup.inf", "[setup]\n");
    // The bootstrapper has to sit in the source folder itself: without "/s" it takes the folder of
    // its own program file as the source.
    RunAndWait(0, {"/bin/cp", PLEXA_UNINSTAL, s.folder + "/uninstal"}, 0);
    return s;
}

// Each line of a file section reads target=source. The removal section leaves out setup.inf, so
// the listing written by the script shows which of the two sections was copied.
const char kIni[] =
    "[params]\nProgram=fakesetup\n[files]\nfakesetup=fakesetup\nsetup.inf=setup.inf\n"
    "[files - Uninstall]\nfakesetup=fakesetup\n";

// Runs the bootstrapper with the environment given and its messages into
// s.err; its exit code.
int Boot(const Source& s, const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    // env -i drops the caller's environment, so a TEMP or TMP set on the test machine cannot
    // decide where the temporary folder goes. The test's own variables follow, and a repeated
    // TMPDIR there replaces this one.
    std::vector<std::string> argv = {"/usr/bin/env", "-i", "TMPDIR=" + s.temp, "PLEXA_BACKEND=headless",
                                     "PATH=/usr/bin:/bin"};
    argv.insert(argv.end(), env.begin(), env.end());
    // The word "sh" becomes $0 of the -c script, so "$@" starts at the bootstrapper's path. exec
    // puts the bootstrapper in the shell's place, which makes the exit code its own, and the
    // redirection empties s.err at the start of each run.
    argv.insert(argv.end(), {"/bin/sh", "-c", "exec \"$@\" 2>" + s.err, "sh", s.folder + "/uninstal"});
    argv.insert(argv.end(), args.begin(), args.end());
    // Starts at a value that differs from 18, so a run that yields no exit code cannot pass for a
    // good one.
    int code = -1;
    EXPECT_EQ(RunAndWait(0, argv, 0, {}, &code), 1);
    return code;
}

// The temporary folder the setup program ran in (its first line's folder).
std::string RunFolder(const Source& s) {
    // Relies on the script writing $0 first: "/t/plexa-uninstal-x/fakesetup" gives
    // "/t/plexa-uninstal-x". Without a record the result is empty.
    const std::vector<std::string> l = Lines(Read(s.out));
    return l.empty() ? std::string() : l[0].substr(0, l[0].rfind('/'));
}

// Checks the whole argument vector. Without a "/s" of the caller's, "/S" and the source are put in
// front; without "/i", the copied setup.inf is named; the caller's own arguments follow as given.
TEST(Bootstrap, StartsTheSetupCopyWithTheSourceAndTheInformationFile) {
    const Source s = MakeSource("args", kIni);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> expected;  // after the program; "T" the temporary folder, "S" the source
    } cases[] = {
        {{"/s", "SRC", "/w"}, {"/i", "T/setup.inf", "/s", "SRC", "/w"}},
        {{"/i", "mine.inf"}, {"/S", "S", "/i", "mine.inf"}},
        {{"/s1", "/s"}, {"/S", "S", "/i", "T/setup.inf", "/s1", "/s"}},  // "/s" last: ignored
        {{"/y", "only-one"}, {"/S", "S", "/i", "T/setup.inf", "/y", "only-one"}},
        {{}, {"/S", "S", "/i", "T/setup.inf"}},
    };
    // The case is taken by value because its "SRC" placeholders are replaced by the real folder.
    for (Case c : cases) {
        for (std::string& a : c.args)
            if (a == "SRC") a = s.folder;
        // Removes the record of the case before, which would otherwise pass for a start that did
        // not happen.
        unlink(s.out.c_str());
        EXPECT_EQ(Boot(s, c.args), 18);
        const std::vector<std::string> lines = Lines(Read(s.out));
        const std::string temp = RunFolder(s);
        ASSERT_FALSE(lines.empty()) << c.args.size();
        EXPECT_EQ(temp.rfind(s.temp + "/plexa-uninstal-", 0), 0u) << temp;
        EXPECT_EQ(lines[0], temp + "/fakesetup");
        std::vector<std::string> expected;
        for (std::string e : c.expected) {
            if (e == "S" || e == "SRC") e = s.folder;
            // Dropping just the "T" keeps the slash: "T/setup.inf" becomes temp + "/setup.inf".
            // The folder's name differs from run to run, so it has to come from the record.
            if (e.rfind("T/", 0) == 0) e = temp + e.substr(1);
            expected.push_back(e);
        }
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + static_cast<long>(expected.size())),
                  expected);
        // The files of [files] were there while setup ran; afterwards the folder is gone.
        const std::vector<std::string> beside(lines.begin() + 1 + static_cast<long>(expected.size()), lines.end());
        EXPECT_EQ(beside, (std::vector<std::string>{"BLAHBLAH.INI", "fakesetup", "setup.inf"}));
        EXPECT_NE(access(temp.c_str(), F_OK), 0) << temp;
        EXPECT_EQ(Read(s.err), "");
    }
}

// The removal section is the one copied: setup.inf is still named after "/i", but the listing
// holds only BLAHBLAH.INI and the setup program.
TEST(Bootstrap, RemovalCopiesItsOwnFilesAndRunsAtOnce) {
    const Source s = MakeSource("removal", kIni);
    EXPECT_EQ(Boot(s, {"/s", s.folder, "/u", s.folder + "/uninstal"}), 18);
    const std::vector<std::string> lines = Lines(Read(s.out));
    const std::string temp = RunFolder(s);
    EXPECT_EQ(lines, (std::vector<std::string>{temp + "/fakesetup", "/i", temp + "/setup.inf", "/s", s.folder, "/u",
                                               s.folder + "/uninstal", "BLAHBLAH.INI", "fakesetup"}));
    EXPECT_NE(access(temp.c_str(), F_OK), 0);
}

TEST(Bootstrap, CopiesOrAppendsOneFileWithoutSetup) {
    const Source s = MakeSource("copy", kIni);
    Write(s.root + "/a", "first");
    Write(s.root + "/b", "second");
    // The order matters. "/z" first replaces "second" with "first", and "/y" then appends to that
    // result, giving "firstfirst"; the lost "second" shows that an existing target is overwritten.
    EXPECT_EQ(Boot(s, {"/z", s.root + "/a", s.root + "/b"}), 18);
    EXPECT_EQ(Read(s.root + "/b"), "first");
    EXPECT_EQ(Boot(s, {"/y", s.root + "/a", s.root + "/b"}), 18);
    EXPECT_EQ(Read(s.root + "/b"), "firstfirst");
    EXPECT_EQ(access(s.out.c_str(), F_OK), -1) << "no setup ran";
    EXPECT_TRUE(Names(s.temp).empty()) << "no temporary folder was made";
}

TEST(Bootstrap, TriesTempThenTmpThenTheSystemsFolder) {
    const Source s = MakeSource("bases", kIni);
    const std::string tmp = Scratch("boot-bases/other");
    // A plain file serves as the unusable base, as no folder can be made below it, whatever rights
    // the test runs with.
    Write(s.root + "/not-a-folder", "");
    Boot(s, {}, {"TEMP=" + s.root + "/not-a-folder", "TMP=" + tmp});
    EXPECT_EQ(RunFolder(s).rfind(tmp + "/plexa-uninstal-", 0), 0u) << RunFolder(s);
    Boot(s, {}, {"TEMP=" + s.root + "/not-a-folder", "TMP=" + s.root + "/not-a-folder"});
    EXPECT_EQ(RunFolder(s).rfind(s.temp + "/plexa-uninstal-", 0), 0u) << RunFolder(s);
    // The second TMPDIR replaces the one set by Boot, so no base is left to use. s.out still holds
    // the record of the run before, which is why the message is checked and not RunFolder.
    Boot(s, {}, {"TEMP=" + s.root + "/not-a-folder", "TMPDIR=" + s.root + "/not-a-folder"});
    EXPECT_NE(Read(s.err).find("Unable to create temporary directory"), std::string::npos) << Read(s.err);
}

// A section is copied line by line up to the first one that fails. In "empty" and "unopened"
// setup.inf comes after the failing line and is therefore absent, yet setup runs because its own
// copy came earlier. In "compressed" the setup program's own copy fails and nothing is started.
TEST(Bootstrap, SectionsAndTheirFailures) {
    struct Case {
        const char* name;
        std::string ini;
        std::vector<std::string> beside;  // files beside the setup program while it ran
        const char* message;              // a message of the run, or ""
        bool ran;
    } cases[] = {
        {"empty", "[params]\nProgram=fakesetup\n[files]\nfakesetup=fakesetup\nb=\nsetup.inf=setup.inf\n",
         {"BLAHBLAH.INI", "fakesetup"}, "", true},
        {"missing", "[params]\nProgram=nosuch\n[files]\nfakesetup=fakesetup\n", {}, "Couldn't execute program: ",
         false},
        {"unopened", "[params]\nProgram=fakesetup\n[files]\nfakesetup=fakesetup\nx=nosuch\nsetup.inf=setup.inf\n",
         {"BLAHBLAH.INI", "fakesetup"}, "Could not open file ", true},
        // A name that leaves the folder is not a file of it.
        {"leaving", "[params]\nProgram=../fakesetup\n[files]\nfakesetup=fakesetup\n../x=fakesetup\n",
         {"BLAHBLAH.INI", "fakesetup"}, "Could not open file ", false},
        {"compressed", "[params]\nProgram=packed\n[files]\npacked=packed\n", {}, "Could not copy file ", false},
    };
    for (const Case& c : cases) {
        const Source s = MakeSource(c.name, c.ini);
        // Written for each case, though "compressed" is the one whose section names it.
        Write(s.folder + "/packed", std::string("SZDD\x88\xF0\x27\x33", 8) + "rest", 0755);
        EXPECT_EQ(Boot(s, {}), 18);
        const std::vector<std::string> lines = Lines(Read(s.out));
        EXPECT_EQ(!lines.empty(), c.ran) << c.name;
        if (c.ran) {
            // Counted from the end, since the arguments come first in the record. An extra file
            // still shows: with setup.inf present the last two names would be fakesetup and
            // setup.inf, not BLAHBLAH.INI and fakesetup.
            const std::vector<std::string> beside(lines.end() - static_cast<long>(c.beside.size()), lines.end());
            EXPECT_EQ(beside, c.beside) << c.name;
        }
        if (*c.message) {
            EXPECT_NE(Read(s.err).find(c.message), std::string::npos) << c.name << ": " << Read(s.err);
        } else {
            EXPECT_EQ(Read(s.err), "") << c.name;
        }
        EXPECT_TRUE(Names(s.temp).empty()) << c.name << ": the temporary folder is gone";
    }
}

// _MSSETUP.BAT is copied like any other target but left in place by the clean-up. The folder is
// then not empty and cannot be removed, which is where the expected message comes from.
TEST(Bootstrap, KeptFilesSurviveTheCleanUp) {
    const Source s =
        MakeSource("kept", "[params]\nProgram=fakesetup\n[files]\nfakesetup=fakesetup\n_MSSETUP.BAT=fakesetup\n");
    EXPECT_EQ(Boot(s, {}), 18);
    const std::string temp = RunFolder(s);
    EXPECT_EQ(Names(temp), std::vector<std::string>{"_MSSETUP.BAT"});
    EXPECT_NE(Read(s.err).find("Couldn't remove temporary directory: " + temp), std::string::npos);
}

// The refused path ends the run before setup is started, and the temporary folder must still be
// gone afterwards.
TEST(Bootstrap, APathOverTheLimitIsRefused) {
    const Source s = MakeSource("long", kIni);
    EXPECT_EQ(Boot(s, {"/s", "/" + std::string(300, 'x')}), 18);
    EXPECT_NE(Read(s.err).find("Could not open file /xxx"), std::string::npos) << Read(s.err);
    EXPECT_EQ(access(s.out.c_str(), F_OK), -1);
    EXPECT_TRUE(Names(s.temp).empty());
}

TEST(Bootstrap, TheWaitDialogShowsTitleAndMessage) {
    InstallStandardControls();
    // This test works on the state inside the test process, not on a started program, so it resets
    // that state before and after to keep other tests unaffected.
    ResetBootstrap();
    Bootstrap().title = "Plexa Setup";
    Bootstrap().message = "Copying the setup files...";
    HWND dialog = ShowBootstrapWaitDialog();
    ASSERT_NE(dialog, 0u);
    char text[80] = {};
    GetWindowTextA(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Plexa Setup");
    GetWindowTextA(GetWindow(dialog, GW_CHILD), text, sizeof text);
    EXPECT_STREQ(text, "Copying the setup files...");
    RECT r{};
    GetWindowRect(dialog, &r);
    EXPECT_EQ(r.left % 8, 0) << "the left edge on a multiple of 8";
    EXPECT_TRUE(IsWindowVisible(dialog));
    DestroyWindow(dialog);
    ResetBootstrap();
}

TEST(Launcher, StartsSetupFromItsFolderWithW) {
    // A folder with and without its trailing '/' must give the same program path.
    EXPECT_EQ(LauncherCommand({"/opt/x/setuplaunch"}, "/opt/x/"), (std::vector<std::string>{"/opt/x/setupmain", "/w"}));
    EXPECT_EQ(LauncherCommand({"/opt/x/setuplaunch", "/s3", "a b"}, "/opt/x"),
              (std::vector<std::string>{"/opt/x/setupmain", "/w", "/s3", "a b"}));
    // As a program: not waited for, always 18, nothing said when setupmain is missing.
    const std::string dir = Scratch("launch");
    RunAndWait(0, {"/bin/cp", PLEXA_SETUPLAUNCH, dir + "/setuplaunch"}, 0);
    int code = -1;
    // Here the launcher's path itself is $0 of the script, so no placeholder word is needed before
    // it.
    ASSERT_EQ(RunAndWait(0, {"/bin/sh", "-c", "exec \"$0\" 2>" + dir + "/err", dir + "/setuplaunch"}, 0, {}, &code), 1);
    EXPECT_EQ(code, 18);
    EXPECT_EQ(Read(dir + "/err"), "");
    Write(dir + "/setupmain", "#!/bin/sh\necho \"$@\" > " + dir + "/started\n", 0755);
    ASSERT_EQ(RunAndWait(0, {dir + "/setuplaunch", "/s3", "x y"}, 0, {}, &code), 1);
    EXPECT_EQ(code, 18);
    // The launcher returns before setupmain has written its record, so the test polls for at most
    // 500 times 10 ms, about five seconds.
    for (int i = 0; i < 500 && Read(dir + "/started").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Read(dir + "/started"), "/w /s3 x y\n");
}

}  // namespace
