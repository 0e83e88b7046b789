// The spelling library engine over plxspl32 as built.
#include "find/xic_spell.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "find/tests/spell_fixture.h"

namespace {

namespace fs = std::filesystem;

using spell_test::ReadFile;
using spell_test::Win;
using spell_test::WriteFile;
using spell_test::Words;
using spell_test::g_userPaths;
using find_test::Make;
using find_test::TextRef;
using XicSpell = spell_test::XicSpell;

// Status 0 means the word is accepted and 1 that it is not. An empty word passes, and so do words
// with a digit under the flags Open uses by default.
TEST_F(XicSpell, ChecksWordsThroughTheLibrary) {
    ASSERT_EQ(Open(), S_OK);
    struct Case {
        const char* word;
        WORD status;
    } cases[] = {
        {"cat", 0}, {"teh", 1}, {"", 0}, {"A4", 0}, {"4th", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.word), c.status) << c.word;
    // Both are in the dictionary; the longer one passes the limit and is not asked about.
    EXPECT_EQ(Check(std::string(50, 'a').c_str()), 0);
    EXPECT_EQ(Check(std::string(51, 'a').c_str()), 1);
}

TEST_F(XicSpell, WordsLongerThanTheLimitAreNotAskedAndDigitsOnlyWithTheFlag) {
    // The limit itself is still allowed: "the" has three letters and is looked up, while "colour"
    // has six and gets status 1 without a lookup.
    rsvd_appcb.MaxSpellerWordLength = 3;
    ASSERT_EQ(Open(0), S_OK);
    EXPECT_EQ(Check("the"), 0);
    EXPECT_EQ(Check("colour"), 1);  // in the dictionary, but longer than the limit
    EXPECT_EQ(Check("A4"), 1);      // without the flag a digit is asked about
}

TEST_F(XicSpell, OpenFailsWithoutTheLibraryOrTheDictionary) {
    EXPECT_EQ(Open(1, 1033, "/nonexistent/plxspl32.so"), E_FAIL);
    WORD status = 0;
    TextRef text{Make("cat")};
    // The failed Open leaves an object behind that can be called, and its calls fail in turn.
    EXPECT_EQ(spell_->CheckText(text.p, &status), E_FAIL);  // nothing loaded
    // Given up by hand, because the next Open puts a new object into spell_.
    spell_->Release();
    spell_ = nullptr;
    fs::remove(dir_ / "en_US.dic");
    EXPECT_EQ(Open(), E_FAIL);
    EXPECT_EQ(spell_->SetLanguage(1036), E_FAIL);
}

TEST_F(XicSpell, SuggestsAndIgnoresForTheSession) {
    ASSERT_EQ(Open(), S_OK);
    SuggestionList list;
    WORD status = 9;
    char word[] = "teh";
    ASSERT_EQ(spell_->Suggest(word, &list, &status), S_OK);
    std::vector<std::string> words = Words(list);
    // Asks only that "the" is among the suggestions; their order and number are up to the library.
    EXPECT_NE(std::find(words.begin(), words.end(), "the"), words.end());
    EXPECT_EQ(spell_->Suggest(nullptr, &list, &status), E_FAIL);
    ASSERT_EQ(spell_->IgnoreAll(word, &status), S_OK);
    // The same word was wrong before IgnoreAll, so the ignore list is what lets it pass.
    EXPECT_EQ(Check("teh"), 0);
    EXPECT_FALSE(fs::exists(dir_ / "Ignore.DIC"));  // the ignore list is not kept
}

TEST_F(XicSpell, LanguagesSharingADictionaryKeepTheSessionAndAMissingOneIsRefusedOnce) {
    ASSERT_EQ(Open(), S_OK);
    char word[] = "teh";
    WORD status = 0;
    ASSERT_EQ(spell_->IgnoreAll(word, &status), S_OK);
    // 2057 uses the dictionary that is already open, so only the language number changes.
    EXPECT_EQ(spell_->SetLanguage(2057), S_OK);
    EXPECT_EQ(spell_->GetLanguage(), 2057u);
    EXPECT_EQ(Check("teh"), 0);  // the same session: its ignore list stands

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(spell_->SetLanguage(1031), E_ABORT);  // no PXPL_GE.DAT
    EXPECT_EQ(spell_->SetLanguage(1031), E_ABORT);
    std::string shown = ::testing::internal::GetCapturedStderr();
    // The first and the last place of the message are the same, so it was shown no more than once
    // for two refusals. Both would also agree if it were absent, which is why the next check looks
    // for the name.
    EXPECT_EQ(shown.find("unable to find the spelling file for: German"),
              shown.rfind("unable to find the spelling file for: German"));
    EXPECT_NE(shown.find("German"), std::string::npos);
    // A refused language leaves the one before it in force.
    EXPECT_EQ(spell_->GetLanguage(), 2057u);

    EXPECT_EQ(spell_->SetLanguage(1036), S_OK);  // another file: a new session
    EXPECT_EQ(Check("chat"), 0);
    // The ignored word is wrong again, as the ignore list went with the old session; "cat" fails
    // because the French words are now asked.
    EXPECT_EQ(Check("teh"), 1);
    EXPECT_EQ(Check("cat"), 1);
}

TEST_F(XicSpell, UserDictionariesOpenAddAndWriteBack) {
    fs::create_directories(dir_ / "user");
    WriteFile(dir_ / "user" / "old.dic", "zorp\n");
    // A dictionary is known by its place in this list: 0 exists, 1 has a folder but no file yet,
    // and 2 has not even a folder.
    g_userPaths = {Win(dir_ / "user" / "old.dic"), Win(dir_ / "user" / "new.dic"), Win(dir_ / "gone" / "x.dic")};
    ASSERT_EQ(Open(), S_OK);
    WORD status = 9;
    ASSERT_EQ(spell_->OpenUserDictionary(0, &status), S_OK);
    ASSERT_EQ(spell_->OpenUserDictionary(1, &status), S_OK);
    EXPECT_EQ(Check("zorp"), 0);
    char word[] = "blip";
    ASSERT_EQ(spell_->AddToUserDictionary(1, word, &status), S_OK);
    EXPECT_EQ(Check("blip"), 0);
    // Adding needs an open dictionary, and a refusal is reported twice, by the result and in
    // status.
    EXPECT_EQ(spell_->AddToUserDictionary(2, word, &status), E_FAIL);  // not open
    EXPECT_EQ(status, kSpellFailed);
    // Closing comes before the file is read, since the added word has to be written back by then.
    EXPECT_EQ(spell_->CloseUserDictionary(1), S_OK);
    EXPECT_NE(ReadFile(dir_ / "user" / "new.dic").find("blip"), std::string::npos);
    EXPECT_EQ(Check("zorp"), 0);  // the other stays open
    // The first close ended it, so closing the same number again fails.
    EXPECT_EQ(spell_->CloseUserDictionary(1), E_FAIL);
}

}  // namespace
