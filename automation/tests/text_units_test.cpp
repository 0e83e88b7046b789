#include <gtest/gtest.h>

#include <string>

#include "automation/text_units.h"

namespace {

// "ab " then a field, then "c'd e": the field is one character of four bytes.
const std::string kText = std::string("ab \x1e") + "\x21\x22\x23" + "c'd e";

TEST(TextUnits, CharactersAndBytesMapBothWaysOverAField) {
    EXPECT_EQ(CountTextChars(kText), 9);
    EXPECT_EQ(CountTextChars(std::string("ab\0cd", 5)), 2);  // the NUL ends the text
    const struct {
        LONG index;
        WORD byte;
    } kCases[] = {{0, 0}, {3, 3}, {4, 7}, {5, 8}, {9, 12}, {40, 12}};
    for (const auto& c : kCases) EXPECT_EQ(ByteOfTextChar(kText, c.index), c.byte) << c.index;
    EXPECT_EQ(TextCharOfByte(kText, 3), 3);
    EXPECT_EQ(TextCharOfByte(kText, 5), 3);  // inside the field: the field
    EXPECT_EQ(TextCharOfByte(kText, 7), 4);
    EXPECT_EQ(TextCharOfByte(kText, 200), 9);
    // A field cut short by the end is what is left of it.
    EXPECT_EQ(CountTextChars(std::string("a\x1e\x21")), 2);
}

TEST(TextUnits, WordStartsForFindAndSpelling) {
    const struct {
        LONG position;
        WORD unit;
        bool next;
        LONG start;
    } kCases[] = {
        {1, kUnitFindWordCode, false, 0},   // inside "ab"
        {2, kUnitFindWordCode, false, 3},   // a space belongs to what follows: the field
        {3, kUnitFindWordCode, false, 3},   // the field is a word of its own
        {3, kUnitFindWordCode, true, 4},
        {4, kUnitFindWordCode, true, 5},    // find stops at the apostrophe
        {4, kUnitSpellWordCode, true, 7},   // spelling keeps "c'd"
        {6, kUnitSpellWordCode, false, 4},
        {6, kUnitFindWordCode, false, 6},
        {7, kUnitSpellWordCode, false, 8},  // "e"
        {9, kUnitSpellWordCode, false, 9},  // at the end: no word
        {-5, kUnitFindWordCode, false, 0},
        {0, kUnitFindWordCode, true, 2},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(TextUnitStart(kText, c.position, c.unit, c.next), c.start) << c.position << " " << c.unit << c.next;
}

}  // namespace
