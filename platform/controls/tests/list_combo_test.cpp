// List boxes and combo boxes: sorting and finding, selections made by
// messages (silent) and by the user (told), several selections, owner-drawn
// items with their heights, actions and states, and the combo box's field,
// list and notifications.
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/tests/control_fixture.h"
#include "platform/user/input/input.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/capture.h"

namespace {

using ListTest = ControlTest;

// The strings go in one at a time through LB_ADDSTRING, so a list with LBS_SORT places each by its
// text and not by its position in the braces. The results are dropped: an item that could not be
// added shows up only in a later check of count or text.
void Add(HWND list, std::initializer_list<const char*> items) {
    for (const char* i : items) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i));
}
// LB_GETTEXT is given no buffer size, so the items used here must stay under 64 characters. The
// buffer starts zeroed, and an index that copies nothing reads back as an empty string.
std::string ItemText(HWND list, int i) {
    char text[64] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
}
int ItemHeight(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)); }

TEST_F(ListTest, SortedItemsFoundWithoutCase) {
    // Sorting ignores case: by character code "Apple" would come first anyway, but "AP" must also
    // find it. The order becomes Apple 0, apricot 1, fig 2, pear 3, and the indexes below count on
    // it.
    HWND list = Make("ListBox", LBS_SORT | LBS_NOTIFY, 3);
    Add(list, {"pear", "Apple", "fig", "apricot"});
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(ItemText(list, 0), "Apple");
    EXPECT_EQ(ItemText(list, 1), "apricot");
    EXPECT_EQ(ItemText(list, 3), "pear");
    EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 1, 0), 7);
    // The search starts with the item behind `after`, -1 meaning from the top, and goes round past
    // the end. With "ap" after 1 it tries fig and pear, then comes back to Apple at 0. The exact
    // search wants the whole text, so "fi" does not find "fig".
    struct Find {
        UINT message;
        int after;
        const char* text;
        LRESULT found;
    } finds[] = {
        {LB_FINDSTRING, -1, "AP", 0},       {LB_FINDSTRING, 0, "ap", 1},   {LB_FINDSTRING, 1, "ap", 0},  // wraps
        {LB_FINDSTRINGEXACT, -1, "FIG", 2}, {LB_FINDSTRINGEXACT, -1, "fi", LB_ERR},
        {LB_FINDSTRING, -1, "kiwi", LB_ERR},
    };
    for (const Find& f : finds)
        EXPECT_EQ(SendMessageA(list, f.message, static_cast<WPARAM>(f.after), reinterpret_cast<LPARAM>(f.text)), f.found)
            << f.text << " after " << f.after;
    // Insertion keeps its place; item data stays with its item.
    SendMessageA(list, LB_SETITEMDATA, 2, 77);
    // LB_INSERTSTRING obeys the index even in a sorted list: "zz" lands at 0, although sorting
    // would put it last. Everything moves down by one, so fig and its 77 go from 2 to 3.
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zz")), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 3, 0), 77);
    // A deletion answers with the number of items left: five with "zz", four without it. Index 9
    // is then past the end, and the insertion is refused, not moved to the end.
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 4);
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 9, reinterpret_cast<LPARAM>("")), LB_ERR);
}

// A list made with WS_HSCROLL shows its sideways bar only while the items'
// extent is wider than the list, and scrolls over it within its bounds.
TEST_F(ListTest, TheItemsExtentScrollsSideways) {
    HWND list = Make("ListBox", LBS_NOTIFY | WS_HSCROLL, 3);
    Add(list, {"a long text"});
    RECT r{};
    GetClientRect(list, &r);
    // The style bit follows the bar actually shown, not the style asked for at creation: with an
    // extent of 0 it reads as clear although Make was given WS_HSCROLL.
    EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL);
    EXPECT_EQ(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), 0);
    SendMessageA(list, LB_SETHORIZONTALEXTENT, 1600, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), 1600);
    EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL);
    // The client area is measured again once the bar is there, because its width is the page that
    // the positions below are worked out from.
    GetClientRect(list, &r);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    SendMessageA(list, WM_HSCROLL, SB_PAGERIGHT, 0);
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &si));
    EXPECT_EQ(si.nPos, r.right);
    // The range is inclusive, so an extent of 1600 runs from 0 to 1599. The furthest position
    // leaves one full page in view: a client 100 wide would stop at 1500.
    EXPECT_EQ(si.nMax, 1599);
    SendMessageA(list, WM_HSCROLL, SB_RIGHT, 0);
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &si));
    EXPECT_EQ(si.nPos, 1600 - r.right);
    SendMessageA(list, WM_HSCROLL, SB_LEFT, 0);
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &si));
    EXPECT_EQ(si.nPos, 0);
    SendMessageA(list, LB_SETHORIZONTALEXTENT, 10, 0);
    EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL);
}

TEST_F(ListTest, MessagesSelectSilentlyTheUserIsHeard) {
    HWND list = Make("ListBox", LBS_NOTIFY, 3, 10, 10, 100, 100);
    Add(list, {"one", "two", "three", "four"});
    // Take hands over the notices gathered so far and empties the record, so calling it without
    // using the result gives the next comparison a clean start.
    Take();
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("fo")), 3);
    // Index -1 removes the selection, and LB_ERR is the normal answer to it, so the result alone
    // does not tell success from failure. The LB_GETCURSEL that follows shows that nothing is
    // selected.
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(Take().empty()) << "no LBN_SELCHANGE for LB_SETCURSEL";
    const int h = ItemHeight(list);
    // The height is 2 for the border, one whole item, then half of the next. With items 13 high
    // that is 2 + 13 + 6 = 21, inside item 1, which covers 15 to 27.
    Click(list, 5, 2 + h + h / 2);  // the second item (inside the border)
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    Click(list, 5, 2 + h + h / 2);  // the same again: no change
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    // This double click is sent without a button press before it, over the first item. The parent
    // is told LBN_DBLCLK, but the selection stays at 2, where the Down key left it.
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, static_cast<WORD>(2 + h / 2)));
    const std::vector<Notice> expected = {Command(3, LBN_SETFOCUS), Command(3, LBN_SELCHANGE),
                                          Command(3, LBN_SELCHANGE), Command(3, LBN_DBLCLK)};
    EXPECT_EQ(Take(), expected);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    // Without LBS_NOTIFY the parent hears nothing.
    HWND quiet = Make("ListBox", 0, 4, 150, 10, 100, 100);
    Add(quiet, {"a", "b"});
    // The click also moves the focus here from list 3. That list has LBS_NOTIFY and reports losing
    // it, while the focus and the selection gained here go unreported.
    Click(quiet, 5, 2 + h / 2);
    EXPECT_EQ(SendMessageA(quiet, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Take(), std::vector<Notice>{Command(3, LBN_KILLFOCUS)});
}

TEST_F(ListTest, SeveralSelections) {
    // A throwaway list supplies the item height, so the click positions follow the font instead of
    // a fixed number.
    const int h = ItemHeight(Make("ListBox", 0, 1));
    auto at = [&](int i) { return 2 + i * h + h / 2; };
    // LB_GETSELITEMS answers with how many indexes it wrote, at most the 8 there is room for. A
    // failure is negative, and it is turned into an empty vector so that it never becomes an end
    // pointer before the array.
    auto selected = [](HWND list) {
        INT items[8] = {};
        const LRESULT n = SendMessageA(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items));
        return std::vector<int>(items, items + (n > 0 ? n : 0));
    };
    HWND multi = Make("ListBox", LBS_MULTIPLESEL, 5, 10, 10, 100, 120);
    Add(multi, {"a", "b", "c", "d", "e"});
    Click(multi, 5, at(1));
    Click(multi, 5, at(3));
    Click(multi, 5, at(1));  // a click toggles
    EXPECT_EQ(selected(multi), std::vector<int>{3});
    // An item index of -1 in lParam means every item, so all five become selected; the next
    // LB_SETSEL names item 2 and clears that one alone.
    EXPECT_EQ(SendMessageA(multi, LB_SETSEL, TRUE, -1), 0);
    EXPECT_EQ(SendMessageA(multi, LB_GETSELCOUNT, 0, 0), 5);
    SendMessageA(multi, LB_SETSEL, FALSE, 2);
    EXPECT_EQ(SendMessageA(multi, LB_GETSEL, 2, 0), 0);
    EXPECT_EQ(SendMessageA(multi, LB_SETCURSEL, 1, 0), LB_ERR) << "not for several selections";

    HWND extended = Make("ListBox", LBS_EXTENDEDSEL, 6, 150, 10, 100, 120);
    Add(extended, {"a", "b", "c", "d", "e"});
    Click(extended, 5, at(1));
    // The plain click on item 1 set the anchor, so Shift with item 3 selects 1 to 3. Control then
    // takes out item 2 and leaves the others alone.
    Click(extended, 5, at(3), MK_SHIFT);  // a range from the anchor
    EXPECT_EQ(selected(extended), (std::vector<int>{1, 2, 3}));
    Click(extended, 5, at(2), MK_CONTROL);  // one toggled
    EXPECT_EQ(selected(extended), (std::vector<int>{1, 3}));
    Click(extended, 5, at(4));  // a plain click: that one alone
    EXPECT_EQ(selected(extended), std::vector<int>{4});
    EXPECT_EQ(SendMessageA(extended, LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(Make("ListBox", 0, 7), LB_GETSELCOUNT, 0, 0), LB_ERR);
}

TEST_F(ListTest, OwnerDrawnItemsTheirHeightActionsAndStates) {
    // This must be set before Make: the parent is asked to measure while the list is being
    // created, and an answer changed later would not be asked for.
    itemHeight = 14;  // what the dialog answers for a line height of 13
    HWND list = Make("ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 8, 10, 10, 100, 100);
    ASSERT_NE(list, 0u);
    EXPECT_EQ(measured, std::vector<UINT>{0});
    EXPECT_EQ(ItemHeight(list), 14);
    Add(list, {"red", "green"});
    EXPECT_EQ(ItemText(list, 1), "green");
    // Whatever was drawn while the items were added is forgotten, so the record compared below
    // starts with the full paint.
    drawn.clear();
    SendMessageA(list, WM_PRINTCLIENT, 0, 0);
    // Nothing was selected before, so this draws a single item. The later move to item 0 draws
    // four times, because selection and focus are separate steps: item 1 loses its selection but
    // still has ODS_FOCUS, item 0 is selected, and then the focus leaves 1 and reaches 0.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    SetFocus(list);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // The whole list; the selection drawn; the focus come; then the
    // selection and the focus rectangle moved, each off the old item first.
    const std::vector<Drawn> expected = {
        {ODT_LISTBOX, 8, 0, ODA_DRAWENTIRE, 0},
        {ODT_LISTBOX, 8, 1, ODA_DRAWENTIRE, 0},
        {ODT_LISTBOX, 8, 1, ODA_SELECT, ODS_SELECTED},
        {ODT_LISTBOX, 8, 1, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS},
        {ODT_LISTBOX, 8, 1, ODA_SELECT, ODS_FOCUS},
        {ODT_LISTBOX, 8, 0, ODA_SELECT, ODS_SELECTED},
        {ODT_LISTBOX, 8, 1, ODA_FOCUS, 0},
        {ODT_LISTBOX, 8, 0, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS},
    };
    EXPECT_EQ(drawn, expected);
    // Without strings the items are their data.
    HWND data = Make("ListBox", LBS_OWNERDRAWFIXED, 9);
    // With no LBS_HASSTRINGS the lParam is kept as a plain number and is not read as a pointer,
    // which is why 0x1234 can be passed. The exact search likewise compares the numbers.
    SendMessageA(data, LB_ADDSTRING, 0, 0x1234);
    EXPECT_EQ(SendMessageA(data, LB_GETITEMDATA, 0, 0), 0x1234);
    EXPECT_EQ(SendMessageA(data, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), 0x1234), 0);
}

using ComboTest = ControlTest;

// A combo box's window text is what its field shows: the chosen item in a drop-down list, or
// whatever was typed or set where the field can be edited.
std::string ComboText(HWND combo) {
    char text[64] = {};
    GetWindowTextA(combo, text, sizeof text);
    return text;
}

TEST_F(ComboTest, ADropDownListShowsItsSelectionAndDrops) {
    // The height of 100 makes room for the dropped list; the closed window is only as high as its
    // field. CBS_SORT turns the items added below into cm 0, in 1, mm 2.
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 20, 10, 10, 120, 100);
    ASSERT_NE(combo, 0u);
    RECT r{};
    GetWindowRect(combo, &r);
    EXPECT_LT(r.bottom - r.top, 100) << "closed: the field's height";
    for (const char* i : {"mm", "in", "cm"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i));
    char item[8] = {};
    SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ(item, "cm");
    Take();
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(ComboText(combo), "in");
    EXPECT_TRUE(Take().empty()) << "CB_SETCURSEL tells nothing";
    SetFocus(combo);
    // Down on the closed box changes the choice at once, from "in" to "mm", and is told as the
    // user's change, unlike CB_SETCURSEL before it.
    SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ComboText(combo), "mm");
    EXPECT_EQ(Take(), (std::vector<Notice>{Command(20, CBN_SETFOCUS), Command(20, CBN_SELCHANGE)}));
    // Dropped, the list is a popup below the field, the top window of the
    // desktop, of class "ComboLBox"; a click on it chooses and closes it.
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = GetTopWindow(0);
    ASSERT_NE(list, 0u);
    char listClass[16] = {};
    GetClassNameA(list, listClass, sizeof listClass);
    EXPECT_STREQ(listClass, "ComboLBox");
    EXPECT_EQ(FindWindowA("ComboLBox", nullptr), list);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_NE(GetFocus(), list) << "the focus stays on the box";
    RECT box{}, dropped{};
    GetWindowRect(combo, &box);
    GetWindowRect(list, &dropped);
    EXPECT_EQ(dropped.left, box.left) << "on the screen, under the field";
    EXPECT_EQ(dropped.top, box.bottom);
    EXPECT_EQ(dropped.right, box.right);
    const int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    Click(list, 5, 2 + h / 2);
    // Messages left in the queue by the click are dispatched before the box is asked whether it
    // has closed.
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(ComboText(combo), "cm");
    EXPECT_EQ(Take(), (std::vector<Notice>{Command(20, CBN_DROPDOWN), Command(20, CBN_SELCHANGE),
                                           Command(20, CBN_SELENDOK), Command(20, CBN_CLOSEUP)}));
    // F4 drops it, Escape takes the choice back.
    SendMessageA(combo, WM_KEYDOWN, 0x73, 0);
    // The key goes to the list itself, and the field follows the highlight from "cm" to "in" while
    // the list is still open. The earlier choice has to be remembered for Escape to restore "cm".
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(ComboText(combo), "in");
    SendMessageA(combo, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(ComboText(combo), "cm");
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboTest, ADropDownsFieldIsTypedIn) {
    HWND combo = Make("ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL, 21, 10, 10, 120, 100);
    ASSERT_NE(combo, 0u);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Arial"));
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Courier"));
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(ComboText(combo), "Courier");
    // The text need not be one of the items. A lone edit control reports WM_SETTEXT to its parent,
    // but the combo box must keep its field's notices from becoming CBN_EDITUPDATE and
    // CBN_EDITCHANGE here.
    SetWindowTextA(combo, "Times");
    EXPECT_EQ(ComboText(combo), "Times");
    EXPECT_TRUE(Take().empty()) << "set by messages: no edit notices";
    // The box passes the focus on to its child edit field, so GetFocus gives the field. The parent
    // still hears a single CBN_SETFOCUS, under the box's own number 21.
    SetFocus(combo);
    HWND field = GetFocus();
    ASSERT_NE(field, combo);
    EXPECT_EQ(GetParent(field), combo);
    // Everything is selected first, so the typed X replaces "Times" instead of being put into it.
    SendMessageA(field, EM_SETSEL, 0, -1);
    Type(field, "X");
    EXPECT_EQ(ComboText(combo), "X");
    EXPECT_EQ(Take(), (std::vector<Notice>{Command(21, CBN_SETFOCUS), Command(21, CBN_EDITUPDATE),
                                           Command(21, CBN_EDITCHANGE)}));
    // The limit counts the text already there: "X" leaves room for one more, so Y is taken and Z
    // refused.
    SendMessageA(combo, CB_LIMITTEXT, 2, 0);
    Type(field, "YZ");
    EXPECT_EQ(ComboText(combo), "XY");
}

TEST_F(ComboTest, OwnerDrawnHeightsAskTheParent) {
    // Both heights must be ready before Make, since the box asks for them during creation: first
    // for the field, as item -1, then for the list's items, as item 0.
    fieldHeight = 15;
    itemHeight = 17;
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 300, 10, 10, 120, 100);
    ASSERT_NE(combo, 0u);
    EXPECT_EQ(measured, (std::vector<UINT>{static_cast<UINT>(-1), 0}));
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 15);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0), 17);
    RECT r{};
    GetWindowRect(combo, &r);
    // The closed window is 6 higher than the field's answer, so 15 gives 21; the list's item
    // height of 17 plays no part in it.
    EXPECT_EQ(r.bottom - r.top, 15 + 6);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Solid"));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    drawn.clear();
    SendMessageA(combo, WM_PRINTCLIENT, 0, 0);
    // Only the field is painted, marked by ODS_COMBOBOXEDIT, with the chosen item's index. The box
    // has no focus here, so no focus or selection state is added.
    EXPECT_EQ(drawn, (std::vector<Drawn>{{ODT_COMBOBOX, 300, 0, ODA_DRAWENTIRE, ODS_COMBOBOXEDIT}}));
}

// The user's road through the desktop's input: the mouse and keys as the
// desktop gives them, and the activation it reports when the dropped list's
// own window is mapped (the keyboard goes to it and comes back), which must
// leave the list dropped and the focus on the box.
class DroppedListTest : public ComboTest {
protected:
    // Runs until the queue is empty, so all that the injected input sets off, including messages
    // posted meanwhile, is done before the test looks at the result.
    static void Pump() {
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    // The point is in screen coordinates. The press is fully handled before the release is
    // injected, so a list that drops or closes on the press already has its new state when the
    // button comes up.
    static void ClickAt(POINT at) {
        InjectMouseMove(at.x, at.y);
        InjectMouseButton(MouseButton::Left, true, at.x, at.y);
        Pump();
        InjectMouseButton(MouseButton::Left, false, at.x, at.y);
        Pump();
    }
    static void Key(UINT vk, bool down) {
        InjectKey(vk, 0, down, false, 1);
        Pump();
    }
    static void Press(UINT vk) {
        Key(vk, true);
        Key(vk, false);
    }
    bool Dropped(HWND combo) { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
    int Chosen(HWND combo) { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }
};

TEST_F(DroppedListTest, TheListDropsAndTakesAChoiceByTheMouseAndByKeys) {
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 30, 20, 20, 120, 120);
    ASSERT_NE(combo, 0u);
    for (const char* i : {"Normal", "Text Only", "Line Only", "Fill Only", "None"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    InjectActivate(parent, true);
    RECT box{};
    GetWindowRect(combo, &box);
    ClickAt(POINT{box.right - 8, (box.top + box.bottom) / 2});  // the drop button
    ASSERT_TRUE(Dropped(combo));
    HWND list = FindWindowA("ComboLBox", nullptr);
    ASSERT_NE(list, 0u);
    EXPECT_EQ(GetFocus(), combo);
    // Mapped, the list's desktop window takes the keyboard and gives it back.
    InjectActivate(parent, false, list);
    // The four activations copy the order in which the desktop reports them: parent off, list on,
    // list off, parent on. The queue is pumped only after the last, and a box that closed its list
    // on losing the activation would fail here.
    InjectActivate(list, true);
    InjectActivate(list, false, parent);
    InjectActivate(parent, true);
    Pump();
    EXPECT_TRUE(Dropped(combo)) << "the list's own mapping closed it";
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(GetActiveWindow(), parent);
    EXPECT_EQ(GetFocus(), combo);
    Take();
    // A click on its third item chooses it and closes the list.
    const int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    RECT dropped{};
    GetWindowRect(list, &dropped);
    // From the list's top edge this goes 1 for the frame, two whole items and half of the third.
    // With items 13 high that is 1 + 26 + 6 = 33, inside item 2, "Line Only".
    ClickAt(POINT{dropped.left + 10, dropped.top + 1 + 2 * h + h / 2});
    EXPECT_FALSE(Dropped(combo));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(Text(combo), "Line Only");
    EXPECT_EQ(GetActiveWindow(), parent) << "the click on the list took the activation";
    EXPECT_EQ(GetFocus(), combo);
    EXPECT_EQ(Take(), (std::vector<Notice>{Command(30, CBN_SELCHANGE), Command(30, CBN_SELENDOK),
                                           Command(30, CBN_CLOSEUP)}));
    // Keys: F4 drops, Down moves, Enter takes; Alt+Down drops, Escape takes back.
    struct Road {
        // The keys that open the list, pressed in this order and let go in reverse, so Alt is held
        // around the arrow. Each road starts from the choice the last one left: 2 becomes 3 with
        // Enter, the move to 4 is undone by Escape, and then 4 is taken.
        std::vector<UINT> drop;
        UINT close;
        int chosen;
    } roads[] = {
        {{0x73}, VK_RETURN, 3},           // F4
        {{VK_MENU, VK_DOWN}, VK_ESCAPE, 3},  // Alt+Down, the move taken back
        {{VK_MENU, VK_UP}, VK_RETURN, 4},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.close);
        for (UINT k : r.drop) Key(k, true);
        for (auto k = r.drop.rbegin(); k != r.drop.rend(); ++k) Key(*k, false);
        ASSERT_TRUE(Dropped(combo));
        // Alt is up again by now, so this Down moves the highlight by one and must leave the list
        // open.
        Press(VK_DOWN);
        EXPECT_TRUE(Dropped(combo));
        Press(r.close);
        EXPECT_FALSE(Dropped(combo));
        EXPECT_EQ(Chosen(combo), r.chosen);
        EXPECT_EQ(GetFocus(), combo);
    }
    // A press elsewhere closes the list, the move in it taken back, and
    // reaches nothing else; a press on the box's button while it shows
    // closes it too.
    HWND button = Make("Button", BS_PUSHBUTTON, 31, 250, 20, 80, 24, "Other");
    Press(0x73);
    Press(VK_UP);
    ASSERT_TRUE(Dropped(combo));
    // The open list holds the mouse capture, which is how it learns of a press outside its own
    // window. Closing must release it, or later clicks would still go to the list.
    EXPECT_EQ(GetCapture(), list);
    Take();
    // The box stands at 20, 20 in the parent, so this point is 300, 32 there, inside the button
    // that covers 250 to 330 and 20 to 44. Up had moved the highlight to 3, and the press brings
    // the choice back to 4.
    ClickAt(POINT{box.left + 280, box.top + 12});
    EXPECT_FALSE(Dropped(combo));
    EXPECT_EQ(Chosen(combo), 4);
    EXPECT_EQ(GetCapture(), 0u);
    EXPECT_EQ(GetFocus(), combo) << "the press went on to the button";
    EXPECT_EQ(Take(), (std::vector<Notice>{Command(30, CBN_SELENDCANCEL), Command(30, CBN_CLOSEUP)}));
    ClickAt(POINT{box.right - 8, (box.top + box.bottom) / 2});
    ASSERT_TRUE(Dropped(combo));
    // The second press on the drop button must only close the list; if it were also handled as a
    // fresh press on the box, the list would drop again at once.
    ClickAt(POINT{box.right - 8, (box.top + box.bottom) / 2});
    EXPECT_FALSE(Dropped(combo));
    DestroyWindow(button);
}

}  // namespace
