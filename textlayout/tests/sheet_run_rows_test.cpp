// Run rows kept in step on a real sheet: one Char row split at 3 and 7 of a
// ten-byte text gives rows of 3, 4 and 3 that keep the row's format; the text
// emptied keeps row 0; a section the shape lacks is made its own.
#include "textlayout/sheet_run_rows.h"

#include <cstring>
#include <vector>

#include "sheet/tests/sheet_fixture.h"
#include "textlayout/text_layout.h"

namespace {

constexpr WORD kShape = 3;

class SheetRunRowsTest : public sheet_test::SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        BlockRef* s = MakeSheet(kShape, kSheetShape);
        AddRow(AddSection(s, 1), 155);
        AddRow(AddSection(s, kRunSectionChar), 148);
        ReleaseHeld();
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, kShape, kRunSectionChar, 0, kNoCell), 0);
        CharRunRow r{};
        r.font = 7;
        std::memcpy(c.rowRef->address, &r, sizeof r);
        ReleaseSheetCursor(&c);
    }
    // Each own row of the section: {count, font}.
    std::vector<std::pair<WORD, WORD>> Rows(BYTE section) {
        std::vector<std::pair<WORD, WORD>> out;
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        if (SeekSheetCell(&c, kShape, section, kNoRow, kNoCell) == 0)
            for (WORD i = 0, n = CountRows(&c); i < n; ++i) {
                EXPECT_EQ(SeekSheetCell(&c, kShape, section, i, kNoCell), 0);
                CharRunRow r{};
                std::memcpy(&r, c.rowRef->address, 4);
                out.push_back({r.count, r.font});
            }
        ReleaseSheetCursor(&c);
        return out;
    }
};

TEST_F(SheetRunRowsTest, SplitsKeepTheRowsFormatAndEmptiedTextKeepsRowZero) {
    SheetRunRows rows;
    ASSERT_EQ(BindSheetRunRows(&rows, store, kShape, kRunSectionChar, nullptr), 0);
    WORD first = 0, count = 0;
    ASSERT_EQ(SplitTextRuns(&rows.rows, kRunSectionChar, 3, 7, 10, &first, &count), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(count, 1);
    using Row = std::pair<WORD, WORD>;
    EXPECT_EQ(Rows(kRunSectionChar), (std::vector<Row>{{3, 7}, {4, 7}, {3, 7}}));

    // The whole text deleted: one row of count 0 is left.
    const RunRows* sections[3] = {&rows.rows, nullptr, nullptr};
    BYTE decision = kCaretUndecided;
    ASSERT_EQ(AdjustRunsForEdit(sections, 0, 10, 0, &decision, nullptr), 0);
    EXPECT_EQ(Rows(kRunSectionChar), (std::vector<Row>{{0, 7}}));
    ReleaseSheetRunRows(&rows);
}

TEST_F(SheetRunRowsTest, ASectionTheShapeLacksIsMadeItsOwn) {
    SheetRunRows rows;
    ASSERT_EQ(BindSheetRunRows(&rows, store, kShape, kRunSectionPara, nullptr), 0);
    EXPECT_EQ(rows.rows.RowCount(rows.rows.context), 0);
    WORD first = 0, count = 0;
    ASSERT_EQ(SplitTextRuns(&rows.rows, kRunSectionPara, 0, 4, 8, &first, &count), 0);
    EXPECT_EQ(Rows(kRunSectionPara).size(), 2u);
    ReleaseSheetRunRows(&rows);
    EXPECT_NE(BindSheetRunRows(&rows, store, kShape, 1, nullptr), 0);  // not a run section
    EXPECT_NE(BindSheetRunRows(&rows, store, 99, kRunSectionChar, nullptr), 0);
}

}  // namespace
