/*
 * Checks conversion between code pages and UTF-16 in both directions, for single-byte, double-byte
 * and UTF-8 pages, mostly by looping over tables of cases. A failing conversion returns 0 and
 * leaves its reason in the last error, while a character the page lacks is replaced and reported
 * through a separate flag. Calls with CP_ACP depend on the process-wide active page, which the
 * tests take to be 1252 except where the DoubleBytePage fixture switches it and afterwards puts it
 * back.
 */
#include "platform/kernel/codepage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/kernel/last_error.h"

namespace {

// Pairs a byte with its character on one page. Each entry is tested both ways, so a character must
// lead back to the same byte.
struct ByteCase {
    UINT page;
    BYTE byte;
    WCHAR ch;
};

// Every byte of 0x80-0x9F in 1252 (where it differs from Latin-1) and a spread
// of 437, both directions.
const ByteCase kByteCases[] = {
    {1252, 0x80, 0x20AC}, {1252, 0x81, 0x0081}, {1252, 0x82, 0x201A}, {1252, 0x83, 0x0192},
    {1252, 0x84, 0x201E}, {1252, 0x85, 0x2026}, {1252, 0x86, 0x2020}, {1252, 0x87, 0x2021},
    {1252, 0x88, 0x02C6}, {1252, 0x89, 0x2030}, {1252, 0x8A, 0x0160}, {1252, 0x8B, 0x2039},
    {1252, 0x8C, 0x0152}, {1252, 0x8D, 0x008D}, {1252, 0x8E, 0x017D}, {1252, 0x8F, 0x008F},
    {1252, 0x90, 0x0090}, {1252, 0x91, 0x2018}, {1252, 0x92, 0x2019}, {1252, 0x93, 0x201C},
    {1252, 0x94, 0x201D}, {1252, 0x95, 0x2022}, {1252, 0x96, 0x2013}, {1252, 0x97, 0x2014},
    {1252, 0x98, 0x02DC}, {1252, 0x99, 0x2122}, {1252, 0x9A, 0x0161}, {1252, 0x9B, 0x203A},
    {1252, 0x9C, 0x0153}, {1252, 0x9D, 0x009D}, {1252, 0x9E, 0x017E}, {1252, 0x9F, 0x0178},
    {1252, 0x41, 0x0041}, {1252, 0xA0, 0x00A0}, {1252, 0xC9, 0x00C9}, {1252, 0xFF, 0x00FF},
    {437, 0x41, 0x0041},  {437, 0x80, 0x00C7},  {437, 0x9E, 0x20A7},  {437, 0xB3, 0x2502},
    {437, 0xC9, 0x2554},  {437, 0xE1, 0x00DF},  {437, 0xE6, 0x00B5},  {437, 0xF8, 0x00B0},
    {437, 0xFE, 0x25A0},  {437, 0xFF, 0x00A0},
};

TEST(CodePage, SingleByteTablesBothWays) {
    for (const ByteCase& c : kByteCases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " byte 0x" << std::hex << int(c.byte));
        char in = static_cast<char>(c.byte);
        WCHAR w = 0;
        ASSERT_EQ(MultiByteToWideChar(c.page, 0, &in, 1, &w, 1), 1);
        EXPECT_EQ(w, c.ch);
        char back = 0;
        // Starts as TRUE so that the check below fails unless the call really writes FALSE.
        BOOL used = TRUE;
        ASSERT_EQ(WideCharToMultiByte(c.page, 0, &c.ch, 1, &back, 1, nullptr, &used), 1);
        EXPECT_EQ(static_cast<BYTE>(back), c.byte);
        EXPECT_FALSE(used);
    }
}

TEST(CodePage, EveryByteRoundTrips) {
    for (UINT page : {1252u, 437u}) {
        // Covers bytes 1 to 255 without a table of characters: if a page mapped two bytes to one
        // character, at least one of them would come back changed.
        for (int b = 1; b < 256; ++b) {
            char in = static_cast<char>(b);
            WCHAR w = 0;
            ASSERT_EQ(MultiByteToWideChar(page, 0, &in, 1, &w, 1), 1);
            char back = 0;
            ASSERT_EQ(WideCharToMultiByte(page, 0, &w, 1, &back, 1, nullptr, nullptr), 1);
            EXPECT_EQ(static_cast<BYTE>(back), b) << "page " << page;
        }
    }
}

TEST(CodePage, CharactersOutsideThePageGetTheDefault) {
    // A null defaultChar leaves the choice to the page, which is ? in these cases.
    struct Case {
        UINT page;
        std::u16string text;
        LPCSTR defaultChar;
        std::string expected;
        BOOL usedDefault;
    } cases[] = {
        {1252, u"a\u0100b", nullptr, "a?b", TRUE},      // Latin Extended-A: no best fit
        {1252, u"\u4E2D", "*", "*", TRUE},              // own default character
        {1252, u"x\U0001F600y", nullptr, "x?y", TRUE},  // a surrogate pair is one character
        {437, u"\u20AC", nullptr, "?", TRUE},           // euro is not in 437
        {437, u"\u2554\u2550", nullptr, "\xC9\xCD", FALSE},
    };
    for (const Case& c : cases) {
        char out[16] = {};
        // Neither TRUE nor FALSE, so a call that leaves the flag untouched fails whichever value
        // the case expects.
        BOOL used = -1;
        int n = WideCharToMultiByte(c.page, 0, c.text.data(), static_cast<int>(c.text.size()), out, sizeof out,
                                    c.defaultChar, &used);
        // The length passed in covers no NUL, so the output is not terminated by the call and n
        // marks its end.
        EXPECT_EQ(std::string(out, n), c.expected);
        EXPECT_EQ(used, c.usedDefault);
    }
}

TEST(CodePage, CompositeCheckJoinsAccents) {
    // The e and its acute join into 0xE9, and A with the ring into 0xC5. The second accent on the
    // A has no joined form in 1252 and is left over: WC_DEFAULTCHAR turns it into ?, WC_DISCARDNS
    // drops it.
    const WCHAR text[] = {u'e', 0x0301, u'A', 0x030A, 0x0301};
    char out[8] = {};
    BOOL used = FALSE;
    int n = WideCharToMultiByte(1252, WC_COMPOSITECHECK | WC_DEFAULTCHAR, text, 5, out, sizeof out, nullptr, &used);
    EXPECT_EQ(std::string(out, n), "\xE9\xC5?");
    EXPECT_TRUE(used);
    n = WideCharToMultiByte(1252, WC_COMPOSITECHECK | WC_DISCARDNS, text, 5, out, sizeof out, nullptr, nullptr);
    EXPECT_EQ(std::string(out, n), "\xE9\xC5");
}

TEST(CodePage, SizeQueriesAndShortBuffers) {
    // Six bytes and a NUL, with e acute at index 3 and the euro sign at index 5.
    const char* text = "Caf\xE9 \x80";
    // -1 counts and converts the NUL.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 7);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 6, nullptr, 0), 6);
    WCHAR wide[8];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 8), 7);
    EXPECT_EQ(wide[3], 0x00E9);
    EXPECT_EQ(wide[5], 0x20AC);
    EXPECT_EQ(wide[6], 0);

    SetLastError(0);
    // Seven places are needed and six offered. The limit also keeps the call away from wide[6], so
    // the NUL written earlier is still there for the conversions below, which read wide up to it.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 6), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr), 7);
    char narrow[8];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, 8, nullptr, nullptr), 7);
    EXPECT_STREQ(narrow, text);

    // UTF-8 sizes: a 3-byte character and a surrogate pair.
    const WCHAR utf16[] = {0x20AC, 0xD83D, 0xDE00, 0};
    // The euro sign takes 3 bytes, the surrogate pair 4 and the NUL 1, which makes 8. In the other
    // direction the 7 bytes without a NUL become 1 + 2 = 3 UTF-16 units.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr), 8);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE2\x82\xAC\xF0\x9F\x98\x80", 7, nullptr, 0), 3);
}

TEST(CodePage, BadArgumentsAndInvalidInput) {
    WCHAR w[4];
    char c[4];
    BOOL used;
    struct Case {
        const char* what;
        // Held as a function so that the loop can clear the last error just before the call runs.
        // The lambdas capture the buffers above by reference, so those must outlive the table.
        std::function<int()> call;
        DWORD error;
    };
    const Case cases[] = {
        {"unknown page", [&] { return MultiByteToWideChar(1259, 0, "a", 1, w, 4); }, ERROR_INVALID_PARAMETER},
        {"zero length", [&] { return MultiByteToWideChar(CP_ACP, 0, "a", 0, w, 4); }, ERROR_INVALID_PARAMETER},
        {"null input", [&] { return MultiByteToWideChar(CP_ACP, 0, nullptr, 1, w, 4); }, ERROR_INVALID_PARAMETER},
        {"composite", [&] { return MultiByteToWideChar(CP_ACP, MB_COMPOSITE, "a", 1, w, 4); }, ERROR_INVALID_FLAGS},
        {"utf-8 flags", [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, w, 4); },
         ERROR_INVALID_FLAGS},
        {"overlong nul", [&] { return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC0\x80", 2, w, 4); },
         ERROR_NO_UNICODE_TRANSLATION},
        {"encoded surrogate",
         [&] { return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xED\xA0\x80", 3, w, 4); },
         ERROR_NO_UNICODE_TRANSLATION},
        {"utf-8 default char", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, c, 4, "?", nullptr); },
         ERROR_INVALID_PARAMETER},
        {"utf-8 used flag", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, c, 4, nullptr, &used); },
         ERROR_INVALID_PARAMETER},
        {"lone surrogate",
         [&] { return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xD800", 1, c, 4, nullptr, nullptr); },
         ERROR_NO_UNICODE_TRANSLATION},
        {"unknown flag", [&] { return WideCharToMultiByte(CP_ACP, 0x1, u"a", 1, c, 4, nullptr, nullptr); },
         ERROR_INVALID_FLAGS},
    };
    for (const Case& k : cases) {
        // Without this, an error left by the previous case could satisfy a case that sets none.
        SetLastError(0);
        EXPECT_EQ(k.call(), 0) << k.what;
        EXPECT_EQ(GetLastError(), k.error) << k.what;
    }

    // Without the strict flag malformed UTF-8 becomes U+FFFD, one per bad byte.
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xFF" "b", 3, w, 4), 3);
    // Three bytes give three characters, with the bad one at index 1. The literal is split after
    // \xFF because b is a hex digit and would be read as part of the escape.
    EXPECT_EQ(w[1], 0xFFFD);
}

TEST(CodePage, AnsiAndUtf8AtTheSystemBoundary) {
    std::string out;
    EXPECT_TRUE(AnsiToUtf8("Plan \x80 caf\xE9.pxd", &out));
    EXPECT_EQ(out, "Plan \xE2\x82\xAC caf\xC3\xA9.pxd");
    std::string back;
    EXPECT_TRUE(Utf8ToAnsi(out, &back));
    EXPECT_EQ(back, "Plan \x80 caf\xE9.pxd");

    // False reports a loss, not missing output: the string is still written, with ? for the one
    // character that 1252 lacks, although it took three bytes in UTF-8.
    EXPECT_FALSE(Utf8ToAnsi("\xE4\xB8\xAD.txt", &back));  // not in 1252
    EXPECT_EQ(back, "?.txt");
    EXPECT_FALSE(Utf8ToAnsi("a\xC3", &back));  // truncated sequence
    EXPECT_EQ(back, "a?");
}

// Makes 932 the active page for one test. SetActiveCodePageForTesting returns the page it
// replaces, and TearDown must put that back because other tests expect CP_ACP to mean 1252.
class DoubleBytePage : public testing::Test {
protected:
    void SetUp() override { previous_ = SetActiveCodePageForTesting(932); }
    void TearDown() override { SetActiveCodePageForTesting(previous_); }
    UINT previous_ = 0;
};

TEST_F(DoubleBytePage, LeadBytesFollowTheActivePage) {
    EXPECT_EQ(GetACP(), 932u);
    for (int b = 0; b < 256; ++b) {
        // Lead bytes of page 932 lie in two ranges. The gap from 0xA0 to 0xDF holds single-byte
        // characters, such as the katakana 0xB1 used in the next test.
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsDBCSLeadByte(static_cast<BYTE>(b)) != 0, lead) << b;
        EXPECT_EQ(IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(b)) != 0, lead) << b;
        EXPECT_FALSE(IsDBCSLeadByteEx(1252, static_cast<BYTE>(b)));
    }
    // IsDBCSLeadByte follows the switch at once, while the Ex form goes by the page it is given.
    // TearDown still restores the page saved in SetUp, so this extra switch needs no undoing.
    SetActiveCodePageForTesting(1252);
    EXPECT_FALSE(IsDBCSLeadByte(0x81));
    EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x81));
}

TEST_F(DoubleBytePage, DoubleByteCharactersCountAsOne) {
    // Two double-byte characters, a half-width katakana and ASCII.
    const char text[] = "\x82\xA0\x93\xFA\xB1z";
    WCHAR w[8];
    // The six bytes split as 2 + 2 + 1 + 1, giving four characters, so the katakana is at index 2
    // and z at index 3.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 6, w, 8), 4);
    EXPECT_EQ(w[2], 0xFF71);
    EXPECT_EQ(w[3], u'z');
    // A lead byte without its trail byte is invalid.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "a\x82", 2, w, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    char back[4];
    const WCHAR kana = 0xFF71;
    // Even on a double-byte page this character takes a single byte, so the count must be 1.
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, &kana, 1, back, 4, nullptr, nullptr), 1);
    EXPECT_EQ(static_cast<BYTE>(back[0]), 0xB1);
}

// The pages the layer takes from iconv: a byte and its character each way,
// and a character the page lacks.
TEST(CodePage, IconvPagesBothWays) {
    const struct {
        UINT page;
        const char* bytes;
        std::u16string wide;
    } cases[] = {
        {1250, "\x8A\xB9\xE8", u"\u0160\u0105\u010D"},  // S caron, a ogonek, c caron
        {1251, "\xC4\xE0", u"\u0414\u0430"},
        {1253, "\xC1", u"\u0391"},
        {1254, "\xF0", u"\u011F"},
        {1255, "\xE0", u"\u05D0"},
        {1256, "\xC7", u"\u0627"},
        {1257, "\xE0", u"\u0105"},
        {874, "\xA1", u"\u0E01"},
        {850, "\x82", u"\u00E9"},
        {866, "\x80", u"\u0410"},
        {936, "\xC4\xE3" "a", u"\u4F60a"},
        {949, "\xB0\xA1", u"\uAC00"},
        {950, "\xA4\xA4", u"\u4E2D"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(IsValidCodePage(c.page)) << c.page;
        WCHAR w[8] = {};
        // No case contains a NUL byte, so strlen gives the full length.
        int n = static_cast<int>(std::strlen(c.bytes));
        ASSERT_EQ(MultiByteToWideChar(c.page, 0, c.bytes, n, w, 8), static_cast<int>(c.wide.size())) << c.page;
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(w), c.wide.size()), c.wide) << c.page;
        char back[8] = {};
        // The way back must produce as many bytes as went in: for page 936, two characters become
        // three bytes, two for the first and one for the a.
        ASSERT_EQ(WideCharToMultiByte(c.page, 0, w, static_cast<int>(c.wide.size()), back, 8, nullptr, nullptr), n)
            << c.page;
        EXPECT_EQ(std::string(back, static_cast<size_t>(n)), c.bytes) << c.page;
    }
    EXPECT_TRUE(IsDBCSLeadByteEx(936, 0xC4));
    // The same byte is a complete letter in 1251, U+0414 in the table above, but only the first
    // half of a character in 936.
    EXPECT_FALSE(IsDBCSLeadByteEx(1251, 0xC4));
    // A character the page lacks gets the default; a lead byte alone is invalid.
    const WCHAR euroAndHan[] = {0x4E2D};
    char out[4] = {};
    BOOL defaulted = FALSE;
    EXPECT_EQ(WideCharToMultiByte(1251, 0, euroAndHan, 1, out, 4, nullptr, &defaulted), 1);
    EXPECT_EQ(out[0], '?');
    EXPECT_TRUE(defaulted);
    WCHAR w[4];
    EXPECT_EQ(MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, "\xC4", 1, w, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePage, DefaultPages) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 437u);
    // Page 1251 can be used for conversions, as the iconv cases show, but it is refused as the
    // active page: the call returns 0 and 1252 stays in force, so nothing has to be restored.
    EXPECT_EQ(SetActiveCodePageForTesting(1251), 0u);
    EXPECT_EQ(GetACP(), 1252u);
}

}  // namespace
