// Print preview in the started program (headless): the window maximised
// for the preview and restored after it unless it was maximised before, the
// tile tool, and the tile commands at the ends of the tiling.
#include <gtest/gtest.h>

#include "app/tests/started_drawing.h"
#include "drawwin/rulers/print_preview.h"
#include "drawwin/rulers/tile_tool.h"
#include "drawwin/tools/tool_install.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/input/input.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/desktop.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/windows/program_windows.h"

namespace {

using started_drawing::Pump;

int g_beeps = 0;

class PrintPreview : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        Pump();
        savedBeep = Desktop().Beep;
        Desktop().Beep = [](UINT) { ++g_beeps; };
        g_beeps = 0;
    }
    void TearDown() override {
        Desktop().Beep = savedBeep;
        StartedDrawing::TearDown();
    }
    bool Maximised() {
        BOOL maximised = FALSE;
        SendMessageA(App().mdiClientWindow, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised));
        return maximised != FALSE;
    }
    void Run(WORD id) {
        ASSERT_EQ(ExecuteMenuCommand(window, id), 0) << id;
        Pump();
    }
    void (*savedBeep)(UINT) = nullptr;
};

TEST_F(PrintPreview, MaximisedForThePreviewOnlyWhenItWasNot) {
    for (bool before : {false, true}) {
        SendMessageA(App().mdiClientWindow, before ? WM_MDIMAXIMIZE : WM_MDIRESTORE, GetMdiFrameOfView(window), 0);
        Pump();
        ASSERT_EQ(Maximised(), before);
        Run(kCmdPrintPreview);
        EXPECT_EQ(view->printPreview, 1u);
        EXPECT_EQ(view->toolMode, kToolBitTile);
        EXPECT_TRUE(Maximised());
        Run(kCmdPrintPreview);
        EXPECT_EQ(view->printPreview, 0u);
        EXPECT_EQ(view->toolMode, kToolBitPointer);
        EXPECT_EQ(Maximised(), before) << before;
    }
}

TEST_F(PrintPreview, AnArrowAtTheLastTileOfTheLastPageBeeps) {
    Run(kCmdPrintPreview);
    Run(kCmdLastTile);
    EXPECT_EQ(view->setZoom, -3.0);  // a tile move ends on one tile
    const INT last = view->tileIndex;
    g_beeps = 0;
    SendMessageA(window, WM_KEYDOWN, VK_RIGHT, 0);
    Pump();
    EXPECT_EQ(view->tileIndex, last);
    EXPECT_EQ(g_beeps, 1);
    // Undo puts the tile before the move back.
    Run(kCmdFirstTile);
    EXPECT_EQ(view->tileIndex, 0);
    Run(kCmdUndo);
    EXPECT_EQ(view->tileIndex, last);
}

// The sample's page prints on one sheet: its whole page is its single tile.
TEST_F(PrintPreview, TheTileToolFindsTheTileUnderThePointerAndAClickOnItZoomsToFullSize) {
    Run(kCmdPrintPreview);
    ASSERT_EQ(view->setZoom, -3.0);
    RECT client{};
    GetClientRect(window, &client);
    POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ClientToScreen(window, &centre);
    InjectMouseMove(centre.x, centre.y);
    Pump();
    InjectMouseMove(centre.x + 1, centre.y);
    Pump();
    EXPECT_EQ(view->tileIndex, 0);
    EXPECT_EQ(view->hitKind, kHitTile);
    InjectMouseButton(MouseButton::Left, true, centre.x + 1, centre.y);
    InjectMouseButton(MouseButton::Left, false, centre.x + 1, centre.y);
    Pump();
    EXPECT_EQ(view->setZoom, 1.0);
}

}  // namespace
