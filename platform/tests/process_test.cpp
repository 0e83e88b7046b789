#include "platform/kernel/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/kernel/last_error.h"
#include "tests/support/test_env.h"

namespace {

// The argument vector reaches the program as it stands: a path with a blank
// and one that starts with '-' each stay one argument.
TEST(Process, ArgumentsReachTheProgramWhole) {
    const std::string dir = TestRootDir() + "/process";
    std::filesystem::create_directories(dir);
    const std::string files[] = {dir + "/a b.pxd", dir + "/-x.pxd"};
    for (const std::string& file : files) {
        const char* arguments[] = {"/usr/bin/touch", "--", file.c_str(), nullptr};
        DWORD error = 99;
        ASSERT_TRUE(StartProgramWithArguments(arguments, &error));
        EXPECT_EQ(error, 0u);
    }
    // The children run on their own; wait for what they did.
    for (int i = 0; i < 500 && !(std::filesystem::exists(files[0]) && std::filesystem::exists(files[1])); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(std::filesystem::exists(files[0]));
    EXPECT_TRUE(std::filesystem::exists(files[1]));
}

TEST(Process, AProgramThatCannotStartIsReported) {
    const char* missing[] = {"/no/such/program", "x", nullptr};
    DWORD error = 0;
    EXPECT_FALSE(StartProgramWithArguments(missing, &error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    const char* empty[] = {nullptr};
    EXPECT_FALSE(StartProgramWithArguments(empty, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
