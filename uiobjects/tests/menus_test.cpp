// Menu sets as menu templates: entry layout, custom ids of items with texts
// beyond their caption, their numbering and the lookup back from an id, and
// what the template keeps between builds.
#include <gtest/gtest.h>

#include "uiobjects/tests/ui_test_tree.h"

namespace {

// The UTF-16 words of a text and its NUL.
void AddText(std::vector<WORD>* w, const char* text) {
    // The cast to BYTE keeps a character above 0x7F from being sign-extended where char is signed:
    // 0xE9 becomes 0x00E9 and not 0xFFE9.
    for (const char* p = text; *p; ++p) w->push_back(static_cast<BYTE>(*p));
    w->push_back(0);
}

// A set with one menu of three items: New, a separator and Exit. Only the set, the menu and Exit
// stay referenced, because the tests query the set and change Exit; the tree keeps the other two
// items. The destructor gives these references back before the TestTree base releases the root.
struct FileMenu : TestTree {
    VMenuSet* set;
    VMenu* file;
    VMenuItem* exit;
    explicit FileMenu(LONG setId) {
        set = AddSet(setId);
        file = AddMenu(set, "&File");
        AddItem(file, "&New", 1001)->Release();
        // No caption and command 0 make a separator, which Expected writes as three zero words:
        // flags, id and an empty text.
        AddItem(file, nullptr, 0)->Release();
        exit = AddItem(file, "E&xit", 1016);
    }
    ~FileMenu() {
        exit->Release();
        file->Release();
        set->Release();
    }
    std::vector<WORD> Expected(WORD exitId) const {
        // Two header words come first, then the popup's flags: 0x10 for a popup and 0x80 for the
        // last entry of its level. A popup has no id word, so its text follows the flags directly,
        // while a command has flags, id and text.
        std::vector<WORD> w = {0, 0, 0x90};
        AddText(&w, "&File");
        w.insert(w.end(), {0, 1001});
        AddText(&w, "&New");
        w.insert(w.end(), {0, 0, 0});
        w.insert(w.end(), {0x80, exitId});
        AddText(&w, "E&xit");
        return w;
    }
    IMenuSetBuild* Build() { return QueryAs<IMenuSetBuild>(set, IID_IMenuSetBuild); }
};

std::vector<WORD> Used(std::vector<WORD> words, size_t n) {
    // TemplateWords returns the whole memory block, which may be longer than the template, so the
    // tail is cut before comparing. A block shorter than n would be filled up with zeros.
    words.resize(n);
    return words;
}

}  // namespace

TEST(MenuTemplate, NewSeparatorExitAndTheCustomIdOfAnItemWithMiniHelp) {
    // The set id decides the high bits of a custom id: set 1 gives 0x4000 and set 9 gives 0x6000.
    for (LONG setId : {1, 9}) {
        FileMenu t(setId);
        std::vector<WORD> plain = t.Expected(1016);
        EXPECT_EQ(Used(TemplateWords(t.set), plain.size()), plain) << setId;
        t.exit->put_MiniHelp(Bstr("Quits the program").b);
        IMenuSetBuild* build = t.Build();
        // The set keeps its template between calls, so without this the next TemplateWords would
        // return the one built before the mini help was put.
        build->InvalidateMenuTemplate();
        // Numbers start at 1000 and the separator takes one too: New is 1000, the separator 1001,
        // Exit 1002. The id is then 0x43EA for set 1 and 0x63EA for set 9.
        const WORD custom = static_cast<WORD>((setId == 9 ? 0x6000 : 0x4000) | 1002);
        std::vector<WORD> words = t.Expected(custom);
        EXPECT_EQ(Used(TemplateWords(t.set), words.size()), words) << setId;
        VMenuItem* found = nullptr;
        ASSERT_EQ(build->FindItemByCommand(custom, &found), S_OK);
        EXPECT_EQ(AnsiOf([&] { BSTR b = nullptr; found->get_Caption(&b); return b; }()), "E&xit");
        found->Release();
        // One below the range, one above it, a plain command without high bits, and high bits of
        // another kind. On the first pass found still holds the pointer released above, so the
        // null check shows that a refused lookup clears its output.
        for (WORD refused : {WORD(0x4000 | 999), WORD(0x4000 | 1601), WORD(1005), WORD(0xA000 | 1005)}) {
            EXPECT_EQ(build->FindItemByCommand(refused, &found), E_UNEXPECTED) << refused;
            EXPECT_EQ(found, nullptr);
        }
        build->Release();
    }
}

TEST(MenuTemplate, ItemsAreNumberedInTemplateOrderSubItemsIncluded) {
    TestTree t;
    VMenuSet* set = t.AddSet(2);
    VMenu* menu = TestTree::AddMenu(set, "&Edit");
    VMenuItem* a = TestTree::AddItem(menu, "A", 1100);
    VMenuItem* b = TestTree::AddItem(menu, "B", 1101);
    VMenuItem* c = TestTree::AddItem(b, "C", 1102);
    VMenuItem* d = TestTree::AddItem(b, "D", 1103);
    VMenuItem* e = TestTree::AddItem(menu, "E", 1104);
    // B alone gets no help file. It still uses up number 1, so C, D and E are 2, 3 and 4.
    for (VMenuItem* i : {a, c, d, e}) i->put_HelpFile(Bstr("edit.hlp").b);
    std::vector<WORD> expected = {0, 0, 0x90};
    AddText(&expected, "&Edit");
    expected.insert(expected.end(), {0, 0x4000 | 1000});
    AddText(&expected, "A");
    expected.push_back(0x10);  // B opens a sub-menu: its number is 1
    AddText(&expected, "B");
    expected.insert(expected.end(), {0, 0x4000 | 1002});
    AddText(&expected, "C");
    // 0x80 closes a level, not the template: D ends the sub-menu of B, and E below ends the Edit
    // menu.
    expected.insert(expected.end(), {0x80, 0x4000 | 1003});
    AddText(&expected, "D");
    expected.insert(expected.end(), {0x80, 0x4000 | 1004});
    AddText(&expected, "E");
    EXPECT_EQ(Used(TemplateWords(set), expected.size()), expected);
    // B was given command 1101, but an item with sub-items reports 200.
    SHORT hierarchical = 0;
    b->get_CmdNum(&hierarchical);
    EXPECT_EQ(hierarchical, 200);
    IMenuSetBuild* build = QueryAs<IMenuSetBuild>(set, IID_IMenuSetBuild);
    VMenuItem* found = nullptr;
    ASSERT_EQ(build->FindItemByCommand(0x4000 | 1003, &found), S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(found), static_cast<IUnknown*>(d));
    found->Release();
    build->Release();
    for (VMenuItem* i : {a, b, c, d, e}) i->Release();
    menu->Release();
    set->Release();
}

TEST(MenuTemplate, ItemsPast600AndMenusPast20KeepTheirCommand) {
    TestTree t;
    VMenuSet* set = t.AddSet(2);
    VMenu* big = TestTree::AddMenu(set, "&Big");
    // These take the numbers 0 to 600. They have no texts beyond the caption and keep their plain
    // command 1001.
    for (int i = 0; i < 601; ++i) TestTree::AddItem(big, "x", 1001)->Release();
    // Number 601 would give 1601, beyond the highest custom number of 1600, so the item keeps 1050
    // in spite of its mini help.
    VMenuItem* last = TestTree::AddItem(big, "601", 1050);  // number 601
    last->put_MiniHelp(Bstr("help").b);
    // With Big as menu 0 these are menus 1 to 21, and the item in menu m has command 1200 + m.
    for (int m = 1; m < 22; ++m) {
        VMenu* menu = TestTree::AddMenu(set, "m");
        VMenuItem* item = TestTree::AddItem(menu, "y", static_cast<SHORT>(1200 + m));
        item->put_MiniHelp(Bstr("help").b);
        item->Release();
        menu->Release();
    }
    std::vector<WORD> words = TemplateWords(set);
    size_t at = 2 + 1 + 5;  // header, the popup's flags and "&Big"
    at += 601 * 4;          // each "x": flags, id, 'x', NUL
    // at is now 2 + 1 + 5 + 601 * 4 = 2412, the flags word of the last item; its id is the word
    // after it.
    EXPECT_EQ(words[at + 1], 1050);
    // Every id stays in 1000 to 1600 or is a plain command; menu 21 keeps 1221.
    bool found1221 = false;
    // Looks for the pair of words instead of working out an offset: each of these menus has a
    // single item, so its flags are 0x80 and its id follows.
    for (size_t i = 0; i + 1 < words.size(); ++i) found1221 |= words[i] == 0x80 && words[i + 1] == 1221;
    EXPECT_TRUE(found1221);
    IMenuSetBuild* build = QueryAs<IMenuSetBuild>(set, IID_IMenuSetBuild);
    VMenuItem* found = nullptr;
    EXPECT_EQ(build->FindItemByCommand(0x4000 | 1601, &found), E_UNEXPECTED);
    build->Release();
    last->Release();
    big->Release();
    set->Release();
}

TEST(MenuTemplate, HeldUntilInvalidatedWithTheNextSerial) {
    FileMenu t(1);
    HGLOBAL h1 = 0, h2 = 0, h3 = 0;
    WORD s1 = 0, s2 = 0, s3 = 0;
    // Two calls without a change between them must give the same handle and the same serial.
    TemplateWords(t.set, &h1, &s1);
    TemplateWords(t.set, &h2, &s2);
    EXPECT_EQ(h1, h2);
    EXPECT_EQ(s1, s2);
    IMenuSetBuild* build = t.Build();
    build->InvalidateMenuTemplate();
    build->Release();
    TemplateWords(t.set, &h3, &s3);
    // The cast makes the expected serial wrap as a WORD does: after 65535 comes 0.
    EXPECT_EQ(s3, static_cast<WORD>(s1 + 1));
    // A set whose second of three menus is empty writes two popups; the
    // window menu in third place is the second popup.
    TestTree w;
    VMenuSet* set = w.AddSet(2);
    VMenu* m1 = TestTree::AddMenu(set, "&File");
    VMenu* m2 = TestTree::AddMenu(set, "&Empty");
    VMenu* m3 = TestTree::AddMenu(set, "&Window", 1);
    TestTree::AddItem(m1, "a", 1001)->Release();
    TestTree::AddItem(m3, "b", 1002)->Release();
    SHORT windowMenu = -1;
    std::vector<WORD> words = TemplateWords(set, nullptr, nullptr, &windowMenu);
    // The position counts the popups written, not the menus in the set: File is 0, Empty is left
    // out, Window is 1.
    EXPECT_EQ(windowMenu, 1);
    EXPECT_EQ(words[2], 0x10);  // the first popup is not the last
    for (VMenu* m : {m1, m2, m3}) m->Release();
    set->Release();
}

TEST(MenuTemplate, UpdateUIDropsTheTemplatesAndCallsBack) {
    // Static, so that the callback can count without capturing anything.
    static int calls = 0;
    FileMenu t(1);
    WORD before = 0, after = 0;
    HGLOBAL h = 0;
    TemplateWords(t.set, &h, &before);
    // The template is built before UpdateUI runs, so a changed serial afterwards can only come
    // from a second build.
    t.root->SetChangeCallback([] { ++calls; });
    EXPECT_EQ(t.root->UpdateUI(), S_OK);
    EXPECT_EQ(calls, 1);
    TemplateWords(t.set, nullptr, &after);
    EXPECT_NE(after, before);  // built again
}
