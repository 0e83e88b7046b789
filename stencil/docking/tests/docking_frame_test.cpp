// A stencil docked in a drawing window's MDI child frame: the frame's border
// manager gets the left set, lays it out and shows its window.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/tests/mdi_child_fixture.h"
#include "stencil/docking/docked_stencil_set.h"
#include "stencil/docking/docking_site.h"
#include "stencil/tests/grid_defaults.h"

namespace {

DocumentRecord* const kDocument = reinterpret_cast<DocumentRecord*>(0x1000);
ErrorCode FakeOpen(const char* path, DocumentRecord** document, bool* newly, bool* elsewhere) {
    *document = kDocument;
    *newly = false;
    *elsewhere = std::strstr(path, "busy") != nullptr;
    return kErrNone;
}
const StencilDocumentAccess kAccess = {FakeOpen, nullptr, nullptr, nullptr};

class DockingFrameTest : public MdiChildObject {
protected:
    void SetUp() override {
        MdiChildObject::SetUp();
        SetStencilSettingDefaults();
        RegisterStencilDocumentAccess(&kAccess);
        MoveWindow(frame_, 0, 0, 600, 400, TRUE);
    }
    void TearDown() override {
        RegisterStencilDocumentAccess(nullptr);
        MdiChildObject::TearDown();
    }
};

TEST_F(DockingFrameTest, DockingAStencilShowsTheLeftSetInTheFrame) {
    SetDockedShown(frame_, true);
    ErrorCode result = 77;
    ASSERT_TRUE(DockStencilInWindow(frame_, "/st/a.pls", &result));
    EXPECT_EQ(result, kErrNone);
    BorderManager* manager = GetBorderManagerOfWindow(frame_);
    ASSERT_NE(manager, nullptr);
    CVBDRStencilWindow* left = DockingSiteOf(manager)->DockedWindow(0);
    ASSERT_NE(left, nullptr);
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
    EXPECT_EQ(left->Count(), 1);
    EXPECT_FALSE(DockStencilInWindow(0, "/st/a.pls", &result));  // no frame to dock in
    // The frame closing its borders takes the sets and their windows along.
    CloseAll(*manager);
    EXPECT_EQ(manager->stencils, nullptr);
    EXPECT_EQ(manager->areas[0], nullptr);
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
