// Tile and Cascade over the MDI children, the frame tiling again after a
// resize, and menu-less mode for a stencil opened alone.
#include "shell/windows/mdi_arrange.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/base/app_control_block.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/windows/frame_window.h"
#include "shell/menus/menuless_mode.h"
#include "shell/windows/system_metrics.h"
#include "shell/tests/shell_fakes.h"
#include "shell/tests/rect_checks.h"

namespace {

// The tests arrange MDI children in a frame window whose client is set to 800 by 600, so positions
// can be stated in pixels. Some fill an ArrangeInfo by hand and ask TileRect or CascadeRect for
// single places, which need the counts that TileWindows or CascadeWindows works out from the
// number of windows and the area. Others run the commands and read where the children went. App()
// carries state that the commands set and read, such as the tiled flag, so the fixture resets it
// before and after each test. The last test puts its own close-all command behind Exit.
constexpr char kChildClass[] = "ArrangeTestChild";

LRESULT ChildProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// Holds the ids of recorded commands in the order they ran; SetUp empties it last, so commands run
// while the frame is made do not count.
std::vector<WORD> g_ran;
// Answers the describe phase by filling in the properties and notes the id in the do phase; any
// other phase passes without effect.
WORD Recorder(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDescribe)
        *static_cast<CommandProperties*>(parameter) = CommandProperties{kLevelNone, kParamNone, {}, kPropNoUndo};
    if (context->phase == kPhaseDo) g_ran.push_back(context->commandId);
    return 0;
}

class Arrange : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationState();
        fakes::InstallShellFakes();
        RegisterWindowCommands();
        static const CommandTableRecord kRecorded[] = {{kCmdIconsOnly, &Recorder}, {kCmdNoToolbar, &Recorder}};
        RegisterCommandTable(kRecorded, 2);
        ASSERT_TRUE(RegisterFrameClasses(0));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &ChildProc;
        wc.lpszClassName = kChildClass;
        RegisterClassA(&wc);
        rsvd_appcb.FrameState = 2;
        const DWORD saved[4] = {0, 0, 808, 608};
        std::memcpy(rsvd_appcb.FramePosition, saved, sizeof saved);
        rsvd_appcb.TileStencilWindowWidth = 172;
        frame_ = CreateFrameWindow(0);
        ASSERT_NE(frame_, 0u);
        MoveWindow(App().mdiClientWindow, 0, 0, 800, 600, TRUE);
        g_ran.clear();
    }
    // The frame goes first because a window class cannot be unregistered while windows of it
    // exist, and the children go with the frame. The loop then empties the thread's queue, so no
    // message posted here reaches the next test.
    void TearDown() override {
        DestroyFrameWindow();
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {}
        UnregisterClassA(kChildClass, 0);
        UnregisterFrameClasses(0);
        fakes::RemoveShellFakes();
        ResetApplicationState();
    }
    // An MDI child frame showing a view of the kind.
    HWND AddChild(WORD kind) {
        HWND child = CreateWindowExA(0, kChildClass, nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 100, 100,
                                     App().mdiClientWindow, 0, 0, nullptr);
        HWND view = CreateWindowExA(0, kChildClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 90, 90, child, 0, 0, nullptr);
        // The kind is given to the inner view, not to the MDI child, so the arranging code has to
        // look at the view to know a stencil window.
        fakes::AddWindow(view, kind, nullptr);
        return child;
    }
    static RECT Place(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        MapWindowPoints(0, GetParent(w), reinterpret_cast<POINT*>(&r), 2);  // in the parent's client area
        return r;
    }
    HWND frame_ = 0;
};

TEST_F(Arrange, AreasSplitAtTheStencilColumn) {
    RECT whole{}, other{}, column{};
    GetMdiArrangeRect(&whole, &other, &column);
    // The area reaches one pixel past the client on each side. The column's right is -1 + 172 - 1
    // = 170 and the others begin at 169, so pixel column 169 belongs to both.
    ExpectRect(whole, -1, -1, 801, 601);
    ExpectRect(column, -1, -1, 170, 601);
    ExpectRect(other, 169, -1, 801, 601);  // the two share a pixel column
    rsvd_appcb.TileStencilWindowWidth = 600;  // at most half the client
    GetMdiArrangeRect(nullptr, nullptr, &column);
    // Half of the whole width of 802 is 401, which replaces the 600 asked for.
    EXPECT_EQ(column.right, -1 + 401 - 1);
}

TEST_F(Arrange, TileCountsColumnsAndSharesBorders) {
    struct Case {
        int windows, columns, perColumn, remainder;
    } cases[] = {{1, 1, 1, 0}, {3, 1, 3, 0}, {4, 2, 2, 0}, {5, 2, 2, 1}, {9, 3, 3, 0}};
    for (const Case& c : cases) {
        ArrangeInfo info;
        info.others = c.windows;
        GetMdiArrangeRect(&info.whole, &info.otherArea, &info.stencilColumn);
        // Gives the stencil column's space to the others, as when no stencil window is open.
        info.otherArea.left = info.whole.left;
        TileWindows(&info);
        EXPECT_EQ(info.columns, c.columns) << c.windows;
        EXPECT_EQ(info.perColumn, c.perColumn) << c.windows;
        EXPECT_EQ(info.remainder, c.remainder) << c.windows;
    }
    // Five windows, bands across (flag clear): 2 in the first band, 3 in the second.
    ArrangeInfo info;
    // The counts are set by hand here to check TileRect alone: 5 windows in 2 bands leave 1 over,
    // and the last band takes it.
    info.others = 5;
    info.otherArea = RECT{0, 0, 300, 201};
    info.columns = 2;
    info.perColumn = 2;
    info.remainder = 1;
    ExpectRect(TileRect(info, 0), 0, 0, 150, 101);
    ExpectRect(TileRect(info, 1), 149, 0, 300, 101);
    ExpectRect(TileRect(info, 2), 0, 100, 100, 201);
    ExpectRect(TileRect(info, 4), 199, 100, 300, 201);
    info.columnsVertical = true;  // columns stand side by side
    // Index 2 is the first of three in the second column, so it gets a third of the height of 201.
    ExpectRect(TileRect(info, 2), 149, 0, 300, 67);
}

TEST_F(Arrange, TileCommandPlacesStencilsInTheColumnAndSetsTheFlag) {
    HWND stencil = AddChild(kWindowKindStencil);
    HWND a = AddChild(7);
    HWND b = AddChild(7);
    ASSERT_EQ(RunCommand(frame_, kCmdTile, nullptr), 0);
    EXPECT_TRUE(App().tiled);
    ExpectRect(Place(stencil), -1, -1, 170, 601);
    // The 632 pixels from 169 to 801 are halved: the first window ends at 169 + 316 = 485, the
    // second starts one pixel earlier.
    ExpectRect(Place(a), 169, -1, 485, 601);
    ExpectRect(Place(b), 484, -1, 801, 601);

    // The frame grows: the MDI client moves and the children are tiled again.
    MoveWindow(frame_, 0, 0, 1008, 608, TRUE);
    EXPECT_EQ(Place(b).right, Place(App().mdiClientWindow).right - Place(App().mdiClientWindow).left + 1);

    // Cascade clears the flag: a resize leaves the children where they are.
    ASSERT_EQ(RunCommand(frame_, kCmdCascade, nullptr), 0);
    EXPECT_FALSE(App().tiled);
    const RECT cascaded = Place(b);
    MoveWindow(frame_, 0, 0, 700, 500, TRUE);
    ExpectRect(Place(b), cascaded.left, cascaded.top, cascaded.right, cascaded.bottom);
}

TEST_F(Arrange, CascadeWrapsPastItsPositions) {
    ArrangeInfo info;
    info.others = 4;
    info.otherArea = RECT{0, 0, 400, 140};
    CascadeWindows(&info);
    EXPECT_EQ(info.step, GetShellMetric(ShellMetric::CaptionHeight) + GetShellMetric(ShellMetric::FrameHeight) + 1);
    ASSERT_EQ(info.otherPositions, 3);  // 140 / 69 + 1
    // Index i takes place (4 - i - 1) mod 3: index 3 wraps back to index 0's.
    ExpectRect(CascadeRect(info, 0), 0, 0, 400 - 2 * 23, 140 - 2 * 23);
    ExpectRect(CascadeRect(info, 3), 0, 0, 400 - 2 * 23, 140 - 2 * 23);
    // Index 1 takes place (4 - 1 - 1) mod 3 = 2, offset by 2 steps of 23. Windows are the area
    // less those 46 pixels, 354 by 94, so the last place just reaches the far corner.
    ExpectRect(CascadeRect(info, 1), 2 * 23, 2 * 23, 400, 140);
}

TEST_F(Arrange, InPlaceEditingRefusesTileWithABeep) {
    AddChild(7);
    // Any non-null pointer marks an in-place session; the fixture's own address serves, and is
    // cleared again before the teardown.
    App().inPlaceSession = this;
    RunCommand(frame_, kCmdTile, nullptr);  // disabled, quietly for program code
    EXPECT_FALSE(App().tiled);
    EXPECT_EQ(fakes::S().beeps, 0);
    ExecuteMenuCommand(frame_, kCmdTile);  // from the menu it beeps
    EXPECT_FALSE(App().tiled);
    EXPECT_EQ(fakes::S().beeps, 1);
    App().inPlaceSession = nullptr;
}

TEST_F(Arrange, AStencilAloneRunsInANarrowFrameWithoutMenus) {
    HWND child = AddChild(kWindowKindStencil);
    ASSERT_TRUE(IsSingleStencilWindow());
    ASSERT_EQ(EnterMenulessMode(), 0);
    EXPECT_TRUE(App().menuless);
    EXPECT_TRUE(IsZoomed(child));
    ExpectRect(Place(frame_), 0, 384, 180, 768);
    EXPECT_EQ(GetWindowLongA(frame_, GWL_STYLE) & kMaximiseBoxStyle, 0);
    EXPECT_EQ(GetMenu(frame_), 0u);  // no menu bar, above other windows
    EXPECT_NE(static_cast<DWORD>(GetWindowLongA(frame_, GWL_EXSTYLE)) & kTopmostStyle, 0u);
    EXPECT_EQ(g_ran, std::vector<WORD>{kCmdIconsOnly});  // no toolbar was shown
    // Menu-less, the frame does not tile again after a resize.
    App().tiled = true;
    MoveWindow(frame_, 0, 0, 300, 300, TRUE);
    EXPECT_TRUE(IsZoomed(child));

    AddChild(7);
    EXPECT_FALSE(IsSingleStencilWindow());
}

TEST_F(Arrange, TiledChildrenAreRecognisedUntilOneMovesOrIsMaximised) {
    HWND stencils[2] = {AddChild(kWindowKindStencil), AddChild(kWindowKindStencil)};
    HWND a = AddChild(7);
    HWND b = AddChild(7);
    HWND icon = AddChild(7);
    ShowWindow(icon, SW_SHOWMINIMIZED);  // passed over
    EXPECT_EQ(IsTiledArrangement(), 0);  // as they were made
    ASSERT_EQ(RunCommand(frame_, kCmdTile, nullptr), 0);
    EXPECT_EQ(IsTiledArrangement(), 1);  // side by side over the full height
    ArrangeInfo info;
    // Two windows make one column: with the flag set they are stacked in it, with it clear they
    // stand in one band side by side.
    info.columnsVertical = true;  // stacked over the full width
    PrepareArrange(&info);
    TileWindows(&info);
    EXPECT_EQ(IsTiledArrangement(), 1);

    const RECT was = Place(a);
    MoveWindow(a, was.left + 5, was.top, was.right - was.left, was.bottom - was.top, TRUE);
    EXPECT_EQ(IsTiledArrangement(), 0);  // off the area's edge
    // Puts the window back so that the next check has one cause for its answer; the later 1
    // confirms that undoing the moves is enough.
    MoveWindow(a, was.left, was.top, was.right - was.left, was.bottom - was.top, TRUE);
    const RECT s = Place(stencils[1]);
    MoveWindow(stencils[1], s.left, s.top, s.right - s.left, s.bottom - s.top - 20, TRUE);
    EXPECT_EQ(IsTiledArrangement(), 0);  // stencil windows of unequal heights
    MoveWindow(stencils[1], s.left, s.top, s.right - s.left, s.bottom - s.top, TRUE);
    EXPECT_EQ(IsTiledArrangement(), 1);
    ShowWindow(b, SW_SHOWMAXIMIZED);
    EXPECT_EQ(IsTiledArrangement(), 0);
}

// One to nine windows tiled either way cover the area once: each window's
// rectangle less its shared right and bottom pixel partitions it.
TEST_F(Arrange, TileCoversTheAreaOnceForOneToNineWindowsBothWays) {
    // An origin away from zero shows up a lost offset, and 97 by 71 divides evenly by neither 2
    // nor 3, so rounding gaps or overlaps would be counted.
    const RECT area{3, 5, 100, 76};
    for (int vertical = 0; vertical < 2; ++vertical)
        for (int n = 1; n <= 9; ++n) {
            ArrangeInfo info;
            info.others = n;
            info.columnsVertical = vertical != 0;
            info.otherArea = area;
            TileWindows(&info);
            // The whole part of the square root of n: 3 windows give 1 column, 8 give 2 and 9 give
            // 3.
            const int expectedColumns = n < 4 ? 1 : n < 9 ? 2 : 3;
            EXPECT_EQ(info.columns, expectedColumns) << n;
            std::vector<int> hits((area.right - area.left) * (area.bottom - area.top), 0);
            for (int i = 0; i < n; ++i) {
                const RECT r = TileRect(info, i);
                for (LONG y = r.top; y < r.bottom - 1; ++y)
                    for (LONG x = r.left; x < r.right - 1; ++x) {
                        // ASSERT leaves the test before the next line can count outside the
                        // vector.
                        ASSERT_TRUE(x >= area.left && x < area.right && y >= area.top && y < area.bottom) << n;
                        ++hits[(y - area.top) * (area.right - area.left) + (x - area.left)];
                    }
            }
            // The area's last row and column stay out: they are the shared rim that no window's
            // shortened rectangle covers.
            for (LONG y = area.top; y < area.bottom - 1; ++y)
                for (LONG x = area.left; x < area.right - 1; ++x)
                    ASSERT_EQ(hits[(y - area.top) * (area.right - area.left) + (x - area.left)], 1)
                        << n << (vertical ? " vertical" : " bands") << " at " << x << "," << y;
        }
}

TEST_F(Arrange, MinimisedChildrenEndTheAreasAtTheirRow) {
    HWND a = AddChild(7);
    HWND icon = AddChild(7);
    MoveWindow(icon, 0, 560, 160, 24, TRUE);
    ShowWindow(icon, SW_SHOWMINIMIZED);
    ArrangeInfo info;
    PrepareArrange(&info);
    EXPECT_EQ(info.others, 1);
    EXPECT_EQ(info.otherArea.bottom, Place(icon).top);
    ASSERT_EQ(RunCommand(frame_, kCmdTile, nullptr), 0);
    EXPECT_EQ(Place(a).bottom, Place(icon).top);
    // An icon row too near the top leaves the areas whole.
    MoveWindow(icon, 0, 10, 160, 24, TRUE);
    ArrangeInfo near;
    PrepareArrange(&near);
    EXPECT_EQ(near.otherArea.bottom, near.whole.bottom);
}

TEST_F(Arrange, OnWindows95TheAreasDoNotShareTheirBorder) {
    App().platformVersion = 120u << 16;
    RECT whole{}, other{}, column{};
    GetMdiArrangeRect(&whole, &other, &column);
    ExpectRect(whole, 0, 0, 796, 596);  // no client edge: 4 pixels less
    // Without sharing, the column has its full 172 pixels and the others begin exactly where it
    // ends.
    ExpectRect(column, 0, 0, 172, 596);
    ExpectRect(other, 172, 0, 796, 596);
}

WORD g_closeAllAnswer = 0;
int g_closeAllRuns = 0;
// Returns the set answer without closing a window, so a view that disappears was destroyed by Exit
// itself.
WORD CloseAllFiles(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDescribe)
        *static_cast<CommandProperties*>(parameter) = CommandProperties{kLevelNone, kParamNone, {}, kPropNoUndo};
    if (context->phase != kPhaseDo) return 0;
    ++g_closeAllRuns;
    return g_closeAllAnswer;
}

TEST_F(Arrange, ExitQuitsOnlyWhenEveryDocumentClosed) {
    static const CommandTableRecord kCloseAll[] = {{1284, &CloseAllFiles}};
    RegisterCommandTable(kCloseAll, 1);
    HWND child = AddChild(7);
    HWND view = GetWindow(child, GW_CHILD);
    MSG m{};
    for (bool menuless : {false, true}) {
        App().menuless = menuless;
        App().activeView = view;
        // Cancelled, or failed: the program keeps running with its windows.
        for (WORD answer : {WORD{13}, WORD{2}}) {
            g_closeAllAnswer = answer;
            // Two modes with two refusals each make the 4 runs checked below; the command's answer
            // comes back unchanged.
            EXPECT_EQ(RunCommand(frame_, kCmdExit, nullptr), answer);
            EXPECT_FALSE(PeekMessageA(&m, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << menuless << " " << answer;
            EXPECT_TRUE(IsWindow(view));
        }
    }
    EXPECT_EQ(g_closeAllRuns, 4);
    // Closed: the active view goes; one that stays active ends the walk.
    g_closeAllAnswer = 0;
    EXPECT_EQ(RunCommand(frame_, kCmdExit, nullptr), 0);
    EXPECT_FALSE(IsWindow(view));
    // Removed from the queue, or the last check would find this quit message instead of its own.
    EXPECT_TRUE(PeekMessageA(&m, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
    // With no document open Exit quits at once.
    App().activeView = 0;
    EXPECT_EQ(RunCommand(frame_, kCmdExit, nullptr), 0);
    // Still 5: with no active view Exit does not ask the close-all command.
    EXPECT_EQ(g_closeAllRuns, 5);
    EXPECT_TRUE(PeekMessageA(&m, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
