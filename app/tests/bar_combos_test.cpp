// Combo boxes as a user works them in the started program: the top bar's
// style box dropped by a click and a choice made on its list, the size box
// by keys, a dialog's list, the list closed by Escape and by a press
// elsewhere; and the texts the bar's boxes show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "controlbars/bar_records.h"
#include "controlbars/control_bar.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/user/dialogs/control_messages.h"

namespace {

using namespace user_input;

constexpr WORD kStyleBox = 200, kSizeBox = 206;
constexpr int kPaperCombo = 0x471;  // Page Setup's paper list

class BarCombos : public started_drawing::ScriptedDrawing {
protected:
    void SetUp() override {
        ScriptedDrawing::SetUp();
        if (HasFatalFailure()) return;
        Idle();  // the bars fill their boxes once the program is idle
    }
    HWND Box(WORD id) {
        ControlBar* bar = ControlBarOf(TopBarWindow());
        BarItem* item = bar ? FindBarItemById(bar, kMaskControls, id, nullptr) : nullptr;
        return item ? item->control : 0;
    }
    static std::string Text(HWND w) {
        char text[128] = {};
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
    static std::string ItemText(HWND combo, int i) {
        char text[128] = {};
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        return text;
    }
    static bool Dropped(HWND combo) { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
    // The shown dropped list of a combo box: the topmost "ComboLBox" shown.
    static HWND ShownList() {
        for (HWND w = GetTopWindow(0); w; w = GetWindow(w, GW_HWNDNEXT)) {
            char name[16] = {};
            GetClassNameA(w, name, sizeof name);
            if (IsWindowVisible(w) && std::string(name) == "ComboLBox") return w;
        }
        return 0;
    }
    // A click on the item of the shown list.
    static void ClickItem(HWND list, int i) {
        RECT r{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        ClickAt(ScreenOf(list, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    }
    static int Other(HWND combo, const std::string& than) {
        const int n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            if (ItemText(combo, i) != than) return i;
        return -1;
    }
    // The middle of the page on the screen.
    POINT PageMiddle() {
        RECT r{};
        GetClientRect(window, &r);
        return ScreenOf(window, POINT{r.right / 2, r.bottom / 2});
    }
};

TEST_F(BarCombos, TheStyleBoxDropsByAClickAndTakesTheChoice) {
    const HWND box = Box(kStyleBox);
    ASSERT_NE(box, 0u) << "no style box in the top bar";
    const std::string before = Text(box);
    ASSERT_FALSE(before.empty());
    ClickAt(Middle(box));
    Idle();
    ASSERT_TRUE(Dropped(box)) << "a click on the style box dropped no list";
    const HWND list = ShownList();
    ASSERT_NE(list, 0u);
    RECT field{}, shown{};
    GetWindowRect(box, &field);
    GetWindowRect(list, &shown);
    EXPECT_EQ(shown.top, field.bottom) << "the list drops under the box";
    const int other = Other(box, before);
    ASSERT_GE(other, 0) << "the style box lists no other style";
    const std::string chosen = ItemText(box, other);
    ClickItem(list, other);
    Idle();
    EXPECT_FALSE(Dropped(box));
    EXPECT_FALSE(IsWindowVisible(list));
    // The drawing's default style changed: the refreshed box keeps showing it.
    EXPECT_EQ(Text(box), chosen);
}

TEST_F(BarCombos, TheSizeBoxShowsItsSizeAndDropsByKeys) {
    const HWND box = Box(kSizeBox);
    ASSERT_NE(box, 0u) << "no size box in the top bar";
    EXPECT_EQ(Text(box), "10pt.") << "the size as its list writes it";
    EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 3) << "selected in its list";
    const HWND field = GetWindow(box, GW_CHILD);
    ASSERT_NE(field, 0u);
    RECT shownField{};
    GetClientRect(field, &shownField);
    HDC dc = GetDC(field);
    SelectObject(dc, static_cast<HGDIOBJ>(SendMessageA(field, WM_GETFONT, 0, 0)));
    SIZE text{};
    GetTextExtentPoint32A(dc, "100%", 4, &text);
    ReleaseDC(field, dc);
    EXPECT_GE(shownField.right, text.cx) << "the box's field is too narrow for its text";
    ClickAt(Middle(field));
    Idle();
    ASSERT_EQ(GetFocus(), field);
    Press(0x73);  // F4
    Idle();
    ASSERT_TRUE(Dropped(box)) << "F4 dropped no list";
    Press(VK_DOWN);
    Idle();
    EXPECT_TRUE(Dropped(box)) << "Down moves in the dropped list";
    EXPECT_EQ(Text(box), "12pt.");
    Press(VK_ESCAPE);
    Idle();
    EXPECT_FALSE(Dropped(box));
    EXPECT_EQ(Text(box), "10pt.") << "Escape takes the choice back";
    // Alt+Down drops it too; Enter takes the choice.
    KeyDown(VK_MENU);
    Press(VK_DOWN);
    KeyUp(VK_MENU);
    Idle();
    ASSERT_TRUE(Dropped(box)) << "Alt+Down dropped no list";
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_RETURN);
    Idle();
    EXPECT_FALSE(Dropped(box));
    EXPECT_EQ(Text(box), "14pt.");
}

TEST_F(BarCombos, AListClosesOnEscapeAndOnAPressElsewhere) {
    const HWND box = Box(kStyleBox);
    ASSERT_NE(box, 0u);
    const std::string before = Text(box);
    ClickAt(Middle(box));
    Idle();
    ASSERT_TRUE(Dropped(box));
    Press(VK_DOWN);
    Press(VK_ESCAPE);
    Idle();
    EXPECT_FALSE(Dropped(box));
    EXPECT_EQ(Text(box), before);
    EXPECT_EQ(ShownList(), 0u);
    ClickAt(Middle(box));
    Idle();
    ASSERT_TRUE(Dropped(box));
    Press(VK_DOWN);
    ClickAt(PageMiddle());
    Idle();
    EXPECT_FALSE(Dropped(box)) << "a press on the page left the list dropped";
    EXPECT_EQ(ShownList(), 0u);
    EXPECT_EQ(Text(box), before);
}

// Page Setup's paper list drops by a click and shows the paper clicked on
// its list.
TEST_F(BarCombos, ADialogsListDropsAndTakesTheChoice) {
    std::string chosen, shown;
    bool dropped = false;
    WhenOpen(script, "Page Setup", [&](HWND d) {
        const HWND combo = GetDlgItem(d, kPaperCombo);
        ClickAt(Middle(combo));
        WhenOpen(script, "Page Setup", [&, d, combo](HWND) {
            dropped = Dropped(combo);
            const HWND list = ShownList();
            const int other = Other(combo, Text(combo));
            if (!list || other < 0) {
                ClickControl(d, IDCANCEL);
                return;
            }
            chosen = ItemText(combo, other);
            ClickItem(list, other);
            // The click's messages come after the script's own: look again
            // until the list has closed (or give up).
            auto check = std::make_shared<std::function<void(int)>>();
            *check = [&, d, combo, check](int tries) {
                WhenOpen(script, "Page Setup", [&, d, combo, check, tries](HWND) {
                    if (Dropped(combo) && tries > 0) {
                        (*check)(tries - 1);
                        return;
                    }
                    shown = Dropped(combo) ? "dropped" : Text(combo);
                    if (Dropped(combo)) Press(VK_ESCAPE);
                    ClickControl(d, IDCANCEL);
                    *check = nullptr;
                });
            };
            (*check)(20);
        });
    });
    Menu('F', 'U');
    Idle();
    EXPECT_TRUE(dropped) << "a click on the paper list dropped nothing";
    EXPECT_FALSE(chosen.empty());
    EXPECT_EQ(shown, chosen);
}

}  // namespace
