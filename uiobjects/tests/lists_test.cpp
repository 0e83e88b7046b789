// Numbered lists filling a sub-menu and the popup table of the frame's
// menus.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/user/menus/menus.h"
#include "shell/application_state.h"
#include "uiobjects/popup_table.h"

namespace {

// Checks InsertNumberedMenuList and the popup table by reading the resulting menus and entries
// back. The fixture creates a new numbered list for each test, Fill gives it entries with rising
// ids and names, and Label fetches a caption by position. Tear-down frees both the list and the
// popup table, so entries made by one test do not shift the indexes that the next one expects. The
// first test covers the labels, the limit on shown names and the empty list; the second follows
// table entries through replacement, the in-place flag and the two ways of removal.
class Lists : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateNumberedList(&list_), 0); }
    void TearDown() override {
        FreeNumberedList(&list_);
        FreePopupMenuTable();
    }
    void Fill(int n) {
        // Entry i gets id 4300 + i and the name file(i + 1).pxd, so the thirtieth is id 4329 with
        // file30.pxd.
        for (int i = 0; i < n; ++i) {
            NumberedListEntry e{};
            e.id = static_cast<WORD>(4300 + i);
            std::snprintf(e.text, sizeof e.text, "file%d.pxd", i + 1);
            ASSERT_EQ(AppendNumberedListEntry(list_, e, static_cast<WORD>(i)), 0);
        }
    }
    static std::string Label(HMENU menu, int position) {
        char text[96] = {};
        GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        return text;
    }
    NumberedList* list_ = nullptr;
};

}  // namespace

TEST_F(Lists, ThirtyNamesShowTwentySevenNumberedOneToRorTheLastKept) {
    Fill(30);
    for (bool keepLast : {false, true}) {
        HMENU menu = CreateMenu();
        AppendMenuA(menu, MF_STRING, 1, "placeholder");
        HMENU popup = 0;
        ASSERT_EQ(InsertNumberedMenuList(list_, menu, 0, "&Recent", true, keepLast, &popup), 0);
        ASSERT_NE(popup, 0u);
        EXPECT_EQ(GetSubMenu(menu, 0), popup);
        if (!keepLast) {
            // Nine digits and the letters A to R give 9 + 18 = 27 labels, so file28 to file30 get
            // no item.
            ASSERT_EQ(GetMenuItemCount(popup), 27);
            EXPECT_EQ(Label(popup, 0), "&1  file1.pxd");
            EXPECT_EQ(Label(popup, 8), "&9  file9.pxd");
            EXPECT_EQ(Label(popup, 9), "&A  file10.pxd");
            EXPECT_EQ(Label(popup, 26), "&R  file27.pxd");
        } else {
            // 25 numbered names plus the kept last one; P is the 16th letter, hence 9 + 16 = 25
            // for file25.
            ASSERT_EQ(GetMenuItemCount(popup), 26);
            EXPECT_EQ(Label(popup, 24), "&P  file25.pxd");
            EXPECT_EQ(Label(popup, 25), "file30.pxd");  // the last, unnumbered
            EXPECT_EQ(GetMenuItemID(popup, 25), 4329u);
        }
        DestroyMenu(menu);
    }
    // An empty list leaves the position without item.
    NumberedList* empty = nullptr;
    ASSERT_EQ(CreateNumberedList(&empty), 0);
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 1, "placeholder");
    // Starts non-zero so that the 0 expected below must have been written by the call.
    HMENU popup = 1;
    EXPECT_EQ(InsertNumberedMenuList(empty, menu, 0, "&Recent", true, false, &popup), 0);
    EXPECT_EQ(popup, 0u);
    EXPECT_EQ(GetMenuItemCount(menu), 0);
    DestroyMenu(menu);
    FreeNumberedList(&empty);
}

TEST_F(Lists, PopupEntriesByIdAndScope) {
    HMENU bar = CreateMenu(), p = CreatePopupMenu(), q = CreatePopupMenu();
    ASSERT_EQ(SetPopupMenuEntry(p, 1012, bar), 0);
    ASSERT_EQ(SetPopupMenuEntry(q, 1012, bar), 0);  // the same id and scope: replaced
    PopupTable* table = PopupMenuTable(false);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(FindPopupMenuEntry(table, p), kNoPopupEntry);
    EXPECT_EQ(FindPopupMenuEntry(table, q), 0);
    App().inPlace = true;
    ASSERT_EQ(SetPopupMenuEntry(p, 1012, bar), 0);  // in place: an entry of its own
    App().inPlace = false;
    ASSERT_EQ(SetPopupMenuEntry(q, 1013, bar), 0);
    EXPECT_EQ(GetPopupMenuEntryId(table, 1), 1012);
    EXPECT_EQ(GetPopupMenuEntryId(table, 2), 1013);
    EXPECT_EQ(GetPopupMenuEntryId(table, 5), kPopupEntryMissingId);  // index 5 of 3
    RemoveScopedPopupEntries(table);
    EXPECT_EQ(FindPopupMenuEntry(table, p), kNoPopupEntry);
    // q stands in the entries for 1012 and 1013; the lookup gives the first of them, index 0.
    EXPECT_EQ(FindPopupMenuEntry(table, q), 0);
    // Both remaining entries were set with bar, so removing by bar leaves index 0 without an
    // entry.
    ASSERT_EQ(RemoveMenuPopupEntries(table, bar), 0);
    EXPECT_EQ(GetPopupMenuEntryId(table, 0), kPopupEntryMissingId);
    for (HMENU m : {bar, p, q}) DestroyMenu(m);
}
