// Cell slot values read through the sheet cursor: tagged numbers, bit cells,
// Width factors evaluated or kept, and the string ids of slots (pool
// strings, the empty and the missing string, the cell's own literal and the
// string of the cell it inherits).
#include <gtest/gtest.h>

#include <string>

#include "formula/eval/formula_sheet_services.h"
#include "formula/eval/tests/sheet_links_fixture.h"

using formula_test::SheetLinksTest;

namespace {

// The documents layer's part, faked: the document's styles are sheets of the
// test's sheet store.
BlockRef* StylesInTheStore(BlockRef* store) { return store; }
const FormulaSheetServices kStylesInTheStore = {.StyleStoreOfStore = StylesInTheStore};

class SlotValuesTest : public SheetLinksTest {
protected:
    // Sheet 3: transform row, row 16 (four string-id cells), Geometry1 with
    // row 0 and a line row, a User row Note. Sheet 0: a style with row 16.
    void SetUp() override {
        SheetLinksTest::SetUp();
        BlockRef* s3 = MakeSheet(3);
        BlockRef* single = AddSection(s3, kSectionSingleRows);
        AddRow(single, 155);
        AddRow(single, 163);
        BlockRef* geometry = AddSection(s3, 10);
        AddRow(geometry, 137);
        AddRow(geometry, 139);
        note = AddNamedRow(AddSection(s3, kSectionUser), "Note", 180);
        BlockRef* style = MakeSheet(0, kSheetStyle);
        AddRow(AddSection(style, kSectionSingleRows), 163);
        ReleaseHeld();
        RegisterFormulaSheetServices(&kStylesInTheStore);
    }
    void TearDown() override {
        RegisterFormulaSheetServices(nullptr);
        SheetLinksTest::TearDown();
    }

    // Reads the cell's slot; the value as "tag:number" or the string text.
    std::string Read(WORD sheet, BYTE section, WORD row, BYTE cell, bool keepFactor = false,
                     ErrorCode expected = 0) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        EXPECT_EQ(SeekSheetCell(&c, sheet, section, row, cell), 0);
        ValueRecord v;
        InitValue(&v);
        EXPECT_EQ(ReadCellSlotValue(&c, &v, keepFactor), expected);
        std::string s;
        if (v.tag == kTagString) {
            s = std::string("\"") + ValueStringText(&v) + "\"";
        } else if (v.tag == kTagError) {
            s = "error " + std::to_string(v.byte);
        } else if (v.tag == kTagUInt16) {
            s = "98:" + std::to_string(v.word);
        } else {
            char b[64];
            std::snprintf(b, sizeof b, "%u:%g", v.tag, v.number);
            s = b;
        }
        FreeValue(&v);
        ReleaseSheetCursor(&c);
        return s;
    }
    // A string of the sheet's pool; returns its id.
    WORD PoolString(WORD sheet, const char* text) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        EXPECT_EQ(SeekSheet(&c, sheet), 0);
        BlockRef* s = nullptr;
        EXPECT_NE(NewString(&s, c.sheetRef, text), nullptr);
        WORD id = GetBlockId(s);
        CloseStringBlock(&s);
        ReleaseSheetCursor(&c);
        return id;
    }
    void SetStringId(WORD sheet, WORD id) {  // section 1 row 16 cell 0, a bare string id
        SetSlotBytes(sheet, 1, 16, 0, &id, 2);
    }
    // Compiles the text into the cell's formula part.
    void SetFormula(WORD sheet, BYTE section, WORD row, BYTE cell, const char* text) {
        BYTE formula[kMaxFormulaLength] = {};
        WORD at = 0, at2 = 0;
        ASSERT_EQ(CompileFormula(text, formula, sizeof formula, store, sheet, &at, &at2), 0) << text;
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, sheet, section, row, cell), 0);
        EXPECT_EQ(WriteCellPart(&c, kPartFormula, formula, GetFormulaLength(formula), 1, nullptr), 0);
        ReleaseSheetCursor(&c);
    }

    NameId note = kNoName;
};

TEST_F(SlotValuesTest, NumbersBitsAndFactors) {
    SetTagged(3, 1, 1, 0, 65, 1.5);    // PinX 1.5 in
    SetTagged(3, 1, 1, 2, 70, 2.0);    // Width 2 (in millimetres' tag)
    SetTagged(3, 10, 1, 0, kTagWidth, 0.5);  // Geometry1.X1 = Width*0.5 as a factor
    SetTagged(3, 10, 1, 1, 0, 0);      // a zero tag reads as the number 0
    BYTE bits = 0x02;                  // NoLine set
    SetSlotBytes(3, 10, 0, 0, &bits, 1);
    EXPECT_EQ(Read(3, 1, 1, 0), "65:1.5");
    EXPECT_EQ(Read(3, 10, 1, 0), "70:1");                  // evaluated: half the Width, in its unit
    EXPECT_EQ(Read(3, 10, 1, 0, true), "120:0.5");        // kept as the factor
    EXPECT_EQ(Read(3, 10, 1, 1), "64:0");                 // in the cell's default unit
    EXPECT_EQ(Read(3, 10, 0, 0), "98:0");                 // NoFill
    EXPECT_EQ(Read(3, 10, 0, 1), "98:1");                 // NoLine
}

TEST_F(SlotValuesTest, ACursorWithoutACellAndDamagedSlots) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ASSERT_EQ(SeekSheetCell(&c, 3, 1, 1, kNoCell), 0);
    ValueRecord v;
    InitValue(&v);
    EXPECT_EQ(ReadCellSlotValue(&c, &v, false), kErrNoCursorTarget);
    EXPECT_EQ(v.tag, kTagError);
    ReleaseSheetCursor(&c);
    // A tagged slot that claims to own a string block is damaged data, never
    // a pointer to free.
    SetTagged(3, 1, 1, 0, kTagString, 0);
    EXPECT_EQ(Read(3, 1, 1, 0, false, kErrBadDisk), "error 47");
}

TEST_F(SlotValuesTest, StringIdsOfSlots) {
    SetStringId(3, PoolString(3, "Hello"));
    EXPECT_EQ(Read(3, 1, 16, 0), "\"Hello\"");
    SetStringId(3, kStringIdEmpty);
    EXPECT_EQ(Read(3, 1, 16, 0), "\"\"");
    SetStringId(3, kStringIdNone);
    EXPECT_EQ(Read(3, 1, 16, 0), "error 47");
    SetStringId(3, 4321);  // no such string in the pool
    EXPECT_EQ(Read(3, 1, 16, 0), "error 47");
    // A pool id names a string of the sheet's own pool, not another's.
    WORD other = PoolString(0, "Elsewhere");
    SetStringId(3, other);
    EXPECT_NE(Read(3, 1, 16, 0), "\"Elsewhere\"");
    // A tagged slot may hold a string id too (the User row's value cell).
    BYTE tagged[3] = {kTagPooledString, 0, 0};
    WORD id = PoolString(3, "Tagged");
    std::memcpy(tagged + 1, &id, 2);
    SetSlotBytes(3, kSectionUser, note, 0, tagged, 3);
    EXPECT_EQ(Read(3, kSectionUser, note, 0), "\"Tagged\"");
}

TEST_F(SlotValuesTest, TheCellsOwnLiteral) {
    SetStringId(3, kStringIdOwnValue);
    EXPECT_EQ(Read(3, 1, 16, 0), "error 47");  // no formula yet
    SetFormula(3, 1, 16, 0, "\"say \"\"hi\"\"\"");
    EXPECT_EQ(Read(3, 1, 16, 0), "\"say \"hi\"\"");
    // A formula that is more than the literal does not stand for the text.
    SetFormula(3, 1, 16, 0, "\"a\"&\"b\"");
    EXPECT_EQ(Read(3, 1, 16, 0), "error 47");
}

TEST_F(SlotValuesTest, TheInheritedCellsString) {
    // Sheet 3 has a line style, so its other section-1 rows come from the
    // base style (sheet 0) when it holds a formula for the cell.
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    SheetRecord r;
    std::memcpy(&r, c.sheetRef->address, sizeof r);
    r.lineStyle = 2;
    std::memcpy(c.sheetRef->address, &r, sizeof r);
    ReleaseSheetCursor(&c);

    SetStringId(3, kStringIdInherited);
    EXPECT_EQ(Read(3, 1, 16, 0), "error 47");  // the style has no formula for it
    SetFormula(0, 1, 16, 0, "\"From style\"");
    SetStringId(0, PoolString(0, "From style"));
    EXPECT_EQ(Read(3, 1, 16, 0), "\"From style\"");
    // A supplier that points on to its own supplier, with nobody left, fails.
    SetStringId(0, kStringIdInherited);
    EXPECT_EQ(Read(3, 1, 16, 0), "error 47");
}

TEST_F(SlotValuesTest, ComputedStringIdsResolveInTheLastSheetRead) {
    WORD id = PoolString(3, "Later");
    ValueContext context;
    PushValueContext(&context, nullptr, store, 3, nullptr);
    ValueRecord v;
    InitValue(&v);
    v.tag = kTagPooledString;
    v.word = id;
    EXPECT_EQ(ValueFitsSlot(kTypeStringId, &v), 0);
    ASSERT_EQ(v.tag, kTagString);
    EXPECT_STREQ(ValueStringText(&v), "Later");
    FreeValue(&v);
    v.tag = kTagPooledString;
    v.word = kStringIdInherited;  // no cell to inherit for
    EXPECT_EQ(ResolveSlotString(&v), kErrorValue);
    FreeValue(&v);
    PopValueContext();
}

}  // namespace
