// Save Workspace on the program as started with its sample drawing: the
// workspace file carries a window list whose one entry is the drawing's
// window, named by the drawing's path; opening the workspace file puts the
// drawing's window back where it stood, and the workspace's own record does
// not stay open.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/tests/started_drawing.h"
#include "core/store/object_store.h"
#include "document/commands/save_commands.h"
#include "document/open/document_roots.h"
#include "document/store/file_store.h"
#include "sheet/stencil_records.h"
#include "sheet/window_list.h"
#include "platform/user/windows/window.h"
#include "shell/documents/open_by_name.h"
#include "shell/documents/open_file_request.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/workspace_window_list.h"

namespace {

class WorkspaceSave : public started_drawing::StartedDrawing {
protected:
    // Save Workspace to a file of the test folder; its path.
    std::string SaveWorkspace(const char* name) {
        const std::string path = (std::filesystem::path(TestRootDir()) / name).string();
        FileCommandParams p{};
        p.size = sizeof p;
        std::snprintf(p.path, sizeof p.path, "%s", path.c_str());
        EXPECT_EQ(RunCommand(window, kCmdSaveWorkspace, &p), 0);
        return path;
    }
};

TEST_F(WorkspaceSave, TheWorkspaceListsTheDrawingsWindowWithItsPath) {
    const std::string path = SaveWorkspace("saved.pxw");

    BlockRef* root = nullptr;
    ASSERT_EQ(OpenFileRoot(path.c_str(), 1, &root), 0);
    ASSERT_NE(root, nullptr);
    BlockRef* list = nullptr;
    ASSERT_EQ(OpenBlockById(root, &list, 12, 0), 0);
    ASSERT_EQ(CountBlockElements(list), 1u);
    BlockRef* entry = nullptr;
    ASSERT_EQ(OpenBlockByIndex(list, &entry, 0, 0), 0);
    WorkspaceWindowRecord f{};
    std::memcpy(&f, entry->address, sizeof f);
    EXPECT_EQ(f.viewKind, 1) << "a drawing window";
    EXPECT_EQ(f.fileRecord, 0) << "the entry names its document";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry->address) + sizeof f), StoreFileName(doc->root));
    ReleaseBlock(&entry, nullptr, 0);
    ReleaseBlock(&list, nullptr, 0);
    CloseFileRoot(&root);
}

TEST_F(WorkspaceSave, OpeningTheWorkspacePutsTheDrawingsWindowBackWhereItStood) {
    const HWND frame = GetParent(window);
    ShowWindow(frame, SW_SHOWNORMAL);
    MoveWindow(frame, 10, 20, 300, 200, TRUE);
    ViewWindowInfo before;
    ASSERT_EQ(GetViewWindowInfo(window, &before), 0);
    const std::string path = SaveWorkspace("reopened.pxw");
    MoveWindow(frame, 40, 50, 200, 150, TRUE);

    ASSERT_EQ(OpenFileByName(path.c_str(), false), 0);
    started_drawing::Pump();
    EXPECT_EQ(FirstDocument(), doc);
    EXPECT_EQ(NextDocument(doc), nullptr) << "the workspace stayed open beside its drawing";
    ASSERT_NE(doc->firstWindow, nullptr);
    EXPECT_EQ(doc->firstWindow->window, window) << "the drawing's window is re-used";
    EXPECT_EQ(doc->firstWindow->next, doc->firstWindow) << "no second window";
    ViewWindowInfo after;
    ASSERT_EQ(GetViewWindowInfo(window, &after), 0);
    EXPECT_EQ(after.showState, before.showState);
    EXPECT_EQ(after.rect.left, before.rect.left);
    EXPECT_EQ(after.rect.top, before.rect.top);
    EXPECT_EQ(after.rect.right, before.rect.right);
    EXPECT_EQ(after.rect.bottom, before.rect.bottom);
}

// A list whose entry names a file that is not there: the entry is skipped
// with its message and the read still ends well.
TEST_F(WorkspaceSave, AnEntryWhoseFileIsGoneIsSkipped) {
    const std::string path = SaveWorkspace("gone.pxw");
    CloseRequest close{sizeof(CloseRequest), 3, 0};
    ASSERT_EQ(RunCommandWithText(doc, kCmdClose, &close), 0);
    ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(TestRootDir()) /
                                        (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                         ".pxd")));
    doc = nullptr;
    BlockRef* root = nullptr;
    ASSERT_EQ(OpenFileRoot(path.c_str(), 1, &root), 0);
    int own = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadWorkspaceInfo(path.c_str(), root, &own), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(own, 0);
    EXPECT_EQ(FirstDocument(), nullptr);
    CloseFileRoot(&root);
}

}  // namespace
