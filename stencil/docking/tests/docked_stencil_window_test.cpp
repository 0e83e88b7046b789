/*
 * Drives a docked stencil window and the set behind it with window messages and simulated mouse
 * input, then reads the results back from the set. Stencils open through a fake access table,
 * which each fixture registers before adding its first stencil and clears in TearDown.
 * DockedWindowTest puts three stencils in one set whose site just counts calls. StencilDragTest
 * instead lets a border manager own the sets, because a stencil dragged off its border needs a
 * docking site that can make a floating set for it.
 */
#include "platform/user/menus/menus.h"
#include "shell/internal_messages.h"
#include "shell/tracking/floating_frame.h"
#include "shell/windows/program_windows.h"
#include "stencil/docking/docked_stencil_window.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/text/bstr_holder.h"
#include "shell/actions/handler_chain.h"
#include "shell/tests/border_windows_fixture.h"
#include "stencil/docking/docked_stencil_set.h"
#include "stencil/docking/docking_site.h"
#include "stencil/docking/docking_trackers.h"
#include "stencil/tests/grid_defaults.h"

namespace {

// A made-up address, handed around as a token. No object lives there, so nothing reached by these
// tests may read through it.
DocumentRecord* const kDocument = reinterpret_cast<DocumentRecord*>(0x1000);

// Succeeds for whatever path it gets and hands out the same document, so the tests tell stencils
// apart by path or index. Both flags stay false: not newly opened, not open elsewhere.
ErrorCode FakeOpen(const char*, DocumentRecord** document, bool* newly, bool* elsewhere) {
    *document = kDocument;
    *newly = false;
    *elsewhere = false;
    return kErrNone;
}
// Registered by address, so it sits at namespace scope and outlives each registration. The three
// null entries mean these tests can't cover work that needs those callbacks.
const StencilDocumentAccess kAccess = {FakeOpen, nullptr, nullptr, nullptr};

// The site callbacks are lambdas without captures, so they reach these counters through the site's
// self pointer.
struct SiteLog {
    int closes = 0;
    int relayouts = 0;
};

class DockedWindowTest : public BorderWindows {
protected:
    void SetUp() override {
        BorderWindows::SetUp();
        SetStencilSettingDefaults();
        RegisterStencilDocumentAccess(&kAccess);
        site.self = &log;
        // Counts and does nothing else: the set is a member of the fixture, so a close request
        // must not delete it.
        site.CloseDockedWindow = [](void* self, LONG) { ++static_cast<SiteLog*>(self)->closes; };
        site.Relayout = [](void* self) { ++static_cast<SiteLog*>(self)->relayouts; };
        set.SetSite(&site, 0);
        set.SetSide(0);
        // By the time the window below is made, the first of these is the active one and its file
        // name without the directory is the title.
        for (const char* p : {"/st/a.pls", "/st/b.pls", "/st/c.pls"}) set.AddStencil(p, nullptr);
        window = CreateDockedStencilWindow(&set, host_);
        ASSERT_NE(window, 0u);
        // The mouse tests count on this size: x 198 hits the splitter at the right edge, and y 390
        // is still inside the window.
        MoveWindow(window, 0, 0, 200, 400, TRUE);
        ShowWindow(window, SW_SHOWNA);
    }
    void TearDown() override {
        // Window() is 0 when a test has destroyed the window itself. SetClosing comes before the
        // destroy because destroying an unmarked set's window calls the site's CloseDockedWindow,
        // as the menu test shows.
        if (set.Window()) {
            set.SetClosing();
            DestroyWindow(set.Window());
        }
        RegisterStencilDocumentAccess(nullptr);
        BorderWindows::TearDown();
    }
    // Bar positions depend on the number of stencils and on which one is active, so ask again
    // after either changes instead of keeping an old point. The result is in client coordinates.
    POINT BarCentre(LONG index) {
        RECT client{};
        GetClientRect(window, &client);
        RECT r = BarRect(client, 0, set.Count(), set.GetActiveStencil(), index, set.Metrics());
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // The order of these members matters: set holds on to site, and site.self points to log, so
    // destruction in reverse order takes the user before what it uses.
    SiteLog log;
    DockedWindowSite site{};
    CVBDRStencilWindow set;
    HWND window = 0;
};

TEST_F(DockedWindowTest, MadeWithTheFirstTitleAndTheFirstStencilActive) {
    char title[80] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "a.pls");
    EXPECT_EQ(set.GetActiveStencil(), 0);
    EXPECT_EQ(GetWindowObject(window), &set);
    // With code 0 in the first field the proposal of 180 by 300 comes back unrounded.
    PreferredSizeRecord r{0, 0, 180, 300, 0, 0};
    SendObjectMessage(window, kMsgPreferredSize, &r);
    EXPECT_EQ(r.width, 180);
    EXPECT_EQ(r.height, 300);
}

TEST_F(DockedWindowTest, ReleasingOnThePressedBarActivatesItAndElsewhereNothing) {
    StartMouseTracking();
    POINT b = BarCentre(2);
    Input(window, Mouse::Press, b.x, b.y);
    EXPECT_EQ(set.PressedBar(), 2);
    Input(window, Mouse::Drag, b.x, 390);
    EXPECT_EQ(set.PressedBar(), -1);  // off the bar: drawn released
    // The bar under the pointer at release decides, not the one first pressed. At y 390 the press
    // no longer counts, so stencil 0 stays active.
    Input(window, Mouse::Release, b.x, 390);
    EXPECT_EQ(set.GetActiveStencil(), 0);
    b = BarCentre(1);
    Input(window, Mouse::Press, b.x, b.y);
    // Five to the right of the centre is still on bar 1, so small movement within a bar doesn't
    // cancel the press.
    Input(window, Mouse::Drag, b.x + 5, b.y);
    Input(window, Mouse::Release, b.x + 5, b.y);
    EXPECT_EQ(set.GetActiveStencil(), 1);
    EXPECT_EQ(set.PressedBar(), -1);
}

TEST_F(DockedWindowTest, DraggingTheSplitterStoresTheDockedWidth) {
    StartMouseTracking();
    // From 198 to 260 is 62 to the right, which proposes a width of 200 + 62 = 262. The set may
    // round that, so the test asks just for more than the old 200.
    Input(window, Mouse::Press, 198, 200);
    Input(window, Mouse::Drag, 230, 200);
    Input(window, Mouse::Drag, 260, 200);
    Input(window, Mouse::Release, 260, 200);
    EXPECT_GT(set.DockedWidth(), 200);
    EXPECT_GE(log.relayouts, 1);
}

TEST_F(DockedWindowTest, MenuCommandsRunOnTheMenuTargetAndDestroyAsksToClose) {
    // Stencil 0 is active here, so a command that worked on the active stencil instead of the
    // target would leave the wrong paths behind: c goes first, then b is activated and closed, and
    // a remains.
    set.SetMenuTarget(2);
    SendMessageA(window, WM_COMMAND, kCmdDockedClose, 0);
    EXPECT_EQ(set.Count(), 2);
    set.SetMenuTarget(1);
    SendMessageA(window, WM_COMMAND, kCmdDockedActivate, 0);
    EXPECT_EQ(set.GetActiveStencil(), 1);
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);  // closes the active stencil
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(set.Item(0)->Path(), "/st/a.pls");
    // No SetClosing this time, so the set clears its window handle and asks its site to close it.
    // The count of 1 also shows that closing single stencils above asked for nothing.
    DestroyWindow(window);
    EXPECT_EQ(set.Window(), 0u);
    EXPECT_EQ(log.closes, 1);
}

}  // namespace

namespace {

// A view-like child of a set's window whose background press drags the
// set's stencil, as the stencil view does.
WORD ViewPress(HandlerNode* node, MessageRecord* record, void* parameter) {
    // The id is tested first, so the parameter is taken for a TrackCopy only on a first press. The
    // view is a direct child of the set's window, hence GetParent. Returning 0 ends the handling
    // here; if no drag starts, the press goes on down the chain.
    if (record->id == kTrackFirstPress && StartStencilDrag(GetParent(record->target), static_cast<TrackCopy*>(parameter)))
        return 0;
    return PassToNextHandler(node, record, parameter);
}

class StencilDragTest : public BorderWindows {
protected:
    void SetUp() override {
        BorderWindows::SetUp();
        SetStencilSettingDefaults();
        RegisterStencilDocumentAccess(&kAccess);
        ASSERT_EQ(DockStencil(&manager, "/st/a.pls"), kErrNone);
        ASSERT_EQ(DockStencil(&manager, "/st/b.pls"), kErrNone);
        // Borrowed: the manager's site owns this set. The window is made by hand below, on the
        // fixture's host.
        left = DockingSiteOf(&manager)->DockedWindow(0);
        window = CreateDockedStencilWindow(left, host_);
        ASSERT_NE(window, 0u);
        MoveWindow(window, 0, 0, 200, 400, TRUE);
        ShowWindow(window, SW_SHOWNA);
        // Static, so that the map outlives SetUp, since the view goes on handling messages in the
        // test bodies.
        static const MessageMapEntry kMap[] = {MapNode(kTrackFirstPress, kTrackFirstPress, &ViewPress), MapEnd()};
        view = CreateProgramChildWindow(window, 0, 100, 200, 300, CreateHandlerNode(sizeof(HandlerNode), kMap),
                                        nullptr, 0x40000000u | 0x10000000u, 0, kWindowKindStencil, "PLEXAU");
        ASSERT_NE(view, 0u);
    }
    void TearDown() override {
        // TearDown runs even when an assertion ended SetUp early, and then view may still be 0.
        if (view) DestroyWindow(view);
        RegisterStencilDocumentAccess(nullptr);
        BorderWindows::TearDown();
    }
    BorderManager manager;  // its sets go with it
    CVBDRStencilWindow* left = nullptr;
    HWND window = 0, view = 0;
};

TEST_F(StencilDragTest, DraggedOffItsBorderTheActiveStencilFloats) {
    StartMouseTracking();
    ASSERT_EQ(left->GetActiveStencil(), 1);
    // Taken before the press, so that the two later counts show the tracker's node being added and
    // then removed.
    const WORD nodes = CountHandlerNodes(view);
    Input(view, Mouse::Press, 50, 50);
    EXPECT_GT(CountHandlerNodes(view), nodes);  // the tracker hooked on
    Input(view, Mouse::Drag, 52, 51);   // under the drag distance
    // Now 100 across and 70 down from the press, well past the drag distance. The active stencil b
    // leaves the left set and a stays.
    Input(view, Mouse::Drag, 150, 120);
    Input(view, Mouse::Release, 150, 120);
    StencilDockingSite* site = DockingSiteOf(&manager);
    ASSERT_EQ(site->Floating().Count(), 1);
    EXPECT_EQ(site->Floating().Item(0)->Item(0)->Path(), "/st/b.pls");
    EXPECT_EQ(left->Count(), 1);
    EXPECT_EQ(CountHandlerNodes(view), nodes);  // the tracker is off the view again
}

TEST_F(StencilDragTest, AShortDragChangesNothing) {
    StartMouseTracking();
    Input(view, Mouse::Press, 50, 50);
    Input(view, Mouse::Drag, 52, 52);
    Input(view, Mouse::Release, 52, 52);
    EXPECT_EQ(DockingSiteOf(&manager)->Floating().Count(), 0);
    EXPECT_EQ(left->Count(), 2);
}

}  // namespace

namespace {

TEST_F(DockedWindowTest, TheSetAndItsEntriesAnswerTheWorkspaceRecords) {
    set.Item(1)->SetValue1(5);
    set.Item(1)->SetValue2(6);
    // Differs from the window's real width of 200 on purpose: GetDockedWidth has to answer this
    // stored value, while the four edges come from the window.
    set.SetDockedWidth(150);
    const char* paths[] = {"/st/a.pls", "/st/b.pls", "/st/c.pls"};
    for (LONG i = 0; i < 3; ++i) {
        BstrHolder path;
        ASSERT_EQ(set.Item(i)->GetStencilPath(&path.text), S_OK);
        char text[64] = {};
        CopyBstrHolderToAnsi(&path, text, sizeof text);
        EXPECT_STREQ(text, paths[i]);
    }
    DWORD w1 = 0, w2 = 0;
    IStencilNameBar* bar = set.Item(1);
    EXPECT_EQ(bar->GetNameBarWord1(&w1), S_OK);
    EXPECT_EQ(bar->GetNameBarWord2(&w2), S_OK);
    EXPECT_EQ(w1, 5u);
    EXPECT_EQ(w2, 6u);
    IStencilWindow* records = &set;
    RECT screen{};
    GetWindowRect(window, &screen);
    // Start values are picked so that a getter that writes nothing is noticed. Height, for
    // example, starts at 1 because 0 is expected.
    DWORD left = 1, top = 1, right = 0, bottom = 0, width = 0, height = 1;
    records->GetStencilWindowLeft(&left);
    records->GetStencilWindowTop(&top);
    records->GetStencilWindowRight(&right);
    records->GetStencilWindowBottom(&bottom);
    records->GetDockedWidth(&width);
    records->GetDockedHeight(&height);
    // Edges travel as DWORD, and a window left of or above the primary screen has negative ones.
    // Casting back restores them: -8 is stored as 0xFFFFFFF8 and reads as -8 again.
    EXPECT_EQ(LONG(left), screen.left);
    EXPECT_EQ(LONG(top), screen.top);
    EXPECT_EQ(LONG(right) - LONG(left), 200);
    EXPECT_EQ(LONG(bottom) - LONG(top), 400);
    EXPECT_EQ(width, 150u);
    EXPECT_EQ(height, 0u);
}

}  // namespace

namespace {

// The set answers its host's question for it, context help with its own
// topic, and greys Activate in the bar menu of the active stencil.
TEST_F(DockedWindowTest, HostQuestionHelpAndMenuStates) {
    CVBDRStencilWindow* answered = nullptr;
    SendObjectMessage(window, kMsgDockedWindowOf, &answered);
    EXPECT_EQ(answered, &set);
    HelpHitTestRecord help{};
    SendObjectMessage(window, kMsgHelpHitTest, &help);
    EXPECT_EQ(help.answer, kHelpAnswerContext);
    EXPECT_EQ(help.helpContext, kHelpContextDockedStencil);

    HMENU menu = CreatePopupMenu();
    for (UINT id : {kCmdDockedActivate, kCmdDockedFloat, kCmdDockedSwitchSides, kCmdDockedClose})
        AppendMenuA(menu, MF_STRING, id, "x");
    // Stencil 0 is active, so Activate is grey for target 0. The second pass uses the same menu,
    // which shows that the grey state is also taken away again.
    for (auto [target, activeGrey] : {std::pair{LONG(0), true}, {LONG(1), false}}) {
        set.SetMenuTarget(target);
        SetDockedMenuStates(&set, menu);
        EXPECT_EQ((GetMenuState(menu, kCmdDockedActivate, MF_BYCOMMAND) & MF_GRAYED) != 0, activeGrey) << target;
        // GetMenuState returns all bits set for an id the menu lacks, so this check fails for a
        // missing item too.
        EXPECT_EQ(GetMenuState(menu, kCmdDockedClose, MF_BYCOMMAND) & MF_GRAYED, 0u) << target;
    }
    DestroyMenu(menu);
}

// The feedback's bands are one bar high, centred on the point and kept
// inside the client area.
TEST_F(DockedWindowTest, InsertionBandsStayInsideTheWindow) {
    RECT client{};
    GetClientRect(window, &client);
    const int h = set.Metrics().barHeight;
    struct Case {
        int y, top;
    };
    // With a bar height of 20, y 100 gives a band from 90 to 110; y 0 would start at -10 and is
    // held at 0; y 50 below the client area is held at bottom - 20.
    for (const Case& k : {Case{100, 100 - h / 2}, Case{0, 0}, Case{int(client.bottom) + 50, int(client.bottom) - h}}) {
        const RECT band = set.InsertionBand(k.y);
        EXPECT_EQ(band.top, k.top) << k.y;
        EXPECT_EQ(band.bottom - band.top, h) << k.y;
        EXPECT_EQ(band.left, client.left);
        EXPECT_EQ(band.right, client.right);
    }
    set.DrawInsertionFeedback(0, 10, 0, 60, kDragFrameBoth);  // draws and returns
}

// Without a window the set keeps the position and size it is given.
TEST(DockedStencilSetStore, PositionAndSizeWithoutAWindow) {
    CVBDRStencilWindow set;
    set.SetPosition(40, 50);
    set.SetSize(300, 200);
    EXPECT_EQ(set.GetPosition().x, 40);
    EXPECT_EQ(set.GetPosition().y, 50);
    EXPECT_EQ(set.GetSize().cx, 300);
    EXPECT_EQ(set.GetSize().cy, 200);
}

}  // namespace

namespace {

// A floating set rolled up leaves its frame's caption alone on the screen
// and keeps the size it had, which it takes again when restored.
TEST_F(DockedWindowTest, ACollapsedFloatingFrameRollsUpToItsCaption) {
    HWND frame = CreateFloatingFrame(host_, 10, 10, 180, 300);
    ASSERT_NE(frame, 0u);
    CVBDRStencilWindow floating;
    floating.SetSide(kSideFloating);
    floating.AddStencil("/st/d.pls", nullptr);
    HWND inner = CreateDockedStencilWindow(&floating, frame);
    ASSERT_NE(inner, 0u);
    RECT before{}, client{};
    GetWindowRect(frame, &before);
    GetClientRect(frame, &client);
    floating.ApplyCollapsed(true);
    RECT rolled{};
    GetWindowRect(frame, &rolled);
    // Outer height less client height is what the caption and borders take. If 300 outside held
    // 275 of client area, the rolled-up frame would be 25 high.
    EXPECT_EQ(rolled.bottom - rolled.top, (before.bottom - before.top) - (client.bottom - client.top));
    EXPECT_EQ(rolled.right - rolled.left, before.right - before.left);
    EXPECT_EQ(FloatingFrameOf(frame)->collapsed, 1u);
    // GetSize answers the full outer height of the frame while it is rolled up, not the height now
    // on the screen.
    EXPECT_EQ(floating.GetSize().cy, before.bottom - before.top) << "the size it had";
    floating.ApplyCollapsed(false);
    RECT back{};
    GetWindowRect(frame, &back);
    EXPECT_EQ(back.bottom - back.top, before.bottom - before.top);
    EXPECT_EQ(FloatingFrameOf(frame)->collapsed, 0u);
    // The inner window refers to the local set, so it is destroyed while that set still exists,
    // and before its parent frame.
    floating.SetClosing();
    DestroyWindow(inner);
    DestroyWindow(frame);
}

}  // namespace
