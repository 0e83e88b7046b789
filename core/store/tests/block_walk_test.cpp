/*
 * Exercises the operations on whole subtrees: walking, opening by path, callbacks by type,
 * copying, moving and deleting children. The tests build small trees, often with one-byte tags,
 * and compare the order of visits or the content of a copy. Tables of type records steer callbacks
 * and copying: a record covers a range of types, and one starting with 0xFFFF ends the table.
 * EnterCb and LeaveCb append to the shared list g_calls, which has to be cleared before a run
 * whose calls are compared.
 */
#include "core/store/block_walk.h"

#include <string>
#include <vector>

#include "core/store/tests/store_fixture.h"

using namespace store_test;

namespace {

using WalkTest = StoreTest;

// A tagged leaf: one byte naming it.
BlockRef* Leaf(BlockRef* parent, char tag, WORD type = kBytes, WORD index = kNoIndex) {
    BlockRef* c = Child(parent, type, kNoId, index);
    EXPECT_EQ(SetElementCount(c, 1), 0);
    c->address[0] = static_cast<BYTE>(tag);
    return c;
}
// Blocks that are not kBytes or hold no byte give '#', so containers show up in the strings too.
char TagOf(BlockRef* r) { return r->type == kBytes && r->size ? static_cast<char>(r->address[0]) : '#'; }

// root -> A(container){a1, a2(container){x}}, B(leaf b)
void BuildTree(BlockRef* root) {
    BlockRef* A = Child(root, kContainer);
    BlockRef* a1 = Leaf(A, '1');
    BlockRef* a2 = Child(A, kContainer);
    BlockRef* x = Leaf(a2, 'x');
    BlockRef* b = Leaf(root, 'b');
    // Children go before their parents, because releasing a reference with open children gives
    // 2121. The loop variable is a copy, so the named locals keep their old pointers and must not
    // be used afterwards.
    for (BlockRef* r : {x, a2, a1, A, b}) ReleaseBlock(&r, nullptr, 0);
}

// Begins with a null cursor. Result 0 moves the cursor to the next block, and 1 ends the walk with
// the cursor back at the start, which itself is not tagged. By then no child reference may be left
// open.
std::string Walk(BlockRef* start, WORD mode) {
    std::string seen;
    BlockRef* cursor = nullptr;
    WORD err;
    while ((err = WalkBlockTree(start, &cursor, mode)) == 0) seen += TagOf(cursor);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(cursor, start);
    EXPECT_EQ(start->firstChild, nullptr);
    return seen;
}

TEST_F(WalkTest, DepthFirstBothWays) {
    BuildTree(root);
    // Parents come before their children both ways: A, a1, a2, x, b from the first child, and b,
    // A, a2, x, a1 from the last. The second is therefore not the first reversed.
    EXPECT_EQ(Walk(root, kWalkFirstChild), "#1#xb");
    EXPECT_EQ(Walk(root, kWalkLastChild), "b##x1");
    BlockRef* leaf = nullptr;
    // The leaf b was the second child made under the root and has id 1. Having no children, it
    // ends the walk at once.
    ASSERT_EQ(OpenBlockById(root, &leaf, 1, 0), 0);
    EXPECT_EQ(Walk(leaf, kWalkFirstChild), "");
    ReleaseBlock(&leaf, nullptr, 0);
    BlockRef* cursor = nullptr;
    // kWalkNext goes on from a cursor and cannot begin with a null one.
    EXPECT_EQ(WalkBlockTree(root, &cursor, kWalkNext), 2114);
}

TEST_F(WalkTest, PathGoesUpAndOpensByType) {
    BlockRef* page = Child(root, kContainer);
    BlockRef* sheet = Child(page, kSheet);
    BlockRef* row = Child(sheet, kRow, kNoId, 0);
    BlockRef* other = Child(page, kContainer);
    BlockRef* sheet2 = Child(other, kSheet);
    ReleaseBlock(&sheet2, nullptr, 0);
    ReleaseBlock(&other, nullptr, 0);
    BlockRef* cur = row;
    // Two steps up from the row reach the page, and then the page's own child of type kSheet is
    // opened. The sheet under the other container must not be the one found. A zero ends the path.
    const WORD path[] = {WORD(kPathUp | 2), WORD(kPathByType | kSheet), 0};
    ASSERT_EQ(OpenBlockByPath(&cur, path), 0);
    EXPECT_EQ(cur->type, kSheet);
    EXPECT_EQ(cur->parent, page);
    ReleaseBlock(&cur, nullptr, 0);
    // The successful call put a new reference in cur and left row open, so row can start the next
    // path.
    cur = row;
    const WORD missing[] = {WORD(kPathUp | 1), WORD(kPathById | 40), 0};
    EXPECT_EQ(OpenBlockByPath(&cur, missing), 1);
    EXPECT_EQ(cur, row);
    // Steps up have to come before steps that open a child: id 1 is opened here, and the step up
    // after it is refused.
    const WORD badUp[] = {WORD(kPathById | 1), WORD(kPathUp | 1), 0};
    cur = page;
    EXPECT_EQ(OpenBlockByPath(&cur, badUp), 2100);
    EXPECT_EQ(page->firstChild, sheet);  // what was opened on the way is released again
    ReleaseAll({&row, &sheet, &page});
}

std::vector<std::string> g_calls;
WORD EnterCb(BlockRef* r, const TypeCallbackRecord*) {
    g_calls.push_back("+" + std::to_string(r->type));
    return 0;
}
WORD LeaveCb(BlockRef* r, const TypeCallbackRecord*) {
    g_calls.push_back("-" + std::to_string(r->type));
    return 0;
}

TEST_F(WalkTest, TypeCallbacksInTreeEnterAndLeave) {
    BlockRef* sheet = Child(root, kSheet);
    BlockRef* r1 = Child(sheet, kRow, kNoId, 0);
    BlockRef* pool = Child(sheet, kPool);
    BlockRef* s = Child(pool, kString);
    for (BlockRef* r : {s, pool, r1}) ReleaseBlock(&r, nullptr, 0);
    // The pool and the row also fall in the range 0 to 0x3FF, so the record listed earlier has to
    // win. The string matches just that empty record and calls nothing.
    const TypeCallbackRecord table[] = {{kSheet, kSheet, EnterCb, LeaveCb},
                                        {kPool, kPool, EnterCb, LeaveCb},
                                        {kRow, kRow, EnterCb, nullptr},
                                        {0, 0x3FF, nullptr, nullptr},
                                        {0xFFFF, 0, nullptr, nullptr}};
    g_calls.clear();
    ASSERT_EQ(CallTypeCallbacksInTree(sheet, table), 0);
    // The starting block gets its callbacks too. The pool (44) comes before the row (130), though
    // made later, because unordered children precede ordered ones. The row has no leave callback,
    // hence no "-130".
    EXPECT_EQ(g_calls, (std::vector<std::string>{"+70", "+44", "-44", "+130", "-70"}));
    EXPECT_EQ(sheet->firstChild, nullptr);
    ReleaseBlock(&sheet, nullptr, 0);
}

TEST_F(WalkTest, CopyBetweenStoresFiltersAndKeepsOrder) {
    // Source: an ordered sheet with three ordered rows, a string pool and a leaf.
    BlockRef* sheet = Child(root, kSheet);
    for (char t : {'p', 'q', 'r'}) {
        BlockRef* row = Child(sheet, kRow, kNoId, kAtEnd);
        ASSERT_EQ(SetElementCount(row, 22 + 1), 0);
        row->address[22] = static_cast<BYTE>(t);
        ReleaseBlock(&row, nullptr, 0);
    }
    BlockRef* pool = Child(sheet, kPool);
    BlockRef* str = Child(pool, kString);
    ReleaseBlock(&str, nullptr, 0);
    ReleaseBlock(&pool, nullptr, 0);
    BlockRef* second = nullptr;
    ASSERT_EQ(OpenBlockByIndex(sheet, &second, 1, 0), 0);
    // Makes the order differ from the order of creation: a copy that ignored the order list would
    // give "pqr" and not "qpr".
    ASSERT_EQ(SetBlockPosition(second, 0), 0);  // order q, p, r
    ReleaseBlock(&second, nullptr, 0);
    // Rows of 'p' forbidden? No: string pools are not copied.
    const TypeCallbackRecord table[] = {{kPool, kPool, NoCopyCallback(), nullptr},
                                        {0, 0x3FF, nullptr, nullptr},
                                        {0xFFFF, 0, nullptr, nullptr}};
    BlockRef* other = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &other, kContainer, kNoId, kNoIndex), 0);
    BlockRef* copy = nullptr;
    ASSERT_EQ(CopyBlock(other, &copy, sheet, kNoId, kNoIndex, table), 0);
    EXPECT_EQ(copy->root, other);
    DWORD plain, ordered, total;
    CountChildBlocks(copy, 0, &plain, &ordered, &total);
    EXPECT_EQ(ordered, 3u);
    EXPECT_EQ(plain, 0u);  // the pool was left out
    std::string order;
    for (WORD i = 0; i < 3; ++i) {
        BlockRef* row = nullptr;
        ASSERT_EQ(OpenBlockByIndex(copy, &row, i, 0), 0);
        order += static_cast<char>(row->address[22]);
        row->address[22] = 'z';  // the copy is its own
        ReleaseBlock(&row, nullptr, 0);
    }
    EXPECT_EQ(order, "qpr");
    BlockRef* src = nullptr;
    ASSERT_EQ(OpenBlockByIndex(sheet, &src, 0, 0), 0);
    EXPECT_EQ(src->address[22], 'q');
    ReleaseBlock(&src, nullptr, 0);
    // A forbidden source type copies nothing.
    BlockRef* p2 = nullptr;
    ASSERT_EQ(OpenBlockByType(sheet, &p2, kPool, 0), 0);
    EXPECT_EQ(CopyBlock(other, nullptr, p2, kNoId, kNoIndex, table), 1);
    ReleaseAll({&p2, &copy, &other, &sheet});
}

TEST_F(WalkTest, CopyOfListsChildByChild) {
    BlockRef* list = Child(root, kPacked);
    BlockRef* a = Leaf(list, 'a');
    BlockRef* row = Child(list, kRow);
    BlockRef* b = Leaf(list, 'b');
    for (BlockRef* r : {a, row, b}) ReleaseBlock(&r, nullptr, 0);
    // The table has no record for kBytes, and blocks of such a type are copied.
    const TypeCallbackRecord table[] = {{kRow, kRow, NoCopyCallback(), nullptr}, {0xFFFF, 0, nullptr, nullptr}};
    BlockRef* copy = nullptr;
    ASSERT_EQ(CopyBlock(root, &copy, list, kNoId, kNoIndex, table), 0);
    EXPECT_EQ(CountBlockElements(copy), 2u);
    BlockRef* c = nullptr;
    // Leaving out the row closes the gap: b goes from index 2 in the list to 1 in the copy.
    ASSERT_EQ(OpenBlockByIndex(copy, &c, 1, 0), 0);
    EXPECT_EQ(TagOf(c), 'b');
    ReleaseAll({&c, &copy, &list});
}

// Only kind 4 has an order list: a damaged order count in a kind-3
// container is never read as one when it is copied.
TEST_F(WalkTest, CopyIgnoresTheOrderCountOfAPlainContainer) {
    BlockRef* c = Child(root, kContainer);
    BlockRef* a = Leaf(c, 'a');
    BlockRef* t = Child(c, kTransient);
    ReleaseAll({&a, &t});
    const DWORD fixed = TypeDescriptorTable[kContainer].fixedSize;
    // An order list of 60000 two-byte entries would run on for 120000 bytes, far past this block.
    WORD count = 60000;
    std::memcpy(c->address + fixed + 8, &count, 2);
    const TypeCallbackRecord table[] = {{0, 0x3FF, nullptr, nullptr}, {0xFFFF, 0, nullptr, nullptr}};
    BlockRef* copy = nullptr;
    ASSERT_EQ(CopyBlock(root, &copy, c, kNoId, kNoIndex, table), 0);
    EXPECT_EQ(CountBlockElements(copy), 1u);  // the transient child stays behind
    ReleaseAll({&copy, &c});
}

TEST_F(WalkTest, MoveBlockWithinAndBetweenStores) {
    BlockRef* from = Child(root, kContainer);
    BlockRef* to = Child(root, kContainer);
    BlockRef* leaf = Leaf(from, 'm');
    BlockRef* twin = nullptr;
    ASSERT_EQ(DuplicateBlockRef(leaf, &twin), 0);
    // The twin is a second reference to the leaf. It blocks the move, and the block stays where it
    // was.
    EXPECT_EQ(MoveBlock(to, nullptr, leaf, kNoId, kNoIndex, nullptr), 2124);
    EXPECT_EQ(CountBlockElements(from), 1u);
    ReleaseBlock(&twin, nullptr, 0);
    BYTE* mem = leaf->address;
    BlockRef* moved = nullptr;
    ASSERT_EQ(MoveBlock(to, &moved, leaf, 5, kNoIndex, nullptr), 0);
    EXPECT_EQ(moved->address, mem);  // same store: the memory itself moved over
    EXPECT_EQ(moved->id, 5);
    EXPECT_EQ(TagOf(moved), 'm');
    EXPECT_EQ(CountBlockElements(from), 0u);
    EXPECT_EQ(CountBlockElements(to), 1u);
    // The reference handed to the move stays open after its block has gone over, and has to be
    // released as well.
    ReleaseBlock(&leaf, nullptr, 0);
    // Into another store: a copy, and the source deleted.
    BlockRef* other = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &other, kContainer, kNoId, kNoIndex), 0);
    BlockRef* far = nullptr;
    ASSERT_EQ(MoveBlock(other, &far, moved, kNoId, kNoIndex, nullptr), 0);
    EXPECT_EQ(TagOf(far), 'm');
    EXPECT_EQ(CountBlockElements(to), 0u);
    ReleaseAll({&far, &moved, &other, &from, &to});
}

TEST_F(WalkTest, DeleteChildBlocksWithCallbacks) {
    BlockRef* sheet = Child(root, kSheet);
    for (int i = 0; i < 3; ++i) {
        BlockRef* r = Child(sheet, kRow, kNoId, kAtEnd);
        ReleaseBlock(&r, nullptr, 0);
    }
    const TypeCallbackRecord table[] = {{kRow, kRow, EnterCb, nullptr}, {0xFFFF, 0, nullptr, nullptr}};
    g_calls.clear();
    // The callback runs once per row and returns 0, and the three rows are gone afterwards; the
    // sheet itself stays, empty.
    ASSERT_EQ(DeleteChildBlocks(sheet, table), 0);
    EXPECT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(CountBlockElements(sheet), 0u);
    ReleaseBlock(&sheet, nullptr, 0);
}

}  // namespace
