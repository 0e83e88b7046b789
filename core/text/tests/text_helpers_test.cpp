/*
 * Checks stepping by characters, separated lists, bounded appending, language rules, conversions
 * between ANSI and wide text and the filling of places in a pattern, largely through tables. The
 * results hang on shared state: the active code page, the multi-byte flag and the language
 * information. CodePageScope sets the first two and restores them when it goes out of scope, while
 * the language tests finish with InitLanguageInfo to go back to the user's own language.
 */
#include "core/text/text_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "platform/com/task_memory.h"
#include "platform/kernel/codepage.h"

namespace {

// Switches the active code page and double-byte mode for one test.
class CodePageScope {
public:
    // SetActiveCodePageForTesting returns the page it replaces, so setting the new page and saving
    // the old one are one step. The flag is saved before the body overwrites it.
    CodePageScope(UINT page, WORD multiByte) : saved_(SetActiveCodePageForTesting(page)), mode_(rsvd_appcb.IsMultiByteAware) {
        rsvd_appcb.IsMultiByteAware = multiByte;
    }
    ~CodePageScope() {
        SetActiveCodePageForTesting(saved_);
        rsvd_appcb.IsMultiByteAware = mode_;
    }

private:
    UINT saved_;
    DWORD mode_;
};

// "a", then the double-byte character 0x95 0x5C (its trail byte is a
// backslash), then "b".
const char kMixed[] = "a\x95\x5C" "b";

struct SteppingCase {
    UINT page;
    WORD multiByte;
    int countChars;     // CountChars of the whole text
    int advanceTwo;     // AdvanceChars(text, 2)
    int fitFour;        // FitBytesToChars(text, 3): room for 2 bytes
    bool backslashFound;  // FindCharDbcs(text, '\\')
};

class SteppingTest : public ::testing::TestWithParam<SteppingCase> {};

TEST_P(SteppingTest, StepsByWholeCharactersOnlyInDoubleByteMode) {
    const SteppingCase& c = GetParam();
    CodePageScope scope(c.page, c.multiByte);
    EXPECT_EQ(CountChars(kMixed, -1), c.countChars);
    EXPECT_EQ(AdvanceChars(kMixed, 2), c.advanceTwo);
    // With a limit of 3, two bytes remain once the end is set aside. Byte mode takes 'a' and 0x95;
    // double-byte mode stops after 'a', because the pair would reach byte 3.
    EXPECT_EQ(FitBytesToChars(kMixed, 3), c.fitFour);
    EXPECT_EQ(FindCharDbcs(kMixed, '\\') != nullptr, c.backslashFound);
    // Offset 1 is the lead byte, so the step lands on 3 when the pair counts as one character and
    // on 2 when it does not. A countChars of 3 marks the row where double-byte stepping is in
    // effect.
    EXPECT_EQ(NextChar(kMixed + 1) - kMixed, c.countChars == 3 ? 3 : 2);
    // Back from the end lands on the start of the last character.
    EXPECT_EQ(PrevChar(kMixed, kMixed + 3) - kMixed, c.countChars == 3 ? 1 : 2);
    EXPECT_EQ(PrevChar(kMixed, kMixed), kMixed);  // never before the start
    EXPECT_EQ(ContainsDbcsChar(kMixed), c.countChars == 3);
}

// The text has 4 bytes: 'a', the pair and 'b'. Taken as characters it counts 3, and the first two
// of them span 3 bytes. Only page 932 together with the flag gives that result; either one alone
// steps by bytes.
INSTANTIATE_TEST_SUITE_P(CodePages, SteppingTest,
                         ::testing::Values(SteppingCase{1252, 0, 4, 2, 2, true},
                                           SteppingCase{1252, 1, 4, 2, 2, true},  // 1252 has no lead bytes
                                           SteppingCase{932, 0, 4, 2, 2, true},   // mode off: bytes
                                           SteppingCase{932, 1, 3, 3, 1, false}));

TEST(TextHelpers, LeadByteBeforeTheEndNeverSkipsTheTerminator) {
    CodePageScope scope(932, 1);
    const char text[] = "\x95";
    // The lead byte has only the NUL after it, so a step of two would end up outside the text.
    EXPECT_EQ(NextChar(text), text + 1);
    EXPECT_EQ(CountChars(text, -1), 1);
}

TEST(TextHelpers, FindTextStartsOnlyOnCharacterBoundaries) {
    CodePageScope scope(932, 1);
    // "\x5C" "b" occurs inside the double-byte character and after it.
    const char text[] = "\x95\x5C" "b\\b";
    // The pair fills offsets 0 and 1, 'b' is at 2 and a real backslash at 3. A search by bytes
    // would already match at 1.
    EXPECT_EQ(FindTextDbcs(text, "\\b"), text + 3);
    EXPECT_EQ(FindLastCharDbcs(text, '\\'), text + 3);
    EXPECT_EQ(FindTextDbcs(text, ""), text);
    EXPECT_EQ(FindTextDbcs(text, nullptr), text);
    // A search for 0 finds the terminator instead of failing.
    EXPECT_EQ(FindCharDbcs(text, 0), text + std::strlen(text));
}

struct ListCase {
    UINT page;
    const char* item;
    const char* list;
    const char* separator;
    int found;
};

class ListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListTest, FindsWholeItems) {
    const ListCase& c = GetParam();
    CodePageScope scope(c.page, 1);
    EXPECT_EQ(FindListItem(c.item, c.list, c.separator), c.found);
}

// An item that contains the separator, such as "b;c", is never found, while an empty item matches
// the gap in "a;;b". An empty separator means the default semicolon. In the last two rows page 932
// sees two items, so x has index 1. Page 1252 sees 0x3B as a semicolon of its own, which makes
// three items, the middle one empty, and x has index 2.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListTest,
    ::testing::Values(ListCase{1252, "b", "a;b;c", nullptr, 1}, ListCase{1252, "b;c", "a;b;c", nullptr, -1},
                      ListCase{1252, "B", "a;b", nullptr, -1}, ListCase{1252, "c", "a;b;c", "", 2},
                      ListCase{1252, "b", "a,b", ",", 1}, ListCase{1252, "", "a;;b", nullptr, 1},
                      ListCase{1252, "a", nullptr, nullptr, -1},
                      // 0x81 0x3B is one character whose trail byte is the separator.
                      ListCase{932, "x", "\x81\x3B;x", nullptr, 1}, ListCase{1252, "x", "\x81\x3B;x", nullptr, 2}));

TEST(TextHelpers, GetListItemGivesPointerAndLength) {
    // Starts at a value that no call returns, so the checks show that length is written, on
    // failure too.
    int length = -1;
    const char* list = "a;bb;ccc";
    const char* item = GetListItem(2, list, nullptr, &length);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string(item, length), "ccc");
    EXPECT_EQ(GetListItem(3, list, nullptr, &length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(GetListItem(-1, list, nullptr, &length), nullptr);
    // An empty list has no items at all, not one empty item.
    EXPECT_EQ(GetListItem(0, "", nullptr, &length), nullptr);
    item = GetListItem(1, "a;;b", ";", &length);
    // An empty item has a pointer and length 0, which sets it apart from a missing one.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(length, 0);
}

TEST(TextHelpers, AppendTextBoundedCutsOnCharacterBoundary) {
    char out[16];
    // Room counts the terminator: 4 bytes take "abc" and the end, and the 1 left over is the byte
    // the end occupies.
    int room = 4;
    ErrorCode error = 0;
    char* end = AppendTextBounded(out, "abcdef", &room, &error);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(end, out + 3);
    EXPECT_EQ(room, 1);
    EXPECT_EQ(error, kErrTextCut);

    room = 10;
    end = AppendTextBounded(out, "abc", &room, &error);
    EXPECT_EQ(error, kErrNone);
    // Only the three letters are charged, since the next append writes over the terminator.
    EXPECT_EQ(room, 7);
    end = AppendTextBounded(end, "de", &room, &error);
    EXPECT_STREQ(out, "abcde");
    EXPECT_EQ(room, 5);

    CodePageScope scope(932, 1);
    room = 3;  // "a" fits, the double-byte character does not
    AppendTextBounded(out, kMixed, &room, &error);
    EXPECT_STREQ(out, "a");
    EXPECT_EQ(error, kErrTextCut);

    room = 0;
    std::strcpy(out, "keep");
    EXPECT_EQ(AppendTextBounded(out, "x", &room, &error), out);
    // Without room not even a terminator is written, so the old text survives.
    EXPECT_STREQ(out, "keep");
}

TEST(TextHelpers, LineBreakPointsByLanguage) {
    // A space gives the row's blank value in the Japanese rows, and the pairs give 1 or 0. The
    // sublanguage lies above the low 10 bits of the id: 0x0804 gives 2 and 0x0404 gives 1, and
    // each accepts a different pair.
    struct Case {
        LANGID language;
        const char* text;
        int blank;
        int expected;
    } cases[] = {
        {0x0411, "\x81\x40", 5, 1}, {0x0411, "A", 5, 0},        {0x0411, " ", 5, 5},
        {0x0412, "\xA1\xA1", 0, 1}, {0x0804, "\xA1\xA1", 0, 1},  // Chinese sublanguage 2
        {0x0404, "\xA1\xB1", 0, 1}, {0x0404, "\xA1\xA1", 0, 0},  // Chinese sublanguage 1
        {0x0409, "\x81\x40", 0, 0},
    };
    for (const Case& c : cases) {
        InitLanguageInfoFor(c.language);
        EXPECT_EQ(IsLineBreakPoint(c.text, c.blank), c.expected) << std::hex << c.language;
    }
    InitLanguageInfo();
}

TEST(TextHelpers, RightToLeftByLanguageOrCountry) {
    InitLanguageInfoFor(0x040D);  // Hebrew
    EXPECT_TRUE(IsRightToLeftDefault());
    // With primary language 0 the country decides: 972 is in the list of IsRightToLeftDefault and
    // 1 is not.
    InitLanguageInfoFor(0x0000);
    WORD saved = rsvd_appcb.IntlCountry;
    rsvd_appcb.IntlCountry = 972;
    EXPECT_TRUE(IsRightToLeftDefault());
    rsvd_appcb.IntlCountry = 1;
    EXPECT_FALSE(IsRightToLeftDefault());
    rsvd_appcb.IntlCountry = saved;
    InitLanguageInfo();
    EXPECT_FALSE(IsRightToLeftDefault());
}

TEST(TextHelpers, WideConversionsRoundTrip) {
    const char* text = "Caf\xE9 \x80";  // é and the euro sign of 1252
    WCHAR* wide = AnsiToWideAlloc(text);
    ASSERT_NE(wide, nullptr);
    // Six bytes become six wide characters, as each byte is a character of its own in page 1252.
    EXPECT_EQ(WideLength(wide), 6);
    EXPECT_EQ(wide[3], 0x00E9);
    EXPECT_EQ(wide[5], 0x20AC);
    char* back = WideToAnsiAlloc(wide);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, text);
    FreeAnsiText(back);

    WCHAR small[4];
    AnsiToWideBuf(text, small, 4);  // cut to fit, always ended
    EXPECT_EQ(WideLength(small), 3);
    char narrow[3];
    WideToAnsiBuf(wide, narrow, 3);
    // Three bytes take two characters and the end.
    EXPECT_STREQ(narrow, "Ca");
    WideToAnsiBuf(nullptr, narrow, 3);
    EXPECT_STREQ(narrow, "");
    // Plain ASCII the same way: cut to fit, or whole with its end.
    const WCHAR ascii[] = {'L', 'a', 'y', 0};
    WideToAnsiBuf(ascii, narrow, 3);
    EXPECT_STREQ(narrow, "La");
    char fits[4];
    WideToAnsiBuf(ascii, fits, 4);
    EXPECT_STREQ(fits, "Lay");
    EXPECT_EQ(WideToAnsiAlloc(nullptr), nullptr);

    BSTR b = AnsiToBstr(text);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 6u);
    EXPECT_EQ(WideCompare(b, wide), 0);
    FreeBstr(b);
    // With no allocator given the text comes from the COM task allocator, so CoTaskMemFree
    // releases it and not FreeWideText.
    WCHAR* task = TaskWideFromAnsi(text, nullptr);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(WideCompare(task, wide), 0);
    CoTaskMemFree(task);
    FreeWideText(wide);
}

TEST(TextHelpers, WidePrimitives) {
    const WCHAR text[] = u"one, two;three";
    EXPECT_EQ(FindWideText(text, u"two"), text + 5);
    EXPECT_EQ(FindWideText(text, u"four"), nullptr);
    EXPECT_EQ(FindWideChar(text, u';'), text + 8);
    EXPECT_LT(WideCompare(u"abc", u"abd"), 0);
    // The texts differ only at the third character, beyond the count of 2.
    EXPECT_EQ(WideCompareN(u"abc", u"abd", 2), 0);

    WCHAR buffer[32];
    // WideTokenize writes zeros into the text it cuts, so it gets a copy.
    WideCopy(buffer, text);
    std::u16string tokens;
    // Later calls pass null to go on in the same text. The comma and the space after "one" are
    // skipped together, so no empty token appears between them.
    for (WCHAR* t = WideTokenize(buffer, u", ;"); t; t = WideTokenize(nullptr, u", ;")) tokens += std::u16string(t) + u"|";
    EXPECT_EQ(tokens, u"one|two|three|");

    WCHAR padded[6];
    WideCopyN(padded, u"ab", 6);
    EXPECT_EQ(padded[2], 0);
    // The last element shows that the copy fills the whole rest with zeros, not just the one after
    // the text.
    EXPECT_EQ(padded[5], 0);
    CopyWideStringBounded(u"abcdef", buffer, 4);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    CopyWideStringBounded(nullptr, buffer, 4);
    EXPECT_EQ(buffer[0], 0);
    WideCopy(buffer, u"ab");
    WideConcat(buffer, u"cd");
    EXPECT_EQ(std::u16string(buffer), u"abcd");
}

TEST(TextHelpers, PlacesAreFilledInTurnAsTextNeverAsAFormat) {
    struct Case {
        const char* pattern;
        std::initializer_list<const char*> values;
        const char* want;
        bool complete;
    } cases[] = {
        {"Sheet.%u!X+%s", {"12", "0.5"}, "Sheet.12!X+0.5", true},
        {"%d%% done %x", {"3"}, "3%% done %x", true},  // only %s, %u and %d are places
        {"%s and %s", {"%s", "b"}, "%s and b", true},   // a value's own "%s" is not filled again
        {"one %s", {"a", "b"}, "one a", false},
        {"%s", {nullptr}, "", true},
    };
    for (const Case& c : cases) {
        std::string text = c.pattern;
        // The result tells whether each value found a place, so a value left over gives false
        // although the earlier one has been put in. A null value counts as empty text.
        EXPECT_EQ(FillTextPlaces(&text, c.values), c.complete) << c.pattern;
        EXPECT_EQ(text, c.want) << c.pattern;
    }
}

}  // namespace
