// The docked areas' shares of a frame's edges, the border space an in-place
// object may take, the docked strips laid out around the view, and the
// floating windows that show only while their frame is active.
#include "shell/tracking/border_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/user/windows/window.h"
#include "core/base/app_control_block.h"
#include "shell/windows/system_metrics.h"
#include "shell/tests/rect_checks.h"

namespace {

// A docked area that needs `minimum` and would like `wanted` pixels across
// its edge; within a limit it gives what fits, never less than its minimum.
struct FakeArea {
    // A zero here takes the area out of the sharing, even while its table is still passed in.
    LONG state = 1;
    int minimum = 20;
    int wanted = 300;
    HWND window = 0;
    HWND made = 0;
    bool hidden = false;
    int closed = 0;
    // The table's self pointer refers back to this object, so a FakeArea must stay where it was
    // built. A copy would still drive the original.
    DockedArea table{};

    FakeArea() {
        table.self = this;
        table.State = [](void* s) { return static_cast<FakeArea*>(s)->state; };
        // Answers each axis on its own. Kind 3 gives the minimum, kind 2 the wanted size, kind 5
        // the wanted size cut to the limit but not below the minimum, and other kinds hand the
        // limit back. With the defaults, kind 5 under a limit of 100 answers 100, and under a
        // limit of 10 it answers 20.
        table.QuerySize = [](void* s, WORD kx, WORD ky, SIZE limit) {
            auto* a = static_cast<FakeArea*>(s);
            auto answer = [a](WORD kind, LONG l) -> LONG {
                if (kind == 3) return a->minimum;
                if (kind == 2) return a->wanted;
                if (kind == 5) return std::max<LONG>(a->minimum, std::min<LONG>(a->wanted, l));
                return l;
            };
            return SIZE{answer(kx, limit.cx), answer(ky, limit.cy)};
        };
        table.Window = [](void* s) { return static_cast<FakeArea*>(s)->window; };
        // Creates a real child window, so the class must be registered first, which the
        // BorderLayout fixture does. The handle is also kept in made, so a test can tell an area
        // that never got a window from one that did.
        table.MakeWindow = [](void* s, HWND parent) {
            auto* a = static_cast<FakeArea*>(s);
            a->window = CreateWindowExA(0, "BorderTestWindow", "", 0x40000000u, 0, 0, 1, 1, parent, 0, 0, nullptr);
            a->made = a->window;
            return a->window;
        };
        table.Hide = [](void* s) { static_cast<FakeArea*>(s)->hidden = true; };
        table.Close = [](void* s) { ++static_cast<FakeArea*>(s)->closed; };
        // Records the command id and the value it came with, and reports success, so a test can
        // check both the routing and the value passed along.
        table.HandleCommand = [](void* s, ActionContext* c, LONG value, void*) -> ErrorCode {
            auto* a = static_cast<FakeArea*>(s);
            a->commands.push_back({c->commandId, value});
            return 0;
        };
    }
    std::vector<std::pair<WORD, LONG>> commands;
};

// The expected sizes follow from the extent less 100. For 400 that leaves 300, so two areas get
// 100 each and a lone one gets 200. At 100 or less nothing remains to share, and even an area's
// minimum of 20 is not granted.
TEST(ShareSideSizes, NothingAt100PixelsAThirdBeyondItEachTwoThirdsAlone) {
    BorderManager manager;
    manager.showDocked = 1;
    FakeArea p, q;
    struct Case {
        int extent;
        bool both;
        int wantedP;
        int p, q;
    } const cases[] = {
        {100, true, 300, 0, 0},   {100, false, 300, 0, 0},   {60, true, 300, 0, 0},
        {400, true, 300, 100, 100}, {400, false, 300, 200, 0},
        // What P leaves of its third Q may take.
        {400, true, 40, 40, 180},
    };
    // Only P's wish changes between the cases. Q goes on wanting 300, so its share is bounded by
    // the space offered and not by its own wish.
    for (const Case& c : cases) {
        p.wanted = c.wantedP;
        SidePair got = ShareSideSizes(manager, c.extent, 300, &p.table, c.both ? &q.table : nullptr,
                                      DockAxis::Horizontal);
        EXPECT_EQ(got.p, c.p) << c.extent << (c.both ? " both" : " one");
        EXPECT_EQ(got.q, c.q) << c.extent << (c.both ? " both" : " one");
    }
    // The vertical axis asks along y; an area whose state is 0 does not count.
    p.wanted = 300;
    // Q's table is still passed, but P now gets the 200 of a lone area instead of the 100 it has
    // beside a live neighbour.
    q.state = 0;
    EXPECT_EQ(ShareSideSizes(manager, 400, 300, &p.table, &q.table, DockAxis::Vertical).p, 200);
    // With docked areas switched off nothing is shared out, although P is live and wants 300.
    manager.showDocked = 0;
    EXPECT_EQ(ShareSideSizes(manager, 400, 300, &p.table, &q.table, DockAxis::Vertical).p, 0);
}

// The RECT holds four border widths, not coordinates, and opposite sides are added before the
// test. Of a height of 250 four fifths is 200, so 100 + 100 passes and 101 + 100 does not. Of a
// width of 500 it is 400, so 200 + 200 passes and 201 + 200 does not. A negative width is refused
// whatever its size.
TEST(BorderSpace, FourFifthsOfTheClientAcceptedOneMoreRefused) {
    const RECT client{0, 0, 500, 250};
    struct Case {
        RECT widths;
        HRESULT result;
    } const cases[] = {
        {{0, 200, 0, 0}, S_OK},           {{0, 100, 0, 100}, S_OK},         {{0, 201, 0, 0}, kInPlaceNoToolSpace},
        {{0, 101, 0, 100}, kInPlaceNoToolSpace}, {{200, 0, 200, 0}, S_OK}, {{201, 0, 200, 0}, kInPlaceNoToolSpace},
        {{-1, 0, 0, 0}, kInPlaceNoToolSpace},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckBorderSpace(client, c.widths), c.result) << c.widths.left << " " << c.widths.top;
}

class BorderLayout : public ::testing::Test {
protected:
    void SetUp() override {
        // The class must exist before the frame and view are created, and before an area is asked
        // to make its window.
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "BorderTestWindow";
        RegisterClassA(&wc);
        frame_ = CreateWindowExA(0, "BorderTestWindow", "", 0, 0, 0, 400, 300, 0, 0, 0, nullptr);
        // The view starts out covering the whole frame, so a smaller size after a layout comes
        // from the layout itself.
        view_ = CreateWindowExA(0, "BorderTestWindow", "", 0x40000000u, 0, 0, 400, 300, frame_, 0, 0, nullptr);
        space_ = MdiChildBorderSpace{frame_, view_};
        ui_ = MdiChildUiWindow(&space_);
        manager_.showDocked = 1;
    }
    void TearDown() override {
        // Destroying the frame also destroys its children, the view and any windows the areas
        // made. That has to come first, because a class cannot be unregistered while windows of it
        // exist.
        DestroyWindow(frame_);
        UnregisterClassA("BorderTestWindow", 0);
    }
    HWND frame_ = 0, view_ = 0;
    MdiChildBorderSpace space_{};
    BorderUiWindow ui_{};
    BorderManager manager_;
};

// The top strip runs across the full width, and the side strips start below it at y = 30. Left and
// right want 300 but get (400 - 100) / 3 = 100 each, while top's wish of 30 is below its limit and
// is met in full.
TEST_F(BorderLayout, AreasTakeTheirStripsAndTheViewWhatIsLeft) {
    FakeArea left, top, right;
    manager_.areas[kDockLeft] = &left.table;
    manager_.areas[kDockTop] = &top.table;
    manager_.areas[kDockRight] = &right.table;
    top.wanted = 30;
    manager_.ui = &ui_;
    Relayout(manager_);
    // Height 300: top alone takes its 30; width 400: left and right 100 each.
    ASSERT_NE(left.made, 0u);
    RECT r{};
    GetWindowRect(top.window, &r);
    ExpectRect(r, 0, 0, 400, 30);
    GetWindowRect(left.window, &r);
    ExpectRect(r, 0, 30, 100, 300);
    GetWindowRect(right.window, &r);
    ExpectRect(r, 300, 30, 400, 300);
    GetClientRect(view_, &r);
    // The strips leave 400 - 100 - 100 = 200 across and 300 - 30 = 270 down. Without the Windows
    // 95 looks the view's client area is expected to be 2 larger each way.
    EXPECT_EQ(r.right, 200 + (IsWindows95Looks() ? 0 : 2));
    EXPECT_EQ(r.bottom, 270 + (IsWindows95Looks() ? 0 : 2));
}

TEST_F(BorderLayout, RefusedSpaceHidesEveryArea) {
    // A UI window that has no room: the areas get zero widths and hide.
    static RECT given;
    // Starts from values no layout would give, so the zero widths checked at the end must have
    // come through SetBorderSpace. The variable is static because the callbacks are lambdas
    // without captures and cannot reach a local.
    given = RECT{-1, -1, -1, -1};
    BorderUiWindow refusing = ui_;
    refusing.RequestBorderSpace = [](void*, const RECT*) { return kInPlaceNoToolSpace; };
    refusing.SetBorderSpace = [](void*, const RECT* w) {
        given = *w;
        return S_OK;
    };
    FakeArea top, left;
    manager_.areas[kDockTop] = &top.table;
    manager_.areas[kDockLeft] = &left.table;
    LayoutBorders(manager_, RECT{0, 0, 400, 300}, &refusing);
    EXPECT_TRUE(top.hidden);
    EXPECT_TRUE(left.hidden);
    // The refusal comes before any window is made, so hiding has to work for an area that has
    // none.
    EXPECT_EQ(top.made, 0u);
    ExpectRect(given, 0, 0, 0, 0);
}

// A collection of three floating windows that exist only as flags. The length of shown is what
// Count reports, so valid indices run from 0 to 2.
struct FakeFloating {
    std::vector<bool> shown = std::vector<bool>(3, false);
    std::vector<UINT> closed;
    FloatingCollection table{};
    FakeFloating() {
        table.self = this;
        table.Count = [](void* s) { return static_cast<UINT>(static_cast<FakeFloating*>(s)->shown.size()); };
        table.Show = [](void* s, UINT i, bool show) { static_cast<FakeFloating*>(s)->shown[i] = show; };
        // Only the index is recorded and shown does not shrink, so the indices and the count stay
        // the same throughout a close-all.
        table.Close = [](void* s, UINT i) { static_cast<FakeFloating*>(s)->closed.push_back(i); };
        table.HandleCommand = [](void* s, UINT i, ActionContext*, LONG value, void*) -> ErrorCode {
            static_cast<FakeFloating*>(s)->commands.push_back({i, value});
            return 0;
        };
        table.Window = [](void*, UINT) -> HWND { return 0; };
    }
    std::vector<std::pair<UINT, LONG>> commands;
};

TEST(FloatingWindows, ShownOnlyWhileTheFrameIsActiveVisibleAndFloatsAreOn) {
    BorderManager manager;
    FakeFloating floating;
    manager.floating = &floating.table;
    SetActive(manager, true);
    // Activation alone is enough to show the windows, which means a new manager starts out visible
    // and with its floating windows switched on.
    EXPECT_EQ(floating.shown, std::vector<bool>(3, true));
    SetActive(manager, false);  // another drawing became active
    EXPECT_EQ(floating.shown, std::vector<bool>(3, false));
    // Each condition is switched off while the other two hold, and then restored, so every change
    // in shown can be put down to one setter.
    SetActive(manager, true);
    SetVisible(manager, false);
    EXPECT_EQ(floating.shown, std::vector<bool>(3, false));
    SetVisible(manager, true);
    SetShowFloating(manager, false);
    EXPECT_EQ(floating.shown, std::vector<bool>(3, false));
    SetShowFloating(manager, true);
    EXPECT_EQ(floating.shown, std::vector<bool>(3, true));

    FakeArea left;
    manager.areas[kDockLeft] = &left.table;
    manager.showDocked = 1;
    CloseAll(manager);
    EXPECT_EQ(left.closed, 1);
    // Floating windows are closed from the highest index down. In a collection that drops closed
    // entries, this order keeps the lower indices valid.
    EXPECT_EQ(floating.closed, (std::vector<UINT>{2, 1, 0}));
    EXPECT_FALSE(manager.showDocked || manager.showFloating);
}

// A rectangle that sticks out is moved, not resized. {-30, 700, 70, 800} goes right by 30 and up
// by 62, which gives {0, 638, 100, 738}. One that already fits is left alone.
TEST(FloatingWindows, KeptInsideTheWorkArea) {
    const RECT work{0, 0, 1024, 738};
    struct Case {
        RECT in, out;
    } const cases[] = {
        {{10, -20, 110, 80}, {10, 0, 110, 100}},
        {{-30, 700, 70, 800}, {0, 638, 100, 738}},
        {{1000, 10, 1100, 110}, {924, 10, 1024, 110}},
        {{5, 5, 50, 50}, {5, 5, 50, 50}},
    };
    for (const Case& c : cases) {
        RECT r = c.in;
        KeepInWorkArea(&r, work);
        ExpectRect(r, c.out.left, c.out.top, c.out.right, c.out.bottom);
    }
}

TEST(FloatingWindows, FrameInsetsAddedTakenAwayOrOnlyTheCaptionKept) {
    // The caption height is program-wide state, so it is saved here and put back at the end. The
    // EXPECT checks in between do not leave the function when they fail.
    WORD saved = rsvd_appcb.HeightPIPCaption;
    rsvd_appcb.HeightPIPCaption = 14;
    // Frame 4 on each side, caption 14 and one line: the top grows by 19.
    struct Case {
        bool grow, shrink, caption;
        RECT want;
    } const cases[] = {
        {true, false, false, {96, 81, 304, 204}},  {false, true, false, {104, 119, 296, 196}},
        {true, true, false, {100, 100, 300, 200}}, {true, false, true, {96, 81, 304, 104}},
        {false, false, true, {100, 100, 300, 123}},
    };
    // Growing turns {100, 100, 300, 200} into {96, 81, 304, 204}, and growing and shrinking
    // together cancel out. Keeping only the caption sets the bottom 19 + 4 = 23 below the top, so
    // 100 gives 123, and after growing 81 gives 104.
    for (const Case& c : cases) {
        RECT r{100, 100, 300, 200};
        AdjustFloatingRect(c.grow, c.shrink, c.caption, &r);
        ExpectRect(r, c.want.left, c.want.top, c.want.right, c.want.bottom);
    }
    rsvd_appcb.HeightPIPCaption = saved;
}

TEST(StencilCommands, GoToTheItemAtTheCurrentPosition) {
    BorderManager manager;
    FakeArea right;
    FakeFloating floating;
    manager.areas[kDockRight] = &right.table;
    manager.floating = &floating.table;
    ActionContext context{};
    context.commandId = 1274;
    context.phase = kPhaseEnable;
    // Starts nonzero so that the 0 expected below shows the command being disabled when there is
    // no current item.
    WORD state = 7;
    EXPECT_EQ(HandleCommand(manager, &context, &state), kErrNoCurrentItem);
    EXPECT_EQ(state, 0);
    manager.position = kDockRight;
    manager.value = 3;
    EXPECT_EQ(HandleCommand(manager, &context, &state), 0);
    // A floating item's position is the marker bit combined with its index in the collection.
    // Index 2 is the last of the three.
    manager.position = static_cast<ItemPosition>(kFloatingItemBit | 2);
    EXPECT_EQ(HandleCommand(manager, &context, &state), 0);
    manager.position = static_cast<ItemPosition>(kFloatingItemBit | 3);  // past the collection
    EXPECT_EQ(HandleCommand(manager, &context, &state), kErrNoCurrentItem);
    EXPECT_EQ(right.commands, (std::vector<std::pair<WORD, LONG>>{{1274, 3}}));
    EXPECT_EQ(floating.commands, (std::vector<std::pair<UINT, LONG>>{{2, 3}}));
    // Sending to an item's view leaves no current item behind.
    SendToItemView(manager, kDockLeft, 0x0400, 5, 0, 0);
    // Before the call these held the floating position 3 and the value 3, so both resets are the
    // work of SendToItemView, even with no area docked on the left.
    EXPECT_EQ(manager.position, kNoItemPosition);
    EXPECT_EQ(manager.value, -1);
}

}  // namespace
