/*
 * Adds and moves guides through their commands, then reads the stored rows back to check
 * coordinates, flags and stacking order. The first fixture needs no window: its selection stays
 * empty and just tells the commands which page to use. Add and Move fill in a parameter record and
 * run the do phase, while Read and RowOf look at the document directly. A second, view-based
 * fixture checks that guides can be dropped from a selection without losing its shapes.
 */
#include "drawwin/commands/guide_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "drawwin/select/tests/selection_fixture.h"
#include "model/commands/distribute_shapes.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/group_members.h"
#include "model/tests/shape_fixture.h"
#include "platform/kernel/handles.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"

namespace model_test {
namespace {

// A page with one shape on it, and the guide commands' action on the
// page of a selection there (as Automation runs them, without a window).
class GuideCommandsTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        shape = NewSheet(store);
        ASSERT_EQ(AddSheetToGroup(store, page, shape, kAtEnd, nullptr), 0);
        ASSERT_EQ(CreateSelection(nullptr, &sel, store, page), 0);
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
        context.undoUnit = unit;
        context.operand = AddressToHandle32(sel);
    }
    void TearDown() override {
        // The handle refers to the selection, so it is released first, and the document goes last
        // in the base class.
        ReleaseHandle32(context.operand);
        DeleteUndoUnit(unit);
        EXPECT_EQ(DeleteSelection(&sel), 0);
        ShapeTest::TearDown();
    }
    WORD Add(WORD kind, double x, double y, SHORT position, WORD* id = nullptr) {
        AddGuideParams p{};
        p.size = sizeof p;
        p.kind = kind;
        p.x = x;
        p.y = y;
        p.position = position;
        // Preset to a value no successful add should leave, so the caller can tell that the
        // command filled in the new id.
        p.newId = 0xFFFF;
        context.commandId = kCmdAddGuide;
        context.phase = kPhaseDo;
        const WORD e = AddGuideCommand(&context, &p);
        if (id) *id = p.newId;
        return e;
    }
    WORD Move(WORD guide, double x, double y, WORD size = sizeof(MoveGuideParams)) {
        MoveGuideParams p{size, guide, x, y};
        context.commandId = kCmdMoveGuide;
        context.phase = kPhaseDo;
        return MoveGuideCommand(&context, &p);
    }
    struct Info {
        double x, y;
        WORD flags;
    };
    Info Read(WORD guide) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        BYTE row[32] = {};
        EXPECT_EQ(SeekSheet(&c, guide), 0);
        EXPECT_EQ(GetRowWithInheritance(&c, kSectionSingleRows, 7, row, sizeof row, nullptr, nullptr), 0);
        ReleaseSheetCursor(&c);
        Info i{};
        // The doubles sit at odd offsets in the row, x at bytes 1 to 8 and y at 10 to 17, with the
        // flags at 18 and 19. Copying bytes avoids unaligned reads.
        std::memcpy(&i.x, row + 1, 8);
        std::memcpy(&i.y, row + 10, 8);
        std::memcpy(&i.flags, row + 18, 2);
        return i;
    }
    // The member's row among the page's members: its place in the stacking order.
    int RowOf(WORD member) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        // Stays -1 when the page or the member is not found, which the undo test uses to prove a
        // guide is gone.
        int row = -1;
        if (SeekSheet(&c, page) == 0 && SeekGroupMember(&c, member) == 0) row = c.row;
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return row;
    }

    WORD shape = 0;
    BlockRef* sel = nullptr;
    UndoUnit* unit = nullptr;
    ActionContext context{};
};

TEST_F(GuideCommandsTest, AddGuideMakesEachKindWhereItsOperandSays) {
    WORD horizontal = 0, point = 0;
    ASSERT_EQ(Add(kGuideHorizontal, 5, 3, 0, &horizontal), 0);
    ASSERT_NE(horizontal, 0xFFFF);
    Info h = Read(horizontal);
    EXPECT_EQ(h.flags, 2048);
    EXPECT_EQ(h.y, 3);
    EXPECT_EQ(h.x, 0) << "a horizontal guide keeps its default x";
    // Position -2 puts the point last, where 0 put the line first. Its flags of 3072 are the 2048
    // of the horizontal guide plus 1024.
    ASSERT_EQ(Add(kGuidePoint, 1, 2, -2, &point), 0);
    Info p = Read(point);
    EXPECT_EQ(p.flags, 3072);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    // Lines go behind every shape, a point from the ruler corner in front.
    EXPECT_EQ(RowOf(horizontal), 0);
    EXPECT_EQ(RowOf(shape), 1);
    EXPECT_EQ(RowOf(point), 2);

    context.phase = kPhaseUndo;
    ASSERT_EQ(AddGuideCommand(&context, nullptr), 0);
    EXPECT_EQ(RowOf(point), -1);
    // The shape had moved to row 1 behind the horizontal guide. Its return to row 0 shows that one
    // undo call took back both adds, since they share the undo unit.
    EXPECT_EQ(RowOf(shape), 0);
}

TEST_F(GuideCommandsTest, OperandsFromOutsideNeedTheirSizeAKnownKindAndFinitePoints) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Add(4, 1, 1, 0), kErrNoSuchGuideKind);
    // A coordinate is checked if the kind uses it: NaN as x fails for a vertical guide, while NaN
    // as y passes in the next call.
    EXPECT_NE(Add(kGuideVertical, nan, 1, 0), 0);
    EXPECT_EQ(Add(kGuideVertical, 1, nan, 0), 0) << "a vertical guide uses no y";
    // Two words and two doubles need at least 20 bytes, so a stated size of 19 is refused. The
    // next call has the right size and fails for its target instead.
    EXPECT_NE(Move(shape, 1, 1, 19), 0);
    EXPECT_NE(Move(shape, 1, 1), 0) << "a shape is not a guide";
    ClearErrorTrace();
}

TEST_F(GuideCommandsTest, MoveGuideWritesOnlyTheCoordinatesOfItsKindThatChange) {
    WORD vertical = 0;
    ASSERT_EQ(Add(kGuideVertical, 4, 0, 0, &vertical), 0);
    UndoLog* log = unit;
    const int before = GetUndoMark(log);
    // A difference of 1e-12 counts as no change, so nothing is written and the undo mark stays
    // put. The y of 9 is ignored because the guide is vertical.
    ASSERT_EQ(Move(vertical, 4 + 1e-12, 9), 0);
    EXPECT_EQ(GetUndoMark(log), before) << "an unchanged x leaves no undo entry";
    EXPECT_EQ(Read(vertical).y, 0);
    ASSERT_EQ(Move(vertical, 6, 9), 0);
    EXPECT_EQ(Read(vertical).x, 6);
    EXPECT_EQ(Read(vertical).y, 0);
}

}  // namespace
}  // namespace model_test

namespace select_test {
namespace {

class DropGuidesTest : public SelectionTest {};

TEST_F(DropGuidesTest, HidingGuidesDeselectsOnlyTheGuides) {
    Box(1, 1, 1, 1, 1);
    AddGuide(2, page_test::kPage, 3, 0, 0x400);
    Cache();
    ASSERT_EQ(SelectShapeById(view->selectionRef, 1, nullptr), 0);
    ASSERT_EQ(SelectShapeById(view->selectionRef, 2, nullptr), 0);
    ASSERT_EQ(DropGuidesFromSelection(view), 0);
    // The search gives a positive result for an item that is selected and 0 for one that is not.
    EXPECT_GT(FindSelectionItemById(view->selectionRef, 1, kSheetShape), 0);
    EXPECT_EQ(FindSelectionItemById(view->selectionRef, 2, kSheetGuide), 0);
    EXPECT_EQ(InvalidateGuides(view), 0);
}

}  // namespace
}  // namespace select_test
