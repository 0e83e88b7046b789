// The Common Speller API engine over a small speller library built for the test.
#include "find/csapi_spell.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "find/spell_check.h"
#include "find/tests/spell_fixture.h"

namespace {

namespace fs = std::filesystem;
using find_test::Make;
using find_test::TextRef;
using spell_test::ReadFile;
using spell_test::Win;
using spell_test::WriteFile;
using spell_test::Words;
using spell_test::g_userPaths;

// Each test calls Create for a fresh engine in record_; the folder and the set-up come from the
// base fixture.
class SpellerApi : public spell_test::XicSpell {
protected:
    // The speller is released first, while what the base fixture set up is still there.
    void TearDown() override {
        ReleaseSpeller(&record_);
        XicSpell::TearDown();
    }
    ErrorCode Create() {
        WriteFile(dir_ / "MSSP2_EN.LEX", "lexicon\n");
        SpellSetup setup = Setup(1, 1033, PLEXA_TEST_SPELLER);
        setup.options.engineKind = kEngineSpellerApi;
        std::strcpy(setup.dictionaryPath, Win(dir_ / "MSSP2_EN.LEX").c_str());
        return CreateSpeller(&record_.engine, &setup);
    }
    WORD CheckWord(const char* word) {
        TextRef text{Make(word)};
        // A start value that is no expected status, so a CheckText that leaves it unwritten fails
        // the test.
        WORD status = 0xBAD;
        EXPECT_EQ(record_.engine->CheckText(text.p, &status), S_OK) << word;
        return status;
    }
    SpellCheckRecord record_;
};

TEST_F(SpellerApi, ChecksAndSuggestsThroughTheEngine) {
    ASSERT_EQ(Create(), 0);
    EXPECT_EQ(CheckWord("cat"), 0);
    EXPECT_EQ(CheckWord("teh"), 1);
    char word[] = "teh";
    ASSERT_EQ(SuggestWords(word, &record_), 0);
    EXPECT_EQ(Words(record_.suggestions), (std::vector<std::string>{"the", "cat"}));  // both calls appended
    // kIgnoreAllIndex takes the place of a dictionary index: the word passes from here on without
    // any user dictionary being open.
    ASSERT_EQ(AddWordToDictionary(word, &record_, kIgnoreAllIndex), 0);
    EXPECT_EQ(CheckWord("teh"), 0);
    EXPECT_EQ(record_.engine->SetLanguage(2057), S_OK);  // the same lexicon
}

TEST_F(SpellerApi, AddingAppendsTheWordOnALineOfItsOwn) {
    struct Case {
        const char* before;
        // A last line without a line end gets one first, so "zorp" and "blip" do not run together;
        // an empty file gets no blank line.
        const char* after;
    } cases[] = {{"zorp", "zorp\nblip\n"}, {"zorp\n", "zorp\nblip\n"}, {"", "blip\n"}};
    for (const Case& c : cases) {
        WriteFile(dir_ / "user.dic", c.before);
        g_userPaths = {Win(dir_ / "user.dic")};
        ASSERT_EQ(Create(), 0);
        WORD status = 9;
        ASSERT_EQ(record_.engine->OpenUserDictionary(0, &status), S_OK);
        char word[] = "blip";
        ASSERT_EQ(AddWordToDictionary(word, &record_, 0), 0);
        // Read while the engine is still open, so the word must be in the file as soon as the add
        // returns.
        EXPECT_EQ(ReadFile(dir_ / "user.dic"), c.after) << c.before;
        EXPECT_EQ(CheckWord("blip"), 0);
        // The next round needs an engine that has not yet read the dictionary.
        ReleaseSpeller(&record_);
    }
    g_userPaths.clear();
    ASSERT_EQ(Create(), 0);
    char word[] = "blip";
    EXPECT_EQ(AddWordToDictionary(word, &record_, 0), kErrSpellAddFailed);  // not open
}

}  // namespace
