// The frame's menus and accelerators from the user-interface objects, in the
// program as it starts itself: set 1 for the frame, set 2 for a drawing view,
// no rebuild while the stamps stay, Ctrl+N as command 1001, and a custom
// item that runs its add-on with its arguments.
#include <cstring>
#include <filesystem>
#include <string>

#include "app/tests/program_fixture.h"
#include "controlbars/control_bar.h"
#include "controlbars/toolbar_display.h"
#include "platform/kernel/handles.h"
#include "platform/oleaut/bstr.h"
#include "platform/user/menus/accelerators.h"
#include "platform/user/menus/menus.h"
#include "core/text/text_helpers.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"
#include "shell/windows/program_windows.h"
#include "uiobjects/menu.h"
#include "uiobjects/menu_item.h"
#include "uiobjects/menu_set.h"
#include "uiobjects/ui_collections.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_sources.h"

namespace {

// The program started with a saved drawing on its command line, left open
// when the program ends (as a session's end leaves it).
class FrameMenus : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationState();
        PrepareProgram(0, 0);
        SetStartupModuleTable(nullptr);  // the real table
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        const std::filesystem::path path = std::filesystem::path(TestRootDir()) / "frame_menus.pxd";
        std::filesystem::copy_file(std::filesystem::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(InitInstance(("\"" + path.string() + "\"").c_str(), 1), 0);
    }
    void TearDown() override {
        ExitInstance();
        FinishProgram();
        ResetApplicationState();
    }
};

// A bar's own menus come after a maximised drawing window's system menu
// (and before its three buttons): position 0 is the first of them.
int OwnFirst(HMENU menu) { return GetMenuItemBitmap(menu, 0, nullptr, nullptr) ? 1 : 0; }
int OwnCount(HMENU menu) { return GetMenuItemCount(menu) - (OwnFirst(menu) ? 4 : 0); }

std::string MenuText(HMENU menu, int position) {
    char text[128] = {};
    GetMenuStringA(menu, static_cast<UINT>(position + OwnFirst(menu)), text, sizeof text, MF_BYPOSITION);
    return text;
}

void CustomItemRunsItsAddonWithItsArguments();
void ToolbarDisplayRunsThroughTheCommandTable();

// One start of the program for both: a second start in the same process
// would find the first one's channel.
TEST_F(FrameMenus, SetOneAtStartUpThenSetTwoAndACustomItemRunsItsAddon) {
    ApplicationState& a = App();
    ASSERT_NE(a.frameWindow, 0u);
    // The frame's own menu, built from set 1 when the frame was made.
    const HMENU frameMenu = a.frameMenu;
    ASSERT_NE(frameMenu, 0u);
    EXPECT_EQ(MenuText(frameMenu, 0), "&File");
    EXPECT_EQ(MenuText(GetSubMenu(frameMenu, 0), 0), "&New...\b  Ctrl+N");
    ASSERT_NE(a.frameAccelerators, 0u);
    // Ctrl+N stands for command 1001.
    ACCEL entries[32] = {};
    const int n = CopyAcceleratorTableA(a.frameAccelerators, entries, 32);
    bool ctrlN = false;
    for (int i = 0; i < n; ++i) ctrlN |= entries[i].key == 'N' && entries[i].cmd == 1001 && entries[i].fVirt == (FVIRTKEY | FCONTROL);
    EXPECT_TRUE(ctrlN);

    // The drawing opened from the command line brought its view's set.
    EXPECT_EQ(a.menuSet, 2);
    const HMENU drawing = GetMenu(a.frameWindow);
    EXPECT_EQ(OwnCount(drawing), 9);
    // The set's own count, as the windows ask it.
    ASSERT_NE(MenuSets()->GetMenuCount, nullptr);
    EXPECT_EQ(MenuSets()->GetMenuCount(2, 0), 9);
    EXPECT_EQ(MenuSets()->GetMenuCount(17, 0), 0);  // no such set
    EXPECT_EQ(MenuText(drawing, 7), "&Window");
    const HACCEL drawingAccel = a.accelerators;
    // The same set again with unchanged stamps builds nothing.
    ASSERT_EQ(SwitchMenuAndAccelerators(2, true, 0), 0);
    EXPECT_EQ(GetMenu(a.frameWindow), drawing);
    EXPECT_EQ(a.accelerators, drawingAccel);
    // After the root brings its sets up to date the stamps differ: rebuilt.
    IVUIRoot* root = RootOf(ProgramUIRoots().builtInMenus);
    ASSERT_NE(root, nullptr);
    VUIObject* v = nullptr;
    root->QueryInterface(IID_VUIObject, reinterpret_cast<void**>(&v));
    EXPECT_EQ(v->UpdateUI(), S_OK);
    EXPECT_NE(GetMenu(a.frameWindow), drawing);
    v->Release();
    root->Release();
    CustomItemRunsItsAddonWithItsArguments();
    ToolbarDisplayRunsThroughTheCommandTable();
}

// The Toolbars dialog's body reached as the dialog reaches it: look 2 with
// colour buttons, then no toolbar.
void ToolbarDisplayRunsThroughTheCommandTable() {
    ToolbarDisplayRecord r{};
    ActionContext c{};
    ASSERT_EQ(CallCommandHandler(&c, kCmdToolbarDisplay, kPhaseOperand, &r), 0);
    EXPECT_EQ(r.size, sizeof r);
    const ToolbarDisplayRecord before = r;
    r.look = 2;
    r.colorButtons = 1;
    ASSERT_EQ(RunCommand(App().frameWindow, kCmdToolbarDisplay, &r), 0);
    ASSERT_NE(TopBarWindow(), 0u);
    EXPECT_EQ(ControlBarOf(TopBarWindow())->look, 2);
    r.look = 0;
    ASSERT_EQ(RunCommand(App().frameWindow, kCmdToolbarDisplay, &r), 0);
    EXPECT_EQ(TopBarWindow(), 0u);
    // The settings are the process's: the bars as they were for what runs next.
    r = before;
    ASSERT_EQ(RunCommand(App().frameWindow, kCmdToolbarDisplay, &r), 0);
    EXPECT_NE(TopBarWindow(), 0u);
}

// The add-on host stands in for itself: it binds the id to a handler that
// records the text the command is run with.
std::string g_ranWith;
WORD g_boundId = 0;
WORD RunAddon(ActionContext*, void* parameter) {
    // The handler is also asked for the command's properties; the run is the
    // call that carries the text.
    const auto* text = static_cast<const TextParameterRecord*>(parameter);
    const char* address = text ? static_cast<const char*>(Handle32ToAddress(text->text)) : nullptr;
    if (address) g_ranWith = address;
    return 0;
}
// Add-on commands take text and need no document.
const CommandProperties kAddonCommand = {kLevelNone, kParamAnySize, {0, 0, 0, 0, 0}, 0};
bool Bind(WORD id, const char* file, const char* name) {
    if (file || std::strcmp(name, "Organizer") != 0) return false;
    g_boundId = id;
    SetCommandHandler(id, &RunAddon);
    SetCommandPropertyRecord(id, &kAddonCommand);
    return true;
}
const AvailabilityServices kAddons = {nullptr, nullptr, &Bind};

void CustomItemRunsItsAddonWithItsArguments() {
    RegisterAvailabilityServices(&kAddons);
    // A custom menus root whose set 1 holds one add-on item.
    CVUIObject* custom = NewUIObject();
    IDispatch* d = nullptr;
    ASSERT_EQ(custom->get_MenuSets(&d), S_OK);
    VMenuSets* sets = nullptr;
    d->QueryInterface(IID_VMenuSets, reinterpret_cast<void**>(&sets));
    d->Release();
    ASSERT_EQ(sets->AddAtID(1, &d), S_OK);
    VMenuSet* set = nullptr;
    d->QueryInterface(IID_VMenuSet, reinterpret_cast<void**>(&set));
    d->Release();
    ASSERT_EQ(set->get_Menus(&d), S_OK);
    VMenus* menus = nullptr;
    d->QueryInterface(IID_VMenus, reinterpret_cast<void**>(&menus));
    d->Release();
    ASSERT_EQ(menus->Add(&d), S_OK);
    VMenu* menu = nullptr;
    d->QueryInterface(IID_VMenu, reinterpret_cast<void**>(&menu));
    d->Release();
    ASSERT_EQ(menu->get_MenuItems(&d), S_OK);
    VMenuItems* items = nullptr;
    d->QueryInterface(IID_VMenuItems, reinterpret_cast<void**>(&items));
    d->Release();
    ASSERT_EQ(items->Add(&d), S_OK);
    VMenuItem* item = nullptr;
    d->QueryInterface(IID_VMenuItem, reinterpret_cast<void**>(&item));
    d->Release();
    BSTR caption = AnsiToBstr("&Organize"), name = AnsiToBstr("Organizer"), args = AnsiToBstr("/tree 3");
    item->put_Caption(caption);
    item->put_AddOnName(name);
    item->put_AddOnArgs(args);
    for (BSTR b : {caption, name, args}) SysFreeString(b);
    SetCustomMenusRoot(static_cast<VUIObject*>(custom));
    ASSERT_EQ(SwitchMenuAndAccelerators(2, false, 0), 0);
    ASSERT_EQ(SwitchMenuAndAccelerators(kMenuSetFrame, true, 0), 0);
    const HMENU shown = GetMenu(App().frameWindow);
    const UINT id = GetMenuItemID(GetSubMenu(shown, OwnFirst(shown)), 0);
    EXPECT_EQ(id, 0x4000u | 1000u);  // the item's number in the set
    EXPECT_NE(g_boundId, 0);
    EXPECT_EQ(ExecuteMenuCommand(App().frameWindow, static_cast<WORD>(id)), 0);
    EXPECT_EQ(g_ranWith, "/tree 3");
    item->Release();
    items->Release();
    menu->Release();
    menus->Release();
    set->Release();
    sets->Release();
    SetCustomMenusRoot(nullptr);
    custom->OwnUnknown()->Release();
    RegisterAvailabilityServices(nullptr);
    if (g_boundId) SetCommandHandler(g_boundId, nullptr);
}

}  // namespace
