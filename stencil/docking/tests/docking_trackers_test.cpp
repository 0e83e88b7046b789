/*
 * Checks the docking trackers without mouse messages, by passing them points, rectangles and key
 * states directly. A stencil drag is tested in two halves: DragZone turns a pointer position into
 * a zone, and EndStencilDrag acts on a release record that already holds one. The sizing half
 * compares SizeTrackRect with the set's own NegotiateSize, then checks that EndSizeTrack stores
 * the same width. Stencils come from a fake access table, which has to be registered before
 * docking and which reports paths containing "busy" as open elsewhere.
 */
#include "stencil/docking/docking_trackers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stencil/docking/docked_stencil_set.h"
#include "stencil/docking/docking_site.h"
#include "stencil/tests/grid_defaults.h"

namespace {

DocumentRecord* const kDocument = reinterpret_cast<DocumentRecord*>(0x1000);

// Returns kErrNone even for a busy path and just raises the elsewhere flag. Turning that flag into
// kErrStencilOpenElsewhere is up to the code that opens the stencil.
ErrorCode FakeOpen(const char* path, DocumentRecord** document, bool* newly, bool* elsewhere) {
    *document = kDocument;
    *newly = false;
    *elsewhere = std::strstr(path, "busy") != nullptr;
    return kErrNone;
}
const StencilDocumentAccess kAccess = {FakeOpen, nullptr, nullptr, nullptr};

// Indexed by side number. Zone 4, floating, has no rectangle: it is the answer when none of these
// four applies.
const RECT kZones[4] = {
    {0, 0, 60, 400},      // left, no window there: 60 wide
    {0, 0, 600, 0},       // top, no window: no height
    {540, 0, 600, 400},   // right
    {0, 400, 600, 400},   // bottom, no height
};

TEST(DragZone, ByDistanceZonesAndControl) {
    struct Case {
        POINT point;
        WORD keys, side, zone;
    };
    const POINT press{300, 200};
    // The last argument below, 3, is the drag distance. From (300, 200) to (302, 203) is 2 across
    // and 3 down, so a move of exactly 3 still counts as no drag. (560, 100) lies between 540 and
    // 600, so it gives zone 2, and with Control even a point in the left zone gives 4.
    const Case cases[] = {
        {{302, 203}, 0, 2, 2},             // within the drag distance: the window's own side
        {{302, 203}, 0, kSideFloating, 4}, // a floating window's
        {{10, 100}, 0, 4, 0},
        {{560, 100}, 0, 0, 2},
        {{10, 100}, kKeyControl, 4, 4},    // Control: no docking
        {{300, 0}, 0, 0, 4},               // the top zone has no height
        {{300, 100}, 0, 0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragZone(press, c.point, c.keys, c.side, kZones, 3), c.zone) << c.point.x << "," << c.point.y;
}

TEST(PickTracker, PressedLookFollowsThePointerAndReleaseOutsideChangesNothing) {
    CVBDRStencilWindow set;
    RegisterStencilDocumentAccess(&kAccess);
    set.AddStencil("a", nullptr);
    set.AddStencil("b", nullptr);
    set.Activate(0);
    PickStencilTracker pick;
    // Bar 1 is the pressed one. Move returns true just when the pressed look changes, so going
    // from -1 to 0, both off the bar, returns false.
    pick.Init(1, 0, &set);
    EXPECT_FALSE(pick.Move(1));
    EXPECT_TRUE(pick.Move(-1));  // out: redrawn released
    EXPECT_FALSE(pick.Move(0));
    EXPECT_TRUE(pick.Move(1));   // back in: pressed again
    EXPECT_TRUE(pick.Move(0));
    EXPECT_EQ(pick.End(), kErrNone);
    EXPECT_EQ(set.GetActiveStencil(), 0);
    // No new Init: the tracker still knows its bar after End, and this time the pointer is back on
    // it at the end.
    pick.Move(1);
    pick.End();
    EXPECT_EQ(set.GetActiveStencil(), 1);
    RegisterStencilDocumentAccess(nullptr);
}

class DragEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetStencilSettingDefaults();
        RegisterStencilDocumentAccess(&kAccess);
        site = DockingSiteOf(&manager);
    }
    void TearDown() override { RegisterStencilDocumentAccess(nullptr); }

    // Builds a release for the set's active stencil, so w must have one. The drag began at (150,
    // 150) on a window at (100, 100) to (200, 300), with a drag distance of 3.
    DragStencilRelease Release(CVBDRStencilWindow* w, POINT point, WORD zone) {
        return DragStencilRelease{site->Table(), w, w->Item(w->GetActiveStencil()), RECT{100, 100, 200, 300},
                                  POINT{150, 150}, point, zone, 3};
    }

    BorderManager manager;
    StencilDockingSite* site = nullptr;
};

TEST_F(DragEndTest, ADragUnderTheDistanceDoesNothingEvenInAZone) {
    ASSERT_EQ(DockStencil(&manager, "a"), kErrNone);
    CVBDRStencilWindow* left = site->DockedWindow(0);
    // Two away in each direction, though the record names the right zone: the distance outranks
    // the zone. No right set may be made on the way either.
    EXPECT_EQ(EndStencilDrag(Release(left, POINT{152, 148}, 2)), kErrNone);
    EXPECT_EQ(left->Count(), 1);
    EXPECT_EQ(site->DockedWindow(2), nullptr);
    EXPECT_EQ(site->Floating().Count(), 0);
}

TEST_F(DragEndTest, ADockedStencilDraggedOffItsBorderFloats) {
    ASSERT_EQ(DockStencil(&manager, "a"), kErrNone);
    ASSERT_EQ(DockStencil(&manager, "b"), kErrNone);
    CVBDRStencilWindow* left = site->DockedWindow(0);
    // Given to the source set so that the new floating set can be seen to take it over.
    left->SetViewMode(2);
    ASSERT_EQ(EndStencilDrag(Release(left, POINT{300, 250}, kZoneFloating)), kErrNone);
    EXPECT_EQ(left->Count(), 1);
    ASSERT_EQ(site->Floating().Count(), 1);
    EXPECT_EQ(site->Floating().Item(0)->Item(0)->Path(), "b");
    EXPECT_EQ(site->Floating().Item(0)->GetViewMode(), 2);
}

TEST_F(DragEndTest, TheOnlyStencilOfAFloatingWindowDockedClosesTheWindow) {
    ASSERT_EQ(site->OpenFloatingStencil("f", 1, nullptr), kErrNone);
    CVBDRStencilWindow* floating = site->Floating().Item(0);
    // Don't use the floating pointer after this call, since its set has left the floating list.
    ASSERT_EQ(EndStencilDrag(Release(floating, POINT{560, 100}, 2)), kErrNone);
    EXPECT_EQ(site->Floating().Count(), 0);
    CVBDRStencilWindow* right = site->DockedWindow(2);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->Item(0)->Path(), "f");
    EXPECT_EQ(right->GetActiveStencil(), 0);
    EXPECT_EQ(right->GetViewMode(), 1);  // the first on its side takes the mode
}

TEST_F(DragEndTest, AFloatingWindowInZoneFourMovesAndAFailedDockLeavesTheSource) {
    CVBDRStencilWindow floating;
    struct Moves {
        RECT rect{};
        int calls = 0;
    } moves;
    DockedWindowSite own{};
    own.self = &moves;
    own.SetWindowRect = [](void* self, LONG, const RECT& r, bool) {
        auto* m = static_cast<Moves*>(self);
        m->rect = r;
        ++m->calls;
    };
    // This set has its own site, apart from the manager's, so that the move request lands in
    // moves.
    floating.SetSite(&own, LONG(kFloatingItemBit));
    floating.SetSide(kSideFloating);
    floating.AddStencil("f", nullptr);
    floating.Activate(0);
    ASSERT_EQ(EndStencilDrag(Release(&floating, POINT{170, 140}, kZoneFloating)), kErrNone);
    EXPECT_EQ(moves.calls, 1);
    // The pointer went from (150, 150) to (170, 140), so the rectangle shifts by 20 and -10: left
    // 100 + 20 = 120, top 100 - 10 = 90, bottom 300 - 10 = 290.
    EXPECT_EQ(moves.rect.left, 120);
    EXPECT_EQ(moves.rect.top, 90);
    EXPECT_EQ(moves.rect.bottom, 290);

    ASSERT_EQ(DockStencil(&manager, "a"), kErrNone);
    // Changed after adding, because docking opens the stencil again by its path. That makes the
    // dock fail with the stencil still in its source, and neither set may change.
    floating.Item(0)->SetPath("busy");
    EXPECT_EQ(EndStencilDrag(Release(&floating, POINT{10, 100}, 0)), kErrStencilOpenElsewhere);
    EXPECT_EQ(floating.Count(), 1);
    EXPECT_EQ(site->DockedWindow(0)->Count(), 1);
}

TEST(SizeTracker, EdgesAndCodesBySideAndDistance) {
    SetStencilSettingDefaults();
    // Each edge has its own bit, and a set is sized by the edge facing away from its border: 64 is
    // the right edge of a set docked left, 16 the left edge of one docked right.
    EXPECT_EQ(MovingEdgeOfSide(0), 64);
    EXPECT_EQ(MovingEdgeOfSide(1), 128);
    EXPECT_EQ(MovingEdgeOfSide(2), 16);
    EXPECT_EQ(MovingEdgeOfSide(3), 32);
    CVBDRStencilWindow set;
    set.SetSide(0);
    const RECT w{0, 0, 150, 400};
    const int m = 16;
    // Asks the set itself for the rounded width, so the cases check which code and proposal the
    // tracker passes on, not the rounding. The set is captured by reference, so the later SetSide
    // applies here too.
    auto expected = [&](WORD code, LONG proposal) {
        PreferredSizeRecord r{code, 0, proposal, 400, proposal, 400};
        set.NegotiateSize(&r);
        return r.width;
    };
    struct Case {
        int dx;
        WORD code;
    };
    // The right edge of a set docked left: growing beyond the scroll-bar
    // height rounds up (6), shrinking down (5), a small drag to the nearest (7).
    for (const Case& c : {Case{40, 6}, Case{-40, 5}, Case{10, 7}, Case{-16, 7}}) {
        // The proposals are 190, 110, 160 and 134. A move of -16 equals the limit m without
        // exceeding it, so it still gets code 7. The 20 down is ignored: the bottom stays at 400.
        RECT r = SizeTrackRect(&set, 64, w, POINT{150, 10}, POINT{150 + c.dx, 30}, m);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.right, expected(c.code, 150 + c.dx)) << c.dx;
        EXPECT_EQ(r.bottom, 400);
    }
    // The left edge of a set docked right grows as the pointer goes left.
    set.SetSide(2);
    // The pointer moves 40 to the left, so the width grows from 150 to a proposed 190 while the
    // right edge stays at 600.
    RECT r = SizeTrackRect(&set, 16, RECT{450, 0, 600, 400}, POINT{450, 10}, POINT{410, 10}, m);
    EXPECT_EQ(r.right, 600);
    EXPECT_EQ(600 - r.left, expected(6, 190));
    EndSizeTrack(&set, 16, RECT{450, 0, 600, 400}, POINT{450, 10}, POINT{410, 10}, m);
    EXPECT_EQ(set.DockedWidth(), 600 - r.left);
    EXPECT_EQ(set.DockedHeight(), 0);
}

}  // namespace
