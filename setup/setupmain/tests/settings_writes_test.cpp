/*
 * Checks setup's settings work against real files and registry keys: folder paths in PLEXA.INI,
 * the clean-up of an earlier version, the uninstall entry and the shared file counts. The steps
 * under test take few arguments and work on process-wide state instead: the run, the folder table,
 * the symbols, the open INF and the registry. Tests that need an install folder therefore start
 * with Begin, which resets that state and lays out D in a scratch folder. They then plant files or
 * keys, call the step, and read the outcome back from disk, the registry or the message log.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/kernel/profile.h"
#include "platform/registry/registry.h"
#include "setup/setupmain/file_groups.h"
#include "setup/setupmain/settings_writes.h"
#include "setup/setupmain/setup_state.h"
#include "setup/toolkit/inf_reader.h"
#include "setup/toolkit/symbols.h"
#include "setup/tests/test_files.h"
#include "tests/support/test_env.h"

namespace {

using setup_test::Read;
using setup_test::Write;

// Calling this again with the same name must give the same folder with its files intact. The
// "entries" test, for one, writes plexa32 into D and only then asks for its scratch folder again.
std::string Scratch(const std::string& name) { return setup_test::Scratch("settings-" + name); }

// A missing key and an empty one both read as "", since "" is the default passed in. The buffer
// holds at most 259 characters of the value.
std::string Value(const std::string& file, const char* key) {
    char v[260] = {};
    GetPrivateProfileStringA("application", key, "", v, sizeof v, file.c_str());
    return v;
}

// A run installing into D with its folders laid out.
std::string Begin(const std::string& name, const std::string& setupIni = {}) {
    // These resets come first because the state outlives a test: another test may have left its
    // own folders, flags or, as the uninstall entry test does, STF_MODE set to WKSTA.
    ResetSetupRun();
    ResetUpdateState();
    SetSymbolValue("STF_MODE", "NORMAL");
    const std::string d = Scratch(name) + "/Plexa";
    mkdir(d.c_str(), 0755);
    ::Run().platformSuffix = "32";
    ::Run().installFolder = d;
    ::Run().unattended = 1;
    ::Run().setupIni = Scratch(name) + "/SETUP.INI";
    Write(::Run().setupIni, setupIni);
    InitFileGroups();
    // D has to be in the table before SetupFolders runs, because the other folders, such as
    // D/System/Setup32, are laid out beneath it.
    Folder(SetupFolder::Install) = d;
    SetupFolders(1 | 2);
    // A failed ASSERT leaves a test before its own CloseInf, so an INF may still be open here.
    CloseInf();
    return d;
}

TEST(SettingsPaths, RelativeLowerCaseAndUnchangedByASecondRun) {
    // The macros expand to full paths under D, yet the file is expected to hold them relative to
    // D: D/Template\Extra ends up as template\extra, with the backslash from the INI line kept.
    const std::string d = Begin("paths", "[Plexa INI updates]\nTemplatePath=%TEMPLATE_DIR%\\Extra;%HELP_DIR%\n");
    EXPECT_EQ(Folder(SetupFolder::Drawings), d + "/Drawings") << "long names: capitalised";
    EXPECT_EQ(Folder(SetupFolder::Setup), d + "/System/Setup32");
    WriteIniPaths();
    const std::string file = Folder(SetupFolder::SettingsFile);
    EXPECT_EQ(file, d + "/System/PLEXA.INI");
    // The help folder goes in first, then the template folder's Extra in front of it.
    EXPECT_EQ(Value(file, "TemplatePath"), "template;template\\extra;help");
    EXPECT_EQ(Value(file, "StencilPath"), "template");
    EXPECT_EQ(Value(file, "FiltersPath32"), "system/filter32");
    EXPECT_EQ(Value(file, "AddonsPath"), "add-ons");
    EXPECT_EQ(Value(file, "HelpPath"), "help;template;add-ons");
    // Comparing the whole file, not single keys, catches a second run that adds a path twice or
    // reorders any list.
    const std::string once = Read(file);
    WriteIniPaths();
    EXPECT_EQ(Read(file), once);

    // A folder outside D stays whole; a listed folder is not added again.
    AddPathToIniKey(file, "/srv/Shared/Stencils", 1);
    // The same folder in other letter case must count as already listed. The first call put it in
    // front of "template", stored in lower case, so a comparison that minds case would add it
    // again.
    AddPathToIniKey(file, "/srv/shared/stencils", 1);
    EXPECT_EQ(Value(file, "StencilPath"), "/srv/shared/stencils;template");
}

// Begin is not used here: longNames must be cleared after the reset but before SetupFolders
// derives the names. Nothing is created on disk; only the folder table is checked. The template
// backup keeps its mixed case even with short names.
TEST(SettingsPaths, ShortNamesWithSfn) {
    ResetSetupRun();
    ::Run().longNames = 0;
    ::Run().platformSuffix = "32";
    InitFileGroups();
    Folder(SetupFolder::Install) = "/opt/Plexa";
    SetupFolders(1 | 2);
    EXPECT_EQ(Folder(SetupFolder::Drawings), "/opt/Plexa/DRAWINGS");
    EXPECT_EQ(Folder(SetupFolder::Setup), "/opt/Plexa/SYSTEM/SETUP32");
    EXPECT_EQ(Folder(SetupFolder::TemplateBackup), "/opt/Plexa/Template.OLD");
}

// An empty result means refused, and an empty input is refused too. Backslashes count as
// separators, so "a\..\..\b" goes one folder down, back to D with the first "..", and out of it
// with the second. Absolute paths and drive letters are refused even before any ".." comes in.
TEST(Updates, PathsLeavingDAreRefused) {
    const std::string d = Begin("refuse");
    struct Case {
        const char* relative;
        std::string want;
    } cases[] = {
        {"Template\\Old.pxt", d + "/Template/Old.pxt"}, {"a/b", d + "/a/b"}, {"..\\outside", ""},
        {"a\\..\\..\\b", ""}, {"/etc/passwd", ""}, {"C:\\x", ""}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UpdatePathUnderD(c.relative), c.want) << c.relative;
}

TEST(Updates, EarlierVersionFilesAreDeletedBackedUpAndMoved) {
    const std::string d = Begin("update",
                                "[Update EXEs]\nplexa32=\n"
                                "[Update Files]\n"
                                "old.dll=NUL:\n"
                                "a.pxt=.backup\n"
                                "b.pxt=.backup\n"
                                "Stencil=Stencils\\Moved\n"
                                "..\\victim=NUL:\n");
    // This file is what makes D look like an earlier version: [Update EXEs] lists plexa32, and the
    // name is found in D.
    Write(d + "/plexa32", "old");
    Write(d + "/old.dll", "x");
    Write(d + "/a.pxt", "a");
    Write(d + "/b.pxt", "b");
    mkdir((d + "/Stencil").c_str(), 0755);
    mkdir((d + "/Stencil/Sub").c_str(), 0755);
    Write(d + "/Stencil/Sub/s.pxs", "s");
    // The victim lies beside D, exactly where "..\victim" leads, so it would be deleted if the
    // path were followed.
    const std::string victim = d.substr(0, d.rfind('/')) + "/victim";
    Write(victim, "keep me");
    ASSERT_TRUE(IsUpdatingEarlierVersion());
    UpdateFiles();
    EXPECT_NE(access((d + "/old.dll").c_str(), F_OK), 0);
    // Unattended, the backup question takes its default (No), once: both go.
    EXPECT_NE(access((d + "/a.pxt").c_str(), F_OK), 0);
    EXPECT_NE(access((d + "/b.pxt").c_str(), F_OK), 0);
    size_t asked = 0;
    // The ++at steps past the start of the match just counted; without it find would return the
    // same place forever. The loop ends when find gives npos.
    for (size_t at = 0; (at = SetupMessageLog().find("backup existing templates", at)) != std::string::npos; ++at) ++asked;
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(Read(d + "/Stencils/Moved/Sub/s.pxs"), "s") << "a tree moved";
    EXPECT_NE(access((d + "/Stencil").c_str(), F_OK), 0);
    EXPECT_EQ(Read(victim), "keep me") << "a path leaving D is refused";
}

// The earlier version's program entries: ours naming a moved or deleted file
// go, as do the names marked "_remove"; another program's entry stays.
TEST(Updates, EarlierProgramEntriesAreCleanedUp) {
    const std::string d = Begin("entries",
                                "[Update EXEs]\nplexa32=\n"
                                "[Update Files]\nOld\\Viewer=NUL:\n"
                                "[Update Chicago Shell]\nPlexa Read Me=_REMOVE\nPlexa Tour=keep\n");
    Write(d + "/plexa32", "old");
    mkdir((d + "/Old").c_str(), 0755);
    Write(d + "/Old/Viewer", "v");
    const std::string programs = Scratch("entries") + "/applications";
    mkdir(programs.c_str(), 0755);
    HKEY key = 0;
    DWORD disposition = 0;
    // Setup looks up the program entries' folder in this registry value, so pointing it at the
    // scratch folder keeps the test away from the real entries.
    const char* shellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, shellFolders, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Programs", 0, REG_SZ, reinterpret_cast<const BYTE*>(programs.c_str()),
                   static_cast<DWORD>(programs.size() + 1));
    // Both viewer entries get the same text, so only the "plexa-" start of the file name can tell
    // ours from the other program's.
    const std::string viewerEntry = "[Desktop Entry]\nName=Viewer\nExec=" + d + "/Old/Viewer %F\n";
    Write(programs + "/plexa-plexa-viewer.desktop", viewerEntry);
    Write(programs + "/other-viewer.desktop", viewerEntry);
    // Without an Exec line this entry can go only through its name. Its mark is written "_REMOVE"
    // in the INI, so the mark has to match in any letter case.
    Write(programs + "/plexa-plexa-read-me.desktop", "[Desktop Entry]\nName=Plexa Read Me\n");
    Write(programs + "/plexa-plexa-tour.desktop", "[Desktop Entry]\nName=Plexa Tour\n");
    Write(programs + "/plexa-plexa.desktop", "[Desktop Entry]\nName=Plexa\nExec=" + d + "/plexa32 %F\n");

    ASSERT_TRUE(IsUpdatingEarlierVersion());
    UpdateFiles();
    // The value must not outlive the test, or later updates would look for program entries in this
    // scratch folder.
    RegDeleteValueA(key, "Programs");
    RegCloseKey(key);
    EXPECT_NE(access((d + "/Old/Viewer").c_str(), F_OK), 0);
    EXPECT_NE(access((programs + "/plexa-plexa-viewer.desktop").c_str(), F_OK), 0) << "names a deleted file";
    EXPECT_NE(access((programs + "/plexa-plexa-read-me.desktop").c_str(), F_OK), 0) << "marked _remove";
    EXPECT_EQ(access((programs + "/plexa-plexa-tour.desktop").c_str(), F_OK), 0) << "not marked _remove";
    EXPECT_EQ(access((programs + "/plexa-plexa.desktop").c_str(), F_OK), 0) << "names no changed file";
    EXPECT_EQ(access((programs + "/other-viewer.desktop").c_str(), F_OK), 0) << "not ours";
}

// Neither listed program exists in D, so there is nothing to match, whether the line has a value
// or not.
TEST(Updates, NoEarlierVersionWithoutAMatch) {
    Begin("nomatch", "[Update EXEs]\nplexa32=\nold\\prog=_version.plexa\n");
    EXPECT_FALSE(IsUpdatingEarlierVersion());
}

TEST(SpellingEngine, LoadsOnlyFromAPrivateRegularFile) {
    const std::string dir = Scratch("engine");
    Write(dir + "/engine.so", "x");
    // The modes are set with chmod because the umask could strip the write bits from a newly
    // created file. The 0666 file is refused since other users could change it, and the link is
    // refused although its target is accepted.
    chmod((dir + "/engine.so").c_str(), 0644);
    Write(dir + "/open.so", "x");
    chmod((dir + "/open.so").c_str(), 0666);
    symlink((dir + "/engine.so").c_str(), (dir + "/link.so").c_str());
    struct Case {
        std::string path;
        bool want;
    } cases[] = {
        {dir + "/engine.so", true}, {dir + "/open.so", false}, {dir + "/link.so", false},
        {dir, false},               {"engine.so", false},      {dir + "/none.so", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsTrustedEnginePath(c.path), c.want) << c.path;
}

TEST(SettingsPaths, MacrosOfIniUpdates) {
    Begin("macros");
    SetSymbolValue("MYDIR", "/x/y");
    EXPECT_EQ(ReplaceIniMacros("%MYDIR%\\a"), "/x/y\\a");
    EXPECT_EQ(ReplaceIniMacros("%ADDONS_DIR%"), Folder(SetupFolder::Addons));
    EXPECT_EQ(ReplaceIniMacros("a%UNKNOWN%b"), "ab");
    EXPECT_EQ(ReplaceIniMacros("a%b"), "ab") << "a lone % is dropped";
}

}  // namespace

namespace {

// A megabyte here is 1024000 bytes (1000 times 1024): 51200 / 1024000 gives 0.05, and 123456789 /
// 1024000 is about 120.563, shown as 120.56. A negative size reads as zero.
TEST(SizeNote, HundredthsOfAMegabyteZeroPadded) {
    struct Case {
        int64_t bytes;
        const char* want;
    } cases[] = {{0, "0.00"}, {-5, "0.00"}, {51200, "0.05"}, {1024000, "1.00"}, {123456789, "120.56"}};
    for (const Case& c : cases) EXPECT_EQ(SizeNoteFigure(c.bytes), c.want) << c.bytes;
}

// The reverse of WriteIniPaths: lower-case names relative to D come back as full, capitalised
// paths. "other" is passed over because D has no such folder, so the templates come from "shapes".
TEST(SettingsPaths, InstalledFoldersReadBack) {
    const std::string d = Begin("adopt");
    mkdir((d + "/System").c_str(), 0755);
    mkdir((d + "/Shapes").c_str(), 0755);
    mkdir((d + "/Guide").c_str(), 0755);
    Write(d + "/System/PLEXA.INI",
          "[application]\nTemplatePath=other;shapes\nStencilPath=shapes\\basic;shapes\\x;last\n"
          "AddonsPath=add-ons\nHelpPath=guide;shapes;sub\\dir\n");
    AdoptInstalledFolders();
    EXPECT_EQ(Folder(SetupFolder::Templates), d + "/Shapes");
    EXPECT_EQ(Folder(SetupFolder::Stencils), d + "/Shapes");
    EXPECT_EQ(Folder(SetupFolder::Help), d + "/Guide") << "a path and a folder inside the templates are passed over";
    // The folder table still holds Guide from the first reading, so this also shows that a new
    // reading replaces the old result.
    Write(d + "/System/PLEXA.INI", "[application]\nTemplatePath=shapes\nHelpPath=shapes\n");
    AdoptInstalledFolders();
    EXPECT_EQ(Folder(SetupFolder::Help), d + "/Help") << "without an accepted part the search ends on set 1's folder";
}

}  // namespace

namespace {

TEST(Updates, OnlyThisProgramsOwnUninstallEntryGoes) {
    const std::string d = Begin("uninstall", "[Update EXEs]\nplexa32=\n");
    Write(d + "/plexa32", "old");
    ::Run().platformFlags = 0x10204;
    const char* base = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    // Both commands lead into the same D, so the key's name is the only thing that can separate
    // the two entries.
    for (const char* name : {"Plexa 4.0", "Other Program"}) {
        HKEY key = 0;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(base) + name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        const std::string command = "\"" + d + "/uninstal\" /u";  // both name D in their command
        RegSetValueExA(key, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>(command.size() + 1));
        RegCloseKey(key);
    }
    UpdateFiles();
    HKEY key = 0;
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(base) + "Plexa 4.0").c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(base) + "Other Program").c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS)
        << "another program's entry stays, whatever its command names";
    RegCloseKey(key);
}

}  // namespace

namespace {

// Returns "" both when the key is missing and when it has no such value, because the buffer starts
// zeroed.
std::string UninstallString() {
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Plexa 4.0", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    char value[600] = {};
    DWORD size = sizeof value, type = 0;
    RegQueryValueExA(key, "UninstallString", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return value;
}

TEST(UninstallEntry, TheRemovalCommandOfEachModeAndAFailedWrite) {
    const std::string d = Begin("entry");
    const std::string inf = Scratch("entry") + "/setup.inf";
    Write(inf, "[setup]\n\"a___00+ Setup\", setupmain\n\"b___00+ Uninstall\", uninstal\n");
    ASSERT_TRUE(FOpenInf(inf.c_str()));
    ::Run().platformFlags = 0x10204;
    const std::string setup = d + "/System/Setup32";
    ASSERT_EQ(Folder(SetupFolder::Setup), setup);
    WriteUninstallEntry();
    EXPECT_EQ(UninstallString(), "\"" + setup + "/uninstal\" /s \"" + setup + "\" /u \"" + setup + "/uninstal\"");
    // A workstation shares the installed copy, so its command ends in /w in place of the removal
    // program's path.
    SetSymbolValue("STF_MODE", "WKSTA");
    WriteUninstallEntry();
    EXPECT_EQ(UninstallString(), "\"" + setup + "/uninstal\" /s \"" + setup + "\" /u /w");
    // With the message known to be absent here, finding it later proves that it came from the
    // failed write.
    EXPECT_EQ(SetupMessageLog().find("The registry can't be accessed"), std::string::npos);

    // A registry that cannot be written: the message, and the step goes on.
    const std::string windir = std::getenv("PLEXA_WINDIR");
    const std::string broken = Scratch("entry-broken");
    // A folder takes the place of the registry's file, so opening it for writing fails even for
    // root, which a read-only file would not ensure.
    mkdir((broken + "/registry.txt").c_str(), 0755);
    setenv("PLEXA_WINDIR", broken.c_str(), 1);
    // The registry is held in memory, so changing the variable has no effect until a reload. The
    // same pair of steps afterwards brings the usual registry back for later tests.
    RegistryReloadForTest();
    WriteUninstallEntry();
    setenv("PLEXA_WINDIR", windir.c_str(), 1);
    RegistryReloadForTest();
    EXPECT_NE(SetupMessageLog().find("The registry can't be accessed to add an option for uninstalling Plexa."),
              std::string::npos);
    CloseInf();
}

}  // namespace

namespace {

// Gives 0 for a missing key, a missing value and a stored zero alike, so an expected 0 does not
// show that the value itself was deleted.
DWORD Count(const std::string& path) {
    HKEY key = 0;
    DWORD count = 0, type = 0, size = sizeof count;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return 0;
    if (RegQueryValueExA(key, path.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) != ERROR_SUCCESS)
        count = 0;
    RegCloseKey(key);
    return count;
}

TEST(SharedCounts, CountedOnceByAnInstallAndGivenBackByItsRemoval) {
    const std::string d = Begin("counts");
    const std::string inf = Scratch("counts") + "/setup.inf";
    Write(inf, "[" + Group(12).section + "]\n\"a_X_00+ Shared\", shared.so\n\"b_X_00+ Once\", once.so\n");
    ASSERT_TRUE(FOpenInf(inf.c_str()));
    Group(12).selected = 1;
    const std::string shared = GetItemDestination(12, "a_X_00+ Shared"), once = GetItemDestination(12, "b_X_00+ Once");
    HKEY key = 0;
    DWORD disposition = 0, three = 3;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    // Seeds the count as if three other programs already used the file; once.so gets no value at
    // all. The install takes them to 4 and 1, the second call leaves them there, and the removal
    // brings them back to 3 and 0.
    RegSetValueExA(key, shared.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), sizeof three);
    RegCloseKey(key);
    AddSharedDllCounts();
    AddSharedDllCounts();  // a second install counts nothing again
    EXPECT_EQ(Count(shared), 4u);
    EXPECT_EQ(Count(once), 1u);
    RemoveSharedDllCounts();
    EXPECT_EQ(Count(shared), 3u);
    EXPECT_EQ(Count(once), 0u);
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Plexa", 0, KEY_READ, &key), ERROR_SUCCESS)
        << "the product key and its empty parents are gone";
    CloseInf();
}

}  // namespace
