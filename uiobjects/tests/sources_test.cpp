// Where the sets come from: a document's own root for the sets it holds,
// the custom file named by the settings, the built-in root otherwise, and
// nothing while the program's roots are released.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/base/app_control_block.h"
#include "platform/kernel/modules.h"
#include "shell/application_state.h"
#include "tests/support/test_env.h"
#include "uiobjects/tests/ui_test_tree.h"
#include "platform/user/menus/menus.h"
#include "uiobjects/bar_collections.h"
#include "uiobjects/bar_ids.h"
#include "uiobjects/bar_item.h"
#include "uiobjects/bar_set_table.h"
#include "uiobjects/bar_window_services.h"
#include "uiobjects/bars.h"
#include "uiobjects/custom_commands.h"
#include "uiobjects/ui_builds.h"
#include "uiobjects/ui_sources.h"

namespace {

// Exercises the choice of the root that supplies menus and bars: a document's root, a custom file
// or root, the built-in root, or none. The calls under test read program-wide state such as
// rsvd_appcb, App() and ProgramUIRoots(), so a test sets that state first; the fixture resets the
// registration, the custom file name and the loaded roots, and a test puts back whatever else it
// changed. The bar tests register functions that write into g_bars instead of moving windows. The
// last tests go from a command id back to its item.
IUnknown* g_documentRoot = nullptr;
IUnknown* DocumentMenus(HWND) {
    // Callers release the source they get, so the reference handed out is added here.
    // g_documentRoot itself holds none; it just points at a root owned by the running test.
    if (g_documentRoot) g_documentRoot->AddRef();
    return g_documentRoot;
}
const UIRootServices kDocuments = {&DocumentMenus, nullptr};

class Sources : public ::testing::Test {
protected:
    void SetUp() override {
        rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        // Starts without a custom file, so a test that names none gets the built-in root.
        rsvd_appcb.CustomMenusFile = nullptr;
    }
    void TearDown() override {
        RegisterUIRootServices(nullptr);
        // The name may point into a local buffer of the test that has just ended, so it is cleared
        // before the roots are released.
        rsvd_appcb.CustomMenusFile = nullptr;
        ReleaseAllUIObjects();
    }
};

}  // namespace

TEST_F(Sources, ADocumentRootSuppliesOnlyTheSetsItHolds) {
    TestTree document;
    VMenuSet* set = document.AddSet(3);
    TestTree::AddMenu(set, "&Stencil")->Release();
    set->Release();
    // The cast selects the base through which the root is turned into an IUnknown, the pointer
    // that the source is compared with below.
    g_documentRoot = static_cast<VUIObject*>(document.root);
    RegisterUIRootServices(&kDocuments);
    IUnknown* three = GetMenuSource(3, 0);
    IUnknown* two = GetMenuSource(2, 0);
    EXPECT_EQ(three, g_documentRoot);
    EXPECT_EQ(two, ProgramUIRoots().builtInMenus);
    EXPECT_NE(two, nullptr);
    three->Release();
    two->Release();
    // Matches the single Stencil menu put into the document's set 3.
    EXPECT_EQ(GetMenuCount(3, 0), 1);
    // The document goes away at the end of this scope, and DocumentMenus would otherwise hand out
    // a pointer to a released root.
    g_documentRoot = nullptr;
}

TEST_F(Sources, AMissingCustomFileLeavesTheBuiltInRoot) {
    // An array and not a literal, because the setting is a pointer to writable characters; the
    // copy of path further down is there for the same reason.
    char missing[] = "Z:\\nowhere\\custom.uis";
    rsvd_appcb.CustomMenusFile = missing;
    IUnknown* two = GetMenuSource(2, 0);
    EXPECT_EQ(two, ProgramUIRoots().builtInMenus);
    // A failed load leaves no half-made custom root behind.
    EXPECT_EQ(ProgramUIRoots().customMenus, nullptr);
    if (two) two->Release();
    // A custom file that holds set 2 only supplies set 2.
    TestTree custom;
    VMenuSet* set = custom.AddSet(2);
    TestTree::AddMenu(set, "&Mine")->Release();
    set->Release();
    const std::string path = TestRootDir() + "/custom.uis";
    ASSERT_EQ(custom.root->SaveToFileA(path.c_str()), S_OK);
    EXPECT_EQ(std::filesystem::file_size(path), kUIStreamStep);  // a small tree is one step
    std::string setting = path;
    // Changing the name is enough: the next GetMenuSource loads the new file, although the earlier
    // name had failed.
    rsvd_appcb.CustomMenusFile = setting.data();
    IUnknown* mine = GetMenuSource(2, 0);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine, ProgramUIRoots().customMenus);
    IUnknown* other = GetMenuSource(3, 0);
    // Set 3 is not in the custom file, so the choice is made for each set and not once for the
    // program.
    EXPECT_EQ(other, ProgramUIRoots().builtInMenus);
    mine->Release();
    other->Release();
}

TEST_F(Sources, ABareFileNameIsLookedForInTheAddonFolders) {
    const std::string first = TestRootDir() + "/addons1", second = TestRootDir() + "/addons2";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    TestTree custom;
    custom.AddSet(7)->Release();
    // Saved in the second folder only, so the search has to go on past the first one.
    ASSERT_EQ(custom.root->SaveToFileA((second + "/found.uis").c_str()), S_OK);
    std::string list = first + ";" + second;
    // The fixture does not restore this setting, so the test keeps the old pointer and puts it
    // back before list is destroyed.
    char* saved = rsvd_appcb.AddonsPath;
    rsvd_appcb.AddonsPath = list.data();
    CVUIObject* root = NewUIObject();
    EXPECT_EQ(root->LoadFromFileA("found.uis"), S_OK);
    // Set 7 is in the file and the answer is 0, so 0 must not be read as absent.
    EXPECT_EQ(root->HasMenuSet(7), 0);
    EXPECT_EQ(root->LoadFromFileA("absent.uis"), STG_E_FILENOTFOUND);
    root->OwnUnknown()->Release();
    rsvd_appcb.AddonsPath = saved;
}

TEST_F(Sources, NothingAnswersWhileTheRootsAreReleased) {
    // Loaded first, so that the empty answers below come from the releasing flag and not from a
    // root that was never there.
    ASSERT_EQ(LoadBuiltInMenus(), S_OK);
    ProgramUIRoots().releasing = true;
    EXPECT_EQ(GetMenuSource(2, 0), nullptr);
    EXPECT_EQ(BuildMenuFromUIObject(2, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(GetMenuSetStamp(2, 0), -1);
    // The fixture does not reset this flag, and while it is set no later test would get a source.
    ProgramUIRoots().releasing = false;
    // Set 17 is in no stream: no menu, stamp -1.
    EXPECT_EQ(BuildMenuFromUIObject(17, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(GetMenuSetStamp(17, 0), -1);
}

namespace {

// The control bars' windows as a record of what was asked of them.
struct FakeBars {
    bool toolbarShown = false, statusBarShown = false;
    // Each call adds its name and a space, so a comparison checks the order of the calls as well
    // as their number.
    std::string calls;
} g_bars;
// The entries are two queries, the two calls that show a bar, and the one that hides both. The
// lambdas capture nothing and reach the record through the global g_bars.
const BarWindowServices kFakeBars = {
    [] { return g_bars.toolbarShown; },
    [] { return g_bars.statusBarShown; },
    [] { g_bars.calls += "toolbar "; },
    [] { g_bars.calls += "status "; },
    [] {
        g_bars.calls += "hide ";
        // After this both queries answer false, so a reload that is to show a bar again must have
        // asked before it hides them.
        g_bars.toolbarShown = g_bars.statusBarShown = false;
    },
};

}  // namespace

// A root's change shows again the bars that are shown; the status bar stays
// while an in-place session runs.
TEST_F(Sources, AChangeShowsTheShownBarsAgain) {
    RegisterBarWindowServices(&kFakeBars);
    // Its address alone is used: a non-null session pointer stands for a running in-place session.
    int session = 0;
    const struct {
        bool toolbar, statusBar;
        void* inPlace;
        const char* calls;
    } cases[] = {
        {true, true, nullptr, "toolbar status "},
        {false, true, nullptr, "status "},
        {true, true, &session, "toolbar "},
        {false, false, nullptr, ""},
    };
    for (const auto& c : cases) {
        // Clears the record along with setting the flags, so each case sees its own calls only.
        g_bars = {c.toolbar, c.statusBar, ""};
        App().inPlaceSession = c.inPlace;
        ApplyMenuChanges();
        EXPECT_EQ(g_bars.calls, c.calls) << c.toolbar << c.statusBar << (c.inPlace != nullptr);
    }
    // The pointer refers to a local variable and must not outlive the test.
    App().inPlaceSession = nullptr;
    RegisterBarWindowServices(nullptr);
}

// A new look's reload hides and empties the bars built from the old root,
// then shows again those that were shown; the first load and a load for
// the same look touch no bar.
TEST_F(Sources, AReloadForANewLookHidesAndEmptiesTheOldBars) {
    const WORD saved = rsvd_appcb.ToolbarStyle;
    RegisterBarWindowServices(&kFakeBars);
    rsvd_appcb.ToolbarStyle = 1;
    g_bars = {true, false, ""};
    ASSERT_EQ(LoadBuiltInToolbars(), S_OK);
    // The second load has the same style as the first, so neither may leave a trace in the record.
    ASSERT_EQ(LoadBuiltInToolbars(), S_OK);
    EXPECT_EQ(g_bars.calls, "");
    rsvd_appcb.ToolbarStyle = 2;
    ASSERT_EQ(LoadBuiltInToolbars(), S_OK);
    // Only the toolbar was shown before the reload, so the status bar is hidden with it but not
    // shown again.
    EXPECT_EQ(g_bars.calls, "hide toolbar ");
    rsvd_appcb.ToolbarStyle = saved;
    RegisterBarWindowServices(nullptr);
}

TEST_F(Sources, TheActionsMenuStandsBeforeTheWindowMenu) {
    AddNotesActionMenuItem("First action", 1528);
    AddNotesActionMenuItem("Second action", 1529);
    HMENU menu = BuildMenuFromUIObject(2, 0, nullptr, nullptr);
    ASSERT_NE(menu, 0u);
    const int count = GetMenuItemCount(menu);
    char text[64] = {};
    // The last three positions are count - 3 for Actions, count - 2 for Window and count - 1 for
    // Help.
    GetMenuStringA(menu, static_cast<UINT>(count - 3), text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Actions");  // before "&Window" and "&Help"
    const HMENU actions = GetSubMenu(menu, count - 3);
    EXPECT_EQ(GetMenuItemCount(actions), 2);
    EXPECT_EQ(GetMenuItemID(actions, 1), 1529u);
    DestroyMenu(menu);
    // The removal is checked on a menu built afterwards. It is one item shorter because the whole
    // Actions menu is gone, not just its two entries.
    RemoveNotesActionMenus();
    menu = BuildMenuFromUIObject(2, 0, nullptr, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), count - 1);
    DestroyMenu(menu);
}

TEST_F(Sources, CustomIdsOutsideTheirRangeFindNothing) {
    // The lookups pass 0xFFFF instead of a set number, so a current menu set is named here and
    // reset at the end.
    App().menuSet = 2;
    for (WORD id : {WORD(0x4000 | 999), WORD(0x4000 | 1601), WORD(0xA000 | 1005), WORD(1005)})
        EXPECT_EQ(FindCustomCommand(0, id, 0xFFFF), nullptr) << id;
    // The built-in items carry no texts beyond their captions: no custom ids.
    EXPECT_EQ(FindCustomCommand(0, 0x4000 | 1000, 0xFFFF), nullptr);
    App().menuSet = 0;
}

TEST_F(Sources, AStatusBarItemIdFindsTheItemAtItsPosition) {
    // A custom toolbars root with status bar 2 of three items.
    TestTree custom;
    IDispatch* d = nullptr;
    ASSERT_EQ(custom.root->get_StatusBars(&d), S_OK);
    // QueryAs returns a reference of its own, so d can be released and used again for the next
    // step. The root keeps the collections and items alive once the local references are gone.
    VUISetCollection* bars = QueryAs<VUISetCollection>(d, IID_VStatusBars);
    d->Release();
    ASSERT_EQ(bars->AddAtID(2, &d), S_OK);
    bars->Release();
    VKeyedBar* bar = QueryAs<VKeyedBar>(d, IID_VStatusBar);
    d->Release();
    ASSERT_EQ(bar->get_Children(&d), S_OK);
    bar->Release();
    VUIListCollection* items = QueryAs<VUIListCollection>(d, IID_VStatusBarItems);
    d->Release();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(items->Add(&d), S_OK);
        VBarItem* item = QueryAs<VBarItem>(d, IID_VStatusBarItem);
        d->Release();
        // The items get commands 1100, 1101 and 1102, and just the one at position 2 carries the
        // text Third.
        item->put_CmdNum(static_cast<SHORT>(1100 + i));
        item->put_ActionText(Bstr(i == 2 ? "Third" : "Other").b);
        item->Release();
    }
    items->Release();
    SetCustomToolbarsRoot(static_cast<VUIObject*>(custom.root));
    // The number counts from 1000, so 1002 is position 2, the third item, with command 1102. The
    // last argument names status bar 2.
    CVUICustomCmd* c = FindCustomCommand(0, 0xC000 | 1002, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Command(), 1102);
    char text[16] = {};
    // The result tells whether there is a text: 1 here, 0 for the help below.
    EXPECT_EQ(GetCustomCommandText(c, text, sizeof text), 1);
    EXPECT_STREQ(text, "Third");
    EXPECT_EQ(GetCustomCommandHelp(c, text, sizeof text), 0);  // bar items have no prompt
    c->OwnUnknown()->Release();
    EXPECT_EQ(FindCustomCommand(0, 0xC000 | 1003, 2), nullptr);  // past the last item
    // Set 0xFFFF: the status bar the bottom bar shows, once it asked for one.
    App().statusBarSet = 0;
    EXPECT_EQ(FindCustomCommand(0, 0xC000 | 1002, 0xFFFF), nullptr);
    // Called for its effect as well as its answer: asking for bar 2 makes it the current one, and
    // the same lookup that found nothing just before now succeeds.
    EXPECT_EQ(UIBarSetServices()->GetStatusBarStyle(2), 1);
    c = FindCustomCommand(0, 0xC000 | 1002, 0xFFFF);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Command(), 1102);
    c->OwnUnknown()->Release();
    App().statusBarSet = 0;
    // Takes the custom root out of use while the tree that owns it still exists.
    SetCustomToolbarsRoot(nullptr);
}

// Set 0xFFFF for a toolbar item: the toolbar set the top bar shows.
TEST_F(Sources, AToolbarItemIdOfTheCurrentSetFindsItsItem) {
    TestTree custom;
    IDispatch* d = nullptr;
    ASSERT_EQ(custom.root->get_ToolbarSets(&d), S_OK);
    VUISetCollection* sets = QueryAs<VUISetCollection>(d, IID_VToolbarSets);
    d->Release();
    ASSERT_EQ(sets->AddAtID(2, &d), S_OK);
    sets->Release();
    VKeyedBar* set = QueryAs<VKeyedBar>(d, IID_VToolbarSet);
    d->Release();
    ASSERT_EQ(set->get_Children(&d), S_OK);
    set->Release();
    VUIListCollection* toolbars = QueryAs<VUIListCollection>(d, IID_VToolbars);
    d->Release();
    ASSERT_EQ(toolbars->Add(&d), S_OK);
    toolbars->Release();
    VToolbar* toolbar = QueryAs<VToolbar>(d, IID_VToolbar);
    d->Release();
    ASSERT_EQ(toolbar->get_ToolbarItems(&d), S_OK);
    toolbar->Release();
    VUIListCollection* items = QueryAs<VUIListCollection>(d, IID_VToolbarItems);
    d->Release();
    ASSERT_EQ(items->Add(&d), S_OK);
    items->Release();
    VBarItem* item = QueryAs<VBarItem>(d, IID_VToolbarItem);
    d->Release();
    item->put_CmdNum(1001);
    item->put_ActionText(Bstr("Run it").b);
    item->Release();
    // The tree is now set 2 with one toolbar of one item, command 1001. That item is number 0,
    // which the lookups below write as 0x8000 | 1000.
    SetCustomToolbarsRoot(static_cast<VUIObject*>(custom.root));
    App().toolbarSet = 0;
    EXPECT_EQ(FindCustomCommand(0, 0x8000 | 1000, 0xFFFF), nullptr);  // no bar asked yet
    // Makes set 2 the current toolbar set, as the style query does for the status bar, so 0xFFFF
    // can be resolved from here on.
    EXPECT_EQ(UIBarSetServices()->GetToolbarCount(2), 1);
    CVUICustomCmd* c = FindCustomCommand(0, 0x8000 | 1000, 0xFFFF);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Command(), 1001);
    c->OwnUnknown()->Release();
    App().toolbarSet = 0;
    SetCustomToolbarsRoot(nullptr);
}
