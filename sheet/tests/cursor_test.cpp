// The sheet cursor: seeks by id, steps, level locking and saved positions.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "sheet/sheet_errors.h"
#include "sheet/tests/sheet_fixture.h"

namespace {

using sheet_test::SheetTest;

class CursorTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        MakeShape(5);
        InitSheetCursor(&c, store, 0);
    }
    void TearDown() override {
        EXPECT_EQ(ReleaseSheetCursor(&c), 0);
        SheetTest::TearDown();
    }
    SheetCursor c;
};

TEST_F(CursorTest, SeeksLevelByLevelAndCachesTypes) {
    ASSERT_EQ(SeekSheetCell(&c, 5, 1, 1, 2), 0);
    EXPECT_EQ(c.sheetType, kSheetShape);
    EXPECT_EQ(c.sectionType, 104);
    EXPECT_EQ(c.rowType, 155);
    EXPECT_EQ(c.cell, 2);
    EXPECT_EQ(c.state & kCursorOnCell, kCursorOnCell);
    const CellRef& r = CursorCellRef(&c);
    EXPECT_EQ(r.sheet, 5);
    EXPECT_EQ(r.row, 1);
    EXPECT_EQ(r.section, 1);
    EXPECT_EQ(r.cell, 2);

    ASSERT_EQ(SeekSheetCell(&c, 5, 1, 2, 0), 0);  // the line row, found by its type
    EXPECT_EQ(c.rowType, 133);
    ASSERT_EQ(SeekSheetCell(&c, 5, 10, 3, 1), 0);  // geometry by position
    EXPECT_EQ(c.sectionType, 108);
    EXPECT_EQ(c.rowType, 139);
    EXPECT_EQ(c.rowRef->index, 3);
}

TEST_F(CursorTest, MissingElementsAreResultOne) {
    EXPECT_EQ(SeekSheet(&c, 9), kErrNoElement);
    EXPECT_EQ(c.sheet, kNoSheetId);
    EXPECT_EQ(c.sheetRef, nullptr);
    EXPECT_EQ(SeekSheetCell(&c, kNoSheetId, 1, 1, 0), kErrNoElement);  // no sheet to stand on

    ASSERT_EQ(SeekSheet(&c, 5), 0);
    EXPECT_EQ(SeekSheetCell(&c, kNoSheetId, 1, 1, 0), 0);  // nothing moves
    EXPECT_EQ(SeekSection(&c, kSectionChar), kErrNoElement);
    EXPECT_EQ(c.section, kNoSection);
    EXPECT_EQ(c.sheet, 5);  // levels above stay
    EXPECT_EQ(SeekSection(&c, kNoSection), kErrNullRef);
    ASSERT_EQ(SeekSection(&c, 1), 0);
    EXPECT_EQ(SeekRow(&c, 0), kErrNoElement);   // section 1 has no row 0 or 19
    EXPECT_EQ(SeekRow(&c, 19), kErrNoElement);
    EXPECT_EQ(SeekRow(&c, 3), kErrNoElement);   // no fill row in this sheet
    EXPECT_EQ(c.row, kNoRow);
    EXPECT_EQ(c.section, 1);
    ASSERT_EQ(SeekRow(&c, 1), 0);
    EXPECT_EQ(SeekCell(&c, 10), kErrNoElement);
    EXPECT_EQ(c.cell, kNoCell);
    EXPECT_EQ(c.state & kCursorOnCell, 0);
    EXPECT_EQ(c.part2, kNoPartOffset);
}

TEST_F(CursorTest, LastRowOfPositionedAndNamedSections) {
    ASSERT_EQ(SeekSheetCell(&c, 5, 10, kLastRow, kNoCell), 0);
    EXPECT_EQ(c.row, 4);  // five rows: 0 to 4
    EXPECT_EQ(CountRows(&c), 5);
    ASSERT_EQ(SeekSheetCell(&c, 5, kSectionUser, kLastRow, kNoCell), 0);
    EXPECT_EQ(c.row, 3);  // the NameId of the last row of the name list
    EXPECT_EQ(c.rowType, 176);
    EXPECT_EQ(CountRows(&c), 2);
    ASSERT_EQ(SeekRow(&c, 0), 0);  // row 0 of a named section: the first row
    EXPECT_EQ(c.row, 7);
    EXPECT_EQ(c.rowType, 180);
    ASSERT_EQ(SeekRow(&c, 3), 0);  // by NameId
    EXPECT_EQ(c.rowType, 176);
    EXPECT_EQ(SeekRow(&c, 8), kErrNoElement);  // not in the list
}

TEST_F(CursorTest, LevelLockingReleasesChildrenFirst) {
    ASSERT_EQ(SeekSheetCell(&c, 5, 10, 2, 0), 0);
    int open = LiveRefs();
    // A mask without the cell bit unlocks nothing.
    EXPECT_EQ(UnlockCursorLevels(&c, kLevelRow | kLevelSection), 0);
    EXPECT_EQ(c.cell, 0);
    EXPECT_EQ(LiveRefs(), open);
    // 8 | 2 skips the row: only the cell goes.
    EXPECT_EQ(UnlockCursorLevels(&c, kLevelCell | kLevelSection), 0);
    EXPECT_EQ(c.cell, kNoCell);
    EXPECT_NE(c.rowRef, nullptr);
    EXPECT_EQ(UnlockCursorLevels(&c, kLevelsBelowSection), 0);
    EXPECT_EQ(c.rowRef, nullptr);
    EXPECT_EQ(c.row, kNoRow);
    EXPECT_EQ(c.rowType, kNoBlockType);
    EXPECT_EQ(c.section, 10);
    EXPECT_EQ(LiveRefs(), open - 1);
    EXPECT_EQ(UnlockCursorLevels(&c, kLevelsAll), 0);
    EXPECT_EQ(c.sheet, kNoSheetId);
    EXPECT_EQ(c.sectionType, kNoBlockType);
    EXPECT_EQ(LiveRefs(), open - 3);
}

TEST_F(CursorTest, ASeekUnlocksOnlyTheLevelsBelowThatMove) {
    ASSERT_EQ(SeekSheetCell(&c, 5, 10, 2, 1), 0);
    BlockRef* row = c.rowRef;
    ASSERT_EQ(SeekSheetCell(&c, 5, 10, 2, kNoCell), 0);  // same place: nothing touched
    EXPECT_EQ(c.rowRef, row);
    EXPECT_EQ(c.cell, 1);
    ASSERT_EQ(SeekSheetCell(&c, 5, kNoSection, 0, 0), 0);  // section 255 moves only the sheet
    EXPECT_EQ(c.section, 10);
    EXPECT_EQ(c.row, 2);
    ASSERT_EQ(SeekSheetCell(&c, 5, 1, kNoRow, kNoCell), 0);  // another section: row and cell go
    EXPECT_EQ(c.section, 1);
    EXPECT_EQ(c.row, kNoRow);
    EXPECT_EQ(c.cell, kNoCell);
    EXPECT_EQ(c.rowRef, nullptr);
}

// One cursor moving from place to place keeps what it read of the rows and
// cells it left; every stop must still land where a fresh cursor does.
TEST_F(CursorTest, AMovingCursorLandsWhereAFreshOneDoes) {
    struct Stop {
        BYTE section;
        WORD row;
        BYTE cell;
    };
    const Stop stops[] = {
        {10, 3, 1}, {10, 0, 2},   // geometry row 0 is of its own type, the others by position
        {10, 1, 2},               // a cell of row 0's type that rows of type 139 do not have
        {10, 4, 1}, {1, 2, 0},    // single rows, found by their type
        {10, 2, 1}, {kSectionUser, 3, 0}, {10, 9, 0}, {10, 1, 1}, {1, 1, 2}, {10, 1, 1},
    };
    for (size_t i = 0; i < std::size(stops); ++i) {
        const Stop& s = stops[i];
        SCOPED_TRACE(i);
        SheetCursor fresh;
        InitSheetCursor(&fresh, store, 0);
        ErrorCode expected = SeekSheetCell(&fresh, 5, s.section, s.row, s.cell);
        ASSERT_EQ(SeekSheetCell(&c, 5, s.section, s.row, s.cell), expected);
        EXPECT_EQ(std::memcmp(&c, &fresh, sizeof(CellRef)), 0);
        EXPECT_EQ(c.rowType, fresh.rowType);
        EXPECT_EQ(c.rowRef ? c.rowRef->index : kNoIndex, fresh.rowRef ? fresh.rowRef->index : kNoIndex);
        EXPECT_EQ(c.part1, fresh.part1);
        EXPECT_EQ(c.part2, fresh.part2);
        EXPECT_EQ(c.part3, fresh.part3);
        EXPECT_EQ(ReleaseSheetCursor(&fresh), 0);
    }
}

// A sibling reads anywhere on the other cursor's sheet and lands where a
// fresh cursor does, whether it shares the other's section or opens its own;
// the other stays where it stood, and after the close it moves freely and
// no reference is left open.
TEST_F(CursorTest, ASiblingLandsWhereAFreshCursorDoesAndLeavesTheOther) {
    struct Stop {
        BYTE section;
        WORD row;
        BYTE cell;
    };
    const Stop stands[] = {{10, 3, 1}, {1, 2, 0}, {10, 0, kNoCell}};
    const Stop stops[] = {
        {10, 1, 2}, {10, 4, 1}, {1, 2, 0}, {1, 1, kNoCell}, {kSectionUser, 3, 0},
        {10, 9, 0}, {30, 0, 0},  // no such row; no such section
    };
    auto live = [] {
        int n = 0;
        for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) ++n;
        return n;
    };
    for (const Stop& at : stands) {
        for (const Stop& s : stops) {
            SCOPED_TRACE(testing::Message() << int(at.section) << "/" << at.row << " to " << int(s.section) << "/"
                                            << s.row);
            ASSERT_EQ(SeekSheetCell(&c, 5, at.section, at.row, at.cell), 0);
            const SheetCursor before = c;
            const int refs = live();
            SheetCursor fresh;
            InitSheetCursor(&fresh, store, 0);
            ErrorCode expected = SeekSheetCell(&fresh, 5, s.section, s.row, s.cell);
            SheetCursor sibling;
            OpenSiblingCursor(&sibling, &c, s.section);
            ASSERT_EQ(SeekSheetCell(&sibling, 5, s.section, s.row, s.cell), expected);
            EXPECT_EQ(std::memcmp(&sibling, &fresh, sizeof(CellRef)), 0);
            EXPECT_EQ(sibling.rowType, fresh.rowType);
            EXPECT_EQ(sibling.part2, fresh.part2);
            if (expected == 0 && s.row != kNoRow) {
                ASSERT_TRUE(sibling.rowRef && fresh.rowRef);
                EXPECT_EQ(sibling.rowRef->address, fresh.rowRef->address);
            }
            // A second stop on another section and back.
            EXPECT_EQ(SeekSheetCell(&sibling, 5, 1, 2, 0), 0);
            EXPECT_EQ(SeekSheetCell(&sibling, 5, s.section, s.row, s.cell), expected);
            CloseRowCursor(&sibling);
            EXPECT_EQ(ReleaseSheetCursor(&fresh), 0);
            EXPECT_EQ(live(), refs);
            EXPECT_EQ(std::memcmp(&c, &before, sizeof(CellRef)), 0);
            EXPECT_EQ(c.sectionRef, before.sectionRef);
            EXPECT_EQ(c.rowRef, before.rowRef);
            EXPECT_EQ(c.part2, before.part2);
            EXPECT_TRUE(CursorOnSection(&c));
            // Nothing of the sibling's is left under the other's levels.
            EXPECT_EQ(SeekSheetCell(&c, 5, kSectionUser, 3, 0), 0);
            EXPECT_EQ(UnlockCursorLevels(&c, kLevelsAll), 0);
        }
    }
}

TEST_F(CursorTest, StepsOverSectionsRowsAndCells) {
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    std::vector<int> sections;
    for (ErrorCode e = StepSection(&c, kStepFirst); !e; e = StepSection(&c, kStepNext)) sections.push_back(c.section);
    EXPECT_EQ(sections, (std::vector<int>{1, 242, 10}));  // plain children by slot, then the ordered ones
    EXPECT_EQ(c.section, kNoSection);
    ASSERT_EQ(StepSection(&c, kStepLast), 0);
    EXPECT_EQ(c.section, 10);
    std::vector<int> rows;
    for (ErrorCode e = StepRow(&c, kStepLast); !e; e = StepRow(&c, kStepPrevious)) rows.push_back(c.row);
    EXPECT_EQ(rows, (std::vector<int>{4, 3, 2, 1, 0}));
    // The User section's rows skip its name list; row numbers are NameIds.
    ASSERT_EQ(SeekSection(&c, kSectionUser), 0);
    rows.clear();
    for (ErrorCode e = StepRow(&c, kStepFirst); !e; e = StepRow(&c, kStepNext)) rows.push_back(c.row);
    EXPECT_EQ(rows, (std::vector<int>{7, 3}));

    ASSERT_EQ(SeekSheetCell(&c, 5, 1, 1, kNoCell), 0);
    EXPECT_EQ(StepCell(&c, kStepNext), 0);  // no current cell: stays
    EXPECT_EQ(c.cell, kNoCell);
    std::vector<int> cells;
    ErrorCode e = StepCell(&c, kStepFirst);
    for (; !e; e = StepCell(&c, kStepNext)) cells.push_back(c.cell);
    EXPECT_EQ(e, kErrNoElement);
    EXPECT_EQ(cells, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(c.cell, kNoCell);
    EXPECT_EQ(StepCell(&c, kStepLast), kErrBadCellStep);
    ASSERT_EQ(StepCell(&c, kStepFirst), 0);
    EXPECT_EQ(StepCell(&c, kStepPrevious), kErrNoElement);
    EXPECT_EQ(c.cell, kNoCell);
}

TEST_F(CursorTest, SavedAddresses) {
    ASSERT_EQ(SeekSheetCell(&c, 5, 10, 3, 1), 0);
    CellAddress a;
    GetCursorAddress(&c, &a);
    EXPECT_EQ(a.store, store->id);
    ASSERT_EQ(SeekSheetCell(&c, 5, 1, 1, 0), 0);
    ASSERT_EQ(SeekCellAddress(&c, &a), 0);
    EXPECT_EQ(c.section, 10);
    EXPECT_EQ(c.row, 3);
    EXPECT_EQ(c.cell, 1);

    CellAddress other = a;
    other.store = static_cast<WORD>(a.store + 1);
    other.section = 1;
    EXPECT_EQ(SeekCellAddress(&c, &other), kErrOtherStore);
    EXPECT_EQ(c.section, 10);  // where it was

    CellAddress missing = a;
    missing.row = 40;
    EXPECT_EQ(SeekCellAddress(&c, &missing), 0);  // result 1 counts as done
    EXPECT_EQ(c.row, kNoRow);

    ASSERT_EQ(SeekSheetCell(&c, 5, 10, 3, 1), 0);
    ASSERT_EQ(RelockCursor(&c), 0);
    EXPECT_EQ(c.row, 3);
    EXPECT_EQ(c.cell, 1);

    CellAddress none = a;
    none.sheet = kNoSheetId;
    ASSERT_EQ(SeekCellAddress(&c, &none), 0);
    EXPECT_EQ(c.sheetRef, nullptr);

    SheetCursor d;
    InitSheetCursor(&d, store, 0);
    ASSERT_EQ(SeekSheetCell(&c, 5, 10, 2, 0), 0);
    ASSERT_EQ(SeekLikeCursor(&d, &c), 0);
    EXPECT_EQ(std::memcmp(&d, &c, sizeof(CellRef)), 0);
    EXPECT_EQ(ReleaseSheetCursor(&d), 0);
}

TEST_F(CursorTest, HeapCursorsAndRebinding) {
    SheetCursor* h = nullptr;
    ASSERT_EQ(NewSheetCursor(&h, store, 0), 0);
    ASSERT_EQ(SeekSheetCell(h, 5, 1, 1, 0), 0);
    ASSERT_EQ(DeleteSheetCursor(&h), 0);
    EXPECT_EQ(h, nullptr);

    // A store that is entry 5 of a list: the cursor owns it.
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    EXPECT_EQ(RebindCursorStore(&c, nullptr, 5), kErrNoCursorTarget);
    EXPECT_EQ(RebindCursorStore(&c, store, kNoId), kErrNoCursorTarget);
    ASSERT_EQ(RebindCursorStore(&c, store, 5), 0);
    EXPECT_EQ(c.sheetRef, nullptr);
    EXPECT_EQ(c.ownership & kCursorOwnsStore, kCursorOwnsStore);
    BlockRef* owned = c.store;
    ASSERT_EQ(RebindCursorStore(&c, store, 5), 0);  // already that entry
    EXPECT_EQ(c.store, owned);
    EXPECT_EQ(ReleaseSheetCursor(&c), 0);  // releases the owned store too
    EXPECT_EQ(c.store, nullptr);
    InitSheetCursor(&c, store, 0);

    EXPECT_EQ(OpenSheetCursorOn(&c, nullptr, 5, 0), kErrNoSheetStore);  // no documents subsystem
}

TEST_F(CursorTest, CellRefsOfBlocks) {
    ASSERT_EQ(SeekSheetCell(&c, 5, 10, 3, kNoCell), 0);
    CellRef r;
    BlockRef* parent = nullptr;
    ASSERT_EQ(CellRefOfBlock(c.rowRef, &r, &parent), 0);
    EXPECT_EQ(r.sheet, 5);
    EXPECT_EQ(r.section, 10);
    EXPECT_EQ(r.row, 3);
    EXPECT_EQ(r.cell, kNoCell);
    EXPECT_EQ(parent, store);
    ASSERT_EQ(CellRefOfBlock(c.sectionRef, &r, nullptr), 0);
    EXPECT_EQ(r.row, kNoRow);
    EXPECT_EQ(r.section, 10);
    ASSERT_EQ(SeekSheetCell(&c, 5, kSectionUser, 3, kNoCell), 0);
    ASSERT_EQ(CellRefOfBlock(c.rowRef, &r, nullptr), 0);
    EXPECT_EQ(r.row, 3);
    EXPECT_EQ(CellRefOfBlock(c.rowRef, nullptr, nullptr), kErrNoCursorTarget);

    EXPECT_EQ(RowPositionOfNameRow(store, 5, kSectionUser, 3), 1);
    EXPECT_EQ(RowPositionOfNameRow(store, 5, kSectionUser, 7), 0);
    EXPECT_EQ(RowPositionOfNameRow(store, 5, kSectionUser, 8), -1);
    EXPECT_EQ(RowPositionOfNameRow(store, 5, 10, 8), 8);
    EXPECT_EQ(RowPositionOfNameRow(store, 6, kSectionUser, 3), -1);
    EXPECT_EQ(NameRowOfPosition(store, 5, kSectionUser, 1), 3);
    EXPECT_EQ(NameRowOfPosition(store, 5, kSectionUser, 2), -1);
    EXPECT_EQ(NameRowOfPosition(store, 5, kSectionUser, kNoRow), -1);
}

TEST_F(CursorTest, SheetWithReferenceRecord) {
    // Sheet 6 is an instance member whose reference record lies in sheet 8.
    BlockRef* member = MakeSheet(6);
    BlockRef* holder = MakeSheet(8);
    SheetRecord r;
    InitSheetRecord(&r);
    EXPECT_EQ(SeekSheetWithRefs(&c, 6), kErrNoReferenceWords);
    EXPECT_EQ(c.sheet, kNoSheetId);
    r.masterId = 2;
    r.masterSheet = 11;
    r.refHolder = 8;
    std::memcpy(member->address, &r, sizeof r);
    EXPECT_EQ(SeekSheetWithRefs(&c, 6), kErrNoReferenceRecord);
    BlockRef* record = nullptr;
    ASSERT_EQ(CreateBlock(holder, &record, kReferenceRecordType, kNoId, kNoIndex), 0);
    ReleaseBlock(&record, nullptr, 0);
    ReleaseHeld();
    ASSERT_EQ(SeekSheetWithRefs(&c, 6), 0);
    ASSERT_NE(c.referenceRef, nullptr);
    EXPECT_EQ(c.referenceRef->type, kReferenceRecordType);
    EXPECT_EQ(c.sheet, 8);
    ASSERT_EQ(SeekSheet(&c, 5), 0);  // moving the sheet releases the record
    EXPECT_EQ(c.referenceRef, nullptr);
}

}  // namespace
