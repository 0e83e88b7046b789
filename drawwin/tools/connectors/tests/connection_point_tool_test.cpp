/*
 * Checks the connection point tool on a box whose local origin lies at page (1, 1): clearing and
 * moving selected points, adding one by Ctrl+click, and dragging. The clear and move handlers are
 * called directly through Run, with one context and undo unit for every phase. The gestures
 * instead end in commands caught by recording handlers, so those tests read the operands from
 * g_commands. Rows must be added and Cache called before points are selected, because selection
 * works through the view's hit fields.
 */
#include "drawwin/tools/connectors/connection_point_tool.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "drawwin/select/selection_list.h"
#include "drawwin/tools/connectors/connection_point_commands.h"
#include "drawwin/tools/connectors/connector_tool.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/view/view_record.h"
#include "model/glue/connection_points.h"
#include "model/shapes/shape_cell_setters.h"
#include "platform/kernel/handles.h"
#include "platform/user/input/keyboard.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"

namespace {

using tool_test::g_commands;

class ConnectionPointToolTest : public tool_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        JoinConnectionTools();
        Box(1, 1, 1, 2, 2);  // local origin at (1, 1) on the page
        view->toolMode = kToolBitConnectionPoint;
        view->connectDisplay = 1;
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
        // The keyboard state is not part of the fixture, so it is cleared here and again in
        // TearDown, lest a Shift left down carry over into another test.
        Shift(false);
    }
    void TearDown() override {
        Shift(false);
        // Run makes this handle on first use, so a test that never calls Run has none to release.
        if (context.operand) ReleaseHandle32(context.operand);
        DeleteUndoUnit(unit);
        // Registered handlers outlast the test that set them, so all three ids are emptied,
        // whether or not this test used them.
        for (WORD id : {kCmdAddConnect, kCmdModifyConnect, kCmdMoveConnectionPoints}) SetCommandHandler(id, nullptr);
        ToolTest::TearDown();
    }
    void Shift(bool down) {
        // SetKeyboardState replaces the whole table of 256 keys, so every key but Shift goes up as
        // well. The high bit, 0x80, marks a key as down.
        std::array<BYTE, 256> keys{};
        if (down) keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys.data());
    }
    // Selects the shape's points of the rows (the first alone, the others added).
    void SelectPoints(WORD shape, std::vector<WORD> rows) {
        for (size_t i = 0; i < rows.size(); ++i) {
            // For rows {0, 2, 3} Shift is up for row 0 and down for 2 and 3. The plain first pick
            // replaces an earlier selection, which lets a test call this twice.
            Shift(i > 0);
            view->hitShape = shape;
            view->hitConnection = rows[i];
            ASSERT_EQ(SelectConnectionPoint(view, 0), 0);
        }
        Shift(false);
    }
    std::vector<std::array<double, 2>> Points(WORD shape) {
        std::vector<std::array<double, 2>> out;
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        // The row count is not asked for: the loop runs until a seek fails, one past the last row.
        // That expected failure is why the error trace is cleared below.
        for (WORD row = 0; SeekSheetCell(&c, shape, kSectionConnections, row, kNoCell) == 0; ++row)
            out.push_back({ReadCellNumber(&c, kSectionConnections, row, 0), ReadCellNumber(&c, kSectionConnections, row, 1)});
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return out;
    }
    using WordHandler = WORD (*)(ActionContext*, void*);
    WORD Run(WordHandler handler, WORD phase, void* parameter) {
        // The operand wraps the view's selection once and is kept, so an undo call is given the
        // same handle and undo unit as the do call before it.
        if (!context.operand) context.operand = AddressToHandle32(view->selectionRef);
        context.undoUnit = unit;
        context.phase = phase;
        return handler(&context, parameter);
    }

    UndoUnit* unit = nullptr;
    ActionContext context{};
};

TEST_F(ConnectionPointToolTest, ClearDeletesTheSelectedRowsFromTheHighest) {
    // The points get x 0.1, 0.2, 0.3 and 0.4 in rows 0 to 3. Clearing rows 0, 2 and 3 must leave
    // row 1 alone, the one at 0.2.
    for (int i = 0; i < 4; ++i) Connection(1, 0.1 * (i + 1), 0.5);
    Cache();
    SelectPoints(1, {0, 2, 3});
    ASSERT_EQ(Header().connectionPoints, 3);
    ASSERT_EQ(Run(&ClearConnectionPoints, kPhaseDo, nullptr), 0);
    // Lowest first would have gone on past the end of the section.
    const auto left = Points(1);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_DOUBLE_EQ(left[0][0], 0.2);
    ASSERT_EQ(Run(&ClearConnectionPoints, kPhaseUndo, nullptr), 0);
    EXPECT_EQ(Points(1).size(), 4u);
}

TEST_F(ConnectionPointToolTest, MoveConnectionPointsRefusesADamagedOperand) {
    Connection(1, 0.5, 0.5);
    Cache();
    SelectPoints(1, {0});
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        WORD length;
        double dx, dy;
    } cases[] = {{17, 1, 1}, {18, nan, 0}, {18, 0, inf}, {18, -inf, 0}};
    // The first case has good numbers with a length one short of 18; the others have the right
    // length and one number that is not finite. Each must fail and leave the point at 0.5.
    for (const Case& c : cases) {
        MoveConnectionPointsParams m{c.length, c.dx, c.dy};
        EXPECT_NE(Run(&MoveConnectionPointsCommand, kPhaseDo, &m), 0) << c.length << " " << c.dx << " " << c.dy;
        ClearErrorTrace();
        EXPECT_DOUBLE_EQ(Points(1)[0][0], 0.5);
    }
    // Enabled only with connection points selected; the operand is 18 bytes.
    PhaseStateRecord state{};
    Run(&MoveConnectionPointsCommand, kPhaseEnable, &state);
    EXPECT_EQ(state.state, kStateEnabled);
    ClearSelection(view, 0);
    // The record still holds kStateEnabled from the call above, so reading 0 afterwards shows that
    // the handler writes the state in both cases.
    Run(&MoveConnectionPointsCommand, kPhaseEnable, &state);
    EXPECT_EQ(state.state, 0);
    CommandProperties props{};
    Run(&MoveConnectionPointsCommand, kPhaseDescribe, &props);
    EXPECT_EQ(props.parameterSize, 18);
}

// Add Connect, recorded: a row appended at the point.
std::function<void(WORD, double, double)> g_append;
WORD AppendPoint(ActionContext* context, void* parameter) {
    // Phases other than do succeed without recording or appending, so one command run adds one
    // row.
    if (context->phase != kPhaseDo) return 0;
    ConnectionPointParams p;
    std::memcpy(&p, parameter, sizeof p);
    g_commands.push_back({kCmdAddConnect, std::vector<BYTE>(static_cast<BYTE*>(parameter), static_cast<BYTE*>(parameter) + sizeof p)});
    g_append(p.sheet, p.x, p.y);
    return 0;
}

TEST_F(ConnectionPointToolTest, CtrlClickAddsAPointAtTheSnappedPlaceAndNamesIt) {
    Connection(1, 0.5, 0.5);
    Cache();
    ASSERT_EQ(SelectShapeInView(view, 1, true), 0);
    tool_test::RecordCommandRuns<kCmdAddConnect, sizeof(ConnectionPointParams)>();
    // A command handler is a plain function and cannot capture the fixture, so AppendPoint reaches
    // Connection through this global.
    g_append = [this](WORD shape, double x, double y) { Connection(shape, x, y); };
    // Takes the id over from the plain recorder: the hit and the selection checked below need a
    // second row that really exists.
    SetCommandHandler(kCmdAddConnect, &AppendPoint);
    MouseTrackState track{};
    const POINT at = Window(2.5, 1.5);
    track.x = track.pressX = at.x, track.y = track.pressY = at.y;
    track.keys = kTrackKeyCtrl;
    track.button = 0;
    MessageRecord click{window, 2077, nullptr};
    ASSERT_EQ(ConnectionPointClick(nullptr, &click, &track), 0);
    ASSERT_EQ(g_commands.size(), 1u);
    ConnectionPointParams p;
    std::memcpy(&p, g_commands[0].operand.data(), sizeof p);
    EXPECT_EQ(p.sheet, 1);
    EXPECT_EQ(p.row, kAppendConnectionRow);
    PagePoint page{};
    // The expected place is worked back from the pixel, since a whole pixel need not fall exactly
    // on page (2.5, 1.5).
    WindowToPage(view, &at, &page);
    EXPECT_NEAR(p.x, page.x - 1, 1e-9);  // the shape's coordinates
    EXPECT_NEAR(p.y, page.y - 1, 1e-9);
    EXPECT_EQ(view->hitKind, kDragConnectionPoint);
    EXPECT_EQ(view->hitShape, 1);
    // The hit names the new row, so that the click selects it.
    ASSERT_EQ(Points(1).size(), 2u);
    // The operand asked only for an append; with row 0 already there, the new point's real row is
    // 1.
    EXPECT_EQ(view->hitConnection, 1);
    EXPECT_NEAR(Points(1)[1][0], page.x - 1, 1e-9);
    EXPECT_EQ(Header().connectionPoints, 1) << "the new point is left selected";
    int count = 0;
    SelectedConnectionPoint selected{};
    ASSERT_EQ(SelectedConnectionPoints(view->selectionRef, &selected, 1, &count), 0);
    EXPECT_EQ(selected.row, 1);
    // Without Ctrl, or with the points hidden, the rule does not apply.
    track.keys = 0;
    EXPECT_FALSE(AddConnectionPointAtClick(view, &track));
    track.keys = kTrackKeyCtrl;
    view->connectDisplay = 0;
    EXPECT_FALSE(AddConnectionPointAtClick(view, &track));
    EXPECT_EQ(g_commands.size(), 1u);
}

// One dragged point goes to the snapped place; with two selected both move by the drag.
TEST_F(ConnectionPointToolTest, ADragEndsInModifyConnectOrMoveConnectionPoints) {
    Connection(1, 0.5, 0.5);
    Connection(1, 1.5, 0.5);
    Cache();
    tool_test::RecordCommandRuns<kCmdModifyConnect, sizeof(ConnectionPointParams)>();
    tool_test::RecordCommandRuns<kCmdMoveConnectionPoints, sizeof(MoveConnectionPointsParams)>();
    for (int selected = 1; selected <= 2; ++selected) {
        g_commands.clear();
        SelectPoints(1, selected == 1 ? std::vector<WORD>{0} : std::vector<WORD>{0, 1});
        // Both passes grab row 0. Only the number of selected points differs, and it alone decides
        // which command ends the drag.
        view->hitShape = 1, view->hitConnection = 0;
        ConnectionPointDragRecord d{};
        d.head.track.size = sizeof d;
        d.head.kind = kDragConnectionPoint;
        const POINT press = Window(1.5, 1.5), over = Window(2.5, 2.0);
        RunTrackerDrag(&d.head, press, over);
        MessageRecord end{window, kMsgConnectionPointEnd, nullptr};
        ASSERT_EQ(ConnectionPointDragEnd(nullptr, &end, &d), 0);
        ASSERT_EQ(g_commands.size(), 1u) << selected;
        PagePoint pressPage{}, overPage{};
        WindowToPage(view, &press, &pressPage);
        WindowToPage(view, &over, &overPage);
        // A single point is sent as its new place in the shape's coordinates, hence the 1 taken
        // off. Two points are sent as a displacement, where the box's origin cancels out.
        if (selected == 1) {
            EXPECT_EQ(g_commands[0].id, kCmdModifyConnect);
            ConnectionPointParams p;
            std::memcpy(&p, g_commands[0].operand.data(), sizeof p);
            EXPECT_EQ(p.sheet, 1);
            EXPECT_EQ(p.row, 0);
            EXPECT_NEAR(p.x, overPage.x - 1, 1e-9);
            EXPECT_NEAR(p.y, overPage.y - 1, 1e-9);
        } else {
            EXPECT_EQ(g_commands[0].id, kCmdMoveConnectionPoints);
            MoveConnectionPointsParams m;
            std::memcpy(&m, g_commands[0].operand.data(), sizeof m);
            EXPECT_NEAR(m.dx, overPage.x - pressPage.x, 1e-9);
            EXPECT_NEAR(m.dy, overPage.y - pressPage.y, 1e-9);
        }
    }
}

}  // namespace
