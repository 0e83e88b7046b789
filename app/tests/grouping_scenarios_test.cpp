// The grouping commands as a user reaches them in the started program
// (headless): shapes selected with the mouse, Shape > Grouping from the menu
// by its mnemonics and the keys Ctrl+G and Ctrl+U, Edit > Undo and Redo by
// their keys, and the Edit menu's Object item opening a group's window.
// Every shape keeps its place on the page through each step, and what the
// screen shows equals a full repaint after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/startup/message_loop.h"
#include "app/tests/later_clock.h"
#include "app/tests/sheet_places.h"
#include "app/tests/started_drawing.h"
#include "app/tests/user_input.h"
#include "app/tests/whole_repaint.h"
#include "document/documents/doc_windows.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/eval/cell_inheritance.h"
#include "model/shapes/selection_blocks.h"
#include "platform/kernel/system.h"
#include "platform/user/input/input.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/windows/window.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/transform_row.h"
#include "addonhost/grouping/grouping_commands.h"
#include "dialogs/engine/dialog_runner.h"
#include "drawwin/select/selection_list.h"
#include "model/commands/distribute_shapes.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/sheet_structure.h"
#include "platform/user/dialogs/dialogs.h"
#include "shell/actions/action.h"
#include "shell/windows/program_windows.h"

namespace {

using user_input::Idle;

using sheet_places::PagePlace;

class GroupingScenario : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        view->snapFlags = 0;
        view->glueFlags = 0;
        SetTickCountSource(&later_clock::Now);
        Idle();
    }
    void TearDown() override {
        SetTickCountSource(nullptr);
        StartedDrawing::TearDown();
    }
    TransformRow Transform(WORD sheet) { return sheet_places::TransformOf(view, sheet); }
    SheetRecord Record(WORD sheet) { return sheet_places::RecordOf(view, sheet); }
    bool Exists(WORD sheet) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        const bool there = SeekSheet(&c, sheet) == 0;
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return there;
    }
    PagePlace OnPage(WORD sheet) { return sheet_places::OnPage(view, sheet); }
    void ExpectSamePlace(const PagePlace& a, const PagePlace& b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-6) << what;
        EXPECT_NEAR(a.y, b.y, 1e-6) << what;
        EXPECT_NEAR(a.width, b.width, 1e-6) << what;
        EXPECT_NEAR(a.height, b.height, 1e-6) << what;
        EXPECT_NEAR(std::remainder(a.angle - b.angle, 2 * M_PI), 0, 1e-6) << what;
    }
    void Click(WORD shape, bool shift = false) {
        const PagePlace p = OnPage(shape);
        later_clock::later += 1000;
        if (shift) user_input::KeyDown(VK_SHIFT);
        user_input::ClickAt(Screen(PagePoint{p.x, p.y}));
        Idle();
        if (shift) user_input::KeyUp(VK_SHIFT);
        Idle();
    }
    void ClickEmpty() {
        user_input::ClickAt(Screen(PagePoint{0.3, 0.3}));
        Idle();
    }
    // Shape > Grouping > the item by its mnemonic.
    void Grouping(char item) {
        user_input::Menu('S', 'U');
        user_input::Press(static_cast<UINT>(item));
        Idle();
        EXPECT_WHOLE_REPAINT(std::string("Shape > Grouping > ") + item);
    }
    void Undo() {
        user_input::Ctrl('Z');
        Idle();
        EXPECT_WHOLE_REPAINT("Ctrl+Z");
    }
    void Redo() {
        user_input::Ctrl('Y');
        Idle();
        EXPECT_WHOLE_REPAINT("Ctrl+Y");
    }
    WORD TopItems() {
        const SelectionHeader* h = SelectionHeaderOf(view->selectionRef);
        return h ? h->topItems : 0;
    }
    // Whether the command would run on what is selected now, as its menu item shows it.
    bool IsEnabled(WORD command) {
        CommandProperties p{};
        ActionContext c{};
        if (BeginAction(command, kSourceMenu, 0, nullptr, nullptr, window, window, nullptr, &p, &c) != 0) return false;
        const bool on = IsActionEnabled(&p, &c, 0, 0);
        EndAction(&c);
        ClearErrorTrace();
        return on;
    }
    std::vector<WORD> Boxes() { return ShapesOfKind(5); }
};

// Two boxes clicked (the second with Shift) and grouped from the menu: one
// group on top of the page holds both, every box where it was; Undo takes
// the group back, Redo makes it again. Ctrl+U on the clicked group
// dissolves it into the page in its place, with its own Undo and Redo.
TEST_F(GroupingScenario, TheMenuGroupsWhatTheMouseSelectedAndUngroupsItBack) {
    const std::vector<WORD> boxes = Boxes();
    ASSERT_GE(boxes.size(), 2u);
    const WORD a = boxes[0], b = boxes[1];
    const PagePlace pa = OnPage(a), pb = OnPage(b);
    Click(a);
    Click(b, true);
    ASSERT_EQ(TopItems(), 2);
    EXPECT_FALSE(IsEnabled(1054)) << "Remove from Group greyed outside an opened group";
    Grouping('G');
    const WORD group = Record(a).parent;
    ASSERT_NE(group, 0);
    ASSERT_NE(group, 0xFFFF);
    EXPECT_EQ(Record(b).parent, group);
    EXPECT_EQ(Record(group).parent, 0);
    ExpectSamePlace(OnPage(a), pa, "a in the group");
    ExpectSamePlace(OnPage(b), pb, "b in the group");
    const TransformRow g = Transform(group);
    EXPECT_NEAR(g.Width.value, std::max(pa.x + pa.width / 2, pb.x + pb.width / 2) -
                                   std::min(pa.x - pa.width / 2, pb.x - pb.width / 2), 0.05);

    Undo();
    EXPECT_EQ(Record(a).parent, 0);
    EXPECT_EQ(Record(b).parent, 0);
    EXPECT_FALSE(Exists(group));
    ExpectSamePlace(OnPage(a), pa, "a after Undo");
    Redo();
    const WORD again = Record(a).parent;
    ASSERT_NE(again, 0);
    EXPECT_EQ(Record(b).parent, again);
    ExpectSamePlace(OnPage(b), pb, "b after Redo");

    ClickEmpty();
    Click(a);  // the group, the top-level shape under the mouse
    ASSERT_EQ(TopItems(), 1);
    EXPECT_TRUE(IsEnabled(1052));
    user_input::Ctrl('U');
    Idle();
    EXPECT_WHOLE_REPAINT("Ctrl+U");
    EXPECT_EQ(Record(a).parent, 0);
    EXPECT_EQ(Record(b).parent, 0);
    EXPECT_FALSE(Exists(again));
    ExpectSamePlace(OnPage(a), pa, "a ungrouped");
    ExpectSamePlace(OnPage(b), pb, "b ungrouped");
    Undo();
    EXPECT_EQ(Record(a).parent, again);
    Redo();
    EXPECT_EQ(Record(a).parent, 0);
}

// Add to Group takes a third box into the group; Remove from Group, with
// the box selected inside the group, takes it out again above the group;
// both with Undo and Redo.
TEST_F(GroupingScenario, AddToGroupAndRemoveFromGroupMoveOneBox) {
    const std::vector<WORD> boxes = Boxes();
    ASSERT_GE(boxes.size(), 3u);
    const WORD a = boxes[0], b = boxes[1], c = boxes[2];
    const PagePlace pc = OnPage(c);
    Click(a);
    Click(b, true);
    user_input::Ctrl('G');
    Idle();
    const WORD group = Record(a).parent;
    ASSERT_NE(group, 0);
    ClickEmpty();
    Click(c);
    Click(a, true);  // the group
    ASSERT_EQ(TopItems(), 2);
    EXPECT_TRUE(IsEnabled(1053));
    Grouping('A');
    EXPECT_EQ(Record(c).parent, group);
    ExpectSamePlace(OnPage(c), pc, "c in the group");
    Undo();
    EXPECT_EQ(Record(c).parent, 0);
    Redo();
    ASSERT_EQ(Record(c).parent, group);

    ClickEmpty();
    Click(c);  // the group
    Click(c);  // then the box inside it
    const SelectionHeader* h = SelectionHeaderOf(view->selectionRef);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->topOpenedGroups, 1) << "the second click selects inside the group";
    EXPECT_TRUE(IsEnabled(1054));
    Grouping('R');
    EXPECT_EQ(Record(c).parent, 0);
    EXPECT_EQ(Record(a).parent, group);
    ExpectSamePlace(OnPage(c), pc, "c out of the group");
    Undo();
    EXPECT_EQ(Record(c).parent, group);
    Redo();
    EXPECT_EQ(Record(c).parent, 0);
}

// The Edit menu's Object item on a selected group opens the group in a
// drawing window of its own.
TEST_F(GroupingScenario, TheObjectItemOpensTheGroupsWindow) {
    const std::vector<WORD> boxes = Boxes();
    ASSERT_GE(boxes.size(), 2u);
    Click(boxes[0]);
    Click(boxes[1], true);
    user_input::Ctrl('G');
    Idle();
    const WORD group = Record(boxes[0]).parent;
    ASSERT_NE(group, 0);
    ClickEmpty();
    Click(boxes[0]);
    user_input::Menu('E', 'O');
    Idle();
    EXPECT_WHOLE_REPAINT("Edit > Open Group");
    int shown = 0;
    for (DocWindowRecord* w = doc->firstWindow; w; w = w->next) {
        const DrawingViewRecord* v = GetDrawingView(w->window);
        if (v && v->shownSheetId == group) ++shown;
        if (w->next == doc->firstWindow) break;
    }
    EXPECT_EQ(shown, 1) << "one window shows the group";
}

// The grouping commands' cases, run on what the view has selected.
class GroupingCases : public GroupingScenario {
protected:
    void Select(std::initializer_list<WORD> shapes) {
        ASSERT_EQ(ClearSelection(view, 0), 0);
        for (WORD s : shapes) ASSERT_EQ(SelectShapeInView(view, s, false), 0);
        Idle();
    }
    WORD Run(WORD command) {
        const WORD e = RunCommand(window, command, nullptr);
        Idle();
        ClearErrorTrace();
        return e;
    }
    void SetCell(WORD sheet, WORD row, BYTE cell, double value, BYTE unit = 0) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        ASSERT_EQ(SeekSheet(&c, sheet), 0);
        if (unit) ASSERT_EQ(SetCellNumber(&c, kSectionSingleRows, row, cell, value, unit, nullptr), 0);
        else ASSERT_EQ(SetCellInteger(&c, kSectionSingleRows, row, cell, static_cast<WORD>(value), nullptr), 0);
        ReleaseSheetCursor(&c);
        Idle();
    }
    std::vector<WORD> PageMembers() { return sheet_places::MembersOf(view, 0); }
};

constexpr BYTE kUnitRadians = 81;

// Rotated and flipped members grouped, the group then turned and flipped,
// and ungrouped: every member keeps the pin, size and angle it showed.
TEST_F(GroupingCases, RotatedAndFlippedMembersKeepTheirPlaceThroughGroupAndUngroup) {
    const std::vector<WORD> boxes = Boxes();
    ASSERT_GE(boxes.size(), 2u);
    const WORD a = boxes[0], b = boxes[1];
    SetCell(a, 1, 6, 0.5, kUnitRadians);
    SetCell(a, 1, 7, 1);
    SetCell(b, 1, 6, -0.3, kUnitRadians);
    SetCell(b, 1, 8, 1);
    const PagePlace pa = OnPage(a), pb = OnPage(b);
    Select({a, b});
    ASSERT_EQ(Run(kCmdGroup), 0);
    const WORD group = Record(a).parent;
    ASSERT_NE(group, 0);
    ExpectSamePlace(OnPage(a), pa, "a grouped");
    ExpectSamePlace(OnPage(b), pb, "b grouped");
    SetCell(group, 1, 6, 0.7, kUnitRadians);
    SetCell(group, 1, 7, 1);
    const PagePlace ta = OnPage(a), tb = OnPage(b);
    Select({group});
    ASSERT_EQ(Run(kCmdUngroup), 0);
    EXPECT_EQ(Record(a).parent, 0);
    ExpectSamePlace(OnPage(a), ta, "a ungrouped from the turned group");
    ExpectSamePlace(OnPage(b), tb, "b ungrouped from the turned group");
    // The flips combine: a (FlipX) in a FlipX group shows unflipped.
    EXPECT_EQ(Transform(a).FlipX, 0);
    EXPECT_EQ(Transform(b).FlipX, 1);
}

// One shape makes a group of its own rectangle; grouping keeps the members'
// order and puts the group on top, the other shapes in their order.
TEST_F(GroupingCases, GroupingKeepsTheOrderAndPutsTheGroupOnTop) {
    const std::vector<WORD> boxes = Boxes();
    ASSERT_GE(boxes.size(), 3u);
    const PagePlace p0 = OnPage(boxes[0]);
    Select({boxes[0]});
    ASSERT_EQ(Run(kCmdGroup), 0);
    const WORD single = Record(boxes[0]).parent;
    const TransformRow g = Transform(single);
    EXPECT_NEAR(g.PinX.value, p0.x, 1e-6);
    EXPECT_NEAR(g.Width.value, p0.width, 1e-6);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    Idle();
    const std::vector<WORD> before = PageMembers();
    Select({boxes[2], boxes[0]});
    ASSERT_EQ(Run(kCmdGroup), 0);
    const std::vector<WORD> after = PageMembers();
    const WORD group = Record(boxes[0]).parent;
    ASSERT_EQ(after.back(), group);
    std::vector<WORD> rest;
    for (WORD id : before)
        if (id != boxes[0] && id != boxes[2]) rest.push_back(id);
    rest.push_back(group);
    EXPECT_EQ(after, rest);
    const std::vector<WORD> members = sheet_places::MembersOf(view, group);
    EXPECT_EQ(members, (std::vector<WORD>{boxes[0], boxes[2]})) << "the page's order, not the selection's";
}

// A locked group is not dissolved (915); a rotated group's guides go with
// it; removing a group's last member deletes the group.
TEST_F(GroupingCases, LockedGroupsGuidesOfTurnedGroupsAndTheLastMember) {
    const std::vector<WORD> boxes = Boxes();
    ASSERT_GE(boxes.size(), 2u);
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    WORD guide = 0xFFFF;
    ASSERT_EQ(CreateGuide(&c, 0, 3, 0, OnPage(boxes[0]).y, nullptr, &guide), 0);
    ReleaseSheetCursor(&c);
    Idle();
    Select({boxes[0], guide});
    ASSERT_EQ(Run(kCmdGroup), 0);
    const WORD group = Record(boxes[0]).parent;
    ASSERT_EQ(Record(guide).parent, group);
    {
        SheetCursor p{};
        InitSheetCursor(&p, view->shownSheetRef, 0);
        ASSERT_EQ(SeekSheet(&p, group), 0);
        ASSERT_EQ(InsertRows(&p, kSectionSingleRows, kProtectionRowType, kProtectionRow, 0xFFFF, nullptr, nullptr), 0);
        ReleaseSheetCursor(&p);
    }
    SetCell(group, kProtectionRow, 13, 1);
    Select({group});
    EXPECT_EQ(Run(kCmdUngroup), kErrGroupLocked);
    EXPECT_EQ(Record(boxes[0]).parent, group);
    SetCell(group, kProtectionRow, 13, 0);
    SetCell(group, 1, 6, 0.25, kUnitRadians);
    Select({group});
    ASSERT_EQ(Run(kCmdUngroup), 0);
    EXPECT_EQ(Record(boxes[0]).parent, 0);
    EXPECT_FALSE(Exists(guide)) << "a turned group's guide is deleted";

    Select({boxes[1]});
    ASSERT_EQ(Run(kCmdGroup), 0);
    const WORD lone = Record(boxes[1]).parent;
    ASSERT_EQ(ClearSelection(view, 0), 0);
    ASSERT_EQ(SelectShapeInView(view, lone, false), 0);
    ASSERT_EQ(SelectShapeInView(view, boxes[1], false), 0);
    ASSERT_EQ(Run(1054), 0);  // Remove from Group
    EXPECT_EQ(Record(boxes[1]).parent, 0);
    EXPECT_FALSE(Exists(lone)) << "the group of no member is deleted";
}

// Outside a drawing view every command is disabled and does nothing; undo
// without a log is 2909; Add to Group names its 4-byte record.
TEST_F(GroupingCases, PhasesOutsideADrawingView) {
    for (WORD id : {kCmdGroup, kCmdUngroup, kCmdAddToGroup, WORD(1054), kCmdConvertToGroup}) {
        ActionContext c{};
        c.commandId = id;
        c.commandWindow = App().frameWindow;
        c.phase = kPhaseEnable;
        PhaseStateRecord state{0, 0, kStateEnabled};
        EXPECT_EQ(GroupingCommandProcs(&c, &state), 0);
        EXPECT_EQ(state.state, 0) << id;
        c.phase = kPhaseDo;
        EXPECT_EQ(GroupingCommandProcs(&c, nullptr), 0) << id;
        c.phase = kPhaseUndo;
        EXPECT_EQ(GroupingCommandProcs(&c, nullptr), kErrUndoWithoutLog) << id;
        c.phase = kPhaseDescribe;
        c.commandWindow = window;
        CommandProperties p{};
        EXPECT_EQ(GroupingCommandProcs(&c, &p), 0);
        EXPECT_EQ(p.parameterSize, id == kCmdAddToGroup ? 4 : 0) << id;
        EXPECT_TRUE(p.flags & kPropWaitCursor) << id;
    }
    ClearErrorTrace();
}

// Adding to a rotated group with a guide selected asks: Cancel changes
// nothing, OK adds the shapes and leaves the guide.
TEST_F(GroupingCases, AddingGuidesToATurnedGroupAsks) {
    const std::vector<WORD> boxes = Boxes();
    ASSERT_GE(boxes.size(), 3u);
    Select({boxes[0], boxes[1]});
    ASSERT_EQ(Run(kCmdGroup), 0);
    const WORD group = Record(boxes[0]).parent;
    SetCell(group, 1, 6, 0.4, kUnitRadians);
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    WORD guide = 0xFFFF;
    ASSERT_EQ(CreateGuide(&c, 0, 3, 0, 1.0, nullptr, &guide), 0);
    ReleaseSheetCursor(&c);
    const PagePlace p2 = OnPage(boxes[2]);
    SetAlertResponse(IDCANCEL);
    Select({group, boxes[2], guide});
    EXPECT_EQ(Run(kCmdAddToGroup), kErrCancelled);
    EXPECT_EQ(Record(boxes[2]).parent, 0);
    SetAlertResponse(IDOK);
    Select({group, boxes[2], guide});
    EXPECT_EQ(Run(kCmdAddToGroup), 0);
    SetAlertResponse(0);
    EXPECT_EQ(Record(boxes[2]).parent, group);
    EXPECT_EQ(Record(guide).parent, 0);
    ExpectSamePlace(OnPage(boxes[2]), p2, "the box in the turned group");
}

// A group in which a member is selected is neither grouped nor ungrouped.
TEST_F(GroupingCases, AGroupWithASelectedMemberIsLeftAlone) {
    const std::vector<WORD> boxes = Boxes();
    ASSERT_GE(boxes.size(), 3u);
    Select({boxes[0], boxes[1]});
    ASSERT_EQ(Run(kCmdGroup), 0);
    const WORD opened = Record(boxes[0]).parent;
    Select({opened, boxes[0], boxes[2]});
    const SelectionHeader* h = SelectionHeaderOf(view->selectionRef);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->topOpenedGroups, 1);
    ASSERT_EQ(Run(kCmdGroup), 0);
    const WORD group = Record(boxes[2]).parent;
    EXPECT_NE(group, 0);
    EXPECT_NE(group, opened);
    EXPECT_EQ(Record(opened).parent, 0) << "the opened group stays on the page";
    EXPECT_EQ(sheet_places::MembersOf(view, group), (std::vector<WORD>{boxes[2]}));
    Select({opened, boxes[0]});
    ASSERT_EQ(Run(kCmdUngroup), 0);
    EXPECT_EQ(Record(boxes[0]).parent, opened) << "Ungroup leaves it too";
}

}  // namespace
