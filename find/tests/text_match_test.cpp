/*
 * Checks, from tables of cases, how typed find text has its caret escapes expanded and where a
 * pattern first matches in a text. Neither part needs a text object: the escapes work on char
 * buffers and the matcher on UTF-16 pointers with lengths.
 */
#include "find/text_match.h"

#include <gtest/gtest.h>

#include <string>

#include "find/find_escapes.h"

namespace {

// Goes through unsigned char so that '\xc4' becomes 0x00C4 and not a sign-extended 0xFFC4.
std::u16string W(const std::string& s) {
    std::u16string w;
    for (unsigned char c : s) w.push_back(c);
    return w;
}

TEST(FindEscapes, ExpandsEscapesInEitherCase) {
    struct Case {
        const char* typed;
        const char* out;
    } cases[] = {
        {"a^tb", "a\tb"}, {"a^Tb", "a\tb"}, {"^r^R", "\n\n"}, {"x^-y", "x\x1fy"},
        {"^?", "\x0b"},    {"^^", "^"},      {"^x", "x"},      {"end^", "end"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[16];
        ASSERT_EQ(ExpandFindEscapes(c.typed, out, sizeof out), 0);
        EXPECT_STREQ(out, c.out) << c.typed;
    }
    // Four bytes take three characters and the NUL; the rest is cut off.
    char small[4];
    ExpandFindEscapes("abcdef", small, sizeof small);
    EXPECT_STREQ(small, "abc");
}

TEST(MatchPattern, FindsTheFirstPlace) {
    const SearchSettings any = kDefaultSearchSettings;
    SearchSettings exact = any;
    exact.matchCase = 1;
    // "aab" in "aaab" fails at 0 on its third character and has to be tried again from 1, giving 1
    // to 4. An empty pattern matches at 0 with no length, while an empty text matches no letter.
    struct Case {
        std::string pattern, text;
        const SearchSettings* settings;
        bool found;
        LONG start, end;
    } cases[] = {
        {"aab", "aaab", &any, true, 1, 4},
        {"B", "abc", &any, true, 1, 2},
        {"B", "abc", &exact, false, 0, 0},
        {"\xc4", "x\xe4y", &any, true, 1, 2},  // Ä finds ä
        {"a\x0b" "c", "xabcx", &any, true, 1, 4},
        {"^", "a^b", &any, true, 1, 2},
        {"", "abc", &any, true, 0, 0},
        {"a", "", &any, false, 0, 0},
        {"abcd", "abc", &any, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::u16string p = W(c.pattern), t = W(c.text);
        LONG s = -1, e = -1;
        EXPECT_EQ(MatchPattern(p.data(), static_cast<LONG>(p.size()), t.data(), static_cast<LONG>(t.size()),
                               *c.settings, &s, &e),
                  c.found)
            << c.pattern << " in " << c.text;
        if (c.found) {
            EXPECT_EQ(s, c.start) << c.pattern;
            EXPECT_EQ(e, c.end) << c.pattern;
        }
    }
}

}  // namespace
