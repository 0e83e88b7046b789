/*
 * Checks the global atom table through its public calls: string atoms with their reference counts
 * and case folding, integer atoms, name and buffer limits, and the reuse of freed slots. The table
 * is shared by all the tests here, so each one deletes the string atoms it adds.
 */
#include "platform/kernel/atoms.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/last_error.h"

namespace {

std::string NameOf(ATOM a) {
    char buf[300];
    // The returned length leaves out the terminator and is 0 on failure, which gives an empty
    // string. The 300 bytes hold the longest name, 255 characters.
    UINT n = GlobalGetAtomNameA(a, buf, sizeof buf);
    return std::string(buf, n);
}

TEST(Atoms, StringAtomsAreCountedAndFoundWithoutCase) {
    ATOM a = GlobalAddAtomA("PlexaDrawing");
    ASSERT_GE(a, MAXINTATOM);
    EXPECT_EQ(GlobalAddAtomA("PLEXADRAWING"), a);  // second reference
    EXPECT_EQ(GlobalFindAtomA("plexadrawing"), a);
    EXPECT_EQ(NameOf(a), "PlexaDrawing");  // the first spelling is kept

    // Success returns 0 and failure returns the atom itself. Two adds made two references, and
    // finding added none, so the second delete removes the name and the third fails.
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtomA("PlexaDrawing"), a) << "one reference left";
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    SetLastError(0);
    EXPECT_EQ(GlobalFindAtomA("PlexaDrawing"), 0);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    SetLastError(0);
    EXPECT_EQ(GlobalDeleteAtom(a), a) << "deleted once too often";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    char buf[8];
    EXPECT_EQ(GlobalGetAtomNameA(a, buf, sizeof buf), 0u);
}

TEST(Atoms, CaseIsFoldedOverCodePage1252) {
    struct Case {
        const char* added;
        const char* found;
        bool same;
    };
    // The first literal is split because the c of "cole" would otherwise be read as part of the
    // hex escape. In the third row 0x9F pairs with 0xFF, so adding 0x20 is not enough to fold
    // case; in the fourth, 0xD7 and 0xF7 are 0x20 apart and must still differ.
    const Case cases[] = {
        {"\xC9""cole", "\xE9""COLE", true},    // E acute
        {"\xC0\xDE", "\xE0\xFE", true},        // A grave, thorn
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true},
        {"x\xD7", "x\xF7", false},            // multiplication and division signs are no letters
        {"abc", "abd", false},
    };
    for (const Case& c : cases) {
        ATOM a = GlobalAddAtomA(c.added);
        ASSERT_NE(a, 0);
        EXPECT_EQ(GlobalFindAtomA(c.found), c.same ? a : 0) << c.found;
        GlobalDeleteAtom(a);
    }
}

TEST(Atoms, IntegerForms) {
    struct Case {
        LPCSTR name;
        ATOM expected;  // 0: refused
    };
    // Integer atoms run from 1 to 0xBFFF (49151); 0xC000 (49152) is where string atoms begin. The
    // eleven-digit number must be refused, not cut down to 16 bits.
    const Case cases[] = {
        {"#123", 123},
        {"#0123", 123},
        {MAKEINTATOM(123), 123},
        {"#49151", 0xBFFF},
        {MAKEINTATOM(1), 1},
        {"#0", 0},
        {"#49152", 0},
        {"#99999999999", 0},
        {MAKEINTATOM(0xC000), 0},
        {MAKEINTATOM(0), 0},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(GlobalAddAtomA(c.name), c.expected);
        EXPECT_EQ(GlobalFindAtomA(c.name), c.expected);
        if (!c.expected) {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        }
    }
    EXPECT_EQ(NameOf(123), "#123");
    EXPECT_EQ(GlobalDeleteAtom(123), 0);
    EXPECT_EQ(NameOf(123), "#123") << "integer atoms need no deleting";

    // '#' with something other than digits is an ordinary name.
    ATOM s = GlobalAddAtomA("#12a");
    EXPECT_GE(s, MAXINTATOM);
    EXPECT_EQ(NameOf(s), "#12a");
    GlobalDeleteAtom(s);
}

TEST(Atoms, NamesAndBuffersAreChecked) {
    EXPECT_EQ(GlobalAddAtomA(""), 0);
    // 256 characters are one too many; 255 are accepted and read back whole.
    EXPECT_EQ(GlobalAddAtomA(std::string(256, 'n').c_str()), 0);
    ATOM longest = GlobalAddAtomA(std::string(255, 'n').c_str());
    ASSERT_NE(longest, 0);
    EXPECT_EQ(NameOf(longest), std::string(255, 'n'));
    GlobalDeleteAtom(longest);

    ATOM a = GlobalAddAtomA("Truncated");
    char buf[16];
    struct Case {
        int size;
        UINT copied;
        const char* text;
    };
    // The size includes the terminator: 5 leaves room for 4 characters, "Trun", and 1 for the
    // empty string alone.
    const Case cases[] = {{16, 9, "Truncated"}, {10, 9, "Truncated"}, {5, 4, "Trun"}, {1, 0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(GlobalGetAtomNameA(a, buf, c.size), c.copied) << c.size;
        EXPECT_STREQ(buf, c.text);
    }
    EXPECT_EQ(GlobalGetAtomNameA(a, buf, 0), 0u);
    EXPECT_EQ(GlobalGetAtomNameA(0, buf, sizeof buf), 0u);
    EXPECT_EQ(GlobalGetAtomNameA(0xFFFF, buf, sizeof buf), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    GlobalDeleteAtom(a);
}

TEST(Atoms, SlotsAreReused) {
    ATOM a = GlobalAddAtomA("first");
    ATOM b = GlobalAddAtomA("second");
    EXPECT_NE(a, b);
    GlobalDeleteAtom(a);
    ATOM c = GlobalAddAtomA("third");
    // The freed slot is taken again and the new atom has the same value, so an atom kept after its
    // last delete may come to name another string.
    EXPECT_EQ(c, a);
    EXPECT_EQ(NameOf(c), "third");
    GlobalDeleteAtom(b);
    GlobalDeleteAtom(c);
}

}  // namespace
