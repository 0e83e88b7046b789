// A stencil docked in a drawing window's MDI child frame: the frame's border
// manager gets the left set, lays it out and shows its window.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/user/menus/menus.h"
#include "shell/menus/menu_services.h"
#include "shell/tests/border_windows_fixture.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/mdi_child_window.h"
#include "stencil/docked_stencil_set.h"
#include "stencil/docking_site.h"
#include "stencil/tests/grid_defaults.h"

namespace {

// Reports the same version as MenuVersion below, so a menu built here counts as current. The
// Window menu position is given as 0.
HMENU BuildMenu(WORD, HWND, int* windowMenu, LONG* version) {
    *windowMenu = 0;
    *version = 1;
    return CreateMenu();
}
LONG MenuVersion(WORD) { return 1; }
const MenuSetServices kMenuSets = {&BuildMenu, nullptr, &MenuVersion, nullptr, nullptr};
const MessageMapEntry kApplicationMap[] = {MapEnd()};

// An address with no record behind it: code reached from these tests may store or compare it but
// must not read through it.
DocumentRecord* const kDocument = reinterpret_cast<DocumentRecord*>(0x1000);
// A path containing "busy" is reported as open elsewhere, yet the call itself succeeds. The
// refusal the test expects therefore has to come from the docking code, not from a failed open.
ErrorCode FakeOpen(const char* path, DocumentRecord** document, bool* newly, bool* elsewhere) {
    *document = kDocument;
    *newly = false;
    *elsewhere = std::strstr(path, "busy") != nullptr;
    return kErrNone;
}
const StencilDocumentAccess kAccess = {FakeOpen, nullptr, nullptr, nullptr};

class DockingFrameTest : public BorderWindows {
protected:
    // The settings, service tables and application handler are put in place before the first
    // window is made, because creating the frame and its child may already call on them.
    void SetUp() override {
        BorderWindows::SetUp();
        SetStencilSettingDefaults();
        RegisterStencilDocumentAccess(&kAccess);
        RegisterMenuSetServices(&kMenuSets);
        app_ = CreateHandlerNode(sizeof(HandlerNode), kApplicationMap);
        SetHandlerChain(kApplicationChain, app_);
        rsvd_appcb.FrameState = 2;
        const DWORD saved[4] = {0, 0, 808, 608};
        std::memcpy(rsvd_appcb.FramePosition, saved, sizeof saved);
        ASSERT_NE(CreateFrameWindow(0), 0u);
        ASSERT_EQ(CreateMdiChildOfKind(nullptr, nullptr, 1, true, &view_), 0);
        frame_ = CreateMdiChildWindowObject(view_, kMenuSetDrawing, 0);
        ASSERT_NE(frame_, 0u);
        MoveWindow(frame_, 0, 0, 600, 400, TRUE);
    }
    void TearDown() override {
        // The check also covers a SetUp that stopped early, when the handle is still 0. The
        // windows go before the tables and the chain they may use while closing.
        if (IsWindow(frame_)) DestroyWindow(frame_);  // its border manager takes the sets along
        DestroyFrameWindow();
        // The chain is detached before its node is freed, so it never points to freed memory.
        SetHandlerChain(kApplicationChain, nullptr);
        FreeHandlerChain(app_);
        RegisterMenuSetServices(nullptr);
        RegisterStencilDocumentAccess(nullptr);
        BorderWindows::TearDown();
    }
    HandlerNode* app_ = nullptr;
    HWND view_ = 0, frame_ = 0;
};

TEST_F(DockingFrameTest, DockingAStencilShowsTheLeftSetInTheFrame) {
    SetDockedShown(frame_, true);
    // 77 is neither expected result, so finding kErrNone afterwards shows that the call really
    // wrote its answer.
    ErrorCode result = 77;
    ASSERT_TRUE(DockStencilInWindow(frame_, "/st/a.pls", &result));
    EXPECT_EQ(result, kErrNone);
    BorderManager* manager = GetBorderManagerOfWindow(frame_);
    ASSERT_NE(manager, nullptr);
    CVBDRStencilWindow* left = DockingSiteOf(manager)->DockedWindow(0);
    ASSERT_NE(left, nullptr);
    // The handle is copied now because closing the borders takes the set along; the last check
    // needs the handle without reading the set again.
    HWND window = left->Window();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(GetParent(window), frame_);
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_GT(r.right - r.left, 0);
    EXPECT_GT(r.bottom - r.top, 0);
    // A stencil open for modification elsewhere fails and leaves the set.
    ASSERT_TRUE(DockStencilInWindow(frame_, "/st/busy.pls", &result));
    EXPECT_EQ(result, kErrStencilOpenElsewhere);
    // The first stencil is still the only one: the refused one was not added and did not replace
    // it.
    EXPECT_EQ(left->Count(), 1);
    // The return value and the result differ in meaning: the busy stencil above gives true with an
    // error in the result, while false says there was no place to dock at all.
    EXPECT_FALSE(DockStencilInWindow(0, "/st/a.pls", &result));  // no frame to dock in
    // The frame closing its borders takes the sets and their windows along.
    CloseAll(*manager);
    EXPECT_EQ(manager->stencils, nullptr);
    EXPECT_EQ(manager->areas[0], nullptr);
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
