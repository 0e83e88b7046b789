// The application module's start-up steps give the frame its status bar and
// the status texts a window to paint in; View Status Bar toggles it, and the
// sheet debug dialog runs modally from its markup over the frame.
#include <gtest/gtest.h>

#include <string>

#include "app/startup/application_module.h"
#include "app/startup/drawing/drawing_seams.h"
#include "app/startup/windows/control_bar_seams.h"
#include "shell/commands/core_commands.h"
#include "controlbars/bar_row.h"
#include "controlbars/control_bar.h"
#include "core/base/app_control_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "core/text/resource_loaders.h"
#include "formula/debugdlg/sheet_debug_dialog.h"
#include "formula/recalc/recalc_loop.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"
#include "platform/gdi/draw.h"
#include "platform/controls/standard_controls.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_block_types.h"
#include "sheet/status_bar.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/windows/frame_window.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/actions/action_queue.h"
#include "shell/windows/status_bar_window.h"
#include "uiobjects/ui_sources.h"

namespace {

class ControlBars : public ::testing::Test {
protected:
    void SetUp() override {
        InstallStandardControls();
        ResetApplicationState();
        LoadEditionLibrary();
        rsvd_appcb.StatusDisplay = 1;
        rsvd_appcb.ToolbarStyle = 1;
        rsvd_appcb.PlatformKind = 'n';
        node = CreateApplicationModule(0);
        ASSERT_NE(node, nullptr);
        for (DWORD step : {kMsgStartupRegister, kMsgStartupFrame, kMsgStartupCommandTables}) Step(step);
        // The documents module's step registers the standard commands (View Status Bar among them).
        ASSERT_EQ(RegisterStandardCommands(), 0);
        frame = App().frameWindow;
        ASSERT_NE(frame, 0u);
        ShowWindow(frame, SW_SHOWNA);  // the bars paint only on a frame that shows
        if (rsvd_appcb.StatusBarWindow) UpdateWindow(rsvd_appcb.StatusBarWindow);
    }
    void TearDown() override {
        Step(2014);  // the frame goes
        EXPECT_EQ(rsvd_appcb.StatusBarWindow, 0u);
        Step(kMsgShutdownUndoStack);
        FreeHandlerChain(node);
        // The frame's end posted the quit of the message loop.
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
        }
        RegisterStatusBarServices(nullptr);
        RegisterSheetDebugDialogServices(nullptr);
        ReleaseAllUIObjects();  // the roots the bars' refreshes loaded
        ResetApplicationState();
    }
    void Step(DWORD id) {
        MessageRecord record{0, id, nullptr};
        WalkHandlerChain(node, &record, nullptr);
    }
    // Pixels of the bar's rectangle r (where GetWindowRect puts the bar) that
    // are not the bar's face colour.
    static int Inked(const RECT& r) {
        const HWND bar = rsvd_appcb.StatusBarWindow;
        RECT place{};
        GetWindowRect(bar, &place);
        HDC dc = GetDC(bar);
        const COLORREF face = GetSysColor(15);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x - place.left, y - place.top) != face;
        ReleaseDC(bar, dc);
        return n;
    }
    // The inside of the bar's pane of the id, on the screen.
    static bool PaneRect(HWND bar, WORD id, RECT* out) {
        ControlBar* b = ControlBarOf(bar);
        int row = -1;
        BarItem* i = b ? FindBarItemById(b, kMaskAllItems, id, &row) : nullptr;
        if (!i) return false;
        POINT at{0, 0};
        ClientToScreen(bar, &at);
        *out = RECT{i->left + 2 + at.x, b->rowTops[row] + 2 + at.y, i->right - 2 + at.x, b->rowBottoms[row] - 2 + at.y};
        return true;
    }
    HandlerNode* node = nullptr;
    HWND frame = 0;
};

TEST_F(ControlBars, TheStatusBarStandsAtTheFootAndPaintsItsTexts) {
    const HWND bar = rsvd_appcb.StatusBarWindow;
    ASSERT_NE(bar, 0u);
    ShowWindow(frame, SW_SHOWNORMAL);  // a hidden frame's bar draws nowhere: shown, it paints afresh
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(FrameRecordOf(frame)->bottomBar, bar);
    RECT client{}, place{};
    GetClientRect(frame, &client);
    GetWindowRect(bar, &place);
    RECT inFrame = place;
    MapWindowPoints(0, frame, reinterpret_cast<POINT*>(&inFrame), 2);
    EXPECT_EQ(inFrame.bottom, client.bottom);
    // Its side borders just outside the client, as the frame lays it.
    EXPECT_EQ(inFrame.left, -1);
    EXPECT_EQ(inFrame.right, client.right + 1);
    EXPECT_GT(place.bottom - place.top, 10);

    // The mode text at the left of the bar, a prompt in its pane.
    RECT mode{place.left + 3, place.top + 3, place.left + 60, place.bottom - 3};
    const int plain = Inked(mode);
    SetStatusMode(2325, 0);  // "Move"
    const int moving = Inked(mode);
    EXPECT_NE(moving, plain);
    InvalidateRect(bar, nullptr, TRUE);  // painted afresh, it keeps its mode text
    UpdateWindow(bar);
    EXPECT_EQ(Inked(mode), moving);
    RECT pane{};
    ASSERT_TRUE(PaneRect(bar, 502, &pane));
    const int empty = Inked(pane);
    SetStatusPaneText(2, "Width = 2 in.");
    UpdateWindow(bar);
    EXPECT_GT(Inked(pane), empty);
    ClearStatusPanes();
    UpdateWindow(bar);
    EXPECT_EQ(Inked(pane), empty);
    SetStatusMode(2325, 5);  // cleared: the bar is painted afresh
    UpdateWindow(bar);
    EXPECT_EQ(Inked(mode), plain);

    // Style 2 writes the mode into the title bar and gives the title back.
    char title[64];
    GetWindowTextA(frame, title, sizeof title);
    const std::string normal = title;
    rsvd_appcb.ToolbarStyle = 2;
    SetStatusMode(kModeReady, 0);
    GetWindowTextA(frame, title, sizeof title);
    EXPECT_STREQ(title, "Ready");
    SetStatusMode(0, 0);
    GetWindowTextA(frame, title, sizeof title);
    EXPECT_EQ(title, normal);
}

// The documents' refresh of the control bars puts the status bar back to
// "Ready" (shown in the title with style 2); without the bar nothing happens.
TEST_F(ControlBars, RefreshingTheBarsShowsReadyAgain) {
    const DocumentShellServices* shell = ProgramDocumentShell();
    ASSERT_NE(shell->RefreshControlBars, nullptr);
    rsvd_appcb.ToolbarStyle = 2;
    SetStatusMode(2325, 0);  // "Move"
    char title[64];
    GetWindowTextA(frame, title, sizeof title);
    ASSERT_STREQ(title, "Move");
    shell->RefreshControlBars();
    GetWindowTextA(frame, title, sizeof title);
    EXPECT_STREQ(title, "Ready");
    SetStatusMode(0, 0);
    ASSERT_EQ(RunCommand(frame, kCmdViewStatusBar, nullptr), 0);  // the bar goes
    shell->RefreshControlBars();
    EXPECT_EQ(rsvd_appcb.StatusBarWindow, 0u);
}

// A display change reads the screen into the control block again and lays
// the status bar out again at the frame's foot.
TEST_F(ControlBars, ADisplayChangeRereadsTheScreenAndLaysTheBarOutAgain) {
    const HWND bar = rsvd_appcb.StatusBarWindow;
    ASSERT_NE(bar, 0u);
    RECT placed{};
    GetWindowRect(bar, &placed);
    MoveWindow(bar, 5, 5, 40, 3, FALSE);  // knocked out of place
    rsvd_appcb.ScreenLogPixelsX = rsvd_appcb.ScreenWidth = 0;
    EXPECT_EQ(SendMessageA(frame, WM_DISPLAYCHANGE, 24, 0), 0);
    HDC screen = GetDC(0);
    EXPECT_EQ(rsvd_appcb.ScreenLogPixelsX, GetDeviceCaps(screen, LOGPIXELSX));
    EXPECT_EQ(rsvd_appcb.ScreenLogPixelsY, GetDeviceCaps(screen, LOGPIXELSY));
    EXPECT_EQ(rsvd_appcb.ScreenWidth, GetDeviceCaps(screen, HORZRES));
    EXPECT_EQ(rsvd_appcb.ScreenHeight, GetDeviceCaps(screen, VERTRES));
    EXPECT_EQ(rsvd_appcb.ScreenColourDepth, GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES));
    EXPECT_EQ(rsvd_appcb.ScreenHasPalette, 0u);  // our screens show true colour
    ReleaseDC(0, screen);
    RECT again{};
    GetWindowRect(bar, &again);
    EXPECT_EQ(again.left, placed.left);
    EXPECT_EQ(again.top, placed.top);
    EXPECT_EQ(again.right, placed.right);
    EXPECT_EQ(again.bottom, placed.bottom);
}

// The frame stands with the top bar of look 1 above its client area; a
// scheduled refresh is one idle action that sets the bar's mode and its rows
// from the built-in toolbar set.
TEST_F(ControlBars, TheTopBarStandsAtTheTopAndTheShellsRefreshReachesIt) {
    const HWND top = TopBarWindow();
    ASSERT_NE(top, 0u);
    char name[16];
    GetClassNameA(top, name, sizeof name);
    EXPECT_STREQ(name, "PLEXAB");
    EXPECT_EQ(FrameRecordOf(frame)->topBar, top);
    EXPECT_EQ(ControlBarOf(top)->rowCount, 2);
    EXPECT_EQ(GetToolbarMode(), 0);
    ASSERT_EQ(CreateActionQueue(), 0);  // the fixture's steps make none
    ScheduleControlBarsRefresh();
    ScheduleControlBarsRefresh();  // one refresh queued
    EXPECT_EQ(GetToolbarMode(), 0);
    RunIdleActions();
    EXPECT_EQ(GetToolbarMode(), kBarModeOther);
    // Its row comes from the built-in toolbar set of the mode: New first.
    const HGLOBAL chain = ControlBarOf(top)->rows[0].chain;
    ASSERT_NE(chain, 0u);
    const BarItem* first = FirstChainItem(GlobalLock(chain));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->command, 1001);
    GlobalUnlock(chain);
    DestroyActionQueue();
    // The look commands: 1505 one row of large-look buttons, 1502 none.
    ASSERT_EQ(RunCommand(frame, 1505, nullptr), 0);
    EXPECT_EQ(rsvd_appcb.ToolbarStyle, 2);
    ASSERT_NE(TopBarWindow(), 0u);
    EXPECT_EQ(ControlBarOf(TopBarWindow())->rowCount, 1);
    ASSERT_EQ(RunCommand(frame, 1502, nullptr), 0);
    EXPECT_EQ(rsvd_appcb.ToolbarStyle, 0);
    EXPECT_EQ(FrameRecordOf(frame)->topBar, 0u);
    EXPECT_EQ(GetToolbarMode(), -1);
}

// A new look's refresh reloads the built-in toolbars: the bars built from
// the old root are emptied, and the toolbar the look showed stays shown with
// a row of the new root.
TEST_F(ControlBars, ANewLookReloadsTheToolbarsAndItsBarStaysShown) {
    ASSERT_EQ(CreateActionQueue(), 0);
    ScheduleControlBarsRefresh();
    RunIdleActions();
    IUnknown* first = ProgramUIRoots().builtInToolbars;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(RunCommand(frame, 1505, nullptr), 0);  // look 2
    RunIdleActions();
    EXPECT_NE(ProgramUIRoots().builtInToolbars, first);
    const HWND top = TopBarWindow();
    ASSERT_NE(top, 0u);
    EXPECT_TRUE(IsWindowVisible(top));
    RunIdleActions();  // the refresh the showing scheduled
    EXPECT_NE(ControlBarOf(top)->rows[0].chain, 0u);
    DestroyActionQueue();
}

TEST_F(ControlBars, ViewStatusBarTogglesTheBarAndTheSetting) {
    ASSERT_TRUE(IsCommandRegistered(kCmdViewStatusBar));
    EXPECT_EQ(RunCommand(frame, kCmdViewStatusBar, nullptr), 0);
    EXPECT_EQ(rsvd_appcb.StatusBarWindow, 0u);
    EXPECT_EQ(rsvd_appcb.StatusDisplay, 0);
    EXPECT_EQ(FrameRecordOf(frame)->bottomBar, 0u);
    SetStatusMode(2325, 0);  // no bar: nothing
    EXPECT_EQ(RunCommand(frame, kCmdViewStatusBar, nullptr), 0);
    EXPECT_NE(rsvd_appcb.StatusBarWindow, 0u);
    EXPECT_EQ(rsvd_appcb.StatusDisplay, 1);
}

// The user of the modal dialog: a timer that reads and works its controls.
struct DialogScript {
    bool ran = false;
    std::string title, sectionAfterHex, sectionAfterLetter;
    bool deferChecked = false, frameDisabled = false;
};
DialogScript g_script;

void DriveDebugDialog(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(0, id);
    HWND dialog = FindWindowA(nullptr, "Spreadsheet Debug");
    if (!dialog) return;
    g_script.ran = true;
    g_script.frameDisabled = !IsWindowEnabled(App().frameWindow);
    for (int control : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                        27, 30, 41, 42})
        if (!GetDlgItem(dialog, control)) ADD_FAILURE() << "no control " << control;
    char text[64];
    HWND section = GetDlgItem(dialog, kDbgSection);
    SetFocus(section);
    SetWindowTextA(section, "0x0A");
    SetFocus(GetDlgItem(dialog, kDbgEval));  // leaving the field moves there
    GetDlgItemTextA(dialog, kDbgSection, text, sizeof text);
    g_script.sectionAfterHex = text;
    SetFocus(section);
    SetWindowTextA(section, "q");
    SetFocus(GetDlgItem(dialog, kDbgEval));
    GetDlgItemTextA(dialog, kDbgSection, text, sizeof text);
    g_script.sectionAfterLetter = text;
    SendMessageA(GetDlgItem(dialog, kDbgDeferRecalc), BM_CLICK, 0, 0);
    g_script.deferChecked = IsDlgButtonChecked(dialog, kDbgDeferRecalc) == BST_CHECKED;
    SendMessageA(GetDlgItem(dialog, kDbgClose), BM_CLICK, 0, 0);
}

TEST_F(ControlBars, TheDebugDialogRunsModallyFromItsMarkup) {
    // A store of sheets without any: every field shows what is missing.
    static const TypeDescriptor kStore[] = {{21, 56, 4, 3, 0, nullptr, nullptr}};
    RegisterBlockTypes(kStore, 1);
    RegisterSheetBlockTypes();
    BlockRef* store = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &store, 21, kNoId, kNoIndex), 0);
    SetRecalcOff(0);
    g_script = DialogScript{};
    ASSERT_NE(FindResourceA(rsvd_appcb.ResourceModule, "FGDEBUG", MAKEINTRESOURCEA(1000)), 0u);  // its markup
    ASSERT_NE(SetTimer(0, 0, 1, &DriveDebugDialog), 0u);
    PostMessageA(frame, WM_NULL, 0, 0);  // input is queued: the dialog waits for its user
    EXPECT_EQ(SheetDebugCommand(1, nullptr, store, nullptr), 0);
    EXPECT_TRUE(g_script.ran);
    EXPECT_TRUE(g_script.frameDisabled);
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_EQ(g_script.sectionAfterHex, "INV_IX");  // section 10: no such section here
    EXPECT_EQ(g_script.sectionAfterLetter, "INV_IX");  // refused: shown again as it was
    EXPECT_TRUE(g_script.deferChecked);
    EXPECT_TRUE(IsRecalcOff());
    EXPECT_EQ(FindWindowA(nullptr, "Spreadsheet Debug"), 0u);
    SetRecalcOff(0);
    ReleaseBlock(&store, nullptr, 0);
}

}  // namespace
