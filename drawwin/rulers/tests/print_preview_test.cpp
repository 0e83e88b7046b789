/*
 * Checks when the print preview command is enabled or checked, and which tile operands are
 * accepted, by calling the commands directly without running a preview.
 */
#include "drawwin/rulers/print_preview.h"

#include <gtest/gtest.h>

#include "document/documents/document_record.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/view/view_record.h"

namespace {

using PrintPreviewState = tool_test::ToolTest;

// Runs only the enable phase on a zeroed state record, so 0 means that the command enabled
// nothing.
WORD State(HWND window) {
    ActionContext c{};
    c.commandId = kCmdPrintPreview;
    c.phase = kPhaseEnable;
    c.commandWindow = window;
    PhaseStateRecord s{};
    PrintPreviewCommand(&c, &s);
    return s.state;
}

TEST_F(PrintPreviewState, OnlyAPageOfADocumentNotEmbedded) {
    EXPECT_EQ(State(window), kStateEnabled);
    view->printPreview = 1;
    EXPECT_EQ(State(window), kStateEnabled | kStateChecked);
    // Put back first, so that the next result comes from the sheet alone.
    view->printPreview = 0;
    view->shownSheetId = 3;  // a shape's sheet
    EXPECT_EQ(State(window), 0);
    view->shownSheetId = 0;
    EXPECT_EQ(State(0), 0);
}

TEST(TileOperand, ReadWithinItsSize) {
    const TileParams good{sizeof(TileParams), 2, 1, 0};
    EXPECT_TRUE(IsTileParamsSound(&good, sizeof good));
    // One byte short of the record is already refused.
    EXPECT_FALSE(IsTileParamsSound(&good, sizeof good - 1));
    EXPECT_FALSE(IsTileParamsSound(nullptr, sizeof good));
    TileParams bad = good;
    bad.size = 12;
    EXPECT_FALSE(IsTileParamsSound(&bad, sizeof bad));
    bad = good;
    // The size is right here, so only the negative index can cause the refusal.
    bad.index = -5;
    EXPECT_FALSE(IsTileParamsSound(&bad, sizeof bad));
    // Undo without a sound operand changes nothing and fails.
    ActionContext c{};
    c.commandId = kCmdNextTile;
    c.phase = kPhaseUndo;
    bad = good;
    bad.size = 0;
    EXPECT_EQ(TileCommand(&c, &bad), 65535);
}

}  // namespace
