/*
 * Checks the arithmetic and string helpers against known results. The table-driven tests stream
 * input into the assertions, so that a failure points to its row. Return values are checked along
 * with the text, and buffers are filled with a marker letter where the bound of a write matters. A
 * small variadic function feeds the va_list form.
 */
#include "platform/kernel/strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// A tie moves away from zero: 1*1/2 is 0.5 and gives 1, -1*1/2 gives -1, while 5/4 gives 1 and 7/4
// gives 2. The error value -1 is also a true quotient, so the result alone does not tell the two
// apart.
TEST(MulDiv, RoundsHalfAwayFromZeroWith64BitProduct) {
    struct Case {
        int a, b, c, expected;
    };
    // The overflow rows sit at the limit: 0x40000000*4/2 is 2147483648, one more than INT_MAX, and
    // so is INT_MIN negated. INT_MIN itself still fits and is returned.
    const Case cases[] = {
        {1, 1, 2, 1},          {-1, 1, 2, -1},        {1, -1, 2, -1},           {-1, -1, 2, 1},
        {1, 1, -2, -1},        {-1, 1, -2, 1},        {3, 1, 2, 2},             {-3, 1, 2, -2},
        {5, 1, 4, 1},          {7, 1, 4, 2},          {-5, 1, 4, -1},           {-7, 1, 4, -2},
        {1, 1, 3, 0},          {2, 1, 3, 1},          {-2, 1, 3, -1},           {0, 5, 3, 0},
        {100, 96, 72, 133},    {1440, 72, 96, 1080},  {254, 1000, 2540, 100},
        {INT_MAX, 2, 2, INT_MAX},  // the product needs 64 bits
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, 1, 1, INT_MIN},
        {1000000, 1000000, 1000, 1000000000},
        // Zero divisor and results beyond 32 bits give -1.
        {5, 7, 0, -1},         {0, 0, 0, -1},
        {0x40000000, 4, 2, -1},
        {INT_MIN, -1, 1, -1},  {INT_MIN, 1, -1, -1},
        {1000000, 1000000, 100, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Lstr, CopyConcatLength) {
    // Larger than the biggest max below, 16, so that buf[c.max] is still inside the array.
    char buf[24];
    EXPECT_EQ(lstrlenA("abc"), 3);
    EXPECT_EQ(lstrlenA(""), 0);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrcpyA(buf, "hello"), buf);
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(lstrcatA(buf, " you"), buf);
    EXPECT_STREQ(buf, "hello you");
    lstrcatA(buf, nullptr);
    EXPECT_STREQ(buf, "hello you");

    struct Case {
        const char* src;
        int max;
        const char* expected;
    };
    // max counts the NUL: five bytes hold "hell" and the terminator, and one byte holds the
    // terminator alone.
    const Case cases[] = {
        {"hello", 16, "hello"}, {"hello", 6, "hello"}, {"hello", 5, "hell"}, {"hello", 1, ""}, {nullptr, 4, ""},
    };
    for (const Case& c : cases) {
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(lstrcpynA(buf, c.src, c.max), buf);
        EXPECT_STREQ(buf, c.expected) << c.max;
        EXPECT_EQ(buf[c.max], 'x') << "nothing written past max";
    }
    // With max 0 not even the NUL may be written, so the first byte keeps its marker.
    std::memset(buf, 'x', sizeof buf);
    lstrcpynA(buf, "abc", 0);
    EXPECT_EQ(buf[0], 'x');
}

TEST(Wsprintf, FormatTable) {
    struct IntCase {
        const char* format;
        int value;
        const char* expected;
    };
    // An h prefix keeps the low 16 bits: 65535 turns into -1, and 0x12345 into 0x2345, which is
    // 9029. The 0x prefix counts in the width, so %#010x leaves eight digits. The unknown %y takes
    // no argument, so 3 still reaches %d.
    const IntCase ints[] = {
        {"%d", 42, "42"},
        {"%i", -7, "-7"},
        {"%5d|", 42, "   42|"},
        {"%-5d|", 42, "42   |"},
        {"%05d", -42, "-0042"},
        {"%-05d|", 42, "42   |"},
        {"%.3d", 7, "007"},
        {"%5.3d", -7, " -007"},
        {"%05.3d", 7, "  007"},  // a precision turns zero padding off
        {"%.0d|", 0, "|"},
        {"%ld", INT_MIN, "-2147483648"},
        {"%u", -1, "4294967295"},
        {"%lu", static_cast<int>(3000000000u), "3000000000"},
        {"%x", 255, "ff"},
        {"%X", 0xBEEF, "BEEF"},
        {"%08lX", 0xBEEF, "0000BEEF"},
        {"%#x", 255, "0xff"},
        {"%#X", 255, "0XFF"},
        {"%#x", 0, "0"},
        {"%#010x", 255, "0x000000ff"},
        {"%hd", 65535, "-1"},
        {"%hu", 0x12345, "9029"},
        {"%hx", 0x12345, "2345"},
        {"%c", 'A', "A"},
        {"%3c|", 'A', "  A|"},
        {"%-3c|", 'A', "A  |"},
        {"%C", 0x41, "A"},
        {"[%d%%]", 50, "[50%]"},
        {"%y%d", 3, "y3"},  // an unknown type is written as it stands
    };
    char buf[kWsprintfMax];
    for (const IntCase& c : ints) {
        int n = wsprintfA(buf, c.format, c.value);
        EXPECT_STREQ(buf, c.expected) << c.format;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected))) << c.format;
    }

    struct StrCase {
        const char* format;
        const char* value;
        const char* expected;
    };
    // The zero flag pads strings with spaces, and a precision beyond the length changes nothing.
    const StrCase strs[] = {
        {"%s", "abc", "abc"},   {"%.2s", "abc", "ab"},   {"%.9s", "abc", "abc"}, {"%5s", "ab", "   ab"},
        {"%-5s|", "ab", "ab   |"}, {"%05s", "ab", "   ab"}, {"%s", nullptr, "(null)"}, {"<%s>", "", "<>"},
    };
    for (const StrCase& c : strs) {
        int n = wsprintfA(buf, c.format, c.value);
        EXPECT_STREQ(buf, c.expected) << c.format;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected))) << c.format;
    }

    // 0x263A comes out as a single '?', so the count stays 3.
    const WCHAR wide[] = {u'h', u'i', 0x263A, 0};
    EXPECT_EQ(wsprintfA(buf, "%S", wide), 3);
    EXPECT_STREQ(buf, "hi?");

    EXPECT_EQ(wsprintfA(buf, "%d-%s-%c-%x", 1, "two", '3', 4), 9);
    EXPECT_STREQ(buf, "1-two-3-4");
    EXPECT_EQ(wsprintfA(buf, "plain"), 5);
    EXPECT_STREQ(buf, "plain");
    EXPECT_EQ(wsprintfA(buf, "end%"), 3);  // a lone % at the end stops the output
    EXPECT_STREQ(buf, "end");
}

// A va_list can only be started inside a variadic function, so this one wraps its arguments for
// wvsprintfA.
int CallV(char* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfA(out, format, args);
    va_end(args);
    return n;
}

TEST(Wsprintf, VaListForm) {
    char buf[kWsprintfMax];
    EXPECT_EQ(CallV(buf, "%s=%04d", "x", 12), 6);
    EXPECT_STREQ(buf, "x=0012");
}

TEST(Wsprintf, OutputIsBoundedTo1024BytesWithTheNul) {
    std::string big(3000, 'a');
    struct Case {
        const char* format;
        const char* arg;
    };
    const Case cases[] = {
        {"%s", big.c_str()},     // a long argument
        {big.c_str(), nullptr},  // a long format
        {"%2000s", "x"},         // a wide field
        {"ab%s", big.c_str()},
    };
    for (const Case& c : cases) {
        // The buffer is far larger than the bound, so an overrun by the 3000-character input would
        // land in owned memory and show as a lost 'Z'.
        std::string out(4000, 'Z');
        int n = wsprintfA(out.data(), c.format, c.arg);
        EXPECT_EQ(n, kWsprintfMax - 1);
        EXPECT_EQ(out[kWsprintfMax - 1], '\0');
        EXPECT_EQ(out[kWsprintfMax], 'Z') << "nothing written past the bound";
        EXPECT_EQ(std::strlen(out.c_str()), static_cast<size_t>(kWsprintfMax - 1));
    }
}

}  // namespace
