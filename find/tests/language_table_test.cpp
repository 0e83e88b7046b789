/*
 * Checks the language table from each of its keys: language identifier, code byte and name id.
 * Expected names are compared as resource text through NameOf, so the program's string resources
 * must be present. The cases also pin down the fallbacks, which are an unknown sub-language, an
 * unknown primary language and a code byte without a group.
 */
#include "find/language_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/resources.h"

namespace {

std::string NameOf(DWORD id) {
    char buffer[64] = {};
    LoadStringA(0, id, buffer, sizeof buffer);
    return buffer;
}

// An identifier holds the primary language in its low ten bits and the sub-language above them:
// 4105 is 4 << 10 | 9, English with sub-language 4, and 1119 is 1 << 10 | 95.
TEST(LanguageTable, LanguageIdentifiersFindTheirRecords) {
    struct Case {
        DWORD language;
        const char* name;
        int result;
    } cases[] = {
        {1033, "English(US)", 0},           {2057, "English(UK)", 0},
        {3081, "English(AUS)", 0},          {4105, "English(UK)", 0},  // no sub-language 4: the last English
        {5129, "English(NZ)", 0},           {2070, "Portuguese", 0},
        {1046, "Brazilian Portuguese", 0},  {2058, "Spanish(Mex)", 0},
        {1040, "Italian", 0},               {2064, "Italian", 0},  // the first record has no sub-language
        {1031, "German", 0},                {3079, "Austrian German", 0},
        {1119, "(Default)", 1},  // no such primary language
    };
    for (const Case& c : cases) {
        BYTE code = 0;
        DWORD dictionary = 0, name = 0;
        EXPECT_EQ(DictionaryOfLanguage(c.language, &code, &dictionary, &name), c.result) << c.language;
        EXPECT_EQ(NameOf(name), c.name) << c.language;
        // The way back: the code byte is turned into an identifier, which may differ from the one
        // asked for after a fallback, so names are compared and not identifiers.
        DWORD back = 0;
        EXPECT_EQ(LanguageOfCode(code, &back), 0);
        DWORD backName = 0;
        DictionaryOfLanguage(back, nullptr, nullptr, &backName);
        EXPECT_EQ(backName, name) << c.language;  // the code byte leads to the same record
    }
}

TEST(LanguageTable, DictionariesAndLexicons) {
    DWORD dictionary = 0, lexicon = 0;
    WORD api = 0;
    // Outputs that are not wanted may be null.
    DictionaryOfLanguage(3081, nullptr, &dictionary, nullptr);
    EXPECT_EQ(NameOf(dictionary), "PXPL_IE.DAT");
    DictionaryOfLanguage(1036, nullptr, &dictionary, nullptr);
    EXPECT_EQ(NameOf(dictionary), "PXPL_FR.DAT");
    EXPECT_EQ(LexiconOfLanguage(3084, &api, &lexicon, nullptr), 0);
    // The engine's own language number comes back through api, here equal to the identifier asked
    // for.
    EXPECT_EQ(api, 3084);
    EXPECT_EQ(NameOf(lexicon), "MSSP2_FR.LEX");
    EXPECT_EQ(LexiconOfLanguage(1026, &api, &lexicon, nullptr), 0);
    EXPECT_EQ(api, 0xFFFF);  // Bulgarian: none for that engine
    EXPECT_EQ(NameOf(kDefaultDictionaryId), "PXPL_IE.DAT");
    EXPECT_EQ(NameOf(9828), "Norwegian Bokm\xE5l");
}

// In these cases a code is a group's base plus the sub-language: 72 + 3 gives 3 << 10 | 12, which
// is 3084. Code 56 + 4 falls back to sub-language 6, the same record that 4105 finds above.
TEST(LanguageTable, CodeBytes) {
    struct Case {
        BYTE code;
        DWORD language;
        int result;
    } cases[] = {
        {0, 0, 0},          {56 + 1, 1033, 0}, {56 + 4, 6 << 10 | 9, 0},  // none with 4: the group's last
        {112 + 2, 2064, 0}, {72 + 3, 3084, 0}, {216, 0, 1},               // no such group
    };
    for (const Case& c : cases) {
        // The odd start value shows that the language is written on failure too: code 216 must
        // leave 0, not 0xBAD.
        DWORD language = 0xBAD;
        EXPECT_EQ(LanguageOfCode(c.code, &language), c.result) << int(c.code);
        EXPECT_EQ(language, c.language) << int(c.code);
    }
}

TEST(LanguageTable, NameIdsGiveCodeAndOffer) {
    BYTE code = 0;
    DWORD offered = 9;
    EXPECT_EQ(LanguageByNameId(9812, &code, &offered), 0);
    EXPECT_EQ(code, 56 + 2);
    EXPECT_EQ(offered, 1u);  // the first English(UK) record is offered, the later one not
    EXPECT_EQ(LanguageByNameId(9823, &code, &offered), 0);
    EXPECT_EQ(offered, 0u);
    // An unknown name id answers 1 and sets the code to 0, overwriting the one left by the call
    // before.
    EXPECT_EQ(LanguageByNameId(9801, &code, &offered), 1);
    EXPECT_EQ(code, 0);
}

}  // namespace
