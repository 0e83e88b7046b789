#include "find/plain_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlainText, LeavesOutFieldsAndSoftHyphensAndStopsAtTheEnd) {
    struct Case {
        std::string stored;
        DWORD size;
        ErrorCode result;
        const char* plain;
    } cases[] = {
        {"two words", 16, 0, "two words"},
        {"hy\x1fphen", 16, 0, "hyphen"},
        {"a\x1e!\"#b", 16, 0, "ab"},        // a field's four bytes
        {"a\x1e!", 16, 0, "a"},             // a field cut short by the end
        {std::string("ab\0cd", 5), 16, 0, "ab"},
        {"abc", 4, 0, "abc"},               // room for the NUL
        {"abc", 3, 1, ""},
        {"ab\x1f\x1f", 3, 0, "ab"},         // what is left out needs no room
        {"ab\x1f" "cd", 4, 1, ""},
        {"", 1, 0, ""},
    };
    for (const Case& c : cases) {
        char out[16] = "untouched";
        DWORD length = 99;
        EXPECT_EQ(ConvertStoredToPlainText(c.stored.data(), static_cast<DWORD>(c.stored.size()), 116, out, c.size,
                                           &length),
                  c.result)
            << c.stored;
        EXPECT_STREQ(out, c.plain) << c.stored;
        EXPECT_EQ(length, c.result ? 0u : std::string(c.plain).size()) << c.stored;
    }
}

}  // namespace
