// The bar windows: creation by look, strips and heights, rows from the bar
// set by their stamps, presses and releases into commands with their
// records, latching groups, the help hit test.
#include "controlbars/control_bar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "controlbars/bar_layouts.h"
#include "controlbars/bar_row.h"
#include "controlbars/bar_palette.h"
#include "controlbars/bar_states.h"
#include "controlbars/popup_tip.h"
#include "controlbars/status_bar_entries.h"
#include "controlbars/tests/bar_fixture.h"
#include "controlbars/toolbar_display.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/desktop.h"
#include "platform/gdi/icons.h"
#include "sheet/status_bar.h"
#include "shell/shell_services.h"
#include "ui/program_cursors.h"

namespace {

using bar_test::Item;
using bar_test::S;

// Nothing is added to the shared fixture; the class only gives these tests a suite name of their
// own.
class ControlBars : public bar_test::BarTest {};

TEST_F(ControlBars, LooksMakeAndDestroyTheTopBarWithItsRows) {
    EXPECT_EQ(GetToolbarMode(), -1);  // no top bar
    // Each pass asks for the next look while the bar of the last one still stands, so replacing a
    // bar is covered as well as making one. Look 2 comes last and takes the bar from two rows to
    // one.
    for (WORD look : {1, 3, 2}) {
        rsvd_appcb.ToolbarStyle = look;
        ASSERT_EQ(ShowControlBar(look), 0);
        ControlBar* b = ControlBarOf(TopBarWindow());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->rowCount, look == 2 ? 1 : 2) << look;
        RECT r{};
        GetWindowRect(b->window, &r);
        // The outer window rectangle has to agree with the height stored in the bar, whichever
        // look made it.
        EXPECT_EQ(r.bottom - r.top, b->height);
    }
    // The mode has three kinds of answer: -1 without a top bar, 0 for a bar that was not refreshed
    // yet, and a real mode once a refresh has looked at the active view.
    EXPECT_EQ(GetToolbarMode(), 0);  // no refresh yet
    RefreshControlBars(0);
    EXPECT_EQ(GetToolbarMode(), kBarModeOther);
    ASSERT_EQ(ShowControlBar(0), 0);
    EXPECT_EQ(TopBarWindow(), 0u);
    EXPECT_EQ(GetToolbarMode(), -1);
}

TEST_F(ControlBars, LargeButtonsReloadTheStripAndChangeTheHeightColourOnlyTheStrip) {
    ControlBar* b = ShowTop();
    ASSERT_NE(b, nullptr);
    const int small = b->height;
    const HBITMAP first = b->strip;
    ASSERT_NE(first, 0u);
    EXPECT_EQ(b->stripId, 2004u);
    // The last two arguments are colour and large buttons. Going from 2004 to 2006 changes the
    // size, so the height must follow; the later step to 2007 drops only the colour and must leave
    // the height alone.
    ASSERT_EQ(ApplyBarLook(b, 1, true, true), 0);
    EXPECT_EQ(b->stripId, 2006u);
    EXPECT_GT(b->height, small);
    const int large = b->height;
    ASSERT_EQ(ApplyBarLook(b, 1, false, true), 0);
    EXPECT_EQ(b->stripId, 2007u);
    EXPECT_EQ(b->height, large);
}

TEST_F(ControlBars, RowsComeFromTheSetAndAreBuiltAgainOnlyWhenTheirStampChanges) {
    S().topRows = {{Item(2, 1, 1100), Item(2, 2, 1101)}, {Item(1024, 9, 1310, 4, 0x0303)}};
    ControlBar* b = ShowTop();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->rows[0].chain, 0u);
    ASSERT_NE(b->rows[1].chain, 0u);
    // The handle is kept to compare after the refresh: an equal handle shows that the row was left
    // in place.
    const HGLOBAL chain = b->rows[0].chain;
    RefreshControlBars(0);
    EXPECT_EQ(b->rows[0].chain, chain);  // same stamp: kept
    // The stamp is raised along with the change to the rows, because the stamp is what tells a
    // refresh that the set is different.
    S().stamp = 2;
    S().topRows.pop_back();
    RefreshControlBars(0);
    EXPECT_EQ(b->rowCount, 1);
    // A row that the set no longer has must give up its chain, not merely drop out of the row
    // count. Item 2 is in the first row and has to survive the rebuild.
    EXPECT_EQ(b->rows[1].chain, 0u);
    EXPECT_NE(FindBarItemById(b, kMaskAllItems, 2, nullptr), nullptr);
}

// A frame made smaller moves its bottom bar up and sizes it (the move comes
// first): the rows are laid out again for the new width at the next
// refresh, not kept from the old one.
TEST_F(ControlBars, ABarMovedAndMadeNarrowerLaysItsRowsOutAgain) {
    S().bottomRows = {{Item(2, 1, 1100), Item(2, 2, 1101)}};
    const HWND window = CreateControlBar(kBottomBarKind);
    ASSERT_NE(window, 0u);
    ShowWindow(window, SW_SHOW);
    ControlBar* b = ControlBarOf(window);
    RefreshControlBars(0);
    ASSERT_NE(b->rows[0].chain, 0u);
    RECT frame{};
    GetWindowRect(frame_, &frame);
    // The frame loses 100 pixels of width and 50 of height in one call, so its bottom bar has to
    // move and shrink together.
    ASSERT_TRUE(MoveWindow(frame_, frame.left, frame.top, frame.right - frame.left - 100, frame.bottom - frame.top - 50, TRUE));
    // The old layout is dropped during the resize itself, and the chain stays 0 until the refresh
    // below builds one for the new width.
    EXPECT_EQ(b->rows[0].chain, 0u);
    RefreshControlBars(0);
    EXPECT_NE(b->rows[0].chain, 0u);
    RECT client{};
    GetClientRect(window, &client);
    // The bar keeps its own copy of the client rectangle, which must match the window's after the
    // resize.
    EXPECT_EQ(b->client.right, client.right);
}

TEST_F(ControlBars, AGroupedLatchIsReleasedOnlyByAReleaseInsideThePressedButton) {
    // 3 and 4 latch in group 1; 4 is down.
    S().topRows = {{Item(2, 1, 1100), Item(3, 3, 1101, 0, 1, 4), Item(3, 4, 1102, 1, 1)}};
    ControlBar* b = ShowTop();
    ASSERT_NE(b, nullptr);
    // Item 4 is put down through its state and not by a click, so no command run is recorded and
    // the list can be expected empty further down.
    SetBarButtonState(4, 1, 0, nullptr);
    ASSERT_TRUE(StateOf(b, 4) & kItemDown);
    const POINT at = Centre(b, 3);

    Mouse(b->window, kTrackFirstPress, at.x, at.y);
    EXPECT_EQ(b->pressedId, 3);
    // The press remembers which item of the group was latched, here 4, so that a cancelled press
    // can put it back.
    EXPECT_EQ(b->latchedId, 4);
    Mouse(b->window, kTrackDragFirst, at.x, 200);  // out of the button
    EXPECT_EQ(b->pressedIn, 0u);
    // The release comes at y 200, outside the button, and cancels the press: 3 comes up again, 4
    // is down as before and no command runs.
    Mouse(b->window, kTrackClick, at.x, 200);
    EXPECT_FALSE(StateOf(b, 3) & kItemDown);
    EXPECT_TRUE(StateOf(b, 4) & kItemDown);
    EXPECT_TRUE(S().runs.empty());

    // The same press now ends inside the button, so the latch passes from 4 to 3 and command 1101
    // runs once.
    Mouse(b->window, kTrackFirstPress, at.x, at.y);
    Mouse(b->window, kTrackClick, at.x, at.y);
    EXPECT_TRUE(StateOf(b, 3) & kItemDown);
    EXPECT_FALSE(StateOf(b, 4) & kItemDown);
    ASSERT_EQ(S().runs.size(), 1u);
    EXPECT_EQ(S().runs[0].command, 1101);
    // The record holds the item's id and its new state, 1 for down; the last argument is true only
    // for a right click.
    const ButtonParameterRecord expected = MakeButtonRecord(3, 1, false);
    ASSERT_EQ(S().runs[0].record.size(), sizeof expected);
    // All 18 bytes are compared, so any field the bar fills in differently from MakeButtonRecord
    // fails here.
    EXPECT_EQ(std::memcmp(S().runs[0].record.data(), &expected, sizeof expected), 0);
    EXPECT_EQ(expected.size, 18);
}

TEST_F(ControlBars, AGapBeepsAPushButtonRunsWithoutARecordARightClickOnASwatchRunsTheNext) {
    S().topRows = {{Item(2, 1, 1100, 0, 0, kSpaceAfter), Item(1024, 9, 1310, 4, 0x0303)}};
    ControlBar* b = ShowTop();
    ASSERT_NE(b, nullptr);
    BarItem* first = FindBarItemById(b, kMaskAllItems, 1, nullptr);
    ASSERT_NE(first, nullptr);
    const POINT button = Centre(b, 1), swatch = Centre(b, 9);
    // The counter is static so that the lambda below can use it without a capture, which it needs
    // to convert to a plain function pointer. It is set to 0 separately because a static keeps its
    // value if the test is repeated in one process.
    static int beeps;
    beeps = 0;
    // The desktop table is shared by the whole process, so the old entry is kept and put back. Use
    // only EXPECT checks until then: a failed ASSERT returns at once and would leave the counting
    // function installed.
    auto* const savedBeep = Desktop().Beep;
    Desktop().Beep = [](UINT) { ++beeps; };
    // The spacing after the first button leaves a gap before the swatch, and 3 pixels past the
    // button's right edge falls within it.
    Mouse(b->window, kTrackFirstPress, first->right + 3, button.y);  // the gap of the spacing: a beep
    EXPECT_EQ(b->pressedId, 0);
    EXPECT_EQ(beeps, 1);
    Mouse(b->window, kTrackFirstPress, button.x, button.y);
    Mouse(b->window, kTrackClick, button.x, button.y);
    EXPECT_EQ(beeps, 1);  // a pressed item: none
    Desktop().Beep = savedBeep;
    // The click above has already run the button's command, so the list is emptied for the count
    // of 1 below.
    S().runs.clear();

    Mouse(b->window, kTrackFirstPress, button.x, button.y);
    Mouse(b->window, kTrackClick, button.x, button.y);
    ASSERT_EQ(S().runs.size(), 1u);
    EXPECT_TRUE(S().runs[0].record.empty());

    // The kind is changed for this single press and put back straight after it, which lets the
    // right press get past the menu to the item handling.
    b->kind = kBottomBarKind;  // right presses on the top bar open its menu
    Mouse(b->window, kTrackFirstPress, swatch.x, swatch.y, 2);
    b->kind = kTopBarKind;
    EXPECT_EQ(b->pressedId, 0);  // ignored off the icon editor
}

TEST_F(ControlBars, TheHelpHitTestAnswersTheItemsCommandOrTheBarsContext) {
    S().topRows = {{Item(2, 1, 1100)}};
    ControlBar* b = ShowTop();
    ASSERT_NE(b, nullptr);
    const POINT at = Centre(b, 1);
    HelpHitTestRecord r{};
    r.x = at.x;
    r.y = at.y;
    SendObjectMessage(b->window, kMsgHelpHitTest, &r);
    EXPECT_EQ(r.helpContext, 1100u);
    // A fresh record keeps the first answer from being taken for the second.
    r = HelpHitTestRecord{};
    // x 700 lies far to the right of the only button, so no item is hit and the answer falls back
    // to the bar's own context, 1295.
    r.x = 700;
    r.y = at.y;
    SendObjectMessage(b->window, kMsgHelpHitTest, &r);
    EXPECT_EQ(r.helpContext, 1295u);
}

TEST_F(ControlBars, HoveringOpensTheBarsTipWithTheItemsStatusTextAndAPressClosesIt) {
    BarItemDescription button = Item(2, 1, 1100);
    button.statusId = 15504;
    S().topRows = {{button, Item(2, 2, 1101)}};
    rsvd_appcb.ToolbarShowToolTips = 1;
    ControlBar* b = ShowTop();
    ASSERT_NE(b, nullptr);
    const POINT at = Centre(b, 1);
    App().instanceStarted = true;  // program cursors are set once started
    // The cursor is cleared first, so a cursor found after the hover must have been set by it.
    SetCursor(0);
    Mouse(b->window, kTrackHover, at.x, at.y);
    // Equality alone would also hold if both sides were 0, so the cursor is checked for being set
    // first.
    EXPECT_NE(GetCursor(), 0u);
    EXPECT_EQ(GetCursor(), ProgramCursor(kCursorArrow));
    ASSERT_NE(b->tip, 0u);
    TipPopup* tip = TipPopupOf(b->tip);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->owner, b->window);
    EXPECT_EQ(tip->statusId, 15504);
    EXPECT_EQ(b->statusId, 15504);
    // The press clears the bar's tip field, so the handle is kept here to check that the popup
    // itself is gone and not just forgotten by the bar.
    const HWND shown = b->tip;
    Mouse(b->window, kTrackFirstPress, at.x, at.y);
    EXPECT_EQ(b->tip, 0u);
    EXPECT_EQ(TipPopupOf(shown), nullptr);
    rsvd_appcb.ToolbarShowToolTips = 0;  // tips off: none after the release either
    Mouse(b->window, kTrackClick, at.x, at.y);
    Mouse(b->window, kTrackHover, at.x, at.y);
    EXPECT_EQ(b->tip, 0u);
}

TEST_F(ControlBars, APaletteKeepsOpenOverItsButtonAndItsChoiceTakesOverTheButton) {
    // Item 30 is the palette button and the two items of kind 8 after it are its choices, which
    // gives the palette a count of 2. Item 1 is an ordinary button outside the palette.
    S().topRows = {{Item(5, 30, 1101, 9), Item(8, 31, 1310, 3), Item(8, 32, 1311, 4), Item(2, 1, 1100)}};
    ControlBar* b = ShowTop();
    ASSERT_NE(b, nullptr);
    const POINT at = Centre(b, 30);
    Mouse(b->window, kTrackFirstPress, at.x, at.y);
    ASSERT_NE(b->popup, 0u);
    // The record is used after the palette closes and is expected again when it reopens: closing
    // hides the window and clears the bar's popup field, but the record stays.
    PaletteRecord* p = BarPaletteOf(b->popup);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 2);
    EXPECT_TRUE(IsWindowVisible(b->popup));

    // A release on the palette button leaves the palette open with nothing run, so a choice can
    // also be made with a second click.
    Mouse(b->window, kTrackClick, at.x, at.y);  // on the button itself
    EXPECT_TRUE(IsWindowVisible(p->window));
    EXPECT_TRUE(S().runs.empty());

    // The cells start under the button, so one and a half cell heights below it is the middle of
    // the second cell, whose index is 1.
    const LONG y = b->pressedRect.bottom + p->cellHeight + p->cellHeight / 2;  // the second cell
    Mouse(b->window, kTrackDragFirst, at.x, y);
    EXPECT_EQ(p->hot, 1);
    Mouse(b->window, kTrackClick, at.x, y);
    EXPECT_FALSE(IsWindowVisible(p->window));
    EXPECT_EQ(b->popup, 0u);
    ASSERT_EQ(S().runs.size(), 1u);
    EXPECT_EQ(S().runs[0].command, 1311);
    // The record names the chosen item 32, not the palette button 30 that was pressed.
    const ButtonParameterRecord chosen = MakeButtonRecord(32, 1, false);
    EXPECT_EQ(std::memcmp(S().runs[0].record.data(), &chosen, sizeof chosen), 0);
    // The choice has given the palette button its id, command and glyph, so it is now found as 32.
    // The check of the kind makes sure that this is the button and not the sub-button of the same
    // id.
    BarItem* button = FindBarItemById(b, kMaskPalettes, 32, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind, kBarPaletteTakeover);
    EXPECT_EQ(button->command, 1311);
    EXPECT_EQ(button->glyph, 4);

    Mouse(b->window, kTrackFirstPress, at.x, at.y);  // the same palette again
    // The same record comes back although the button has changed its id from 30 to 32.
    EXPECT_EQ(BarPaletteOf(b->popup), p);
    Mouse(b->window, kTrackClick, at.x, 300);  // elsewhere: nothing chosen
    EXPECT_EQ(S().runs.size(), 1u);
    EXPECT_FALSE(IsWindowVisible(p->window));
}

// A custom item's help file: cut to the answer's 268 bytes with its NUL.
int g_refs = 0;
// Only the address of this variable matters: it stands for the custom command object, and the
// callbacks never read through it.
int g_custom = 0;
void* FindCustom(HWND, LONG_PTR, WORD id) {
    ++g_refs;
    return id == 0x2000 + 1100 ? &g_custom : nullptr;
}
// The name is 8 + 400 + 4 = 412 characters, more than the answer can hold. snprintf cuts it to the
// size it is given and ends it with a NUL, so the result depends on the bar passing the right
// size.
bool LongHelpFile(void*, char* buffer, int size) {
    const std::string name = "C:\\help\\" + std::string(400, 'h') + ".hlp";
    std::snprintf(buffer, size, "%s", name.c_str());
    return true;
}
DWORD HelpContext(void*) { return 4711; }
void Release(void*) { --g_refs; }
void AddRef(void*) { ++g_refs; }

TEST_F(ControlBars, ACustomItemsHelpFileIsCutToTheAnswersFieldWithItsNul) {
    CustomCommandServices custom{};
    custom.FindCustomCommand = &FindCustom;
    custom.GetHelpFile = &LongHelpFile;
    custom.GetHelpContext = &HelpContext;
    custom.Release = &Release;
    custom.AddRef = &AddRef;
    RegisterCustomCommandServices(&custom);
    // The count starts at 0 before the bar is built, since building the rows already looks up the
    // custom command and takes a reference.
    g_refs = 0;
    S().topRows = {{Item(2, 7, 0x2000 + 1100)}};
    ControlBar* b = ShowTop();
    ASSERT_NE(b, nullptr);
    const POINT at = Centre(b, 7);
    HelpHitTestRecord r{};
    // The field is filled with a letter beforehand, so that zeros already there cannot pass for
    // the NUL that the answer must write.
    std::memset(r.helpFile, 'x', sizeof r.helpFile);
    r.x = at.x;
    r.y = at.y;
    SendObjectMessage(b->window, kMsgHelpHitTest, &r);
    EXPECT_EQ(r.helpContext, 4711u);
    // With a field of 268 bytes this is 267 characters: the field is used in full and its last
    // byte is the NUL.
    EXPECT_EQ(std::strlen(r.helpFile), sizeof r.helpFile - 1);
    EXPECT_EQ(std::string(r.helpFile, 9), "C:\\help\\h");
    // The bar is taken away before the count is checked, because its chain holds a reference to
    // the custom object for as long as it lives.
    ShowControlBar(0);
    EXPECT_EQ(g_refs, 0);  // the chain gave its object back
    RegisterCustomCommandServices(nullptr);
}

// The Formgrid window: the formula line is an edit control in the last
// row, shown only while the window shows its formula line.
bool g_formulaLine = false;
// The flag is read at each call, so the loop below can change the answer without registering the
// table again.
bool ShowsFormulaLine(HWND) { return g_formulaLine; }

TEST_F(ControlBars, TheFormulaLineIsAnEditShownWhileTheFormgridShowsItsLine) {
    // The table is filled by position, and the formula line callback is the sixth entry; a new
    // entry ahead of it would shift it into the wrong place.
    const BarViewServices views = {nullptr, nullptr, nullptr, nullptr, nullptr, &ShowsFormulaLine, nullptr, nullptr};
    RegisterBarViewServices(&views);
    const HWND formgrid = CreateProgramChildWindow(frame_, 0, 120, 200, 200, nullptr, nullptr, WS_CHILD, 0,
                                                   kWindowKindFormgrid, "PLEXAE");
    ASSERT_NE(formgrid, 0u);
    // The bar takes its mode from the kind of the active view, so the window must be set here
    // before the bar is shown.
    App().activeView = formgrid;
    S().topRows = {{Item(2, 1, 1100)}, {Item(64, 110, 1101, 0, 0x1030)}};
    for (bool shown : {false, true}) {
        g_formulaLine = shown;
        // Without a new stamp the second pass would keep the rows of the first, with the line
        // still hidden.
        ++S().stamp;  // the rows are built again
        ControlBar* b = ShowTop();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(GetToolbarMode(), kBarModeFormgrid);
        BarItem* line = FindBarItemById(b, kMaskControls, 110, nullptr);
        ASSERT_NE(line, nullptr);
        ASSERT_NE(line->control, 0u);
        char name[16];
        GetClassNameA(line->control, name, sizeof name);
        EXPECT_STREQ(name, "Edit");
        // The item's flag and the visibility of its edit window are separate states, and both must
        // follow the callback.
        EXPECT_EQ((line->state & kItemHidden) == 0, shown);
        EXPECT_EQ(IsWindowVisible(line->control) != 0, shown);
    }
    // The active view is cleared before its window is destroyed, so that nothing finds a dead
    // window through it.
    App().activeView = 0;
    DestroyWindow(formgrid);
    RegisterBarViewServices(nullptr);
}

// The user-interface objects lay their bars out through the bars' table.
TEST_F(ControlBars, TheLayoutTableBuildsAChainForABarAndLetsItsControlsGo) {
    ControlBar* b = ShowTop();
    ASSERT_NE(b, nullptr);
    const BarLayoutServices* layouts = ControlBarLayoutServices();
    HGLOBAL records = bar_test::Block({Item(2, 1, 1100), Item(128, 204, 1103, 0, 0x0808)}, 90);
    HGLOBAL layout = layouts->BuildControlBarLayout(b->window, records, 1);
    ASSERT_NE(layout, 0u);
    auto* first = FirstChainItem(GlobalLock(layout));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->itemId, 1);
    BarItem* combo = NextInChain(first);
    EXPECT_EQ(combo->itemId, 204);
    // The test makes this control and puts it into the chain by hand, which lets it check who owns
    // the window afterwards.
    const HWND control = CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 10, 10, b->window, 0, 0, nullptr);
    combo->control = control;
    GlobalUnlock(layout);
    // The first call finds the control and answers 1; the second answers 0 because no item holds
    // it any more. Detaching does not destroy the window, so the test has to do that itself.
    EXPECT_EQ(layouts->DetachLayoutControl(layout, control), 1);
    EXPECT_EQ(layouts->DetachLayoutControl(layout, control), 0);
    EXPECT_TRUE(IsWindow(control));
    DestroyWindow(control);
    layouts->FreeControlBarLayout(layout);
    // A layout of 0 must be accepted and do nothing.
    layouts->FreeControlBarLayout(0);
}

// Over a drawing view the items show its state word, the settings of what
// drawing windows show and its zoom.
DWORD StateWord(HWND) { return 0x0003; }  // bits 0 and 1: items 20 and 21
double Zoom(HWND) { return -1; }           // the page fits
bool NotPreview(HWND) { return false; }

TEST_F(ControlBars, OverADrawingViewTheItemsShowItsStateTheSettingsAndTheFit) {
    const BarViewServices views = {&StateWord, &Zoom, &NotPreview, &NotPreview, nullptr, nullptr, nullptr, nullptr};
    RegisterBarViewServices(&views);
    const HWND drawing = CreateProgramChildWindow(frame_, 0, 120, 200, 200, nullptr, nullptr, WS_CHILD, 0,
                                                  kWindowKindDrawingView, "PLEXAG");
    ASSERT_NE(drawing, 0u);
    App().activeView = drawing;
    // One setting is on and the other off, so a bar that showed every item down, or every item up,
    // would fail.
    rsvd_appcb.RulerDisplay = 1;
    rsvd_appcb.GridPage = 0;
    // All the items have the same command on purpose: what they show is decided by their ids.
    S().topRows = {{Item(3, 20, 1100), Item(3, 21, 1100), Item(3, 22, 1100), Item(3, 33, 1100), Item(3, 34, 1100),
                    Item(3, 98, 1100), Item(3, 99, 1100)}};
    ControlBar* b = ShowTop();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetToolbarMode(), kBarModeDrawing);
    const std::pair<WORD, bool> expected[] = {{20, true},  {21, true}, {22, false}, {33, true},
                                              {34, false}, {98, true}, {99, false}};
    for (auto [id, down] : expected) EXPECT_EQ((StateOf(b, id) & kItemDown) != 0, down) << id;
    App().activeView = 0;
    DestroyWindow(drawing);
    RegisterBarViewServices(nullptr);
}

// Over the icon editor the top bar takes right clicks: on a swatch the
// release runs the command after the swatch's own, with its record.
TEST_F(ControlBars, ARightClickOnASwatchRunsTheCommandAfterItsOwn) {
    const HWND editor = CreateProgramChildWindow(frame_, 0, 120, 200, 200, nullptr, nullptr, WS_CHILD, 0,
                                                 kWindowKindIconEditor, "PLEXAF");
    ASSERT_NE(editor, 0u);
    // With the icon editor as the active view, a right press on the top bar reaches the swatch
    // instead of opening the menu.
    App().activeView = editor;
    S().topRows = {{Item(1024, 300, 1310, 4, 0x0303)}};
    ControlBar* b = ShowTop();
    ASSERT_NE(b, nullptr);
    const POINT at = Centre(b, 300);
    Mouse(b->window, kTrackFirstPress, at.x, at.y, 2);
    EXPECT_EQ(b->pressedId, 300);
    Mouse(b->window, kTrackClick, at.x, at.y, 2);
    ASSERT_EQ(S().runs.size(), 1u);
    // The swatch's own command is 1310, and the right click runs 1310 + 1 = 1311.
    EXPECT_EQ(S().runs[0].command, 1311);
    // The record still names the swatch, 300, with state 0 and the right click marked by the last
    // argument.
    const ButtonParameterRecord expected = MakeButtonRecord(300, 0, true);
    EXPECT_EQ(std::memcmp(S().runs[0].record.data(), &expected, sizeof expected), 0);
    App().activeView = 0;
    DestroyWindow(editor);
}

// A right press on the top bar asks for the bars' menu set and presses nothing.
HMENU AskedFor(WORD set, HWND, int*, LONG*) {
    // The number of the menu set goes into the same list as the command runs, with an empty
    // record, so one count covers both. The 0 returned below means there is no menu to show.
    S().runs.push_back({set, {}});
    return 0;
}

TEST_F(ControlBars, ARightPressOnTheTopBarShowsTheBarsContextMenu) {
    MenuSetServices menus{};
    menus.BuildMenuFromUIObject = &AskedFor;
    RegisterMenuSetServices(&menus);
    S().topRows = {{Item(2, 1, 1100)}};
    ControlBar* b = ShowTop();
    ASSERT_NE(b, nullptr);
    const POINT at = Centre(b, 1);
    Mouse(b->window, kTrackFirstPress, at.x, at.y, 2);
    ASSERT_EQ(S().runs.size(), 1u);
    EXPECT_EQ(S().runs[0].command, 16);
    EXPECT_EQ(b->pressedId, 0);
    Mouse(b->window, kTrackClick, at.x, at.y, 2);
    // The count is still the single menu request, so the release has added no command.
    EXPECT_EQ(S().runs.size(), 1u);  // and the release runs nothing
    RegisterMenuSetServices(nullptr);
}

// A format command whose read step gives entry 1 (the line weight of 1324,
// the font size of 1326) the current value; its runs are recorded.
double g_current = 0;
WORD FormatFake(ActionContext* context, void* parameter) {
    // In the operand phase the value goes to byte 20: 6 bytes of header, the 11 bytes of entry 0,
    // then 3 bytes into entry 1. It is copied with memcpy because a double there need not be
    // aligned. Other phases go on to the recorder.
    if (context->phase == kPhaseOperand && parameter) {
        std::memcpy(static_cast<BYTE*>(parameter) + 6 + 11 + 3, &g_current, sizeof g_current);
        return 0;
    }
    return bar_test::Recorder(context, parameter);
}

TEST_F(ControlBars, ACycleButtonStepsItsFieldOfTheFormatRecordAndRunsTheCommandWithIt) {
    // The comma joins both calls into one loop body, so each command gets the handler and a
    // property record.
    for (WORD id : {1324, 1326}) SetCommandHandler(id, &FormatFake), SetCommandPropertyRecord(id, &bar_test::kAnyRecord);
    S().topRows = {{Item(16, 45, 1324), Item(16, 49, 1326)}};
    ControlBar* b = ShowTop();
    ASSERT_NE(b, nullptr);
    struct Case {
        WORD itemId;
        double current;
        bool runs;
        double next;
    };
    const Case cases[] = {
        {45, 0.05, true, 1 / 300.0},  // not in the weights: the first
        {45, 1 / 300.0, true, 3 / 300.0},
        {45, 17 / 300.0, true, 1 / 300.0},  // the last wraps
        {49, 12 / 72.0, true, 14 / 72.0},
        {49, 60 / 72.0, false, 0},  // up from 60 points: nothing runs
    };
    for (const Case& c : cases) {
        S().runs.clear();
        // The value must be set before the click, since the button reads the current format when
        // it is clicked.
        g_current = c.current;
        const POINT at = Centre(b, c.itemId);
        Mouse(b->window, kTrackFirstPress, at.x, at.y);
        Mouse(b->window, kTrackClick, at.x, at.y);
        ASSERT_EQ(S().runs.size(), c.runs ? 1u : 0u) << c.itemId << " " << c.current;
        if (!c.runs) continue;
        const std::vector<BYTE>& r = S().runs[0].record;
        // Both sizes follow from the 6-byte header and 11-byte entries: 6 + 8 * 11 = 94 for the
        // weight's record and 6 + 10 * 11 = 116 for the font's.
        ASSERT_EQ(r.size(), c.itemId == 45 ? 94u : 116u);
        double value = 0;
        std::memcpy(&value, &r[6 + 11 + 3], sizeof value);
        EXPECT_NEAR(value, c.next, 1e-12) << c.current;
        // Each entry has its flags in its second byte: byte 18 belongs to entry 1, which was
        // stepped, and byte 7 to entry 0, which must stay unmarked.
        EXPECT_EQ(r[6 + 11 + 1] & 0x02, 0x02);  // marked as changed
        EXPECT_EQ(r[6 + 1] & 0x02, 0);          // the other fields are not
    }
    // Stepping up from 60 points is no error: it runs nothing and makes no beep either.
    EXPECT_EQ(S().beeps, 0);
}

// The status bar is the bottom bar: without a status-bar set its one row is
// the fixed panes, whose texts the status prompts set; a set's rows replace them.
TEST_F(ControlBars, TheStatusBarIsTheBottomBarWithTheFixedPanesUntilASetGivesItsRows) {
    StatusBarServices table{};
    FillStatusBarEntries(&table);
    RegisterStatusBarServices(&table);
    rsvd_appcb.ToolbarStyle = 1;
    ASSERT_EQ(ShowStatusBar(true), kErrNone);
    const HWND bar = rsvd_appcb.StatusBarWindow;
    ASSERT_NE(bar, 0u);
    EXPECT_EQ(bar, BottomBarWindow());
    char name[16] = {};
    GetClassNameA(bar, name, sizeof name);
    EXPECT_STREQ(name, "PLEXAC");
    ControlBar* b = ControlBarOf(bar);
    ASSERT_NE(b, nullptr);
    for (WORD id = 500; id <= 509; ++id) EXPECT_NE(FindBarItemById(b, kMaskAllItems, id, nullptr), nullptr) << id;
    // Pane numbers count from item 500, so pane 3 is item 503.
    SetStatusPaneText(3, "Width = 2 in.");
    BarItem* pane = FindBarItemById(b, kMaskAllItems, 503, nullptr);
    ASSERT_NE(pane, nullptr);
    EXPECT_STREQ(pane->text, "Width = 2 in.");
    ShowStatusMessage(kModeReady);
    EXPECT_STRNE(FindBarItemById(b, kMaskAllItems, 500, nullptr)->text, "");

    RefreshControlBars(1);  // no set: the panes stay
    EXPECT_NE(FindBarItemById(b, kMaskAllItems, 503, nullptr), nullptr);
    BarItemDescription own = Item(kBarPane, 501, 0);
    // The high byte is the least width in characters and the low byte the greatest, so this pane
    // may be 10 to 20 characters wide.
    own.sizes = (10 << 8) | 20;
    S().bottomRows = {{own}};
    RefreshControlBars(1);
    EXPECT_NE(FindBarItemById(b, kMaskAllItems, 501, nullptr), nullptr);
    // Item 501 is in both the fixed panes and the set, so only the absence of 503 shows that the
    // fixed panes were replaced.
    EXPECT_EQ(FindBarItemById(b, kMaskAllItems, 503, nullptr), nullptr);

    ASSERT_EQ(ShowStatusBar(false), kErrNone);
    EXPECT_EQ(rsvd_appcb.StatusBarWindow, 0u);
    EXPECT_EQ(BottomBarWindow(), 0u);
    RegisterStatusBarServices(nullptr);
}

TEST(CycleTables, StepFromTheCurrentValueAndStopAtTheEndsOfTheSizes) {
    double next = 0;
    // 0.05 is 15/300, which is not one of the weights, so the step starts again at the first,
    // 1/300.
    ASSERT_TRUE(NextCycleValue(45, 0.05, false, 1, &next));  // not in the sequence
    EXPECT_DOUBLE_EQ(next, 1 / 300.0);
    ASSERT_TRUE(NextCycleValue(45, 17 / 300.0, false, 1, &next));
    EXPECT_DOUBLE_EQ(next, 1 / 300.0);  // the last steps back to the first
    ASSERT_TRUE(NextCycleValue(46, 4, false, 1, &next));
    EXPECT_EQ(next, 0);
    ASSERT_TRUE(NextCycleValue(40, 0.25 * 2, false, 2, &next));
    EXPECT_DOUBLE_EQ(next, 0);
    // The third argument selects the metric steps, yet the result is still in inches: 2.5 mm is
    // 2.5 / 25.4.
    ASSERT_TRUE(NextCycleValue(40, 0, true, 1, &next));
    EXPECT_DOUBLE_EQ(next, 2.5 / 25.4);
    // Items 49 and 48 step the same sizes in opposite directions: from 11 points, 49 goes up to 12
    // and 48 down to 10.
    ASSERT_TRUE(NextCycleValue(49, 11 / 72.0, false, 1, &next));
    EXPECT_DOUBLE_EQ(next, 12 / 72.0);
    ASSERT_TRUE(NextCycleValue(48, 11 / 72.0, false, 1, &next));
    EXPECT_DOUBLE_EQ(next, 10 / 72.0);
    EXPECT_FALSE(NextCycleValue(49, 60 / 72.0, false, 1, &next));  // up from 60 points: nothing
    // The sizes do not wrap as the weights do: below 6 points there is no next value and the
    // answer is false, as it is for 77, which has no sequence.
    EXPECT_FALSE(NextCycleValue(48, 6 / 72.0, false, 1, &next));
    EXPECT_FALSE(NextCycleValue(77, 0, false, 1, &next));
    // Commands for a single value map to the format command that carries it, and a command outside
    // these groups, such as 1300, gives 0.
    EXPECT_EQ(CycleCommandOf(1357), 1324);
    EXPECT_EQ(CycleCommandOf(1399), 1325);
    EXPECT_EQ(CycleCommandOf(1405), 1326);
    EXPECT_EQ(CycleCommandOf(1300), 0);
}

}  // namespace

namespace {

// Toolbar Display (1501): phase 7 gives the settings, phase 1 applies them:
// look 0 takes the top bar away, another look (or other buttons) builds it
// again; a tips switch alone leaves the bar as it is.
TEST_F(ControlBars, ToolbarDisplayFillsAndAppliesTheLookButtonsAndTips) {
    rsvd_appcb.ToolbarStyle = 1;
    rsvd_appcb.ToolbarColorButtons = 0;
    rsvd_appcb.ToolbarLargeButtons = 0;
    rsvd_appcb.ToolbarShowToolTips = 1;
    ActionContext c{};
    auto run = [&](WORD phase, void* parameter) {
        c.phase = phase;
        c.commandId = kCmdToolbarDisplay;
        return ToolbarDisplayCommand(&c, parameter);
    };
    ToolbarDisplayRecord r{};
    ASSERT_EQ(run(kPhaseOperand, &r), 0);
    EXPECT_EQ(r.size, 16);
    // The stored style is 1, but the look reported is that of the bar on show, and none has been
    // made yet.
    EXPECT_EQ(r.look, 0) << "no toolbar yet";
    EXPECT_EQ(r.showTips, 1u);

    r = {16, 2, 1, 0, 1};
    ASSERT_EQ(run(kPhaseDo, &r), 0);
    ControlBar* b = ControlBarOf(TopBarWindow());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->look, 2);
    EXPECT_EQ(rsvd_appcb.ToolbarColorButtons, 1u);
    ASSERT_EQ(run(kPhaseOperand, &r), 0);
    EXPECT_EQ(r.look, 2);

    // The handle is kept because an unchanged one after the next run shows that the tips switch
    // did not rebuild the bar.
    const HWND bar = TopBarWindow();
    r.showTips = 0;
    ASSERT_EQ(run(kPhaseDo, &r), 0);
    EXPECT_EQ(rsvd_appcb.ToolbarShowToolTips, 0u);
    EXPECT_EQ(TopBarWindow(), bar);

    r.look = 0;
    ASSERT_EQ(run(kPhaseDo, &r), 0);
    EXPECT_EQ(TopBarWindow(), 0u);
    EXPECT_EQ(rsvd_appcb.ToolbarStyle, 2) << "the look is kept for the next toolbar";

    // A record shorter than its size is refused.
    WORD shortRecord[2] = {4, 1};
    // The record gives its size as 4 where 16 is needed. The command must refuse it by that field
    // before reading further, since the array holds only two words.
    EXPECT_NE(run(kPhaseDo, shortRecord), 0);
    CommandProperties p = kDefaultCommandProperties;
    ASSERT_EQ(run(kPhaseDescribe, &p), 0);
    EXPECT_EQ(p.parameterSize, 16);
    // The mask picks out two flags, of which the first must be set and the second clear.
    EXPECT_EQ(p.flags & (kPropNoUndo | kPropRecorded), kPropNoUndo);
    PhaseStateRecord state{};
    ASSERT_EQ(run(kPhaseEnable, &state), 0);
    // The command is enabled although the top bar was taken away above, so the display settings
    // can bring it back.
    EXPECT_EQ(state.state, kStateEnabled);
}

}  // namespace
