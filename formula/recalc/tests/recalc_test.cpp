// The recalculation queue and loop: chains, diamonds, circles, LoopLimit,
// recalculation off as a flag, Width's geometry cells and hidden
// dependencies.
#include "formula/recalc/tests/recalc_fixture.h"

namespace {

using namespace recalc_test;

constexpr WORD kFnNow = 16444;

class RecalcLoopTest : public RecalcTest {};

TEST_F(RecalcLoopTest, ChainEvaluatesInOrderAfterEachWrite) {
    MakeScratchSheet(5, 4);
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Num(1)), 0);
    ASSERT_EQ(Set(5, kScratch, 1, kCellA, F().Ref(0, kScratch, kCellA).Num(1).Op(kTokAdd)), 0);
    ASSERT_EQ(Set(5, kScratch, 2, kCellA, F().Ref(1, kScratch, kCellA).Num(10).Op(kTokMul)), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 2, kCellA), 20);
    world.notices.clear();
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Num(4)), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 1, kCellA), 5);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 2, kCellA), 50);
    EXPECT_EQ(NoticesFor(5, kScratch, 2, kCellA), 1);
    // The dependents lists name the cells that use each cell.
    auto d = Dependents(5, kScratch, 0, kCellA);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].row, 1);
    // Storing the end token alone removes the formula and its entries.
    BYTE end = kTokEnd;
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ASSERT_EQ(SetCellFormula(&c, kScratch, 1, kCellA, &end, nullptr), 0);
    EXPECT_TRUE(Dependents(5, kScratch, 0, kCellA).empty());
    EXPECT_EQ(c.part2, kNoPartOffset);
}

TEST_F(RecalcLoopTest, DiamondEvaluatesTheJoinOnce) {
    MakeScratchSheet(5, 4);
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Num(1)), 0);
    ASSERT_EQ(Set(5, kScratch, 1, kCellA, F().Ref(0, kScratch, kCellA).Num(1).Op(kTokAdd)), 0);
    ASSERT_EQ(Set(5, kScratch, 2, kCellA, F().Ref(0, kScratch, kCellA).Num(2).Op(kTokMul)), 0);
    ASSERT_EQ(Set(5, kScratch, 3, kCellA, F().Ref(1, kScratch, kCellA).Ref(2, kScratch, kCellA).Op(kTokAdd)), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 3, kCellA), 4);
    world.notices.clear();
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Num(3)), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 3, kCellA), 10);
    EXPECT_EQ(NoticesFor(5, kScratch, 3, kCellA), 1);  // one evaluation, no intermediate value
}

TEST_F(RecalcLoopTest, CircleThroughTwoCellsEndsTheRun) {
    MakeScratchSheet(5, 3);
    ASSERT_EQ(Set(5, kScratch, 1, kCellA, F().Ref(0, kScratch, kCellA).Num(1).Op(kTokAdd)), 0);
    ASSERT_EQ(Set(5, kScratch, 2, kCellA, F().Ref(1, kScratch, kCellA).Num(1).Op(kTokAdd)), 0);
    world.notices.clear();
    // The third formula closes the circle; it is stored, the run ends.
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Ref(2, kScratch, kCellA).Num(1).Op(kTokAdd)), 0);
    EXPECT_LE(NoticesFor(5, kScratch, 0, kCellA), 2);
    EXPECT_EQ(CheckCircularReference(store, CellRef{5, 0, kScratch, kCellA}), kErrCircularReference);
    EXPECT_EQ(QueuedCellCount(), 0);
    // A formula that uses its own cell is refused before anything is written.
    EXPECT_EQ(Set(5, kScratch, 1, kCellA, F().Ref(1, kScratch, kCellA).Num(1).Op(kTokAdd)), kErrCircularFormula);
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    BYTE block[] = {kTokBlock, 0, 0, kScratch, 0, 2, 0, 5, 0, kTokEnd};  // Scratch rows 0-2, cells X to D
    EXPECT_EQ(SetCellFormula(&c, kScratch, 1, kCellA, block, nullptr), kErrCircularFormula);
    EXPECT_EQ(CheckCircularReference(store, CellRef{5, 2, kScratch, 5}), 0);  // D3: no formula
}

TEST_F(RecalcLoopTest, LoopLimitMarksTheFortyFirstRequeue) {
    MakeScratchSheet(5, 1);
    const CellRef x{5, 0, kScratch, kCellA};
    ASSERT_EQ(QueueCellForRecalc(store, x), 0);
    int index = TakeNextQueued();
    ASSERT_GE(index, 0);
    for (int i = 1; i <= 40; ++i) {
        ASSERT_EQ(QueueCellForRecalc(store, x), 0);
        ASSERT_EQ(QueuedCellCount(), 1) << "request " << i;
        EXPECT_EQ(QueueCellForRecalc(store, x), 0);  // queued already: nothing
        EXPECT_EQ(QueuedCellCount(), 1);
        ASSERT_EQ(TakeNextQueued(), index);
    }
    EXPECT_EQ(RecalcQueueElement(index)->count, 40);
    ASSERT_EQ(QueueCellForRecalc(store, x), 0);  // the 41st
    EXPECT_EQ(QueuedCellCount(), 0);
    EXPECT_TRUE(RecalcQueueElement(index)->link & kQueueNoMore);
    ResetRecalcQueue();
    EXPECT_EQ(RecalcElementCount(), 0u);
}

TEST_F(RecalcLoopTest, ListsDrainTransformRowsFirstAndSkipEventCells) {
    MakeScratchSheet(5, 1);
    ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 0, 10, 0}), 0);   // C: geometry
    ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 0, kScratch, 2}), 0);  // B
    ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 1, 1, 2}), 0);    // A: transform
    ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 5, 1, 0}), 0);    // event cell: never queued
    ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 0, kSectionActions, 3}), 0);  // action cell
    EXPECT_EQ(QueuedCellCount(), 3);
    EXPECT_EQ(RecalcQueueElement(TakeNextQueued())->cell.section, 1);
    EXPECT_EQ(RecalcQueueElement(TakeNextQueued())->cell.section, kScratch);
    EXPECT_EQ(RecalcQueueElement(TakeNextQueued())->cell.section, 10);
    EXPECT_EQ(TakeNextQueued(), -1);
    ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 5, 1, 0}, true), 0);  // forced
    EXPECT_EQ(QueuedCellCount(), 1);
    ResetRecalcQueue();
}

TEST_F(RecalcLoopTest, QueueReusesTakenElementsWhenFull) {
    MakeScratchSheet(5, 1);
    SetRecalcQueueCapacity(2);
    ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 0, kScratch, 0}), 0);
    ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 0, kScratch, 1}), 0);
    EXPECT_EQ(QueueCellForRecalc(store, CellRef{5, 0, kScratch, 2}), kErrMemoryLimit);
    int taken = TakeNextQueued();
    ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 0, kScratch, 2}), 0);  // takes the free element
    EXPECT_EQ(RecalcQueueElement(taken)->cell.cell, 2);
    EXPECT_EQ(QueuedCellCount(), 2);
    // The reused element is found again by its new cell, the old one is gone.
    ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 0, kScratch, 2}), 0);
    EXPECT_EQ(QueuedCellCount(), 2);
    ResetRecalcQueue();
    SetRecalcQueueCapacity(0);
}

TEST_F(RecalcLoopTest, RecalcOffIsAFlagAndOnRunsTheQueueWithItsFirstError) {
    MakeScratchSheet(5, 3);
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Num(1)), 0);
    ASSERT_EQ(Set(5, kScratch, 1, kCellA, F().Ref(0, kScratch, kCellA).Num(1).Op(kTokAdd)), 0);
    ASSERT_EQ(SetRecalcOff(1), 0);
    ASSERT_EQ(SetRecalcOff(1), 0);  // twice off is still one flag
    EXPECT_TRUE(IsRecalcOff());
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Num(7)), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 1, kCellA), 2);  // not yet
    EXPECT_EQ(QueuedCellCount(), 1);
    // A damaged formula in a queued cell: the run goes on and returns its error.
    ASSERT_EQ(SeekSheetCell(&c, 5, kScratch, 2, kCellA), 0);
    const BYTE damaged[] = {kTokCell, 1};
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, damaged, sizeof damaged, 1, nullptr), 0);
    ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 2, kScratch, kCellA}), 0);
    EXPECT_EQ(SetRecalcOff(0), kErrBadDisk);
    EXPECT_FALSE(IsRecalcOff());
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 1, kCellA), 8);
    EXPECT_EQ(QueuedCellCount(), 0);
    bool any = true;
    EXPECT_EQ(Recalculate(&any, 0), 0);  // nothing queued
    EXPECT_FALSE(any);
}

TEST_F(RecalcLoopTest, ARunGoesBackAndForthBetweenTwoStores) {
    MakeScratchSheet(5, 2);
    BlockRef* other = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &other, kStoreType, kNoId, kNoIndex), 0);
    BlockRef* sheet = nullptr;
    ASSERT_EQ(CreateBlock(other, &sheet, kSheetShape, 7, kNoIndex), 0);
    SheetRecord record;
    InitSheetRecord(&record);
    std::memcpy(sheet->address, &record, sizeof record);
    for (WORD r = 0; r < 2; ++r) AddRow(other, 7, kScratch, r, kScratchRow);
    SheetCursor o;
    InitSheetCursor(&o, other, 0);
    ASSERT_EQ(SeekSheet(&o, 7), 0);
    auto otherValue = [&](WORD row) {
        ValueRecord v;
        InitValue(&v);
        double d = -999;
        if (SeekSheetCell(&o, 7, kScratch, row, kCellA) == 0 && ReadStoredCellValue(&o, &v) == 0 && IsNumberTag(v.tag))
            d = v.number;
        FreeValue(&v);
        return d;
    };
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Num(1)), 0);
    ASSERT_EQ(Set(5, kScratch, 1, kCellA, F().Ref(0, kScratch, kCellA).Num(1).Op(kTokAdd)), 0);
    ASSERT_EQ(SetCellFormula(&o, kScratch, 0, kCellA, F().Num(2).End(), nullptr), 0);
    ASSERT_EQ(SetCellFormula(&o, kScratch, 1, kCellA, F().Ref(0, kScratch, kCellA).Num(10).Op(kTokMul).End(), nullptr), 0);
    EXPECT_DOUBLE_EQ(otherValue(1), 20);
    // One run takes the cells of the two stores in turn: A1, B1, A2, B2.
    ASSERT_EQ(SetRecalcOff(1), 0);
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Num(5)), 0);
    ASSERT_EQ(SeekSheet(&o, 7), 0);
    ASSERT_EQ(SetCellFormula(&o, kScratch, 0, kCellA, F().Num(3).End(), nullptr), 0);
    ASSERT_EQ(SetRecalcOff(0), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 1, kCellA), 6);
    EXPECT_DOUBLE_EQ(otherValue(1), 30);
    // The next run, in the second store alone, starts from released cursors.
    ASSERT_EQ(SeekSheet(&o, 7), 0);
    ASSERT_EQ(SetCellFormula(&o, kScratch, 0, kCellA, F().Num(4).End(), nullptr), 0);
    EXPECT_DOUBLE_EQ(otherValue(1), 40);
    EXPECT_EQ(ReleaseSheetCursor(&o), 0);
    EXPECT_EQ(ReleaseBlock(&sheet, nullptr, 0), 0);
    EXPECT_EQ(ReleaseBlock(&other, nullptr, 0), 0);
}

TEST_F(RecalcLoopTest, WidthQueuesTheGeometryCellsThatFollowIt) {
    MakeSheet(store, 5);
    AddRow(store, 5, 1, 1, 155);
    AddRow(store, 5, 10, 0, 137);
    AddRow(store, 5, 10, 1, 138);
    AddRow(store, 5, 10, 2, 138);
    ASSERT_EQ(Set(5, 1, 1, 2, F().Num(2, 65)), 0);  // Width = 2 in
    ASSERT_EQ(Set(5, 10, 1, 0, F().Ref(1, 1, 2).Num(0.5).Op(kTokMul)), 0);
    ASSERT_EQ(Set(5, 10, 2, 1, F().Ref(1, 1, 2).Num(0.25).Op(kTokMul)), 0);  // Y follows Width: listed
    EXPECT_DOUBLE_EQ(Value(5, 10, 1, 0), 1);
    auto d = Dependents(5, 1, 1, 2);
    ASSERT_EQ(d.size(), 1u);  // only the Y cell; the X cell is left out
    EXPECT_EQ(d[0].cell, 1);
    ASSERT_EQ(Set(5, 1, 1, 2, F().Num(6, 65)), 0);
    EXPECT_DOUBLE_EQ(Value(5, 10, 1, 0), 3);
    EXPECT_DOUBLE_EQ(Value(5, 10, 2, 1), 1.5);
}

TEST_F(RecalcLoopTest, TheWritingCursorEndsOnItsCellWhereverTheRunWent) {
    // The run evaluates with the writer's cursor and takes it through the
    // other sheets of the chain; the write leaves it where it stood.
    MakeScratchSheet(5, 3);
    MakeScratchSheet(6, 2);
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Num(1)), 0);
    ASSERT_EQ(Set(6, kScratch, 1, kCellA, F().SheetRef(5, 0, kScratch, kCellA).Num(1).Op(kTokAdd)), 0);
    ASSERT_EQ(Set(5, kScratch, 2, kCellA, F().SheetRef(6, 1, kScratch, kCellA).Ref(0, kScratch, kCellA).Op(kTokMul)), 0);
    ASSERT_EQ(Set(5, kScratch, 1, 3, F().Ref(0, kScratch, kCellA).Ref(2, kScratch, kCellA).Op(kTokAdd)), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 1, 3), 3);
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Num(3)), 0);
    EXPECT_EQ(c.sheet, 5);
    EXPECT_EQ(c.section, kScratch);
    EXPECT_EQ(c.row, 0);
    EXPECT_EQ(c.cell, kCellA);
    ASSERT_TRUE(CursorPartsCurrent(&c));
    DWORD n = 0;
    const BYTE* f = CursorCellPart(&c, kPartFormula, &n);
    ASSERT_EQ(n, 10u);
    EXPECT_EQ(f[0], 32);
    EXPECT_DOUBLE_EQ(Value(6, kScratch, 1, kCellA), 4);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 2, kCellA), 12);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 1, 3), 15);
}

TEST_F(RecalcLoopTest, AFormulaReadsTheCellsOfItsOwnSection) {
    // A number in its slot, a string named by id, an error kept as the
    // cell's value part, and a cell of the formula's own row: each read as
    // the value the cell holds.
    MakeScratchSheet(5, 3);
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Num(7)), 0);
    ASSERT_EQ(SetCellString(&c, kScratch, 0, kCellA + 1, "ab", nullptr), 0);
    ASSERT_EQ(Set(5, kScratch, 0, kCellA + 2, F().Num(1).Num(0).Op(kTokDiv)), 0);
    ASSERT_EQ(Set(5, kScratch, 2, kCellA, F().Num(5)), 0);
    struct Case {
        WORD row;
        BYTE cell;
        F formula;
        BYTE tag;
        double number;
        const char* text;
        BYTE error;
    };
    const Case cases[] = {
        {1, kCellA, F().Ref(0, kScratch, kCellA).Num(1).Op(kTokAdd), 32, 8, nullptr, 0},
        {1, kCellA + 1, F().Ref(0, kScratch, kCellA + 1), kTagString, 0, "ab", 0},
        {1, kCellA + 2, F().Ref(0, kScratch, kCellA + 2), kTagError, 0, nullptr, kErrorDiv0},
        {2, kCellA + 1, F().Ref(2, kScratch, kCellA).Num(3).Op(kTokMul), 32, 15, nullptr, 0},
        {1, kCellA + 3, F().Ref(1, kScratch, kCellA).Ref(2, kScratch, kCellA + 1).Op(kTokAdd), 32, 23, nullptr, 0},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(Set(5, kScratch, k.row, k.cell, k.formula), 0) << k.row << " " << int(k.cell);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheetCell(&t, 5, kScratch, k.row, k.cell), 0);
        ValueRecord v;
        InitValue(&v);
        EXPECT_EQ(ReadStoredCellValue(&t, &v), 0);
        EXPECT_EQ(v.tag, k.tag) << k.row << " " << int(k.cell);
        if (k.tag == 32) {
            EXPECT_DOUBLE_EQ(v.number, k.number);
        } else if (k.text) {
            EXPECT_STREQ(ValueStringText(&v), k.text);
        } else {
            EXPECT_EQ(v.byte, k.error);
        }
        FreeValue(&v);
        ReleaseSheetCursor(&t);
    }
}

TEST_F(RecalcLoopTest, NowKeepsItsHiddenDependency) {
    MakeSheet(store, 0, kSheetPage);
    AddRow(store, 0, 1, 10, 146);
    MakeScratchSheet(5, 1);
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Call(kFnNow)), 0);
    auto d = Dependents(0, 1, 10, 11);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].sheet, 5);
    EXPECT_EQ(d[0].section, kScratch);
    EXPECT_EQ(d[0].cell, kCellA);
    // A formula whose reference names a cell that no sheet has: 318, nothing stored.
    EXPECT_EQ(Set(5, kScratch, 0, 3, F().SheetRef(9, 0, kScratch, 2)), kErrMissingReference);
    ASSERT_EQ(SeekSheetCell(&c, 5, kScratch, 0, 3), 0);
    EXPECT_EQ(c.part2, kNoPartOffset);
}

}  // namespace
