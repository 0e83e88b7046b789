#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/text/text_units.h"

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

// Every position lies in a listed unit or before the next one, as the unit
// starts find them; past the last unit there is only the end.
TEST(TextUnits, TheListOfUnitsIsWhatTheStartsGive) {
    const std::string kTexts[] = {kText, "", "  ", "it's a 'quoted' word", "a\x1e!\"#\x1e!\"#b", "don''t x"};
    for (const std::string& text : kTexts)
        for (WORD unit : {kUnitFindWordCode, kUnitSpellWordCode}) {
            const TextChars chars(text);
            const LONG n = chars.Count();
            std::vector<LONG> bounds(2 * static_cast<size_t>(n) + 2);
            const LONG count = chars.Units(unit, bounds.data(), n);
            ASSERT_LE(count, n) << text;
            EXPECT_EQ(chars.Units(unit, nullptr, 0), count);  // counted without room
            for (LONG p = -1; p <= n + 1; ++p) {
                const LONG start = chars.UnitStart(p, unit, false), end = chars.UnitStart(start, unit, true);
                LONG i = 0;
                while (i < count && bounds[2 * i + 1] <= p) ++i;
                EXPECT_EQ(start, i < count ? bounds[2 * i] : n) << text << " at " << p << " unit " << unit;
                EXPECT_EQ(end, i < count ? bounds[2 * i + 1] : n) << text << " at " << p << " unit " << unit;
            }
        }
}

}  // namespace
