// The page properties command's cells on a real page through the table
// start-up fills: read with inheritance (lengths with their units, small
// integers as integers), written back, and the undo entry 350 holding the
// cells as they were.
#include <gtest/gtest.h>

#include <cstring>

#include "app/startup/tests/drawing_engine.h"
#include "document/commands/page_editing.h"
#include "sheet/transform_row.h"
#include "shell/actions/undo.h"

namespace {

using drawing_engine::NewDrawing;

PageCellValue IntegerCell(int32_t n) {
    PageCellValue c{1, 0, 98, 0};
    std::memcpy(&c.value, &n, sizeof n);
    return c;
}

TEST(PageSeams, PageCellsAreReadWrittenAndKeptForUndo) {
    drawing_engine::StartEngineOnce();
    const PageEditingServices* s = PageEditing();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->ReadPageCells, nullptr);
    NewDrawing drawing;
    ASSERT_EQ(drawing.Make(), 0);

    PagePropertiesRecord r{};
    r.size = sizeof r;
    ASSERT_EQ(s->ReadPageCells(drawing.page, r.cells), 0);
    EXPECT_GT(PageCellNumber(r.cells[0]), 0);  // the new drawing's paper
    EXPECT_GT(PageCellNumber(r.cells[4]), 0);
    EXPECT_EQ(BYTE{r.cells[6].unit}, 98);

    UndoUnit* unit = nullptr;
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    ASSERT_EQ(s->AppendPageSettingsUndo(unit, drawing.page, &r), 0);
    WORD size = 0;
    const BYTE* entry = CurrentUndoEntryBytes(unit, &size);
    ASSERT_NE(entry, nullptr);
    ASSERT_GE(size, 6 + 8 * sizeof(StoredNumberCell));
    StoredNumberCell width;
    std::memcpy(&width, entry + 6, sizeof width);
    EXPECT_EQ(double{width.value}, PageCellNumber(r.cells[0]));

    PagePropertiesRecord changed = r;
    changed.cells[0].value = 17;
    changed.cells[6] = IntegerCell(2);
    changed.cells[7] = IntegerCell(3);
    ASSERT_EQ(s->WritePageCells(drawing.page, &changed, unit), 0);
    PageCellValue read[8] = {};
    ASSERT_EQ(s->ReadPageCells(drawing.page, read), 0);
    EXPECT_EQ(PageCellNumber(read[0]), 17);
    EXPECT_EQ(PageCellNumber(read[6]), 2);
    EXPECT_EQ(PageCellNumber(read[7]), 3);
    DeleteUndoUnit(unit);
}

}  // namespace

