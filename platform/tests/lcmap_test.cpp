/*
 * Checks the ANSI string mapping for lower case and half-width forms, in the single-byte code page
 * 1252 and the double-byte code page 932. A helper maps text of a given length into a fixed buffer
 * and returns the result for comparison with expected bytes. Size queries and failures call the
 * function directly, because they depend on the return value and the last error.
 */
#include "platform/kernel/lcmap.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/codepage.h"
#include "platform/kernel/last_error.h"

namespace {

std::string Map(DWORD flags, const std::string& text) {
    char out[64] = {};
    int n = LCMapStringA(0x409, flags, text.data(), static_cast<int>(text.size()), out, sizeof out);
    EXPECT_EQ(n, static_cast<int>(text.size() ? std::string(out, n).size() : 0));
    return std::string(out, static_cast<size_t>(n));
}

TEST(LCMapString, LowerCaseAndHalfWidthIn1252) {
    struct Case {
        DWORD flags;
        const char* in;
        const char* out;
    } cases[] = {
        {LCMAP_LOWERCASE, "\xc4\xd6", "\xe4\xf6"},  // Ä Ö
        {LCMAP_LOWERCASE, "Find ME 42!", "find me 42!"},
        {LCMAP_HALFWIDTH, "Full \xc4", "Full \xc4"},
        {LCMAP_LOWERCASE | LCMAP_HALFWIDTH, "AbC\xc9", "abc\xe9"},
        {0, "Same", "Same"},
    };
    for (const Case& c : cases) EXPECT_EQ(Map(c.flags, c.in), c.out) << c.in;
}

TEST(LCMapString, SizesAndFailures) {
    char out[8];
    // A length of -1 means null-terminated, so 3 letters count as 4. A zero-sized buffer only asks
    // for the size.
    EXPECT_EQ(LCMapStringA(0x409, LCMAP_LOWERCASE, "ABC", -1, nullptr, 0), 4);  // with the NUL
    EXPECT_EQ(LCMapStringA(0x409, LCMAP_LOWERCASE, "ABC", -1, out, 8), 4);
    EXPECT_STREQ(out, "abc");

    SetLastError(0);
    // Nine letters and the null need 10 bytes, and the buffer has 8.
    EXPECT_EQ(LCMapStringA(0x409, LCMAP_LOWERCASE, "ABCDEFGHI", -1, out, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(LCMapStringA(0x409, 0x200 /* upper case */, "abc", 3, out, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
    EXPECT_EQ(LCMapStringA(0x409, LCMAP_LOWERCASE, nullptr, 3, out, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(LCMapString, FullWidthFormsInADoubleByteCodePage) {
    UINT before = SetActiveCodePageForTesting(932);
    ASSERT_NE(before, 0u);
    // Full-width A and b, the ideographic space, then a kanji kept as it is.
    const std::string text = "\x82\x60\x82\x82\x81\x40\x88\x9f";
    // Eight bytes become five: the first three characters shrink to one byte each and the kanji
    // keeps its two.
    EXPECT_EQ(Map(LCMAP_HALFWIDTH, text), "Ab \x88\x9f");
    EXPECT_EQ(Map(LCMAP_HALFWIDTH | LCMAP_LOWERCASE, text), "ab \x88\x9f");
    EXPECT_EQ(Map(LCMAP_LOWERCASE, text), text);  // double-byte characters have no case
    // The code page outlives this test, so the earlier one is put back for those that follow.
    SetActiveCodePageForTesting(before);
}

}  // namespace
