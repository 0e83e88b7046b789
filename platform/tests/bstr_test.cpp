/*
 * Checks BSTR allocation by looking at the memory itself: a four-byte count of bytes sits just
 * before the characters and a terminator follows them, so contents may hold NULs or an odd number
 * of bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/oleaut/bstr.h"

namespace {

TEST(Bstr, KeepsEmbeddedNulsAndLengthPrefix) {
    const OLECHAR text[] = {'a', 0, 'b', 0, 'c'};
    BSTR b = SysAllocStringLen(text, 5);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 5u);
    EXPECT_EQ(SysStringByteLen(b), 10u);
    EXPECT_EQ(std::memcmp(b, text, sizeof(text)), 0);
    EXPECT_EQ(b[5], 0);  // terminated after the last character
    uint32_t prefix;
    std::memcpy(&prefix, reinterpret_cast<BYTE*>(b) - 4, 4);
    EXPECT_EQ(prefix, 10u);
    // A copy by SysAllocString stops at the first NUL.
    BSTR c = SysAllocString(b);
    EXPECT_EQ(SysStringLen(c), 1u);
    SysFreeString(c);
    SysFreeString(b);
}

TEST(Bstr, ByteLengthsMayBeOdd) {
    struct Case {
        const char* bytes;
        UINT n;
        UINT chars;
    } cases[] = {{"abc", 3, 1}, {"abcd", 4, 2}, {"", 0, 0}, {"x\0y", 3, 1}};
    for (const Case& c : cases) {
        BSTR b = SysAllocStringByteLen(c.bytes, c.n);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(SysStringByteLen(b), c.n);
        EXPECT_EQ(SysStringLen(b), c.chars);
        EXPECT_EQ(std::memcmp(b, c.bytes, c.n), 0);
        // For "abc" the length in characters rounds down to 1, and the two zero bytes must sit at
        // offsets 3 and 4, straddling a character boundary.
        const BYTE* after = reinterpret_cast<const BYTE*>(b) + c.n;
        EXPECT_EQ(after[0], 0);
        EXPECT_EQ(after[1], 0);
        SysFreeString(b);
    }
}

TEST(Bstr, NullsAndReallocation) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);

    BSTR zeros = SysAllocStringLen(nullptr, 3);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(SysStringLen(zeros), 3u);
    EXPECT_EQ(zeros[0] | zeros[1] | zeros[2] | zeros[3], 0);
    SysFreeString(zeros);

    BSTR b = SysAllocString(u"hello");
    // Reallocating from the string's own tail works.
    ASSERT_TRUE(SysReAllocString(&b, b + 2));
    EXPECT_EQ(std::u16string(b, SysStringLen(b)), u"llo");
    ASSERT_TRUE(SysReAllocStringLen(&b, u"xyz", 2));
    EXPECT_EQ(std::u16string(b, SysStringLen(b)), u"xy");
    // A null source counts as success and leaves b null, so the test has nothing to free at the
    // end.
    ASSERT_TRUE(SysReAllocString(&b, nullptr));
    EXPECT_EQ(b, nullptr);
    // Too long a length is refused rather than wrapped.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
    // Doubling 0x80000000 characters gives 0 in 32 bits, and adding a prefix or terminator to
    // 0xFFFFFFFF bytes wraps as well.
    EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
}

}  // namespace
