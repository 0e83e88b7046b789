/*
 * Checks the preparation of the INF text before an install: merging platform sections, adding long
 * file names and choosing the suffixes. These are first tested on literal strings; the last test
 * then runs the whole preparation on a real file and inspects the copy it leaves. Expected texts
 * are compared byte for byte, line ends included.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "setup/setupmain/inf_preparation.h"
#include "setup/setupmain/setup_state.h"
#include "setup/toolkit/symbols.h"

namespace {

// The last section keeps the line end added behind the text.
TEST(InfPreparation, PlatformSectionsMergeIntoTheirBase) {
    // FilesNT stands before Files32 here on purpose: the merged lines follow the order of the
    // suffix list, not of the file. With {"32", "NT"} line b comes before c, and both merged
    // headers vanish.
    const std::string files = "; head\r\n[Files]\r\na\r\n\r\n[FilesNT]\r\nc\r\n\r\n[Files32]\r\nb\r\n\r\n[Other]\r\nz\r\n\r\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> suffixes;
        std::string want;
    } cases[] = {
        {"Files + Files32 + FilesNT on NT", files, {"32", "NT"},
         "; head\r\n[Files]\r\na\r\nb\r\nc\r\n\r\n[Other]\r\nz\r\n\r\n\r\n"},
        {"on 95 the NT lines go", files, {"32", "95"}, "; head\r\n[Files]\r\na\r\nb\r\n\r\n[FilesNT]\r\nc\r\n\r\n[Other]\r\nz\r\n\r\n\r\n"},
        {"network on 95 keeps both", files, {"32", "95", "NT"},
         "; head\r\n[Files]\r\na\r\nb\r\nc\r\n\r\n[Other]\r\nz\r\n\r\n\r\n"},
        {"Tools95 without Tools on 95", "[Tools95]\r\nt\r\n\r\n", {"32", "95"}, "[Tools]\r\nt\r\n\r\n\r\n"},
        {"Tools95 on NT stays", "[Tools95]\r\nt\r\n\r\n", {"32", "NT"}, "[Tools95]\r\nt\r\n\r\n\r\n"},
        {"a suffix must be whole: 9 is not 95", "[Tools]\r\na\r\n\r\n[Tools9]\r\nn\r\n\r\n", {"95"},
         "[Tools]\r\na\r\n\r\n[Tools9]\r\nn\r\n\r\n\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(MergePlatformSections(c.text, c.suffixes), c.want) << c.name;
}

TEST(InfPreparation, LongNamesForLinesWithADestinationField) {
    const std::string text =
        "[plexa]\r\n"
        "\"a\", PLEXA32.HLP,,,,,,,,,, PLEXA32.HLP,,,,10\r\n"
        "\"b\", SHORT.PXS\r\n"
        "\"c\", X.TXT,,,,,,,,,, sub\\X.TXT,,\r\n";
    // SHORT.PXS has a long name here, yet yields no line because its INF line has no destination
    // field.
    const std::map<std::string, std::string> names = {
        {"PLEXA32.HLP", "Plexa Help.hlp"}, {"SHORT.PXS", "Long Stencil.pxs"}, {"X.TXT", "Read Me.txt"}};
    // An empty string from the callback means that the file has no long name.
    const std::string section = LongNameSection(text, [&](const std::string& n) {
        auto it = names.find(n);
        return it == names.end() ? std::string() : it->second;
    });
    // The key gains its section as a prefix, and only the last part of the destination changes:
    // sub\X.TXT becomes sub\Read Me.txt, while the source field keeps X.TXT.
    EXPECT_EQ(section,
              "\r\n[LFN_rename]\r\n"
              "\"plexa:a\", PLEXA32.HLP,,,,,,,,,, Plexa Help.hlp,,,,10\r\n"
              "\"plexa:c\", X.TXT,,,,,,,,,, sub\\Read Me.txt,,\r\n")
        << "a line without field 11 gets no long name";
    // Without a single long name the header is left out as well.
    EXPECT_EQ(LongNameSection(text, [](const std::string&) { return std::string(); }), "");
}

TEST(InfPreparation, SuffixesOfTheRun) {
    ResetSetupRun();
    ::Run().platformSuffix = "32";
    ::Run().osSuffix = "NT";
    SetSymbolValue("STF_MODE", "NORMAL");
    EXPECT_EQ(PlatformSuffixes(), (std::vector<std::string>{"32", "NT"}));
    // The lower-case mode shows that case is ignored. A network setup serves both systems, so the
    // other system's suffix is added after the run's own.
    SetSymbolValue("STF_MODE", "network");
    EXPECT_EQ(PlatformSuffixes(), (std::vector<std::string>{"32", "NT", "95"}));
}

}  // namespace

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "setup/setupmain/command_line.h"
#include "setup/support/private_temp.h"
#include "tests/support/test_env.h"

namespace {

TEST(InfPreparation, TheCopyGoesToThePrivateFolderNeverTheSource) {
    const std::string src = TestRootDir() + "/prepare-source";
    mkdir(src.c_str(), 0755);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before setup reads it.
    std::ofstream(src + "/setup.inf", std::ios::binary) << "[plexa]\r\n\"a\", plexa32\r\n\r\n[plexaNT]\r\n\"b\", x\r\n\r\n";
    ResetSetupRun();
    // The first element stands for the program's path, which makes src the source folder.
    ParseSetupCommandLine({src + "/setupmain", "/s1"});
    ASSERT_EQ(CheckWindowsVersion(), 0);
    SelectPlatformFiles();
    PrepareSetupInfo();
    const std::string copy = GetSymbolValue("STF_SRCINFPATH");
    // A search limited to position 0 tests for a prefix: the copy must lie inside the private
    // folder.
    EXPECT_EQ(copy.rfind(SetupPrivateTempFolder() + "/", 0), 0u) << copy;
    EXPECT_NE(access((src + "/setupp.inf").c_str(), F_OK), 0);
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link put in place of the copy would not pass
    // with its target's mode.
    ASSERT_EQ(lstat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(copy, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The NT line has joined its base section, and the extra line end at the close comes from the
    // merge.
    EXPECT_EQ(text, "[plexa]\r\n\"a\", plexa32\r\n\"b\", x\r\n\r\n\r\n");
    RemoveSetupPrivateTempFolder();
}

}  // namespace
