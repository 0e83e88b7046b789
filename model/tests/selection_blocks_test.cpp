/*
 * Exercises the selection as a tree of blocks: a header with counters, items for shapes and
 * groups, and below them members or sub-selections. The fixture builds a small page with a group
 * and creates one selection for it, and each test adds or removes items and compares the header
 * with the child keys. The header counters and the primary item are shared state that every add
 * and remove must keep in step. References handed out to items are released by the test before the
 * selection itself is deleted.
 */
#include "model/shapes/selection_blocks.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/store/object_store.h"
#include "model/structure/group_members.h"
#include "model/shapes/shape_protection.h"
#include "model/services/shape_services.h"
#include "model/tests/model_fixture.h"

namespace model_test {
namespace {

bool g_protects = false;
// Answers for the whole document: the block passed in is ignored and the test switches the flag.
bool Protects(BlockRef*) { return g_protects; }
// Gives groups and other sheets different codes, so the kind stored in an item shows what the
// cursor was on.
WORD KindCode(SheetCursor* c) { return c->sheetType == kSheetGroup ? 7 : 5; }

// Page 1 with shapes 2 and 3 and group 4 of shapes 5 and 6; a selection of the page.
class SelectionTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        services.GetShapeKindCode = KindCode;
        services.ProtectsSelection = Protects;
        // Registered before the first item is selected, since the kind code in an item comes from
        // this service.
        RegisterShapeEditingServices(&services);
        g_protects = false;
        MakeSheet(store, 1, kSheetPage);
        // The order matters: group 4 is made and put on the page before 5 and 6 are added to it.
        for (auto [id, type, in] : {std::tuple<WORD, WORD, WORD>{2, kSheetShape, 1},
                                    {3, kSheetShape, 1},
                                    {4, kSheetGroup, 1},
                                    {5, kSheetShape, 4},
                                    {6, kSheetShape, 4}}) {
            MakeSheet(store, id, type);
            ASSERT_EQ(AddSheetToGroup(store, in, id, kAtEnd, nullptr), 0);
        }
        ASSERT_EQ(CreateSelection(nullptr, &sel, store, 1), 0);
    }
    void TearDown() override {
        // The selection goes while its store still exists. It is null if SetUp stopped early.
        if (sel) EXPECT_EQ(DeleteSelection(&sel), 0);
        RegisterShapeEditingServices(nullptr);
        ModelTest::TearDown();
    }
    // Puts the shared cursor on the sheet first. Without a level the shape goes to the top of the
    // selection.
    ErrorCode Select(WORD sheet, BlockRef* level = nullptr) {
        EXPECT_EQ(SeekSheet(&c, sheet), 0);
        return SelectShape(level ? level : sel, &c, nullptr);
    }
    // Refers straight into the block, so each call reads the current counters.
    const SelectionHeader& H() { return *SelectionHeaderOf(sel); }
    // The key words of the level's children in order.
    std::vector<WORD> Keys(BlockRef* level) {
        std::vector<WORD> out;
        BlockRef* ch = nullptr;
        // The same reference is moved from child to child, so a single release at the end is
        // enough. An empty level yields no keys.
        for (WORD e = OpenBlockStep(level, &ch, 0, kStepFirst); e == 0; e = StepBlockRef(ch, kStepNext)) {
            WORD w[2];
            // A child starts with its type word, followed by its key word. Only the key is kept.
            std::memcpy(w, ch->address, 4);
            out.push_back(w[1]);
        }
        if (ch) ReleaseBlock(&ch, nullptr, 0);
        return out;
    }

    ShapeEditingServices services{};
    BlockRef* sel = nullptr;
};

TEST_F(SelectionTest, ShapesSelectOnceAndTheFirstIsPrimary) {
    ASSERT_EQ(Select(2), 0);
    // A second selection of the same shape is refused, and the counters below show that it was not
    // counted.
    EXPECT_EQ(Select(2), kErrAlreadySelected);
    ASSERT_EQ(Select(3), 0);
    EXPECT_EQ(Keys(sel), (std::vector<WORD>{2, 3}));
    EXPECT_EQ(H().primary, 2);
    EXPECT_EQ(H().shapes, 2);
    EXPECT_EQ(H().topShapes, 2);
    EXPECT_EQ(H().topItems, 2);
    // The header's registered 60 bytes: the store, the page, the counters, then zeros.
    EXPECT_EQ(GetTypeDescriptor(kSelectionType)->fixedSize, kSelectionHeaderSize);
    EXPECT_EQ(GetTypeDescriptor(kSelectionItemType)->fixedSize, kSelectionItemHeaderSize);
    EXPECT_EQ(SelectionStore(sel), store);
    EXPECT_EQ(H().pageSheet, 1);
    for (int i = sizeof(SelectionHeader); i < kSelectionHeaderSize; ++i) EXPECT_EQ(sel->address[i], 0);
    WORD id, type, kind;
    GetPrimarySelectionItem(sel, &id, &type, &kind);
    EXPECT_EQ(std::vector<WORD>({id, type, kind}), std::vector<WORD>({2, kSheetShape, 5}));
    // The item's 16 bytes: sheet type, id, kind code, parent, lock bits, then
    // the flags (primary; NoAlignBox, as the shape has no row to read) and zeros.
    BlockRef* first = nullptr;
    ASSERT_EQ(FindSelectionItem(sel, kSheetShape, 2, &first), 0);
    const std::vector<BYTE> golden = {72, 0, 2, 0, 5, 0, 1, 0, 0, 0, 0x21, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<BYTE>(first->address, first->address + kSelectionItemHeaderSize), golden);
    ReleaseBlock(&first, nullptr, 0);

    // Removing the primary leaves none until the next add.
    BlockRef* item = nullptr;
    // Asking for kNoSheetId gives the primary item. Once there is no primary, the same call
    // answers kErrNoElement.
    ASSERT_EQ(GetSelectionItem(sel, &item, kNoSheetId), 0);
    // On success the call also gives up the reference and sets it to null.
    ASSERT_EQ(RemoveSelectionItem(&item), 0);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(H().primary, 0);
    EXPECT_EQ(H().shapes, 1);
    EXPECT_EQ(GetSelectionItem(sel, &item, kNoSheetId), kErrNoElement);
    GetPrimarySelectionItem(sel, &id, &type, &kind);
    EXPECT_EQ(id, kNoSheetId);
    ASSERT_EQ(Select(2), 0);
    // Shape 3 stayed selected all along but did not move up. The next shape added becomes primary.
    EXPECT_EQ(H().primary, 2);
    // Removed by key through a reference to a sibling.
    ASSERT_EQ(FindSelectionItem(sel, kSheetShape, 2, &item), 0);
    const WORD key[2] = {kSheetShape, 3};
    // With a key, the reference only tells which level to search. Item 2, to which it points,
    // stays, and 3 is removed.
    ASSERT_EQ(RemoveSelectionItem(&item, key), 0);
    EXPECT_EQ(Keys(sel), std::vector<WORD>{2});
    EXPECT_EQ(H().primary, 2);
    ASSERT_EQ(ClearSelectionLevel(sel), 0);
    EXPECT_EQ(Keys(sel), std::vector<WORD>{});
    EXPECT_EQ(H().primary, 0);
    EXPECT_EQ(H().shapes, 0);
}

TEST_F(SelectionTest, AMemberSelectedByIdOpensItsGroup) {
    BlockRef* item = nullptr;
    // Selecting a member makes an item for group 4 at the top and puts shape 5 below it.
    ASSERT_EQ(SelectShapeById(sel, 5, &item), 0);
    ASSERT_NE(SelectionItemOf(item), nullptr);
    EXPECT_EQ(SelectionItemOf(item)->sheet, 5);
    EXPECT_EQ(SelectionItemOf(item)->parent, 4);
    ReleaseSelectionItem(&item);
    ASSERT_EQ(SelectShapeById(sel, 6, nullptr), 0);
    EXPECT_EQ(SelectShapeById(sel, 6, nullptr), kErrAlreadySelected);
    // The counters are worked out again from the tree. Group 4 is the only top item, and its two
    // members count as shapes but not as top shapes.
    ASSERT_EQ(RecountSelection(sel), 0);
    EXPECT_EQ(H().groups, 1);
    EXPECT_EQ(H().openedGroups, 1);
    EXPECT_EQ(H().topOpenedGroups, 1);
    EXPECT_EQ(H().topPlainGroups, 0);
    EXPECT_EQ(H().shapes, 2);
    EXPECT_EQ(H().topShapes, 0);
    EXPECT_EQ(H().topItems, 1);
    // The primary is the group at the top, not the member that was asked for.
    EXPECT_EQ(H().primary, 4);
    ASSERT_EQ(GetSelectionItem(sel, &item, 4), 0);
    EXPECT_EQ(SelectionItemOf(item)->flags & (kItemOpenedGroup | kItemInside | kItemPrimary),
              kItemOpenedGroup | kItemPrimary);
    EXPECT_EQ(Keys(item), (std::vector<WORD>{5, 6}));
    // Found by id: 1, + 2 with children, + 16 with NoAlignBox (no row: set).
    EXPECT_EQ(FindSelectionItemById(sel, 4, kSheetGroup), 1 + 2 + 16);
    // The type must match as well as the id, so group 4 is not found as a shape.
    EXPECT_EQ(FindSelectionItemById(sel, 4, kSheetShape), 0);
    ReleaseSelectionItem(&item);
    ASSERT_EQ(GetSelectionItem(sel, &item, 6), 0);
    EXPECT_EQ(SelectionItemOf(item)->flags & (kItemInside | kItemPrimary), kItemInside);
    ReleaseSelectionItem(&item);
    EXPECT_EQ(GetSelectionItem(sel, &item, 3), kErrNoElement);
    // An id without a place under the page is refused with its own error.
    EXPECT_EQ(SelectShapeById(sel, 99, nullptr), kErrPathNotUnderPage);
    ClearErrorTrace();
}

// A nested member list only stores part of the page's list: a shape in it
// is selected as the page's own, not inside the list as a group's member.
TEST_F(SelectionTest, AShapeOfANestedMemberListIsSelectedAsThePagesOwn) {
    MakeSheet(store, 7, kSheetPage);
    ASSERT_EQ(AddSheetToGroup(store, 1, 7, kAtEnd, nullptr), 0);
    MakeSheet(store, 8, kSheetShape);
    ASSERT_EQ(AddSheetToGroup(store, 7, 8, kAtEnd, nullptr), 0);
    // The way up from 8 leads through 7 to page 1. Since 7 is not a group, no item is made for it.
    ASSERT_EQ(SelectShapeById(sel, 8, nullptr), 0);
    ASSERT_EQ(RecountSelection(sel), 0);
    EXPECT_EQ(Keys(sel), (std::vector<WORD>{8}));
    EXPECT_EQ(H().topShapes, 1);
    EXPECT_EQ(H().groups, 0);
    EXPECT_EQ(H().primary, 8);
}

TEST_F(SelectionTest, SubSelectionsStaySortedAndGoAway) {
    BlockRef* item = nullptr;
    ASSERT_EQ(Select(2), 0);
    ASSERT_EQ(FindSelectionItem(sel, kSheetShape, 2, &item), 0);
    // The keys are added out of order on purpose, to show that the level sorts them.
    for (WORD key : {5, 2, 9}) {
        WORD header[3] = {139, key, 0};
        ASSERT_EQ(AddSelectionItem(item, kSubSelectionListType, header, sizeof header, nullptr), 0);
    }
    WORD point[2] = {153, 1};
    ASSERT_EQ(AddSelectionItem(item, kSubSelectionType, point, sizeof point, nullptr), 0);
    EXPECT_EQ(AddSelectionItem(item, kSubSelectionType, point, sizeof point, nullptr), kErrAlreadySelected);
    // The order goes by key alone, whatever the type: the point with key 1 stands before the rows,
    // although it was added last.
    EXPECT_EQ(Keys(item), (std::vector<WORD>{1, 2, 5, 9}));
    // The slot is where key 6 would go: after 1, 2 and 5, before 9.
    EXPECT_EQ(FindSelectionSlot(item, 6), 3);
    EXPECT_EQ(H().geometryRows, 3);
    EXPECT_EQ(H().connectionPoints, 1);
    ReleaseBlock(&item, nullptr, 0);
    ASSERT_EQ(Select(3), 0);
    // Takes away the entries below the items, while the shapes themselves stay selected.
    ASSERT_EQ(RemoveSubSelections(sel), 0);
    EXPECT_EQ(Keys(sel), (std::vector<WORD>{2, 3}));
    EXPECT_EQ(H().geometryRows, 0);
    EXPECT_EQ(H().connectionPoints, 0);
    EXPECT_EQ(H().shapes, 2);
}

TEST_F(SelectionTest, TextEditingGoesToTheFirstUnprotectedShape) {
    ASSERT_EQ(SetLockCells(&c, 0, 0, nullptr), 0);
    ASSERT_EQ(SeekSheet(&c, 2), 0);
    ASSERT_EQ(SetLockCells(&c, kLockTextEdit, kLockTextEdit, nullptr), 0);
    ASSERT_EQ(Select(2), 0);
    bool blocked = false;
    WORD id, type;
    const struct {
        int mode;
        bool blocked;
        WORD id;
    } alone[] = {{0, true, 2}, {1, true, kNoSheetId}, {2, true, kNoSheetId}};
    for (const auto& k : alone) {
        FindTextEditTarget(sel, k.mode, &blocked, &id, &type);
        EXPECT_EQ(blocked, k.blocked) << k.mode;
        EXPECT_EQ(id, k.id) << k.mode;
    }
    // A whole group gives its topmost member that may take text.
    ASSERT_EQ(Select(4), 0);
    // Mode 1 passes over the protected shape 2 and goes on into the group.
    FindTextEditTarget(sel, 1, &blocked, &id, &type);
    EXPECT_EQ(id, 6);
    ASSERT_EQ(SeekSheet(&c, 6), 0);
    ASSERT_EQ(SetLockCells(&c, kLockTextEdit, kLockTextEdit, nullptr), 0);
    // Now the topmost member, 6, is protected. Mode 1 moves on to 5 and still reports the block,
    // mode 2 stops without a target, and mode 0 gives 6 all the same.
    FindGroupTextTarget(store, 4, 1, &blocked, &id, &type);
    EXPECT_EQ(id, 5);
    EXPECT_TRUE(blocked);
    FindGroupTextTarget(store, 4, 2, &blocked, &id, &type);
    EXPECT_EQ(id, kNoSheetId);
    FindGroupTextTarget(store, 4, 0, &blocked, &id, &type);
    EXPECT_EQ(id, 6);
}

TEST_F(SelectionTest, ProtectedShapesAndWrongBlocksAreRefused) {
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    ASSERT_EQ(SetLockCells(&c, kLockSelect, kLockSelect, nullptr), 0);
    EXPECT_EQ(IsShapeSelectable(store, 3), 1);  // the document does not protect selection
    g_protects = true;
    // The lock on the shape counts only while the document protects its selection. Both are
    // needed.
    EXPECT_EQ(IsShapeSelectable(store, 3), 0);
    EXPECT_EQ(IsShapeSelectable(store, 99), 0);
    // A protected shape gives the same error as one already selected, so the caller cannot tell
    // the two apart by the code.
    EXPECT_EQ(SelectShapeChecked(sel, 3), kErrAlreadySelected);
    EXPECT_EQ(SelectShapeChecked(sel, 2), 0);
    EXPECT_EQ(Keys(sel), std::vector<WORD>{2});

    BlockRef* item = nullptr;
    ASSERT_EQ(FindSelectionItem(sel, kSheetShape, 2, &item), 0);
    ASSERT_EQ(RefreshSelectionItem(item), 0);
    // Refreshing reads the item's data again, but the primary mark has to survive.
    EXPECT_EQ(SelectionItemOf(item)->flags & kItemPrimary, kItemPrimary);
    EXPECT_EQ(DeleteSelection(&item), kErrNotASelection);
    BlockRef* self = sel;
    // A copy of the pointer is passed because the call may set its argument to null, and TearDown
    // still needs sel.
    EXPECT_EQ(RemoveSelectionItem(&self), kErrItemIsSelection);
    WORD sub[3] = {139, 1, 0};
    BlockRef* row = nullptr;
    ASSERT_EQ(AddSelectionItem(item, kSubSelectionListType, sub, sizeof sub, &row), 0);
    // A sub-selection entry is neither a shape nor a group, so the functions for items refuse it.
    EXPECT_EQ(RefreshSelectionItem(row), kErrNotAnItem);
    EXPECT_EQ(RemoveSelectionItem(&row), kErrNotAnItem);
    ReleaseBlock(&row, nullptr, 0);
    ReleaseBlock(&item, nullptr, 0);
    BlockRef* lone = nullptr;
    // An item created without a parent: the search upward for a selection finds nothing, and
    // adding below it fails for the same reason.
    ASSERT_EQ(CreateBlock(nullptr, &lone, kSelectionItemType, kNoId, kNoIndex), 0);
    BlockRef* none = nullptr;
    EXPECT_EQ(GetSelectionOf(lone, &none), kErrNoSelectionAbove);
    EXPECT_EQ(AddSelectionItem(lone, kSelectionItemType, sub, 4, nullptr), kErrNoSelectionAbove);
    DeleteBlock(lone);
    ReleaseBlock(&lone, nullptr, 0);
    ClearErrorTrace();
}

}  // namespace
}  // namespace model_test
