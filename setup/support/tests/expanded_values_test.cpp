/*
 * Checks the expansion of macros in ini values against small files written below the test root.
 * The sizes of the output buffers are part of what is tested, since a value that does not fit is
 * refused. The text buffer is also tested by itself, as is the walk over the keys of a section.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "setup/support/expanded_values.h"
#include "tests/support/test_env.h"

namespace {

std::string Ini(const std::string& name, const std::string& text) {
    const std::string path = TestRootDir() + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller gets the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(ExpandedValues, Macros) {
    // One variable is set and the other removed, so the results do not depend on the environment
    // the tests are started from.
    setenv("PLEXA_SETUP_TEST_VAR", "envval", 1);
    unsetenv("PLEXA_SETUP_UNSET_VAR");
    const std::string file = Ini("macros.ini",
                                 "[s]\n"
                                 "dollar=a$$b\n"
                                 "line=a$nb\n"
                                 "other=a$xb\n"
                                 "tail=ab$\n"
                                 "env=<$%PLEXA_SETUP_TEST_VAR%>\n"
                                 "unset=<$%PLEXA_SETUP_UNSET_VAR%>\n"
                                 "ref=[$(dollar)]\n"
                                 "self=x$(self)y\n"
                                 "loopa=$(loopb)\n"
                                 "loopb=$(loopa)\n"
                                 "missing=$(nokey)\n"
                                 "name=TEST\n"
                                 "nested=$%PLEXA_SETUP_$(name)_VAR%\n"
                                 "open=$(dollar\n"
                                 "empty=\n"
                                 "v253=" + std::string(253, 'a') + "\n"
                                 "v254=" + std::string(254, 'a') + "\n");
    // A reference that leads back to itself stays as text: loopa gives $(loopb), that gives
    // $(loopa), and this second $(loopa) is kept. For nested, the name is put in first, which
    // makes PLEXA_SETUP_TEST_VAR. The edge between 253 and 254 characters does not come from out,
    // which holds 512 bytes.
    struct Case {
        const char* key;
        int ok;
        std::string want;
    } cases[] = {
        {"dollar", 1, "a$b"},
        {"line", 1, "a\nb"},
        {"other", 1, "ab"},
        {"tail", 1, "ab"},
        {"env", 1, "<envval>"},
        {"unset", 1, "<$%PLEXA_SETUP_UNSET_VAR%>"},
        {"ref", 1, "[a$b]"},
        {"self", 1, "x$(self)y"},
        {"loopa", 1, "$(loopa)"},
        {"missing", 1, "$(nokey)"},
        {"nested", 1, "envval"},
        {"open", 1, "a$b"},
        {"empty", 0, ""},
        {"absent", 0, ""},
        {"v253", 1, std::string(253, 'a')},
        {"v254", 0, ""},
    };
    for (const Case& c : cases) {
        char out[512];
        EXPECT_EQ(ReadExpandedValue(file.c_str(), "s", c.key, out, sizeof out), c.ok) << c.key;
        // The text is compared only on success; after a 0 nothing is asked of the buffer.
        if (c.ok) EXPECT_EQ(std::string(out), c.want) << c.key;
    }
}

TEST(ExpandedValues, OutputThatDoesNotFitIsInvalid) {
    const std::string file = Ini("fit.ini", "[s]\nk=abcdef\nr=ab$(k)\n");
    // The value abcdef takes seven bytes with its ending zero, so six are one too few and seven
    // just fit.
    char out[6];
    EXPECT_EQ(ReadExpandedValue(file.c_str(), "s", "k", out, sizeof out), 0) << "single characters overflowed";
    char seven[7];
    EXPECT_EQ(ReadExpandedValue(file.c_str(), "s", "k", seven, sizeof seven), 1);
    EXPECT_EQ(std::string(seven), "abcdef");
    // A referenced value that does not fit is left out; the rest stays valid.
    EXPECT_EQ(ReadExpandedValue(file.c_str(), "s", "r", seven, sizeof seven), 1);
    EXPECT_EQ(std::string(seven), "ab");
}

// With a capacity of 4, ab gives length 2. Adding cd would make 4, so it is refused whole and the
// length stays 2. The single c makes 3, still valid; d is accepted but makes 4, and that turns the
// buffer invalid.
TEST(ExpandedValues, TextBufferRules) {
    char chars[4];
    TextBuffer b;
    EXPECT_FALSE(TextBufferInit(&b, chars, 0));
    ASSERT_TRUE(TextBufferInit(&b, chars, sizeof chars));
    EXPECT_FALSE(TextBufferPutChar(&b, '\0'));
    EXPECT_TRUE(TextBufferAppend(&b, "ab"));
    EXPECT_FALSE(TextBufferAppend(&b, "cd")) << "must stay below capacity";
    EXPECT_EQ(b.length, 2u);
    EXPECT_TRUE(TextBufferPutChar(&b, 'c'));
    EXPECT_TRUE(TextBufferIsValid(&b));
    EXPECT_TRUE(TextBufferPutChar(&b, 'd'));
    EXPECT_FALSE(TextBufferIsValid(&b));
}

TEST(ExpandedValues, EachKeyOfASectionUntilTheCallbackStops) {
    const std::string file = Ini("each.ini", "[u]\na=1\nb=\nc=$$3\nd=4\n[v]\nx=1\n");
    std::map<std::string, std::string> seen;
    // The lambda captures nothing, so it converts to a plain function pointer and must reach the
    // map through user.
    auto collect = [](const char* key, const char* value, void* user) {
        auto& m = *static_cast<std::map<std::string, std::string>*>(user);
        m[key] = value;
        return std::string(key) == "c" ? 9 : 0;
    };
    EXPECT_EQ(ForEachExpandedKey(file.c_str(), "u", collect, &seen), 9);
    EXPECT_EQ(seen, (std::map<std::string, std::string>{{"a", "1"}, {"c", "$3"}})) << "b does not expand; d is after the stop";
    char names[64];
    // The returned count includes the zero after each name: u, zero, v, zero make 4. The explicit
    // lengths keep std::string from stopping at the first zero.
    const unsigned n = ReadSectionNames(names, sizeof names, file.c_str());
    EXPECT_EQ(std::string(names, n), std::string("u\0v\0", 4));
}

}  // namespace
