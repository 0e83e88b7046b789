/*
 * Exercises stencil windows through their message handler, commands and layout functions, and
 * checks the selections, scroll offsets, undo results and pixels that come back. The fixture makes
 * a window, six masters and an attached record; its tests mostly hand messages straight to
 * StencilWindowMessage in a MessageRecord instead of dispatching them to the window. The window's
 * own procedure only logs scroll messages, so key tests read that log while painting tests make
 * visible windows of their own. Selection currency, App() and rsvd_appcb are shared by the whole
 * process, so a test has to set the values it depends on, and windows beyond the fixture's must be
 * detached and destroyed by the test that made them.
 */
#include "stencil/views/stencil_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "model/structure/change_notices.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/window.h"
#include "shell/actions/handler_chain.h"
#include "shell/documents/copy_protocol.h"
#include "stencil/stencil_links.h"
#include "platform/gdi/window_surfaces.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "stencil/icons/icon_commands.h"
#include "stencil/views/stencil_commands.h"
#include "controlbars/popup_tip.h"
#include "shell/windows/program_windows.h"
#include "stencil/icons/master_icons.h"
#include "stencil/arrangement/preferred_size.h"
#include "stencil/tests/stencil_fixture.h"

using namespace stencil_test;

namespace {

// The log is a function-level static because the window procedure is a plain function and cannot
// reach the fixture. It outlives each test, so SetUp and every key case empty it before they count
// on it.
std::vector<std::pair<UINT, WPARAM>>& Seen() {
    static std::vector<std::pair<UINT, WPARAM>> seen;
    return seen;
}

// Keeps the whole wParam, not just its low word. A bare SB_ code therefore compares equal only
// when the high word, the thumb position, is zero.
LRESULT RecordScrolls(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_HSCROLL || message == WM_VSCROLL) Seen().push_back({message, w});
    return DefWindowProcA(window, message, w, l);
}

class StencilWindowTest : public StencilTest {
protected:
    // The order matters: the masters must have their places before the record is attached and laid
    // out, and the handler node must exist before Send can use it. WM_CREATE is sent by hand
    // because the one from CreateWindowExA reached RecordScrolls before there was any record.
    void SetUp() override {
        StencilTest::SetUp();
        // With 'n' the context menu opens on the press of the right button; the menu test switches
        // to 'x' to get it on the release.
        rsvd_appcb.PlatformKind = 'n';
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordScrolls;
        wc.lpszClassName = "PLEXAD";
        wc.cbWndExtra = 8;
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "PLEXAD", "", WS_VSCROLL, 0, 0, 200, 300, 0, 0, 0, nullptr);
        ASSERT_NE(window, 0u);
        // All six are made alike, at the same position and with the same name; PlaceAllMasters
        // then spreads them out. The icon test relies on this likeness when it compares several
        // masters with the bytes of one.
        for (int i = 0; i < 6; ++i) ids.push_back(AddMaster(1, 0, 0, "Master"));
        ASSERT_EQ(PlaceAllMasters(list, nullptr, nullptr, nullptr), 0);
        w = AttachStencilRecord(window, list, false);
        ASSERT_NE(w, nullptr);
        node = CreateStencilHandlerNode();
        Send(WM_CREATE);
        RelayoutStencilWindow(window);
        // Creation and layout may already have scrolled the window, so the log is emptied last.
        Seen().clear();
    }
    // Undoes SetUp from the inside out: the selection goes while the record is still attached, the
    // record before its window, and the base fixture last, since the list belongs to it. The
    // zeroed keyboard state releases a Control key that Key may have left down.
    void TearDown() override {
        DeselectAllMasters();
        DetachStencilRecord(window);
        FreeHandlerNode(node);
        DestroyWindow(window);
        BYTE keys[256] = {};
        SetKeyboardState(keys);
        StencilTest::TearDown();
    }
    // Stands in for the window's handler chain. Notices and tracking messages pass their own
    // record as the parameter; without one, an empty WindowMessageArgs is supplied, so the handler
    // gets a valid pointer. The return is the handler's own WORD, and whatever it stored in args
    // is lost.
    WORD Send(DWORD id, void* parameter = nullptr) {
        WindowMessageArgs args{};
        MessageRecord r{window, id, w};
        return StencilWindowMessage(node, &r, parameter ? parameter : &args);
    }
    // The arguments carry only the key code, so Control has to come from the keyboard state. There
    // 0x80, the high bit of a key's byte, means the key is down. Every call writes all 256
    // entries, so a Control from one case does not leak into the next.
    WORD Key(UINT key, bool control) {
        BYTE keys[256] = {};
        if (control) keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        WindowMessageArgs args{key, 0, 0};
        MessageRecord r{window, WM_KEYDOWN, w};
        return StencilWindowMessage(node, &r, &args);
    }
    // Gives a tracking record that points one pixel inside the master's cell. The viewport offset
    // turns layout coordinates into client ones: a cell top of 100 with viewportY at -60 gives y =
    // 41. The point is fixed when it is computed, so it must be taken again after a scroll or a
    // change of layout. EXPECT_EQ is used because the ASSERT macros need a function that returns
    // void.
    TrackCopy Press(WORD id, WORD keys = 0) {
        RECT icon{};
        EXPECT_EQ(GetCellRect(&w->layout, id, &icon), 0);
        TrackCopy t{};
        t.x = icon.left + 1 + w->layout.viewportX;
        t.y = icon.top + 1 + w->layout.viewportY;
        t.keys = keys;
        return t;
    }
    // Keeps the order of the selection's items, so comparing with a list also checks the order in
    // which masters were added.
    std::vector<WORD> Selected() {
        std::vector<WORD> out;
        for (auto& i : w->selection.items) out.push_back(i.masterId);
        return out;
    }
    HWND window = 0;
    StencilWindowRecord* w = nullptr;
    HandlerNode* node = nullptr;
    // Block ids in order of creation, usable with OpenBlockById on the list.
    std::vector<WORD> ids;
};

// The handler turns one key into scroll messages sent to the window, and they are in the log by
// the time Key returns. Control changes the axis for the page keys, the distance for the arrows
// and the corner for Home: Control+Home goes to the right end and the top.
TEST_F(StencilWindowTest, ScrollKeysWithAndWithoutControl) {
    using Seq = std::vector<std::pair<UINT, WPARAM>>;
    struct Case {
        UINT key;
        bool control;
        Seq want;
    };
    // The vertical names serve for both bars, since SB_TOP and SB_LEFT, SB_BOTTOM and SB_RIGHT,
    // and SB_LINEDOWN and SB_LINERIGHT share their values. Where both bars move, the horizontal
    // message must come first, because the sequences are compared in order.
    const Case cases[] = {
        {VK_HOME, false, {{WM_HSCROLL, SB_TOP}, {WM_VSCROLL, SB_TOP}}},
        {VK_HOME, true, {{WM_HSCROLL, SB_BOTTOM}, {WM_VSCROLL, SB_TOP}}},
        {VK_END, false, {{WM_HSCROLL, SB_TOP}, {WM_VSCROLL, SB_BOTTOM}}},
        {VK_PRIOR, true, {{WM_HSCROLL, SB_PAGEUP}}},
        {VK_NEXT, false, {{WM_VSCROLL, SB_PAGEDOWN}}},
        {VK_UP, true, {{WM_VSCROLL, SB_TOP}}},
        {VK_RIGHT, false, {{WM_HSCROLL, SB_LINEDOWN}}},
    };
    for (const Case& c : cases) {
        Seen().clear();
        EXPECT_EQ(Key(c.key, c.control), 0);
        EXPECT_EQ(Seen(), c.want) << c.key << " " << c.control;
    }
}

TEST_F(StencilWindowTest, AnEndOfScrollThatMovesNothingPostsTheBarUpdate) {
    // The 0xFFFF lands in hCode and means no horizontal scroll, so the record asks for the
    // vertical bar alone.
    StencilScrollRecord r{sizeof r, SB_ENDSCROLL, 0, 0, 0, 0, 0xFFFF, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(ScrollStencilWindow(window, &r), 0);
    MSG msg{};
    // PM_REMOVE takes the message off the queue; otherwise the last check of this test would find
    // this one again.
    ASSERT_TRUE(PeekMessageA(&msg, window, kMsgUpdateScrollBars, kMsgUpdateScrollBars, PM_REMOVE));
    // A line down moves the view by one cell height when the bar can move.
    SetScrollRange(window, SB_VERT, 0, 1000, FALSE);
    w->verticalHidden = 0;
    const int before = w->layout.viewportY;
    StencilScrollRecord down{sizeof down, SB_LINEDOWN, 0, 0, 0, 0, 0xFFFF, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(ScrollStencilWindow(window, &down), 0);
    // The amount scrolled and the viewport have opposite signs: 60 down is reported as +60, while
    // viewportY goes, say, from 0 to -60. The cast makes a copy, as EXPECT_EQ binds its arguments
    // to references and the record is packed.
    EXPECT_EQ(LONG(down.vScrolled), 60);
    EXPECT_EQ(w->layout.viewportY, before - 60);
    EXPECT_FALSE(PeekMessageA(&msg, window, kMsgUpdateScrollBars, kMsgUpdateScrollBars, PM_REMOVE));
}

// A press changes the selection at once only when the master is not yet selected. On a selected
// one the decision waits for kTrackClick, so that a press meant to start a drag does not break up
// a selection of several.
TEST_F(StencilWindowTest, PressingASelectedMasterDecidesOnRelease) {
    TrackCopy t = Press(ids[1]);
    Send(kTrackFirstPress, &t);
    EXPECT_EQ(Selected(), (std::vector<WORD>{ids[1]}));
    TrackCopy s = Press(ids[2], 4);  // Shift adds
    Send(kTrackFirstPress, &s);
    EXPECT_EQ(Selected(), (std::vector<WORD>{ids[1], ids[2]}));
    // Pressing a selected master keeps both until the release, which selects it alone.
    Send(kTrackFirstPress, &t);
    EXPECT_EQ(Selected(), (std::vector<WORD>{ids[1], ids[2]}));
    Send(kTrackClick, &t);
    EXPECT_EQ(Selected(), (std::vector<WORD>{ids[1]}));
    // With Shift the release takes it out.
    Send(kTrackFirstPress, &s);
    // The Shift press just before brought the selection back to ids[1] and ids[2]. This press
    // therefore hits a selected master and changes nothing; only the click removes ids[1].
    TrackCopy again = Press(ids[1], 4);
    Send(kTrackFirstPress, &again);
    Send(kTrackClick, &again);
    EXPECT_EQ(Selected(), (std::vector<WORD>{ids[2]}));
    // Pressing no master clears the selection.
    TrackCopy nowhere{};
    // Close to the lower right corner of the 200 by 300 window, where none of the six cells lies.
    nowhere.x = 190;
    nowhere.y = 290;
    Send(kTrackFirstPress, &nowhere);
    EXPECT_TRUE(Selected().empty());
}

// Being selected and being scrolled into view are separate: 0x10000 asks for the first alone,
// 0x30000 for both. The masters are put far down, at 1000 and 1200, so that revealing one has to
// move the viewport.
TEST_F(StencilWindowTest, AddedMastersJoinTheSelectionAndTheNewOneIsRevealed) {
    WORD dup = AddMaster(1, 37, 1000, "Far");
    ChangeRecord r{};
    r.code = kNoticeMasterAdded;
    r.storeType = kMasterListType;
    r.sheetType = kMasterType;
    r.sheetId = dup;
    r.bits = kAddToSelection;
    const int y = w->layout.viewportY;
    Send(kNoticeMasterAdded, &r);
    EXPECT_TRUE(IsMasterSelected(&w->selection, dup));
    EXPECT_EQ(w->layout.viewportY, y) << "0x10000 adds without scrolling";
    DeselectAllMasters();
    WORD added = AddMaster(1, 37, 1200, "New");
    r.sheetId = added;
    r.bits = kAddAndReveal;
    Send(kNoticeMasterAdded, &r);
    EXPECT_TRUE(IsMasterSelected(&w->selection, added));
    RECT cell{};
    ASSERT_EQ(GetCellUnion(&w->layout, added, &cell), 0);
    RECT client{};
    GetClientRect(window, &client);
    // The cell's bottom in client coordinates must not pass the client's. For example, a cell that
    // ends at 1260 in a client 300 high needs a viewportY of -960 or less, which is why the next
    // check expects it to fall.
    EXPECT_LE(cell.bottom + w->layout.viewportY, client.bottom);
    EXPECT_LT(w->layout.viewportY, y);
}

// One copy of the program has a single current master window. Selecting in a second window must
// empty the first one's selection, and an announcement from another copy must leave this copy with
// no current window at all.
TEST_F(StencilWindowTest, AnotherWindowBecomingCurrentClearsThisSelection) {
    HWND second = CreateWindowExA(0, "PLEXAD", "", WS_VSCROLL, 0, 0, 200, 300, 0, 0, 0, nullptr);
    StencilWindowRecord* other = AttachStencilRecord(second, list, false);
    ASSERT_NE(other, nullptr);
    RelayoutStencilWindow(second);
    SelectMaster(window, ids[0]);
    WORD kind = 0;
    EXPECT_EQ(CurrentMasterWindow(&kind), window);
    SelectMaster(second, ids[3]);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(CurrentMasterWindow(&kind), second);
    // Another running copy's announcement clears this copy's current selection.
    RegisterStencilModule();
    IpcMessage m{kIpcActiveWindow, 0, 5, "777 2"};
    EXPECT_EQ(HandleCopyMessage(m, nullptr), 0u);
    // Takes the listener out again, so that copy messages in later tests do not reach the stencil
    // code.
    SetCopyWindowListener(nullptr);
    EXPECT_TRUE(other->selection.items.empty());
    EXPECT_EQ(CurrentMasterWindow(&kind), 0u);
    // TearDown knows only the fixture's window, so the second one is detached and destroyed here.
    DetachStencilRecord(second);
    DestroyWindow(second);
}

TEST_F(StencilWindowTest, AStencilWithoutMastersShowsNoBarUnlessHosted) {
    HWND empty = CreateWindowExA(0, "PLEXAD", "", WS_VSCROLL, 0, 0, 200, 300, 0, 0, 0, nullptr);
    BlockRef* none = NewChild(root, kMasterListType, 9);
    std::memset(none->address, 0, 4);
    StencilWindowRecord* e = AttachStencilRecord(empty, none, false);
    RelayoutStencilWindow(empty);
    EXPECT_EQ(e->verticalHidden, 1);
    EXPECT_EQ(e->horizontalHidden, 1);
    // Written straight into the record, which updates nothing by itself; the call that follows has
    // to work out the bars anew.
    e->hosted = 1;
    UpdateStencilScrollBars(empty, true);
    EXPECT_EQ(e->verticalHidden, 0);
    EXPECT_EQ(e->horizontalHidden, 1);
    int lo = 0, hi = 0;
    GetScrollRange(empty, SB_VERT, &lo, &hi);
    // The hosted window's bar must keep a real range even with no masters, not merely have its
    // hidden flag cleared.
    EXPECT_GT(hi, lo);
    DetachStencilRecord(empty);
    Release(none);
    DestroyWindow(empty);
}

// The record is both request and answer: the handler overwrites the proposed width. The test
// counts on 300 not being a width made of whole cells, so an unchanged 300 would mean no rounding
// took place.
TEST_F(StencilWindowTest, APreferredSizeRequestAnswersWholeCells) {
    PreferredSizeRecord r{5, 1, 300, 300, 0, 0};
    Send(kMsgPreferredSize, &r);
    EXPECT_NE(r.width, 300);
    // Here the handler answers 0xFFFF, where the scroll keys get 0.
    EXPECT_EQ(Send(2057), 0xFFFF);
}

}  // namespace

namespace {

// Copies the icon's bytes, so the result stays valid after both references are released and after
// the command replaces the icon. The icon is released before the master it was opened from.
std::vector<BYTE> IconBytes(BlockRef* list, WORD id) {
    BlockRef* m = nullptr;
    EXPECT_EQ(OpenBlockById(list, &m, id, 0), 0);
    BlockRef* icon = nullptr;
    EXPECT_EQ(OpenMasterIcon(m, &icon), 0);
    std::vector<BYTE> b(icon->address, icon->address + icon->size);
    ReleaseBlock(&icon, nullptr, 0);
    ReleaseBlock(&m, nullptr, 0);
    return b;
}

// With "UpdateIconBorderOnly" the icon gets the bevel; undo brings the old
// icon back exactly and redo the new one.
TEST_F(StencilWindowTest, UpdateIconUndoesAndRedoesExactly) {
    rsvd_appcb.UpdateIconBorderOnly = 1;
    SelectMaster(window, ids[0]);
    SelectMaster(window, ids[2]);
    // These bytes also serve as the old icon of ids[1] and ids[2], since SetUp made all the
    // masters alike.
    const std::vector<BYTE> before = IconBytes(list, ids[0]);
    int unit = 0;
    ActionContext c{};
    c.commandId = kCmdUpdateIcon;
    c.commandWindow = window;
    // Only an address: a local int lies behind it, not an UndoUnit. The same context and the same
    // address go through do, undo, redo and release, so what the do phase ties to them can be
    // found by the later phases.
    c.undoUnit = reinterpret_cast<UndoUnit*>(&unit);
    c.phase = kPhaseEnable;
    // Starts out enabled, so the check shows that the command does not switch itself off with
    // masters selected.
    PhaseStateRecord state{0, 0, kStateEnabled};
    EXPECT_EQ(UpdateIconCommand(&c, &state), 0);
    EXPECT_EQ(state.state, kStateEnabled);
    c.phase = kPhaseDo;
    ASSERT_EQ(UpdateIconCommand(&c, nullptr), 0);
    const std::vector<BYTE> after = IconBytes(list, ids[0]);
    EXPECT_NE(after, before);
    EXPECT_NE(IconBytes(list, ids[2]), before);
    EXPECT_EQ(IconBytes(list, ids[1]), before) << "a master not selected keeps its icon";
    c.phase = kPhaseUndo;
    ASSERT_EQ(UpdateIconCommand(&c, nullptr), 0);
    EXPECT_EQ(IconBytes(list, ids[0]), before);
    EXPECT_EQ(IconBytes(list, ids[2]), before);
    c.phase = kPhaseRedo;
    ASSERT_EQ(UpdateIconCommand(&c, nullptr), 0);
    EXPECT_EQ(IconBytes(list, ids[0]), after);
    c.phase = kPhaseRelease;
    ASSERT_EQ(UpdateIconCommand(&c, nullptr), 0);
    // The saved copies were never the document's: only the icon is under the master.
    BlockRef* m = nullptr;
    ASSERT_EQ(OpenBlockById(list, &m, ids[0], 0), 0);
    DWORD plain = 0, ordered = 0, total = 0;
    // Counts the icon blocks directly under the master after the release phase. A saved copy left
    // there would make the total 2.
    CountChildBlocks(m, kIconCopyType, &plain, &ordered, &total);
    EXPECT_EQ(total, 1u);
    ReleaseBlock(&m, nullptr, 0);
    rsvd_appcb.UpdateIconBorderOnly = 0;
}

}  // namespace

namespace {

// The command depends on three things together: the window is the active view, exactly one master
// is selected, and the point lies on that master. In the keys, 4 is Shift and 8 is Control. Each
// case starts by clearing the selection, so the number selected is exact.
TEST_F(StencilWindowTest, ADoubleClickOpensTheOneSelectedMaster) {
    App().activeView = window;
    struct Case {
        int selected;
        WORD keys;
        WORD want;
    };
    const Case cases[] = {
        {1, 0, 1102},  // the master
        {1, 8, 1101},  // its icon with Control
        {1, 4, 1103},  // its properties with Shift
        {2, 8, 0},     // two selected: nothing
    };
    for (const Case& c : cases) {
        DeselectAllMasters();
        SelectMaster(window, ids[0]);
        if (c.selected == 2) SelectMaster(window, ids[1]);
        TrackCopy t = Press(ids[0], c.keys);
        EXPECT_EQ(DoubleClickCommand(window, t.x, t.y, t.keys), c.want) << c.selected << " " << c.keys;
    }
    DeselectAllMasters();
    SelectMaster(window, ids[0]);
    TrackCopy other = Press(ids[1]);
    EXPECT_EQ(DoubleClickCommand(window, other.x, other.y, 0), 0) << "a master not selected";
    App().activeView = 0;
    TrackCopy t = Press(ids[0]);
    EXPECT_EQ(DoubleClickCommand(window, t.x, t.y, 0), 0) << "only in the active view window";
}

}  // namespace

namespace {

// The same button event gives menu set 20 on one platform and 0 on the other. Both press and
// release are tried under each kind, so a menu that opened twice for one click would show up.
TEST_F(StencilWindowTest, TheRightButtonOpensTheMenuOnPressOrOnReleaseByPlatform) {
    App().applicationActive = true;
    EXPECT_EQ(ContextMenuSet(window, 2, 0, false), 20);
    EXPECT_EQ(ContextMenuSet(window, 2, 0, true), 0);
    EXPECT_EQ(ContextMenuSet(window, 2, 8, false), 0) << "not with Control";
    EXPECT_EQ(ContextMenuSet(window, 0, 0, false), 0);
    rsvd_appcb.PlatformKind = 'x';
    EXPECT_EQ(ContextMenuSet(window, 2, 0, true), 20);
    EXPECT_EQ(ContextMenuSet(window, 2, 0, false), 0);
    App().applicationActive = false;
    EXPECT_EQ(ContextMenuSet(window, 2, 0, true), 0) << "only in the active program";
}

}  // namespace

namespace {

// The prompt is the master's text block 2, read up to the room given; a
// sheet in that slot is no prompt.
TEST_F(StencilWindowTest, APromptIsReadFromItsTextBlockOnly) {
    BlockRef* m = nullptr;
    ASSERT_EQ(OpenBlockById(list, &m, ids[0], 0), 0);
    BlockRef* text = nullptr;
    ASSERT_EQ(CreateBlock(m, &text, 10, 2, kNoIndex), 0);
    // The text has 11 characters and a closing zero, so 12 bytes hold it exactly.
    ASSERT_EQ(ResizeBlock(text, 12), 0);
    std::memcpy(text->address, "Drop a box.", 12);
    Release(text);
    char prompt[6] = {'x'};
    // Room for 6 gives 5 characters and the zero, hence "Drop " with its trailing blank.
    GetMasterPrompt(m, prompt, sizeof prompt);
    EXPECT_STREQ(prompt, "Drop ");
    char whole[64] = {};
    GetMasterPrompt(m, whole, sizeof whole);
    EXPECT_STREQ(whole, "Drop a box.");
    Release(m);
    ASSERT_EQ(OpenBlockById(list, &m, ids[1], 0), 0);
    // The buffer still holds the first master's text, so the empty result proves that a master
    // without a prompt clears it instead of leaving it alone.
    GetMasterPrompt(m, whole, sizeof whole);
    EXPECT_STREQ(whole, "");
    Release(m);
}

}  // namespace

namespace {

// In names-only mode a change of the selection draws the one cell at once,
// without waiting for a paint.
TEST_F(StencilWindowTest, NamesOnlySelectionIsDrawnAtOnce) {
    // Visible, as the test reads its pixels. The class's procedure passes painting to
    // DefWindowProcA, which knows nothing of masters, so a highlight can only come from the
    // handler's answer to the notice.
    HWND shown = CreateWindowExA(0, "PLEXAD", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 300, 0, 0, 0, nullptr);
    StencilWindowRecord* s = AttachStencilRecord(shown, list, false);
    ASSERT_EQ(SetDocumentViewMode(list, kViewNamesOnly), 0);
    RelayoutStencilWindow(shown);
    rsvd_appcb.ColorSelMasterNameBackground = RGB(0, 0, 127);
    RECT name{};
    ASSERT_EQ(GetNameRect(&s->layout, ids[0], &name), 0);
    SelectMaster(shown, ids[0]);
    ChangeRecord r{};
    r.code = kNoticeMasterSelection;
    r.storeType = kMasterListType;
    r.sheetType = kMasterType;
    r.sheetId = ids[0];
    MessageRecord m{shown, kNoticeMasterSelection, s};
    // The notice is delivered by hand, with this window and its record in place of the fixture's,
    // which Send would use.
    StencilWindowMessage(node, &m, &r);
    WindowPixels p{};
    ASSERT_TRUE(GetWindowPixels(shown, &p));
    // The row at name.bottom is the first one below the name's rectangle, where the text does not
    // reach but the selected background does.
    const int x = name.left + s->layout.viewportX + 1, y = name.bottom + s->layout.viewportY;
    ASSERT_LT(y, p.height);
    // A COLORREF keeps red in its low byte and the pixels keep blue there, so RGB(0, 0, 127),
    // which is 0x7F0000, is read back as 0x00007F. The mask drops the unused top byte.
    EXPECT_EQ(p.pixels[y * p.stride + x] & 0xFFFFFF, 0x00007Fu) << "the selected name's background";
    DetachStencilRecord(shown);
    DestroyWindow(shown);
}

// Lets the plain window procedure reach the fixture's node. It is null outside the test that sets
// it, and painting then falls back to DefWindowProcA.
HandlerNode* g_paintNode = nullptr;

// A window that paints as the stencil window does.
LRESULT StencilPaints(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    // Messages sent during CreateWindowExA arrive before a record is attached; they find null here
    // and take the default path.
    StencilWindowRecord* w = GetStencilWindow(window);
    if (w && g_paintNode && (message == WM_PAINT || message == WM_ERASEBKGND)) {
        WindowMessageArgs args{wp, lp, 0};
        MessageRecord r{window, message, w};
        StencilWindowMessage(g_paintNode, &r, &args);
        return args.result;
    }
    return DefWindowProcA(window, message, wp, lp);
}

// A selection paints its master's selected look whole, and moving on to
// another master leaves nothing of it, even the background past the name.
TEST_F(StencilWindowTest, ASelectionMovedOnLeavesNoneOfTheOldHighlight) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = StencilPaints;
    wc.lpszClassName = "StencilPaints";
    wc.cbWndExtra = 8;
    RegisterClassA(&wc);
    g_paintNode = node;
    HWND shown = CreateWindowExA(0, "StencilPaints", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 300, 0, 0, 0, nullptr);
    StencilWindowRecord* s = AttachStencilRecord(shown, list, false);
    ASSERT_NE(s, nullptr);
    RelayoutStencilWindow(shown);
    rsvd_appcb.ColorSelMasterNameBackground = RGB(0, 0, 127);
    // Keeps the colour of ordinary names apart from the highlight, so a text pixel is not mistaken
    // for a leftover of it.
    rsvd_appcb.ColorMasterName = RGB(1, 1, 1);
    const auto Notice = [&](WORD id) {
        ChangeRecord r{};
        r.code = kNoticeMasterSelection;
        r.storeType = kMasterListType;
        r.sheetType = kMasterType;
        r.sheetId = id;
        MessageRecord m{shown, kNoticeMasterSelection, s};
        StencilWindowMessage(node, &m, &r);
    };
    // Completes the first paint before anything is selected, so the window already shows the plain
    // look when the highlight is drawn over it.
    UpdateWindow(shown);
    SelectMaster(shown, ids[0]);
    Notice(ids[0]);
    RECT name{};
    ASSERT_EQ(GetNameRect(&s->layout, ids[0], &name), 0);
    // The middle row of the name in window pixels. A name from 40 to 52 with viewportY at -10 and
    // an origin of 0 gives 46 - 10 = 36.
    const int y = (name.top + name.bottom) / 2 + s->layout.viewportY - s->layout.windowOriginY;
    // Takes a column in layout coordinates and converts it itself. A column outside the bitmap
    // counts as not highlighted, so the positive check below also proves that its column is
    // visible.
    const auto Highlighted = [&](int x) {
        WindowPixels p{};
        EXPECT_TRUE(GetWindowPixels(shown, &p));
        x += s->layout.viewportX - s->layout.windowOriginX;
        return x >= 0 && x < p.width && y >= 0 && y < p.height && (p.pixels[y * p.stride + x] & 0xFFFFFF) == 0x00007Fu;
    };
    // The selected background drawn whole, to its last column past the name.
    ASSERT_TRUE(Highlighted(name.right + 2)) << "the selected name's background";
    // Changes the record alone. The screen has to follow from the two notices, first for the
    // master that lost the selection, then for the one that gained it.
    RemoveMasterFromSelection(&s->selection, ids[0]);
    SelectMaster(shown, ids[1]);
    Notice(ids[0]);
    Notice(ids[1]);
    // Runs from one column before the name to two past it, so it includes the very column that was
    // found highlighted before.
    for (int x = name.left - 1; x <= name.right + 2; ++x) EXPECT_FALSE(Highlighted(x)) << "column " << x;
    DetachStencilRecord(shown);
    DestroyWindow(shown);
    g_paintNode = nullptr;
}

}  // namespace

namespace {

// The rubber band's end selects the masters wholly inside it, dragged either
// way; with Shift it toggles them.
TEST_F(StencilWindowTest, TheRubberBandSelectsTheMastersInsideIt) {
    RECT a{}, b{};
    ASSERT_EQ(GetCellRect(&w->layout, ids[0], &a), 0);
    ASSERT_EQ(GetCellRect(&w->layout, ids[1], &b), 0);
    const int dx = w->layout.viewportX - w->layout.windowOriginX, dy = w->layout.viewportY - w->layout.windowOriginY;
    DragRecord d{};
    // The drag starts one pixel beyond the lower right of both cells and ends one pixel beyond the
    // upper left. Source is thus greater than target on both axes, and the rectangle must be put
    // in order before cells are tested against it.
    d.sourceX = std::max(a.right, b.right) + dx + 1;
    d.sourceY = std::max(a.bottom, b.bottom) + dy + 1;
    d.targetX = std::min(a.left, b.left) + dx - 1;
    d.targetY = std::min(a.top, b.top) + dy - 1;
    Send(2160, &d);
    std::vector<WORD> got = Selected();
    EXPECT_NE(std::find(got.begin(), got.end(), ids[0]), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), ids[1]), got.end());
    // The same rectangle again with only the keys changed; its masters are selected now, so
    // toggling removes them.
    d.targetKeys = 4;  // Shift toggles them out again
    Send(2160, &d);
    got = Selected();
    EXPECT_EQ(std::find(got.begin(), got.end(), ids[0]), got.end());
}

}  // namespace

namespace {

// In icons-only mode the tip names the master under the pointer; in the
// mode with names the window keeps no tip.
TEST_F(StencilWindowTest, TipsNameTheMasterInIconsOnlyMode) {
    ASSERT_EQ(RegisterProgramWindowClasses(), 0);  // the tip window's class
    rsvd_appcb.ToolbarShowToolTips = 1;
    rsvd_appcb.ToolbarStyle = 0;
    SetStencilWindowViewMode(window, kViewIconsOnly);
    // Taken after the mode is set, because the cells are laid out differently without names.
    TrackCopy t = Press(ids[1]);
    Send(kTrackHover, &t);
    ASSERT_TRUE(IsTipPopupOpen());
    EXPECT_EQ(w->tipShown, 1u);
    TipPopup* tip = TipPopupOf(TipPopupWindow());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->owner, window);
    EXPECT_STREQ(tip->text, "Master");
    SetStencilWindowViewMode(window, kViewIconsAndNames);
    // The point dates from the icons-only layout, but that does not matter: with names shown,
    // hovering must close the tip and clear tipShown wherever the pointer is.
    Send(kTrackHover, &t);
    EXPECT_FALSE(IsTipPopupOpen());
    EXPECT_EQ(w->tipShown, 0u);
    rsvd_appcb.ToolbarShowToolTips = 0;
    UnregisterProgramWindowClasses();
}

}  // namespace
