// The Save As and Save Workspace dialogs: what a change of type does to the
// name and the workspace box, the version and extension a type gives, the
// checks of the chosen name, and Save As run through the dialog to the save
// command's record.
#include "dialogs/files/save_dialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "dialogs/tests/file_dialog_fixture.h"
#include "document/open/open_services.h"
#include "shell/commands/picture_commands.h"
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
        std::strcpy(record.file, path.c_str());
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
        RegisterOpenDocumentServices(nullptr);
        SetCommandHandler(kCmdExport, nullptr);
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

// Without the program's layout the name is completed after the dialog, and
// an export type's file goes to the picture export or to its converter
// add-on instead of the save; a checked read-only box makes the export
// read-only.
ExportRequest g_exported;
int g_exports = 0;
// The program's path (on drive Z:, the host's root) as the host names it.
std::string HostPath(std::string path) {
    if (path.rfind("Z:", 0) == 0) path.erase(0, 2);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
WORD FakeExport(ActionContext* context, void* parameter) {
    if (context->phase == 1) {
        g_exported = *static_cast<ExportRequest*>(parameter);
        ++g_exports;
        std::ofstream(HostPath(g_exported.path)) << "picture";
    }
    return 0;
}
std::string g_converted;
ErrorCode RunConverter(WORD command, const char* path) {
    g_converted = std::to_string(command) + " " + path;
    std::ofstream(HostPath(path)) << "drawing";
    return 0;
}

TEST_F(SaveDialogTest, WithoutTheLayoutTheNameIsCompletedAndExportTypesAreExported) {
    rsvd_appcb.CustomCommonDialog = 0;
    SetCommandHandler(kCmdExport, FakeExport);
    static OpenDocumentServices open;
    open = {};
    open.IsCommandAvailable = [](WORD) { return true; };
    open.IsAddonBound = [](WORD command) { return command == 1524; };
    open.RunBoundAddon = RunConverter;
    RegisterOpenDocumentServices(&open);
    SetAppString(APPCB_OFFSET(DrawingsFolder), dir.c_str());
    struct {
        int type;
        const char* typed;
        bool readOnlyBox;
        const char* saved;     // through 1285, with the workspace flag and version as given
        DWORD windows;
        DWORD version;
        const char* exported;  // through 1008
        const char* converted;
    } cases[] = {
        {2, "plan", false, "plan.pxt", 1, kSaveVersionCurrent, nullptr, nullptr},  // a template keeps its windows
        {0, "room.PXW", false, "room.PXW", 1, kSaveVersionCurrent, nullptr, nullptr},
        {3, "note", false, "note.pxd", 0, kSaveVersion2, nullptr, nullptr},
        {0, "odd.xyz", false, "odd.xyz", 0, kSaveVersionCurrent, nullptr, nullptr},  // no export type has it
        {10, "pic", true, nullptr, 0, 0, "pic.bmp", nullptr},  // the graphic type's extension
        {0, "shot.TIF", false, nullptr, 0, 0, "shot.TIF", nullptr},
        {0, "site.dxf", true, nullptr, 0, 0, nullptr, "site.dxf"},  // the converter's format
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        g_openedCount = g_exports = 0;
        g_converted.clear();
        Queue("Save As", [&](HWND dialog) {
            SendDlgItemMessageA(dialog, kFileTypeCombo, CB_SETCURSEL, static_cast<WPARAM>(c.type), 0);
            SendMessageA(dialog, WM_COMMAND, MAKELPARAM(kFileTypeCombo, CBN_SELCHANGE), 0);
            SetDlgItemTextA(dialog, kFileNameEdit, c.typed);
            CheckDlgButton(dialog, kReadOnlyBox, c.readOnlyBox ? 1 : 0);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        ActionContext context{};
        context.commandId = kCmdSaveAsDialog;
        context.phase = 1;
        EXPECT_EQ(SaveAsCommand(&context, nullptr), 0);
        ASSERT_EQ(g_openedCount, c.saved ? 1 : 0);
        ASSERT_EQ(g_exports, c.exported ? 1 : 0);
        if (c.saved) {
            const std::string path = g_opened.path;
            const std::string name = std::string("\\") + c.saved;
            EXPECT_EQ(path.substr(path.size() - name.size()), name);
            EXPECT_EQ(g_opened.windowChoice, c.windows);
            EXPECT_EQ(g_opened.version, c.version);
            WORD offsets[2] = {};
            std::memcpy(offsets, g_opened.path + 530, sizeof offsets);
            EXPECT_EQ(path.substr(offsets[0]), c.saved);
            EXPECT_EQ(path.substr(offsets[1] - 1), std::strrchr(c.saved, '.'));
        }
        std::string written;
        if (c.exported) {
            EXPECT_EQ(g_exported.size, sizeof(ExportRequest));
            const DWORD findFilter = g_exported.findFilter;  // a packed field: read by value
            EXPECT_EQ(findFilter, 1u);
            written = g_exported.path;
            EXPECT_EQ(written.substr(written.size() - std::strlen(c.exported)), c.exported);
        }
        if (c.converted) {
            EXPECT_EQ(g_converted.substr(0, 5), "1524 ");
            written = g_converted.substr(5);
            EXPECT_EQ(written.substr(written.size() - std::strlen(c.converted)), c.converted);
        }
        if (!written.empty()) {
            struct stat st {};
            written = HostPath(written);
            ASSERT_EQ(stat(written.c_str(), &st), 0) << written;
            EXPECT_EQ((st.st_mode & S_IWUSR) == 0, c.readOnlyBox) << "the read-only box decides the attribute";
            chmod(written.c_str(), 0644);
        }
    }
    // The converter gone: its format has no one to write it.
    open.IsAddonBound = [](WORD) { return false; };
    Queue("Save As", [&](HWND dialog) {
        SetDlgItemTextA(dialog, kFileNameEdit, "site2.dxf");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    ActionContext context{};
    context.commandId = kCmdSaveAsDialog;
    context.phase = 1;
    g_converted.clear();
    SaveAsCommand(&context, nullptr);
    EXPECT_EQ(g_converted, "");
    RegisterOpenDocumentServices(nullptr);
    SetCommandHandler(kCmdExport, nullptr);
}

// Cancel is a cancel for whoever asked for Save As; Save Workspace only
// marks nothing done.
TEST_F(SaveDialogTest, CancelGivesThirteenForSaveAsOnly) {
    for (WORD command : {kCmdSaveAsDialog, kCmdSaveWorkspaceDialog}) {
        SetCommandHandler(kCmdSaveWorkspaceCommand, FakeOpen);
        Queue(command == kCmdSaveAsDialog ? "Save As" : "Save Workspace",
              [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
        ActionContext context{};
        context.commandId = command;
        context.phase = 1;
        const WORD err = command == kCmdSaveAsDialog ? SaveAsCommand(&context, nullptr)
                                                     : SaveWorkspaceDialogCommand(&context, nullptr);
        EXPECT_EQ(err, command == kCmdSaveAsDialog ? kErrCancel : 0);
        EXPECT_TRUE(context.resultFlags & kResultNothingDone);
    }
    EXPECT_EQ(g_openedCount, 0);
}

}  // namespace
