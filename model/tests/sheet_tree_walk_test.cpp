#include "model/structure/sheet_tree_walk.h"

#include <gtest/gtest.h>

#include <string>

#include "model/tests/model_fixture.h"

namespace model_test {
namespace {

struct Trace {
    std::string text;
    WORD pruneAt = 0xFFFF;
    WORD failAt = 0xFFFF;
};

ErrorCode Pre(SheetCursor* c, void* context) {
    Trace* t = static_cast<Trace*>(context);
    t->text += "<" + std::to_string(c->sheet);
    if (c->sheet == t->failAt) return 2000;
    return c->sheet == t->pruneAt ? kWalkPrune : 0;
}
ErrorCode Post(SheetCursor* c, void* context) {
    static_cast<Trace*>(context)->text += std::to_string(c->sheet) + ">";
    return 0;
}

class SheetTreeWalkTest : public ModelTest {
protected:
    // Page 1 holds group 2 (shapes 3 and 4, and group 5 with shape 6) and
    // shape 7; group 5 lists itself and shape 3 again, and a member row
    // names the missing sheet 9.
    void SetUp() override {
        ModelTest::SetUp();
        MakeSheet(store, 1, kSheetPage);
        MakeSheet(store, 2, kSheetGroup);
        for (WORD s : {3, 4, 6, 7}) MakeSheet(store, s);
        MakeSheet(store, 5, kSheetGroup);
        AddMember(1, 2);
        AddMember(1, 9);
        AddMember(1, 7);
        AddMember(2, 3);
        AddMember(2, 4);
        AddMember(2, 5);
        AddMember(5, 6);
        AddMember(5, 5);
        AddMember(5, 3);
    }
};

TEST_F(SheetTreeWalkTest, VisitsEachReachableSheetOnceInMemberOrder) {
    Trace t;
    ASSERT_EQ(ForEachSheetInTreeOf(store, 1, Pre, Post, &t), 0);
    EXPECT_EQ(t.text, "<1<2<33><44><5<66>5>2><77>1>");
    Trace pre;
    ASSERT_EQ(ForEachSheetInTreeOf(store, 2, Pre, nullptr, &pre), 0);
    EXPECT_EQ(pre.text, "<2<3<4<5<6");
    // Neither callback for a sheet that cannot be reached.
    Trace none;
    EXPECT_EQ(ForEachSheetInTreeOf(store, 9, Pre, Post, &none), 0);
    EXPECT_EQ(ForEachSheetInTreeOf(store, kNoSheetId, Pre, Post, &none), 0);
    EXPECT_EQ(none.text, "");
}

// A group of more members than a walk lists before it keeps a map: every
// member is still reached once, one listed again and the group itself not.
TEST_F(SheetTreeWalkTest, AGroupOfManyMembersReachesEachOnce) {
    MakeSheet(store, 20, kSheetGroup);
    std::string expected = "<20";
    for (WORD s = 21; s < 61; ++s) {
        MakeSheet(store, s);
        AddMember(20, s);
        expected += "<" + std::to_string(s);
    }
    AddMember(20, 21);
    AddMember(20, 20);
    AddMember(20, 60);
    Trace t;
    ASSERT_EQ(ForEachSheetInTreeOf(store, 20, Pre, nullptr, &t), 0);
    EXPECT_EQ(t.text, expected);
}

TEST_F(SheetTreeWalkTest, PruningSkipsTheMembersButNotThePostCallbackOrTheSiblings) {
    Trace t;
    t.pruneAt = 2;
    ASSERT_EQ(ForEachSheetInTreeOf(store, 1, Pre, Post, &t), 0);
    EXPECT_EQ(t.text, "<1<22><77>1>");
}

TEST_F(SheetTreeWalkTest, AnotherErrorEndsTheWalkAndTheCursorIsRestored) {
    ASSERT_EQ(SeekSheet(&c, 7), 0);
    Trace t;
    t.failAt = 4;
    EXPECT_EQ(ForEachSheetInTree(&c, 1, Pre, Post, &t), 2000);
    EXPECT_EQ(t.text, "<1<2<33><44>2>1>");
    EXPECT_EQ(c.sheet, 7);
    EXPECT_EQ(c.section, kNoSection);
    ClearErrorTrace();
}

TEST_F(SheetTreeWalkTest, CountsGeometrySections) {
    for (BYTE s : {10, 11, 12}) AddRow(store, 3, s, 0, 137);
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    WORD n = 0;
    ASSERT_EQ(CountGeometrySections(&c, &n), 0);
    EXPECT_EQ(n, 3);
}

}  // namespace
}  // namespace model_test
