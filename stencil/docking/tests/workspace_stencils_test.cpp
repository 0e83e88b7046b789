// The stencils of a frame's borders written as window list entries and
// opened again from them in the same kind of frame.
#include "stencil/docking/workspace_stencils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "sheet/tests/window_list_store.h"
#include "sheet/window_list.h"
#include "shell/tests/mdi_child_fixture.h"
#include "stencil/docking/docked_stencil_set.h"
#include "stencil/docking/docking_site.h"
#include "stencil/tests/grid_defaults.h"

namespace {

DocumentRecord* const kDocument = reinterpret_cast<DocumentRecord*>(0x1000);
// The path alone decides the outcome, so entries can be restored without stencil files. "busy"
// anywhere in it reports the stencil as open elsewhere.
ErrorCode FakeOpen(const char* path, DocumentRecord** document, bool* newly, bool* elsewhere) {
    *document = kDocument;
    *newly = false;
    *elsewhere = std::strstr(path, "busy") != nullptr;
    return kErrNone;
}
const StencilDocumentAccess kAccess = {FakeOpen, nullptr, nullptr, nullptr};

// A copy of one list entry, which stays valid after the entry's block has been released.
struct Written {
    WorkspaceWindowRecord fixed;
    std::string path;
};

class WorkspaceStencilsTest : public MdiChildObject {
protected:
    void SetUp() override {
        MdiChildObject::SetUp();
        // A failed assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-made frame.
        if (HasFatalFailure()) return;
        SetStencilSettingDefaults();
        RegisterStencilDocumentAccess(&kAccess);
        SetDockedShown(frame_, true);
        StartWindowListStore(&root_, &list_);
    }
    void TearDown() override {
        // Also reached after an early return from SetUp, hence the null checks. Both blocks are
        // released before the store they came from is stopped.
        if (list_) ReleaseBlock(&list_, nullptr, 0);
        if (root_) ReleaseBlock(&root_, nullptr, 0);
        StopObjectStore();
        RegisterStencilDocumentAccess(nullptr);
        MdiChildObject::TearDown();
    }
    // Looked up on each call, because closing the frame's borders takes the docking site's sets
    // along and older pointers go stale.
    StencilDockingSite* Site() { return DockingSiteOf(GetBorderManagerOfWindow(frame_)); }
    // Reads each entry as a fixed record with a null-terminated path right behind it. ASSERT
    // macros can't be used in a function that returns a value, so a failed open is noted and ends
    // the loop.
    std::vector<Written> Entries() {
        std::vector<Written> out;
        for (DWORD i = 0; i < CountBlockElements(list_); ++i) {
            BlockRef* e = nullptr;
            EXPECT_EQ(OpenBlockByIndex(list_, &e, static_cast<WORD>(i), 0), 0);
            if (!e) break;
            Written w;
            // Copied while the block is open; its address must not be used after the release
            // below.
            std::memcpy(&w.fixed, e->address, sizeof w.fixed);
            w.path = reinterpret_cast<const char*>(e->address) + sizeof w.fixed;
            out.push_back(w);
            ReleaseBlock(&e, nullptr, 0);
        }
        return out;
    }
    BlockRef* root_ = nullptr;
    BlockRef* list_ = nullptr;
};

TEST_F(WorkspaceStencilsTest, EverySideInOrderThenTheFloatingOnesComeBackAsTheyWere) {
    StencilDockingSite* site = Site();
    ASSERT_NE(site, nullptr);
    // GetDockedWindow makes the set when the side has none, while DockedWindow answers null. The
    // right side is filled before the top one, so the expected order below can't come from the
    // order of creation.
    CVBDRStencilWindow* right = site->GetDockedWindow(kDockRight);
    ASSERT_EQ(right->AddStencil("/st/r1.pxs", nullptr), 0);
    ASSERT_EQ(right->AddStencil("/st/r2.pxs", nullptr), 0);
    right->Activate(1);
    right->SetViewMode(2);
    right->SetDockedWidth(90);
    CVBDRStencilWindow* top = site->GetDockedWindow(kDockTop);
    ASSERT_EQ(top->AddStencil("/st/t.pxs", nullptr), 0);
    top->SetDockedHeight(70);
    top->SetCollapsed(true);
    ASSERT_EQ(site->OpenFloatingStencil("/st/f.pxs", 1, nullptr), 0);
    site->Floating().Item(0)->Item(0)->SetValue2(9);
    site->Relayout();

    // The list starts out empty, so the entries' own indexes run from 0 to 3. The 5 is the owner's
    // record and has to turn up in each entry.
    WORD added = 0;
    ASSERT_EQ(WriteBorderStencilEntries(frame_, 5, list_, &added), 0);
    ASSERT_EQ(added, 4);
    const std::vector<Written> written = Entries();
    ASSERT_EQ(written.size(), 4u);
    struct Want {
        const char* path;
        WORD kind, side, current, show, mode;
    };
    // Kind 2 is a docked stencil and 3 a floating one. Show state 3 marks a rolled-up set, here
    // the top one, and 2 an open one. View mode belongs to the set, so r1 and r2 both carry the 2
    // given to the right set, but only r2 was activated.
    const Want wants[] = {{"/st/t.pxs", 2, 1, 0, 3, 0},  // no stencil in front: none was activated
                          {"/st/r1.pxs", 2, 2, 0, 2, 2},
                          {"/st/r2.pxs", 2, 2, 1, 2, 2},
                          {"/st/f.pxs", 3, 4, 1, 2, 1}};
    for (size_t i = 0; i < 4; ++i) {
        const WorkspaceWindowRecord& f = written[i].fixed;
        EXPECT_EQ(written[i].path, wants[i].path);
        EXPECT_EQ(f.recordKind, wants[i].kind) << i;
        EXPECT_EQ(f.border, wants[i].side) << i;
        EXPECT_EQ(f.active, wants[i].current) << i;
        EXPECT_EQ(f.showState, wants[i].show) << i;
        EXPECT_EQ(f.viewMode, wants[i].mode) << i;
        EXPECT_EQ(f.ownerRecord, 5) << i;
        EXPECT_EQ(f.fileRecord, i) << "its own index";
    }

    // Into the frame again, its borders closed first.
    CloseBorderWindows(frame_);
    SetDockedShown(frame_, true);
    // Restored one by one in the written order: r1 makes the right set again, and r2 joins it as
    // the second stencil and becomes the active one.
    for (const Written& w : written) EXPECT_EQ(RestoreStencilEntry(frame_, &w.fixed, w.path.c_str()), 0) << w.path;
    site = Site();
    ASSERT_NE(site, nullptr);
    // The earlier pointers belonged to the closed borders, so the sets are fetched again.
    // DockedWindow is used because it doesn't make a set that is missing.
    right = site->DockedWindow(kDockRight);
    ASSERT_NE(right, nullptr);
    ASSERT_EQ(right->Count(), 2);
    EXPECT_EQ(right->Item(0)->Path(), "/st/r1.pxs");
    EXPECT_EQ(right->GetActiveStencil(), 1);
    EXPECT_EQ(right->GetViewMode(), 2);
    EXPECT_EQ(right->DockedWidth(), 90);
    top = site->DockedWindow(kDockTop);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->IsCollapsed());
    EXPECT_EQ(top->DockedHeight(), 70);
    EXPECT_EQ(site->DockedWindow(kDockLeft), nullptr);
    ASSERT_EQ(site->Floating().Count(), 1);
    EXPECT_EQ(site->Floating().Item(0)->Item(0)->GetValue2(), 9u);
    EXPECT_EQ(site->Floating().Item(0)->GetViewMode(), 1);
}

TEST_F(WorkspaceStencilsTest, EntriesThatNameNoSetOrCannotOpenLeaveNothingBehind) {
    WorkspaceWindowRecord entry{};
    // The group-end flag is set along with the kind, so the entry has to be refused for its
    // border, 5, which lies beyond the sides 0 to 3 and floating 4.
    entry.recordKind = kStencilRecordDocked | kBorderGroupEnd;
    entry.border = 5;  // no side
    EXPECT_EQ(RestoreStencilEntry(frame_, &entry, "/st/a.pxs"), kErrNoBorderItem);
    entry.recordKind = 0;  // a plain window's entry
    EXPECT_EQ(RestoreStencilEntry(frame_, &entry, "/st/a.pxs"), kErrNoBorderItem);
    entry.recordKind = kStencilRecordFloating;
    EXPECT_EQ(RestoreStencilEntry(0, &entry, "/st/a.pxs"), kErrNoBorderItem) << "no frame";
    EXPECT_EQ(RestoreStencilEntry(frame_, &entry, ""), kErrWindowListEntry);
    // A stencil that cannot be had takes its new floating window with it,
    // and a docked set made for it goes too.
    EXPECT_EQ(RestoreStencilEntry(frame_, &entry, "/st/busy.pxs"), kErrStencilOpenElsewhere);
    entry.recordKind = kStencilRecordDocked;
    entry.border = kDockBottom;
    EXPECT_EQ(RestoreStencilEntry(frame_, &entry, "/st/busy.pxs"), kErrStencilOpenElsewhere);
    StencilDockingSite* site = Site();
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->Floating().Count(), 0);
    EXPECT_EQ(site->DockedWindow(kDockBottom), nullptr);
    // Starts at 7 to show that the count is written even when there is nothing to add.
    WORD added = 7;
    EXPECT_EQ(WriteBorderStencilEntries(frame_, 0, list_, &added), 0);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(WriteBorderStencilEntries(0, 0, list_, &added), kErrNoBorderItem);
}

// A floating window is written as the rectangle its frame is made around,
// rolled up with the height it unrolls to, so that it comes back where it
// stood, rolled up, and unrolls as before.
TEST_F(WorkspaceStencilsTest, AFloatingWindowComesBackWhereItStoodEvenRolledUp) {
    StencilDockingSite* site = Site();
    ASSERT_NE(site, nullptr);
    // 160 wide and 300 high. The rolled-up window is lower than that, so a bottom of 420 in the
    // entry can't have been read from the screen.
    const RECT at{100, 120, 260, 420};
    ASSERT_EQ(site->OpenFloatingStencil("/st/f.pxs", 0, &at), 0);
    CVBDRStencilWindow* set = site->Floating().Item(0);
    ASSERT_NE(set->Window(), 0u);
    RECT open{};
    // Measured before rolling up, for comparison with the restored and unrolled window at the end.
    GetWindowRect(set->Window(), &open);
    set->SetCollapsed(true);
    ASSERT_TRUE(set->IsCollapsed());
    WORD added = 0;
    ASSERT_EQ(WriteBorderStencilEntries(frame_, 0, list_, &added), 0);
    const std::vector<Written> written = Entries();
    ASSERT_EQ(written.size(), 1u);
    const WORD* r = written[0].fixed.rect;
    EXPECT_EQ(r[0], at.left);
    EXPECT_EQ(r[1], at.top);
    EXPECT_EQ(r[2], at.right);
    EXPECT_EQ(r[3], at.bottom) << "the height it unrolls to";
    EXPECT_EQ(written[0].fixed.showState, 3);

    CloseBorderWindows(frame_);
    ASSERT_EQ(RestoreStencilEntry(frame_, &written[0].fixed, written[0].path.c_str()), 0);
    // A new set, made by the restore; the old pointer went with the closed borders.
    set = Site()->Floating().Item(0);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->IsCollapsed());
    // Unrolling works from the height in the entry, since the restored window has not been open
    // before.
    set->SetCollapsed(false);
    RECT again{};
    GetWindowRect(set->Window(), &again);
    EXPECT_EQ(std::tie(again.left, again.top, again.right, again.bottom), std::tie(open.left, open.top, open.right, open.bottom));
}

}  // namespace
