// Save Workspace on the program as started with its sample drawing: the
// workspace file carries a window list whose one entry is the drawing's
// window, named by the drawing's path.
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
#include "shell/documents/open_file_request.h"

namespace {

class WorkspaceSave : public started_drawing::StartedDrawing {};

TEST_F(WorkspaceSave, TheWorkspaceListsTheDrawingsWindowWithItsPath) {
    const std::string path = (std::filesystem::path(TestRootDir()) / "saved.pxw").string();
    FileCommandParams p{};
    p.size = sizeof p;
    std::snprintf(p.path, sizeof p.path, "%s", path.c_str());
    ASSERT_EQ(RunCommand(window, kCmdSaveWorkspace, &p), 0);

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

}  // namespace
