// Shared set-up of the tests that work on real files: a fresh folder under the
// test's TMPDIR, mapped as drive C: (the program root) while the test runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/kernel/paths.h"

class DriveCFolderTest : public testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        ASSERT_NE(tmp, nullptr);
        root_ = std::filesystem::path(tmp) / testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        oldC_ = DriveMapping('C');
        ASSERT_TRUE(SetProgramRoot(root_.c_str()));
    }
    void TearDown() override {
        SetDriveMapping('C', oldC_.c_str());
        // A test may have taken the folder's own rights away.
        std::error_code ec;
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path root_;
    std::string oldC_;
};
