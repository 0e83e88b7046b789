/*
 * Checks the formula vocabulary against known entries: special characters, comparison names, the
 * built-in function table and the function name lists. The function tests follow the route a name
 * takes, from FindFunctionByName to an id and from the id to a record with argument count, flags
 * and letters. The table is checked in two ways, by rules that hold for every entry and by
 * selected rows compared in full. Function routines are kept in global slots, so the test that
 * sets one clears it again.
 */
#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>
#include <set>
#include <string>

#include "formula/values/function_table.h"
#include "formula/values/vocabulary.h"
#include "platform/kernel/resources.h"
#include "text/number_settings.h"
#include "text/unit_table.h"
#include "value_fixture.h"

namespace {

using formula_test::ValueTest;

class Vocabulary : public ValueTest {};

TEST_F(Vocabulary, CharactersAndComparisonNames) {
    struct Case { int position; char c; };
    // The table and the accessor function must agree at each position; positions 4 to 6 and 10 are
    // not covered.
    const Case cases[] = {{1, 'E'}, {2, ' '}, {3, '/'}, {7, '_'}, {8, '?'}, {9, '='}, {11, 'D'},
                          {12, 'P'}, {13, 'T'}, {14, 'A'}, {15, '.'}, {16, '!'}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormulaCharTable[c.position], c.c) << c.position;
        EXPECT_EQ(FormulaCharacter(c.position), c.c) << c.position;
    }
    // In the order of the token codes 21 to 26, so that t - 21 is the index.
    const char* names[] = {"_LT_", "_LE_", "_EQ_", "_GT_", "_GE_", "_NE_"};
    for (BYTE t = 21; t <= 26; ++t) {
        EXPECT_STREQ(ComparisonName(t, false), names[t - 21]);
        EXPECT_STREQ(ComparisonName(t, true), names[t - 21]);
    }
    // Code 20 lies just below the comparison names and has none.
    EXPECT_EQ(ComparisonName(20, false), nullptr);
    EXPECT_EQ(UnitTableCount(), 124u);
}

TEST_F(Vocabulary, MissingResourceIsError3303) {
    char buf[4];
    // A resource that is absent must come back as an error code, not as an empty buffer with
    // success.
    EXPECT_EQ(LoadRcData(139, RT_RCDATA, buf, sizeof buf), kErrVocabularyResource);
}

TEST(FunctionTable, RecordsIdsAndFlags) {
    // Fixes the record's size, so an added field or changed packing is noticed here.
    EXPECT_EQ(sizeof(FunctionRecord), 22u);
    std::set<std::string> more, context, errors;
    char name[40];
    for (WORD i = 0; i < kFunctionCount; ++i) {
        const FunctionRecord& r = BuiltinFunctionTable[i];
        EXPECT_TRUE(r.flags & FNF_BUILTIN) << i;
        EXPECT_LE(r.minArguments, 10) << i;
        EXPECT_GE(std::strlen(r.letters), 1u) << i;
        // There is one letter more than there are required arguments: entry 22 requires 3 and has
        // the four letters TATT. Letters beyond that belong to optional arguments, as in entry
        // 128, with 2 required and five letters.
        EXPECT_GE(std::strlen(r.letters), r.minArguments + 1u) << i;
        (void)name;
    }
    struct Telling { WORD index; BYTE min; BYTE flags; const char* letters; };
    const Telling rows[] = {
        {0, 0, 5, "VT"}, {4, 2, 4, "VTT"}, {8, 1, 5, "BB"}, {9, 1, 5, "TT"}, {22, 3, 4, "TATT"},
        {47, 4, 6, "TTTTT"}, {83, 1, 12, "AT"}, {105, 10, 4, "BHHABBBBTTB"}, {113, 1, 4, "TT"},
        {128, 2, 13, "TISST"}, {129, 4, 4, "ASAAA"},
    };
    for (const Telling& t : rows) {
        FunctionRecord r;
        ASSERT_TRUE(GetFunctionRecord(FunctionIdOfIndex(t.index), &r));
        EXPECT_EQ(r.minArguments, t.min) << t.index;
        EXPECT_EQ(r.flags, t.flags) << t.index;
        EXPECT_STREQ(r.letters, t.letters) << t.index;
    }
    FunctionRecord r;
    // Indexes run from 0 to 130, so 131 is the first id past the table and 0x3FFF the last one
    // before it. A failed lookup still leaves a minimum of 0 in the record.
    EXPECT_FALSE(GetFunctionRecord(0x4000 + 131, &r));
    EXPECT_EQ(r.minArguments, 0);
    EXPECT_FALSE(GetFunctionRecord(0x3FFF, &r));
}

TEST(FunctionTable, ArgumentLettersAndCounts) {
    FunctionRecord sum, pnt, abs;
    // An id is 0x4000 plus the index, so 0x4008 is entry 8, SUM, with the letters BB and one
    // required argument.
    ASSERT_TRUE(GetFunctionRecord(0x4008, &sum));
    ASSERT_TRUE(GetFunctionRecord(kFnPnt, &pnt));
    ASSERT_TRUE(GetFunctionRecord(0x400F, &abs));
    EXPECT_EQ(ArgumentLetter(sum, 3), 'B');  // beyond the letters: the last one
    EXPECT_EQ(ArgumentLetter(pnt, 1), 'T');
    EXPECT_TRUE(IsValidArgumentCount(sum, 3));
    // 14 is the most arguments that SUM accepts, and 0 falls below its minimum of 1. The last
    // check shows a function without a variable count, where one argument too many is refused.
    EXPECT_TRUE(IsValidArgumentCount(sum, 14));
    EXPECT_FALSE(IsValidArgumentCount(sum, 15));
    EXPECT_FALSE(IsValidArgumentCount(sum, 0));
    EXPECT_TRUE(IsValidArgumentCount(pnt, 2));
    EXPECT_FALSE(IsValidArgumentCount(pnt, 1));
    EXPECT_FALSE(IsValidArgumentCount(abs, 2));
}

TEST(FunctionTable, RoutinesAreKeptBySlot) {
    FunctionRecord r;
    ASSERT_TRUE(GetFunctionRecord(0x4013, &r));
    EXPECT_EQ(GetFunctionRoutine(r), nullptr);
    // A lambda that captures nothing converts to a plain function pointer, which is what the slot
    // holds.
    FunctionRoutine pi = [](const FunctionCall&) { FunctionResult f; f.number = 3.1415926535898; return f; };
    SetFunctionRoutine(0x4013, pi);
    // GetFunctionRecord fills the caller's copy, so the record is fetched again after each change
    // of the slot.
    ASSERT_TRUE(GetFunctionRecord(0x4013, &r));
    EXPECT_EQ(GetFunctionRoutine(r), pi);
    // Empties the slot again; it outlives the test, and later tests would otherwise find the
    // routine.
    SetFunctionRoutine(0x4013, nullptr);
    ASSERT_TRUE(GetFunctionRecord(0x4013, &r));
    EXPECT_EQ(GetFunctionRoutine(r), nullptr);
}

TEST_F(Vocabulary, FunctionNamesUniversalAndLocal) {
    struct Case { const char* name; WORD index; };
    // Lookup ignores case and accepts both the universal and the local spelling: "_DivV" and
    // "_div" both lead to entry 4, "_EvalText" and "EVALTEXT" to entry 55.
    const Case cases[] = {
        {"sum", 8}, {"Sum", 8}, {"SUM", 8}, {"_add", 1}, {"_NYI", 0}, {"DOCMD", 130}, {"DoCmd", 130},
        {"_DivV", 4}, {"_div", 4}, {"mod", 62}, {"_MOD", 62}, {"_EvalText", 55}, {"EVALTEXT", 55},
        {"_RunAddOnWArgs", 121}, {"RUNADDONWARGS", 121}, {"atan2", 18}, {"BitXOr", 34},
        {"_UCon_C1", 101}, {"_ELT", 67}, {"_elt", 67}, {"_ENE", 72}, {"IF", 22}, {"isErrValue", 86},
    };
    for (const Case& c : cases) EXPECT_EQ(FindFunctionByName(c.name), FunctionIdOfIndex(c.index)) << c.name;
    // A known name with a letter added must not match by its beginning. The 0 for "not found"
    // cannot be confused with a function, since ids start at 0x4000.
    EXPECT_EQ(FindFunctionByName("SUMX"), 0);
    EXPECT_EQ(FindFunctionByName("PinX"), 0);
    EXPECT_EQ(FindFunctionByName(""), 0);

    char buf[64];
    struct Text { WORD resource; WORD index; const char* text; };
    const Text texts[] = {
        {kResFunctionNames, 0, "_NYI"}, {kResFunctionNames, 130, "DOCMD"},
        {kResFunctionLocalNames, 4, "_DivV"}, {kResFunctionLocalNames, 62, "Mod"},
        {kResFunctionLocalNames, 75, "_DefaultEvent"}, {kResFunctionLocalNames, 67, "_elt"},
        {kResFunctionArgHelp, 0, "()"}, {kResFunctionArgHelp, 8, "(number1, number2, ...)"},
        {kResFunctionArgHelp, 11, "(x_num, y_num)"}, {kResFunctionArgHelp, 12, "(point)"},
        {kResFunctionArgHelp, 126, "(\"cell\", formula)"},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(GetFunctionListText(t.resource, t.index, buf, sizeof buf), static_cast<int>(std::strlen(t.text)));
        EXPECT_STREQ(buf, t.text);
    }
    EXPECT_EQ(GetFunctionListText(kResFunctionNames, 131, buf, sizeof buf), -1);
    // A buffer of 3 holds two characters and the terminator, so "SUM" is cut to "SU" and the
    // result is the length actually copied.
    EXPECT_EQ(GetFunctionListText(kResFunctionNames, 8, buf, 3), 2);
    EXPECT_STREQ(buf, "SU");
    // Every list holds one text per function, and each local name is the
    // universal one in another case except for the thirteen listed forms.
    int differ = 0;
    for (WORD i = 0; i < kFunctionCount; ++i) {
        char u[40], l[40];
        // These are assertions because the buffers are read right afterwards, and a failed load
        // would leave nothing valid in them.
        ASSERT_GE(GetFunctionListText(kResFunctionNames, i, u, sizeof u), 1) << i;
        ASSERT_GE(GetFunctionListText(kResFunctionLocalNames, i, l, sizeof l), 1) << i;
        ASSERT_GE(GetFunctionListText(kResFunctionArgHelp, i, buf, sizeof buf), 2) << i;
        if (strcasecmp(u, l) != 0) ++differ;
        // Looking each name up again also proves that no two functions share a spelling, as the
        // earlier entry would be found for both.
        EXPECT_EQ(FindFunctionByName(u), FunctionIdOfIndex(i)) << u;
        EXPECT_EQ(FindFunctionByName(l), FunctionIdOfIndex(i)) << l;
    }
    EXPECT_EQ(differ, 13);
}

}  // namespace
