// Buttons: what a click does to each kind's check and what it tells the
// parent; the mouse, Space and a disabled button; statics: icons, clicks
// and the classes' names.
#include <gtest/gtest.h>

#include "platform/controls/tests/control_fixture.h"
#include "platform/gdi/icons.h"
#include "platform/user/windows/coordinates.h"

namespace {

using ButtonTest = ControlTest;

TEST_F(ButtonTest, AClickChecksAsTheKindSays) {
    struct Case {
        DWORD style;
        std::vector<UINT> checks;  // after each of three clicks
    } cases[] = {
        {BS_PUSHBUTTON, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},  // the parent checks it
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_3STATE, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_RADIOBUTTON, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
        {BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED, BST_CHECKED}},
        {BS_OWNERDRAW, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        HWND b = Make("Button", c.style, 7, 10, 10, 80, 20, "Label");
        ASSERT_NE(b, 0u);
        Take();
        for (UINT want : c.checks) {
            SendMessageA(b, BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(want));
        }
        EXPECT_EQ(Take(), std::vector<Notice>(3, Command(7, BN_CLICKED)));
        DestroyWindow(b);
    }
    // Set by message: a two-state box takes "indeterminate" as checked.
    HWND box = Make("Button", BS_CHECKBOX, 8);
    SendMessageA(box, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    HWND three = Make("Button", BS_3STATE, 9);
    SendMessageA(three, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessageA(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_TRUE(Take().empty()) << "messages tell nothing";
}

TEST_F(ButtonTest, OptionButtonsClearTheirGroupOnly) {
    HWND a = Make("Button", BS_AUTORADIOBUTTON | WS_GROUP, 1);
    HWND b = Make("Button", BS_AUTORADIOBUTTON, 2);
    HWND c = Make("Button", BS_AUTORADIOBUTTON | WS_GROUP, 3);  // another group
    SendMessageA(c, BM_CLICK, 0, 0);
    SendMessageA(a, BM_CLICK, 0, 0);
    SendMessageA(b, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The checked option is its group's tab stop.
    EXPECT_FALSE(GetWindowLongA(a, GWL_STYLE) & WS_TABSTOP);
    EXPECT_TRUE(GetWindowLongA(b, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(ButtonTest, TheMouseSpaceAndDoubleClicks) {
    HWND b = Make("Button", BS_PUSHBUTTON, 4, 10, 10, 80, 20, "Go");
    // Pressed while the mouse is down on it; let go elsewhere: no click.
    SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    EXPECT_EQ(GetFocus(), b);
    SendMessageA(b, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 5));
    EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
    EXPECT_TRUE(Take().empty());
    Click(b, 5, 5);
    SendMessageA(b, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(b, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(Take(), std::vector<Notice>(2, Command(4, BN_CLICKED)));
    // A push button's second click is a click; an option button's tells of it.
    SendMessageA(b, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    HWND option = Make("Button", BS_AUTORADIOBUTTON, 5);
    SendMessageA(option, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(Take(), (std::vector<Notice>{Command(4, BN_CLICKED), Command(5, BN_DOUBLECLICKED)}));
    // Disabled: nothing.
    EnableWindow(b, FALSE);
    SendMessageA(b, BM_CLICK, 0, 0);
    EXPECT_TRUE(Take().empty());
    // Its kind answers the dialog manager.
    struct Code {
        DWORD style;
        LRESULT code;
    } codes[] = {{BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
                 {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
                 {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
                 {BS_AUTOCHECKBOX, DLGC_BUTTON},
                 {BS_GROUPBOX, DLGC_STATIC}};
    for (const Code& c : codes) {
        HWND k = Make("Button", c.style, 6);
        EXPECT_EQ(SendMessageA(k, WM_GETDLGCODE, 0, 0), c.code) << c.style;
        DestroyWindow(k);
    }
}

// A group box made after the option buttons it frames lies over them, yet
// the pointer finds the buttons through it.
TEST_F(ButtonTest, AGroupBoxLetsThePointerThroughToWhatItFrames) {
    HWND option = Make("Button", BS_RADIOBUTTON, 7, 20, 30, 60, 12, "Landscape");
    HWND group = Make("Button", BS_GROUPBOX, 8, 10, 10, 100, 60, "Orientation");
    ASSERT_NE(group, 0u);
    POINT at{30, 35};
    ClientToScreen(GetParent(option), &at);
    EXPECT_EQ(WindowFromPoint(at), option);
}

using StaticTest = ControlTest;

TEST_F(StaticTest, IconsClicksAndTheClassNames) {
    // "#n" with no module names the system's icons, the static takes their size.
    HWND icon = Make("Static", SS_ICON, 1, 10, 10, 5, 5, "#32515");
    ASSERT_NE(icon, 0u);
    EXPECT_EQ(static_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)), MessageBoxIcon(32515));
    RECT r{};
    GetClientRect(icon, &r);
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 32);
    const HICON other = LoadIconA(0, IDI_APPLICATION);
    EXPECT_EQ(static_cast<HICON>(SendMessageA(icon, STM_SETICON, other, 0)), MessageBoxIcon(32515));
    EXPECT_EQ(static_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)), other);
    for (WORD id = 32513; id <= 32516; ++id) EXPECT_NE(MessageBoxIcon(id), 0u) << id;
    EXPECT_EQ(MessageBoxIcon(32512), 0u);

    HWND quiet = Make("Static", SS_LEFT, 2, 10, 50, 50, 20, "Text");
    HWND notify = Make("Static", SS_LEFT | SS_NOTIFY, 3, 10, 80, 50, 20, "Text");
    Click(quiet, 2, 2);
    Click(notify, 2, 2);
    EXPECT_EQ(Take(), std::vector<Notice>{Command(3, STN_CLICKED)});
    EXPECT_EQ(SendMessageA(quiet, WM_GETDLGCODE, 0, 0), DLGC_STATIC);

    for (const char* name : {"Button", "Edit", "Static", "ListBox", "ComboBox", "ScrollBar"}) {
        HWND w = CreateWindowExA(0, name, "", WS_CHILD, 0, 0, 50, 50, parent, 0, 0, nullptr);
        ASSERT_NE(w, 0u) << name;
        char spelled[32];
        GetClassNameA(w, spelled, sizeof spelled);
        EXPECT_STREQ(spelled, name);
        DestroyWindow(w);
    }
}

}  // namespace
