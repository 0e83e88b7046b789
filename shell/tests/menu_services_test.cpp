/*
 * Builds menus with the window system's own calls, runs the menu functions on them and compares
 * the items that result. The fixture gives a few command ids one shared handler and clears the
 * menu control record before and after each test, since tests set flags in it such as
 * trackingPopup. Action rows and whole menu sets reach the code through callback tables that a
 * test registers. The callbacks work on file globals (g_rows, g_popup), which a test fills or
 * resets before the call it checks.
 */
#include "shell/menus/menu_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/menus/menu_loop.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/windows/program_windows.h"
#include "shell/tests/shell_fakes.h"

namespace {

constexpr CommandProperties kAnyContext = {kLevelNone, 0, {0, 0, 0, 0, 0}, 0};

// Command 1200 answers enabled and checked, 1201 disabled, 1202 sets its
// item itself (bit 15), 1203 adds an item to its popup the first time.
WORD StateHandler(ActionContext* context, void* parameter) {
    // The parameter is read as a PhaseStateRecord only in the enable phase, so this return has to
    // stay ahead of the cast.
    if (context->phase != kPhaseEnable) return 0;
    auto* state = static_cast<PhaseStateRecord*>(parameter);
    switch (context->commandId) {
        case 1200: state->state = kStateEnabled | kStateChecked; break;
        case 1201: state->state = 0; break;
        case 1202:
            CheckMenuItem(state->menu, state->position, MF_BYPOSITION | MF_CHECKED);
            state->state = kStateMenuSet;
            break;
        case 1203:
            // The limit of four stops the growth when the walk asks this item again: with three
            // items the first ask makes four, the second adds nothing. The state field is left as
            // the caller set it.
            if (GetMenuItemCount(state->menu) < 4) AppendMenuA(state->menu, MF_STRING, 1200, "Added");
            break;
    }
    return 0;
}

// The buffer starts zeroed, so an item whose text can't be read gives an empty string; longer
// texts are cut at 127 characters.
std::string ItemText(HMENU menu, int position) {
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

// Writes each item as "text=id" and a separator as "-", so that one comparison checks order,
// texts, ids and separators together.
std::vector<std::string> Items(HMENU menu) {
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR)
            out.push_back("-");
        else
            out.push_back(ItemText(menu, i) + "=" + std::to_string(GetMenuItemID(menu, i)));
    }
    return out;
}

// GetMenuState answers -1 for a position that doesn't exist, and -1 has every bit set. Both
// helpers are therefore true for a missing item; check the count first when a position is in
// doubt, as the test of the growing menu does.
bool Checked(HMENU m, int p) { return (GetMenuState(m, p, MF_BYPOSITION) & MF_CHECKED) != 0; }
bool Grayed(HMENU m, int p) { return (GetMenuState(m, p, MF_BYPOSITION) & MF_GRAYED) != 0; }

class MenuServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallShellFakes();
        ResetMenuControl();
        for (WORD id = 1200; id <= 1203; ++id) {
            SetCommandHandler(id, &StateHandler);
            SetCommandPropertyRecord(id, &kAnyContext);
        }
        // StateHandler has no case for 1365 and would leave its state alone, as it does for 1203,
        // whose item ends up ungrayed. An item 1365 that stays gray thus shows that the walk
        // passed it by, not that it lacked a handler.
        SetCommandHandler(1365, &StateHandler);
        SetCommandPropertyRecord(1365, &kAnyContext);
        menu = CreatePopupMenu();
    }
    void TearDown() override {
        // Destroying a menu destroys the submenus attached to it too, so a test frees only the
        // menus it never attached.
        DestroyMenu(menu);
        RegisterMenuTextServices(nullptr);
        ResetMenuControl();
        fakes::RemoveShellFakes();
    }
    HMENU menu = 0;
};

TEST_F(MenuServicesTest, StrippingDropsMnemonicsAndTheAcceleratorText) {
    const struct {
        const char* in;
        const char* out;
    } kCases[] = {
        {"&Open...", "Open..."},
        {"Save &As\bCtrl+S", "Save As"},
        {"Fish && Chips", "Fish & Chips"},
        {"&&&Both", "&Both"},
        {"Trailing&", "Trailing"},
        {"\bOnly keys", ""},
    };
    // Each case is copied to a local array because the text is stripped in place. In "&&&Both" the
    // first two signs become one literal "&" and the third is dropped as a mnemonic, which leaves
    // "&Both".
    for (const auto& c : kCases) {
        char text[64];
        std::strcpy(text, c.in);
        StripMenuAccelText(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST_F(MenuServicesTest, ItemTextsAreStrippedOnlyWhileAPopupIsTracked) {
    AppendMenuA(menu, MF_STRING, 1200, "Old");
    ModifyMenuItem(menu, 0, MF_BYPOSITION | MF_STRING, 1200, "&Exit\bAlt+F4");
    EXPECT_EQ(ItemText(menu, 0), "&Exit\bAlt+F4");
    // From here on texts lose their mnemonics and keys; the same kind of text went in unchanged
    // just above, while the flag was still off.
    Menus()->trackingPopup = true;
    PhaseStateRecord state{menu, 0, 0};
    SetItemTextOfState(&state, "E&xit && Return\bAlt+F4");
    EXPECT_EQ(ItemText(menu, 0), "Exit & Return");
    EXPECT_EQ(GetMenuItemID(menu, 0), 1200u);
}

TEST_F(MenuServicesTest, StatesFollowTheHandlersExceptWhereTheySetTheItemThemselves) {
    HMENU sub = CreatePopupMenu();
    // Starts out checked and enabled, the reverse of what 1201 answers, so a state of 0 has to
    // both gray it and remove the check.
    AppendMenuA(sub, MF_STRING | MF_CHECKED, 1201, "Disabled");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 1200, "On");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 1202, "Own");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 1365, "Window list");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 1290, "No handler");
    AppendMenuA(menu, MF_POPUP, static_cast<UINT_PTR>(sub), "Sub");
    EXPECT_EQ(UpdateMenuStates(0, menu), 0);
    EXPECT_FALSE(Grayed(menu, 0));
    EXPECT_TRUE(Checked(menu, 0));
    // Bit 15: the handler's own check stays and the gray is not lifted.
    EXPECT_TRUE(Checked(menu, 1));
    EXPECT_TRUE(Grayed(menu, 1));
    EXPECT_TRUE(Grayed(menu, 2));  // the window list is not asked
    EXPECT_TRUE(Grayed(menu, 3));
    // Only the parent menu was passed in, so this item changes only if the walk goes down into
    // submenus.
    EXPECT_TRUE(Grayed(sub, 0));
    EXPECT_FALSE(Checked(sub, 0));
}

// 1203 stands first, so it is asked after the two items behind it. It then appends a 1200 at
// position 3, and only a restart can reach that item and give it the check it was added without.
TEST_F(MenuServicesTest, AHandlerThatAddsItemsRestartsTheWalkFromTheNewLast) {
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 1203, "Grows");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 1201, "Off");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 1202, "Own");
    UpdateMenuStates(0, menu);
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_FALSE(Grayed(menu, 3));  // the added item was walked too
    EXPECT_TRUE(Checked(menu, 3));
    EXPECT_FALSE(Grayed(menu, 0));
}

// The string ids follow the server index: 5072 + 1 is the annotator note and 5072 + 5 the data
// map. Registering 5, 0, 1 in that order shows that the table, not the registration, sets the
// order. Server 0 is registered too, yet with embedding set its worksheet entry is not expected.
TEST_F(MenuServicesTest, InsertEntriesGoInFrontOfInsertObjectInTableOrder) {
    fakes::S().strings = {{5072, "&1-2-3 Worksheet..."}, {5073, "&Lotus Annotator Note..."}, {5077, "&Data Map..."}};
    AppendMenuA(menu, MF_STRING, 1200, "First");
    AppendMenuA(menu, MF_STRING, kInsertEntriesBeforeId, "&Object...");
    AddInsertObjectMenuItems(menu);
    EXPECT_EQ(GetMenuItemCount(menu), 2);  // no server registered
    SetObjectServerRegistered(5, true);
    SetObjectServerRegistered(0, true);
    SetObjectServerRegistered(1, true);
    Menus()->embedding = true;
    Menus()->trackingPopup = true;
    AddInsertObjectMenuItems(menu);
    // The new entries lose their "&" because trackingPopup is set; "&Object..." keeps its own
    // because the test appended it directly.
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"First=1200", "Lotus Annotator Note...=1508", "Data Map...=1282",
                                                     "&Object...=1031"}));
    // Without the item that entries go in front of, nothing is added, though servers are
    // registered.
    HMENU other = CreatePopupMenu();
    AppendMenuA(other, MF_STRING, 1200, "No object item");
    AddInsertObjectMenuItems(other);
    EXPECT_EQ(GetMenuItemCount(other), 1);
    DestroyMenu(other);
}

std::vector<std::string> g_rows;
ErrorCode ReadRow(BlockRef*, WORD, WORD row, char* buffer, int size) {
    // Only a row past the end is an error. An empty string is a row that exists but has no text.
    if (row >= g_rows.size()) return kErrNoElement;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", g_rows[row].c_str());
    return 0;
}
const MenuTextServices kRows = {ReadRow};

TEST_F(MenuServicesTest, ActionRowsGoAtTheTopOrAtTheEndWithTheirSeparators) {
    RegisterMenuTextServices(&kRows);
    AppendMenuA(menu, MF_STRING, 1200, "Cut");
    // Ids are 1460 plus the row's index, and the empty row 2 uses up 1462 without making an item.
    // "%" sends a row to the end, "_" puts a separator before it, and the marks are cut from the
    // text. With the flag true a separator also divides Under from the older Cut.
    g_rows = {"^Top", "%_End", "", "_Under", "%Last"};
    EXPECT_EQ(AppendShapeActionItems(menu, nullptr, 5, true), 0);
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"Top=1460", "-", "Under=1463", "-", "Cut=1200", "-", "End=1461",
                                                     "Last=1464"}));
    // Without the flag, a percent row after older items gets no separator.
    HMENU plain = CreatePopupMenu();
    AppendMenuA(plain, MF_STRING, 1200, "Cut");
    g_rows = {"%End", "Top"};
    AppendShapeActionItems(plain, nullptr, 5, false);
    EXPECT_EQ(Items(plain), (std::vector<std::string>{"Top=1461", "Cut=1200", "End=1460"}));
    DestroyMenu(plain);
}

TEST_F(MenuServicesTest, ElevenActionRowsGiveTenItems) {
    RegisterMenuTextServices(&kRows);
    g_rows.clear();
    for (int i = 0; i < 11; ++i) g_rows.push_back("%Row " + std::to_string(i));
    // Ids run from 1460 to 1469, so the eleventh row is left out, and the call still answers 0.
    EXPECT_EQ(AppendShapeActionItems(menu, nullptr, 5, false), 0);
    ASSERT_EQ(GetMenuItemCount(menu), 10);
    EXPECT_EQ(GetMenuItemID(menu, 0), 1460u);
    EXPECT_EQ(GetMenuItemID(menu, 9), 1469u);
}

}  // namespace

namespace {

TEST_F(MenuServicesTest, AGeneratedRunIsReplacedWithItsSeparator) {
    AppendMenuA(menu, MF_STRING, 1200, "Before");
    AppendMenuA(menu, MF_STRING, 4001, "Page-1");
    AppendMenuA(menu, MF_STRING, 4002, "Page-2");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 1201, "Pages...");
    const GeneratedMenuItem kNew[] = {{4003, "Page-3", true}};
    // Position 4 is "Pages...". The separator before it and the items before that with ids from
    // 4000 to 4299 are replaced; 1200 lies outside the range and ends the run. The menu shrinks
    // from five items to four, so the next call names position 3.
    ReplaceItemsBefore(menu, 4, 4000, 4299, kNew, 1);
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"Before=1200", "Page-3=4003", "-", "Pages...=1201"}));
    EXPECT_TRUE(Checked(menu, 1));
    // An empty list takes the separator away with the run.
    ReplaceItemsBefore(menu, 3, 4000, 4299, nullptr, 0);
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"Before=1200", "Pages...=1201"}));
}

}  // namespace

namespace {

struct PopupSeen {
    HMENU popup = 0;
    bool tracking = false;
    int releases = 0;
    HMENU built = 0;
    HMENU sub = 0;
} g_popup;

HMENU BuildSet(WORD, HWND, int* windowMenu, LONG*) {
    *windowMenu = -1;
    HMENU bar = CreateMenu();
    HMENU items = CreatePopupMenu();
    AppendMenuA(items, MF_STRING, 1200, "&Cut\tCtrl+X");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(items), "&Edit");
    g_popup.built = bar;
    g_popup.sub = items;
    return bar;
}
void ReleaseEntries(HMENU) { ++g_popup.releases; }
const MenuSetServices kSets = {&BuildSet, nullptr, nullptr, nullptr, &ReleaseEntries};

// The tracking flag is read while the popup opens, because it is off again by the time the call
// under test returns.
LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITMENUPOPUP) {
        g_popup.popup = static_cast<HMENU>(wParam);
        g_popup.tracking = Menus()->trackingPopup;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(MenuServicesTest, AMenuSetShowsItsFirstSubMenuAsAPopupAndIsDestroyedAfter) {
    RegisterMenuSetServices(&kSets);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.lpszClassName = "PopupOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "PopupOwner", "", WS_POPUP | WS_VISIBLE, 50, 50, 300, 300, 0, 0, 0, nullptr);
    g_popup = PopupSeen{};
    PostMessageA(owner, WM_KEYDOWN, VK_ESCAPE, 0);  // closes the popup once it runs
    EXPECT_EQ(ShowMenuSetAsPopup(owner, POINT{10, 10}, kMenuSetDrawing, false), 0);
    ASSERT_NE(g_popup.built, 0u);
    EXPECT_EQ(g_popup.popup, g_popup.sub);
    EXPECT_TRUE(g_popup.tracking);
    EXPECT_FALSE(Menus()->trackingPopup);
    // The builder handed the bar over; whoever shows it must destroy it, so the test doesn't.
    EXPECT_FALSE(IsMenu(g_popup.built));
    EXPECT_EQ(g_popup.releases, 1);
    DestroyWindow(owner);
    UnregisterClassA("PopupOwner", 0);
    // The fixture clears only the text services, so this table has to be taken out here.
    RegisterMenuSetServices(nullptr);
}

}  // namespace
