// Copying inherited rows into a shape: a master's section row by row or
// whole, values kept, string ids dropped, formulas left inherited; rows the
// shape has already, rows nobody has, and no row service.
#include "formula/recalc/inherited_row_copy.h"

#include "formula/recalc/tests/recalc_fixture.h"
#include "sheet/row_string_slots.h"
#include "sheet/row_types.h"

namespace {

using namespace recalc_test;

constexpr BYTE kSlotA = 18;  // the A and B slots of a Scratch row: a tag byte and a double
constexpr BYTE kSlotB = 27;

class InheritedRowCopyTest : public RecalcTest {
protected:
    // Shape 5 with master 7, whose store holds master sheet 1 with three
    // Scratch rows: A = 10, 11, 12 and B a pooled string of the master's store.
    void SetUp() override {
        RecalcTest::SetUp();
        shape = MakeSheet(store, 5);
        ASSERT_EQ(CreateBlock(nullptr, &world.masterList, kStoreType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(world.masterList, &masterStore, kStoreType, 7, kNoIndex), 0);
        held.push_back(masterStore);
        MakeSheet(masterStore, 1);
        SheetCursor t;
        InitSheetCursor(&t, masterStore, 0);
        for (WORD r = 0; r < 3; ++r) {
            AddRow(masterStore, 1, kScratch, r, kScratchRow);
            ASSERT_EQ(SeekSheetCell(&t, 1, kScratch, r, kNoCell), 0);
            BYTE* row = t.rowRef->address;
            double v = 10 + r;
            row[kSlotA] = 32;
            std::memcpy(row + kSlotA + 1, &v, 8);
            row[kSlotB] = kPooledStringTag;
            row[kSlotB + 1] = 5;
            row[kSlotB + 2] = 0;
        }
        ReleaseSheetCursor(&t);
        Record(shape)->masterId = 7;
        Record(shape)->masterSheet = 1;
        ASSERT_EQ(SeekSheet(&c, 5), 0);
    }
    int ShapeRows() {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        int n = SeekSheetCell(&t, 5, kScratch, kNoRow, kNoCell) == 0 ? CountRows(&t) : 0;
        ReleaseSheetCursor(&t);
        return n;
    }
    BlockRef* shape = nullptr;
    BlockRef* masterStore = nullptr;
};

TEST_F(InheritedRowCopyTest, WholeSectionCopiesValuesAndDropsStrings) {
    ASSERT_EQ(CopyInheritedRow(&c, kScratch, 0, true, kInheritAll, nullptr), 0);
    EXPECT_EQ(world.inserted, 3);
    EXPECT_EQ(ShapeRows(), 3);
    EXPECT_EQ(c.sheet, 5);
    EXPECT_EQ(c.row, 0);
    for (WORD r = 0; r < 3; ++r) {
        EXPECT_DOUBLE_EQ(Value(5, kScratch, r, kCellA), 10 + r);
        ASSERT_EQ(SeekSheetCell(&c, 5, kScratch, r, kCellA), 0);
        const BYTE* row = c.rowRef->address;
        EXPECT_EQ(row[kSlotB], 0xFF);
        EXPECT_EQ(row[kSlotB + 1], 0xFF);
        EXPECT_EQ(row[kSlotB + 2], 0xFF);
        EXPECT_EQ(c.part2, kNoPartOffset);  // the formula stays inherited
    }
}

TEST_F(InheritedRowCopyTest, OneRowAndRowsTheShapeHasAlready) {
    ASSERT_EQ(CopyInheritedRow(&c, kScratch, 0, false, kInheritAll, nullptr), 0);
    EXPECT_EQ(ShapeRows(), 1);
    // The shape's own row 0 ends the walk there: nothing more is copied.
    ASSERT_EQ(CopyInheritedRow(&c, kScratch, 0, true, kInheritAll, nullptr), 0);
    EXPECT_EQ(world.inserted, 1);
    EXPECT_EQ(c.row, 0);
    // Without the master among the sources nothing supplies the row.
    EXPECT_EQ(CopyInheritedRow(&c, kScratch, 1, false, kInheritSelf | kInheritStyles, nullptr), kErrNoElement);
    EXPECT_EQ(CopyInheritedRow(&c, kScratch, 7, false, kInheritAll, nullptr), kErrNoElement);
}

TEST_F(InheritedRowCopyTest, WithoutARowServiceTheCopyFails) {
    const FormulaSheetServices none = {FakeMasterList, nullptr, nullptr, nullptr, nullptr};
    RegisterFormulaSheetServices(&none);
    EXPECT_EQ(CopyInheritedRow(&c, kScratch, 0, false, kInheritAll, nullptr), kErrNotSupportedForRow);
    EXPECT_EQ(ShapeRows(), 0);
}

TEST(RowStringSlots, MarksIdSlotsAndPooledTaggedSlotsOnly) {
    BYTE row[64];
    std::memset(row, 0x11, sizeof row);
    row[kSlotA] = 32;                 // a number: kept
    row[kSlotB] = kPooledStringTag;   // a pooled string: cleared
    MarkRowStringSlotsEmpty(row, sizeof row, kScratchRow);
    EXPECT_EQ(row[kSlotA], 32);
    EXPECT_EQ(row[kSlotA + 1], 0x11);
    EXPECT_EQ(row[kSlotB], 0xFF);
    EXPECT_EQ(row[kSlotB + 2], 0xFF);
    EXPECT_EQ(row[kSlotB + 3], 0x11);
    // A slot past the given size is left alone.
    row[kSlotB] = kPooledStringTag;
    MarkRowStringSlotsEmpty(row, kSlotB + 2, kScratchRow);
    EXPECT_EQ(row[kSlotB], kPooledStringTag);
}

}  // namespace
