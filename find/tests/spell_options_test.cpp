#include "find/spell_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/control_text_fields.h"
#include "core/settings/settings.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

std::string Win(const fs::path& p) {
    std::string w;
    HostPathToWin(p.c_str(), &w);
    return w;
}

class SpellOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(TestRootDir()) / ("opts_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_ / "kept");
        ASSERT_TRUE(WriteProfileStringA("PLEXA", "INI", Win(dir_).c_str()));
        ASSERT_EQ(InitAppStrings(), kErrNone);
        ini_ = Win(dir_ / "PLEXA.INI");
    }
    void TearDown() override {
        SaveSpellOptions();
        FreeIniSectionLists();
        FreeAppStrings();
        WriteProfileStringA("PLEXA", "INI", nullptr);
    }
    void Put(const char* key, const std::string& value) {
        WritePrivateProfileStringA("application", key, value.c_str(), ini_.c_str());
    }
    std::string Get(const char* key) {
        char v[MAX_PATH] = {};
        GetPrivateProfileStringA("application", key, "", v, sizeof v, ini_.c_str());
        return v;
    }
    fs::path dir_;
    std::string ini_;
};

TEST_F(SpellOptionsTest, UserDictionariesWhoseFolderWentAreDroppedAndNotWrittenBack) {
    const std::string a = Win(dir_ / "kept" / "a.dic"), b = Win(dir_ / "gone" / "b.dic"), c = Win(dir_ / "c.dic");
    Put("UserDictionaryPath1", a);
    Put("UserDictionaryPath2", b);
    Put("UserDictionaryPath3", c);
    EXPECT_EQ(LoadSpellOptions(), 14);  // no spelling files here
    SpellOptions* options = CurrentSpellOptions();
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->dictionaries.size(), 2u);
    EXPECT_EQ(options->dictionaries[0].path, a);
    EXPECT_EQ(options->dictionaries[1].index, 1);
    EXPECT_EQ(DWORD{options->words.words[10]}, 1u);  // words with digits are skipped by default
    char path[MAX_PATH];
    EXPECT_TRUE(UserDictionaryPath(1, path, sizeof path));
    EXPECT_EQ(std::string(path), c);
    ASSERT_EQ(SaveSpellOptions(), 0);
    EXPECT_EQ(CurrentSpellOptions(), nullptr);
    EXPECT_EQ(Get("UserDictionaryPath1"), a);
    EXPECT_EQ(Get("UserDictionaryPath2"), c);
    EXPECT_EQ(Get("UserDictionaryPath3"), "");
}

TEST_F(SpellOptionsTest, AddingAListedPathInOtherCaseAddsNothing) {
    LoadSpellOptions();
    SpellOptions* options = CurrentSpellOptions();
    ASSERT_NE(options, nullptr);
    WORD index = 99;
    EXPECT_EQ(AddUserDictionaryPath(options, "C:\\Dicts\\Mine.dic", nullptr, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(DWORD{options->words.words[kUserDictionaryListed]}, 1u);
    EXPECT_EQ(AddUserDictionaryPath(options, "c:\\dicts\\MINE.DIC", nullptr, &index), 1);
    EXPECT_EQ(AddUserDictionaryPath(options, "C:\\Dicts\\Other.dic", nullptr, &index), 0);
    EXPECT_EQ(index, 1);
    SpellOptions copy = *options;
    EXPECT_EQ(UserDictionaryListsDiffer(options, &copy), 0);
    copy.dictionaries[1].path = "C:\\Dicts\\other.dic";  // byte for byte
    EXPECT_EQ(UserDictionaryListsDiffer(options, &copy), 1);
    EXPECT_EQ(RemoveUserDictionaryPath(options, 0, nullptr), 0);
    EXPECT_EQ(AddUserDictionaryPath(options, "C:\\Dicts\\Third.dic", nullptr, &index), 0);
    EXPECT_EQ(index, 2);  // the last index + 1
    EXPECT_EQ(UserDictionaryListsDiffer(options, &copy), 1);
}

}  // namespace
