/*
 * Checks how sheets join, leave and move within groups, and what undo puts back. Each test looks
 * at a change from two sides, the ordered member rows of the group and the parent stored in the
 * member's own record, because an edit has to keep the two in step. Members, Parent and Layer work
 * through cursors of their own, while SetLayers and Layers move the fixture's shared cursor c. The
 * tests therefore seek c again before a call that depends on where it stands.
 */
#include "model/structure/group_members.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/eval/formula_sheet_links.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/store_formula.h"
#include "model/shapes/layers.h"
#include "model/shapes/shape_cells.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_names.h"
#include "model/tests/model_fixture.h"
#include "shell/actions/undo.h"

namespace model_test {
namespace {

class GroupMembersTest : public ModelTest {
protected:
    // Page 1 with shapes 3, 4 and 5 as members; group 2 and shape 6 on no page.
    void SetUp() override {
        ModelTest::SetUp();
        MakeSheet(store, 1, kSheetPage);
        MakeSheet(store, 2, kSheetGroup);
        for (WORD s : {3, 4, 5, 6}) MakeSheet(store, s);
        for (WORD s : {3, 4, 5}) ASSERT_EQ(AddSheetToGroup(store, 1, s, kAtEnd, nullptr), 0);
        ResetChangeList(Changes());
    }
    // Gives the member ids in row order, which is the order the tests compare. A sheet whose
    // members section cannot be sought gives an empty list, and any nonzero code from StepRow ends
    // the walk.
    std::vector<WORD> Members(WORD group) {
        std::vector<WORD> out;
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        if (SeekSheetCell(&t, group, kSectionMembers, kNoRow, kNoCell) == 0)
            for (ErrorCode e = StepRow(&t, kStepFirst); e == 0; e = StepRow(&t, kStepNext)) {
                // A member row begins with the sheet's id followed by its type. The type is
                // expected to be a shape, so this helper does not suit a group that holds other
                // groups or guides.
                WORD words[2];
                std::memcpy(words, t.rowRef->address, sizeof words);
                EXPECT_EQ(words[1], kSheetShape);
                out.push_back(words[0]);
            }
        ReleaseSheetCursor(&t);
        return out;
    }
    // A layer of the page's layer rows (sheet 0 holds them) with the properties.
    void Layer(const char* name, LayerProperties p) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        // The seek fails on the first call, when sheet 0 is not there yet. The second seek is
        // needed because MakeSheet is not given the cursor and so cannot place it.
        if (SeekSheet(&t, 0) != 0) MakeSheet(store, 0, kSheetPage);
        ASSERT_EQ(SeekSheet(&t, 0), 0);
        WORD row = kNoLayerRow;
        ASSERT_EQ(AddLayer(&t, name, &row, nullptr), 0);
        ASSERT_EQ(SetLayerProperties(&t, row, nullptr, p, nullptr), 0);
        ReleaseSheetCursor(&t);
        ClearErrorTrace();
    }
    // The sheet's list of layers (its LayerMember cell); "(none)" without one.
    void SetLayers(WORD sheet, const char* list) {
        ASSERT_EQ(SeekSheet(&c, sheet), 0);
        // A sheet may have no such row yet, so it is ensured before its cell is written.
        ASSERT_EQ(EnsureSingleRow(&c, kLayerMemberRow, kLayerMemberRowType, nullptr), 0);
        ASSERT_EQ(SetCellString(&c, kSectionSingleRows, kLayerMemberRow, 0, list, nullptr), 0);
    }
    std::string Layers(WORD sheet) {
        ValueRecord v;
        InitValue(&v);
        std::string s = "(none)";
        EXPECT_EQ(SeekSheet(&c, sheet), 0);
        if (ReadCellValue(&c, kSectionSingleRows, kLayerMemberRow, 0, &v) == 0 && ValueStringText(&v))
            s = ValueStringText(&v);
        FreeValue(&v);
        return s;
    }
    // Gives 0 if the sheet is not found; a sheet in no group gives the kNoSheetId held in its
    // record.
    WORD Parent(WORD sheet) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        WORD p = 0;
        if (SeekSheet(&t, sheet) == 0) p = reinterpret_cast<const SheetRecord*>(t.sheetRef->address)->parent;
        ReleaseSheetCursor(&t);
        return p;
    }
};

TEST_F(GroupMembersTest, MembersJoinInStackingOrderAndMoveBetweenGroups) {
    EXPECT_EQ(Members(1), (std::vector<WORD>{3, 4, 5}));
    EXPECT_EQ(Parent(4), 1);
    // A shape joining a group leaves its layers: the group's are its own.
    Layer("Seen", {1, 1, 0, 0, 1, 1, 255, 0});
    SetLayers(6, "0");
    // Position 1 puts shape 6 between 3 and 4, so 3, 4, 5 becomes 3, 6, 4, 5. Slots count from 0,
    // which makes 4's slot 2; a sheet that is no member gives 0xFFFF.
    ASSERT_EQ(AddSheetToGroup(store, 1, 6, 1, nullptr), 0);
    EXPECT_EQ(Layers(6), "");
    EXPECT_EQ(Members(1), (std::vector<WORD>{3, 6, 4, 5}));
    EXPECT_EQ(GetMemberSlot(store, 1, 4), 2);
    EXPECT_EQ(GetMemberSlot(store, 1, 2), 0xFFFF);
    // A member of another group leaves it, keeping its name.
    ASSERT_EQ(SetSheetName(store, 4, "Lid", nullptr), 0);
    ASSERT_EQ(AddSheetToGroup(store, 2, 4, kAtEnd, nullptr), 0);
    EXPECT_EQ(Members(1), (std::vector<WORD>{3, 6, 5}));
    EXPECT_EQ(Members(2), (std::vector<WORD>{4}));
    EXPECT_EQ(Parent(4), 2);
    EXPECT_EQ(FindFormulaSheetByName(store, "Lid"), 4);
    // Walking the members.
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    // Siblings follow the member rows and not the ids: after 3 comes 6.
    ASSERT_EQ(SeekNextSibling(&c), 0);
    EXPECT_EQ(c.sheet, 6);
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    EXPECT_EQ(SeekNextSibling(&c), kErrNoElement);
    ASSERT_EQ(SeekSheet(&c, 1), 0);
    // Two different failures: the page has members but 9 is not among them, while shape 3 has no
    // members at all.
    EXPECT_EQ(SeekGroupMember(&c, 9), kErrNoElement);
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    EXPECT_EQ(SeekGroupMember(&c, 9), kErrNoMembers);
}

TEST_F(GroupMembersTest, HiddenAndLockedLayersRefuseTheShape) {
    Layer("Hidden", {0, 1, 0, 0, 1, 1, 255, 0});
    Layer("Locked", {1, 1, 0, 1, 1, 1, 255, 0});
    // Lists name layers by row number: Hidden was added first and is row 0, Locked is row 1.
    SetLayers(6, "0");
    EXPECT_EQ(AddSheetToGroup(store, 1, 6, kAtEnd, nullptr), kErrHiddenLayer);
    SetLayers(6, "1");
    EXPECT_EQ(AddSheetToGroup(store, 1, 6, kAtEnd, nullptr), kErrLockedLayer);
    EXPECT_EQ(Layers(6), "1");  // a refused shape keeps its layers
    EXPECT_EQ(Members(1), (std::vector<WORD>{3, 4, 5}));
    EXPECT_EQ(Parent(6), kNoSheetId);
    ClearErrorTrace();
}

TEST_F(GroupMembersTest, RemovedAndMovedMembersComeBackOnUndo) {
    later.automation = true;
    SheetCursor member;
    InitSheetCursor(&member, store, 0);
    ASSERT_EQ(SeekSheet(&member, 4), 0);
    ASSERT_EQ(SeekSheet(&c, 2), 0);
    // Shape 4 belongs to page 1, so removing it through group 2 is refused and nothing needs
    // undoing.
    EXPECT_EQ(RemoveGroupMember(&c, &member, nullptr), kErrNotAMember);
    UndoLog log;
    ASSERT_EQ(SeekSheet(&c, 1), 0);
    ASSERT_EQ(RemoveGroupMember(&c, &member, &log), 0);
    EXPECT_EQ(Members(1), (std::vector<WORD>{3, 5}));
    EXPECT_EQ(Parent(4), kNoSheetId);
    ASSERT_EQ(SeekSheet(&c, 1), 0);
    ASSERT_EQ(MoveMemberTo(&c, 5, 0, &log), 0);
    EXPECT_EQ(Members(1), (std::vector<WORD>{5, 3}));
    ReleaseSheetCursor(&member);
    // Rolling back to mark 0 undoes both logged steps, the latest first: 5, 3 becomes 3, 5 again,
    // then 4 returns to its old slot between them.
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(Members(1), (std::vector<WORD>{3, 4, 5}));
    EXPECT_EQ(Parent(4), 1);
    RunDeferredActions();
    // The removal, the move and their undoing leave one event in all, for shape 4 coming back.
    ASSERT_EQ(later.events.size(), 1u);
    EXPECT_EQ(later.events[0].event, kShapeAddedEvent);
    EXPECT_EQ(later.events[0].object.shapeId, 4);
    ClearErrorTrace();
}

}  // namespace
}  // namespace model_test
