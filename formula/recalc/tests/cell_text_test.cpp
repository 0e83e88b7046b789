/*
 * Checks the path from typed text to stored formula and back to shown text, on a scratch sheet
 * with one row. The fixture puts the shared cursor on that sheet, the tests write cells through
 * it, and the results are read back as formula bytes, numbers or text. Expected formulas are built
 * token by token and compared byte for byte. Steps within a test build on the cells left by
 * earlier ones, so their order matters.
 */
#include "formula/recalc/cell_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/store/string_block.h"
#include "formula/compile/compiler.h"
#include "formula/recalc/tests/recalc_fixture.h"
#include "text/units.h"

namespace recalc_test {
namespace {

constexpr WORD kSheet = 1;
constexpr BYTE kX = 0;
constexpr BYTE kA = 2;
constexpr BYTE kB = 3;

class CellTextTest : public RecalcTest {
protected:
    void SetUp() override {
        RecalcTest::SetUp();
        MakeScratchSheet(kSheet, 1);
        ASSERT_EQ(SeekSheet(&c, kSheet), 0);
    }
    // The row comes before the section here, while the calls that take a cursor and separate
    // arguments want the section first.
    CellRef At(BYTE cell) { return CellRef{kSheet, 0, kScratch, cell}; }
    // The cell's own formula bytes.
    std::vector<BYTE> Formula(BYTE cell) {
        BYTE f[256];
        DWORD sources = 0, length = 0;
        WORD type;
        // Reads from the sheet the cursor stands on. A failed read gives an empty vector, so a
        // test that keeps the result for later must first assert that it is not empty.
        if (GetCellFormulaInherited(&c, kScratch, 0, cell, f, sizeof f, 0, &sources, &type, &length)) return {};
        return std::vector<BYTE>(f, f + length);
    }
    std::vector<BYTE> Tokens(F f) {
        // The stored length includes the end token, so the expected bytes need it too.
        f.End();
        return f.b;
    }
    std::string Text(BlockRef* block) { return reinterpret_cast<const char*>(GetBlockPayload(block)); }
};

TEST_F(CellTextTest, ExpressionsTakeTheUnitAskedUnlessTheyHaveOne) {
    ValueRecord v;
    InitValue(&v);
    ASSERT_EQ(EvaluateExpression("2", &v, kUnitCentimeters), 0);
    EXPECT_EQ(v.tag, kUnitCentimeters);
    // Lengths are held in inches whatever the tag says: 2 cm is 2 / 2.54, about 0.787.
    EXPECT_NEAR(double(v.number), 2 / 2.54, 1e-9);
    ASSERT_EQ(EvaluateExpression("2 in", &v, kUnitCentimeters), 0);
    EXPECT_EQ(v.tag, kUnitInches);
    EXPECT_DOUBLE_EQ(double(v.number), 2.0);
    NumberRecord n;
    ASSERT_EQ(EvaluateExpressionToNumber("5", &n, kUnitNone), 0);
    EXPECT_EQ(n.tag, kUnitNone);
    const struct {
        BYTE tag;
        int mode;
        BYTE expected;
    } retag[] = {{kUnitDefaultDrawing, kKeepUnit, kUnitDefaultDrawing},
                 {kUnitDefaultDrawing, kRetagPlaceholders, kUnitFeet},
                 {kUnitDefaultText, kRetagPlaceholders, kUnitFeet},
                 {80, kRetagPlaceholders, 80},  // the angle placeholder stays
                 {kUnitInches, kRetagPlaceholders, kUnitInches},
                 {kUnitInches, kRetagAlways, kUnitFeet}};
    // The value is set afresh for each case because ApplyUnit changes the tag in place. The number
    // must stay 1: retagging does not convert.
    for (const auto& k : retag) {
        SetNumberValue(&v, 1, k.tag);
        EXPECT_EQ(ApplyUnit(&v, kUnitFeet, k.mode), 0);
        EXPECT_EQ(v.tag, k.expected) << int(k.tag) << " " << k.mode;
        EXPECT_EQ(double(v.number), 1.0);
    }
    FreeValue(&v);
}

TEST_F(CellTextTest, TypedConstantsAreStoredInTheUnit) {
    ASSERT_EQ(SetCellFormulaText(&c, At(kX), kUnitInches, kUnitNone, "3", false, true, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Formula(kX), Tokens(F().Num(3, kUnitInches)));
    // A constant expression is folded before it is stored: one number token of 6 inches, not 3, 2
    // and a multiplication.
    ASSERT_EQ(SetCellFormulaText(&c, At(kX), kUnitInches, kUnitNone, "3*2", false, true, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Formula(kX), Tokens(F().Num(6, kUnitInches)));
    ASSERT_EQ(SetCellFormulaText(&c, At(kX), kUnitInches, kUnitNone, "2 cm", false, true, nullptr, nullptr, nullptr), 0);
    const std::vector<BYTE> typed = Formula(kX);  // a number with its own unit keeps it
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(typed[0], kUnitCentimeters);
    EXPECT_NEAR(Value(kSheet, kScratch, 0, kX), 2 / 2.54, 1e-9);
    // The number is given in the unit named, so 2 is converted to about 0.787 inches when stored.
    ASSERT_EQ(SetCellToNumber(&c, At(kA), kUnitCentimeters, kUnitNone, 2, false, nullptr), 0);
    EXPECT_NEAR(Value(kSheet, kScratch, 0, kA), 2 / 2.54, 1e-9);
    WORD at = 0, at2 = 0;
    EXPECT_NE(SetCellFormulaText(&c, At(kX), kUnitNone, kUnitNone, "3+", false, true, &at, &at2, nullptr), 0);
    // A syntax error reports a position past the start of the text.
    EXPECT_GT(at, 0);
    // An error result cannot take a unit.
    EXPECT_EQ(SetCellFormulaText(&c, At(kX), kUnitInches, kUnitNone, "1/0", false, true, nullptr, nullptr, nullptr),
              kErrorValue);
    // Neither the syntax error nor the division by zero touched the cell, which still holds the 2
    // cm formula.
    EXPECT_EQ(Formula(kX), typed);
    ClearErrorTrace();
}

TEST_F(CellTextTest, GuardedAndCircularFormulasAreRefused) {
    ASSERT_EQ(SetCellFormulaText(&c, At(kA), kUnitNone, kUnitNone, "GUARD(1)", false, true, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(SetCellFormulaText(&c, At(kA), kUnitNone, kUnitNone, "5", false, true, nullptr, nullptr, nullptr),
              kErrCellGuarded);
    EXPECT_EQ(SetCellToNumber(&c, At(kA), kUnitNone, kUnitNone, 5, false, nullptr), kErrCellGuarded);
    // With the flag true the guard is overridden and its formula replaced, so the next plain write
    // to this cell succeeds.
    ASSERT_EQ(SetCellToNumber(&c, At(kA), kUnitNone, kUnitNone, 5, true, nullptr), 0);
    EXPECT_EQ(Value(kSheet, kScratch, 0, kA), 5);

    ASSERT_EQ(SetCellFormulaText(&c, At(kA), kUnitNone, kUnitNone, "Scratch.B1+1", false, true, nullptr, nullptr,
                                 nullptr),
              0);
    ASSERT_EQ(SetCellToNumber(&c, At(kB), kUnitNone, kUnitNone, 7, false, nullptr), 0);
    // A1 already uses B1, so this formula would close a loop.
    EXPECT_EQ(SetCellFormulaText(&c, At(kB), kUnitNone, kUnitNone, "Scratch.A1*2", false, true, nullptr, nullptr,
                                 nullptr),
              kErrCircularReference);
    EXPECT_EQ(Formula(kB), Tokens(F().Num(7)));  // the old formula stays
    // A1 followed B1 to 7 + 1 = 8, and the refused formula did not disturb it.
    EXPECT_EQ(Value(kSheet, kScratch, 0, kA), 8);
    ClearErrorTrace();
}

TEST_F(CellTextTest, FormulasAndValuesAreShownAsText) {
    ASSERT_EQ(SetCellFormulaText(&c, At(kA), kUnitNone, kUnitNone, "6", false, true, nullptr, nullptr, nullptr), 0);
    BlockRef* text = nullptr;
    DWORD sources = 0;
    // The bare 6 counts as inches when a length unit is asked for: 6 * 2.54 = 15.24.
    ASSERT_EQ(GetCellFormulaTextWithUnit(&c, At(kA), kUnitCentimeters, &text, &sources), 0);
    EXPECT_EQ(Text(text), "15.24");
    // Masked, so other source bits may be set as well.
    EXPECT_EQ(sources & kInheritSelf, kInheritSelf);
    ASSERT_EQ(GetCellFormulaTextWithUnit(&c, At(kA), kUnitNone, &text, &sources), 0);
    EXPECT_EQ(Text(text), "6");
    DeleteStringBlock(&text);

    ASSERT_EQ(SetCellFormulaText(&c, At(kB), kUnitNone, kUnitNone, "\"abc\"", false, true, nullptr, nullptr, nullptr),
              0);
    char buffer[64];
    ASSERT_EQ(GetCellTextBuffer(&c, kScratch, 0, kB, kCellValueOrSlot, 14, kUnitNone, 0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "abc");
    ASSERT_EQ(GetCellTextBuffer(&c, kScratch, 0, kA, kCellSlotOnly, 14, kUnitNone, 0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "6");
    // The number 6 fits the slot, so the cell has no value part to show.
    EXPECT_EQ(GetCellTextBuffer(&c, kScratch, 0, kA, kCellValuePartOnly, 14, kUnitNone, 0, buffer, sizeof buffer),
              kErrNoElement);
    EXPECT_EQ(GetCellTextBuffer(&c, kScratch, 0, kA, 3, 14, kUnitNone, 0, buffer, sizeof buffer), kErrNoElement);
    EXPECT_EQ(GetCellTextBuffer(&c, kScratch, 5, kA, kCellValueOrSlot, 14, kUnitNone, 0, buffer, sizeof buffer),
              kErrNoElement);
    ASSERT_EQ(GetCellText(&c, kScratch, 0, kB, kCellValueOrSlot, 14, kUnitNone, 0, &text), 0);
    EXPECT_EQ(Text(text), "abc");
    DeleteStringBlock(&text);
    EXPECT_EQ(GetCellValueByte(&c, kScratch, 0, kA), 0);

    // Texts beyond 127 characters take the second try; beyond 508 they fail.
    MakeScratchSheet(2, 1);
    // Builds a postfix sum of n references, with an operator after each one but the first: three
    // give ref, ref, add, ref, add.
    auto sum = [](int n, WORD sheet) {
        F f;
        for (int i = 0; i < n; ++i) {
            if (sheet == kSheet) f.Ref(0, kScratch, kX);
            else f.SheetRef(sheet, 0, kScratch, kX);
            if (i) f.Op(kTokAdd);
        }
        f.End();
        return f.b;
    };
    // Thirty references like Scratch.X1 and 29 plus signs make at least 329 characters, past the
    // first limit but within the second.
    ASSERT_EQ(FormulaToStringBlock(sum(30, kSheet).data(), &text, 14, kUnitNone, 0, store, kSheet), 0);
    EXPECT_GT(Text(text).size(), 300u);
    // References to another sheet carry its name as well, which takes 33 of them over the limit.
    EXPECT_EQ(FormulaToStringBlock(sum(33, 2).data(), &text, 14, kUnitNone, 0, store, kSheet), kErrTextTooLong);
    // Even on failure the block is left holding an empty string, and it still has to be deleted.
    EXPECT_EQ(Text(text), "");
    DeleteStringBlock(&text);
    ClearErrorTrace();
}

}  // namespace
}  // namespace recalc_test
