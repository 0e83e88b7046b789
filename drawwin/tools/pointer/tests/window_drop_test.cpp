/*
 * Checks which command a drop runs and what its record holds. Each test builds a drag record with
 * Drag, sends it through Drop into DrawingWindowDrop, and reads the recorded runs in g_commands,
 * copying the operand bytes back into the command's own record type. The source's services are
 * replaced by stubs, so g_effectSet shows whether the source was told an effect.
 */
#include "drawwin/tools/pointer/window_drop.h"

#include <cstring>

#include "drawwin/tools/pointer/drop_params.h"
#include "drawwin/tools/pointer/move_objects.h"
#include "drawwin/tools/pointer/move_size_object.h"
#include "drawwin/select/selection_list.h"
#include "model/services/shape_services.h"
#include "model/shapes/selection_blocks.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/view/view_record.h"

namespace {

using tool_test::g_commands;
using tool_test::ToolTest;

// 99 stands for no call: the drop reports 0 to the source when it reports at all, so the two
// outcomes stay distinct.
DWORD g_effectSet = 99;
// The data object is a number easy to recognise, which the page drop test looks for in its record.
const ShapeDragServices kDrag = {nullptr, [](const DragRecord*) -> DWORD { return 0x00C0FFEE; },
                                 [](DragRecord*, DWORD effect) { g_effectSet = effect; }};

class WindowDropTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        RegisterShapeDragServices(&kDrag);
        g_effectSet = 99;
        tool_test::RecordCommandRuns<kCmdDuplicatePlaced, sizeof(DuplicateParams)>();
        tool_test::RecordCommandRuns<kCmdMoveObjects, sizeof(MoveObjectsRecord)>();
        tool_test::RecordCommandRuns<kCmdDropOnPage, sizeof(DropParams)>();
        tool_test::RecordCommandRuns<kCmdDropOnText, sizeof(DropOnTextParams)>();
        tool_test::RecordCommandRuns<kCmdMoveObjectOneD, sizeof(OneDMoveSizeRecord)>();
        tool_test::RecordCommandRuns<kCmdMoveObjectTwoD, sizeof(BoxMoveSizeRecord)>();
        RegisterShapeEditingServices(&tool_test::kKindCodes);
    }
    // The registrations outlast a test, so both are taken back before the fixture's window goes.
    void TearDown() override {
        RegisterShapeEditingServices(nullptr);
        RegisterShapeDragServices(nullptr);
        ToolTest::TearDown();
    }
    // The box goes from left 1 to left 2 at the same height, a move of dx 1 and dy 0. The source
    // window decides the path: the fixture's own window makes it a drop back home, another handle
    // a foreign one.
    ShapeDragRecord Drag(WORD kind, WORD keys, HWND source) {
        ShapeDragRecord d{};
        d.head.track.size = sizeof d;
        d.head.kind = kind;
        d.head.targetKeys = keys;
        d.head.source = source;
        d.head.target = window;
        d.tail.info.shapeKind = kDragKindSeveral;
        d.tail.info.startBox = PageRect{1, 3, 3, 2};
        d.tail.currentBox = PageRect{2, 3, 4, 2};
        d.tail.scale = 1;
        // The tail check refuses a source scale of zero, so it must be set even where nothing is
        // scaled.
        d.tail.info.sourceScale = 1;
        return d;
    }
    WORD Drop(ShapeDragRecord* d) {
        MessageRecord r{window, kMsgDragDrop, nullptr};
        return DrawingWindowDrop(nullptr, &r, d);
    }
};

TEST_F(WindowDropTest, BackHomeAMoveRunsMoveObjectsAndKeepsTheShapes) {
    ShapeDragRecord d = Drag(kDragMoveShapes, 0, window);
    EXPECT_EQ(Drop(&d), 0);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].id, kCmdMoveObjects);
    MoveObjectsRecord m;
    std::memcpy(&m, g_commands[0].operand.data(), sizeof m);
    // The fields are copied to locals first because the checks take references, which a packed
    // field cannot give.
    const WORD length = m.length;
    const double dx = m.dx, dy = m.dy;
    // A two-byte length and two eight-byte doubles, without padding: 2 + 8 + 8.
    EXPECT_EQ(length, 18);
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(g_effectSet, 0u);  // the source deletes nothing
}

// One shape dropped back home runs Move Object with its full record, even
// when it did not move: a 2-D shape its pin, a 1-D shape both ends.
TEST_F(WindowDropTest, BackHomeOneShapeRunsMoveObject) {
    struct Row {
        bool oneD;
        double dx;
        WORD command, length, mask;
    };
    WORD id = 0;
    for (const Row& r : {Row{false, 1, kCmdMoveObjectTwoD, 78, kBoxPin}, Row{false, 0, kCmdMoveObjectTwoD, 78, kBoxPin},
                         Row{true, 1, kCmdMoveObjectOneD, 126, kOneDBegin | kOneDEnd}}) {
        SCOPED_TRACE(r.oneD);
        g_commands.clear();
        // The move takes the first movable shape of the selection, so the shape of the round
        // before must not stay selected.
        ClearSelection(view, 0);
        ++id;
        if (r.oneD) Line(id, 1, 2, 3, 3);
        else Box(id, 1, 2, 2, 1);
        Cache();
        BlockRef* item = nullptr;
        ASSERT_EQ(SelectShapeById(view->selectionRef, id, &item), 0);
        ReleaseSelectionItem(&item);
        ShapeDragRecord d = Drag(kDragMoveShapes, 0, window);
        d.tail.info.shapeKind = r.oneD ? kDragKindOneD : kDragKindTwoD;
        // With dx 1 the box runs from 2 to 4, with dx 0 it stays at 1 to 3.
        d.tail.currentBox = PageRect{1 + r.dx, 3, 3 + r.dx, 2};
        d.tail.info.lineBeginX = 1, d.tail.info.lineBeginY = 2;
        d.tail.beginGlue.part[0].coordinate = 1 + r.dx, d.tail.beginGlue.part[1].coordinate = 2;
        ASSERT_EQ(Drop(&d), 0);
        ASSERT_EQ(g_commands.size(), 1u);
        EXPECT_EQ(g_commands[0].id, r.command);
        // Both record types begin with length, shape and mask, so one read serves either.
        WORD head[3];
        std::memcpy(head, g_commands[0].operand.data(), sizeof head);
        EXPECT_EQ(head[0], r.length);
        EXPECT_EQ(head[1], id);
        EXPECT_EQ(head[2], r.mask);
        if (!r.oneD) {
            BoxMoveSizeRecord b;
            std::memcpy(&b, g_commands[0].operand.data(), sizeof b);
            // A box from 1 to 3 by 2 to 3 has its pin at (2, 2.5); a move of 1 puts it at (3,
            // 2.5).
            EXPECT_DOUBLE_EQ(b.pin.part[0].coordinate, 2 + r.dx);  // the pin, moved
            EXPECT_DOUBLE_EQ(b.pin.part[1].coordinate, 2.5);
        }
        EXPECT_EQ(g_effectSet, 0u);
    }
}

TEST_F(WindowDropTest, BackHomeCtrlDuplicates) {
    // Key bit 8 is the Ctrl key in a Windows mouse message.
    ShapeDragRecord d = Drag(kDragCopyShapes, 8, window);
    EXPECT_EQ(Drop(&d), 0);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].id, kCmdDuplicatePlaced);
    // The operand is read bytewise here, low byte first, and 168 fits in that one byte.
    EXPECT_EQ(g_commands[0].operand[0], 168);   // the record's length
    EXPECT_EQ(g_commands[0].operand[2], 0xFF);  // storage id 0xFFFF
    EXPECT_EQ(g_commands[0].operand[4], 1);     // offset given
}

TEST_F(WindowDropTest, FromElsewhereDropsOnThePage) {
    // The kind still says move, but the source is not this window, so the drop goes to the page.
    ShapeDragRecord d = Drag(kDragMoveShapes, 0, HWND{12345});
    EXPECT_EQ(Drop(&d), 0);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].id, kCmdDropOnPage);
    DropParams p;
    std::memcpy(&p, g_commands[0].operand.data(), sizeof p);
    const WORD length = p.length;
    const DWORD data = p.dataObject, effect = p.effect;
    const double x = p.dropX;
    EXPECT_EQ(length, 158);
    EXPECT_EQ(data, 0x00C0FFEEu);
    EXPECT_EQ(effect, kDropMove);
    // The middle of the current box, which spans 2 to 4.
    EXPECT_EQ(x, 3);
    EXPECT_EQ(g_effectSet, 99u);  // the source decides what becomes of its shapes
}

// A rejected drag ends quietly with 0, while a short record and a text drop without an editor
// return errors. None of the three may run a command.
TEST_F(WindowDropTest, RefusedShortAndTextDrops) {
    ShapeDragRecord d = Drag(kDragMoveShapes, 0, window);
    d.head.rejected = 1;
    EXPECT_EQ(Drop(&d), 0);
    d = Drag(kDragMoveShapes, 0, window);
    // The memory still holds a whole record; the stated size alone makes it short.
    d.head.track.size = sizeof(DragRecord);
    EXPECT_NE(Drop(&d), 0);
    d = Drag(107, 0, HWND{12345});
    EXPECT_EQ(Drop(&d), kErrShapeDragNoView);  // no text editor
    EXPECT_TRUE(g_commands.empty());
}

}  // namespace
