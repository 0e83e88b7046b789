// The file and window commands in the program as started: File > Save As
// (the dialog names a new file, the save command writes it, the document
// takes its name, and the file opens again with the drawing in it), Save,
// Close and Close Window (the document goes with its windows, or stays
// whole when the question is cancelled), and Guides on the drawing view.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tests/scripted_drawing.h"
#include "core/files/control_text_fields.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/tests/scripted_owner.h"
#include "core/docinfo/doc_info_stream.h"
#include "core/docinfo/pictures.h"
#include "core/docinfo/summary_info.h"
#include "document/documents/document_block_types.h"
#include "document/open/recent_file_commands.h"
#include "document/store/file_store.h"
#include "document/store/save_versions.h"
#include "platform/com/storage.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/menus/menus.h"
#include "shell/commands/file_commands.h"
#include "shell/commands/window_commands.h"

namespace {

namespace fs = std::filesystem;

// The started drawing with a window that scripts the dialogs it opens.
class SaveAsInTheProgram : public started_drawing::ScriptedDrawing {};

TEST_F(SaveAsInTheProgram, TheChosenFileIsWrittenNamedAndOpensAgain) {
    const fs::path saved = fs::path(TestRootDir()) / "resaved.pxd";
    fs::remove(saved);
    const DWORD pages = CountForegroundPages(doc);
    ASSERT_GT(pages, 0u);
    doc->dirty = 1;
    scripted_owner::QueueScript(script, "Save As", [](HWND dialog) {
        ASSERT_NE(dialog, 0u) << "no Save As dialog";
        SetDlgItemTextA(dialog, kFileNameEdit, "resaved");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ExecuteMenuCommand(window, kCmdSaveAsDialogCommand), 0);
    ASSERT_TRUE(fs::exists(saved)) << "nothing written";
    EXPECT_EQ(doc->dirty, 0u);
    const std::string name = StoreFileName(doc->root->root);
    EXPECT_EQ(name.substr(name.find_last_of("/\\") + 1), "resaved.pxd") << name;
    // Closed, the saved file opens again at once.
    EXPECT_EQ(ExecuteMenuCommand(window, kCmdClose), 0);
    started_drawing::Pump();
    EXPECT_FALSE(IsOpenDocument(doc));
    doc = nullptr;
    ASSERT_EQ(OpenFileByName(saved.string().c_str(), false), 0);
    doc = FirstDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CountForegroundPages(doc), pages);
}

TEST_F(SaveAsInTheProgram, SaveWritesTheDocumentsOwnFile) {
    const std::string name = StoreFileName(doc->root->root);
    const fs::path file = fs::path(TestRootDir()) /
                          (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pxd");
    const auto size = fs::file_size(file);
    fs::resize_file(file, size + 1);  // a byte the save does not write
    doc->dirty = 1;
    EXPECT_EQ(ExecuteMenuCommand(window, kCmdSave), 0);
    EXPECT_EQ(doc->dirty, 0u);
    EXPECT_EQ(std::string(StoreFileName(doc->root->root)), name);
    EXPECT_NE(fs::file_size(file), size + 1) << "the file was not written again";
}

// Yes at closing: the document's question saves through Save.
TEST_F(SaveAsInTheProgram, SavingAtCloseGoesThroughSave) {
    const fs::path file = fs::path(TestRootDir()) /
                          (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pxd");
    const auto size = fs::file_size(file);
    fs::resize_file(file, size + 1);  // a byte the save does not write
    doc->dirty = 1;
    EXPECT_EQ(AskSaveChanges(doc, kCloseSave), 0);
    EXPECT_EQ(doc->dirty, 0u);
    EXPECT_NE(fs::file_size(file), size + 1) << "the file was not written again";
}

TEST_F(SaveAsInTheProgram, GuidesHideAndShowOnTheDrawingView) {
    const DWORD before = view->guideDisplay;
    EXPECT_EQ(ExecuteMenuCommand(window, kCmdGuides), 0);
    EXPECT_EQ(view->guideDisplay, before ? 0u : 1u);
    EXPECT_EQ(rsvd_appcb.GuideDisplay, view->guideDisplay);
    EXPECT_EQ(ExecuteMenuCommand(window, kCmdGuides), 0);
    EXPECT_EQ(view->guideDisplay, before);
}

// Saved under a new name through the body of Save As, in a format, with the
// document's save-preview byte as given.
class SavedFormats : public SaveAsInTheProgram {
protected:
    fs::path SaveAs(const char* name, DWORD version, BYTE preview) {
        const fs::path path = fs::path(TestRootDir()) / name;
        fs::remove(path);
        doc->root->address[kRootSavePreview] = preview;
        FileCommandParams p{};
        p.size = sizeof p;
        std::strncpy(p.path, path.string().c_str(), sizeof p.path - 1);
        p.version = version;
        EXPECT_EQ(RunCommandWithText(doc, kCmdSaveFileAsBody, &p), 0);
        EXPECT_TRUE(fs::exists(path)) << name;
        return path;
    }
    // Whether the file's storage holds the stream (read from a copy: the
    // saved file stays locked in this process).
    static bool HasStream(const fs::path& file, const OLECHAR* stream) {
        const fs::path copy = fs::path(file).replace_extension(".look.pxd");
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        const std::string name = copy.string();
        std::vector<OLECHAR> wide(name.begin(), name.end());
        wide.push_back(0);
        IStorage* storage = nullptr;
        const HRESULT opened = StgOpenStorage(wide.data(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage);
        EXPECT_EQ(opened, S_OK) << name;
        if (opened != S_OK) return false;
        IStream* s = nullptr;
        const bool there = storage->OpenStream(stream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) == S_OK;
        if (s) s->Release();
        storage->Release();
        return there;
    }
    DocumentRecord* Reopen(const fs::path& saved) {
        const fs::path again = fs::path(saved).replace_extension(".again.pxd");
        fs::copy_file(saved, again, fs::copy_options::overwrite_existing);
        EXPECT_EQ(OpenFileByName(again.string().c_str(), false), 0);
        for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
            if (d != doc && d != opened) opened = d;
        return opened;
    }
    void TearDown() override {
        if (opened) {
            CloseRequest close{sizeof(CloseRequest), 3, 0};
            EXPECT_EQ(RunCommandWithText(opened, kCmdClose, &close), 0);
        }
        SaveAsInTheProgram::TearDown();
    }
    DocumentRecord* opened = nullptr;
};

TEST_F(SavedFormats, ADrawingKeepsItsPreviewPictureWhenItsSettingAsks) {
    DocumentRecord* with = Reopen(SaveAs("with-preview.pxd", 0x40000, 1));
    ASSERT_NE(with, nullptr);
    HGLOBAL picture = GetDocumentThumbnail(with);
    EXPECT_NE(picture, 0u) << "the saved file has its preview picture";
    CMetafilePicture owner;  // frees the picture and its metafile
    owner.TakePicture(picture);

    CloseRequest close{sizeof(CloseRequest), 3, 0};
    EXPECT_EQ(RunCommandWithText(with, kCmdClose, &close), 0);
    opened = nullptr;
    DocumentRecord* without = Reopen(SaveAs("without-preview.pxd", 0x40000, 0));
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(GetDocumentThumbnail(without), 0u);
}

TEST_F(SavedFormats, APreviousFormatsFileCarriesNoPropertyStreams) {
    const fs::path current = SaveAs("current.pxd", 0x40000, 1);
    EXPECT_TRUE(HasStream(current, kSummaryStreamName));
    EXPECT_TRUE(HasStream(current, kDocInfoStreamName));
    const fs::path previous = SaveAs("previous-format.pxd", kFormatThree, 1);
    EXPECT_FALSE(HasStream(previous, kSummaryStreamName));
    EXPECT_FALSE(HasStream(previous, kDocInfoStreamName));
    EXPECT_EQ(doc->saveFormat, 3u) << "the document records the format it was saved in";
}

// Save As on the system's own dialog (the program's layout off): a name
// typed without extension in the template type is saved as a template.
TEST_F(SaveAsInTheProgram, WithoutTheProgramsLayoutATemplateNameGetsItsExtension) {
    rsvd_appcb.CustomCommonDialog = 0;
    const fs::path saved = fs::path(TestRootDir()) / "plain.pxt";
    fs::remove(saved);
    scripted_owner::QueueScript(script, "Save As", [](HWND dialog) {
        ASSERT_NE(dialog, 0u) << "no Save As dialog";
        SendDlgItemMessageA(dialog, kFileTypeCombo, CB_SETCURSEL, 2, 0);  // template
        SendMessageA(dialog, WM_COMMAND, MAKELPARAM(kFileTypeCombo, CBN_SELCHANGE), 0);
        SetDlgItemTextA(dialog, kFileNameEdit, "plain");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ExecuteMenuCommand(window, kCmdSaveAsDialogCommand), 0);
    rsvd_appcb.CustomCommonDialog = 1;
    ASSERT_TRUE(fs::exists(saved)) << "nothing written";
    const std::string name = StoreFileName(doc->root->root);
    EXPECT_EQ(name.substr(name.find_last_of("/\\") + 1), "plain.pxt") << name;
}

// The File menu's recent files: the first entry is shown relative to the
// drawings folder, in its own case, and opens from the menu, staying first
// in the list under the file's host path.
TEST_F(SaveAsInTheProgram, TheFileMenuShowsARecentFileAndOpensIt) {
    const std::string folder = TestRootDir();
    fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", fs::path(folder) / "Recent.PXD",
                  fs::copy_options::overwrite_existing);
    const std::string entry = folder + "\\Recent.PXD";
    SetAppString(APPCB_OFFSET(DrawingsFolder), folder.c_str());
    ASSERT_EQ(UpdateRecentFileList(entry.c_str()), 0);
    // File is the first of the bar's menus, after a maximised window's system menu.
    const HMENU bar = GetMenu(App().frameWindow);
    const HMENU file = GetSubMenu(bar, GetMenuItemBitmap(bar, 0, nullptr, nullptr) ? 1 : 0);
    ASSERT_NE(file, 0u);
    SendMessageA(App().frameWindow, WM_INITMENUPOPUP, static_cast<WPARAM>(file), 0);
    int position = -1;
    for (int i = 0; i < GetMenuItemCount(file); ++i)
        if (GetMenuItemID(file, i) == kCmdRecentFile1) position = i;
    ASSERT_GE(position, 0) << "no recent file in the File menu";
    char text[MAX_PATH] = {};
    GetMenuStringA(file, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&1 Recent.PXD");  // in the case the file has
    EXPECT_EQ(ExecuteMenuCommand(window, kCmdRecentFile1), 0);
    DocumentRecord* opened = nullptr;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
        if (d != doc) opened = d;
    ASSERT_NE(opened, nullptr) << "the recent file did not open";
    ASSERT_NE(opened->firstWindow, nullptr);
    EXPECT_EQ(std::string(GetRecentFileName(0)), folder + "/Recent.PXD");  // one form: the host's
    CloseRequest close{sizeof(CloseRequest), 3, 0};
    EXPECT_EQ(RunCommandWithText(opened, kCmdClose, &close), 0);
}

// Close from the menu and closing the last window: the document leaves
// the list with its window and lets its file go, so that it opens again.
TEST_F(SaveAsInTheProgram, ClosingTheDocumentOrItsLastWindowLetsTheDocumentGo) {
    const fs::path file = fs::path(TestRootDir()) /
                          (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pxd");
    for (WORD command : {kCmdClose, kCmdCloseWindowCommand}) {
        SCOPED_TRACE(command);
        if (command == kCmdCloseWindowCommand) {
            ASSERT_EQ(OpenFileByName(file.string().c_str(), false), 0) << "the closed file does not open again";
            doc = FirstDocument();
            ASSERT_NE(doc, nullptr);
            ASSERT_NE(doc->firstWindow, nullptr);
            window = doc->firstWindow->window;
        }
        EXPECT_EQ(ExecuteMenuCommand(window, command), 0);
        started_drawing::Pump();
        EXPECT_FALSE(IsOpenDocument(doc));
        EXPECT_EQ(FirstDocument(), nullptr) << "a document was left without windows";
        EXPECT_FALSE(IsWindow(window));
        doc = nullptr;
    }
}

// Cancel at the question of a changed document: nothing closes.
TEST_F(SaveAsInTheProgram, CancelAtClosingKeepsTheDocumentAndItsWindow) {
    doc->dirty = 1;
    SetAlertResponse(IDCANCEL);
    EXPECT_EQ(ExecuteMenuCommand(window, kCmdClose), kErrCancel);
    SetAlertResponse(0);
    EXPECT_TRUE(IsOpenDocument(doc));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(doc->firstWindow->window, window);
    doc->dirty = 0;
}

}  // namespace
