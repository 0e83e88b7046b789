// Dialogs as a user meets them in the started program: the focus on the
// first field when one opens, so that what is typed goes into it; the Zoom
// dialog's choices taken by clicks.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "drawwin/view/view_record.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"

namespace {

using namespace user_input;

class DialogFocus : public started_drawing::ScriptedDrawing {
protected:
    static std::string Text(HWND w) {
        char text[256] = {};
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
};

// Edit > Find... opens with the focus in its Find box: typed letters go
// into it and press none of the dialog's buttons.
TEST_F(DialogFocus, FindOpensWithTheFocusInItsFindBox) {
    constexpr int kFindBox = 10;
    HWND box = 0;
    bool inBox = false;
    std::string typed;
    bool open = false;
    WhenOpen(script, "Find", [&](HWND d) {
        box = GetDlgItem(d, kFindBox);
        Type("rwa");
        WhenOpen(script, "Find", [&, d](HWND) {
            const HWND f = GetFocus();
            inBox = f && (f == box || IsChild(box, f));  // the box's own field has it
            typed = Text(box);
            open = IsWindow(d) && IsWindowVisible(d);
            ClickControl(d, IDCANCEL);
        });
    });
    Menu('E', 'F');
    Idle();
    ASSERT_NE(box, 0u) << "Edit > Find... opened no Find dialog";
    EXPECT_TRUE(inBox) << "the focus is elsewhere";
    EXPECT_EQ(typed, "rwa");
    EXPECT_TRUE(open) << "a typed letter pressed a button";
}

// View > Zoom > Custom...: the page is shown whole, which the Percent
// field names; a click on 200% chooses it and OK zooms the window to it.
TEST_F(DialogFocus, TheZoomDialogTakesAClickOnItsChoices) {
    constexpr int k200 = 16, kPercentField = 19;
    std::string before, after;
    bool checked = false;
    WhenOpen(script, "Zoom", [&](HWND d) {
        before = Text(GetDlgItem(d, kPercentField));
        ClickControl(d, k200);
        WhenOpen(script, "Zoom", [&, d](HWND) {
            checked = IsDlgButtonChecked(d, k200) == BST_CHECKED;
            after = Text(GetDlgItem(d, kPercentField));
            ClickControl(d, IDOK);
        });
    });
    Menu('V', 'Z');
    Press('C');
    Idle();
    EXPECT_EQ(before, "Page") << "the field of the whole page";
    EXPECT_TRUE(checked) << "the click on 200% was not taken";
    EXPECT_EQ(after, "200");
    EXPECT_NEAR(view->setZoom, 2.0, 1e-9);
}

}  // namespace
