#include "drawwin/tools/geometry/part_hit_selection.h"

#include <gtest/gtest.h>

#include <array>

#include "drawwin/select/geometry_part_hit.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/select/tests/selection_fixture.h"
#include "drawwin/view/view_coordinates.h"
#include "geometry/shapes/geometry_rows.h"
#include "platform/user/input/keyboard.h"

namespace {

using select_test::SelectionTest;

// Shape 1, a 2 by 1 box at (1, 1) whose section 10 runs from (0, 0) to (2, 0).
class PartHitSelectionTest : public SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        SetKeyboardState(std::array<BYTE, 256>{}.data());
        Box(1, 1, 1, 2, 1);
        GeometrySection(1, 10, {137, 138, 139});
        RowCells(1, 10, 2, {2, 0});
        Cache();
        JoinPartHitSelection();
        line.kind = 72, line.shape = 1, line.section = 10, line.row = 2, line.rowType = kRowLineTo;
        line.part = kPartSegment, line.parent = page_test::kPage;
    }
    void TearDown() override {
        RegisterPartSelectionServices(nullptr);
        SelectionTest::TearDown();
    }
    bool Has(WORD part) {
        PointHit h = line;
        h.part = part;
        return IsHitRowSelected(view->selectionRef, h);
    }
    PointHit line;
};

TEST_F(PartHitSelectionTest, PartsComeAndGoUnderTheShapesItem) {
    EXPECT_EQ(AddHitPartToSelection(view, line), 1);  // the shape is not selected
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    ASSERT_EQ(AddHitPartToSelection(view, line), 0);
    EXPECT_TRUE(Has(kPartSegment));
    PointHit vertex = line;
    vertex.part = 2;
    ASSERT_EQ(AddHitPartToSelection(view, vertex), 0);  // or-ed into the same row item
    EXPECT_TRUE(Has(2));
    ASSERT_EQ(RemoveHitPartFromSelection(view, line), 0);
    EXPECT_FALSE(Has(kPartSegment));
    EXPECT_TRUE(Has(2));
    ASSERT_EQ(RemoveHitPartFromSelection(view, vertex), 0);
    EXPECT_FALSE(Has(2));
    EXPECT_NE(Flags(1), 0xFFFFFFFF);  // the shape stays selected
}

TEST_F(PartHitSelectionTest, CtrlClicksWithThePencilSelectAndReplaceTheSegment) {
    view->toolMode = 2;
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    PagePoint p{2, 1};
    POINT at{};
    PageToWindow(view, &p, &at);
    ASSERT_EQ(ClickSelect(view, 8, at), 0);
    EXPECT_TRUE(Has(kPartSegment));
    EXPECT_NE(Flags(1), 0xFFFFFFFF);  // the shape stays selected
    // Ctrl+clicked again: the part selection starts afresh with the segment.
    ASSERT_EQ(ClickSelect(view, 8, at), 0);
    EXPECT_TRUE(Has(kPartSegment));
    // Ctrl+click beside the shape: no part, and the selection goes.
    PagePoint away{6, 6};
    PageToWindow(view, &away, &at);
    ASSERT_EQ(ClickSelect(view, 8, at), 0);
    EXPECT_EQ(Flags(1), 0xFFFFFFFF);
}

}  // namespace
