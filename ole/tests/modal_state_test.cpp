// The modal state around nested dialogs and message boxes: its events, the
// message filter's answer to incoming calls, a container frame's modeless
// windows, and the in-place services without an in-place session.
#include "ole/modal_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/com/message_filter.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "shell/application_state.h"

namespace {
std::vector<WORD> g_events;
std::vector<BOOL> g_modeless;
const ModalStateServices kServices = {[](WORD code) { g_events.push_back(code); },
                                      [](BOOL enable) { g_modeless.push_back(enable); }};

class ModalState : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        g_modeless.clear();
        RegisterModalStateServices(&kServices);
        InstallModalState();
    }
    void TearDown() override {
        SetModalStateHook(nullptr);
        SetInPlaceState(nullptr);
        RegisterModalStateServices(nullptr);
        if (rsvd_appcb.MessageFilter) static_cast<IMessageFilter*>(rsvd_appcb.MessageFilter)->Release();
        rsvd_appcb.MessageFilter = nullptr;
    }
};

TEST_F(ModalState, AMessageBoxInsideADialogGivesOnePairOfEvents) {
    EnterModalState();  // the dialog
    EnterModalState();  // a message box from inside it
    EXPECT_EQ(GetModalState(), 1);
    LeaveModalState();
    EXPECT_EQ(g_events, std::vector<WORD>{kEventModalBegins});
    LeaveModalState();
    EXPECT_EQ(g_events, (std::vector<WORD>{kEventModalBegins, kEventModalEnds}));
    EXPECT_EQ(GetModalState(), 0);
    // Restoring a saved non-zero state fires nothing more.
    EXPECT_EQ(SetModalState(1), 0);
    EXPECT_EQ(SetModalState(2), 1);
    EXPECT_EQ(SetModalState(1), 2);
    EXPECT_EQ(g_events.size(), 3u);
    EXPECT_EQ(SetModalState(0), 1);
    EXPECT_EQ(g_events.size(), 4u);
    EXPECT_TRUE(g_modeless.empty());  // not in place: no container to tell
}

TEST_F(ModalState, IncomingCallsRetryLaterWhileModal) {
    IMessageFilter* filter = CreateStandardMessageFilter(0, "Plexa", nullptr);
    ASSERT_NE(filter, nullptr);
    rsvd_appcb.MessageFilter = filter;
    EXPECT_EQ(filter->HandleInComingCall(CALLTYPE_TOPLEVEL, 0, 0, nullptr), SERVERCALL_ISHANDLED);
    SetModalState(1);
    EXPECT_EQ(filter->HandleInComingCall(CALLTYPE_TOPLEVEL, 0, 0, nullptr), SERVERCALL_RETRYLATER);
    SetModalState(0);
    EXPECT_EQ(filter->HandleInComingCall(CALLTYPE_TOPLEVEL, 0, 0, nullptr), SERVERCALL_ISHANDLED);
}

TEST_F(ModalState, InPlaceTheContainerFrameOwnsDialogsAndItsModelessWindowsFollow) {
    InPlaceState state;
    state.containerFrame = HWND{0x4321};
    state.clip = RECT{1, 2, 30, 40};
    state.active = false;
    static int used = 0;
    state.TranslateAccelerator = [](InPlaceState*, MSG* m) { return ++used, m->wParam == 'K'; };
    SetInPlaceState(&state);
    EXPECT_EQ(GetDialogOwnerWindow(), state.containerFrame);
    SetModalState(1);
    SetModalState(3);
    SetModalState(0);
    EXPECT_EQ(g_modeless, (std::vector<BOOL>{FALSE, TRUE}));
    MSG key{};
    key.wParam = 'K';
    EXPECT_EQ(TranslateInPlaceAccelerator(&key), 1);
    key.wParam = 'J';
    EXPECT_EQ(TranslateInPlaceAccelerator(&key), 0);
    RECT clip{};
    EXPECT_EQ(GetInPlaceRects(nullptr, &clip), 0);
    EXPECT_EQ(clip.right, 30);
    EXPECT_EQ(IsInPlaceStateActive(), 0);
    EXPECT_TRUE(ContainerClipRect(0, &clip));

    SetInPlaceState(nullptr);  // not in place: the program's own answers
    EXPECT_EQ(TranslateInPlaceAccelerator(&key), 0);
    EXPECT_EQ(GetInPlaceRects(&clip, &clip), -1);
    EXPECT_EQ(IsInPlaceStateActive(), 1);
    EXPECT_FALSE(ContainerClipRect(0, &clip));
    RECT r{5, 6, 100, 50};
    PlaceBesideContainer(1, &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(used, 2);
}
// A window shown beside the container's: its edges on the container's, kept
// on the desktop, and beyond two open views stepped down one scroll bar's
// height per view, cycling through the steps that fit.
TEST_F(ModalState, InPlaceAWindowIsPlacedBesideTheContainersAndSteppedByTheOpenViews) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PlaceBesideHolder";
    RegisterClassA(&wc);
    RECT d{};
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &d));
    const LONG step = GetSystemMetrics(SM_CYHSCROLL);
    ASSERT_GT(step, 0);
    const HWND holder = CreateWindowExA(0, "PlaceBesideHolder", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(holder, HWND{0});
    InPlaceState state;
    state.holderWindow = holder;
    SetInPlaceState(&state);
    const int savedViews = App().openViews;

    struct Case {
        RECT container;  // left, top, right, bottom
        int mode, views;
        RECT given, placed;  // left, top, width, height
    };
    const LONG w = d.right, h = d.bottom;
    // Room below a container at the top for (h - 100) / step steps.
    const LONG fit = (h - 100) / step;
    const Case cases[] = {
        // Beside: at its left, at its right when the left has no room, pulled back inside.
        {{400, 100, 600, 300}, 1, 1, {0, 0, 200, 150}, {200, 100, 200, 150}},
        {{100, 100, 300, 300}, 1, 2, {0, 0, 200, 150}, {300, 100, 200, 150}},
        {{100, 100, w - 50, 300}, 1, 0, {0, 0, 200, 150}, {w - 200, 100, 200, 150}},
        {{400, h - 100, 600, h}, 1, 0, {0, 0, 200, 150}, {200, h - 150, 200, 150}},
        // Stepped by the open views beyond two, cycling through the steps that fit.
        {{400, 100, 600, 300}, 1, 3, {0, 0, 200, 150}, {200, 100 + step, 200, 150}},
        {{400, 100, 600, 300}, 1, 5, {0, 0, 200, 150}, {200, 100 + 3 * step, 200, 150}},
        {{400, 100, 600, 300}, 1, 2 + fit + 1, {0, 0, 200, 150}, {200, 100 + step, 200, 150}},
        // Fewer than two steps fit below its top: not stepped.
        {{400, h - step - 1, 600, h}, 1, 4, {0, 0, 200, step}, {200, h - step - 1, 200, step}},
        // Above or below: above it, below it when the top has no room, widened to it,
        // centred and moved back inside the desktop.
        {{100, 300, 500, 400}, 0, 5, {0, 0, 200, 100}, {100, 200, 400, 100}},
        {{50, 50, 250, 200}, 0, 0, {0, 0, 400, 100}, {0, 200, 400, 100}},
        {{0, 50, w, 200}, 0, 0, {0, 0, w + 300, 100}, {0, 200, w, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.container.left << "," << c.container.top << " mode " << c.mode
                                        << " views " << c.views);
        SetWindowPos(holder, 0, c.container.left, c.container.top, c.container.right - c.container.left,
                     c.container.bottom - c.container.top, SWP_NOZORDER | SWP_NOACTIVATE);
        App().openViews = c.views;
        RECT r = c.given;
        PlaceBesideContainer(c.mode, &r);
        EXPECT_EQ(r.left, c.placed.left);
        EXPECT_EQ(r.top, c.placed.top);
        EXPECT_EQ(r.right, c.placed.right);
        EXPECT_EQ(r.bottom, c.placed.bottom);
    }
    App().openViews = savedViews;
    DestroyWindow(holder);
}
}  // namespace
