// The rulers in the started program (headless, input from the desktop's
// entries): View > Rulers hides and shows them; a Ctrl drag out of a ruler
// moves the zero point in the page's cells, a plain drag adds a guide, and
// a double click resets the zero point through an undoable command.
#include <gtest/gtest.h>

#include <cstring>

#include "app/tests/started_drawing.h"
#include "dialogs/view/ruler_grid_settings.h"
#include "drawwin/rulers/ruler_windows.h"
#include "drawwin/view/view_coordinates.h"
#include "platform/user/input/input.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/commands/command_table.h"

namespace {

// A packed field's number, copied out.
double Number(const FormatField& f) { return f.number; }

using started_drawing::Pump;

class Rulers : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        view->snapFlags = 0;  // the pointer's own place, unsnapped
        view->guideDisplay = 1;
        Pump();
        if (!view->horzRulerWindow) {
            ASSERT_EQ(ExecuteMenuCommand(window, kCmdRulers), 0);
        }
        Pump();
        ASSERT_NE(view->horzRulerWindow, 0u);
    }
    // Input at a client point of a window.
    void Mouse(HWND in, int kind, POINT at, int clicks = 1) {
        POINT s = at;
        ClientToScreen(in, &s);
        for (int i = 0; i < clicks; ++i) {
            if (kind == 0) InjectMouseMove(s.x, s.y);
            else InjectMouseButton(MouseButton::Left, kind == 1, s.x, s.y);
        }
        Pump();
    }
    void Ctrl(bool down) {
        InjectKey(VK_CONTROL, 0x1D, down, false, 0);
        Pump();
    }
    // Press in the ruler, through the points of the view, release at the last.
    void Drag(HWND ruler, POINT from, std::initializer_list<POINT> through) {
        Mouse(ruler, 0, from);
        Mouse(ruler, 1, from);
        POINT last = from;
        for (POINT p : through) {
            Mouse(window, 0, p);
            last = p;
        }
        Mouse(window, 2, last);
    }
    RulerGridParams Cells() {
        RulerGridParams p{};
        EXPECT_EQ(ReadRulerGridSettings(view->shownSheetRef, &p), 0);
        return p;
    }
    PagePoint Page(POINT w) {
        PagePoint p{};
        WindowToPage(view, &w, &p);
        return p;
    }
    // The page's sheets: its shapes and guides.
    WORD ShapeCount() {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        WORD n = 0;
        for (WORD id = 1; id < 400; ++id)
            if (SeekSheet(&c, id) == 0) ++n;
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return n;
    }
};

TEST_F(Rulers, TheRulersCommandHidesAndShowsThem) {
    ASSERT_EQ(ExecuteMenuCommand(window, kCmdRulers), 0);
    Pump();
    EXPECT_EQ(view->horzRulerWindow, 0u);
    EXPECT_EQ(view->rulerCornerWindow, 0u);
    ASSERT_EQ(ExecuteMenuCommand(window, kCmdRulers), 0);
    Pump();
    EXPECT_NE(view->vertRulerWindow, 0u);
    EXPECT_NE(view->horzRulerTile, 0u);
    EXPECT_NE(view->vertRulerTile, 0u);
}

TEST_F(Rulers, ACtrlDragFromTheHorizontalRulerMovesTheYZero) {
    const double x0 = Cells().xRulerOrigin.number;
    const POINT to{200, 200};
    Ctrl(true);
    Drag(view->horzRulerWindow, POINT{150, 8}, {POINT{160, 100}, to});
    Ctrl(false);
    const RulerGridParams p = Cells();
    EXPECT_NEAR(Number(p.yRulerOrigin), Page(to).y, 1e-6);
    EXPECT_EQ(Number(p.xRulerOrigin), x0);
    EXPECT_NEAR(view->rulerZeroY, Page(to).y, 1e-6);
}

TEST_F(Rulers, LeavingTheViewAndComingBackAddsOneGuide) {
    const WORD before = ShapeCount();
    RECT client{};
    GetClientRect(window, &client);
    // Out of the view past its right edge and back before the release.
    Drag(view->vertRulerWindow, POINT{8, 150},
         {POINT{100, 150}, POINT{client.right + 40, 150}, POINT{120, 150}, POINT{130, 160}});
    EXPECT_EQ(ShapeCount(), before + 1);
}

TEST_F(Rulers, ADoubleClickResetsOnlyXAndUndoBringsItBack) {
    Ctrl(true);
    Drag(view->rulerCornerWindow, POINT{5, 5}, {POINT{150, 150}, POINT{200, 220}});
    Ctrl(false);
    const RulerGridParams moved = Cells();
    ASSERT_NE(Number(moved.xRulerOrigin), 0);
    ASSERT_NE(Number(moved.yRulerOrigin), 0);
    Mouse(view->horzRulerWindow, 0, POINT{150, 8});
    for (int i = 0; i < 2; ++i) {
        Mouse(view->horzRulerWindow, 1, POINT{150, 8});
        Mouse(view->horzRulerWindow, 2, POINT{150, 8});
    }
    RulerGridParams p = Cells();
    EXPECT_EQ(Number(p.xRulerOrigin), 0);
    EXPECT_EQ(Number(p.yRulerOrigin), Number(moved.yRulerOrigin));
    EXPECT_EQ(view->rulerZeroX, 0);
    ASSERT_EQ(ExecuteMenuCommand(window, kCmdUndo), 0);
    Pump();
    p = Cells();
    EXPECT_EQ(Number(p.xRulerOrigin), Number(moved.xRulerOrigin));
}

}  // namespace
