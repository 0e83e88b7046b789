/*
 * Checks the ANSI locale functions: case mapping, character classes, word-sort comparison, locale
 * data and stepping through text by characters. Most cases are tables of inputs and expected
 * results run through the function under test. Two things outlive a single test and have to be put
 * back: the WIN.INI file, whose [intl] section overrides the locale data, and the active code
 * page, which a fixture switches to 932 and restores. The tests outside that fixture expect code
 * page 1252.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/settings_folder.h"

namespace {

// CharUpperA takes either a pointer or a single character in the low bits of the pointer argument,
// with the rest zero. Taking a BYTE matters: 0xE9 as a signed char would be sign-extended, and the
// call would treat the result as an address.
char UpperChar(BYTE c) {
    return static_cast<char>(reinterpret_cast<ULONG_PTR>(CharUpperA(reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(c)))));
}
char LowerChar(BYTE c) {
    return static_cast<char>(reinterpret_cast<ULONG_PTR>(CharLowerA(reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(c)))));
}

TEST(Locale, CaseMappingOf1252) {
    // Pairs of lower and upper case.
    const BYTE pairs[][2] = {
        {'a', 'A'}, {'z', 'Z'}, {0xE0, 0xC0}, {0xE9, 0xC9}, {0xF6, 0xD6}, {0xF8, 0xD8}, {0xFE, 0xDE},
        {0xF0, 0xD0}, {0xFF, 0x9F}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << std::hex << int(p[0]) << "/" << int(p[1]));
        EXPECT_EQ(static_cast<BYTE>(UpperChar(p[0])), p[1]);
        EXPECT_EQ(static_cast<BYTE>(LowerChar(p[1])), p[0]);
        // A letter already in upper case has to come back unchanged.
        EXPECT_EQ(static_cast<BYTE>(UpperChar(p[1])), p[1]);
        EXPECT_TRUE(IsCharLowerA(static_cast<CHAR>(p[0])));
        EXPECT_TRUE(IsCharUpperA(static_cast<CHAR>(p[1])));
        EXPECT_FALSE(IsCharUpperA(static_cast<CHAR>(p[0])));
        EXPECT_TRUE(IsCharAlphaA(static_cast<CHAR>(p[0])));
        EXPECT_TRUE(IsCharAlphaA(static_cast<CHAR>(p[1])));
    }
    // Lower-case letters without an upper case: ß µ ƒ ª º.
    for (int c : {0xDF, 0xB5, 0x83, 0xAA, 0xBA}) {
        SCOPED_TRACE(int(c));
        // These count as lower case although upper-casing returns them as they are, so the class
        // cannot be worked out by checking whether the mapping changes a character.
        EXPECT_EQ(static_cast<BYTE>(UpperChar(c)), c);
        EXPECT_TRUE(IsCharLowerA(static_cast<CHAR>(c)));
        EXPECT_TRUE(IsCharAlphaA(static_cast<CHAR>(c)));
    }
    // Not letters: × ÷ digits, superscripts, symbols, the euro sign.
    for (int c : {0xD7, 0xF7, int('5'), 0xB2, int('-'), 0x80, 0xA0, 0x84}) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(static_cast<BYTE>(UpperChar(c)), c);
        EXPECT_EQ(static_cast<BYTE>(LowerChar(c)), c);
        EXPECT_FALSE(IsCharAlphaA(static_cast<CHAR>(c)));
        EXPECT_FALSE(IsCharUpperA(static_cast<CHAR>(c)));
        EXPECT_FALSE(IsCharLowerA(static_cast<CHAR>(c)));
    }
    EXPECT_TRUE(IsCharAlphaNumericA('7'));
    EXPECT_TRUE(IsCharAlphaNumericA(static_cast<CHAR>(0xE7)));
    EXPECT_FALSE(IsCharAlphaNumericA('-'));

    char text[] = "\xE6sop's \x9Cuvre, \xFF\xE9t\xE9 \xDF";
    EXPECT_EQ(CharUpperA(text), text);  // the pointer form maps in place
    EXPECT_STREQ(text, "\xC6SOP'S \x8CUVRE, \x9F\xC9T\xC9 \xDF");
    // Only the first four characters are mapped: the word's letters turn lower while the S after
    // the apostrophe stays upper. The return value is the number of characters processed.
    EXPECT_EQ(CharLowerBuffA(text, 4), 4u);
    EXPECT_STREQ(text, "\xE6sop'S \x8CUVRE, \x9F\xC9T\xC9 \xDF");
}

// One comparison: two strings, the flags and the result expected for a against b. The reverse
// order is derived in the loop and needs no row of its own.
struct CompareCase {
    const char* a;
    const char* b;
    DWORD flags;
    int want;
};

TEST(Locale, CompareStringWordSort) {
    const CompareCase cases[] = {
        // Hyphen and apostrophe are left out at first and only break ties.
        {"coop", "co-op", 0, CSTR_LESS_THAN},
        {"co-op", "cop", 0, CSTR_LESS_THAN},
        {"can't", "cane", 0, CSTR_GREATER_THAN},
        {"cant", "can't", 0, CSTR_LESS_THAN},
        {"co-op", "co-op", 0, CSTR_EQUAL},
        // With string sort they are symbols, before digits and letters.
        {"co-op", "coop", SORT_STRINGSORT, CSTR_LESS_THAN},
        {"co-op", "cop", SORT_STRINGSORT, CSTR_LESS_THAN},
        {"can't", "cane", SORT_STRINGSORT, CSTR_LESS_THAN},
        // Symbols, then digits, then letters.
        {"#", "1", 0, CSTR_LESS_THAN},
        {"9", "a", 0, CSTR_LESS_THAN},
        {"1abc", "abc", 0, CSTR_LESS_THAN},
        {"a b", "ab", 0, CSTR_LESS_THAN},
        // Case breaks ties only, lower first.
        {"abc", "ABC", 0, CSTR_LESS_THAN},
        {"ABC", "abd", 0, CSTR_LESS_THAN},
        {"Apple", "banana", 0, CSTR_LESS_THAN},
        {"abc", "ABC", NORM_IGNORECASE, CSTR_EQUAL},
        {"\xC0", "a", NORM_IGNORECASE, CSTR_GREATER_THAN},  // the accent still counts
        // Accented letters next to their base letter.
        {"a", "\xE0", 0, CSTR_LESS_THAN},
        {"\xE0z", "b", 0, CSTR_LESS_THAN},
        {"\xE0" "a", "ab", 0, CSTR_LESS_THAN},
        {"r\xE9sum\xE9", "resume", 0, CSTR_GREATER_THAN},
        {"r\xE9sum\xE9", "resumes", 0, CSTR_LESS_THAN},
        {"\x9A" "b", "sc", 0, CSTR_LESS_THAN},
        {"\x9A", "t", 0, CSTR_LESS_THAN},
        {"\x9A", "s", 0, CSTR_GREATER_THAN},
        {"\xFF", "\x9F", 0, CSTR_LESS_THAN},
        {"\xFF", "z", 0, CSTR_LESS_THAN},
        {"\x9E", "z", NORM_IGNORENONSPACE, CSTR_EQUAL},
        {"z", "\xFE", 0, CSTR_LESS_THAN},
        // Ligatures expand: œ as oe, ß as ss, æ as ae.
        {"\x9Cuvre", "oeuvre", 0, CSTR_GREATER_THAN},
        {"\x9Cuvre", "ofa", 0, CSTR_LESS_THAN},
        {"stra\xDF" "e", "strasse", 0, CSTR_GREATER_THAN},
        {"stra\xDF" "e", "strasst", 0, CSTR_LESS_THAN},
        {"\xE6", "af", 0, CSTR_LESS_THAN},
        // Superscript digits share the digit's place.
        {"\xB2", "2", 0, CSTR_GREATER_THAN},
        {"\xB2", "3", 0, CSTR_LESS_THAN},
        // Control characters weigh nothing.
        {"a\x01" "b", "ab", 0, CSTR_EQUAL},
        {"", "", 0, CSTR_EQUAL},
        {"", "-", 0, CSTR_LESS_THAN},
        {"a-b", "ab", NORM_IGNORESYMBOLS, CSTR_EQUAL},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.a, -1, c.b, -1), c.want)
            << '"' << c.a << "\" vs \"" << c.b << "\" flags " << c.flags;
        // The comparison is antisymmetric.
        EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.b, -1, c.a, -1), 4 - c.want)
            << '"' << c.b << "\" vs \"" << c.a << "\" flags " << c.flags;
    }
    // An explicit length cuts the string there, so "abcdef" with 3 equals "abc". With 2 against 3,
    // "ab" is a prefix and sorts first.
    EXPECT_EQ(CompareStringA(0x0409, 0, "abcdef", 3, "abc", -1), CSTR_EQUAL);
    EXPECT_EQ(CompareStringA(0x0409, 0, "abc", 2, "abc", 3), CSTR_LESS_THAN);

    SetLastError(0);
    // Zero is the failure result, distinct from the three comparison results, so callers have to
    // test for it before reading an order into the value.
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0x100, "a", -1, "a", -1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

TEST(Locale, SortingAWordList) {
    const std::vector<std::string> sorted = {
        "1", "2", "\xB2", "a", "A", "\xE1", "\xE0", "ab", "coop", "co-op", "cote", "c\xF4te", "C\xF4te",
        "cotes", "sa", "\x9A" "a", "sb", "z", "\xFE",
    };
    // Starting from the reverse order makes the sort move the words. No two entries compare as
    // equal, so only one result is right.
    std::vector<std::string> words(sorted.rbegin(), sorted.rend());
    std::sort(words.begin(), words.end(), [](const std::string& x, const std::string& y) {
        // Only a strict "less" may give true: std::sort requires that a word is not less than
        // itself, so equal has to give false.
        return CompareStringA(LOCALE_USER_DEFAULT, 0, x.c_str(), -1, y.c_str(), -1) == CSTR_LESS_THAN;
    });
    EXPECT_EQ(words, sorted);
}

TEST(Locale, LstrcmpFollowsTheWordSort) {
    EXPECT_LT(lstrcmpA("apple", "Banana"), 0);  // a byte compare would say otherwise
    EXPECT_LT(lstrcmpA("abc", "ABC"), 0);
    // The accented a still sorts as a kind of a, before b, although its byte value is higher.
    EXPECT_GT(lstrcmpA("b", "\xE0"), 0);
    EXPECT_EQ(lstrcmpA("same", "same"), 0);
    EXPECT_EQ(lstrcmpiA("ABC", "abc"), 0);
    EXPECT_EQ(lstrcmpiA("\xC9T\xC9", "\xE9t\xE9"), 0);
    // Ignoring case does not drop the accent's base letter: the word is placed by its e, before f.
    EXPECT_LT(lstrcmpiA("\xE9", "f"), 0);
    // A null string is accepted and sorts before text; two nulls are equal.
    EXPECT_LT(lstrcmpiA(nullptr, "a"), 0);
    EXPECT_EQ(lstrcmpiA(nullptr, nullptr), 0);
}

// Reads one locale value as text. The marker returned on failure keeps a failed call apart from a
// value that is present but empty, which succeeds with a length of 1 for the null alone.
std::string LocaleText(LCTYPE type, LCID lcid = LOCALE_USER_DEFAULT) {
    char buf[128];
    int n = GetLocaleInfoA(lcid, type, buf, sizeof buf);
    if (n <= 0) return "<fail>";
    EXPECT_EQ(static_cast<size_t>(n), strlen(buf) + 1);
    return buf;
}

std::string WinIniPath() { return SettingsFolderHostPath() + "/WIN.INI"; }

TEST(Locale, UnitedStatesDefaults) {
    // Entries left in the file would replace the defaults checked here, so it is removed first.
    unlink(WinIniPath().c_str());
    struct Case {
        LCTYPE type;
        const char* want;
    } cases[] = {
        {LOCALE_SDECIMAL, "."},
        {LOCALE_STHOUSAND, ","},
        {LOCALE_SLIST, ","},
        {LOCALE_IMEASURE, "1"},
        {LOCALE_SSHORTDATE, "M/d/yy"},
        {LOCALE_SLONGDATE, "dddd, MMMM dd, yyyy"},
        {LOCALE_STIME, ":"},
        {LOCALE_ITIME, "0"},
        {LOCALE_S1159, "AM"},
        {LOCALE_S2359, "PM"},
        {LOCALE_SCURRENCY, "$"},
        {LOCALE_ICURRDIGITS, "2"},
        {LOCALE_IDATE, "0"},
        {LOCALE_ILZERO, "1"},
        {LOCALE_ICOUNTRY, "1"},
        {LOCALE_SCOUNTRY, "United States"},
        {LOCALE_SLANGUAGE, "English (United States)"},
        {LOCALE_SENGLANGUAGE, "English"},
        {LOCALE_SABBREVLANGNAME, "ENU"},
        {LOCALE_IDEFAULTANSICODEPAGE, "1252"},
        {LOCALE_IDEFAULTCODEPAGE, "437"},
        {LOCALE_SDATE, "/"},
        {LOCALE_IDIGITS, "2"},
        {LOCALE_SDAYNAME1, "Monday"},
        {LOCALE_SDAYNAME7, "Sunday"},
        {LOCALE_SABBREVDAYNAME1, "Mon"},
        {LOCALE_SABBREVDAYNAME1 + 6, "Sun"},
        {LOCALE_SMONTHNAME1, "January"},
        {LOCALE_SMONTHNAME12, "December"},
        {LOCALE_SABBREVMONTHNAME1 + 8, "Sep"},
    };
    // Every value is read through the user default and through 0x0409 itself, which have to agree.
    // Rows written as a constant plus an offset rely on consecutive numbering: day names start at
    // Monday, so 6 further is Sunday, and 8 past January is September.
    for (const Case& c : cases) {
        EXPECT_EQ(LocaleText(c.type), c.want) << std::hex << c.type;
        EXPECT_EQ(LocaleText(c.type, 0x0409), c.want) << std::hex << c.type;
    }
    EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0409u);
    EXPECT_EQ(GetSystemDefaultLangID(), 0x0409);
    // A language identifier keeps the primary language in its low 10 bits and the sublanguage
    // above them: 0x0409 splits into 9 and 1.
    EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), LANG_ENGLISH);
    EXPECT_EQ(SUBLANGID(GetUserDefaultLangID()), SUBLANG_ENGLISH_US);
}

TEST(Locale, GetLocaleInfoBufferAndErrors) {
    // "United States" has 13 characters, and the null makes 14. The 8-byte buffer below is
    // therefore too small.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SCOUNTRY, nullptr, 0), 14);  // the size needed
    char buf[8] = "xxxxxxx";
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SCOUNTRY, buf, sizeof buf), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // An exact fit is enough: one character and the null in 2 bytes.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 2), 2);
    EXPECT_STREQ(buf, ".");
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x7777, buf, sizeof buf), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
    EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SDECIMAL, buf, sizeof buf), 0);  // no data for others
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Locale, IntlSectionOfWinIniOverrides) {
    ASSERT_TRUE(WriteProfileStringA("intl", "sDecimal", ","));
    // Section and key are written in another case here and still have to be found, as their names
    // are matched without regard to case.
    ASSERT_TRUE(WriteProfileStringA("Intl", "STHOUSAND", "."));
    // An empty entry counts as an override and gives an empty text; only a missing entry falls
    // back to the default.
    ASSERT_TRUE(WriteProfileStringA("intl", "s1159", ""));  // present but empty
    ASSERT_TRUE(WriteProfileStringA("intl", "sShortDate", "dd.MM.yy"));
    ASSERT_TRUE(WriteProfileStringA("intl", "iMeasure", "0"));
    ASSERT_TRUE(WriteProfileStringA("intl", "sCountry", "Germany"));
    ASSERT_TRUE(WriteProfileStringA("intl", "iCountry", "49"));
    // This entry feeds the abbreviated language name and leaves the full language name alone, as
    // both checks below show.
    ASSERT_TRUE(WriteProfileStringA("intl", "sLanguage", "deu"));
    EXPECT_EQ(LocaleText(LOCALE_SDECIMAL), ",");
    EXPECT_EQ(LocaleText(LOCALE_STHOUSAND), ".");
    EXPECT_EQ(LocaleText(LOCALE_S1159), "");
    EXPECT_EQ(LocaleText(LOCALE_S2359), "PM");  // not in the file: the default
    EXPECT_EQ(LocaleText(LOCALE_SSHORTDATE), "dd.MM.yy");
    EXPECT_EQ(LocaleText(LOCALE_IMEASURE), "0");
    EXPECT_EQ(LocaleText(LOCALE_SCOUNTRY), "Germany");
    EXPECT_EQ(LocaleText(LOCALE_ICOUNTRY), "49");
    EXPECT_EQ(LocaleText(LOCALE_SABBREVLANGNAME), "deu");
    EXPECT_EQ(LocaleText(LOCALE_SLANGUAGE), "English (United States)");  // no [intl] key
    // The flag goes past the file to the built-in value, although the override is still in place.
    EXPECT_EQ(LocaleText(LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE), ".");
    // A null key deletes the whole section, after which the default shows again without a restart.
    ASSERT_TRUE(WriteProfileStringA("intl", nullptr, nullptr));
    EXPECT_EQ(LocaleText(LOCALE_SDECIMAL), ".");
    unlink(WinIniPath().c_str());
}

// Runs a test with the double-byte code page 932 active. TearDown runs even when an assertion ends
// the test early, so the earlier code page comes back for the tests that expect single-byte text.
class DoubleByteTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = SetActiveCodePageForTesting(932); }
    void TearDown() override { SetActiveCodePageForTesting(previous_); }
    UINT previous_ = 1252;
};

TEST_F(DoubleByteTest, CharNextAndCharPrevStepByCharacters) {
    // Stops here if the switch did not take effect, since the offsets below hold only for this
    // code page.
    ASSERT_EQ(GetACP(), 932u);
    // a, a double-byte character with a backslash trail byte, b, a lead byte
    // cut off by the end.
    const char text[] = "a\x95\x5C" "b\x82";
    // The offsets are: a at 0, the double-byte character at 1 and 2, b at 3, the lone lead byte at
    // 4 and the null at 5. Stepping forward from 1 therefore lands on 3, the cut-off lead byte
    // counts as one, and the null is not passed.
    const char* s = text;
    struct Step {
        int from;
        int next;
    } nexts[] = {{0, 1}, {1, 3}, {3, 4}, {4, 5}, {5, 5}};
    for (const Step& st : nexts) EXPECT_EQ(CharNextA(s + st.from) - s, st.next) << "from " << st.from;
    // Stepping back from 2, inside the double-byte character, gives its start at 1, and so does
    // stepping back from 3. At the start of the text the position stays 0.
    struct Back {
        int from;
        int prev;
    } prevs[] = {{5, 4}, {4, 3}, {3, 1}, {2, 1}, {1, 0}, {0, 0}};
    for (const Back& b : prevs) EXPECT_EQ(CharPrevA(s, s + b.from) - s, b.prev) << "from " << b.from;

    // Case mapping leaves double-byte characters whole and high bytes alone.
    char mixed[] = "a\x82" "a\xE0" "b";
    // Only the first a changes. The later a and b are trail bytes, and upper-casing them would
    // turn their characters into different ones.
    CharUpperA(mixed);
    EXPECT_STREQ(mixed, "A\x82" "a\xE0" "b");  // 0xE0 is a lead byte here, its trail kept
    // Word sort keeps a double-byte character as one unit after all letters.
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "z", -1, "\x82\xA0", -1), CSTR_LESS_THAN);
}

TEST(Locale, SingleByteStepping) {
    const char text[] = "\x95\x5C\x82";
    // The same two bytes that form one character in code page 932 are two characters here, so a
    // step forward covers 1 byte, and a step back from 2 gives 1 where 932 would give 0.
    EXPECT_EQ(CharNextA(text) - text, 1);
    EXPECT_EQ(CharPrevA(text, text + 2) - text, 1);
}

}  // namespace
