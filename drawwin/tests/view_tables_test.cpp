// The view's small tables: the keys, the drag kinds' status names, the
// defaults of a new view record and 2060's drag box.
#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "drawwin/view/view_messages.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_scrolling.h"
#include "drawwin/view/view_window.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/messages.h"

namespace {

// Each row gives the flags in the order ViewKeyActionOf takes them. An edge action is
// kKeyEdgeFirst plus the edges it goes to, so Home adds top and left, Ctrl+Home adds top and
// right, and Ctrl+Left adds the left edge alone and leaves the vertical position out of it.
TEST(ViewKeys, TheKeyTable) {
    const struct {
        UINT key;
        bool ctrl, shift, preview, inPlace;
        WORD action;
    } cases[] = {
        {VK_PRIOR, false, false, false, false, kKeyScrollPageUp},
        {VK_PRIOR, true, false, false, false, kKeyScrollPageLeft},
        {VK_PRIOR, false, true, false, false, kKeyNextPage},
        {VK_NEXT, false, true, false, false, kKeyPreviousPage},
        {VK_NEXT, true, false, false, false, kKeyScrollPageRight},
        {VK_HOME, false, false, false, false, kKeyEdgeFirst + kEdgeTop + kEdgeLeft},
        {VK_HOME, true, false, false, false, kKeyEdgeFirst + kEdgeTop + kEdgeRight},
        {VK_END, false, false, false, false, kKeyEdgeFirst + kEdgeBottom + kEdgeLeft},
        {VK_END, true, false, false, false, kKeyEdgeFirst + kEdgeBottom + kEdgeRight},
        {VK_LEFT, false, false, false, false, kKeyScrollLineLeft},
        {VK_LEFT, true, false, false, false, kKeyEdgeFirst + kEdgeLeft},
        {VK_DOWN, true, false, false, false, kKeyEdgeFirst + kEdgeBottom},
        {VK_UP, false, false, false, false, kKeyScrollLineUp},
        // Print preview moves between tiles: first 0, last 3, up 4, down 5, left 6, right 7.
        {VK_HOME, false, false, true, false, kKeyTileFirst + 0},
        {VK_END, false, false, true, false, kKeyTileFirst + 3},
        {VK_UP, false, false, true, false, kKeyTileFirst + 4},
        {VK_RIGHT, false, false, true, false, kKeyTileFirst + 7},
        {VK_PRIOR, false, false, true, false, kKeyNone},
        // In place only Delete is the view's.
        {VK_DELETE, false, false, false, true, kKeyClear},
        {VK_LEFT, false, false, false, true, kKeyNone},
        {VK_PRIOR, false, true, false, true, kKeyNone},
        {VK_DELETE, false, false, false, false, kKeyClear},
        {'A', false, false, false, false, kKeyNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ViewKeyActionOf(static_cast<WORD>(c.key), c.ctrl, c.shift, c.preview, c.inPlace), c.action)
            << c.key << " ctrl " << c.ctrl << " shift " << c.shift << " preview " << c.preview;
}

// Several kinds share a string: 100 and 110 both give 2325. The last two rows, 0 and 999, give
// 2320, the same string as 119 and 106, so that number alone does not tell which kind was asked
// about.
TEST(ViewDragStatus, EachDragKindNamesItsOperation) {
    const struct {
        WORD kind;
        UINT string;
    } cases[] = {{120, 2332}, {100, 2325}, {110, 2325}, {101, 2326}, {108, 2327}, {54, 2330}, {111, 2323},
                 {201, 2323}, {127, 2323}, {203, 2331}, {103, 2324}, {206, 2324}, {1, 2322},  {52, 2322},
                 {104, 2328}, {122, 2329}, {119, 2320}, {106, 2320}, {0, 2320},   {999, 2320}};
    for (const auto& c : cases) EXPECT_EQ(DragStatusString(c.kind), c.string) << c.kind;
}

// The defaults come from the process-wide control block, so the two fields changed here are saved
// first. The checks inside the loop are EXPECTs, which let a failing run still reach the lines
// that put them back.
TEST(ViewRecordDefaults, FromTheSettingsAndTheScreen) {
    const LONG dpi = rsvd_appcb.ScreenLogPixelsX;
    const WORD grid = rsvd_appcb.GridPage;
    // 96 sits on the boundary: the handle scale becomes 2 above it and stays 1 at it, while 120
    // gives 2.
    for (LONG screen : {96L, 120L}) {
        rsvd_appcb.ScreenLogPixelsX = screen;
        rsvd_appcb.GridPage = 1;
        // A fresh zeroed record for each screen keeps the values of the 96 pass from answering for
        // the 120 pass.
        DrawingViewRecord view{};
        FillViewDefaults(&view);
        EXPECT_EQ(view.handleScale, screen > 96 ? 2u : 1u);
        EXPECT_EQ(view.setZoom, kZoomWholePage);
        EXPECT_EQ(view.requestedZoom, kZoomWholePage);
        EXPECT_EQ(view.previousZoom, 1.0);
        EXPECT_EQ(view.gridShown, 1);
        EXPECT_EQ(view.toolMode, 1);
        EXPECT_EQ(view.reserved, 10u);
        EXPECT_EQ(view.foregroundPage, kNoForegroundPage);
    }
    rsvd_appcb.ScreenLogPixelsX = dpi;
    rsvd_appcb.GridPage = grid;
}

TEST(ObjectDragInfo, TheBoxInHundredthsOfAMillimetreBecomesInches) {
    // left, top, right, bottom: the start box is (-right, bottom, left - right, bottom - top).
    const ObjectDragInfoRequest r{1270, 2540, 5080, 7620, nullptr};
    ObjectDragInfo info{};
    BuildObjectDragInfo(&r, &info);
    EXPECT_EQ(info.length, sizeof(ObjectDragInfo));
    EXPECT_EQ(info.shapeKind, 2);
    // An inch is 2540 units, so the request is left 0.5, top 1, right 2, bottom 3. The box is then
    // -2, 3, 0.5 - 2 = -1.5 and 3 - 1 = 2.
    const double expected[4] = {-2.0, 3.0, -1.5, 2.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(info.start[i], expected[i]) << i;
        // Before the object has moved, the current and picture boxes must equal the start box.
        EXPECT_DOUBLE_EQ(info.current[i], expected[i]) << i;
        EXPECT_DOUBLE_EQ(info.picture[i], expected[i]) << i;
    }
}

}  // namespace
