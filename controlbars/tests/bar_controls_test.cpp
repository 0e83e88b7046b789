// The controls inside bars: Enter commits the typed text or the chosen
// entry with the item's command and an 80-byte record, Escape gives the
// focus back to the view and queues a refresh, Up commits and then reaches
// the view; a commit of a control that is no bar item does nothing.
#include "controlbars/bar_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "controlbars/popup_tip.h"
#include "controlbars/tests/bar_fixture.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/coordinates.h"

namespace {

using bar_test::Item;
using bar_test::S;

std::vector<WPARAM> g_viewKeys;
LRESULT ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) g_viewKeys.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

class BarControls : public bar_test::BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        g_viewKeys.clear();
        WNDCLASSA c{};
        c.lpfnWndProc = &ViewProc;
        c.lpszClassName = "BarTestView";
        RegisterClassA(&c);
        view_ = CreateWindowExA(0, "BarTestView", "", WS_CHILD | WS_VISIBLE, 0, 100, 200, 200, frame_, 0, 0, nullptr);
        App().activeView = view_;
        S().topRows = {{Item(128, 204, 1103, 0, 0x0808)}};
        bar_ = ShowTop();
        ASSERT_NE(bar_, nullptr);
        ASSERT_EQ(FillBarZoomList(bar_, 204, 1.5, false), 0);
        combo_ = FindBarItemById(bar_, kMaskControls, 204, nullptr)->control;
        edit_ = GetWindow(combo_, GW_CHILD);
        ASSERT_NE(edit_, 0u);
    }
    void TearDown() override {
        App().activeView = 0;
        DestroyWindow(view_);
        BarTest::TearDown();
    }
    ComboParameterRecord LastRecord() {
        ComboParameterRecord r{};
        EXPECT_FALSE(S().runs.empty());
        if (S().runs.empty()) return r;
        EXPECT_EQ(S().runs.back().command, 1103);
        EXPECT_EQ(S().runs.back().record.size(), sizeof r);
        std::memcpy(&r, S().runs.back().record.data(), std::min(sizeof r, S().runs.back().record.size()));
        return r;
    }
    void Type(const char* text) {
        SetFocus(edit_);
        SendMessageA(edit_, EM_SETSEL, 0, -1);
        for (const char* c = text; *c; ++c) SendMessageA(edit_, WM_CHAR, static_cast<BYTE>(*c), 0);
    }
    ControlBar* bar_ = nullptr;
    HWND view_ = 0, combo_ = 0, edit_ = 0;
};

TEST_F(BarControls, EnterCommitsTheTypedTextWithNoEntryOrTheChosenEntry) {
    char shown[16] = {};
    GetWindowTextA(combo_, shown, sizeof shown);
    EXPECT_STREQ(shown, "150%");
    Type("120%");
    SendMessageA(edit_, WM_CHAR, 13, 0);
    ComboParameterRecord r = LastRecord();
    EXPECT_EQ(static_cast<WORD>(r.size), 80);
    EXPECT_EQ(static_cast<DWORD>(r.itemId), 204u);
    EXPECT_EQ(static_cast<LONG>(r.selection), -1);
    EXPECT_STREQ(r.text, "120%");
    EXPECT_EQ(GetFocus(), view_);

    SendMessageA(combo_, CB_SETCURSEL, 3, 0);
    SetFocus(edit_);
    SendMessageA(edit_, WM_CHAR, 13, 0);
    r = LastRecord();
    EXPECT_EQ(static_cast<LONG>(r.selection), 3);
    EXPECT_STREQ(r.text, "100%");
}

TEST_F(BarControls, EscapeGivesTheFocusBackAndQueuesARefreshUpCommitsThenReachesTheView) {
    EnableBarRefresh(true);
    Type("7");
    SendMessageA(edit_, WM_KEYDOWN, 27, 0);
    EXPECT_EQ(GetFocus(), view_);
    EXPECT_TRUE(S().runs.empty());
    EXPECT_EQ(bar_->refreshQueued, 1u);

    Type("80%");
    SendMessageA(edit_, WM_KEYDOWN, 38, 0);
    ASSERT_EQ(S().runs.size(), 1u);
    EXPECT_STREQ(LastRecord().text, "80%");
    EXPECT_EQ(g_viewKeys, std::vector<WPARAM>{38});
}

// In context-help mode the help filter sees the controls' messages first:
// what it takes goes no further (Enter commits nothing); what it leaves,
// the controls handle as before.
std::vector<UINT> g_filtered;
bool TakeKeys(HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    g_filtered.push_back(message);
    *result = 1;
    return message == WM_CHAR || message == WM_LBUTTONDOWN;
}
TEST_F(BarControls, InHelpModeTheHelpFilterSeesTheControlsMessagesFirst) {
    g_filtered.clear();
    ui_.HelpModeFilter = &TakeKeys;
    SetFocus(edit_);
    EXPECT_EQ(SendMessageA(edit_, WM_CHAR, 13, 0), 1);
    EXPECT_TRUE(S().runs.empty());
    EXPECT_EQ(SendMessageA(combo_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 5)), 1);
    EXPECT_FALSE(SendMessageA(combo_, CB_GETDROPPEDSTATE, 0, 0));
    SendMessageA(edit_, WM_KEYDOWN, 38, 0);  // left to the control: commits and reaches the view
    EXPECT_EQ(S().runs.size(), 1u);
    EXPECT_EQ(g_viewKeys, std::vector<WPARAM>{38});
    EXPECT_NE(std::find(g_filtered.begin(), g_filtered.end(), static_cast<UINT>(WM_KEYDOWN)), g_filtered.end());
    ui_.HelpModeFilter = nullptr;
}

// The zoom list's entries are drawn by the bar: text on the window colour,
// the highlight when selected; their height from the control font.
TEST_F(BarControls, TheBarMeasuresAndDrawsTheZoomEntries) {
    MEASUREITEMSTRUCT m{ODT_COMBOBOX, 204, 0, 0, 0, 0};
    SendMessageA(bar_->window, WM_MEASUREITEM, 204, reinterpret_cast<LPARAM>(&m));
    EXPECT_EQ(static_cast<int>(m.itemHeight), bar_->controlLineHeight - 1);
    for (UINT state : {0u, static_cast<UINT>(ODS_SELECTED)}) {
        MemDc surface{60, 16};
        DRAWITEMSTRUCT d{ODT_COMBOBOX, 204, 0, ODA_DRAWENTIRE, state, combo_, surface.dc, RECT{0, 0, 60, 16}, 0};
        EXPECT_EQ(SendMessageA(bar_->window, WM_DRAWITEM, 204, reinterpret_cast<LPARAM>(&d)), TRUE);
        const COLORREF ground = GetSysColor(state ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        int ink = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 60; ++x) ink += GetPixel(surface.dc, x, y) != ground;
        EXPECT_EQ(GetPixel(surface.dc, 58, 1), ground) << state;
        EXPECT_GT(ink, 20) << state;  // "400%"
    }
}

// In the bottom bar the dropped list ends just above the bar's first row; a
// release on the list commits the box.
TEST_F(BarControls, ABottomBarsListDropsUpwardAndAReleaseOnItCommits) {
    S().bottomRows = {{Item(128, 224, 1103, 0, 0x0808)}};
    const HWND window = CreateControlBar(kBottomBarKind);
    ASSERT_NE(window, 0u);
    ControlBar* bottom = ControlBarOf(window);
    RefreshControlBars(0);
    ASSERT_EQ(FillBarZoomList(bottom, 224, 1.0, false), 0);
    const HWND combo = FindBarItemById(bottom, kMaskControls, 224, nullptr)->control;
    RECT field{};
    GetClientRect(combo, &field);
    SendMessageA(combo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(field.right - 3), 5));  // its button
    const HWND list = GetTopWindow(0);
    ASSERT_TRUE(IsWindowVisible(list));
    char name[16] = {};
    GetClassNameA(list, name, sizeof name);
    ASSERT_STREQ(name, "ComboLBox");
    RECT dropped{};
    GetWindowRect(list, &dropped);
    POINT rowTop{0, bottom->rowTops[0]};
    ClientToScreen(window, &rowTop);
    EXPECT_EQ(dropped.bottom, rowTop.y - 1);
    const int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, h + h / 2));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, h + h / 2));  // "200%"
    ASSERT_EQ(S().runs.size(), 1u);
    ComboParameterRecord r = LastRecord();
    EXPECT_EQ(static_cast<DWORD>(r.itemId), 224u);
    EXPECT_EQ(static_cast<LONG>(r.selection), 1);
    DestroyWindow(window);
}

// A text field shows its text itself; a press drops the hidden combo box's
// list just below the row, a choice there commits and the field comes up.
TEST_F(BarControls, ATextFieldsPressDropsItsListBelowTheRowAndAChoiceCommits) {
    S().topRows = {{Item(512, 204, 1103, 0, 0x0808)}};
    ++S().stamp;
    RefreshControlBars(0);
    ASSERT_EQ(FillBarZoomList(bar_, 204, 1.5, false), 0);
    int row = -1;
    BarItem* field = FindBarItemById(bar_, kMaskControls, 204, &row);
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->text, "150%");
    ASSERT_NE(field->control, 0u);
    EXPECT_FALSE(IsWindowVisible(field->control));
    const HWND combo = field->control;

    MouseTrackState t{};
    t.x = (field->left + field->right) / 2;
    t.y = (bar_->rowTops[row] + bar_->rowBottoms[row]) / 2;
    SendObjectMessage(bar_->window, kTrackFirstPress, &t);
    EXPECT_TRUE(field->state & kItemDown);
    const HWND list = GetTopWindow(0);
    ASSERT_TRUE(IsWindowVisible(list));
    RECT dropped{};
    GetWindowRect(list, &dropped);
    POINT rowBottom{0, bar_->rowBottoms[row]};
    ClientToScreen(bar_->window, &rowBottom);
    EXPECT_EQ(dropped.top, rowBottom.y);
    const int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, h / 2));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, h / 2));  // "400%"
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    ASSERT_EQ(S().runs.size(), 1u);
    EXPECT_EQ(static_cast<LONG>(LastRecord().selection), 0);
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_FALSE(FindBarItemById(bar_, kMaskControls, 204, nullptr)->state & kItemDown);
    EXPECT_FALSE(IsWindowVisible(combo));
}

// The mouse over a control without the focus shows its tip below the row;
// over the focused control the tip closes.
TEST_F(BarControls, TheMouseOverAControlShowsItsTipUnlessTheControlHasTheFocus) {
    rsvd_appcb.ToolbarShowToolTips = 1;
    int row = -1;
    BarItem* item = FindBarItemById(bar_, kMaskControls, 204, &row);
    item->statusId = 15504;
    SetFocus(view_);
    SendMessageA(edit_, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    ASSERT_NE(bar_->tip, 0u);
    const TipPopup* tip = TipPopupOf(bar_->tip);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->statusId, 15504);
    EXPECT_EQ(tip->anchor.y, bar_->rowBottoms[row]);
    EXPECT_LT(tip->anchor.x, (item->left + item->right) / 2);  // a combo box's tip leaves its button
    SetFocus(edit_);
    SendMessageA(edit_, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(bar_->tip, 0u);
}

TEST_F(BarControls, ACommitOfAControlThatIsNoBarItemDoesNothing) {
    HWND other = CreateWindowExA(0, "Edit", "x", WS_CHILD, 0, 0, 10, 10, bar_->window, 0, 0, nullptr);
    SendMessageA(bar_->window, kMsgBarControlCommit, kBarEdit, static_cast<LPARAM>(other));
    EXPECT_TRUE(S().runs.empty());
    EXPECT_EQ(GetBarControlItemId(bar_->window, combo_), 204);
    EXPECT_EQ(GetBarControlCommand(bar_->window, combo_), 1103);
    EXPECT_EQ(GetBarControlItemId(bar_->window, other), 0);
    DestroyWindow(other);
}

}  // namespace
