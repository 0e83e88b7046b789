/*
 * Sets and clears the taken-over marks on two shapes in the fixture's store and reads them back
 * from the blocks. MarkCopyShapes has to run first, because the later checks look for marks going
 * away. The two readers open their own cursor or reference and release it before returning, so
 * none stays open across a marking call.
 */
#include "stencil/masters/master_copies.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sheet/tests/sheet_fixture.h"

namespace {

class RowMarksTest : public sheet_test::SheetTest {
protected:
    BYTE FlagOf(WORD sheet, BYTE section, WORD row) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        BYTE* flags = nullptr;
        // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_EQ(SeekSheet(&c, sheet), 0);
        EXPECT_EQ(SeekSection(&c, section), 0);
        EXPECT_EQ(SeekRow(&c, row), 0);
        EXPECT_EQ(GetRowFlagBytes(&c, &flags, nullptr), 0);
        const BYTE value = flags ? *flags : 0xEE;
        ReleaseSheetCursor(&c);
        return value;
    }
    WORD StateOf(WORD sheet) {
        BlockRef* s = nullptr;
        EXPECT_EQ(OpenBlockById(store, &s, sheet, 0), 0);
        WORD state;
        std::memcpy(&state, s->address + offsetof(SheetRecord, state), 2);
        ReleaseBlock(&s, nullptr, 0);
        return state;
    }
};

// The copy's shapes are taken over with the object-changed bit cleared, and
// every User row is marked.
TEST_F(RowMarksTest, ACopysShapesAndTheirUserRowsAreMarked) {
    MakeShape(3);
    MakeShape(4);
    BlockRef* s = nullptr;
    ASSERT_EQ(OpenBlockById(store, &s, 4, 0), 0);
    // The extra bit 0x10 shows that marking changes single bits and does not overwrite the whole
    // state word.
    const WORD changed = kShapeObjectChanged | 0x10;
    std::memcpy(s->address + offsetof(SheetRecord, state), &changed, 2);
    ReleaseBlock(&s, nullptr, 0);
    ASSERT_EQ(MarkCopyShapes(store), 0);
    EXPECT_EQ(StateOf(3), kShapeTakenOver);
    EXPECT_EQ(StateOf(4), kShapeTakenOver | 0x10);
    for (WORD sheet : {3, 4})
        for (WORD row : {3, 7}) EXPECT_EQ(FlagOf(sheet, kSectionUser, row) & kRowTakenOver, kRowTakenOver);

    // Cleared again, each changed row listed once; a second clear lists none.
    std::vector<CellAddress> rows;
    ASSERT_EQ(MarkUserPropRows(store, 3, false, &rows), 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].section, kSectionUser);
    // The sum holds for either order of the list: 3 + 7 or 7 + 3.
    EXPECT_EQ(rows[0].row + rows[1].row, 10);  // the rows named 3 and 7
    EXPECT_EQ(FlagOf(3, kSectionUser, 7) & kRowTakenOver, 0);
    rows.clear();
    ASSERT_EQ(MarkUserPropRows(store, 3, false, &rows), 0);
    EXPECT_TRUE(rows.empty());

    // The merge's clear works on its cursor's sheet.
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ASSERT_EQ(SeekSheet(&c, 4), 0);
    // Shape 4 still bears its marks here, as the clears above named shape 3 only.
    ASSERT_EQ(ClearSectionRowMarks(&c), 0);
    ReleaseSheetCursor(&c);
    EXPECT_EQ(FlagOf(4, kSectionUser, 3) & kRowTakenOver, 0);
}

}  // namespace
