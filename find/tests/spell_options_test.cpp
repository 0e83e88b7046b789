/*
 * Tests the block of spelling options and its list of user dictionaries, from loading it out of
 * the ini file to writing it back. The fixture points the profile at a folder of its own, so the
 * PLEXA.INI used belongs to the test. Changes are made in the current block or in a copy, which
 * then either replaces the current one or is deleted. Saving also closes the options, so a block
 * pointer taken before must not be used afterwards.
 */
#include "find/spell_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/files/control_text_fields.h"
#include "core/settings/settings.h"
#include "find/tests/app_store.h"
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
        // Has to come before InitAppStrings, so that the program's strings are set up with this
        // folder's ini file.
        ASSERT_TRUE(WriteProfileStringA("PLEXA", "INI", Win(dir_).c_str()));
        ASSERT_EQ(InitAppStrings(), kErrNone);
        ini_ = Win(dir_ / "PLEXA.INI");
    }
    void TearDown() override {
        // Closes options a test left open while the ini lists and strings still exist. A test that
        // has already saved passes through here a second time.
        SaveSpellOptions();
        FreeIniSectionLists();
        FreeAppStrings();
        // A null value removes the entry, so the folder doesn't carry over to the next test.
        WriteProfileStringA("PLEXA", "INI", nullptr);
    }
    void Put(const char* key, const std::string& value) {
        WritePrivateProfileStringA("application", key, value.c_str(), ini_.c_str());
    }
    std::string Get(const char* key) {
        char v[MAX_PATH] = {};
        // With an empty default, a missing key and an empty value both read as "".
        GetPrivateProfileStringA("application", key, "", v, sizeof v, ini_.c_str());
        return v;
    }
    // Every dictionary of the list: its index and path.
    static std::vector<std::pair<WORD, std::string>> List(BlockRef* options) {
        std::vector<std::pair<WORD, std::string>> out;
        char path[MAX_PATH];
        WORD index = 0;
        // The loop counter is the place in the list, while index is the number stored with the
        // entry. The two can differ once an entry has been removed.
        for (DWORD i = 0; UserDictionaryAt(options, i, &index, path, sizeof path); ++i) out.push_back({index, path});
        EXPECT_EQ(out.size(), CountUserDictionaries(options));
        return out;
    }
    find_test::AppStore store_;
    fs::path dir_;
    std::string ini_;
};

TEST_F(SpellOptionsTest, UserDictionariesWhoseFolderWentAreDroppedAndNotWrittenBack) {
    // None of the three files exists, and the folder "gone" isn't made either. Only b is dropped,
    // so it is the folder that decides. The path under key 3 then gets index 1.
    const std::string a = Win(dir_ / "kept" / "a.dic"), b = Win(dir_ / "gone" / "b.dic"), c = Win(dir_ / "c.dic");
    Put("UserDictionaryPath1", a);
    Put("UserDictionaryPath2", b);
    Put("UserDictionaryPath3", c);
    // The nonzero result concerns the spelling files only; the options are loaded all the same.
    EXPECT_EQ(LoadSpellOptions(), 14);  // no spelling files here
    BlockRef* options = CurrentSpellOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->type, 300);
    EXPECT_EQ(List(options), (std::vector<std::pair<WORD, std::string>>{{0, a}, {1, c}}));
    EXPECT_EQ(DWORD{SpellOptionWordsOf(options)->words[10]}, 1u);  // words with digits are skipped by default
    char path[MAX_PATH];
    EXPECT_TRUE(UserDictionaryPath(1, path, sizeof path));
    EXPECT_EQ(std::string(path), c);
    ASSERT_EQ(SaveSpellOptions(), 0);
    EXPECT_EQ(CurrentSpellOptions(), nullptr);
    EXPECT_EQ(Get("UserDictionaryPath1"), a);
    EXPECT_EQ(Get("UserDictionaryPath2"), c);
    // The list now has two entries, so saving also has to clear the third key, or the old path
    // would come back at the next load.
    EXPECT_EQ(Get("UserDictionaryPath3"), "");
}

TEST_F(SpellOptionsTest, AddingAListedPathInOtherCaseAddsNothing) {
    LoadSpellOptions();
    BlockRef* options = CurrentSpellOptions();
    ASSERT_NE(options, nullptr);
    // A value no entry here will get, so the checks below show that the call writes the index.
    WORD index = 99;
    EXPECT_EQ(AddUserDictionaryPath(options, "C:\\Dicts\\Mine.dic", nullptr, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(DWORD{SpellOptionWordsOf(options)->words[kUserDictionaryListed]}, 1u);
    // Adding compares paths without regard to case and returns 1 for one already listed.
    EXPECT_EQ(AddUserDictionaryPath(options, "c:\\dicts\\MINE.DIC", nullptr, &index), 1);
    EXPECT_EQ(AddUserDictionaryPath(options, "C:\\Dicts\\Other.dic", nullptr, &index), 0);
    EXPECT_EQ(index, 1);
    BlockRef* copy = nullptr;
    ASSERT_EQ(CopySpellOptions(&copy), 0);
    EXPECT_EQ(UserDictionaryListsDiffer(options, copy), 0);
    EXPECT_EQ(RemoveUserDictionaryPath(copy, 1, nullptr), 0);
    EXPECT_EQ(AddUserDictionaryPath(copy, "C:\\Dicts\\other.dic", nullptr, &index), 0);
    // Here "Other.dic" and "other.dic" do count as different, unlike when a path is added.
    EXPECT_EQ(UserDictionaryListsDiffer(options, copy), 1) << "byte for byte";
    // Removing entry 0 leaves "Other" at index 1 without renumbering, and the freed 0 is not used
    // again: the next path gets 2.
    EXPECT_EQ(RemoveUserDictionaryPath(options, 0, nullptr), 0);
    EXPECT_EQ(AddUserDictionaryPath(options, "C:\\Dicts\\Third.dic", nullptr, &index), 0);
    EXPECT_EQ(index, 2);  // the last index + 1
    EXPECT_EQ(UserDictionaryListsDiffer(options, copy), 1);
    // A confirmed copy becomes the options, a dropped one leaves them.
    SpellOptionWordsOf(copy)->language = 2057;
    // The options take over the copy and the caller's pointer becomes null. The list below is the
    // copy's, so "Third", added only to the old block, is gone.
    ASSERT_EQ(ReplaceSpellOptions(&copy), 0);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(SpellOptionWordsOf(CurrentSpellOptions())->language, 2057);
    EXPECT_EQ(List(CurrentSpellOptions()),
              (std::vector<std::pair<WORD, std::string>>{{0, "C:\\Dicts\\Mine.dic"}, {1, "C:\\Dicts\\other.dic"}}));
    ASSERT_EQ(CopySpellOptions(&copy), 0);
    SpellOptionWordsOf(copy)->language = 1031;
    DeleteSpellOptionsCopy(&copy);
    EXPECT_EQ(SpellOptionWordsOf(CurrentSpellOptions())->language, 2057);
}

}  // namespace
