// Removal end to end: the install source's bootstrapper installs unattended
// through its temporary copy, the user and the program then change a few
// things, and the uninstall entry's command, run unattended, leaves every
// tree as it was before the install but for what the user made or changed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/profile.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/kernel/settings_folder.h"
#include "setup/setupmain/command_line.h"
#include "setup/setupmain/desktop_entries.h"
#include "setup/setupmain/inf_preparation.h"
#include "setup/setupmain/removal.h"
#include "setup/setupmain/settings_writes.h"
#include "setup/setupmain/setup_state.h"
#include "setup/setupmain/setup_steps.h"
#include "setup/setupmain/manifest.h"
#include "setup/setupmain/tests/dialog_script.h"
#include "setup/setupmain/tests/install_fixture.h"

namespace {

using namespace install_fixture;

// A program folder with a template, a help file and a stencil beside the
// program, each dated as the program folder's files are.
void AddGroupFiles(const std::string& program) {
    for (const char* f : {"/Template", "/Help", "/Stencils"}) mkdir((program + f).c_str(), 0755);
    Write(program + "/Template/Basic.pxt", std::string(500, 'T'));
    Write(program + "/Help/plexa.hlp", std::string(800, 'H'));
    Write(program + "/Stencils/Basic.pxs", std::string(600, 's'));
    const timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    for (const char* f : {"/Template/Basic.pxt", "/Help/plexa.hlp", "/Stencils/Basic.pxs"})
        utimensat(AT_FDCWD, (program + f).c_str(), times, 0);
}

std::map<std::string, Node> Snapshot(const Install& in) {
    std::map<std::string, Node> t;
    Tree(in.root, "", t);
    return t;
}

// Paths added, removed or changed between two snapshots.
std::set<std::string> Changes(const std::map<std::string, Node>& before, const std::map<std::string, Node>& after) {
    std::set<std::string> out;
    for (const auto& [path, node] : before) {
        auto it = after.find(path);
        if (it == after.end() || !(it->second == node)) out.insert(path);
    }
    for (const auto& [path, node] : after)
        if (!before.count(path)) out.insert(path);
    return out;
}

// The changes outside the temporary folder; there the copies' channel
// folder may stay, and the runs' private folders must go.
std::set<std::string> ChangesOutsideTemp(const std::map<std::string, Node>& before, const Install& in) {
    std::set<std::string> changes = Changes(before, Snapshot(in));
    for (auto it = changes.begin(); it != changes.end();) {
        if (it->rfind("/tmp/", 0) == 0) {
            EXPECT_NE(it->rfind("/tmp/plexa-setup-", 0), 0u) << *it;
            EXPECT_NE(it->rfind("/tmp/plexa-uninstal-", 0), 0u) << *it;
            it = changes.erase(it);
        } else {
            ++it;
        }
    }
    return changes;
}

std::string UninstallCommandOf(const Install& in) {
    const std::string registry = Read(in.config + "/plexa/registry.txt");
    const size_t at = registry.find("\"UninstallString\"");
    if (at == std::string::npos) return {};
    const size_t open = registry.find('"', at + 18);
    const size_t close = registry.find('"', open + 1);
    return registry.substr(open + 1, close - open - 1);
}

void RemoveEndToEnd(uid_t uid, bool system) {
    Install in = Prepare(uid, {}, AddGroupFiles);
    if (uid != 0) {
        mkdir(in.prefix.c_str(), 0755);
        ChownTree(in.prefix, uid);
    }
    // The user's own default for another type stays through it all.
    Write(in.config + "/mimeapps.list", "[Default Applications]\ntext/plain=other.desktop\n");
    if (uid != 0) ChownTree(in.config, uid);
    const std::map<std::string, Node> before = Snapshot(in);

    ASSERT_EQ(RunAs(uid, in, {in.source + "/uninstal", "/s1", "/p", in.prefix}), 18);
    const std::string setup = in.prefix + "/System/Setup32";
    ASSERT_EQ(access((setup + "/uninstal").c_str(), X_OK), 0) << "the removal program is installed";
    ASSERT_EQ(access((in.prefix + "/Template/Basic.pxt").c_str(), F_OK), 0);
    // The uninstall entry names the removal program and the setup folder
    // (in the file %22 is a quote, %00 the terminating zero).
    EXPECT_EQ(UninstallCommandOf(in),
              "%22" + setup + "/uninstal%22 /s %22" + setup + "%22 /u %22" + setup + "/uninstal%22%00");
    std::vector<ManifestEntry> manifest;
    ASSERT_TRUE(ReadManifest(setup + "/setup.manifest", &manifest));
    bool entryRecorded = false;
    for (const ManifestEntry& e : manifest)
        entryRecorded = entryRecorded || (e.kind == "registry" && e.what.find("\\Uninstall\\") != std::string::npos);
    EXPECT_TRUE(entryRecorded);
    const std::string apps = (system ? in.data : in.home + "/.local/share") + "/applications";
    ASSERT_EQ(access((apps + "/plexa-plexa.desktop").c_str(), F_OK), 0);
    if (!system) {
        EXPECT_NE(Read(in.config + "/mimeapps.list").find("plexa-plexa.desktop"), std::string::npos);
    }
    unlink((in.home + "/plexa-started").c_str());

    // What the user and the program do meanwhile.
    Write(in.prefix + "/Template/Basic.pxt", "the user's own template");
    Write(in.prefix + "/notes.txt", "added by the user");
    Write(in.prefix + "/Drawings/mine.pxd", "a drawing");
    Write(in.prefix + "/System/PLEXA.BIN", "made by the program");
    Write(in.prefix + "/Help/plexa.GID", "help index");
    if (uid != 0) ChownTree(in.prefix, uid);

    // The entry's command, unattended, from the installed setup folder.
    ASSERT_EQ(RunAs(uid, in, {setup + "/uninstal", "/s", setup, "/u", setup + "/uninstal", "/s1"}), 18);
    EXPECT_EQ(Read(in.home + "/plexa-started"), "/u\n" + in.prefix + "\n") << "the program's own removal ran in D";
    unlink((in.home + "/plexa-started").c_str());

    std::set<std::string> expected = {"/prefix/Template", "/prefix/Template/Basic.pxt", "/prefix/notes.txt",
                                      "/prefix/Drawings", "/prefix/Drawings/mine.pxd",
                                      // the layer's registry keeps its file, without our keys
                                      "/config/plexa", "/config/plexa/registry.txt"};
    if (system) expected.insert("/prefix");  // setup made D; what the user left keeps it
    std::set<std::string> changes = ChangesOutsideTemp(before, in);
    // The user's default list is written anew, to the same text (checked
    // below): whether the rewrite shows as a change depends on the clock.
    changes.erase("/config/mimeapps.list");
    EXPECT_EQ(changes, expected);
    const std::string registry = Read(in.config + "/plexa/registry.txt");
    EXPECT_EQ(registry.find("Uninstall\\Plexa"), std::string::npos) << registry;
    EXPECT_EQ(registry.find("SOFTWARE\\Plexa"), std::string::npos) << registry;
    EXPECT_EQ(Read(in.config + "/mimeapps.list"), "[Default Applications]\ntext/plain=other.desktop\n");
}

TEST(Removal, ForTheSystemLeavesTheTreesAsBefore) {
    if (geteuid() != 0) GTEST_SKIP() << "a system install runs as root";
    RemoveEndToEnd(0, true);
}

TEST(Removal, ForAUserLeavesTheTreesAsBefore) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root to become another user";
    RemoveEndToEnd(kUser, false);
}

// A manifest missing, damaged, or naming a file outside D: nothing of it goes.
TEST(Removal, RefusesWhatTheManifestDoesNotVouchFor) {
    if (geteuid() != 0) GTEST_SKIP() << "a system install runs as root";
    Install in = Prepare(0);
    ASSERT_EQ(RunSetup(0, in), 0);
    const std::string setup = in.prefix + "/System/Setup32";
    const std::string manifest = Read(setup + "/setup.manifest");
    const std::string outside = in.root + "/outside.txt", empty = in.root + "/empty";
    Write(outside, "");
    mkdir(empty.c_str(), 0755);
    const std::map<std::string, Node> installed = Snapshot(in);
    auto removal = [&] { return RunAs(0, in, {setup + "/setupmain", "/s", setup, "/u", setup + "/uninstal", "/s1"}); };

    unlink((setup + "/setup.manifest").c_str());
    ASSERT_EQ(removal(), 0);
    EXPECT_EQ(ChangesOutsideTemp(installed, in), std::set<std::string>{"/prefix/System/Setup32/setup.manifest"}) << "nothing removed";

    Write(setup + "/setup.manifest", manifest.substr(0, manifest.size() / 2) + "file\tbroken\n");
    ASSERT_EQ(removal(), 0);
    EXPECT_EQ(access((in.prefix + "/plexa32").c_str(), F_OK), 0) << "a damaged manifest removes nothing";

    // The empty file outside D is listed with its true size and hash.
    Write(setup + "/setup.manifest",
          manifest + "file\t" + outside + "\t0\te3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n" +
              "folder\t" + empty + "\n");
    ASSERT_EQ(removal(), 0);
    EXPECT_EQ(access(outside.c_str(), F_OK), 0) << "a file outside D stays";
    EXPECT_EQ(access(empty.c_str(), F_OK), 0) << "and so does a folder outside";
    EXPECT_NE(access(in.prefix.c_str(), F_OK), 0) << "the rest went";
}

TEST(Removal, TakesOnlyOurEntryOutOfTheDefaultLines) {
    const std::vector<ManifestEntry> defaults = {{"default", "application/x-plexa-drawing\tplexa-plexa.desktop"},
                                                 {"default", "application/x-plexa-stencil\tplexa-plexa.desktop"}};
    struct Case {
        const char* text;
        const char* kept;
    } cases[] = {
        {"[Default Applications]\napplication/x-plexa-drawing=plexa-plexa.desktop\n", "[Default Applications]\n"},
        {"[Default Applications]\napplication/x-plexa-drawing=other.desktop;plexa-plexa.desktop;\n",
         "[Default Applications]\napplication/x-plexa-drawing=other.desktop;\n"},
        // Another program took the default since: its line stays as it is.
        {"[Default Applications]\napplication/x-plexa-drawing=other.desktop\n",
         "[Default Applications]\napplication/x-plexa-drawing=other.desktop\n"},
        {"[Added Associations]\ntext/plain=plexa-plexa.desktop;\napplication/x-plexa-stencil=plexa-plexa.desktop",
         "[Added Associations]\ntext/plain=plexa-plexa.desktop;\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(MimeAppsWithoutEntries(c.text, defaults), c.kept) << c.text;
}

TEST(Manifest, ReadsWhatItWritesAndRefusesDamage) {
    ResetManifest();
    ManifestAdd({"install", "/opt/Plexa"});
    ManifestAdd({"file", "/opt/Plexa/a\tb", 12, std::string(64, 'a')});
    ManifestAdd({"ini", "/opt/Plexa/System/PLEXA.INI\t[application]TemplatePath"});
    ManifestAdd({"install", "/opt/Other"});
    const std::string text = ManifestText();
    std::vector<ManifestEntry> read;
    ASSERT_TRUE(ParseManifest(text.data(), text.size(), &read));
    ASSERT_EQ(read.size(), 3u) << "one install folder, the last";
    EXPECT_EQ(read[0].what, "/opt/Other");
    EXPECT_EQ(read[1].what, "/opt/Plexa/a\tb");
    EXPECT_EQ(read[1].size, 12);
    for (const std::string& bad : {std::string(), "file\t/x\t1\t" + std::string(64, 'a') + "\n",
                                  text + "file\t/x\t1\tnothex\n", text + "file\t/x\tbig\t" + std::string(64, 'a'),
                                  text + "\tno kind\n", text + "folder\t\n", text + std::string(1, '\0')}) {
        EXPECT_FALSE(ParseManifest(bad.data(), bad.size(), &read)) << bad;
        EXPECT_TRUE(read.empty());
    }
    ResetManifest();
}

}  // namespace

namespace {

// A shared install (/n, by root), then a user's workstation setup from its
// setup folder (/s3), then the workstation's removal: the user's tree is as
// before but for the program's settings files, which go; the shared copy
// stays whole.
TEST(Workstation, SharedInstallThenWorkstationThenItsRemoval) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root to become another user";
    Install in = Prepare(kUser);
    ASSERT_EQ(RunAs(0, in, {in.source + "/setupmain", "/n", "/s1", "/p", in.prefix}), 0);
    for (const std::string* f : {&in.home, &in.data, &in.config, &in.tmp}) ChownTree(*f, kUser);
    const std::string setup = in.prefix + "/System/Setup32";
    const std::map<std::string, Node> shared = Snapshot(in);

    ASSERT_EQ(RunAs(kUser, in, {setup + "/setupmain", "/s3"}), 0);
    EXPECT_EQ(Read(in.home + "/plexa-started"), "/s\n" + in.prefix + "\n") << "the shared program's first run";
    const std::string entry = in.home + "/.local/share/applications/plexa-plexa.desktop";
    EXPECT_NE(Read(entry).find("Exec=" + in.prefix + "/plexa32 %F"), std::string::npos) << "it starts the shared copy";
    const std::string settings = in.config + "/plexa";
    EXPECT_NE(Read(settings + "/setup.manifest").find("install\t" + in.prefix + "\n"), std::string::npos)
        << "the workstation's own record";
    EXPECT_NE(UninstallCommandOf(in).find("/u /w%00"), std::string::npos) << UninstallCommandOf(in);
    unlink((in.home + "/plexa-started").c_str());
    // The program's first run makes the user's settings files.
    for (const char* f : {"/PLEXA.INI", "/PLEXA.BIN"}) Write(settings + f, "the user's settings");
    ChownTree(settings, kUser);

    ASSERT_EQ(RunAs(kUser, in, {setup + "/uninstal", "/s", setup, "/u", "/w", "/s1"}), 18);
    EXPECT_EQ(Read(in.home + "/plexa-started"), "/u\n" + in.prefix + "\n");
    unlink((in.home + "/plexa-started").c_str());
    const std::set<std::string> expected = {"/config/plexa/registry.txt"};
    EXPECT_EQ(ChangesOutsideTemp(shared, in), expected);
    EXPECT_EQ(UninstallCommandOf(in), "");
}

}  // namespace

namespace {

// WIN.INI at removal: the document extensions and the import server go
// where the manifest records setup writing them; other keys stay.
TEST(Removal, WinIniKeysOnlyWhereSetupWroteThem) {
    const std::string root = setup_test::Scratch("removal-winini");
    const std::string d = root + "/Plexa", setup = d + "/System/Setup32";
    for (const std::string& f : {d, d + "/System", setup}) mkdir(f.c_str(), 0755);
    Write(root + "/setup.inf", "[setup]\n");
    const std::string winIni = SettingsFolderHostPath() + "/WIN.INI";
    for (const char* key : {"pxd", "pxs", "doc"}) WriteProfileStringA("Extensions", key, "plexa32 ^.x");
    WriteProfileStringA("Embedding", "ImportServer", "plexa32.so");
    Write(setup + "/setup.manifest", "# plexa setup manifest 1\ninstall\t" + d + "\nini\t" + winIni +
                                         "\t[Extensions]pxd\nini\t" + winIni + "\t[Embedding]ImportServer\n");
    ASSERT_EQ(SetupMain({root + "/setupmain", "/s", setup, "/u", "/s1"}), 0);
    EXPECT_NE(SetupMessageLog().find("Uninstall was successful."), std::string::npos) << SetupMessageLog();
    char value[64] = {};
    EXPECT_EQ(GetProfileStringA("Extensions", "pxd", "", value, sizeof value), 0u);
    EXPECT_EQ(GetProfileStringA("Embedding", "ImportServer", "", value, sizeof value), 0u);
    EXPECT_GT(GetProfileStringA("Extensions", "pxs", "", value, sizeof value), 0u) << "not recorded: it stays";
    EXPECT_GT(GetProfileStringA("Extensions", "doc", "", value, sizeof value), 0u);
    EXPECT_NE(access((setup + "/setup.manifest").c_str(), F_OK), 0) << "the manifest goes at the end";
    EXPECT_EQ(access(d.c_str(), F_OK), 0) << "folders setup did not record making stay";
}

// The removal's confirmation answered Cancel: nothing recorded goes, the
// manifest stays; answered OK, the removal runs.
TEST(Removal, CancelAtTheConfirmationRemovesNothing) {
    const std::string root = setup_test::Scratch("removal-cancel");
    const std::string d = root + "/Plexa", setup = d + "/System/Setup32";
    for (const std::string& f : {d, d + "/System", setup}) mkdir(f.c_str(), 0755);
    Write(root + "/setup.inf", "[setup]\n");
    const std::string winIni = SettingsFolderHostPath() + "/WIN.INI";
    WriteProfileStringA("Extensions", "pxd", "plexa32 ^.pxd");
    Write(setup + "/setup.manifest",
          "# plexa setup manifest 1\ninstall\t" + d + "\nini\t" + winIni + "\t[Extensions]pxd\n");
    static int answer;
    static int asked;
    SetHeadlessMessageBoxAnswerForTest([](const char* text, UINT) {
        const bool confirmation = std::string(text).find("Select Cancel to cancel Uninstall.") != std::string::npos;
        asked += confirmation;
        return confirmation ? answer : 0;
    });
    char value[64] = {};
    for (const int given : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(given);
        answer = given;
        asked = 0;
        // The removal as the setup program runs it, on a headless frame.
        ResetSetupRun();
        ResetManifest();
        ResetRemoval();
        ResetUpdateState();
        ParseSetupCommandLine({root + "/setupmain", "/s", setup, "/u"});
        ASSERT_EQ(CheckWindowsVersion(), 0);
        SelectPlatformFiles();
        PrepareSetupInfo();
        ::Run().frame = dialog_script::OpenFrame();
        dialog_script::StartScript(::Run().frame, {{116, [](HWND d) { dialog_script::Press(d, 512); }}});
        RunSetupSteps();
        dialog_script::ExpectScriptDone();
        dialog_script::CloseFrame(::Run().frame);
        CleanupSetup();
        EXPECT_EQ(asked, 1) << SetupMessageLog();
        const bool removed = given == IDOK;
        EXPECT_EQ(GetProfileStringA("Extensions", "pxd", "", value, sizeof value) == 0, removed);
        EXPECT_EQ(access((setup + "/setup.manifest").c_str(), F_OK) != 0, removed);
        EXPECT_EQ(SetupMessageLog().find("Uninstall was successful.") != std::string::npos, removed)
            << SetupMessageLog();
    }
    SetHeadlessMessageBoxAnswerForTest(nullptr);
}

}  // namespace
