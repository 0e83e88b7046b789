// Switching the stored formulas of a whole row between the short-circuit and
// the plain-call forms.
#include <gtest/gtest.h>

#include <string>

#include "formula/compile/row_short_circuit.h"
#include "formula/compile/short_circuit.h"
#include "formula/eval/tests/sheet_links_fixture.h"

using formula_test::Hex;
using formula_test::SheetLinksTest;

namespace {

// Works on one row of sheet 3. The cursor stands on cell 6, which gets no formula, while the tests
// fill the cells around it.
class RowShortCircuitTest : public SheetLinksTest {
protected:
    void SetUp() override {
        SheetLinksTest::SetUp();
        AddRow(AddSection(MakeSheet(3), kSectionSingleRows), 155);
        ReleaseHeld();
        InitSheetCursor(&cursor, store, 0);
        ASSERT_EQ(SeekSheetCell(&cursor, 3, 1, 1, 6), 0);
    }
    // The cursor was opened on the fixture's store, so it is released before the base class takes
    // its set-up down.
    void TearDown() override {
        ReleaseSheetCursor(&cursor);
        SheetLinksTest::TearDown();
    }
    // Compiles the text (short-circuit form) into the cell's formula part.
    std::string Store(BYTE cell, const char* text) {
        BYTE formula[kMaxFormulaLength] = {};
        WORD at = 0, at2 = 0;
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_EQ(CompileFormula(text, formula, sizeof formula, store, 3, &at, &at2), 0) << text;
        WritePart(cell, formula, GetFormulaLength(formula));
        return Hex(formula);
    }
    void WritePart(BYTE cell, const BYTE* data, DWORD length) {
        // The cell is remembered and sought again afterwards, so writing a part leaves the cursor
        // where the tests expect it. The bytes are written as given, which lets a test store a
        // broken formula.
        BYTE before = cursor.cell;
        ASSERT_EQ(SeekCell(&cursor, cell), 0);
        ASSERT_EQ(WriteCellPart(&cursor, kPartFormula, data, length, 1, nullptr), 0);
        ASSERT_EQ(SeekCell(&cursor, before), 0);
    }
    std::string Stored(BYTE cell) {
        // A cursor of its own reads the store and leaves the position of the shared one alone.
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        std::string s = "none";
        if (SeekSheetCell(&c, 3, 1, 1, cell) == 0 && c.part2 != kNoPartOffset) {
            DWORD area = 0;
            const BYTE* parts = RowPartArea(c.rowRef, &area);
            // The formula bytes start after the part header, and Hex finds their length from the
            // stream itself.
            s = Hex(parts + c.part2 + kPartHeaderSize);
        }
        ReleaseSheetCursor(&c);
        return s;
    }
    static std::string Plain(const std::string&, const char* text) {
        BYTE formula[kMaxFormulaLength] = {}, plain[kMaxFormulaLength] = {};
        WORD at = 0, at2 = 0;
        CompileFormula(text, formula, sizeof formula, nullptr, 65535, &at, &at2);
        bool done = false;
        EXPECT_EQ(RestorePlainCalls(formula, plain, sizeof plain, &done), 0);
        // When nothing was converted, done stays false and the compiled stream is already the
        // plain form.
        return done ? Hex(plain) : Hex(formula);
    }
    SheetCursor cursor;
};

TEST_F(RowShortCircuitTest, RestoresAndRewritesEveryFormulaOfTheRow) {
    std::string ifs = Store(4, "IF(Width>1,2,3)");
    std::string ands = Store(5, "AND(PinX>0,OR(PinY>0,FlipX))");
    std::string plain = Store(7, "Width*2");
    ASSERT_EQ(RewriteRowFormulas(&cursor, false), 0);
    EXPECT_EQ(cursor.cell, 6);  // the cursor stays where it stood
    EXPECT_EQ(Stored(4), Plain(ifs, "IF(Width>1,2,3)"));
    EXPECT_EQ(Stored(5), Plain(ands, "AND(PinX>0,OR(PinY>0,FlipX))"));
    // Shows that the two forms of the IF really differ; without this the comparison with Plain
    // could pass with no rewrite done.
    EXPECT_NE(Stored(4), ifs);
    EXPECT_EQ(Stored(7), plain);
    EXPECT_EQ(Stored(6), "none");
    // Restoring again changes nothing; rewriting gives the compiled form back.
    ASSERT_EQ(RewriteRowFormulas(&cursor, false), 0);
    EXPECT_EQ(Stored(4), Plain(ifs, "IF(Width>1,2,3)"));
    ASSERT_EQ(RewriteRowFormulas(&cursor, true), 0);
    EXPECT_EQ(Stored(4), ifs);
    EXPECT_EQ(Stored(5), ands);
    EXPECT_EQ(Stored(7), plain);
}

TEST_F(RowShortCircuitTest, RefusesADamagedFormulaAndACursorWithoutARow) {
    Store(4, "IF(Width>1,2,3)");
    // A call token is followed by a two-byte id, and only one of those bytes is here.
    const BYTE cut[] = {kTokCall, 0x16};  // a call token cut short, no end token
    WritePart(5, cut, sizeof cut);
    EXPECT_EQ(RewriteRowFormulas(&cursor, false), kErrBadDisk);
    SheetCursor none;
    // Initialised but never moved to a cell, so the cursor has no row to rewrite.
    InitSheetCursor(&none, store, 0);
    EXPECT_EQ(RewriteRowFormulas(&none, true), kErrNoCursorTarget);
    ReleaseSheetCursor(&none);
}

}  // namespace
