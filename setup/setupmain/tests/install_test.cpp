// The unattended install of an install source made from a program folder,
// run as the setup program runs: for the system (as root, with its folders
// pointed at temporary ones) and for an unprivileged user.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "setup/setupmain/file_groups.h"
#include "setup/setupmain/install_source.h"
#include "setup/setupmain/tests/install_fixture.h"
#include "setup/support/run_and_wait.h"
#include "setup/tests/test_files.h"
#include "setup/toolkit/copy_engine.h"
#include "setup/toolkit/inf_reader.h"
#include "setup/toolkit/versions.h"

namespace {

using namespace install_fixture;

void CheckInstalled(const Install& in, bool system) {
    std::map<std::string, Node> program, installed;
    Tree(in.program, "", program);
    Tree(in.prefix, "", installed);
    // Setup's own: its program and manifest in the setup folder, the
    // settings file in the system folder, the empty add-on and drawing folders.
    const std::set<std::string> own = {"/System", "/System/Setup32", "/System/Setup32/setupmain",
                                       "/System/Setup32/uninstal", "/System/Setup32/setuplaunch",
                                       "/System/Setup32/SETUP.INI", "/System/Setup32/setup.inf",
                                       "/System/Setup32/setup.manifest", "/System/PLEXA.INI", "/Add-ons", "/Drawings"};
    for (const std::string& o : own) {
        EXPECT_TRUE(installed.count(o)) << o;
        installed.erase(o);
    }
    EXPECT_EQ(installed, program) << "the installed tree equals the program folder";

    const std::string ini = Read(in.prefix + "/System/PLEXA.INI");
    EXPECT_NE(ini.find("TemplatePath=template"), std::string::npos) << ini;
    EXPECT_NE(ini.find("HelpPath=help;template;add-ons"), std::string::npos) << ini;
    EXPECT_EQ(ini.find(in.prefix), std::string::npos) << "paths below D are relative";

    const std::string manifest = Read(in.prefix + "/System/Setup32/setup.manifest");
    for (const char* f : {"/plexa32", "/plxlib32.so", "/sample.pxd", "/System/Setup32/setupmain"})
        EXPECT_NE(manifest.find("file\t" + in.prefix + f + "\t"), std::string::npos) << f;
    EXPECT_NE(manifest.find("file\t" + in.prefix + "/sample.pxd\t3000\t" + FileSha256(in.program + "/sample.pxd")),
              std::string::npos);
    if (system) {
        EXPECT_NE(manifest.find("folder\t" + in.prefix + "\n"), std::string::npos) << "setup made D";
    }
    EXPECT_NE(manifest.find("ini\t" + in.prefix + "/System/PLEXA.INI\t[application]TemplatePath"), std::string::npos);

    // The first run of the installed program: " /s" in D.
    EXPECT_EQ(Read(in.home + "/plexa-started"), "/s\n" + in.prefix + "\n");

    const std::string apps = (system ? in.data : in.home + "/.local/share") + "/applications";
    const std::string entry = apps + "/plexa-plexa.desktop";
    const std::string text = Read(entry);
    EXPECT_NE(text.find("Exec=" + in.prefix + "/plexa32 %F"), std::string::npos) << text;
    EXPECT_NE(text.find("MimeType=application/x-plexa-drawing;"), std::string::npos);
    EXPECT_NE(manifest.find("desktop\t" + entry), std::string::npos);
    EXPECT_NE(manifest.find(std::string("mime\t") + (system ? "system" : "user")), std::string::npos) << manifest;
    int code = -1;
    ASSERT_EQ(RunAndWait(0, {"/usr/bin/desktop-file-validate", entry}, 0, {}, &code), 1);
    EXPECT_EQ(code, 0);
    const std::string packages = (system ? in.data : in.home + "/.local/share") + "/mime/packages/plexa-documents.xml";
    EXPECT_EQ(access(packages.c_str(), F_OK), 0) << packages;
}

TEST(Install, UnattendedForTheSystem) {
    if (geteuid() != 0) GTEST_SKIP() << "a system install runs as root";
    const Install in = Prepare(0);
    const std::set<std::string> appsBefore = Listing("/usr/share/applications");
    ASSERT_EQ(RunSetup(0, in), 0);
    CheckInstalled(in, true);
    EXPECT_EQ(Read(in.config + "/mimeapps.list"), "") << "a system install names no default";
    EXPECT_EQ(Listing("/usr/share/applications"), appsBefore);

    // A second run over the first leaves the settings' paths as they were.
    const std::string ini = Read(in.prefix + "/System/PLEXA.INI");
    ASSERT_EQ(RunSetup(0, in), 0);
    EXPECT_EQ(Read(in.prefix + "/System/PLEXA.INI"), ini);
    // The run's private temporary folders are gone (the copies' channel
    // folder, asked for a running copy, may stay).
    for (const std::string& left : Listing(in.tmp)) EXPECT_NE(left.rfind("/plexa-setup-", 0), 0u) << left;
}

TEST(Install, UnattendedForAUser) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root to become another user";
    const Install in = Prepare(kUser);
    // The user may write only below the prefix's folder, HOME, its XDG folders and TMPDIR.
    mkdir(in.prefix.c_str(), 0755);
    ChownTree(in.prefix, kUser);
    const std::set<std::string> dataBefore = Listing(in.data);
    ASSERT_EQ(RunSetup(kUser, in), 0);
    CheckInstalled(in, false);
    EXPECT_EQ(Listing(in.data), dataBefore) << "the system's data folders are not touched";
    // The user's default for drawings is the new entry.
    ASSERT_EQ(RunAs(kUser, in,
                    {"/bin/sh", "-c", "xdg-mime query default application/x-plexa-drawing > " + in.tmp + "/q"}),
              0);
    EXPECT_EQ(Read(in.tmp + "/q"), "plexa-plexa.desktop\n");
}

// The built program folder, installed, prints its sample drawing.
TEST(Install, TheBuiltProgramPrintsItsSample) {
    const std::string program = std::string(PLEXA_BUILD_DIR) + "/program";
    ASSERT_EQ(access((program + "/plexa32").c_str(), X_OK), 0) << "the program folder is built before these tests";
    if (geteuid() != 0) GTEST_SKIP() << "a system install runs as root";
    const Install in = Prepare(0, program);
    ASSERT_EQ(RunSetup(0, in), 0);
    std::map<std::string, Node> built, installed;
    Tree(program, "", built);
    Tree(in.prefix, "", installed);
    // Other tests print the program folder's sample beside it while this one
    // runs: a printout there, or its temporary, is no part of the build.
    const auto printout = [](const std::string& path) {
        return path.ends_with(".pdf") || path.compare(path.rfind('/') + 1, 1, ".") == 0;
    };
    for (const auto& [path, node] : built)
        if (!printout(path)) {
            EXPECT_TRUE(installed.count(path) && installed[path] == node) << path;
        }
    // Setup's own folders take the program folder's spelling: no two names
    // differ only in case.
    std::set<std::string> folded;
    for (const auto& [path, node] : installed) {
        std::string f = path;
        for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(folded.insert(f).second) << path;
    }
    EXPECT_TRUE(installed.count("/system/PLEXA.INI"));
    EXPECT_TRUE(installed.count("/system/Setup32/setupmain"));
    ASSERT_EQ(RunAs(0, in, {in.prefix + "/plexa32", "/p", in.prefix + "/sample.pxd"}), 0);
    EXPECT_EQ(Read(in.prefix + "/sample.pdf").substr(0, 5), "%PDF-");

    // Removed again (the program's own " /u" run included): the printout,
    // the user's, is all that stays.
    const std::string setup = in.prefix + "/system/Setup32";
    ASSERT_EQ(RunAs(0, in, {setup + "/uninstal", "/s", setup, "/u", setup + "/uninstal", "/s1"}), 18);
    EXPECT_EQ(Listing(in.prefix), std::set<std::string>{"/sample.pdf"});
}

TEST(InstallSource, FileLinesOfTheProgramFolder) {
    Install scratch;
    scratch.root = MakeRoot();
    const std::string& root = scratch.root;
    MakeProgramFolder(root + "/p");
    mkdir((root + "/p/Stencils").c_str(), 0755);
    Write(root + "/p/Stencils/Basic.pxs", "abc");
    const std::string inf = InstallSourceInf(root + "/p", "setupmain");
    EXPECT_NE(inf.find("[setup]\r\n\"a___00+ Setup\", setupmain,"), std::string::npos) << inf;
    EXPECT_NE(inf.find("\"a_v_00+ Plexa\", plexa32,,,,"), std::string::npos) << inf;
    EXPECT_NE(inf.find("\"a___00+ sample.pxd\", sample.pxd,,,,2020-09-13,,,,,,,,,,3000,"), std::string::npos) << inf;
    EXPECT_NE(inf.find("[stencils]\r\n\"a___00+ Basic.pxs\", Stencils\\Basic.pxs,,,,"), std::string::npos) << inf;
    EXPECT_NE(inf.find(",Basic.pxs,,,,3,"), std::string::npos) << "the destination name within the group's folder";
}

// The program's own files carry its version, which the install source's
// lines give and an installed copy is compared by.
TEST(InstallSource, TheProgramsFilesCarryTheirVersion) {
    const std::string program = std::string(PLEXA_BUILD_DIR) + "/program";
    ASSERT_EQ(access((program + "/plexa32").c_str(), X_OK), 0) << "the program folder is built before these tests";
    for (const char* file : {"plexa32", "plxlib32.so", "plxspl32.so"})
        EXPECT_EQ(FileVersionText(program + "/" + file), "5.0.0.0") << file;
    EXPECT_EQ(FileVersionText(program + "/sample.pxd"), "");
    EXPECT_EQ(FileVersionText(program + "/no such file"), "");

    Install scratch;
    scratch.root = MakeRoot();
    Write(scratch.root + "/setup.inf", InstallSourceInf(program, "setupmain"));
    InitFileGroups();
    ASSERT_TRUE(FOpenInf((scratch.root + "/setup.inf").c_str()));
    const std::string& section = Group(1).section;
    EXPECT_EQ(GetInfSectionKeyField(section, "a_v_00+ Plexa", INF_FIELD_VERSION), "5.0.0.0");
    EXPECT_EQ(GetInfSectionKeyField(section, "a___00+ sample.pxd", INF_FIELD_VERSION), "");
    // The built program is as new as the source's; a file without a version
    // block counts as 0.0.0.0, older.
    EXPECT_FALSE(IsInstalledOlder(program + "/plexa32", 1, "a_v_00+ Plexa"));
    EXPECT_TRUE(IsInstalledOlder(program + "/sample.pxd", 1, "a_v_00+ Plexa"));
    EXPECT_FALSE(IsInstalledOlder(program + "/sample.pxd", 1, "a___00+ sample.pxd"));
    CloseInf();
}

}  // namespace
