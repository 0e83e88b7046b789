/*
 * Drives an icon editor through its message and command handlers and reads the outcome back from
 * the master's stored icon. SetUp makes one master with a uniform 32 x 32 icon, attaches an editor
 * record to a plain window and sends WM_CREATE; the tests then act through Send, Stroke and Run.
 * IconPixels unpacks the stored icon, so a test can tell what was committed from what changed only
 * in the editor's layers. The command phases in a test share one undo unit, which links a Do with
 * its later Undo and Redo.
 */
#include "stencil/icons/icon_editor_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/structure/change_notices.h"
#include "platform/gdi/objects.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/actions/handler_chain.h"
#include "shell/actions/undo.h"
#include "shell/tracking/mouse_tracking.h"
#include "stencil/icons/icon_image.h"
#include "stencil/icons/master_icons.h"
#include "stencil/masters/master_stamps.h"
#include "stencil/views/stencil_window.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/window_pos.h"
#include "stencil/tests/stencil_fixture.h"

using namespace stencil_test;

namespace {

class IconEditorTest : public StencilTest {
protected:
    void SetUp() override {
        StencilTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "PLEXAE";
        wc.cbWndExtra = 8;
        // The class stays registered after the window is gone, so this call may fail from the
        // second test of a process on. Its result is ignored for that reason; the check on the
        // window below decides.
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "PLEXAE", "", 0, 0, 0, 300, 300, 0, 0, 0, nullptr);
        ASSERT_NE(window, 0u);
        id = AddMaster();
        ASSERT_EQ(OpenBlockById(list, &master, id, 0), 0);
        // A white 32 x 32 icon.
        WriteIcon(std::vector<BYTE>(32 * 32, 15));
        // The white icon is stored before the editor attaches, so the layers start from a known
        // image. The stroke test relies on this when it compares layers and icon with the same
        // expected pixels.
        editor = AttachIconEditorRecord(window, master);
        ASSERT_NE(editor, nullptr);
        node = CreateIconEditorHandlerNode();
        // The window's own procedure is DefWindowProcA, so no message reaches the editor's handler
        // by itself. WM_CREATE has to be sent by hand like the others.
        Send(WM_CREATE);
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
    }
    void TearDown() override {
        // The release phase runs while the undo unit, the editor record and the window still
        // exist, because Run puts the window and the unit into the context it passes.
        Run(ChangeIconCommand, kPhaseRelease, nullptr);
        DeleteUndoUnit(unit);
        DetachIconEditorRecord(window);
        FreeHandlerNode(node);
        DestroyWindow(window);
        Release(master);
        StencilTest::TearDown();
    }
    void WriteIcon(const std::vector<BYTE>& pixels) {
        // An editing-form record is the header followed by one byte per pixel. The header below is
        // fixed at 32 x 32, so callers must pass 1024 pixels.
        std::vector<BYTE> record(kIconHeaderBytes + pixels.size());
        const IconHeader h{kIconEditing, 32, 32, 8, WORD(pixels.size()), {}};
        std::memcpy(record.data(), &h, sizeof h);
        std::memcpy(record.data() + kIconHeaderBytes, pixels.data(), pixels.size());
        BlockRef* icon = nullptr;
        // A failed ASSERT leaves only this helper: the test or SetUp that called it goes on, with
        // the failure recorded.
        ASSERT_EQ(OpenMasterIcon(master, &icon), 0);
        ASSERT_EQ(ConvertIconImage(icon, kIconPacked, record.data(), DWORD(record.size())), 0);
        Release(icon);
    }
    // The master's icon pixels in the editing form.
    std::vector<BYTE> IconPixels() {
        BlockRef *icon = nullptr, *e = nullptr;
        EXPECT_EQ(OpenMasterIcon(master, &icon), 0);
        // The conversion goes into a separate block without a parent, so reading the pixels leaves
        // the master's own icon in its packed form.
        EXPECT_EQ(CreateBlock(nullptr, &e, kIconCopyType, kNoId, kNoIndex), 0);
        EXPECT_EQ(ConvertIconImage(e, kIconEditing, icon), 0);
        // The pixels are copied out before the block is deleted, since the address points into the
        // block's own data.
        std::vector<BYTE> out(e->address + kIconHeaderBytes, e->address + e->size);
        DeleteBlock(e);
        Release(e);
        Release(icon);
        return out;
    }
    // A message sent without a parameter gets a zeroed argument record, so the handler receives a
    // valid pointer in either case. The handler's answer is passed back unchanged.
    WORD Send(DWORD message, void* parameter = nullptr) {
        WindowMessageArgs args{};
        MessageRecord r{window, message, editor};
        return IconEditorMessage(node, &r, parameter ? parameter : &args);
    }
    // A gesture with the primary button from cell to cell, released there.
    void Stroke(POINT from, POINT to, DWORD button = 0) {
        TrackCopy t{};
        t.button = button;
        // Cells are 8 pixels apart, so 8c + 5 lands inside cell c: cell 3 gives 29 and cell 1
        // gives 13.
        t.x = 8 * from.x + 5;
        t.y = 8 * from.y + 5;
        Send(kTrackFirstPress, &t);
        t.x = 8 * to.x + 5;
        t.y = 8 * to.y + 5;
        // The drag message is sent even when both cells are the same, so a single-cell stroke
        // takes the same press, drag and release path as a long one.
        Send(kTrackDragFirst, &t);
        Send(kTrackClick, &t);
    }
    // The context is built anew for each call; only the window and the undo unit carry over. A
    // handler asked to undo must therefore find its old state through the unit.
    WORD Run(WORD (*handler)(ActionContext*, void*), WORD phase, void* parameter, WORD command = 0) {
        ActionContext c{};
        c.commandId = command;
        c.phase = phase;
        c.commandWindow = window;
        c.undoUnit = unit;
        return handler(&c, parameter);
    }
    ChangeRecord Notice(WORD code) {
        ChangeRecord r{};
        r.code = code;
        r.sheetType = kMasterType;
        r.sheetId = id;
        return r;
    }
    HWND window = 0;
    WORD id = 0;
    BlockRef* master = nullptr;
    IconEditorRecord* editor = nullptr;
    HandlerNode* node = nullptr;
    UndoUnit* unit = nullptr;
};

// All sizes follow from 32 cells of 8 pixels, which make 256: the grid ends at 256 + 2, the
// content at 256 + 1, and the image bitmap measures 256 - 1 each way.
TEST_F(IconEditorTest, ThirtyTwoSquareGeometry) {
    EXPECT_EQ(editor->layers.width, 32);
    EXPECT_EQ(editor->layers.height, 32);
    EXPECT_EQ(editor->grid.right, 258);
    EXPECT_EQ(editor->grid.bottom, 258);
    EXPECT_EQ(editor->content.right, 257);
    EXPECT_EQ(editor->content.bottom, 257);
    BITMAP b{};
    ASSERT_NE(GetObjectA(editor->imageBitmap, sizeof b, &b), 0);
    EXPECT_EQ(b.bmWidth, 255);
    EXPECT_EQ(b.bmHeight, 255);
}

// A pencil stroke reaches the master's icon at its release; the change the
// editor made itself does not reload it, a change from elsewhere does.
TEST_F(IconEditorTest, PencilStrokeCommitsAndOnlyOthersChangesReload) {
    Stroke(POINT{0, 0}, POINT{3, 1});
    std::vector<BYTE> expected(32 * 32, 15);
    // The line rises one row over three columns: at column 1 it is a third of the way and stays in
    // row 0, at column 2 it is two thirds of the way and falls in row 1. Cell (3, 1) is index 1 *
    // 32 + 3 = 35.
    for (auto [c, r] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 1}}) expected[size_t(r) * 32 + size_t(c)] = 0;
    EXPECT_EQ(IconPixels(), expected);
    EXPECT_EQ(editor->layers.image, expected);

    // The editor's own write: the layers stay as they are.
    editor->layers.Image(9, 9) = 4;
    // Cell (9, 9) now has colour 4 in the layer only, while the stored icon is still white there.
    // The same notice is sent twice with only ownChange different, so the fate of this cell shows
    // whether a reload took place.
    ChangeRecord own = Notice(kNoticeMasterIconChanged);
    editor->ownChange = 1;
    Send(kNoticeMasterIconChanged, &own);
    EXPECT_EQ(editor->layers.Image(9, 9), 4);
    editor->ownChange = 0;
    Send(kNoticeMasterIconChanged, &own);
    EXPECT_EQ(editor->layers.image, expected);
}

// Change Icon's undo gives back the icon as it was, its redo the stroke.
TEST_F(IconEditorTest, ChangeIconUndoAndRedo) {
    const std::vector<BYTE> before = IconPixels();
    // The operand starts with its own size as a WORD, has the icon record at byte 18 and the
    // pixels at byte 32. All 1024 pixels get colour 9, which the old icon does not contain.
    std::vector<BYTE> operand(32 + kIconHeaderBytes + 32 * 32, 0);
    const WORD size = WORD(operand.size());
    std::memcpy(operand.data(), &size, 2);
    const IconHeader h{kIconEditing, 32, 32, 8, 1024, {}};
    std::memcpy(operand.data() + 18, &h, sizeof h);
    std::memset(operand.data() + 32, 9, 1024);
    ASSERT_EQ(Run(ChangeIconCommand, kPhaseDo, operand.data(), kCmdChangeIcon), 0);
    EXPECT_EQ(IconPixels(), std::vector<BYTE>(1024, 9));
    // Undo and Redo get no operand, so both have to work from what Do kept under the shared undo
    // unit.
    ASSERT_EQ(Run(ChangeIconCommand, kPhaseUndo, nullptr, kCmdChangeIcon), 0);
    EXPECT_EQ(IconPixels(), before);
    ASSERT_EQ(Run(ChangeIconCommand, kPhaseRedo, nullptr, kCmdChangeIcon), 0);
    EXPECT_EQ(IconPixels(), std::vector<BYTE>(1024, 9));
}

// Select All then Clear leaves a transparent icon; undo brings it back.
// Without a selection Clear, Cut and Copy are disabled, Duplicate always.
TEST_F(IconEditorTest, SelectAllThenClearAndTheEditStates) {
    struct State {
        WORD command;
        bool enabled;
    };
    // The state starts as enabled, so a false answer proves that the handler cleared it and did
    // not merely leave the record alone.
    auto enabled = [&](WORD command) {
        PhaseStateRecord s{};
        s.state = kStateEnabled;
        Run(IconEditCommand, kPhaseEnable, &s, command);
        return s.state != 0;
    };
    for (const State& k : {State{kCmdIconClear, false}, State{kCmdIconCut, false}, State{kCmdIconCopy, false},
                           State{kCmdIconDuplicate, false}, State{kCmdIconSelectAll, true}})
        EXPECT_EQ(enabled(k.command), k.enabled) << k.command;
    ASSERT_EQ(Run(IconEditCommand, kPhaseDo, nullptr, kCmdIconSelectAll), 0);
    EXPECT_TRUE(editor->layers.selection);
    EXPECT_TRUE(enabled(kCmdIconClear));
    // Duplicate is expected to be disabled with a selection as well as without one, unlike Clear.
    EXPECT_FALSE(enabled(kCmdIconDuplicate));
    ASSERT_EQ(Run(IconEditCommand, kPhaseDo, nullptr, kCmdIconClear), 0);
    EXPECT_EQ(IconPixels(), std::vector<BYTE>(1024, 255));
    ASSERT_EQ(Run(IconEditCommand, kPhaseUndo, nullptr, kCmdIconClear), 0);
    EXPECT_EQ(IconPixels(), std::vector<BYTE>(1024, 15));
    // TearDown releases only what ChangeIconCommand keeps, so this test drops the records of
    // IconEditCommand itself while the undo unit still exists.
    Run(IconEditCommand, kPhaseRelease, nullptr, kCmdIconClear);
}

// The net lifts a block; dragging it with the secondary button leaves a
// copy behind and commits both.
TEST_F(IconEditorTest, NetThenMoveWithTheSecondaryButtonLeavesACopy) {
    Stroke(POINT{0, 0}, POINT{0, 0});  // paints cell (0, 0) black
    editor->tool = kToolNet;
    // With the net the same gesture selects instead of painting: cells (0, 0) and (1, 0) mark the
    // corners of the lifted block, which includes the black cell.
    Stroke(POINT{0, 0}, POINT{1, 0});
    EXPECT_TRUE(editor->layers.selection);
    // The press falls inside the lifted block, so it moves the block and does not start a new net.
    // Two rows down, the black cell arrives at index 2 * 32 = 64.
    Stroke(POINT{0, 0}, POINT{0, 2}, 2);
    EXPECT_EQ(editor->tool, DWORD(kToolNet));
    const std::vector<BYTE> icon = IconPixels();
    EXPECT_EQ(icon[0], 0);       // the copy left behind
    EXPECT_EQ(icon[2 * 32], 0);  // the moved selection
}

TEST_F(IconEditorTest, ToolbarControlsAndBarStates) {
    struct Case {
        WORD command, control;
    };
    for (const Case& k : {Case{kCmdIconFirstColour, 305}, Case{kCmdIconSecondColour, 318}, Case{kCmdIconTool, 88}}) {
        // The number of the toolbar control is read from byte 2 of the record. Control 305 has to
        // give colour 3, 318 the transparent value 255, and 88 the lasso.
        BYTE record[18] = {};
        std::memcpy(record + 2, &k.control, 2);
        Run(IconToolCommand, kPhaseDo, record, k.command);
    }
    EXPECT_EQ(editor->firstColour, 3);
    EXPECT_EQ(editor->secondColour, 255);
    EXPECT_EQ(editor->tool, DWORD(kToolLasso));
    EXPECT_EQ(IconBarState(window, 300), 3);
    EXPECT_EQ(IconBarState(window, 301), 255);
    EXPECT_EQ(IconBarState(window, 88), 1);
    EXPECT_EQ(IconBarState(window, 86), 0);
    // A null window has no editor to ask, and the answer is then 0 and not a failure.
    EXPECT_EQ(IconBarState(0, 300), 0);
    WORD tools = 0, first = 0, second = 0;
    IconEditorBarState(window, &tools, &first, &second);
    // The tools come back as a bit set: the lasso is bit 2, value 4, and no other bit may be set.
    EXPECT_EQ(tools, 1 << 2);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 255);
}

}  // namespace

namespace {

// Scroll codes 7 and 6 go to the ends; a bar without a code stays.
TEST_F(IconEditorTest, ScrollToTheEndsAndBack) {
    MoveWindow(window, 0, 0, 120, 100, TRUE);
    UpdateIconEditorBars(window);
    RECT client{};
    GetClientRect(window, &client);
    // The end is how far the content overhangs the client: with a client 100 high it would be 257
    // + 4 - 100 = 161. The assertion below stops the test if the window came out too tall to
    // scroll.
    const LONG end = 257 + 4 - client.bottom;
    ASSERT_GT(end, 0);
    StencilScrollRecord s{sizeof s, SB_BOTTOM, 0, 0, 0, 0, 0xFFFF, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(ScrollIconEditor(window, &s), 0);
    EXPECT_EQ(LONG(s.vScrolled), end);
    EXPECT_EQ(LONG(s.hScrolled), 0);
    // The scrolled distance is positive while the viewport origin moves the opposite way, so
    // reaching the bottom puts y at -end.
    EXPECT_EQ(editor->viewport.y, -end);
    EXPECT_EQ(editor->viewport.x, 0);
    // Both bars act in one call here: the vertical one returns to the top, a distance of -end,
    // while the horizontal one moves a single line.
    StencilScrollRecord top{sizeof top, SB_TOP, 0, 0, 0, 0, SB_LINEDOWN, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(ScrollIconEditor(window, &top), 0);
    EXPECT_EQ(LONG(top.vScrolled), -end);
    EXPECT_EQ(LONG(top.hScrolled), kIconScrollLine);
    EXPECT_EQ(editor->viewport.y, 0);
    EXPECT_EQ(editor->viewport.x, -kIconScrollLine);
}

}  // namespace

namespace {

// A lasso around a block of cells lifts the cells its outline meets; the
// ants then march over the selection.
TEST_F(IconEditorTest, TheLassoLiftsTheCellsItsOutlineMeets) {
    editor->tool = kToolLasso;
    // These points are window pixels and not cells. With 8-pixel cells an outline from 3 to 40
    // encloses cell (2, 2) and stays well clear of cell (10, 10).
    TrackCopy t{};
    t.x = 3;
    t.y = 3;
    Send(kTrackFirstPress, &t);
    for (POINT p : {POINT{40, 3}, POINT{40, 40}, POINT{3, 40}}) {
        t.x = p.x;
        t.y = p.y;
        Send(kTrackDragFirst, &t);
    }
    Send(kTrackClick, &t);
    ASSERT_TRUE(editor->layers.selection);
    EXPECT_EQ(editor->lasso.size(), 5u);  // the press, three points and the closing one
    EXPECT_NE(editor->layers.Floating(2, 2), kIconEmptyCell);
    // Lifting moves a pixel and does not copy it: the cell appears in the floating layer and its
    // place in the image turns transparent. Cells outside keep their image pixel and stay empty in
    // the floating layer.
    EXPECT_EQ(editor->layers.Image(2, 2), kIconTransparent);
    EXPECT_EQ(editor->layers.Floating(10, 10), kIconEmptyCell);
    EXPECT_EQ(editor->layers.Image(10, 10), 15);
    const SHORT phase = editor->antsPhase;
    Send(WM_TIMER);
    // The phase runs from 0 to 7 and wraps, so a timer message at phase 7 goes back to 0.
    EXPECT_EQ(editor->antsPhase, (phase + 1) % 8);
    // The lasso commits nothing: the icon still shows what it did.
    std::vector<BYTE> white(32 * 32, 15);
    EXPECT_EQ(IconPixels(), white);
}

}  // namespace
