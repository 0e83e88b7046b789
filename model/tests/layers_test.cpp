/*
 * Tests the page's layer rows and the text list by which a shape says which of them it is on. A
 * list holds row numbers separated by semicolons, so deleting a layer, copying a shape to another
 * page or joining a group has to rewrite lists as well as rows. The fixture steers one shared
 * cursor c: On moves it to a sheet, and layer calls are then made with c on a shape as well as on
 * the page. The last test covers the list parser by itself, without a store.
 */
#include "model/shapes/layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/string_block.h"
#include "formula/recalc/cell_values_read.h"
#include "platform/kernel/memory.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/shapes/shape_cells.h"
#include "model/shapes/shape_protection.h"
#include "model/tests/model_fixture.h"
#include "shell/actions/undo.h"

namespace model_test {
namespace {

constexpr WORD kPage = 0;

// A page (sheet 0) whose members are the shapes and groups the tests make.
class LayersTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        MakeSheet(store, kPage, kSheetPage);
        // Layer adds through c without seeking first, so c has to stand on a sheet from the start.
        ASSERT_EQ(SeekSheet(&c, kPage), 0);
    }
    // Sheets are left closed, so that they can be deleted.
    void Shape(WORD id, WORD in = kPage, WORD type = kSheetShape, BlockRef* on = nullptr) {
        // With a store given in on, the sheet is only made there and joins no group, and the
        // argument in goes unused.
        BlockRef* s = nullptr;
        ASSERT_EQ(sheet_builder::MakeSheet(on ? on : store, id, type, &s), 0);
        ReleaseBlock(&s, nullptr, 0);
        if (on) return;
        ASSERT_EQ(AddSheetToGroup(store, in, id, kAtEnd, nullptr), 0);
    }
    // The values are visible, print, active, locked, snap, glue, color and status, in that order.
    // The null passed to SetLayerProperties leaves the name given to AddLayer in place. The row
    // returned is the number that lists use.
    WORD Layer(const char* name, LayerProperties p = {1, 1, 0, 0, 1, 1, 255, 0}) {
        WORD row = kNoLayerRow;
        EXPECT_EQ(AddLayer(&c, name, &row, nullptr), 0);
        EXPECT_EQ(SetLayerProperties(&c, row, nullptr, p, nullptr), 0);
        return row;
    }
    // The result is c itself, so the next call of On moves it too; a test that needs two sheets at
    // once brings a second cursor.
    SheetCursor* On(WORD sheet) {
        EXPECT_EQ(SeekSheet(&c, sheet), 0);
        return &c;
    }
    // Stores the text as it is, which lets tests write lists with duplicates or with rows that do
    // not exist.
    void SetMembers(WORD sheet, const char* list) {
        SheetCursor* s = On(sheet);
        ASSERT_EQ(EnsureSingleRow(s, kLayerMemberRow, kLayerMemberRowType, nullptr), 0);
        ASSERT_EQ(SetCellString(s, kSectionSingleRows, kLayerMemberRow, 0, list, nullptr), 0);
    }
    // "(none)" means there is no readable cell, as for a shape never put on a layer, while "" is a
    // list that has been emptied. Tests rely on the difference.
    std::string Members(WORD sheet) {
        ValueRecord v;
        InitValue(&v);
        std::string s = "(none)";
        if (ReadCellValue(On(sheet), kSectionSingleRows, kLayerMemberRow, 0, &v) == 0 && ValueStringText(&v))
            s = ValueStringText(&v);
        FreeValue(&v);
        return s;
    }
    std::pair<int, int> State(WORD sheet) {
        BYTE state = 0, colour = 0;
        EXPECT_EQ(GetShapeLayerState(On(sheet), &state, &colour), 0);
        return {state, colour};
    }
    // Uses its own cursor, so asking about a deleted sheet does not disturb c.
    bool Exists(WORD sheet) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        bool found = SeekSheet(&t, sheet) == 0;
        ReleaseSheetCursor(&t);
        return found;
    }
};

TEST_F(LayersTest, StateCombinesTheListedLayers) {
    const LayerProperties hiddenNoPrint{0, 0, 0, 0, 1, 1, 255, 0};
    WORD hidden = Layer("hidden", hiddenNoPrint);
    WORD printsPlain = Layer("prints", {0, 1, 0, 0, 1, 1, 255, 0});
    WORD prints5 = Layer("prints5", {0, 1, 0, 0, 1, 1, 5, 0});
    WORD red3 = Layer("red3", {1, 1, 0, 0, 1, 1, 3, 0});
    WORD red3b = Layer("red3b", {1, 1, 0, 0, 1, 1, 3, 0});
    WORD blue5 = Layer("blue5", {1, 1, 0, 0, 1, 1, 5, 0});
    WORD locked = Layer("locked", {1, 1, 0, 1, 1, 1, 255, 0});
    WORD gone = Layer("gone");
    // The row number stays usable in a list after the deletion, and such a list has to count as
    // empty.
    ASSERT_EQ(DeleteLayer(&c, gone, 0, nullptr), 0);
    auto n = [](WORD a) { return std::to_string(a); };
    // One visible layer outweighs a hidden one: red3 with hidden gives the same as red3 with
    // red3b. One locked layer is enough to lock: 0x3B is 0x33 plus 0x08, a bit that the
    // hidden-only results 10, 72 and 74 carry too. A colour is given only if the layers considered
    // agree, so locked (255) with red3 (3) gives 255.
    const struct {
        std::string list;
        int state, colour;
    } cases[] = {
        {"", 0x33, 255},
        {n(gone), 0x33, 255},                        // deleted layers only
        {"99", 0x33, 255},                           // no such row
        {n(hidden), 72, 255},                        // hidden-only counts as locked
        {n(printsPlain), 10, 255},
        {n(prints5), 74, 5},
        {n(red3) + ";" + n(blue5), 0x33, 255},       // two colours: no single colour
        {n(red3) + ";" + n(red3b), 0x73, 3},
        {n(red3) + ";" + n(hidden), 0x73, 3},        // a hidden, non-printing layer's colour is not considered
        {n(locked) + ";" + n(red3), 0x3B, 255},
    };
    Shape(1);
    for (const auto& k : cases) {
        SetMembers(1, k.list.c_str());
        EXPECT_EQ(State(1), std::make_pair(k.state, k.colour)) << k.list;
    }
}

TEST_F(LayersTest, AddingReusesFreedRowsAndCutsLongNames) {
    for (const char* name : {"A", "B", "C"}) Layer(name);
    ASSERT_EQ(DeleteLayer(&c, 1, 0, nullptr), 0);
    WORD row = 0;
    EXPECT_EQ(FindLayerByName(&c, "B", false, &row), kErrNoElement);
    // A failed search overwrites the row too, so the 0 set before is not mistaken for a find.
    EXPECT_EQ(row, kNoLayerRow);
    ASSERT_EQ(AddLayer(&c, "D", &row, nullptr), 0);
    // D takes B's freed row 1 and is not appended as row 3.
    EXPECT_EQ(row, 1);
    LayerProperties p;
    char name[40];
    // D was added without the Layer helper, so these are the values AddLayer itself gives a new
    // layer.
    ASSERT_EQ(GetLayerProperties(&c, 1, name, sizeof name, &p), 0);
    EXPECT_STREQ(name, "D");
    EXPECT_EQ(p.status, kLayerInUse);
    EXPECT_EQ(p.visible, 1);
    EXPECT_EQ(p.color, 255);
    // Status 1 keeps the row from being reused.
    ASSERT_EQ(DeleteLayer(&c, 1, kLayerRemovedByAutomation, nullptr), 0);
    const std::string longName(40, 'x');
    ASSERT_EQ(AddLayer(&c, longName.c_str(), &row, nullptr), 0);
    // Rows 0 to 2 are all taken, row 1 by its status, so the new layer goes to the end.
    EXPECT_EQ(row, 3);
    ASSERT_EQ(GetLayerProperties(&c, 3, name, sizeof name, nullptr), 0);
    // The buffer would hold 39 characters, so the cut to 31 was made in the stored name and not on
    // reading.
    EXPECT_EQ(std::string(name), std::string(31, 'x'));
    // The third argument asks for an exact match of case: "c" finds C without it and nothing with
    // it.
    EXPECT_EQ(FindLayerByName(&c, "c", false, &row), 0);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(FindLayerByName(&c, "c", true, &row), kErrNoElement);
    EXPECT_EQ(GetLayerProperties(&c, 4, nullptr, 0, nullptr), kErrNoElement);
    // A locked layer cannot be deleted.
    ASSERT_EQ(SetLayerCell(&c, 2, kLayerLocked, 1, nullptr), 0);
    EXPECT_EQ(DeleteLayer(&c, 2, 0, nullptr), kErrLockedLayer);
    EXPECT_EQ(FindLayerByName(&c, "C", false, &row), 0);
    ClearErrorTrace();
}

TEST_F(LayersTest, DeletingALayerTakesItOffShapesAndDeletesItsOnlyMembers) {
    for (const char* name : {"L0", "L1"}) Layer(name);
    // Together with L0 and L1 this fills rows 0 to 11.
    for (int i = 2; i < 12; ++i) Layer(("L" + std::to_string(i)).c_str());
    Shape(1);
    Shape(2);
    Shape(3);
    Shape(4);
    Shape(5, kPage, kSheetGroup);
    Shape(6, 5);
    Shape(7, kPage, kSheetGroup);
    Shape(8, 7);
    // Items must be compared whole: removing layer 1 takes out both 1s but must not touch 12. No
    // layer has row 12, yet the item left over is enough to keep the shape.
    SetMembers(1, "1;12;1");
    SetMembers(2, "0;1");
    SetMembers(3, "1");  // on layer 1 alone: deleted
    SetMembers(4, "1");
    // Shape 4 is on layer 1 alone, like shape 3, but its delete lock keeps it, with an emptied
    // list.
    ASSERT_EQ(SetLockCells(On(4), kLockDelete, kLockDelete, nullptr), 0);
    SetMembers(6, "1");  // its group goes with it
    SetMembers(8, "1");
    ASSERT_EQ(SetLockCells(On(7), kLockDelete, kLockDelete, nullptr), 0);
    UndoLog log;
    ASSERT_EQ(DeleteLayer(&c, 1, 0, &log), 0);
    EXPECT_EQ(Members(1), "12");
    EXPECT_EQ(Members(2), "0");
    EXPECT_FALSE(Exists(3));
    EXPECT_EQ(Members(4), "");
    EXPECT_FALSE(Exists(5));
    EXPECT_FALSE(Exists(6));
    // A group kept by its LockDelete stays, on no layer; its unprotected member goes.
    EXPECT_FALSE(Exists(8));
    EXPECT_EQ(Members(7), "");
    LayerProperties p;
    ASSERT_EQ(GetLayerProperties(&c, 1, nullptr, 0, &p), 0);
    // The row is marked free and not taken out, so the rows after it keep their numbers and the
    // lists of other shapes stay right.
    EXPECT_EQ(p.status, kLayerFree);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_TRUE(Exists(3));
    // Undo restores the list as it was written, duplicate included.
    EXPECT_EQ(Members(1), "1;12;1");
    ASSERT_EQ(GetLayerProperties(&c, 1, nullptr, 0, &p), 0);
    EXPECT_EQ(p.status, kLayerInUse);
}

TEST_F(LayersTest, MembershipChangesByNameMergeAndActiveLayers) {
    Layer("Zero");
    Layer("One");
    Layer("Two");
    Shape(1);
    Shape(2);
    SetMembers(1, "0;2");
    // With the fourth argument true, names are merged into the list. Names match in any case, and
    // row 2 is already listed, so it is not added twice.
    ASSERT_EQ(ChangeLayerMembership(On(1), "two", false, true, nullptr), 0);
    EXPECT_EQ(Members(1), "0;2");
    ASSERT_EQ(ChangeLayerMembership(On(2), "Two", false, true, nullptr), 0);
    EXPECT_EQ(Members(2), "2");
    // With the fourth argument false, the list is replaced, in the order of the names given: "2"
    // becomes "1;0".
    ASSERT_EQ(ChangeLayerMembership(On(2), "One;Zero", false, false, nullptr), 0);
    EXPECT_EQ(Members(2), "1;0");
    EXPECT_EQ(ChangeLayerMembership(On(2), "Nine", false, false, nullptr), kErrNoElement);
    // Unlike the call before, this one adds a missing layer: Nine becomes row 3, after Zero, One
    // and Two.
    ASSERT_EQ(ChangeLayerMembershipOfSheet(store, 2, "Nine", nullptr), 0);
    EXPECT_EQ(Members(2), "3");
    WORD count = 0;
    BlockRef* names = nullptr;
    // The names come in list order with the spelling of the layer rows. The caller owns the block
    // and deletes it.
    ASSERT_EQ(GetShapeLayerNames(On(1), &count, AppStoreOwner(), &names, nullptr), 0);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(GetBlockPayload(names)), "Zero;Two");
    DeleteStringBlock(&names);
    // One matching name is enough, so the unknown x does no harm.
    EXPECT_EQ(IsShapeOnLayerNamed(On(1), "x;TWO"), 1);
    EXPECT_EQ(IsShapeOnLayerNamed(On(1), "One"), 0);
    Shape(3);
    EXPECT_EQ(IsShapeOnLayerNamed(On(3), "{no layer}"), 1);

    // Active layers: a hidden or locked one refuses, else a group passes them down.
    Shape(4, kPage, kSheetGroup);
    Shape(5, 4);
    SetMembers(5, "0");
    ASSERT_EQ(SetLayerCell(&c, 1, kLayerActive, 1, nullptr), 0);
    ASSERT_EQ(SetLayerCell(&c, 1, kLayerVisible, 0, nullptr), 0);
    // Null in place of names means the active layers, here row 1 alone. The refusal comes before
    // anything is written, so shape 3 still has no list.
    EXPECT_EQ(ChangeLayerMembership(On(3), nullptr, false, false, nullptr), kErrHiddenLayer);
    EXPECT_EQ(Members(3), "(none)");
    ASSERT_EQ(SetLayerCell(&c, 1, kLayerVisible, 1, nullptr), 0);
    ASSERT_EQ(SetLayerCell(&c, 1, kLayerLocked, 1, nullptr), 0);
    EXPECT_EQ(ChangeLayerMembership(On(3), nullptr, false, false, nullptr), kErrLockedLayer);
    ASSERT_EQ(SetLayerCell(&c, 1, kLayerLocked, 0, nullptr), 0);
    ASSERT_EQ(ChangeLayerMembership(On(4), nullptr, false, false, nullptr), 0);
    EXPECT_EQ(Members(4), "1");
    // The group's member gains the layer and keeps its own: "0" becomes "0;1", even though the
    // fourth argument is false.
    EXPECT_EQ(Members(5), "0;1");
    // A shape with layers keeps them.
    ASSERT_EQ(ChangeLayerMembership(On(1), nullptr, false, false, nullptr), 0);
    EXPECT_EQ(Members(1), "0;2");

    HGLOBAL counts = 0;
    // Gives one count per layer row, in memory the caller frees. Shapes 1 and 5 are on row 0,
    // sheets 4 and 5 on row 1, shape 1 on row 2 and shape 2 on row 3, hence 2, 2, 1, 1.
    ASSERT_EQ(CountLayerMembers(store, &counts, &count), 0);
    ASSERT_EQ(count, 4);
    const DWORD* n = static_cast<const DWORD*>(GlobalLock(counts));
    EXPECT_EQ(std::vector<DWORD>(n, n + 4), (std::vector<DWORD>{2, 2, 1, 1}));
    GlobalUnlock(counts);
    GlobalFree(counts);
    ClearErrorTrace();
}

TEST_F(LayersTest, CopyingToAnotherPageBringsTheLayersAlong) {
    Layer("Zero");
    // Active and locked are set here so that finding them 0 on the copy proves they were not
    // brought along.
    Layer("Walls", {1, 0, 1, 1, 0, 1, 7, 0});
    Shape(1);
    SetMembers(1, "1");
    BlockRef* other = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &other, recalc_test::kStoreType, kNoId, kNoIndex), 0);
    Shape(0, 0, kSheetPage, other);
    Shape(1, 0, kSheetShape, other);
    SheetCursor t;
    InitSheetCursor(&t, other, 0);
    ASSERT_EQ(SeekSheet(&t, 1), 0);
    // Row numbers hold for one page only, so the list cannot be copied as text. Walls is row 1
    // here but becomes row 0 on the empty target page, and the target's list reads "0".
    ASSERT_EQ(CopyLayerMembership(On(1), &t, nullptr), 0);
    WORD row = 0;
    ASSERT_EQ(FindLayerByName(&t, "walls", false, &row), 0);
    EXPECT_EQ(row, 0);
    LayerProperties p;
    ASSERT_EQ(GetLayerProperties(&t, row, nullptr, 0, &p), 0);
    // Print, Snap, Glue and Color come along; Visible, Active and Locked keep their defaults.
    EXPECT_EQ(p.print, 0);
    EXPECT_EQ(p.snap, 0);
    EXPECT_EQ(p.color, 7);
    EXPECT_EQ(p.visible, 1);
    EXPECT_EQ(p.active, 0);
    EXPECT_EQ(p.locked, 0);
    BlockRef* text = nullptr;
    bool empty = true;
    ASSERT_EQ(GetLayerMemberText(&t, &text, &empty), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(GetBlockPayload(text)), "0");
    DeleteStringBlock(&text);
    // A source on no layer clears the target's list.
    Shape(2);
    ASSERT_EQ(CopyLayerMembership(On(2), &t, nullptr), 0);
    EXPECT_EQ(GetLayerMemberText(&t, &text, &empty), kErrNoElement);
    EXPECT_TRUE(empty);
    // The cursor lets go of the other store before that store is deleted.
    ReleaseSheetCursor(&t);
    DeleteBlock(other);
    ReleaseBlock(&other, nullptr, 0);
}

TEST_F(LayersTest, AShapeJoiningAGroupLeavesItsLayersUnlessTheyRefuse) {
    // Without a later subsystem's answer the model reads the layers itself.
    SheetModelServices own = later.services;
    own.GetLayerState = nullptr;
    own.TakeOffAllLayers = nullptr;
    RegisterSheetModelServices(&own);
    Layer("Seen");
    Layer("Hidden", {0, 1, 0, 0, 1, 1, 255, 0});
    Layer("Locked", {1, 1, 0, 1, 1, 1, 255, 0});
    Shape(1, kPage, kSheetGroup);
    // Made without the Shape helper, which would already have joined them to the page.
    for (WORD id : {2, 3, 4}) {
        BlockRef* s = nullptr;
        ASSERT_EQ(sheet_builder::MakeSheet(store, id, kSheetShape, &s), 0);
        ReleaseBlock(&s, nullptr, 0);
    }
    SetMembers(2, "0");
    SetMembers(3, "1");
    // The visible layer 0 does not help: one locked layer in the list is enough to refuse the
    // shape.
    SetMembers(4, "2;0");
    EXPECT_EQ(AddSheetToGroup(store, 1, 3, kAtEnd, nullptr), kErrHiddenLayer);
    EXPECT_EQ(AddSheetToGroup(store, 1, 4, kAtEnd, nullptr), kErrLockedLayer);
    EXPECT_EQ(Members(3), "1");
    ASSERT_EQ(AddSheetToGroup(store, 1, 2, kAtEnd, nullptr), 0);
    EXPECT_EQ(Members(2), "");
    ClearErrorTrace();
}

TEST(LayerListTest, ItemsAreCutAtSeparatorsAndNumbersAtNonDigits) {
    char item[32];
    // Each call copies one item and returns where the next begins. Two separators in a row give an
    // empty item, but the one at the end gives none: the fourth call returns null.
    const char* rest = NextListItem("12;;7x;", item);
    EXPECT_STREQ(item, "12");
    rest = NextListItem(rest, item);
    EXPECT_STREQ(item, "");
    rest = NextListItem(rest, item);
    EXPECT_STREQ(item, "7x");
    EXPECT_EQ(ParseListNumber(item), 7);
    EXPECT_EQ(NextListItem(rest, item), nullptr);
    const std::string longItem(40, '1');
    NextListItem(longItem.c_str(), item);
    // The item is cut to 31 characters, which with the terminator just fills the 32-byte buffer
    // callers provide.
    EXPECT_EQ(std::strlen(item), 31u);
    EXPECT_EQ(ParseListNumber("x1"), -1);
    // Leading zeros count towards the limit: the first 15 digits are all zeros, so 1234 is never
    // reached.
    EXPECT_EQ(ParseListNumber("0000000000000001234"), 0);  // 15 digits at most
}

}  // namespace
}  // namespace model_test
