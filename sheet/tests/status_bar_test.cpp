/*
 * Runs the status bar's functions against a fake shell and checks what they ask of it. The
 * services in kShell append a line to g.log for effects such as drawing, and answer questions from
 * flags in g. A test sets the flags, makes its calls and then compares the log or the panes'
 * texts. The fixture resets g and registers the services before each test. Window handles are
 * plain numbers here, with 77 for the bar.
 */
#include "sheet/status_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"

namespace {

// A pane of the fake bar. room is the number of characters it takes without the NUL, as a room of
// 8 holds "Width = " whole; text is larger than the largest room used, 40, so the NUL fits too.
struct FakeItem {
    WORD id;
    char text[64];
    int room;
};

struct FakeShell {
    std::vector<FakeItem> items;
    StatusModeFields fields{};
    std::vector<std::string> log;
    bool busy = false;
    bool inPlace = false;
    bool minimised = false;
    bool maximised = false;
    int tipStyle = 0;
    bool tipResources = true;
};
FakeShell g;

// The first-item and next-item services both end in this lookup, and the null past the last pane
// ends a walk. The next index is worked out from the item's address less g.items.data(), so the
// vector must not grow during a walk.
void* ItemAfter(size_t i) { return i < g.items.size() ? &g.items[i] : nullptr; }

// Filled by position, so the lambdas must stand in the order of the members of StatusBarServices.
// They capture nothing and reach the test's state through the global g.
const StatusBarServices kShell = {
    [](WORD kind) -> HWND {
        g.log.push_back("create " + std::to_string(kind));
        return 77;
    },
    [](HWND bar) -> StatusModeFields* { return bar == 77 ? &g.fields : nullptr; },
    [](HWND, DWORD mask) -> void* {
        // Fails whichever test is running if a walk starts with another mask.
        EXPECT_EQ(mask, kPaneItemMask);
        return ItemAfter(0);
    },
    [](HWND, DWORD, void* item) -> void* { return ItemAfter(static_cast<FakeItem*>(item) - g.items.data() + 1); },
    [](void* item) { return static_cast<FakeItem*>(item)->id; },
    [](void* item, int* room) -> char* {
        *room = static_cast<FakeItem*>(item)->room;
        return static_cast<FakeItem*>(item)->text;
    },
    [](HWND, void* item) { g.log.push_back("redraw " + std::to_string(static_cast<FakeItem*>(item)->id)); },
    [](HWND) { g.log.push_back("free fonts"); },
    [](HWND) -> ErrorCode { return 0; },
    [](HWND) -> ErrorCode { return 0; },
    [](HWND, WORD style, DWORD, DWORD) -> ErrorCode {
        g.log.push_back("place " + std::to_string(style));
        return 0;
    },
    [](int) { g.log.push_back("refresh"); },
    [](HWND, bool show) { g.log.push_back(show ? "show" : "hide"); },
    [](HWND window) { g.log.push_back("destroy " + std::to_string(window)); },
    []() -> HWND { return 5; },
    []() { return true; },
    []() { return g.minimised; },
    []() { return g.maximised; },
    []() { return g.busy; },
    []() -> void* { return g.inPlace ? &g : nullptr; },
    [](void*, const char* text) { g.log.push_back(std::string("container ") + text); },
    [](int index) -> COLORREF { return static_cast<COLORREF>(index); },
    [](HWND, COLORREF bg, COLORREF fg, const char* text) {
        // The colour service hands back its index as the colour, so the numbers logged are the
        // indexes asked for: "2/9" is background 2 and text 9.
        g.log.push_back("caption " + std::to_string(bg) + "/" + std::to_string(fg) + " " + text);
    },
    [](HWND) { g.log.push_back("title"); },
    [](HWND, HDC, const char* text, bool edge) {
        g.log.push_back(std::string("draw ") + text + (edge ? " clipped" : ""));
    },
    [](HWND) { g.log.push_back("erase"); },
    [](HWND tip) -> void* { return tip == 9 ? &g : nullptr; },
    [](void*) { return g.tipResources; },
    [](void*) { return static_cast<WORD>(g.tipStyle); },
    [](HWND) -> HDC { return 3; },
    [](HWND) { g.log.push_back("end paint"); },
    [](void*, HDC) { g.log.push_back("region tip"); },
    [](void*, HDC) { g.log.push_back("pointer tip"); },
    [](void*, HDC) { g.log.push_back("rectangle tip"); },
};

class StatusBar : public ::testing::Test {
protected:
    void SetUp() override {
        LoadEditionLibrary();
        // Also empties the log and clears the flags, so nothing carries over from the test before.
        g = FakeShell{};
        // Pane n is the item with id 500 + n. Pane 3 is 503 at index 2, so a lookup by position
        // would pick the wrong one.
        g.items = {{500, "", 40}, {502, "12 in", 8}, {503, "", 8}, {510, "kept", 8}};
        RegisterStatusBarServices(&kShell);
        rsvd_appcb.StatusBarWindow = 77;
        rsvd_appcb.ToolbarStyle = 1;
        rsvd_appcb.PlatformKind = 'n';
    }
    void TearDown() override {
        // The registration and the window number are global state; both are withdrawn so that
        // later tests do not run on them.
        RegisterStatusBarServices(nullptr);
        rsvd_appcb.StatusBarWindow = 0;
    }
};

TEST_F(StatusBar, ModeTextDrawnOnceAndClearedFromSourceFive) {
    SetStatusMode(2325, 0);
    SetStatusMode(2325, 0);
    // The second call changes nothing and so draws nothing. The text is clipped at an edge while
    // the window is not maximised; the drawing further down, made when maximised, is not.
    EXPECT_EQ(g.log, (std::vector<std::string>{"draw Move clipped"}));
    SetStatusMode(2325, 5);
    EXPECT_EQ(g.log.back(), "erase");
    EXPECT_STREQ(g.fields.modeText, "");
    g.maximised = true;
    // Of the 200 characters 127 are kept, and a text given directly sets the mode number to
    // kModeTextGiven.
    SetStatusModeText(std::string(200, 'm').c_str(), 0);
    EXPECT_EQ(g.log.back(), "draw " + std::string(127, 'm'));
    EXPECT_EQ(g.fields.modeId, kModeTextGiven);
    size_t n = g.log.size();
    SetStatusModeText(std::string(150, 'm').c_str(), 1);  // the same once cut
    EXPECT_EQ(g.log.size(), n);
    SetStatusModeText(nullptr, 0);
    EXPECT_EQ(g.log.back(), "erase");
    SetStatusModeText("", 0);  // already empty: nothing
    EXPECT_EQ(g.log.size(), n + 1);
}

TEST_F(StatusBar, CaptionStylesAndTheContainer) {
    // Style 2 sends the mode text to the caption, and mode 0 brings the title back. Minimising
    // returns the text to the bar, and an in-place container goes before both, since the style and
    // the minimised flag are still set when it is tried.
    rsvd_appcb.ToolbarStyle = 2;
    SetStatusMode(kModeReady, 0);
    SetStatusMode(0, 0);
    EXPECT_EQ(g.log, (std::vector<std::string>{"caption 2/9 Ready", "title"}));
    g.minimised = true;
    SetStatusMode(2323, 0);
    EXPECT_EQ(g.log.back(), "draw Draw clipped");
    g.inPlace = true;
    SetStatusMode(2324, 0);
    EXPECT_EQ(g.log.back(), "container Edit");
    // Pane texts are left alone while editing in place.
    ShowStatusMessage(kModeReady);
    EXPECT_STREQ(g.items[0].text, "");
}

// The end of the wait puts back the message "Wait" stood in for: the last
// one asked for while busy, else "Ready"; a message shown since is kept.
TEST_F(StatusBar, TheEndOfTheWaitShowsTheMessageItStoodFor) {
    struct Case {
        UINT asked;  // while busy; 0 for none
        const char* shown;
    };
    // Both cases run on the same bar, so the second also shows that "Move", remembered in the
    // first wait, is forgotten once that wait has ended.
    for (const Case& c : {Case{2325, "Move"}, Case{0, "Ready"}}) {
        SCOPED_TRACE(c.shown);
        ShowStatusMessage(2323);  // something else first
        g.busy = true;
        ShowStatusMessage(c.asked ? c.asked : kModeWait);
        EXPECT_STREQ(g.items[0].text, "Wait");
        g.busy = false;
        EndStatusWait();
        EXPECT_STREQ(g.items[0].text, c.shown);
    }
    ShowStatusMessage(2325);
    EndStatusWait();  // no wait: left alone
    EXPECT_STREQ(g.items[0].text, "Move");
}

TEST_F(StatusBar, PanesAndMessages) {
    g.busy = true;
    ShowStatusMessage(kModeReady);
    EXPECT_STREQ(g.items[0].text, "Wait");
    g.busy = false;
    ShowStatusMessage(kModeReady);
    EXPECT_STREQ(g.items[0].text, "Ready");
    g.log.clear();
    ShowStatusMessage(kModeReady);  // already shown
    EXPECT_TRUE(g.log.empty());

    ShowStatusPrompt(3, 412);  // "Width = " cut to the item's 8 characters
    EXPECT_STREQ(g.items[2].text, "Width = ");
    SetStatusPaneText(3, "Width = 2 in");
    EXPECT_STREQ(g.items[2].text, "Width = ");  // the same once cut: not redrawn
    EXPECT_EQ(g.log, (std::vector<std::string>{"redraw 503"}));
    ClearStatusPanes();
    EXPECT_STREQ(g.items[1].text, "");
    EXPECT_STREQ(g.items[2].text, "");
    EXPECT_STREQ(g.items[3].text, "kept");  // 510 is past the panes cleared
    // One redraw from the prompt and one each for 502 and 503; a third pane cleared would make
    // four.
    EXPECT_EQ(g.log.size(), 3u);
}

TEST_F(StatusBar, ShowHideAndTheViewCommand) {
    WORD state = 0;
    // Command 9 reports the state: 3 with the bar and 2 without, so the low bit tells whether it
    // is there.
    ASSERT_EQ(StatusBarCommand(9, &state), 0);
    EXPECT_EQ(state, 3);
    ASSERT_EQ(StatusBarCommand(1, nullptr), 0);
    EXPECT_EQ(rsvd_appcb.StatusBarWindow, 0u);
    EXPECT_EQ(rsvd_appcb.StatusDisplay, 0);
    StatusBarCommand(9, &state);
    EXPECT_EQ(state, 2);
    // Without a bar every text operation does nothing.
    g.log.clear();
    SetStatusMode(2325, 0);
    ShowStatusMessage(2320);
    ClearStatusPanes();
    EXPECT_TRUE(g.log.empty());

    rsvd_appcb.ToolbarStyle = 3;
    ASSERT_EQ(StatusBarCommand(2, nullptr), 0);
    EXPECT_EQ(rsvd_appcb.StatusBarWindow, 77u);
    EXPECT_EQ(rsvd_appcb.StatusDisplay, 1);
    // The whole sequence is compared: the new bar is hidden first and shown last, after it has
    // been placed and the layout refreshed.
    EXPECT_EQ(g.log, (std::vector<std::string>{"create 3", "hide", "free fonts", "place 3", "refresh", "show"}));
}

TEST_F(StatusBar, TipsPaintByTheirStyle) {
    // Bit 0 decides before bit 2: 5 has both and still paints the region tip. With neither bit the
    // rectangle is painted.
    struct Case {
        int style;
        const char* drawn;
    } cases[] = {{1, "region tip"}, {5, "region tip"}, {4, "pointer tip"}, {0, "rectangle tip"}};
    for (const Case& c : cases) {
        g.log.clear();
        g.tipStyle = c.style;
        EXPECT_TRUE(PaintTipWindow(9));
        EXPECT_EQ(g.log, (std::vector<std::string>{c.drawn, "end paint"}));
    }
    // Painting is refused for a tip without its resources, and for window 8, which the fake shell
    // does not know as a tip.
    g.tipResources = false;
    EXPECT_FALSE(PaintTipWindow(9));
    EXPECT_FALSE(PaintTipWindow(8));
}

}  // namespace
