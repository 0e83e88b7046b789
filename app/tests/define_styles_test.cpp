// Define Styles on the program as started with its sample drawing: a style
// typed into the dialog and added with OK is a style sheet of the document
// by its name, undone by Undo; one added with Add stays when the dialog is
// closed.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/scripted_drawing.h"
#include "dialogs/format/define_styles_dialog.h"
#include "platform/user/dialogs/dialogs.h"

namespace {

constexpr int kStyleNameBox = 10, kChangeButton = 3;

class DefineStylesStarted : public started_drawing::ScriptedDrawing {
protected:
    static void TypeName(HWND d, const char* name) {
        SetDlgItemTextA(d, kStyleNameBox, name);
        SendMessageA(d, WM_COMMAND, MAKELPARAM(kStyleNameBox, CBN_EDITUPDATE),
                     static_cast<LPARAM>(GetDlgItem(d, kStyleNameBox)));
    }
};

TEST_F(DefineStylesStarted, OkAddsTheTypedStyleAndUndoTakesItBack) {
    ASSERT_EQ(FindStyleByName(doc, "Heading"), kStyleNoStyle);
    scripted_owner::QueueScript(script, "Define Styles", [&](HWND d) {
        TypeName(d, "Heading");
        Click(d, IDOK);
    });
    EXPECT_EQ(RunCommand(window, kCmdDefineStylesDialog, nullptr), 0);
    const WORD made = FindStyleByName(doc, "Heading");
    ASSERT_NE(made, kStyleNoStyle) << "the style was not committed";
    StyleRecord r{};
    ASSERT_EQ(FillStyleDefinition(doc, made, &r), 0);
    EXPECT_STREQ(r.name, "Heading");

    EXPECT_EQ(RunCommand(window, kCmdUndo, nullptr), 0);
    EXPECT_EQ(FindStyleByName(doc, "Heading"), kStyleNoStyle);
}

TEST_F(DefineStylesStarted, AddCommitsWhileTheDialogStaysAndCloseKeepsTheStyle) {
    bool stayed = false;
    scripted_owner::QueueScript(script, "Define Styles", [&](HWND d) {
        TypeName(d, "Heading");
        Click(d, kChangeButton);  // reads "Add" for a new style
        stayed = !IsDialogEnded(d, nullptr);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RunCommand(window, kCmdDefineStylesDialog, nullptr), 0);
    EXPECT_TRUE(stayed);
    EXPECT_NE(FindStyleByName(doc, "Heading"), kStyleNoStyle);
}

}  // namespace
