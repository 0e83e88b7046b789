/*
 * Checks the linked list that sets the order in which shapes are searched, and the table of types
 * that take part. Nodes go in either by position, higher y first and then smaller x, or in the
 * order given. The list can then be turned to begin at a start shape and closed with a copy of its
 * first node. The tests call Reset on each list before they insert.
 */
#include "find/walk_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "find/search_class_table.h"
#include "find/text_objects.h"

namespace {

// Reads the ids from the first node on, without the head, and checks on the way that each link
// back matches the link forward.
std::vector<WORD> Ids(const WalkList& list) {
    std::vector<WORD> ids;
    for (WalkNode* n = list.First(); n; n = n->next) {
        ids.push_back(n->id);
        if (n->next) EXPECT_EQ(n->next->previous, n);
    }
    return ids;
}

struct Shape {
    WORD id;
    double x, y;
};

// Shapes inserted in store order give their reading order.
TEST(WalkList, ReadingOrder) {
    struct Case {
        const char* name;
        std::vector<Shape> store;
        std::vector<WORD> order;
    } cases[] = {
        {"one height, left to right", {{1, 5, 2}, {2, 1, 2}, {3, 3, 2}}, {2, 3, 1}},
        {"higher first whatever the store order", {{1, 1, 1}, {2, 1, 9}, {3, 1, 5}}, {2, 3, 1}},
        {"rows, then columns", {{1, 4, 1}, {2, 1, 1}, {3, 9, 8}, {4, 2, 8}}, {4, 3, 2, 1}},
        {"an equal key goes before", {{1, 2, 2}, {2, 2, 2}}, {2, 1}},
    };
    for (const Case& c : cases) {
        WalkList list;
        ASSERT_EQ(list.Reset(), 0);
        // For rows, then columns: 3 and 4 stand at height 8 and come first, 4 at x 2 before 3 at x
        // 9; then 2 and 1 at height 1.
        for (const Shape& s : c.store) ASSERT_EQ(list.InsertByKey(s.id, 72, s.x, s.y), 0);
        EXPECT_EQ(Ids(list), c.order) << c.name;
    }
}

TEST(WalkList, ContainersKeepStoreOrderAndTypesOutsideTheTableAreLeftOut) {
    WalkList list;
    ASSERT_EQ(list.Reset(), 0);
    ASSERT_EQ(list.InsertInOrder(3, 21), 0);
    ASSERT_EQ(list.InsertInOrder(1, 21), 0);
    // A type that is left out still returns 0, so the result does not tell whether a node was
    // added.
    ASSERT_EQ(list.InsertInOrder(9, 90), 0);   // not walked
    ASSERT_EQ(list.InsertByKey(8, 250, 0, 0), 0);
    ASSERT_EQ(list.InsertInOrder(2, 21), 0);
    EXPECT_EQ(Ids(list), (std::vector<WORD>{3, 1, 2}));
    EXPECT_EQ(list.Head()->id, 0xFFFF);
}

TEST(WalkList, TurnsToTheStartShapeAndVisitsItAgainLast) {
    WalkList list;
    ASSERT_EQ(list.Reset(), 0);
    for (WORD id = 1; id <= 4; ++id) ASSERT_EQ(list.InsertByKey(id, 72, 0, 10 - id), 0);  // top down 1..4
    // Turning comes before copying: 1 2 3 4 becomes 3 4 1 2, and the copy is then of 3. In the
    // other order it would be a copy of 1.
    list.RotateToFront(list.FindLast(3));
    ASSERT_EQ(list.AppendCopyOfFirst(), 0);
    EXPECT_EQ(Ids(list), (std::vector<WORD>{3, 4, 1, 2, 3}));
    // A start shape not in the list: the first node behind its key's place.
    WalkList other;
    ASSERT_EQ(other.Reset(), 0);
    for (WORD id = 1; id <= 3; ++id) ASSERT_EQ(other.InsertByKey(id, 72, 0, 10 - id), 0);
    EXPECT_EQ(other.FindLast(7), nullptr);
    // The heights are 9, 8 and 7, so 8.5 falls between 1 and 2. FindPlace gives the node in front
    // of the gap, and its next is where the walk begins.
    other.RotateToFront(other.FindPlace(0, 8.5)->next);
    EXPECT_EQ(Ids(other), (std::vector<WORD>{2, 3, 1}));
}

TEST(SearchClassTable, IncludesTheContainersAndShapeSheets) {
    for (WORD type : {20, 21, 29, 30, 39}) {
        EXPECT_TRUE(IsSearchIncluded(type)) << type;
        // Included, yet with no text class: these types take part in the walk but have no text
        // object of their own.
        EXPECT_EQ(SearchTextClass(type), nullptr) << type;
    }
    for (WORD type = 70; type <= 78; ++type) EXPECT_EQ(*SearchTextClass(type), CLSID_CVSearchSheet) << type;
    // 69 and 79 are the neighbours of the range 70 to 78 and pin down both its ends.
    for (WORD type : {0, 26, 69, 79, 202, 203, 264, 0xFFFF}) EXPECT_FALSE(IsSearchIncluded(type)) << type;
}

}  // namespace
