// The modal state around nested dialogs and message boxes: its events, the
// message filter's answer to incoming calls, a container frame's modeless
// windows, and the in-place services without an in-place session.
#include "ole/modal_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/com/message_filter.h"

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
}  // namespace
