/*
 * Checks the text that the selection readout writes into the status bar for a guide and for a
 * two-dimensional shape. A small table of function pointers presents eight records as the bar's
 * items, so the code walks and fills them as it would a real bar. The panes begin with the text
 * "old", which tells a pane that was cleared from one that was never touched.
 */
#include "drawwin/tools/pointer/selection_readout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/text/resource_loaders.h"
#include "drawwin/select/area_selection.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_window.h"
#include "model/services/shape_services.h"
#include "sheet/sheet_cursor.h"
#include "sheet/status_bar.h"
#include "text/units.h"

namespace {

// The status bar's panes 2 to 9 by control id.
struct Pane {
    WORD id;
    char text[64];
};
Pane g_panes[8];

// Returns null past the eighth pane, which is how the walk through FindNextBarItem ends.
void* PaneAt(size_t i) { return i < 8 ? &g_panes[i] : nullptr; }
StatusBarServices MakeBar() {
    StatusBarServices s{};
    s.FindFirstBarItem = [](HWND, DWORD) -> void* { return PaneAt(0); };
    // The item is a pointer into g_panes, so subtracting the array's start gives its index.
    s.FindNextBarItem = [](HWND, DWORD, void* item) -> void* { return PaneAt(static_cast<Pane*>(item) - g_panes + 1); };
    s.ItemControlId = [](void* item) { return static_cast<Pane*>(item)->id; };
    // Reports 63 of the 64 bytes, leaving one for the terminating zero.
    s.ItemText = [](void* item, int* room) -> char* {
        *room = 63;
        return static_cast<Pane*>(item)->text;
    };
    s.InvalidateBarItem = [](HWND, void*) {};
    return s;
}
const StatusBarServices kBar = MakeBar();


class ReadoutTest : public tool_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        LoadEditionLibrary();
        // Control ids 502 to 509 stand for panes 2 to 9.
        for (int i = 0; i < 8; ++i) g_panes[i] = {static_cast<WORD>(502 + i), "old"};
        RegisterStatusBarServices(&kBar);
        RegisterShapeEditingServices(&tool_test::kKindCodes);
        rsvd_appcb.StatusBarWindow = 77;
        rsvd_appcb.MeasurementDigits_StatBar = 2;
        rsvd_appcb.MeasurementFlags_StatBar = 0;
        view->drawingUnit = kUnitInches;
        view->guideDisplay = 1;
    }
    void TearDown() override {
        RegisterStatusBarServices(nullptr);
        RegisterShapeEditingServices(nullptr);
        rsvd_appcb.StatusBarWindow = 0;
        ToolTest::TearDown();
    }
    void SelectAll() {
        SelectRequest q = AreaRequest(-1, 12, 10, -1);
        q.guides = 1;
        ASSERT_EQ(AreaSelect(view, q), 0);
    }
    // Takes the pane number, so pane 2 is element 0. Inside this class the name Pane means this
    // method and not the struct.
    std::string Pane(int n) { return g_panes[n - 2].text; }
};

TEST_F(ReadoutTest, AHorizontalGuideShowsOnlyYFromTheRulersZero) {
    AddGuide(1, page_test::kPage, 0, 3, 0x800);
    shapes[1] = {{0, 8.5, 3, 3}};
    Cache();
    SelectAll();
    view->rulerZeroY = 1;
    ASSERT_EQ(UpdateSelectionReadout(window, kToolBitPointer), 0);
    EXPECT_EQ(Pane(2), "");
    EXPECT_EQ(Pane(3), "");
    EXPECT_EQ(Pane(4), "Y = ");
    // Searching backwards from position 0 matches only at the start of the text, so the decimals
    // or unit that may follow do not matter.
    EXPECT_EQ(Pane(5).rfind("2", 0), 0u) << Pane(5);  // 3 in less the zero point's 1 in
}

TEST_F(ReadoutTest, ATwoDimensionalShapesSizeAndTheLineToolLeavesItAlone) {
    Box(1, 1, 1, 2, 0.5);
    Cache();
    SelectAll();
    ASSERT_EQ(UpdateSelectionReadout(window, kToolBitLine), 0);
    // The call succeeds with the line tool's bit but writes nothing.
    EXPECT_EQ(Pane(2), "old");
    ASSERT_EQ(UpdateSelectionReadout(window, kToolBitPointer), 0);
    EXPECT_EQ(Pane(2), "Width = ");
    EXPECT_EQ(Pane(3).rfind("2", 0), 0u) << Pane(3);
    EXPECT_EQ(Pane(4), "Height = ");
    EXPECT_EQ(Pane(5).rfind("0.5", 0), 0u) << Pane(5);
    EXPECT_EQ(Pane(6), "Angle = ");
    // Panes 8 and 9 are emptied, not left at "old", so no text of an earlier selection remains.
    EXPECT_EQ(Pane(8), "");
    EXPECT_EQ(Pane(9), "");
}

}  // namespace
