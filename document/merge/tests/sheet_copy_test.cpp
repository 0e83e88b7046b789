// Placing a copied shape: the scale conversion between two pages, the copy
// scaled and moved to the drop point with its undo entry, and the replays.
#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "document/merge/merge_log.h"
#include "document/merge/sheet_copy.h"
#include "model/structure/group_members.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/tests/shape_fixture.h"
#include "sheet/transform_row.h"
#include "shell/actions/undo.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kPageRow = 10;

// Holds two pages in separate stores: the source page in store, set up by the base class, and a
// second one in target. Shapes are created in the first and placed in the second.
class SheetCopyTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        // Lets GetUndoEntryHandler find the handler that one of the tests replays by hand.
        RegisterPlacementUndoHandlers();
        ASSERT_EQ(CreateBlock(nullptr, &target, recalc_test::kStoreType, 3, kNoIndex), 0);
        held.push_back(target);
        targetPage = NewSheet(target, kSheetPage);
        // This is a program-wide setting that the tests change, so each one starts again from 8.
        rsvd_appcb.AutoScaleConversionRatio = 8;
    }
    void SetScales(BlockRef* in, double pageScale, double drawingScale) {
        // The row is added on the first call only, because a test may set the scales of the same
        // page several times.
        if (!HasOwnRow(in, 0, kS1, kPageRow)) AddRowTo(in, 0, kS1, kPageRow);
        ASSERT_EQ(SetIn(in, 0, kS1, kPageRow, 4, F().Num(pageScale, 65)), 0);
        ASSERT_EQ(SetIn(in, 0, kS1, kPageRow, 5, F().Num(drawingScale, 65)), 0);
    }
    WORD Box(double x, double y, double w, double h) {
        EXPECT_EQ(CreateShape(&c, page, x, y, w, h, nullptr), 0);
        return c.sheet;
    }
    // Reads pin x, pin y, width or height for cell 0 to 3 of the transform row. Any other row or a
    // missing sheet gives -999, a value no test expects.
    double Cell(BlockRef* in, WORD sheet, WORD row, BYTE cell) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        double v = -999;
        if (SeekSheet(&t, sheet) == 0) {
            ShapeXForm xf;
            if (row == kTransformRow && GetShapeXForm(&t, &xf) == 0) {
                const double cells[] = {xf.pinX, xf.pinY, xf.width, xf.height};
                v = cells[cell];
            }
        }
        ReleaseSheetCursor(&t);
        return v;
    }
    BlockRef* target = nullptr;
    WORD targetPage = 0;
};

TEST_F(SheetCopyTest, TheScaleConversionFollowsTheSetting) {
    // With page scales of 1 the factor is the target's drawing scale divided by the source's. It
    // is used only if it, or its inverse, lies strictly above the setting: 1/4 = 0.25 has the
    // inverse 4, which exceeds 2. Scales that are not positive give 1.
    struct Case {
        double sourcePage, sourceDrawing, targetPage, targetDrawing;
        WORD setting;
        double factor;
    } cases[] = {
        {1, 1, 1, 4, 2, 4.0},    // 1:1 into 1:4, quotient 4 above the setting
        {1, 1, 1, 4, 8, 1.0},    // within the default
        {1, 4, 1, 1, 2, 0.25},
        {1, 1, 1, 4, 4, 1.0},    // the setting equal to the quotient
        {1, 0, 1, 4, 2, 1.0},    // a drawing scale of 0 is missing
        {1, 1, -2, 4, 2, 1.0},
    };
    for (const Case& k : cases) {
        SetScales(store, k.sourcePage, k.sourceDrawing);
        SetScales(target, k.targetPage, k.targetDrawing);
        rsvd_appcb.AutoScaleConversionRatio = k.setting;
        // Starts at 0, so a factor of 1 shows that the call did write its result.
        double f = 0;
        ASSERT_EQ(GetScaleConversion(store, target, &f), 0);
        EXPECT_DOUBLE_EQ(f, k.factor) << k.sourceDrawing << " " << k.targetDrawing << " " << k.setting;
    }
    double f = 0;
    EXPECT_EQ(GetScaleConversion(nullptr, target, &f), 0);
    EXPECT_DOUBLE_EQ(f, 1.0);
}

TEST_F(SheetCopyTest, ACopyIsScaledPlacedAndTakenBackByItsEntry) {
    SetScales(store, 1, 1);
    SetScales(target, 1, 4);
    rsvd_appcb.AutoScaleConversionRatio = 2;
    WORD box = Box(1, 2, 2, 1);
    UndoLog log;
    WORD copy = 0;
    // The quotient of 4 exceeds the setting of 2, so the 2 by 1 box becomes 8 by 4. The pin is put
    // on the drop point (10, 20) itself and is not scaled.
    ASSERT_EQ(PlaceSheetCopy(store, box, target, targetPage, 10, 20, nullptr, nullptr, false, &copy, &log), 0);
    ASSERT_NE(copy, 0xFFFF);
    EXPECT_DOUBLE_EQ(Cell(target, copy, kTransformRow, 0), 10);
    EXPECT_DOUBLE_EQ(Cell(target, copy, kTransformRow, 1), 20);
    EXPECT_DOUBLE_EQ(Cell(target, copy, kTransformRow, 2), 8);
    EXPECT_DOUBLE_EQ(Cell(target, copy, kTransformRow, 3), 4);
    EXPECT_EQ(GetMemberSlot(target, targetPage, copy), 0);
    ASSERT_GE(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].kind, kUndoPlaceCopy);
    WORD recorded;
    // The entry keeps the id of the copy as a word at byte 4, which tells a replay what to delete.
    std::memcpy(&recorded, log.entries[0].bytes.data() + 4, 2);
    EXPECT_EQ(recorded, copy);
    // The source is as it was.
    EXPECT_DOUBLE_EQ(Cell(store, box, kTransformRow, 2), 2);

    // Replaying the entry alone deletes the copy.
    SheetCursor t;
    InitSheetCursor(&t, target, 0);
    ObjectCursorPair pair{0, &t};
    // The handler works on the entry that current points to, so it is set by hand when no undo
    // command drives the replay.
    log.current = 0;
    ASSERT_EQ(GetUndoEntryHandler(kUndoPlaceCopy)(&log, &pair, nullptr), 0);
    ReleaseSheetCursor(&t);
    // A deleted sheet no longer has a transform row, which serves as the sign that the copy is
    // gone.
    EXPECT_FALSE(HasOwnRow(target, copy, kS1, kTransformRow));
}

TEST_F(SheetCopyTest, AFailedPlacementLeavesTheTargetAsItWas) {
    UndoLog log;
    // Starts at 0 to show that a failure sets it to 0xFFFF. No shape 999 exists in the source.
    WORD copy = 0;
    EXPECT_NE(PlaceSheetCopy(store, 999, target, targetPage, 1, 1, nullptr, nullptr, false, &copy, &log), 0);
    EXPECT_EQ(copy, 0xFFFF);
    EXPECT_TRUE(log.entries.empty());
    // The page must not be left with a member row for a copy that was never finished.
    EXPECT_EQ(RowsOf(target, targetPage, kSectionMembers), 0);
    ClearErrorTrace();
}

}  // namespace
}  // namespace model_test
