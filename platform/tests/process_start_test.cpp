/*
 * Starts a small shell script through StartProgramInFolder and reads back the record it leaves, so
 * the folder and arguments are checked as the child saw them. The caller's own working folder is
 * compared before and after the start. Two starts that must be refused then check the last error.
 */
#include "platform/kernel/process_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "platform/kernel/last_error.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {
std::string WaitForFile(const fs::path& p) {
    // Waits about five seconds at most, 500 rounds of 10 ms. On a timeout the stream does not open
    // and the result is an empty string.
    for (int i = 0; i < 500 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ProcessStart, AProgramStartsInItsFolderWithItsArgumentsAsGiven) {
    fs::path dir = fs::path(TestRootDir()) / "spawn";
    fs::create_directories(dir / "work");
    fs::path script = dir / "record";
    // The script fills a temporary file and renames it at the end, so the awaited name appears
    // only once its text is whole.
    std::ofstream(script) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$0.out.tmp\"\n"
                             "mv \"$0.out.tmp\" \"$0.out\"\n";
    fs::permissions(script, fs::perms::owner_all);
    char before[4096];
    ASSERT_TRUE(getcwd(before, sizeof before));
    const char* args[] = {"/plexa=1", "two words; $(no) `shell`", nullptr};
    ASSERT_TRUE(StartProgramInFolder(script.string(), args, (dir / "work").string()));
    EXPECT_EQ(WaitForFile(dir / "record.out"),
              (dir / "work").string() + "\n[/plexa=1]\n[two words; $(no) `shell`]\n");
    char after[4096];
    ASSERT_TRUE(getcwd(after, sizeof after));
    EXPECT_STREQ(before, after);

    EXPECT_FALSE(StartProgramInFolder("relative/record", args, {}));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(StartProgramInFolder(script.string(), args, (dir / "missing").string()));
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
}
}  // namespace
