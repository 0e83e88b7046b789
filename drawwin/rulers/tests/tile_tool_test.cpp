/*
 * Drives the tile tool's readout and clicks, and a pan drag, against a fake status bar, a counting
 * beep and recorded commands. The fakes live in globals that SetUp refills and TearDown unhooks,
 * so each test starts from known pane texts and no beeps. Clicks call the handler directly with a
 * made-up track record, while the pan goes through the drag messages in their order: enter, show,
 * over, leave.
 */
#include "drawwin/rulers/tile_tool.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/resource_loaders.h"
#include "drawwin/rulers/pan_drag.h"
#include "drawwin/rulers/rulers_join.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/zoom_commands.h"
#include "platform/user/windows/desktop.h"
#include "sheet/status_bar.h"

namespace {

using tool_test::g_commands;

// The status bar's panes 2 to 7 by control id.
struct Pane {
    WORD id;
    char text[32];
};
// Pane n of the status bar is element n - 2, so pane 3 is g_panes[1].
Pane g_panes[6];
constexpr DWORD kTrackButtonLeft = 0;
int g_beeps = 0;

StatusBarServices MakeBar() {
    StatusBarServices s{};
    s.ModeFieldsOf = [](HWND) -> StatusModeFields* {
        // Static because the caller gets a pointer that has to outlive the call.
        static StatusModeFields mode{};
        return &mode;
    };
    s.FindFirstBarItem = [](HWND, DWORD) -> void* { return &g_panes[0]; };
    s.FindNextBarItem = [](HWND, DWORD, void* item) -> void* {
        // The item pointer itself is the iteration state: its distance from g_panes gives the next
        // index, and null after the sixth pane ends the search.
        const auto next = static_cast<Pane*>(item) - g_panes + 1;
        return next < 6 ? &g_panes[next] : nullptr;
    };
    s.ItemControlId = [](void* item) { return static_cast<Pane*>(item)->id; };
    s.ItemText = [](void* item, int* room) -> char* {
        *room = 31;
        return static_cast<Pane*>(item)->text;
    };
    s.InvalidateBarItem = [](HWND, void*) {};
    return s;
}
// Kept at namespace scope because SetUp registers its address, which must stay valid until
// TearDown registers null.
const StatusBarServices kBar = MakeBar();

// Even offsets stay as they are and odd ones move by one. The direction depends on the value: 3
// and 5 both go to 4, while -3 goes up to -2 and -5 down to -6.
TEST(PanOffset, OddOffsetsBecomeEven) {
    struct Row {
        int in, out;
    } rows[] = {{3, 4}, {5, 4}, {-1, -2}, {1, 0}, {-3, -2}, {-5, -6}, {0, 0}, {2, 2}, {-6, -6}};
    for (const Row& r : rows) EXPECT_EQ(EvenPanOffset(r.in), r.out) << r.in;
}

class TileToolTest : public tool_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        LoadEditionLibrary();
        JoinRulers();
        // The panes get control ids 502 to 507 and a text that a test can tell from both a readout
        // and a cleared pane.
        for (int i = 0; i < 6; ++i) g_panes[i] = {static_cast<WORD>(502 + i), "old"};
        RegisterStatusBarServices(&kBar);
        rsvd_appcb.StatusBarWindow = 77;
        g_beeps = 0;
        // Desktop() is shared by the whole process, so the real beep is kept here and put back in
        // TearDown.
        savedBeep = Desktop().Beep;
        Desktop().Beep = [](UINT) { ++g_beeps; };
        tool_test::RecordCommandRuns<kCmdZoomSingleTile, 0>();
        tool_test::RecordCommandRuns<kCmdZoomWholePage, 0>();
        tool_test::RecordCommandRuns<kCmdChangeZoom, sizeof(ChangeZoomRecord)>();
    }
    void TearDown() override {
        for (WORD id : {kCmdZoomSingleTile, kCmdZoomWholePage, kCmdChangeZoom}) SetCommandHandler(id, nullptr);
        Desktop().Beep = savedBeep;
        RegisterStatusBarServices(nullptr);
        rsvd_appcb.StatusBarWindow = 0;
        ToolTest::TearDown();
    }
    std::string Pane(int n) { return g_panes[n - 2].text; }
    // The handler deals with the message itself if window is the active view; for another target
    // it would pass the message on.
    WORD Click(DWORD button) {
        MouseTrackState track{};
        track.x = 10, track.y = 10;
        track.button = button;
        MessageRecord r{window, 2077, nullptr};
        return TileToolClick(nullptr, &r, &track);
    }
    void (*savedBeep)(UINT) = nullptr;
};

TEST_F(TileToolTest, TheReadoutCountsTilesFromOne) {
    view->setZoom = kZoomSingleTile;
    view->tileIndex = 0, view->tileRow = 2, view->tileColumn = 3;
    ShowTileFeedback(view, false);
    EXPECT_EQ(Pane(2), "Tile = ");
    EXPECT_EQ(Pane(3), "1");
    EXPECT_EQ(Pane(4), "Tile Row = ");
    EXPECT_EQ(Pane(5), "2");
    EXPECT_EQ(Pane(6), "Tile Column = ");
    EXPECT_EQ(Pane(7), "3");
    // With the whole page shown and asked for it, or without a tile, the panes clear.
    view->setZoom = kZoomWholePage;
    // The flag matters here: with the whole page shown and false passed, a current tile would
    // still be read out.
    ShowTileFeedback(view, true);
    EXPECT_EQ(Pane(3), "");
    view->setZoom = kZoomSingleTile;
    view->tileIndex = -1;
    // Pane 3 is already empty from the step before, so a stray letter is put in to prove that the
    // second call clears it too.
    g_panes[1].text[0] = 'x';
    ShowTileFeedback(view, false);
    EXPECT_EQ(Pane(3), "");
}

// Each row sets the zoom, current tile and last hover result by hand, the three view fields the
// click handler decides by, and then names the one command or beep expected.
TEST_F(TileToolTest, Clicks) {
    struct Row {
        double zoom;
        INT tile;
        WORD hit;
        DWORD button;
        int beeps;
        WORD command;  // 0 none
    } rows[] = {
        {kZoomWholePage, -1, 0, kTrackButtonLeft, 1, 0},                      // no tile: a beep
        {kZoomSingleTile, 0, kHitTile, kTrackButtonRight, 0, 0},              // a right click: nothing
        {kZoomSingleTile, 0, 0, kTrackButtonLeft, 0, kCmdZoomWholePage},      // beside the tile
        {kZoomSingleTile, 0, kHitTile, kTrackButtonLeft, 0, kCmdChangeZoom},  // on it: full size
        {1.0, 0, kHitTile, kTrackButtonLeft, 0, kCmdZoomSingleTile},
    };
    for (const Row& r : rows) {
        g_commands.clear();
        g_beeps = 0;
        view->setZoom = r.zoom;
        view->tileIndex = r.tile;
        view->hitKind = r.hit;
        EXPECT_EQ(Click(r.button), 0);
        EXPECT_EQ(g_beeps, r.beeps) << r.zoom;
        // An assertion rather than an expectation, so that element 0 is not read from an empty
        // list.
        ASSERT_EQ(g_commands.size(), r.command ? 1u : 0u) << r.zoom << " " << r.hit;
        if (r.command) {
            EXPECT_EQ(g_commands[0].id, r.command);
        }
    }
}

// A drag of 3 pixels to the left has to scroll by 4, which puts the current point at 96 instead of
// 97. The next step measures from that adjusted point, so the rounding does not add up over a long
// drag.
TEST_F(TileToolTest, APanScrollsEvenStepsAndCarriesTheRest) {
    DragRecord d{};
    d.track.size = sizeof d;
    d.kind = kDragPan;
    d.source = d.target = window;
    d.sourceX = 100, d.sourceY = 100;
    d.targetX = 97, d.targetY = 100;  // 3 to the left of the press
    MessageRecord r{window, kMsgDragEnter, nullptr};
    ASSERT_EQ(ViewDragEnter(nullptr, &r, &d), 0);
    const INT before = view->scrollPosX;
    ASSERT_EQ(SendObjectMessage(window, kMsgDragShow, &d), 0);
    const INT scrolled = view->scrollPosX - before;
    EXPECT_EQ(scrolled, 4);
    // What the view did not scroll stays in the current point.
    EXPECT_EQ(d.targetX, 100 - scrolled);
    // The second step starts where the first one really ended and asks for 5 more pixels; the
    // expected point follows from what the view scrolled, not from the 5.
    d.previousX = d.targetX, d.previousY = d.targetY;
    d.targetX -= 5;
    const INT middle = view->scrollPosX;
    ASSERT_EQ(SendObjectMessage(window, kMsgDragOver, &d), 0);
    EXPECT_EQ(d.targetX, d.previousX - (view->scrollPosX - middle));
    ASSERT_EQ(SendObjectMessage(window, kMsgDragLeave, &d), 0);
    // One handler node is left on the window once the drag has ended.
    EXPECT_EQ(CountHandlerNodes(window), 1);
}

}  // namespace
