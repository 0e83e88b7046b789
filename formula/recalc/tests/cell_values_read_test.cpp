// Cell values with their origin (own constant, value part, style, master),
// inherited formulas read into a block, and row values copied between
// sheets with their strings moved into the destination's pool.
#include "formula/recalc/tests/recalc_fixture.h"

#include <iterator>
#include <string>

#include "core/names/name_tables.h"
#include "core/store/array_block.h"
#include "core/store/string_block.h"
#include "formula/compile/standard_formulas.h"
#include "formula/recalc/cell_values_read.h"

namespace {

using namespace recalc_test;

class CellValuesReadTest : public RecalcTest {
protected:
    // Shape 5 with a Scratch row; shape 6 an instance of master 7 (sheet 1),
    // with the line style 2.
    void SetUp() override {
        RecalcTest::SetUp();
        ASSERT_EQ(LoadNameTables(), 0);
        MakeScratchSheet(5, 1);
        instance = MakeSheet(store, 6);
        Record(instance)->masterId = 7;
        Record(instance)->masterSheet = 1;
        Record(instance)->lineStyle = 2;
        MakeSheet(store, 2, kSheetStyle);
        ASSERT_EQ(CreateBlock(nullptr, &world.masterList, kStoreType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(world.masterList, &masterStore, kStoreType, 7, kNoIndex), 0);
        held.push_back(masterStore);
        MakeSheet(masterStore, 1);
        AddRow(masterStore, 1, kScratch, 0, kScratchRow);
    }
    void TearDown() override {
        FreeNameTables();
        RecalcTest::TearDown();
    }
    ErrorCode SetIn(BlockRef* in, WORD sheet, BYTE section, WORD row, BYTE cell, F f) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        EXPECT_EQ(SeekSheet(&t, sheet), 0);
        ErrorCode e = SetCellFormula(&t, section, row, cell, f.End(), nullptr);
        ReleaseSheetCursor(&t);
        return e;
    }
    std::string Text(const ValueRecord& v) {
        return v.tag == kTagString ? std::string(ValueStringText(&v), ValueStringLength(&v)) : std::string("?");
    }
    BlockRef* instance = nullptr;
    BlockRef* masterStore = nullptr;
};

TEST_F(CellValuesReadTest, ValueAndOriginOfOwnCells) {
    ASSERT_EQ(Set(5, kScratch, 0, 0, F().Num(2, 65)), 0);
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Ref(0, kScratch, 0).Num(3).Op(kTokMul)), 0);
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ASSERT_EQ(SetCellString(&c, kScratch, 0, 1, "abc", nullptr), 0);  // Y holds no strings
    ASSERT_EQ(SeekSheetCell(&c, 5, kScratch, 0, 3), 0);
    const CellAddress before{5, 0, kScratch, 3, c.store ? c.store->id : WORD(0xFFFF)};
    struct Case {
        BYTE cell;
        WORD flags;
        double number;
        const char* text;
    } cases[] = {
        {0, kCellValueLocalConstant, 2, nullptr},
        {kCellA, 0, 6, nullptr},
        {1, kCellValueLocalConstant | kCellValueHasValuePart, 0, "#VALUE!"},  // kept as the value part
    };
    for (const Case& k : cases) {
        ValueRecord v;
        InitValue(&v);
        WORD flags = 0xFFFF;
        ASSERT_EQ(ReadCellValue(&c, kScratch, 0, k.cell, &v, &flags), 0) << int(k.cell);
        EXPECT_EQ(flags, k.flags) << int(k.cell);
        if (k.text) {
            EXPECT_EQ(v.tag, kTagError);
            EXPECT_EQ(v.byte, kErrorValue);
        } else {
            ASSERT_TRUE(IsNumberTag(v.tag)) << int(k.cell);
            EXPECT_DOUBLE_EQ(v.number, k.number);
        }
        FreeValue(&v);
    }
    // The cursor is where it was.
    EXPECT_EQ(c.cell, before.cell);
    EXPECT_EQ(c.row, before.row);
}

// Each read is made from a cursor on the sheet only, on another row of the
// section read or on another section: the same value and origin each time, and a cursor on
// a section left where it stood.
TEST_F(CellValuesReadTest, ValueOfAnInheritedCellComesFromItsSupplier) {
    ASSERT_EQ(SetIn(masterStore, 1, kScratch, 0, kCellA, F().Num(4).Num(5).Op(kTokAdd)), 0);
    AddRow(store, 6, 1, 1, 155);
    AddRow(store, 6, 10, 0, 137);
    struct Stand {
        BYTE section;
        WORD row;
        BYTE cell;
    };
    const Stand stands[] = {{kNoSection, kNoRow, kNoCell}, {10, 0, kNoCell}, {1, 1, kNoCell}};
    auto read = [&](BYTE section, WORD row, BYTE cell, ValueRecord* v, WORD* flags) {
        ErrorCode first = 0;
        WORD firstFlags = 0;
        double number = -1;
        for (size_t i = 0; i < std::size(stands); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(UnlockCursorLevels(&c, kLevelsAll), 0);
            ErrorCode placed = SeekSheetCell(&c, 6, stands[i].section, stands[i].row, stands[i].cell);
            if (stands[i].section != kNoSection) EXPECT_EQ(placed, 0);
            const WORD standsSection = c.section, standsRow = c.row;
            ErrorCode e = ReadCellValue(&c, section, row, cell, v, flags);
            double n = e == 0 && IsNumberTag(v->tag) ? v->number : -1;
            if (i == 0) {
                first = e;
                firstFlags = *flags;
                number = n;
            } else {
                EXPECT_EQ(e, first);
                EXPECT_EQ(*flags, firstFlags);
                EXPECT_EQ(n, number);
            }
            EXPECT_EQ(c.sheet, 6);
            if (stands[i].section != kNoSection && placed == 0) {
                EXPECT_EQ(c.section, standsSection);
                EXPECT_EQ(c.row, standsRow);
            }
        }
        return first;
    };
    ValueRecord v;
    InitValue(&v);
    WORD flags = 0;
    ASSERT_EQ(read(kScratch, 0, kCellA, &v, &flags), 0);
    EXPECT_EQ(flags, kCellValueInherited | kCellValueFromMaster);
    ASSERT_TRUE(IsNumberTag(v.tag));
    EXPECT_DOUBLE_EQ(v.number, 9);
    // The line style's row: inherited, not from the master.
    AddRow(store, 2, 1, 2, 133);
    ASSERT_EQ(SetIn(store, 2, 1, 2, 0, F().Num(0.25, 65)), 0);
    ASSERT_EQ(read(1, 2, 0, &v, &flags), 0);
    EXPECT_EQ(flags, kCellValueInherited);
    ASSERT_TRUE(IsNumberTag(v.tag));
    EXPECT_DOUBLE_EQ(v.number, 0.25);
    // A row that no sheet holds.
    EXPECT_EQ(read(kScratch, 4, kCellA, &v, &flags), kErrNoElement);
    EXPECT_EQ(flags, 0);
    FreeValue(&v);
}

TEST_F(CellValuesReadTest, InheritedFormulaIsReadIntoABlock) {
    ASSERT_EQ(SetIn(masterStore, 1, kScratch, 0, kCellA, F().Num(4).Num(5).Op(kTokAdd)), 0);
    F expected;
    expected.Num(4).Num(5).Op(kTokAdd).End();
    BlockRef* block = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &block, kFormulaBlockType, kNoId, kNoIndex), 0);
    ASSERT_EQ(SetElementCount(block, 512), 0);
    ASSERT_EQ(SeekSheet(&c, 6), 0);
    DWORD sources = 0;
    WORD rowType = 0;
    ASSERT_EQ(GetCellFormulaFromBlock(&c, kScratch, 0, kCellA, block, &sources, &rowType), 0);
    EXPECT_EQ(sources, kInheritMaster);
    EXPECT_EQ(rowType, kScratchRow);
    ASSERT_EQ(GetElementCount(block), expected.b.size());
    EXPECT_EQ(std::memcmp(GetBlockPayload(block), expected.b.data(), expected.b.size()), 0);
    // No formula: 1, the block as it was.
    EXPECT_EQ(GetCellFormulaFromBlock(&c, kScratch, 0, 3, block, &sources, &rowType), kErrNoElement);
    EXPECT_EQ(GetElementCount(block), expected.b.size());
    ReleaseBlock(&block, nullptr, 0);
}

TEST_F(CellValuesReadTest, CopiedRowValuesOwnTheirStrings) {
    // Source: X a number, A a pool string, B the string of its own formula.
    ASSERT_EQ(Set(5, kScratch, 0, 0, F().Num(1.5, 65)), 0);
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ASSERT_EQ(SetCellString(&c, kScratch, 0, 3, "literal", nullptr), 0);
    ValueRecord s;
    InitValue(&s);
    ASSERT_TRUE(SetStringValue(&s, "hello", 5));
    bool changed;
    ASSERT_EQ(StoreComputedValue(&c, CellRef{5, 0, kScratch, kCellA}, &s, &changed), 0);
    FreeValue(&s);
    // Destination: sheet 8 whose cell A holds a pool string of its own.
    MakeScratchSheet(8, 1);
    SheetCursor d;
    InitSheetCursor(&d, store, 0);
    ASSERT_TRUE(SetStringValue(&s, "old", 3));
    ASSERT_EQ(StoreComputedValue(&d, CellRef{8, 0, kScratch, kCellA}, &s, &changed), 0);
    FreeValue(&s);
    ASSERT_EQ(SeekSheetCell(&d, 8, kScratch, 0, kCellA), 0);
    const BYTE* slot = d.rowRef->address + 18;
    WORD oldId = static_cast<WORD>(slot[1] | (slot[2] << 8));

    ASSERT_EQ(SeekSheetCell(&c, 5, kScratch, 0, kNoCell), 0);
    ASSERT_EQ(SeekSheetCell(&d, 8, kScratch, 0, kNoCell), 0);
    ASSERT_EQ(CopyRowValues(&c, &d), 0);
    EXPECT_DOUBLE_EQ(Value(8, kScratch, 0, 0), 1.5);
    BlockRef* gone = nullptr;
    // The old string is freed (its id may be taken again by a copied one).
    if (const char* t = OpenStringBlock(&gone, d.sheetRef, oldId)) {
        EXPECT_STRNE(t, "old");
        CloseStringBlock(&gone);
    }
    for (BYTE cell : {kCellA, BYTE(3)}) {
        ASSERT_EQ(SeekSheetCell(&d, 8, kScratch, 0, cell), 0);
        slot = d.rowRef->address + 18 + 9 * (cell - kCellA);
        ASSERT_EQ(slot[0], kTagPooledString);
        WORD id = static_cast<WORD>(slot[1] | (slot[2] << 8));
        ASSERT_LT(id, 0xFFFC) << int(cell);  // a string of the destination's own pool
        BlockRef* text = nullptr;
        const char* t = OpenStringBlock(&text, d.sheetRef, id);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t, cell == kCellA ? "hello" : "literal");
        CloseStringBlock(&text);
    }
    // The source keeps its own.
    ValueRecord v;
    InitValue(&v);
    ASSERT_EQ(ReadCellValue(&c, kScratch, 0, kCellA, &v), 0);
    EXPECT_EQ(Text(v), "hello");
    FreeValue(&v);
    // Rows of different types are not copied.
    AddRow(store, 8, 1, 3, 134);
    ASSERT_EQ(SeekSheetCell(&d, 8, 1, 3, kNoCell), 0);
    ASSERT_EQ(SeekSheetCell(&c, 5, kScratch, 0, kNoCell), 0);
    EXPECT_EQ(CopyRowValues(&c, &d), kErrNotSupportedForRow);
    ReleaseSheetCursor(&d);
}

}  // namespace
