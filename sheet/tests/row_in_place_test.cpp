// Rows read in place: the bytes and part records a cursor on the section
// finds without opening the row, against what a seek to the row finds, and
// what is declined.
#include <gtest/gtest.h>

#include <cstring>

#include "core/store/list_layouts.h"
#include "sheet/row_in_place.h"
#include "sheet/tests/sheet_fixture.h"

namespace {

using sheet_test::SheetTest;

constexpr BYTE kGeometry = 10;

class RowInPlaceTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        MakeShape(5);
        InitSheetCursor(&on, store, 0);
        InitSheetCursor(&seek, store, 0);
        ASSERT_EQ(SeekSheetCell(&on, 5, kGeometry, 1, 0), 0);
        // Parts of several cells in rows 2 and 3, a cell with two of them.
        const BYTE bytes[6] = {1, 2, 3, 4, 5, 6};
        ASSERT_EQ(SeekSheetCell(&seek, 5, kGeometry, 2, 1), 0);
        ASSERT_EQ(WriteCellPart(&seek, kPartFormula, bytes, 6, 1, nullptr), 0);
        ASSERT_EQ(WriteCellPart(&seek, kPartValue, bytes, 3, 1, nullptr), 0);
        ASSERT_EQ(SeekSheetCell(&seek, 5, kGeometry, 2, 0), 0);
        ASSERT_EQ(WriteCellPart(&seek, kPartDependents, bytes, 6, 1, nullptr), 0);
        ASSERT_EQ(SeekSheetCell(&seek, 5, kGeometry, 3, 1), 0);
        ASSERT_EQ(WriteCellPart(&seek, kPartValue, bytes, 5, 1, nullptr), 0);
    }
    void TearDown() override {
        EXPECT_EQ(ReleaseSheetCursor(&seek), 0);
        EXPECT_EQ(ReleaseSheetCursor(&on), 0);
        SheetTest::TearDown();
    }
    // The part's offset in the row's part area as found in place.
    static WORD InPlaceOffset(const RowInPlace& row, BYTE cell, BYTE part) {
        const BYTE* data;
        DWORD n;
        EXPECT_TRUE(FindCellPartInPlace(row, cell, part, &data, &n));
        if (!data) return kNoPartOffset;
        const BYTE* area = row.address + GetTypeDescriptor(row.type)->fixedSize;
        return static_cast<WORD>(data - kPartHeaderSize - area);
    }
    SheetCursor on;
    SheetCursor seek;
};

TEST_F(RowInPlaceTest, FindsTheRowsAndPartsASeekFinds) {
    for (WORD r = 1; r <= 4; ++r) {
        RowInPlace row;
        ASSERT_TRUE(FindRowInPlace(&on, r, &row)) << r;
        for (BYTE cell = 0; cell < 2; ++cell) {
            ASSERT_EQ(SeekSheetCell(&seek, 5, kGeometry, r, cell), 0);
            EXPECT_EQ(row.address, seek.rowRef->address) << r;
            EXPECT_EQ(row.size, seek.rowRef->size) << r;
            EXPECT_EQ(row.type, seek.rowType) << r;
            const WORD expected[3] = {seek.part1, seek.part2, seek.part3};
            for (BYTE part = kPartValue; part <= kPartDependents; ++part)
                EXPECT_EQ(InPlaceOffset(row, cell, part), expected[part - 1]) << r << " " << int(cell) << " " << int(part);
        }
    }
    // The cursor on the section has not moved.
    EXPECT_EQ(on.row, 1);
    EXPECT_EQ(on.cell, 0);
}

TEST_F(RowInPlaceTest, DeclinesWhatItCannotFindAsASeekWould) {
    RowInPlace row;
    EXPECT_FALSE(FindRowInPlace(&on, 5, &row));          // past the last row
    EXPECT_FALSE(FindRowInPlace(&on, kNoRow, &row));
    EXPECT_FALSE(FindRowInPlace(&on, kLastRow, &row));   // a step, not a row number
    SheetCursor single;
    InitSheetCursor(&single, store, 0);
    ASSERT_EQ(SeekSheetCell(&single, 5, 1, 1, 2), 0);
    EXPECT_FALSE(FindRowInPlace(&single, 1, &row));      // placed by type
    ASSERT_EQ(SeekSheetCell(&single, 5, kSectionUser, kNoRow, kNoCell), 0);
    EXPECT_FALSE(FindRowInPlace(&single, 0, &row));      // placed by name
    EXPECT_EQ(ReleaseSheetCursor(&single), 0);

    // A damaged record table: the list's count runs past the block.
    BlockRef* section = on.sectionRef;
    PackedListTrailer saved;
    std::memcpy(&saved, section->address + section->size - 4, 4);
    PackedListTrailer bad = saved;
    bad.count = 0x4000;
    std::memcpy(section->address + section->size - 4, &bad, 4);
    EXPECT_FALSE(FindRowInPlace(&on, 2, &row));
    std::memcpy(section->address + section->size - 4, &saved, 4);

    // A damaged part area: the row is found, its parts are refused.
    ASSERT_TRUE(FindRowInPlace(&on, 3, &row));
    BYTE* area = const_cast<BYTE*>(row.address) + GetTypeDescriptor(row.type)->fixedSize;
    WORD length;
    std::memcpy(&length, area, 2);
    const WORD tooLong = 0x400;
    std::memcpy(area, &tooLong, 2);
    const BYTE* data;
    DWORD n;
    EXPECT_FALSE(FindCellPartInPlace(row, 1, kPartValue, &data, &n));
    std::memcpy(area, &length, 2);
    ASSERT_TRUE(FindCellPartInPlace(row, 1, kPartValue, &data, &n));
    EXPECT_EQ(n, 5u);
}

}  // namespace
