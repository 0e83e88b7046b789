// The undo of a formula change puts back what the cell showed: its formula
// and the unit its value slot carried; a slot never written is all zeros
// again, and the row's formula bit is as it was.
#include "formula/recalc/tests/recalc_fixture.h"

#include "formula/recalc/store_formula.h"
#include "sheet/cell_descriptors.h"
#include "sheet/cell_parts.h"
#include "sheet/row_types.h"
#include "shell/actions/undo.h"

namespace recalc_test {
namespace {

constexpr BYTE kCellA = 2;
constexpr BYTE kInches = 65, kMillimetres = 70;

class FormulaUndoTest : public RecalcTest {
protected:
    // The cell's slot: its unit tag and number.
    std::pair<BYTE, double> Slot(BYTE cell) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        std::pair<BYTE, double> out{0, -999};
        WORD offset = 0, type = 0;
        if (SeekSheetCell(&t, 5, kScratch, 0, cell) == 0 && GetCellDescriptor(t.rowType, cell, &offset, &type) == 0) {
            out.first = t.rowRef->address[offset];
            std::memcpy(&out.second, t.rowRef->address + offset + 1, 8);
        }
        ReleaseSheetCursor(&t);
        return out;
    }
    void Undo(UndoLog* log) {
        ObjectCursorPair pair{0, &c};
        for (int i = static_cast<int>(log->entries.size()) - 1; i >= 0; --i) {
            log->current = i;
            ASSERT_EQ(GetUndoEntryHandler(log->entries[static_cast<size_t>(i)].kind)(log, &pair, nullptr), 0);
        }
    }
};

TEST_F(FormulaUndoTest, TheSlotGetsItsUnitBack) {
    MakeScratchSheet(5, 1);
    // The same length in another unit: the value does not change, its unit does.
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Num(1, kInches)), 0);
    ASSERT_EQ(Slot(kCellA).first, kInches);
    UndoLog log;
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ASSERT_EQ(SetCellFormula(&c, kScratch, 0, kCellA, F().Num(25.4, kMillimetres).End(), &log), 0);
    EXPECT_EQ(Slot(kCellA).first, kMillimetres);
    Undo(&log);
    EXPECT_EQ(Slot(kCellA).first, kInches);
    EXPECT_DOUBLE_EQ(Slot(kCellA).second, 1);

    // A value without a formula anywhere: the undo of the first formula
    // leaves none again, and the value as it was.
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    WORD offset = 0, type = 0;
    ASSERT_EQ(SeekSheetCell(&t, 5, kScratch, 0, 3), 0);
    ASSERT_EQ(GetCellDescriptor(t.rowType, 3, &offset, &type), 0);
    const double one = 1;
    t.rowRef->address[offset] = kInches;
    std::memcpy(t.rowRef->address + offset + 1, &one, 8);
    ReleaseSheetCursor(&t);
    UndoLog first;
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ASSERT_EQ(SetCellFormula(&c, kScratch, 0, 3, F().Num(3, kMillimetres).End(), &first), 0);
    ASSERT_EQ(Slot(3).first, kMillimetres);
    Undo(&first);
    EXPECT_EQ(Slot(3).first, kInches);
    EXPECT_DOUBLE_EQ(Slot(3).second, 1);
}

TEST_F(FormulaUndoTest, ASlotNeverWrittenAndTheRowsFormulaBitComeBack) {
    MakeScratchSheet(5, 1);
    auto row = [&] {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        std::vector<BYTE> bytes;
        if (SeekSheetCell(&t, 5, kScratch, 0, kNoCell) == 0)
            bytes.assign(t.rowRef->address, t.rowRef->address + GetRowFixedSize(t.rowRef));
        ReleaseSheetCursor(&t);
        return bytes;
    };
    const std::vector<BYTE> before = row();
    ASSERT_FALSE(before.empty());
    UndoLog log;
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ASSERT_EQ(SetCellFormula(&c, kScratch, 0, kCellA, F().Num(2, kInches).End(), &log), 0);
    ASSERT_EQ(Slot(kCellA).first, kInches);
    ASSERT_NE(row(), before);
    Undo(&log);
    EXPECT_EQ(row(), before);
}

}  // namespace
}  // namespace recalc_test
