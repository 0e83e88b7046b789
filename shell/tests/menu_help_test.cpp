// Menu help: the status text of a menu item, what is remembered for help,
// the help topic, and WM_MENUSELECT writing the text to the status bar.
#include "shell/menus/menu_help.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/app_control_block.h"
#include "platform/kernel/process_start.h"
#include "platform/user/messages/messages.h"
#include "sheet/status_bar.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/tests/shell_fakes.h"

namespace {

// The tests ask for a menu item's status text and check what that request leaves behind for help.
// A request also remembers an item and a help file in App(), which MenuItemHelpTopic and
// ShowHelpForMenuItem draw on later, so a text has to be asked for first. Strings and custom items
// come from the shell's fakes; action rows and the help viewer are answered by kHelp, which
// records its calls in g_rowCall and g_helpShown. Registered does nothing, since being in the
// command table is what counts.
WORD Registered(ActionContext*, void*) { return 0; }

struct ActionRowCall {
    HWND view = 0;
    WORD row = 0;
};
ActionRowCall g_rowCall;
std::string g_helpShown;

// The first function returns 15, the length of its text with the ampersand, and notes the view and
// row it was asked about. The second turns a help request into one string, such as a file name
// followed by #77.
const MenuHelpServices kHelp = {
    [](HWND view, WORD row, char* buffer, int size) {
        g_rowCall = {view, row};
        lstrcpynA(buffer, "&Open the valve", size);
        return 15;
    },
    [](const char* file, DWORD topic, bool contents) {
        g_helpShown = std::string(file) + (contents ? " contents" : " #" + std::to_string(topic));
    },
};

class MenuHelp : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationState();
        fakes::InstallShellFakes();
        static const CommandTableRecord kCommands[] = {{1001, &Registered}, {1462, &Registered}, {1092, &Registered}};
        RegisterCommandTable(kCommands, 3);
        // A command's text is filed 14000 above its id, as 1001 has 15001; 1092 and 1462 are
        // registered but have no string there.
        fakes::S().strings = {{15001, "Create a new drawing."}, {5169, "Activates this window."},
                              {5170, "Opens this file."}, {2302, " "}};
        RegisterMenuHelpServices(&kHelp);
        g_rowCall = {};
        g_helpShown.clear();
    }
    void TearDown() override {
        RegisterMenuHelpServices(nullptr);
        fakes::RemoveShellFakes();
        ResetApplicationState();
    }
    // The default menu 9 only has to be non-zero: a menu of 0 changes which item is remembered.
    static std::string Text(WORD id, UINT flags = 0, HMENU menu = 9) {
        char text[kMenuStatusChars];
        GetMenuItemStatusText(id, flags, menu, text, sizeof text);
        return text;
    }
};

TEST_F(MenuHelp, StatusTextsByItemKind) {
    struct Case {
        WORD id;
        UINT flags;
        const char* want;
    } cases[] = {
        {1001, 0, "Create a new drawing."},
        {4000, 0, "Activates this window."},
        {4299, 0, "Activates this window."},
        {4300, 0, "Opens this file."},
        {4499, 0, "Opens this file."},
        {4500, 0, " "},           // no text: the blank
        {1002, 0, " "},           // not a registered command
        {1001, MF_POPUP, " "},    // popups, separators and system menu items have none
        {1001, MF_SEPARATOR, " "},
        {1001, MF_SYSMENU, " "},
        {1092, 0, " "},           // registered, without a string
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.id, c.flags), c.want) << c.id << " flags " << c.flags;
}

TEST_F(MenuHelp, ActionRowItemsAskTheDrawingViewOnly) {
    fakes::AddWindow(31, kWindowKindDrawingView, nullptr);
    fakes::AddWindow(32, 4, nullptr);
    fakes::S().active = 31;
    EXPECT_EQ(Text(1462), "&Open the valve");
    EXPECT_EQ(g_rowCall.view, 31u);
    // Command 1462 reaches the service as row 2.
    EXPECT_EQ(g_rowCall.row, 2);
    // Cleared so that a view still 0 afterwards proves the service was not asked.
    g_rowCall = {};
    fakes::S().active = 32;  // a stencil window: no shape, the blank
    EXPECT_EQ(Text(1462), " ");
    EXPECT_EQ(g_rowCall.view, 0u);
}

TEST_F(MenuHelp, ACustomItemGivesItsBaseItsStatusTextAndItsHelp) {
    fakes::FakeCustomItem item;
    item.base = 1001;
    item.status = "Runs the site plan add-on.";
    item.helpFile = "/opt/site/site.hlp";
    item.helpContext = 77;
    // The item is filed under 0x2000 + 1001 = 9193 while its base names command 1001, which the
    // second half falls back on.
    fakes::S().customItems[0x2000 + 1001] = item;
    EXPECT_EQ(Text(0x2000 + 1001), "Runs the site plan add-on.");
    EXPECT_EQ(fakes::S().customItems[0x2000 + 1001].refs, 1);  // the look-up's reference is given back
    // The add-on's own help context is remembered in place of a command id, together with its
    // file.
    EXPECT_EQ(App().menuHelpItem, 77u);
    ShowHelpForMenuItem();
    EXPECT_EQ(g_helpShown, "/opt/site/site.hlp #77");

    // Without a status text of its own the base command's string shows.
    fakes::S().customItems[0x2000 + 1001].status.clear();
    fakes::S().customItems[0x2000 + 1001].helpFile.clear();
    fakes::S().customItems[0x2000 + 1001].helpContext = 0;
    EXPECT_EQ(Text(0x2000 + 1001), "Create a new drawing.");
    EXPECT_EQ(App().menuHelpItem, 1001u);
    EXPECT_TRUE(App().menuHelpFile.empty());
}

TEST_F(MenuHelp, TheRememberedItemChoosesTopicOrContents) {
    const std::string file = ExecutableFolder() + "PLEXA.HLP";
    struct Case {
        WORD id;
        UINT flags;
        HMENU menu;
        bool contents;
    } cases[] = {
        {1001, 0, 9, false}, {1599, 0, 9, false}, {1092, 0, 9, true}, {1441, 0, 9, true},
        {1462, 0, 9, true},  {1600, 0, 9, true},  {4000, 0, 9, true}, {1001, MF_POPUP, 9, true},
        {1001, 0, 0, true},  // no menu: the item becomes 1441
    };
    for (const Case& c : cases) {
        // Called for what it leaves remembered; the text itself is not used.
        Text(c.id, c.flags, c.menu);
        const MenuHelpTopic t = MenuItemHelpTopic();
        EXPECT_EQ(t.helpFile, file);
        EXPECT_EQ(t.contents, c.contents) << c.id;
        if (!c.contents) {
            EXPECT_EQ(t.topic, c.id);
        }
    }
    Text(1001, MF_POPUP);
    EXPECT_EQ(App().menuHelpItem, kMenuItemNone);
}

StatusModeFields g_fields;
// Built once by the lambda, with the remaining services zeroed. Window 77 alone has mode fields,
// so StatusBarWindow must be 77 for the text to arrive.
const StatusBarServices* BarWithModeFields() {
    static StatusBarServices s = [] {
        StatusBarServices b{};
        b.ModeFieldsOf = [](HWND bar) -> StatusModeFields* { return bar == 77 ? &g_fields : nullptr; };
        return b;
    }();
    return &s;
}

TEST_F(MenuHelp, MenuSelectWritesTheTextToTheStatusBarWhenThereIsOne) {
    // No bar: nothing shows, the item is still remembered.
    OnFrameMenuSelect(1001, 9);
    EXPECT_EQ(App().menuHelpItem, 1001u);

    g_fields = {};
    RegisterStatusBarServices(BarWithModeFields());
    rsvd_appcb.StatusBarWindow = 77;
    OnFrameMenuSelect(1001, 9);
    EXPECT_STREQ(g_fields.modeText, "Create a new drawing.");
    EXPECT_EQ(g_fields.modeId, kModeTextGiven);
    // WM_MENUSELECT carries the item in the low word and the flags in the high one; a popup
    // replaces the earlier text with the blank.
    OnFrameMenuSelect(static_cast<WPARAM>(1001) | (static_cast<WPARAM>(MF_POPUP) << 16), 9);
    EXPECT_STREQ(g_fields.modeText, " ");
    EXPECT_TRUE(IsMenuHelpShown());
    EndMenuHelp();  // the bar says "Ready" again
    EXPECT_FALSE(IsMenuHelpShown());
    EXPECT_EQ(g_fields.modeId, kModeReady);
    rsvd_appcb.StatusBarWindow = 0;
    RegisterStatusBarServices(nullptr);
}

}  // namespace
