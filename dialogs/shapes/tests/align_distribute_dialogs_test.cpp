// The Align Shapes and Distribute Shapes dialogs over fake 1315 and 1229:
// the guide box follows the choices, both crosses do nothing, a direction
// the selection cannot take is disabled, and the focused button chooses.
#include "dialogs/shapes/align_distribute_dialogs.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "dialogs/tests/format_dialog_fixture.h"
#include "model/commands/distribute_shapes.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/painting.h"
#include "ui/program_art.h"

namespace {

using namespace format_dialog_test;

AlignShapesRecord g_align{};
std::vector<AlignShapesRecord> g_aligned;
std::vector<DistributeParams> g_distributed;
WORD FakeAlign(ActionContext* context, void* parameter) {
    auto* r = static_cast<AlignShapesRecord*>(parameter);
    if (context->phase == 7) *r = g_align;
    if (context->phase == 1) g_aligned.push_back(*r);
    return 0;
}
// Starts each run from the same record, so a mode seen in phase 1 can come from the clicks alone.
WORD FakeDistribute(ActionContext* context, void* parameter) {
    auto* r = static_cast<DistributeParams*>(parameter);
    if (context->phase == 7) *r = {8, 0, 0};
    if (context->phase == 1) g_distributed.push_back(*r);
    return 0;
}

class AlignDistribute : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        SetCommandHandler(kCmdAlignShapes, FakeAlign);
        SetCommandHandler(kCmdDistribute, FakeDistribute);
        g_align = {26, 1, 0, 1, 0, 0, 0};
        g_aligned.clear();
        g_distributed.clear();
    }
    void TearDown() override {
        // guidesShown belongs to the application and not to the fixture, so the value left by the
        // Distribute test would reach later tests.
        App().guidesShown = true;
        FormatDialogTest::TearDown();
    }
};

TEST_F(AlignDistribute, TheGuideBoxFollowsTheChoicesAndBothCrossesDoNothing) {
    const struct {
        DWORD guidesUnavailable;
        bool enabledAfterTops;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        g_align.guidesUnavailable = c.guidesUnavailable;
        g_aligned.clear();
        // Each flag starts at the opposite of what the first case expects, so a script that never
        // ran fails the test.
        bool atStart = true, afterTops = false, afterCross = true;
        ActionContext run = context;
        Queue("Align Shapes", [&](HWND d) {
            atStart = Enabled(d, 13);
            // With guides available, box 13 goes disabled, enabled, disabled as the choice moves
            // from cross to tops and back. With guidesUnavailable set to 1 it stays disabled
            // throughout.
            Click(d, 5);  // tops
            afterTops = Enabled(d, 13);
            Click(d, 4);  // back to the cross
            afterCross = Enabled(d, 13);
            Click(d, IDOK);
        });
        EXPECT_EQ(AlignShapesDialogCommand(&run, nullptr), 0);
        EXPECT_FALSE(atStart);
        EXPECT_EQ(afterTops, c.enabledAfterTops);
        EXPECT_FALSE(afterCross);
        EXPECT_TRUE(g_aligned.empty());
        EXPECT_EQ(run.resultFlags & kResultNothingDone, kResultNothingDone);
    }
}

TEST_F(AlignDistribute, ADirectionTheSelectionCannotTakeIsDisabledAndFocusChooses) {
    g_align.upDownAllowed = 0;
    bool upDownRow = true, upDownGroup = true, leftRightRow = false;
    std::vector<bool> tabStops;
    ActionContext run = context;
    Queue("Align Shapes", [&](HWND d) {
        upDownRow = Enabled(d, 6);
        upDownGroup = Enabled(d, 3);
        leftRightRow = Enabled(d, 11);
        // The focus moving onto "centres" chooses it as the button draws.
        HWND centres = GetDlgItem(d, 11);
        SetFocus(centres);
        // UpdateWindow paints at once, so each button has been drawn after the focus change before
        // its tab stop is read below.
        for (int id = 9; id <= 12; ++id) {
            InvalidateRect(GetDlgItem(d, id), nullptr, FALSE);
            UpdateWindow(GetDlgItem(d, id));
        }
        for (int id = 9; id <= 12; ++id) tabStops.push_back((GetWindowLongA(GetDlgItem(d, id), GWL_STYLE) & WS_TABSTOP) != 0);
        Click(d, IDOK);
    });
    EXPECT_EQ(AlignShapesDialogCommand(&run, nullptr), 0);
    EXPECT_FALSE(upDownRow);
    EXPECT_FALSE(upDownGroup);
    EXPECT_TRUE(leftRightRow);
    EXPECT_EQ(tabStops, (std::vector<bool>{false, false, true, false})) << "Tab lands on the choice";
    ASSERT_EQ(g_aligned.size(), 1u);
    // Control 11 is the third of 9 to 12, so counting from 0 the record holds 11 - 9 = 2.
    EXPECT_EQ(DWORD{g_aligned[0].leftRight}, 2u);
}

TEST_F(AlignDistribute, DistributeAppliesTheLastButtonAndOffersGuidesOnlyWhenShown) {
    for (bool shown : {true, false}) {
        App().guidesShown = shown;
        g_distributed.clear();
        bool guideBox = !shown;
        ActionContext run = context;
        Queue("Distribute Shapes", [&](HWND d) {
            guideBox = Enabled(d, 13);
            // Two choices in a row: only the later one, 7, may reach the single record applied.
            Click(d, 10);
            Click(d, 7);
            Click(d, IDOK);
        });
        EXPECT_EQ(DistributeShapesDialogCommand(&run, nullptr), 0);
        EXPECT_EQ(guideBox, shown);
        ASSERT_EQ(g_distributed.size(), 1u);
        EXPECT_EQ(g_distributed[0].mode, kDistributeCenter) << "button 7: centres along X";
    }
}

// Every picture button shows its own picture: the sixteen align and
// distribute choices and the nine pin places all differ.
TEST_F(AlignDistribute, EveryChoiceHasAPictureOfItsOwn) {
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen because a new memory DC holds a monochrome bitmap, and one compatible
    // with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::set<std::vector<COLORREF>> seen;
    // 25 icons: 12000 to 12015 for the sixteen choices, then nine pin places from kPinIcons,
    // 12016.
    for (WORD id = 12000; id <= 12024; ++id) {
        HICON icon = LoadProgramIcon(id);
        ASSERT_NE(icon, 0u) << id;
        RECT all{0, 0, 32, 32};
        // Painting white first keeps the previous icon from showing through transparent parts.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawIcon(dc, 0, 0, icon);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) pixels.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
        // insert reports false in second when an equal picture is already in the set.
        EXPECT_TRUE(seen.insert(pixels).second) << id << " looks like another choice";
    }
    // The bitmap must leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(0, screen);
}

}  // namespace
