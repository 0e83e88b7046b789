/*
 * Runs the copy list and the copy engine against real files in scratch folders. The copying tests
 * write a small information file, open it, fill the list from its sections and then copy, checking
 * contents, times, modes, digests and what is left in the folders. The open information file and
 * the copy list are shared between tests, so a test that copies a list opens its own file and
 * resets the list first.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <fstream>
#include <string>

#include "setup/toolkit/copy_engine.h"
#include "setup/toolkit/copy_list.h"
#include "setup/toolkit/inf_reader.h"
#include "setup/tests/test_files.h"
#include "tests/support/test_env.h"

namespace {

using setup_test::Read;
using setup_test::Write;

std::string Scratch(const std::string& name) { return setup_test::Scratch("copy-" + name); }

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        // Names beginning with a dot are kept, apart from the two folder links, so a leftover
        // hidden temporary would show up in a comparison.
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' || (std::string(e->d_name) != "." && std::string(e->d_name) != ".."))
                out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(CopyList, NamesThatLeaveTheirFolderAreRefused) {
    struct Case {
        const char* name;
        const char* want;
    } cases[] = {
        {"plexa32", "plexa32"}, {"Stencils\\Basic.pxs", "Stencils/Basic.pxs"}, {"a//b", "a/b"},
        {"..\\evil", ""},       {"a\\..\\..\\b", ""},                          {"/etc/passwd", ""},
        {"\\x", ""},            {"C:x", ""},                                   {"./a", ""},
        {"", ""},
    };
    // An empty want means refusal. The others show backslashes turned into slashes and the empty
    // part of a//b dropped.
    for (const Case& c : cases) EXPECT_EQ(NormaliseRelativeName(c.name), c.want) << c.name;
}

TEST(CopyEngine, CopiesAListKeepingTimesAndHashing) {
    const std::string src = Scratch("src"), dst = Scratch("dst") + "/prefix";
    mkdir((src + "/Stencils").c_str(), 0755);
    Write(src + "/plexa32", "program");
    chmod((src + "/plexa32").c_str(), 0755);
    Write(src + "/Stencils/Basic.pxs", "abc");
    // The first time is the last access, the second the last change; the latter is looked for on
    // the copy below.
    const timespec times[2] = {{1000000000, 0}, {1500000000, 0}};
    utimensat(AT_FDCWD, (src + "/Stencils/Basic.pxs").c_str(), times, 0);
    const std::string inf = src + "/setup.inf";
    Write(inf,
          "[plexa]\n\"av_00+ Plexa\", plexa32,,,,,,,,,,,,,,7\n"
          "[stencils]\n\"as_ Basic\", Stencils\\Basic.pxs,,,,,,,,,,Basic.pxs,,,,3\n"
          "\"bad\", ..\\outside\n");
    ASSERT_TRUE(FOpenInf(inf.c_str()));
    ResetCopyList();
    ASSERT_TRUE(FAddSectionKeyFileToCopyList("plexa", "av_00+ Plexa", src, dst));
    EXPECT_FALSE(FAddSectionFilesToCopyList("stencils", src, dst + "/Stencils")) << "the bad line is refused";
    ASSERT_EQ(CopyList().size(), 2u);
    // Field 11, Basic.pxs, names the target; field 1 with its Stencils folder would have given
    // Stencils twice.
    EXPECT_EQ(CopyList()[1].destination, dst + "/Stencils/Basic.pxs");
    EXPECT_EQ(CopyList()[0].size, 7);

    std::vector<FileSystemCost> costs;
    EXPECT_EQ(LcbGetCopyListCost(&costs), 0);
    ASSERT_EQ(costs.size(), 1u);
    // The two files hold 10 bytes together, so reaching 1024 shows that whole blocks are counted.
    EXPECT_GE(costs[0].needed, 2 * 512);

    std::vector<CopiedFile> copied;
    size_t calls = 0;
    ASSERT_EQ(GrcCopyFilesInCopyList([](size_t, size_t, const std::string&, void* u) { return ++*static_cast<size_t*>(u) > 0; },
                                     &calls, &copied),
              GRC_OKAY);
    // Two files make three calls, one more than the number of files.
    EXPECT_EQ(calls, 3u);
    EXPECT_EQ(Read(dst + "/plexa32"), "program");
    EXPECT_EQ(Read(dst + "/Stencils/Basic.pxs"), "abc");
    struct stat st {};
    ASSERT_EQ(stat((dst + "/Stencils/Basic.pxs").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1500000000);
    ASSERT_EQ(stat((dst + "/plexa32").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[1].sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(copied[1].size, 3);
    // The digest recorded by the copy must match one taken afresh from the finished target.
    EXPECT_EQ(FileSha256(dst + "/Stencils/Basic.pxs"), copied[1].sha256);
    EXPECT_EQ(Names(dst + "/Stencils"), std::vector<std::string>{"Basic.pxs"}) << "no temporary is left";
    EXPECT_FALSE(FFileInUse((dst + "/plexa32").c_str()));
    CloseInf();
}

TEST(CopyEngine, FailureAndStopLeaveTheOldTargetWhole) {
    const std::string dir = Scratch("fail");
    Write(dir + "/old", "old bytes");
    Write(dir + "/packed", std::string("SZDD\x88\xF0\x27\x33", 8) + "zzzz");
    CopiedFile record;
    // Each of these sources fails in its own way, and the checks below show that the existing
    // target keeps its bytes and nothing extra is left beside it.
    EXPECT_EQ(CopyOneFile(dir + "/packed", dir + "/old", &record), GRC_FAILED);
    EXPECT_EQ(CopyOneFile(dir + "/missing", dir + "/old", &record), GRC_FAILED);
    EXPECT_EQ(CopyOneFile(dir, dir + "/old", &record), GRC_FAILED) << "a folder is no source";
    EXPECT_EQ(Read(dir + "/old"), "old bytes");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"old", "packed"}));
    // A target folder that is a file cannot be made.
    EXPECT_EQ(CopyOneFile(dir + "/old", dir + "/old/inside", &record), GRC_FAILED);

    const std::string inf = dir + "/s.inf";
    Write(inf, "[g]\n\"a\", old\n");
    ASSERT_TRUE(FOpenInf(inf.c_str()));
    ResetCopyList();
    ASSERT_TRUE(FAddSectionFilesToCopyList("g", dir, dir + "/out"));
    // The callback's false stops the run before any writing: the folder out is not even created.
    EXPECT_EQ(GrcCopyFilesInCopyList([](size_t, size_t, const std::string&, void*) { return false; }, nullptr, nullptr),
              GRC_USER_QUIT);
    EXPECT_NE(access((dir + "/out").c_str(), F_OK), 0);
    CloseInf();
}

}  // namespace
