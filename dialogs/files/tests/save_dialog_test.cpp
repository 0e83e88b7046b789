// The Save As and Save Workspace dialogs: what a change of type does to the
// name and the workspace box, the version and extension a type gives, the
// checks of the chosen name, and Save As run through the dialog to the save
// command's record.
#include "dialogs/files/save_dialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "dialogs/tests/file_dialog_fixture.h"
#include "platform/user/dialogs/message_box.h"

namespace {

using namespace file_dialog_test;

class SaveDialogTest : public FileDialogTest {
protected:
    void SetUp() override {
        FileDialogTest::SetUp();
        SetAlertResponse(0);
        SetCommandHandler(kCmdSaveFileAsCommand, FakeOpen);
    }
    // The record of Save As with the path chosen in the type at the position.
    void Choose(const std::string& path, int type) {
        PrepareFileDialog(&record, kCmdSaveAsDialog, nullptr, {});
        std::strcpy(record.params.path, path.c_str());
        record.open.nFilterIndex = static_cast<DWORD>(type + 1);
    }
    // The answer and what the box said (headless, the box goes to stderr).
    int Validate(int response, std::string* said) {
        SetAlertResponse(response);
        testing::internal::CaptureStderr();
        const int r = ValidateSaveName(0, &record);
        *said = testing::internal::GetCapturedStderr();
        return r;
    }
    void TearDown() override {
        FreeFileDialog(&record);
        FileDialogTest::TearDown();
    }
    FileDialogRecord record;
};

TEST_F(SaveDialogTest, TheTypeDecidesTheNameTheVersionAndTheWorkspaceBox) {
    const std::vector<FileType> types = FileTypesOfMask(kTypesSaveAs);
    struct {
        int type;
        const char* typed;
        const char* renamed;
        const char* completed;
        DWORD version;
        WorkspaceBoxState box;
    } cases[] = {
        {0, "plan.pxs", "plan.pxd", "plan.pxs", kSaveVersionCurrent, {true, 1}},
        {1, "plan.pxd", "plan.pxs", "plan.pxd", kSaveVersionCurrent, {true, 0}},
        {5, "plan", "plan", "plan.pxt", kSaveVersion2, {true, 1}},
        {6, "a.b\\PLAN.PXD", "a.b\\PLAN.PXD", "a.b\\PLAN.PXD", kSaveVersion3, {true, 1}},
        {9, "old", "old", "old", kSaveVersionCurrent, {false, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_LT(static_cast<size_t>(c.type), types.size());
        const FileType& t = types[static_cast<size_t>(c.type)];
        EXPECT_EQ(NameForType(c.typed, t), c.renamed);
        EXPECT_EQ(WithTypeExtension(c.typed, t, "pxd"), c.type == 9 ? "old.bmp" : c.completed);
        EXPECT_EQ(SaveVersionOfType(kCmdSaveAsDialog, c.type), c.version);
        const WorkspaceBoxState box = WorkspaceBoxForType(c.type, 1);
        EXPECT_EQ(box.enabled, c.box.enabled);
        EXPECT_EQ(box.checked, c.box.checked);
    }
    EXPECT_EQ(WorkspaceBoxForType(0, 0).checked, 0u);  // a drawing keeps the box as it was
    EXPECT_EQ(SaveVersionOfType(kCmdSaveWorkspaceDialog, 5), kSaveVersionCurrent);
}

TEST_F(SaveDialogTest, AChosenNameIsCheckedBeforeTheDialogCloses) {
    std::string said;
    // A new name in the drawing type: accepted without a question.
    Choose(dir + "/new.pxd", 0);
    EXPECT_EQ(Validate(0, &said), 1);
    EXPECT_EQ(said, "");
    // An odd extension asks; No keeps the dialog open.
    Choose(dir + "/new.txt", 0);
    EXPECT_EQ(Validate(IDNO, &said), 0);
    Choose(dir + "/new.txt", 5);
    record.saveVersion = kSaveVersion2;
    EXPECT_EQ(Validate(IDYES, &said), 1);
    EXPECT_EQ(record.saveVersion, kSaveVersionCurrent);  // saved as a drawing of today
    // An existing file asks to be replaced.
    std::ofstream(dir + "/Old.pxd") << "x";
    Choose(dir + "/Old.pxd", 0);
    EXPECT_EQ(Validate(IDNO, &said), 0);
    EXPECT_EQ(Validate(0, &said), 1);
    EXPECT_NE(said.find("Do you want to replace the existing 'Old.pxd'?"), std::string::npos) << said;
    // A read-only one is refused with its name lower-cased.
    chmod((dir + "/Old.pxd").c_str(), 0444);
    EXPECT_EQ(Validate(0, &said), 0);
    EXPECT_NE(said.find("'old.pxd' is read-only."), std::string::npos) << said;
    chmod((dir + "/Old.pxd").c_str(), 0644);
    // A folder that is not there.
    Choose(dir + "/gone/new.pxd", 0);
    EXPECT_EQ(Validate(0, &said), 0);
    EXPECT_NE(said, "");
}

TEST_F(SaveDialogTest, SaveAsHandsThePathAndTheVersionOfTheTypeToTheSaveCommand) {
    SetAppString(APPCB_OFFSET(DrawingsFolder), dir.c_str());
    Queue("Save As", [&](HWND dialog) {
        SendDlgItemMessageA(dialog, kFileTypeCombo, CB_SETCURSEL, 5, 0);  // version 2 template
        SendMessageA(dialog, WM_COMMAND, MAKELPARAM(kFileTypeCombo, CBN_SELCHANGE), 0);
        SetDlgItemTextA(dialog, kFileNameEdit, "plan");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    ActionContext context{};
    context.commandId = kCmdSaveAsDialog;
    context.phase = 1;
    EXPECT_EQ(SaveAsCommand(&context, nullptr), 0);
    ASSERT_EQ(g_openedCount, 1);
    const std::string path = g_opened.path;
    EXPECT_EQ(path.substr(path.size() - 9), "\\plan.pxt");
    EXPECT_EQ(g_opened.version, kSaveVersion2);
    EXPECT_EQ(g_opened.windowChoice, 1u);  // a template saves its workspace
}

}  // namespace
