/*
 * Drives selecting and deselecting on a view and checks that three records keep in step: the items
 * with their flags, the header's primary and counts, and the outline cache's entries in order.
 * Most tests make shapes, cache their extents, since entries are built from cached corners, and
 * then change the selection through the view. Later tests read the same selection as a command
 * does, through an action context, and run the command that clears it. The object path check
 * stands apart and needs no view.
 */
#include "drawwin/select/selection_list.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "drawwin/select/action_selection.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/select/select_commands.h"
#include "drawwin/select/tests/selection_fixture.h"
#include "platform/kernel/handles.h"
#include "platform/user/input/keyboard.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"

namespace {

using select_test::SelectionTest;

class SelectionListTest : public SelectionTest {
protected:
    void ThreeShapes() {
        // Extents are given as left, right, bottom, top: shape 2 spans 2 to 2.5 across and 1 to 2
        // upwards, so the three do not overlap.
        for (WORD id = 1; id <= 3; ++id) Shape(id, {id * 1.0, id + 0.5, 1, 2});
        Cache();
    }
    // A group 10 with members 11 and 12, then shape 1 beside it.
    void GroupAndShape() {
        Shape(10, {1, 3, 1, 3}, kSheetGroup);
        Shape(11, {1, 2, 1, 2}, kSheetShape, 10);
        Shape(12, {2, 3, 2, 3}, kSheetShape, 10);
        Shape(1, {5, 6, 5, 6});
        Cache();
    }
    // Flags gives all bits set for a shape that is not selected, which would pass the bit test, so
    // that value is ruled out first.
    bool Primary(WORD shape) { return Flags(shape) != 0xFFFFFFFF && (Flags(shape) & kItemPrimary); }
    void Shift(bool down) {
        // Replaces the state of all 256 keys, with the high bit meaning down. The state outlasts
        // the call, so a test has to release Shift again itself.
        std::array<BYTE, 256> keys{};
        if (down) keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys.data());
    }
    // The rows of connection points selected under the shape's item.
    std::vector<WORD> SelectedPoints(WORD shape) {
        std::vector<WORD> out;
        BlockRef* item = nullptr;
        if (GetSelectionItem(view->selectionRef, &item, shape) != 0) return out;
        BlockRef* section = nullptr;
        // The points hang below the shape's item in a section item, whose key ends in 7, the
        // connection section. Without that item no point is selected and the list stays empty.
        if (FindSelectionItem(item, 113, 7, &section) == 0) {
            BlockRef* row = nullptr;
            ErrorCode e = OpenBlockStep(section, &row, 0, kStepFirst);
            while (e == 0) {
                WORD key[2];
                // A row item starts with two words, the second being the row number. Stepping
                // moves the same reference along, so one release after the loop is enough.
                std::memcpy(key, row->address, sizeof key);
                out.push_back(key[1]);
                e = StepBlockRef(row, kStepNext);
            }
            if (row) ReleaseBlock(&row, nullptr, 0);
            ReleaseBlock(&section, nullptr, 0);
        }
        ReleaseSelectionItem(&item);
        return out;
    }
};

TEST_F(SelectionListTest, TheFirstSelectedIsPrimaryUntilDeselected) {
    ThreeShapes();
    for (WORD id = 1; id <= 3; ++id) ASSERT_EQ(SelectShapeInView(view, id, true), 0);
    EXPECT_TRUE(Primary(1));
    EXPECT_FALSE(Primary(2));
    EXPECT_EQ(Header().primary, 1);
    EXPECT_EQ(Entries(), (std::vector<WORD>{1, 2, 3}));
    EXPECT_EQ(Entry(1).handles[kHandleTop].flags & kHandlePrimary, kHandlePrimary);
    // Selecting again is no error and changes nothing.
    EXPECT_EQ(SelectShapeInView(view, 2, true), 0);
    EXPECT_EQ(Entries(), (std::vector<WORD>{1, 2, 3}));

    ASSERT_EQ(DeselectShapeInView(view, 1, true), 0);
    // The primary passes to the next shape in order, and both the item's flag and the header have
    // to follow.
    EXPECT_TRUE(Primary(2));
    EXPECT_EQ(Header().primary, 2);
    EXPECT_EQ(Entries(), (std::vector<WORD>{2, 3}));
    // The new primary's handles were refreshed as the primary's.
    EXPECT_EQ(Entry(2).handles[kHandleTop].flags & kHandlePrimary, kHandlePrimary);
    EXPECT_EQ(DeselectShapeInView(view, 1, true), 0);  // not selected: success

    ASSERT_EQ(ClearSelection(view, 0), 0);
    // A primary of 0 in the header means that there is none.
    EXPECT_EQ(Header().primary, 0);
    EXPECT_EQ(Header().topItems, 0);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(SelectionListTest, AMemberOpensItsGroupAndThePrimaryMovesOn) {
    GroupAndShape();
    ASSERT_EQ(SelectShapeInView(view, 10, true), 0);
    ASSERT_EQ(SelectShapeInView(view, 1, true), 0);
    EXPECT_TRUE(Primary(10));
    // Selecting member 11 turns its selected group 10 into an opened one, which cannot be primary,
    // so shape 1 takes over. The group keeps its item and its entry.
    ASSERT_EQ(SelectShapeInView(view, 11, true), 0);
    EXPECT_TRUE(Flags(10) & kItemOpenedGroup);
    EXPECT_FALSE(Primary(10));
    EXPECT_TRUE(Primary(1));
    EXPECT_TRUE(Flags(11) & kItemInside);
    EXPECT_EQ(Entries(), (std::vector<WORD>{10, 1, 11}));
    // The last member leaves: the group closes and, the earliest direct
    // item, is primary again.
    ASSERT_EQ(DeselectShapeInView(view, 11, true), 0);
    // An unselected shape would show all bits set, so a clear bit also proves that the group
    // itself is still selected.
    EXPECT_FALSE(Flags(10) & kItemOpenedGroup);
    EXPECT_TRUE(Primary(10));
    EXPECT_FALSE(Primary(1));
    EXPECT_EQ(Entries(), (std::vector<WORD>{10, 1}));
}

TEST_F(SelectionListTest, AMemberSelectedAloneBringsItsGroupWithAnEntry) {
    GroupAndShape();
    ASSERT_EQ(SelectShapeInView(view, 12, true), 0);
    EXPECT_TRUE(Flags(10) & kItemOpenedGroup);
    EXPECT_FALSE(Primary(10));
    EXPECT_EQ(Header().primary, 0);  // an opened group is never primary
    // The group was never selected by the test. It is added on the way to its member, which is why
    // its entry comes first.
    EXPECT_EQ(Entries(), (std::vector<WORD>{10, 12}));
}

TEST_F(SelectionListTest, NoticeOfDeletedRowsOnAGroupDropsItsMembers) {
    GroupAndShape();
    ASSERT_EQ(SelectShapeInView(view, 11, true), 0);
    ASSERT_EQ(SelectShapeInView(view, 12, true), 0);
    ASSERT_EQ(RefreshSelectedShape(view, 2106, 10), 0);  // opened: members go too
    EXPECT_EQ(Flags(11), 0xFFFFFFFFu);
    ASSERT_EQ(SelectShapeInView(view, 1, true), 0);
    ASSERT_EQ(RefreshSelectedShape(view, 2108, 1), 0);
    EXPECT_NE(Flags(1), 0xFFFFFFFFu);
    // After the first refresh group 10 is a plain selected item: its members have gone, it is
    // closed, and it still has an entry ahead of shape 1.
    EXPECT_FALSE(Flags(10) & kItemOpenedGroup);
    EXPECT_EQ(Entries(), (std::vector<WORD>{10, 1}));
    EXPECT_EQ(RefreshSelectedShape(view, 2108, 12), 0);  // not selected
    EXPECT_EQ(RefreshSelectedShape(nullptr, 2108, 1), kErrNoMessageView);
    ClearErrorTrace();
}

// A shape not drawn yet (just made) is selected with an entry that shows no
// handles until its drawing refreshes it.
TEST_F(SelectionListTest, AShapeNotDrawnYetIsSelectedWithoutHandles) {
    AddShape(5, kSheetShape, page_test::kPage);  // never drawn: no cached corners
    Shape(1, {1, 2, 1, 2});
    // The result is 1 here because shape 5 has no extent, so the fixture's Cache, which insists on
    // 0, cannot be used.
    ASSERT_EQ(UpdateRenderCache(&view->render, store, page_test::kPage), 1);
    ASSERT_EQ(SelectShapeInView(view, 5, true), 0);
    EXPECT_NE(Flags(5), 0xFFFFFFFFu);
    for (const HandleRecord& h : Entry(5).handles) EXPECT_FALSE(h.flags & kHandleShown);
    EXPECT_EQ(SelectShapeInView(view, 1, true), 0);
    // Entry returns a zeroed copy for a shape without an entry, which would also show no handles.
    // This list proves that shape 5 really has one.
    EXPECT_EQ(Entries(), (std::vector<WORD>{5, 1}));
}

TEST_F(SelectionListTest, ConnectionPointsByPressAndClick) {
    ThreeShapes();
    AddConnectionPoint(2, 0.1, 0.1);
    view->connectDisplay = 1;
    ASSERT_EQ(SelectShapeInView(view, 1, true), 0);
    // Stands in for the hit test: the pointer is over row 0 of shape 2's connection points. The
    // second argument of SelectConnectionPoint is 0 for the press and 1 for the released click.
    view->hitShape = 2;
    view->hitConnection = 0;
    Shift(false);
    // A press on an unselected shape's point clears the selection first.
    ASSERT_EQ(SelectConnectionPoint(view, 0), 0);
    EXPECT_EQ(Flags(1), 0xFFFFFFFFu);
    EXPECT_EQ(SelectedPoints(2), (std::vector<WORD>{0}));
    EXPECT_EQ(Header().connectionPoints, 1);
    // A press on the selected point keeps it for the drag.
    ASSERT_EQ(SelectConnectionPoint(view, 0), 0);
    EXPECT_EQ(SelectedPoints(2), (std::vector<WORD>{0}));
    // Shift+click toggles the point off and back on.
    Shift(true);
    ASSERT_EQ(SelectConnectionPoint(view, 1), 0);
    EXPECT_TRUE(SelectedPoints(2).empty());
    ASSERT_EQ(SelectConnectionPoint(view, 1), 0);
    EXPECT_EQ(SelectedPoints(2), (std::vector<WORD>{0}));
    // A click released on a selected point deselects the points, keeping the shape.
    Shift(false);
    ASSERT_EQ(SelectConnectionPoint(view, 1), 0);
    EXPECT_TRUE(SelectedPoints(2).empty());
    EXPECT_NE(Flags(2), 0xFFFFFFFFu);
    EXPECT_EQ(Header().connectionPoints, 0);
}

TEST_F(SelectionListTest, ResetGivesAnEmptyConsistentSelection) {
    ThreeShapes();
    ASSERT_EQ(SelectShapeInView(view, 1, true), 0);
    ASSERT_EQ(ResetSelection(view), 0);
    EXPECT_EQ(Header().topItems, 0);
    // The reset selection has to name the page again, or it would not match the sheet whose shapes
    // are selected next.
    EXPECT_EQ(Header().pageSheet, page_test::kPage);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(SelectShapeInView(view, 2, true), 0);
    EXPECT_EQ(Entries(), (std::vector<WORD>{2}));
}

TEST_F(SelectionListTest, TheTwentySixthShapeTurnsEntriesIntoOutlines) {
    // Shape 1 is selected first and is the primary throughout, so the checks below cover the
    // primary, an ordinary shape and the last one added.
    for (WORD id = 1; id <= 26; ++id) Shape(id, {id * 0.2, id * 0.2 + 0.5, 1, 2});
    Cache();
    for (WORD id = 1; id <= 25; ++id) ASSERT_EQ(SelectShapeInView(view, id, true), 0);
    EXPECT_TRUE(Entry(3).handles[kHandleTop].flags & kHandleShown);
    ASSERT_EQ(SelectShapeInView(view, 26, true), 0);
    // Crossing the limit rewrites the entries already there: all flags go, even the primary mark
    // on shape 1.
    for (WORD id : {1, 3, 26}) EXPECT_EQ(Entry(id).handles[kHandleTop].flags, 0) << id;
    ASSERT_EQ(DeselectShapeInView(view, 26, true), 0);
    EXPECT_TRUE(Entry(3).handles[kHandleTop].flags & kHandleShown);
    // Back at 25 the handles are rebuilt, and the primary mark with them. It comes from the
    // selection, as the entry had lost it.
    EXPECT_TRUE(Entry(1).handles[kHandleTop].flags & kHandlePrimary);
}

TEST_F(SelectionListTest, AShapeDeletedElsewhereLeavesOnRefresh) {
    ThreeShapes();
    ASSERT_EQ(SelectShapeInView(view, 1, true), 0);
    ASSERT_EQ(SelectShapeInView(view, 2, true), 0);
    BlockRef* sheet = nullptr;
    ASSERT_EQ(OpenBlockById(store, &sheet, 1, 0), 0);
    // The sheet is deleted behind the selection's back, so item and entry 1 remain until the
    // refresh finds no shape for them. The reference outlives the deletion and still has to be
    // released.
    ASSERT_EQ(DeleteBlock(sheet), 0);
    ReleaseBlock(&sheet, nullptr, 0);
    ASSERT_EQ(RefreshOutlineCache(view), 0);
    EXPECT_EQ(Flags(1), 0xFFFFFFFFu);
    EXPECT_EQ(Entries(), (std::vector<WORD>{2}));
    ClearErrorTrace();
}

TEST(ObjectPath, SoundOnlyWithAnEndMarkWithinItsLength) {
    struct Case {
        std::vector<WORD> words;
        bool sound;
    };
    // The first word is the length in bytes, itself included. In the first case 6 bytes are three
    // words and the last is the end mark 0xFFFF; in the third the same 6 bytes end after the 4,
    // just before the mark.
    const Case cases[] = {
        {{6, 3, 0xFFFF}, true},
        {{8, 3, 4, 0xFFFF}, true},
        {{6, 3, 4, 0xFFFF}, false},    // the mark lies past the length
        {{2}, false},                  // nothing after the length
        {{4, 3}, false},               // no mark
        {{260, 3, 0xFFFF}, false},     // longer than the record
    };
    for (const Case& c : cases) {
        // The words are copied into a zeroed buffer of full record size, and that size is passed,
        // so a path is judged by its own length word and not by the buffer's end.
        std::vector<BYTE> bytes(sizeof(ObjectPath), 0);
        std::memcpy(bytes.data(), c.words.data(), c.words.size() * 2);
        EXPECT_EQ(IsObjectPathSound(bytes.data(), bytes.size()), c.sound) << c.words[0];
    }
    // The longest path that fits: 258 bytes, with the end mark in the last word at offset 256. The
    // zero words in between neither end the path nor spoil it.
    std::vector<BYTE> full(sizeof(ObjectPath), 0);
    const WORD length = 258, last = 0xFFFF;
    std::memcpy(full.data(), &length, 2);
    std::memcpy(full.data() + 256, &last, 2);
    EXPECT_TRUE(IsObjectPathSound(full.data(), full.size()));
}

}  // namespace

namespace {

// What the point-list commands (Fit Curve) see of a command's selection.
TEST_F(SelectionListTest, ACommandSeesTheSelectionItemByItem) {
    GroupAndShape();
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    ASSERT_EQ(SelectShapeInView(view, 11, false), 0);
    ActionContext action{};
    // The operand is a 32-bit field, so the selection's address goes in as a handle, which has to
    // be released at the end.
    const DWORD handle = AddressToHandle32(view->selectionRef);
    action.operand = handle;  // the operand names the selection
    std::vector<std::pair<WORD, WORD>> seen;
    WORD kind = 0, flags = 0, sheet = 0;
    // The index runs over direct items and members alike, and a result of 0 past the last one ends
    // the loop.
    for (INT i = 0; ActionSelectionEntry(&action, i, &kind, &flags, &sheet); ++i) seen.emplace_back(kind, sheet);
    // Direct items in order, members after their group.
    EXPECT_EQ(seen, (std::vector<std::pair<WORD, WORD>>{{72, 1}, {71, 10}, {72, 11}}));
    EXPECT_EQ(ActionSelectionEntry(&action, -1, &kind, &flags, &sheet), 0);
    // Without an operand, the selection of the command's drawing view.
    action.operand = 0;
    // With neither an operand nor a window there is no selection to look in, so the result is 0
    // even for index 0.
    EXPECT_EQ(ActionSelectionEntry(&action, 0, &kind, &flags, &sheet), 0);
    action.commandWindow = window;
    ASSERT_EQ(ActionSelectionEntry(&action, 2, &kind, &flags, &sheet), 1);
    EXPECT_EQ(sheet, 11);
    ReleaseHandle32(handle);
}

}  // namespace

namespace {

// Command handlers are plain functions without access to the fixture, so they count their runs in
// globals, which the test sets to 0 before use.
int g_previewRuns = 0, g_painterRuns = 0;
WORD FakePreview(ActionContext*, void*) { return ++g_previewRuns, 0; }
WORD FakePainter(ActionContext*, void*) { return ++g_painterRuns, 0; }

TEST_F(SelectionListTest, DeselectAllLeavesPreviewOrThePainterFirst) {
    ThreeShapes();
    InitCommandTable();
    SetCommandHandler(kCmdPrintPreview, &FakePreview);
    SetCommandHandler(kCmdFormatPainter, &FakePainter);
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    ActionContext c{};
    c.commandId = kCmdDeselectAll;
    c.phase = kPhaseDo;
    c.source = kSourceMenu;
    c.commandWindow = window;
    g_previewRuns = g_painterRuns = 0;
    view->printPreview = 1;
    // In preview the command runs the preview command instead of clearing. The fake does not leave
    // preview, so the test resets the flag itself before the next step.
    ASSERT_EQ(DeselectAllCommand(&c, nullptr), 0);
    EXPECT_EQ(g_previewRuns, 1);
    EXPECT_TRUE(Primary(1)) << "the selection stays";
    view->printPreview = 0;
    view->toolMode = 1 | kToolFormatPainterBit;
    ASSERT_EQ(DeselectAllCommand(&c, nullptr), 0);
    EXPECT_EQ(g_painterRuns, 1);
    EXPECT_TRUE(Primary(1));
    view->toolMode = 1;
    // With neither mode on, the same call at last clears the selection.
    ASSERT_EQ(DeselectAllCommand(&c, nullptr), 0);
    EXPECT_EQ(Header().topItems, 0);
    // The command table is shared beyond this test, so the fakes are taken out again.
    SetCommandHandler(kCmdPrintPreview, nullptr);
    SetCommandHandler(kCmdFormatPainter, nullptr);
}

}  // namespace
